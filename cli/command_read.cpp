#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <algorithm>
#include <istream>
#include <iterator>
#include <ostream>
#include <unistd.h>

#include <optional>

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include "dump/dump_session.h"
#include "device/file_path.h"
#include "dump/file_naming.h"
#include "dump/shelf.h"
#include "catalog/game_db.h"
#include "words/dump_words.h"
#include "words/verdict_text.h"
#include "cli/commands.h"
#include "cli/device_port.h"
#include "cli/interrupt_guard.h"
#include "cli/json_output.h"
#include "cli/progress_meter.h"
#include "cli/report_printer.h"
#include "device/device_address.h"
#include "card/card_detect.h"
#include "card/text_words.h"
#include "catalog/image_hashes.h"
#include "program_version.h"

namespace zorvi::cli {

namespace {

QJsonValue text_or_null(const std::string& text)
{
    return text.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(text));
}

QJsonObject outcome_json(const DumpOutcome& o)
{
    QJsonObject json;
    add_result(&json, o.result);
    if (o.complete() && o.suspect)
        json["result"] = QStringLiteral("suspect");
    json["file"] = o.complete() ? text_or_null(o.file) : QJsonValue();
    json["part_file"] = text_or_null(o.part_file);
    json["report"] = text_or_null(o.report_file);
    if (o.complete()) {
        json["already_there"] = o.already_there;
        json["taken_name"] = text_or_null(o.taken_name);
    }
    json["size"] = o.size;
    if (o.header)
        json["header_title"] = header_title_json(*o.header);
    if (o.firmware_known)
        json["firmware"] = QString::fromStdString(firmware_version_text(o.device));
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
        for (const Message& warning : o.warnings)
            warnings.append(message_english(warning));
        json["warnings"] = warnings;
    }
    return json;
}

// Why a hand choice was refused, with both sides and the two ways on.
std::string conflict_reason(const ChoiceConflict& c)
{
    const QString asked = chosen_against_card(c.size_differs ? c.chosen_size : 0,
                                              c.system_differs ? std::optional(c.chosen_system) : std::nullopt);
    return "the card reads as a " + card_reads_as(c.detected_size, c.detected_system).toStdString() + ", not " +
           asked.toStdString() +
           " as asked; nothing was read. Leave out --size and --system to dump the card as it "
           "reads, or add --ignore-detection to dump it as asked.";
}

// The card's header as the title table names it: "Title name: 1943 Kai (1991, Naxat)".
std::string header_line(const CartInfo& header)
{
    std::string line = "Title name: " + header.title.toStdString();
    QStringList facts;
    for (const QString& fact : {header.year, header.company})
        if (!fact.isEmpty())
            facts.append(fact);
    if (!facts.isEmpty())
        line += " (" + facts.join(QStringLiteral(", ")).toStdString() + ")";
    return line;
}

// The end of a complete dump in words: the file, the verdict and what it rests on.
void print_summary(std::ostream& text, const DumpOutcome& o)
{
    if (const QString taken =
            taken_name_line(o.already_there, QString::fromStdString(o.file), QString::fromStdString(o.taken_name));
        !taken.isEmpty())
        text << taken.toStdString() << '\n';
    text << o.file << ": " << o.size << " bytes, CRC-32 " << crc32_hex(o.hashes.crc32) << '\n';
    if (o.header)
        text << header_line(*o.header) << '\n';
    text << verdict_line(o.verdict).toStdString() << '\n';
    if (const QString details = verdict_details_line(o.verdict); !details.isEmpty())
        text << details.toStdString() << '\n';
    text << "SHA-1: " << o.hashes.sha1 << '\n';
    text << message_text(second_reading_line(o.verification, o.reread_blocks)).toStdString() << '\n';
    const DumpStanding standing = dump_standing(o.verdict, o.suspect);
    text << message_text(standing_headline(standing)).toStdString() << ": "
         << message_text(standing_advice(standing, o.verdict, o.verification, !o.report_file.empty())).toStdString()
         << '\n';
    if (!o.report_file.empty())
        text << "Report: " << o.report_file << '\n';
}

// A name for the card in the closing list: the game list's, else the header's.
std::string card_name(const DumpOutcome& o)
{
    if (o.hashed && !o.verdict.game_name.empty())
        return o.verdict.game_name;
    if (!o.header_title.empty())
        return o.header_title;
    return "a card the title table does not know";
}

std::string verdict_word(const DumpOutcome& o)
{
    if (!o.complete())
        return o.result == Outcome::canceled ? "canceled" : "failed";
    return standing_name(dump_standing(o.verdict, o.suspect));
}

// Why a read is refused before the reader is touched, and what to do ("" where the sentence says).
struct Refusal {
    std::string reason;
    std::string next_step;
};

// The checks made before the reader is touched: where the dump goes, and that nothing there is
// overwritten unasked. Nothing: the target is usable.
std::optional<Refusal> refusal_of_target(const Arguments& args, std::ostream& err)
{
    std::error_code ignored;
    const bool into = !args.into.empty();
    // A folder to dump into that is not there yet is made, as mkdir -p would.
    if (into && !std::filesystem::exists(fs_path(args.into), ignored)) {
        std::error_code made;
        std::filesystem::create_directories(fs_path(args.into), made);
        if (made)
            return Refusal{"cannot create the folder " + args.into + ": " + made.message(),
                           next_step(failure_kind_of_file_error(made.value())).toStdString()};
        err << "zorvi-dump: made the folder " << args.into << '\n';
    }
    if (into && !std::filesystem::is_directory(fs_path(args.into), ignored))
        return Refusal{args.into + " is a file, not a folder; name a folder to dump into", {}};
    if (!into && std::filesystem::is_directory(fs_path(args.file), ignored))
        return Refusal{args.file + " is a folder; name the file to write the dump to, or use --into", {}};
    if (!into && !args.force) {
        for (const std::string& path : {args.file, args.report ? report_path_for(args.file) : std::string()}) {
            if (!path.empty() && path_taken(path))
                return Refusal{message_text(left_as_it_is(path)).toStdString() + " Use --force to overwrite it" +
                                   (path == args.file ? "" : ", or --no-report") + ".",
                               {}};
        }
    }
    return std::nullopt;
}

// A refusal on stderr, and with --json as the one object on stdout too, so a script always gets
// one document.
void print_refusal(const Refusal& refusal, bool json, std::ostream& out, std::ostream& err)
{
    err << "zorvi-dump: " << refusal.reason << '\n';
    if (!refusal.next_step.empty())
        err << refusal.next_step << '\n';
    if (!json)
        return;
    QJsonObject object;
    object["result"] = QStringLiteral("failed");
    object["error"] = QString::fromStdString(refusal.reason);
    object["reason"] = QString::fromStdString(refusal.reason);
    if (!refusal.next_step.empty())
        object["next_step"] = QString::fromStdString(refusal.next_step);
    out << json_line(object);
}

// One card read into the file or folder the arguments name, with everything said about it.
class CardReading {
public:
    CardReading(const Arguments& args, const GameDatabase& database, std::istream& in, std::ostream& out,
                std::ostream& err)
        : args_(args), database_(database), in_(in), out_(out), err_(err), text_(args.json ? err : out)
    {
    }

    // `last_card`: the fingerprint of the card read before (0: none). When it is back, the user
    // is asked whether to read it again; no (the default) leaves it unread, and skipped() says so.
    DumpOutcome read(std::uint32_t last_card)
    {
        skipped_ = false;
        auto port = make_port(args_.device, err_);
        if (!port) {
            DumpOutcome bad;
            bad.result = failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "bad device address"), {}});
            usage_error_ = true;
            return bad;
        }
        // The port is opened before any file, so a missing reader creates or empties nothing.
        // The port is ours: opened here, closed here on every path (usb_port_win.h).
        if (Result opened = port->open_port(); !opened.ok()) {
            port->close_port();
            DumpOutcome none;
            none.result = std::move(opened);
            report(none);
            return none;
        }
        DumpSessionCallbacks callbacks;
        callbacks.go_ahead = [&](const DumpOutcome& so_far) {
            if (last_card == 0 || so_far.card_fingerprint != last_card)
                return true;
            err_ << "This is the same card as the last one. Read it again? [y/N] " << std::flush;
            std::string answer;
            skipped_ = !std::getline(in_, answer) || lower(trim(answer)).rfind('y', 0) != 0;
            return !skipped_;
        };
        // Progress and warnings go to stderr: stdout holds the results only.
        callbacks.started = [&](const DumpOutcome& so_far) {
            for (const Message& note : so_far.notes)
                err_ << message_text(note).toStdString() << '\n';
            // With --into the file is named once the card is known: the folder is what the user
            // gave, the part file's own name is no name of theirs.
            if (args_.into.empty())
                err_ << "Reading data from Cartridge to file:\n"
                     << args_.file << '(' << so_far.size << ')' << std::endl;
            else
                err_ << message_text(into_folder_start_line(so_far.size, QString::fromStdString(args_.into)))
                            .toStdString()
                     << std::endl;
            // A second Ctrl-C ends the program before the report: it says what is left then. With
            // --into the part has no name of the user's yet, so there is nothing to point at.
            if (args_.into.empty())
                InterruptGuard::say_on_second_signal(STDERR_FILENO, left_on_disk(so_far.part_file) + '\n');
        };
        callbacks.progress = [&](DumpPhase phase, std::int32_t done, std::int32_t total) {
            show_progress(phase, done, total);
        };
        const DumpOutcome outcome = run_dump_session(port.get(), request(), database_, callbacks, interrupt_requested);
        InterruptGuard::say_on_second_signal(STDERR_FILENO, {});
        port->close_port();
        if (meter_)
            meter_->finish();
        meter_.reset();
        meter_phase_ = DumpPhase::reading;
        if (!skipped_)
            report(outcome);
        return outcome;
    }

    bool usage_error() const { return usage_error_; }
    // The last read() met the card read before, and the user chose not to read it again.
    bool skipped() const { return skipped_; }

private:
    DumpRequest request() const
    {
        DumpRequest request;
        request.file = args_.into.empty() ? args_.file : std::string();
        request.into_folder = args_.into;
        request.replace_existing = args_.force;
        request.rom_size = args_.rom_size;
        request.system = args_.system;
        request.on_conflict = args_.ignore_detection ? ConflictPolicy::dump_as_chosen : ConflictPolicy::refuse;
        request.verify = args_.verify;
        request.write_report = args_.report;
        request.reader_address = choose_device_address(args_.device);
        // Not std::string + const char*: GCC 12 reports a false array-bounds error on it here.
        request.program = QStringLiteral("zorvi-dump %1").arg(program_version).toStdString();
        request.shelf = default_shelf_path().toStdString();
        return request;
    }

    // One meter for the whole job: the second reading goes on from the first one's half-way mark.
    void show_progress(DumpPhase phase, std::int32_t done, std::int32_t total)
    {
        if (!meter_)
            meter_.emplace(err_, args_.verify ? 2 : 1);
        if (phase != meter_phase_) {
            meter_->finish();
            if (phase == DumpPhase::verifying)
                err_ << "Not a verified image: reading the card a second time to compare" << std::endl;
            meter_phase_ = phase;
        }
        if (::isatty(STDERR_FILENO) == 1)
            meter_->update(phase == DumpPhase::verifying ? 2 : 1, done, total);
    }

    // Results to stdout (or, with --json, the object there and the words to stderr); a failure,
    // its reason and what is left on disk to stderr.
    void report(const DumpOutcome& outcome)
    {
        // Only a complete dump is a result; a failure or a cancel, its reason and what is left
        // on disk are words for stderr.
        std::ostream& words = outcome.complete() ? text_ : err_;
        std::string reason = message_text(failure_reason(outcome)).toStdString();
        if (outcome.conflict && !outcome.complete())
            reason = conflict_reason(*outcome.conflict);
        if (!reason.empty())
            words << reason << '\n';
        const FailureKind kind = failure_kind(outcome);
        const std::string step = kind == FailureKind::choice ? std::string() : next_step_after(outcome).toStdString();
        print_result_line(words, outcome.result.outcome);
        if (!step.empty())
            err_ << step << '\n';
        for (std::size_t i = outcome.notes_at_start; i < outcome.notes.size(); ++i)
            err_ << "zorvi-dump: " << message_text(outcome.notes[i]).toStdString() << '\n';
        if (outcome.complete()) {
            print_summary(text_, outcome);
        } else if (!outcome.part_file.empty()) {
            words << left_on_disk(outcome.part_file) << '\n';
        }
        if (args_.json) {
            QJsonObject json = outcome_json(outcome);
            if (!reason.empty())
                json["reason"] = QString::fromStdString(reason);
            if (!step.empty())
                json["next_step"] = QString::fromStdString(step);
            out_ << json_line(json);
        }
    }

    // An incomplete dump: where its part is, and that the file it was to become is untouched.
    std::string left_on_disk(const std::string& part_file) const
    {
        std::string line = incomplete_line(false, QString::fromStdString(part_file)).toStdString();
        if (args_.into.empty() && path_taken(args_.file))
            line += " (" + args_.file + " was left as it was)";
        return line;
    }

    const Arguments& args_;
    const GameDatabase& database_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    std::ostream& text_;
    std::optional<ProgressMeter> meter_;
    DumpPhase meter_phase_ = DumpPhase::reading;
    bool usage_error_ = false;
    bool skipped_ = false;
};

int exit_code_for(const DumpOutcome& outcome)
{
    if (outcome.complete())
        return outcome.suspect ? exit_suspect : exit_success;
    return outcome.result == Outcome::canceled ? exit_canceled : exit_failure;
}

// Of several cards' ends, the one that matters most to a script: a cancel, then a failure, then a
// suspect dump, then success.
int worse_exit_code(int a, int b)
{
    const auto weight = [](int code) {
        switch (code) {
        case exit_canceled: return 3;
        case exit_failure: return 2;
        case exit_suspect: return 1;
        default: return 0;
        }
    };
    return weight(b) > weight(a) ? b : a;
}

// --each: card after card until the user says q (or the input ends), then one line per card.
int read_each(CardReading& reading, bool json, std::istream& in, std::ostream& out, std::ostream& err)
{
    std::vector<DumpOutcome> outcomes;
    std::vector<bool> skipped;
    std::uint32_t last_card = 0;
    for (;;) {
        if (!outcomes.empty()) {
            err << "Insert the next card and press Enter, or q to stop" << std::endl;
            std::string answer;
            if (!std::getline(in, answer) || lower(trim(answer)).rfind('q', 0) == 0)
                break;
        }
        outcomes.push_back(reading.read(last_card));
        skipped.push_back(reading.skipped());
        if (reading.usage_error())
            return exit_usage;
        if (outcomes.back().card_fingerprint != 0)
            last_card = outcomes.back().card_fingerprint;
        if (interrupt_requested.load())
            break;
    }
    int code = exit_success;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const DumpOutcome& o = outcomes[i];
        // With --json, stdout carries the objects only: the closing lines go to stderr.
        std::ostream& line = (o.complete() || skipped[i]) && !json ? out : err;
        line << "Card " << i + 1 << ": ";
        if (skipped[i]) {
            line << "the same card as the one before, not read again\n";
            continue;
        }
        if (o.complete())
            line << card_name(o) << ": " << verdict_word(o) << (o.already_there ? " (already there)" : "") << ", "
                 << o.file << '\n';
        else
            line << verdict_word(o)
                 << (o.result.reason.empty() ? std::string() : ": " + message_text(o.result.reason).toStdString())
                 << '\n';
        code = worse_exit_code(code, exit_code_for(o));
    }
    return code;
}

} // namespace

int run_read(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    if (const std::optional<Refusal> refusal = refusal_of_target(args, err)) {
        print_refusal(*refusal, args.json, out, err);
        return exit_failure;
    }

    std::vector<QString> dat_files;
    for (const std::string& dat : args.dat_files)
        dat_files.push_back(QString::fromStdString(dat));
    const GameDatabase database = GameDatabase::load_all(dat_files);
    for (const Message& message : database.messages())
        err << "zorvi-dump: " << message_text(message).toStdString() << '\n';

    // From here on Ctrl-C asks the dump to stop; it takes effect after the block being read.
    InterruptGuard guard;
    CardReading reading(args, database, in, out, err);
    if (args.each)
        return read_each(reading, args.json, in, out, err);
    const DumpOutcome outcome = reading.read(0);
    if (reading.usage_error())
        return exit_usage;
    return exit_code_for(outcome);
}

} // namespace zorvi::cli
