#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include <QJsonArray>
#include <QJsonObject>

#include "card/bram_image.h"
#include "card/text_words.h"
#include "cli/commands.h"
#include "cli/device_port.h"
#include "cli/interrupt_guard.h"
#include "cli/json_output.h"
#include "cli/report_printer.h"
#include "device/result.h"
#include "dump/bram_session.h"
#include "device/file_path.h"
#include "dump/file_naming.h"
#include "words/dump_words.h"

namespace zorvi::cli {

namespace {

const char* lock_name(BramOutcome::Lock lock)
{
    switch (lock) {
    case BramOutcome::Lock::never_opened: return "never-unlocked";
    case BramOutcome::Lock::locked: return "locked";
    case BramOutcome::Lock::unconfirmed: return "unconfirmed";
    case BramOutcome::Lock::failed: return "failed";
    }
    return "failed";
}

QJsonObject bank_json(int number, const BramBank& bank)
{
    QJsonObject json;
    json["bank"] = number;
    json["formatted"] = bank.formatted;
    json["sound"] = bank.sound();
    if (bank.formatted) {
        json["used"] = static_cast<qint64>(bank.used_bytes);
        json["free"] = static_cast<qint64>(bank.free_bytes);
    }
    QJsonArray saves;
    for (const BramSave& save : bank.saves) {
        QJsonObject s;
        s["name"] = QString::fromStdString(save.name);
        s["id"] = QString::fromStdString(hex_digits(save.id, 4));
        s["size"] = static_cast<qint64>(save.size);
        s["offset"] = static_cast<qint64>(save.offset);
        s["checksum_ok"] = save.checksum_ok;
        saves.append(s);
    }
    json["saves"] = saves;
    QJsonArray problems;
    for (const Message& problem : bank.problems)
        problems.append(message_english(problem));
    json["problems"] = problems;
    return json;
}

QJsonObject outcome_json(const BramOutcome& o)
{
    QJsonObject json;
    add_result(&json, o.result);
    json["tennokoe"] = o.tennokoe;
    if (o.tennokoe)
        json["write_order"] = o.reversed_writes ? "reversed" : "normal";
    json["lock"] = lock_name(o.lock);
    QJsonArray banks;
    for (std::size_t i = 0; i < o.banks.size(); ++i)
        banks.append(bank_json(static_cast<int>(i + 1), o.banks[i]));
    json["banks"] = banks;
    json["file"] = o.file.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(o.file));
    json["part_file"] = o.part_file.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(o.part_file));
    json["backup"] = o.backup_file.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(o.backup_file));
    json["bytes_to_write"] = o.bytes_to_write;
    json["bytes_written"] = o.bytes_written;
    json["bytes_rewritten"] = o.bytes_retried;
    json["retries"] = o.retries;
    QJsonArray notes;
    for (const Message& note : o.notes)
        notes.append(message_text(note));
    json["notes"] = notes;
    return json;
}

bool read_image(const std::string& path, std::vector<std::uint8_t>* image, std::ostream& err)
{
    std::error_code ec;
    if (std::filesystem::is_directory(fs_path(path), ec)) {
        err << "zorvi-dump: " << path << " is a folder; name a backup-RAM image file\n";
        return false;
    }
    std::ifstream in(fs_path(path), std::ios::binary);
    if (!in) {
        err << "zorvi-dump: cannot read " << path << "\n";
        return false;
    }
    // Larger than the whole RAM is no image of it: read a byte more than that, no further.
    image->resize(bram_total_size + 1);
    in.read(reinterpret_cast<char*>(image->data()), static_cast<std::streamsize>(image->size()));
    image->resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

// "bram list FILE": a backup-RAM image file, listed as the card's RAM is, without the reader.
int list_file(const Arguments& args, std::ostream& out, std::ostream& err)
{
    std::ostream& text = args.json ? err : out;
    QJsonObject json;
    json["file"] = QString::fromStdString(args.file);
    const auto fail = [&](Result result) {
        if (args.json) {
            add_result(&json, result);
            out << json_line(json);
        }
        return exit_failure;
    };
    std::vector<std::uint8_t> image;
    if (!read_image(args.file, &image, err))
        return fail(failed(Outcome::file_read_error));
    if (image.size() != bram_bank_size && image.size() != bram_total_size) {
        err << "zorvi-dump: " << args.file << " has " << (image.size() > bram_total_size ? "more than " : "")
            << (image.size() > bram_total_size ? bram_total_size : image.size())
            << " bytes; a backup-RAM image has 2048 (one bank) or 8192 (all four banks).\n";
        return fail(failed(Outcome::bad_file_size));
    }
    const std::vector<BramBank> banks = image.size() == bram_total_size
                                            ? parse_bram(image)
                                            : std::vector<BramBank>{parse_bram_bank(image.data(), image.size())};
    text << args.file << ": " << image.size() << " bytes, " << (banks.size() == 1 ? "one bank" : "all four banks")
         << '\n';
    print_bram_banks(text, banks);
    if (args.json) {
        add_result(&json, success());
        json["size"] = static_cast<qint64>(image.size());
        json["banks"] = bram_banks_json(banks);
        out << json_line(json);
    }
    return exit_success;
}

} // namespace

void print_bram_banks(std::ostream& text, const std::vector<BramBank>& banks)
{
    for (std::size_t i = 0; i < banks.size(); ++i) {
        const BramBank& bank = banks[i];
        if (banks.size() == 1)
            text << "The bank: ";
        else
            text << "Bank " << i + 1 << ": ";
        if (!bank.formatted) {
            text << "not formatted (no \"HUBM\" header)\n";
            continue;
        }
        text << bank.saves.size() << (bank.saves.size() == 1 ? " save, " : " saves, ") << bank.used_bytes
             << " bytes used, " << bank.free_bytes << " bytes free" << (bank.sound() ? "" : "; DAMAGED") << '\n';
        for (const BramSave& save : bank.saves) {
            char line[96];
            std::snprintf(line, sizeof line, "  %-10s  id %s  %5zu bytes  %s\n", save.name.c_str(),
                          hex_digits(save.id, 4).c_str(), save.size,
                          save.checksum_ok ? "checksum good" : "CHECKSUM FAILS");
            text << line;
        }
        for (const Message& problem : bank.problems)
            text << "  damaged: " << message_text(problem).toStdString() << '\n';
    }
}

QJsonArray bram_banks_json(const std::vector<BramBank>& banks)
{
    QJsonArray listed;
    for (std::size_t i = 0; i < banks.size(); ++i) {
        QJsonObject bank = bank_json(static_cast<int>(i + 1), banks[i]);
        if (banks.size() == 1)
            bank.remove("bank"); // a lone bank's image says nothing of where it came from
        listed.append(bank);
    }
    return listed;
}

int run_bram(const Arguments& args, std::ostream& out, std::ostream& err)
{
    if (args.bram_action == BramAction::list && !args.file.empty())
        return list_file(args, out, err);
    std::ostream& text = args.json ? err : out;
    BramRequest request;
    request.action = args.bram_action;
    request.bank = args.bram_bank;
    request.file = args.file;
    request.replace_existing = args.force;
    request.force = args.force;
    request.backup_folder = default_bram_backup_folder();

    std::error_code ignored;
    if (request.action == BramAction::read) {
        if (std::filesystem::is_directory(fs_path(args.file), ignored)) {
            err << "zorvi-dump: " << args.file << " is a folder; name the file to copy the backup RAM to\n";
            return exit_failure;
        }
        if (!args.force && path_taken(args.file)) {
            err << "zorvi-dump: " << message_text(left_as_it_is(args.file)).toStdString()
                << " Use --force to overwrite it.\n";
            return exit_failure;
        }
    }
    if (request.action == BramAction::write) {
        if (!read_image(args.file, &request.image, err))
            return exit_failure;
        const auto problems = bram_image_problems(request.image, request.bank);
        const std::size_t expected = request.bank == 0 ? bram_total_size : bram_bank_size;
        if (request.image.size() != expected) {
            err << "zorvi-dump: " << args.file << " has " << request.image.size() << " bytes; "
                << (request.bank == 0 ? "an image of all four banks has 8192 (for one bank, give --bank N)"
                                      : "a bank image has 2048")
                << ". Nothing was written.\n";
            return exit_failure;
        }
        if (!problems.empty() && !args.force) {
            err << "zorvi-dump: " << args.file << " is not a sound backup-RAM image, so it was not written:\n";
            for (const Message& problem : problems)
                err << "  " << message_text(problem).toStdString() << '\n';
            err << "Use --force to write it anyway (the RAM is backed up first).\n";
            return exit_failure;
        }
    }

    auto port = make_port(args.device, err);
    if (!port)
        return exit_usage;
    // The port is ours: opened here, closed here on every path (usb_port_win.h).
    if (Result opened = port->open_port(); !opened.ok()) {
        port->close_port();
        print_result_line(err, opened.outcome);
        if (!opened.reason.empty())
            err << "zorvi-dump: " << message_text(opened.reason).toStdString() << '\n';
        if (args.json) {
            BramOutcome none;
            none.result = std::move(opened);
            out << json_line(outcome_json(none));
        }
        return exit_failure;
    }

    InterruptGuard guard;
    BramCallbacks callbacks;
    const BramOutcome outcome = run_bram_session(port.get(), request, callbacks, interrupt_requested);
    port->close_port();

    if (!outcome.banks.empty() && request.action != BramAction::write)
        print_bram_banks(text, outcome.banks);
    if (!outcome.backup_file.empty())
        (outcome.complete() ? text : err) << "Backup of the backup RAM as it was: " << outcome.backup_file << '\n';
    for (const Message& note : outcome.notes)
        err << "zorvi-dump: " << message_text(note).toStdString() << '\n';
    // Only what was done is a result; a failure and what it left go to stderr.
    print_result(outcome.complete() ? text : err, outcome.result);
    if (outcome.complete()) {
        if (request.action == BramAction::read)
            text << outcome.file << ": " << (request.bank == 0 ? bram_total_size : bram_bank_size) << " bytes, "
                 << (request.bank == 0 ? std::string("all four banks") : "bank " + std::to_string(request.bank))
                 << '\n';
        if (request.action == BramAction::write) {
            text << (request.bank == 0 ? std::string("All four banks") : "Bank " + std::to_string(request.bank)) << ": "
                 << outcome.bytes_to_write << " byte(s) differed";
            if (outcome.bytes_to_write > 0)
                text << "; written and read back right (" << outcome.bytes_retried << " needed writing again)";
            text << '\n';
        }
        if (outcome.lock == BramOutcome::Lock::locked)
            text << "The card's backup RAM is locked again.\n";
    } else if (!outcome.part_file.empty()) {
        err << incomplete_line(true, QString::fromStdString(outcome.part_file)).toStdString() << '\n';
    }
    if (args.json)
        out << json_line(outcome_json(outcome));

    if (outcome.complete())
        return exit_success;
    return outcome.result == Outcome::canceled ? exit_canceled : exit_failure;
}

} // namespace zorvi::cli
