#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <unistd.h>

#include <optional>

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include "dump/dump_session.h"
#include "catalog/game_db.h"
#include "device/result_codes.h"
#include "words/verdict_text.h"
#include "cli/commands.h"
#include "cli/device_port.h"
#include "cli/interrupt_guard.h"
#include "cli/json_output.h"
#include "cli/progress_meter.h"
#include "cli/report_printer.h"
#include "device/device_address.h"
#include "program_version.h"

namespace zorvi::cli {

namespace {

bool path_exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

QJsonObject outcome_json(const DumpOutcome& o)
{
    QJsonObject json;
    json["result"] = result_name(o.result);
    json["file"] = o.complete() ? QJsonValue(QString::fromStdString(o.file)) : QJsonValue();
    json["part_file"] = o.part_file.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(o.part_file));
    json["report"] = o.report_file.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(o.report_file));
    if (!o.reason.empty())
        json["reason"] = QString::fromStdString(o.reason);
    json["size"] = o.size;
    if (o.firmware_known) {
        const unsigned char* v = o.device.version;
        json["firmware"] = QString::asprintf("%d%d.%d%d", v[0], v[1], v[2], v[3]);
    }
    json["detected"] = detected_json(o.detected);
    json["retries"] = o.retries;
    json["reread_blocks"] = o.reread_blocks;
    json["seconds"] = o.seconds;
    if (o.hashed) {
        add_hashes(&json, o.hashes);
        add_verdict(&json, o.verdict);
        json["second_reading"] = o.verification == DumpOutcome::Verification::passed    ? "done"
                                 : o.verification == DumpOutcome::Verification::skipped ? "skipped"
                                                                                         : "not-needed";
        QJsonArray warnings;
        for (const std::string& warning : o.warnings)
            warnings.append(QString::fromStdString(warning));
        json["warnings"] = warnings;
    }
    return json;
}

// The end of a complete dump in words: the verdict and what it rests on.
void print_summary(std::ostream& text, const DumpOutcome& o)
{
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", o.hashes.crc32);
    text << o.file << ": " << o.size << " bytes, CRC-32 " << crc << '\n'
         << verdict_line(o.verdict).toStdString() << '\n';
    if (const QString details = verdict_details_line(o.verdict); !details.isEmpty())
        text << details.toStdString() << '\n';
    text << "SHA-1: " << o.hashes.sha1 << '\n';
    switch (o.verification) {
    case DumpOutcome::Verification::not_needed: text << "Second reading: not needed (verified)\n"; break;
    case DumpOutcome::Verification::skipped: text << "Second reading: skipped (--no-verify)\n"; break;
    case DumpOutcome::Verification::passed:
        text << "Second reading: done, " << o.reread_blocks << " block(s) needed re-reading\n";
        break;
    }
    if (!o.report_file.empty())
        text << "Report: " << o.report_file << '\n';
}

} // namespace

int run_read(const Arguments& args, std::ostream& out, std::ostream& err)
{
    // With --json, stdout carries the one object and every message goes to stderr.
    std::ostream& text = args.json ? err : out;
    std::error_code ignored;
    const bool into = !args.into.empty();
    if (into && !std::filesystem::is_directory(args.into, ignored)) {
        err << "zorvi-dump: " << args.into << " is not a folder\n";
        return exit_failure;
    }
    if (!into && std::filesystem::is_directory(args.file, ignored)) {
        err << "zorvi-dump: " << args.file << " is a folder; name the file to write the dump to, or use --into\n";
        return exit_failure;
    }
    if (!into && !args.force) {
        for (const std::string& path : {args.file, args.report ? report_path_for(args.file) : std::string()}) {
            if (!path.empty() && path_exists(path)) {
                err << "zorvi-dump: " << path << " already exists; it was left as it is (use --force to overwrite it"
                    << (path == args.file ? "" : ", or --no-report") << ")\n";
                return exit_failure;
            }
        }
    }

    std::vector<QString> dat_files;
    for (const std::string& dat : args.dat_files)
        dat_files.push_back(QString::fromStdString(dat));
    const GameDatabase database = GameDatabase::load_all(dat_files);
    for (const std::string& message : database.messages())
        err << "zorvi-dump: " << message << '\n';

    auto port = make_port(args.device, err);
    if (!port)
        return exit_usage;
    // The port is opened before any file, so a missing reader creates or empties nothing.
    if (!port->open_port()) {
        print_result(text, result_device_open_error);
        explain_open_failure(*port, err);
        port->close_port();
        if (args.json) {
            DumpOutcome none;
            none.result = result_device_open_error;
            out << json_line(outcome_json(none));
        }
        return exit_failure;
    }

    DumpRequest request;
    request.file = into ? std::string() : args.file;
    request.into_folder = args.into;
    request.replace_existing = args.force;
    request.rom_size = args.rom_size;
    request.system = args.system;
    request.verify = args.verify;
    request.write_report = args.report;
    request.reader_address = choose_device_address(args.device);
    request.program = std::string("zorvi-dump ") + program_version;

    // From here on Ctrl-C asks the dump to stop; it takes effect after the block being read.
    InterruptGuard guard;
    const bool show_progress = ::isatty(STDERR_FILENO) == 1;
    std::optional<ProgressMeter> meter;
    DumpPhase meter_phase = DumpPhase::reading;
    DumpSessionCallbacks callbacks;
    callbacks.started = [&](const DumpOutcome& so_far) {
        for (const std::string& note : so_far.notes)
            text << note << '\n';
        text << "Reading data from Cartridge to file:\n"
             << (into ? so_far.part_file : args.file) << '(' << so_far.size << ')' << std::endl;
    };
    callbacks.progress = [&](DumpPhase phase, std::int32_t done, std::int32_t total) {
        if (phase != meter_phase || !meter) {
            if (meter)
                meter->finish();
            if (phase == DumpPhase::verifying)
                text << "Not a verified image: reading the card a second time to compare" << std::endl;
            meter.emplace(err);
            meter_phase = phase;
        }
        if (show_progress)
            meter->update(done, total);
    };

    const DumpOutcome outcome = run_dump_session(port.get(), request, database, callbacks, interrupt_requested);
    if (meter)
        meter->finish();
    // Why it failed stands before the result line, as the window shows it.
    if (!outcome.reason.empty())
        text << outcome.reason << '\n';
    print_result(text, outcome.result);
    for (std::size_t i = outcome.notes_at_start; i < outcome.notes.size(); ++i)
        err << "zorvi-dump: " << outcome.notes[i] << '\n';
    if (outcome.complete()) {
        print_summary(text, outcome);
    } else if (!outcome.part_file.empty()) {
        text << "The dump is incomplete; what was read is in " << outcome.part_file;
        if (!into && path_exists(args.file))
            text << " (" << args.file << " was left as it was)";
        text << '\n';
    }
    if (args.json)
        out << json_line(outcome_json(outcome));

    if (outcome.complete())
        return exit_success;
    return outcome.result == result_canceled ? exit_canceled : exit_failure;
}

} // namespace zorvi::cli
