#include <ctime>
#include <iomanip>
#include <ostream>

#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>

#include "catalog/game_db.h"
#include "catalog/identify_file.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "dump/file_naming.h"
#include "dump/shelf.h"
#include "dump/shelf_reports.h"

namespace zorvi::cli {

namespace {

void print_notes(std::ostream& err, const std::vector<Message>& notes)
{
    for (const Message& note : notes)
        err << "zorvi-dump: " << message_text(note).toStdString() << '\n';
}

std::vector<QString> as_qstrings(const std::vector<std::string>& files)
{
    std::vector<QString> list;
    for (const std::string& file : files)
        list.push_back(qtext(file));
    return list;
}

QJsonObject record_json(const ShelfRecord& r)
{
    QJsonObject o;
    o["id"] = static_cast<qint64>(r.id);
    o["date"] = qtext(r.date);
    o["file"] = qtext(r.file);
    o["size"] = static_cast<qint64>(r.size);
    add_hashes(&o, r.hashes);
    o["verdict"] = qtext(r.verdict);
    o["standing"] = qtext(r.standing);
    QJsonArray warnings;
    for (const std::string& warning : r.warnings)
        warnings.append(qtext(warning));
    o["warnings"] = warnings;
    if (!r.game_name.empty()) {
        o["name"] = qtext(r.game_name);
        o["rom_name"] = qtext(r.rom_name);
        o["list"] = QJsonObject{{"name", qtext(r.list_name)}, {"version", qtext(r.list_version)}};
    }
    o["header_title"] = qtext(r.header_title);
    o["system"] = qtext(r.system);
    o["second_reading"] = qtext(r.second_reading);
    o["reread_blocks"] = r.reread_blocks;
    o["reader"] = qtext(r.reader);
    o["firmware"] = qtext(r.firmware);
    o["source"] = qtext(r.source);
    return o;
}

// The name a record goes by in a line: the list's, else the header title's, else none.
std::string shown_name(const ShelfRecord& r)
{
    return !r.game_name.empty() ? r.game_name : !r.header_title.empty() ? r.header_title : "-";
}

int list_records(const Shelf& shelf, const Arguments& args, std::ostream& out, std::ostream& err)
{
    const auto records = shelf.records();
    if (!records) {
        err << "zorvi-dump: " << message_text(records.result.reason).toStdString() << '\n';
        return exit_failure;
    }
    if (args.json) {
        QJsonArray dumps;
        for (const ShelfRecord& r : *records)
            dumps.append(record_json(r));
        out << json_line(QJsonObject{{"shelf", shelf.path()}, {"dumps", dumps}});
        return exit_success;
    }
    out << "Shelf " << shelf.path().toStdString() << ": " << records->size() << " dump(s)\n";
    for (const ShelfRecord& r : *records)
        out << std::setw(5) << r.id << "  " << r.date << "  " << std::left << std::setw(10) << r.standing << std::right
            << crc32_hex(r.hashes.crc32) << "  " << shown_name(r) << "  " << r.file << '\n';
    return exit_success;
}

int list_missing(const Shelf& shelf, const Arguments& args, std::ostream& out, std::ostream& err)
{
    GameDatabase db;
    if (args.dat_files.empty()) {
        db = GameDatabase::load_all();
    } else {
        for (const QString& dat : as_qstrings(args.dat_files))
            db.load_file(dat);
    }
    for (const Message& message : db.messages())
        err << "zorvi-dump: " << message_text(message).toStdString() << '\n';
    if (db.lists().size() < (args.dat_files.empty() ? 1 : args.dat_files.size()))
        return exit_failure;
    const auto records = shelf.records();
    if (!records) {
        err << "zorvi-dump: " << message_text(records.result.reason).toStdString() << '\n';
        return exit_failure;
    }
    const std::vector<ListHolding> holdings = list_holdings(db, *records);
    if (args.json) {
        QJsonArray lists;
        for (const ListHolding& h : holdings) {
            QJsonArray missing;
            for (const ListGame& game : h.missing)
                missing.append(QJsonObject{{"name", qtext(game.game_name)},
                                           {"rom_name", qtext(game.rom_name)},
                                           {"size", static_cast<qint64>(game.size)},
                                           {"crc32", qtext(crc32_hex(game.crc32))}});
            lists.append(QJsonObject{{"name", qtext(h.list.name)},
                                     {"version", qtext(h.list.version)},
                                     {"source", qtext(h.list.source)},
                                     {"games", static_cast<qint64>(h.games())},
                                     {"have", static_cast<qint64>(h.have)},
                                     {"missing", missing}});
        }
        out << json_line(QJsonObject{{"shelf", shelf.path()}, {"lists", lists}});
        return exit_success;
    }
    for (const ListHolding& h : holdings) {
        out << h.list.name << (h.list.version.empty() ? "" : " (" + h.list.version + ")") << ": " << h.have << " of "
            << h.games() << " games on the shelf, " << h.missing.size() << " missing\n";
        for (const ListGame& game : h.missing)
            out << "  " << crc32_hex(game.crc32) << "  " << game.game_name << '\n';
    }
    return exit_success;
}

int export_dat(const Shelf& shelf, const Arguments& args, std::ostream& out, std::ostream& err)
{
    if (const std::optional<Message> refused = refused_file_name(args.file)) {
        err << "zorvi-dump: " << message_text(*refused).toStdString() << '\n';
        return exit_failure;
    }
    if (!args.force && path_taken(args.file)) {
        err << "zorvi-dump: " << message_text(left_as_it_is(args.file)).toStdString()
            << " Give --force to replace it.\n";
        return exit_failure;
    }
    const auto records = shelf.records();
    if (!records) {
        err << "zorvi-dump: " << message_text(records.result.reason).toStdString() << '\n';
        return exit_failure;
    }
    const ShelfDat dat = shelf_dat(*records, utc_stamp(std::time(nullptr)));
    // Written whole or not at all: an old FILE stays as it was when the new one fails.
    QSaveFile file(qtext(args.file));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(dat.xml.data(), qint64(dat.xml.size())) != qint64(dat.xml.size()) || !file.commit()) {
        err << "zorvi-dump: cannot write " << args.file << ": " << file.errorString().toStdString() << '\n';
        return exit_failure;
    }
    out << "Wrote " << dat.images << " image(s) of the shelf's " << records->size() << " dump(s) to " << args.file
        << '\n';
    print_notes(err, dat.left_out);
    return exit_success;
}

int add_files(Shelf& shelf, const Arguments& args, std::ostream& out, std::ostream& err)
{
    const GameDatabase db = GameDatabase::load_all(as_qstrings(args.dat_files));
    for (const Message& message : db.messages())
        err << "zorvi-dump: " << message_text(message).toStdString() << '\n';
    const auto records = shelf.records();
    if (!records) {
        err << "zorvi-dump: " << message_text(records.result.reason).toStdString() << '\n';
        return exit_failure;
    }
    int status = exit_success;
    for (const std::string& file : args.files) {
        const FileIdentity id = identify_file(qtext(file), db);
        if (!id.result.ok()) {
            err << "zorvi-dump: cannot read " << file << ": " << message_text(id.result.reason).toStdString() << '\n';
            status = exit_failure;
            continue;
        }
        if (id.not_a_card || !id.backup_ram.empty()) {
            err << "zorvi-dump: " << file << " was not added: the file "
                << (id.not_a_card ? message_text(*id.not_a_card).toStdString()
                                  : "is a backup-RAM image, not a HuCard ROM")
                << '\n';
            status = exit_failure;
            continue;
        }
        if (id.size_check == SizeCheck::incomplete || id.size_check == SizeCheck::oversized) {
            err << "zorvi-dump: " << file << " was not added: it is " << size_check_name(id.size_check)
                << " for its title (zorvi-dump identify says more)\n";
            status = exit_failure;
            continue;
        }
        const QFileInfo info(qtext(file));
        const ShelfRecord record = record_of_file(file, id, info.lastModified().toSecsSinceEpoch());
        const auto same = std::find_if(records->begin(), records->end(), [&](const ShelfRecord& r) {
            return r.file == record.file && r.hashes.sha256 == record.hashes.sha256;
        });
        const auto added = shelf.add(record);
        if (!added) {
            err << "zorvi-dump: " << message_text(added.result.reason).toStdString() << '\n';
            return exit_failure;
        }
        out << file << (same != records->end() ? ": brought up to date as number " : ": added as number ") << *added
            << ", " << record.standing << (record.game_name.empty() ? "" : " (" + record.game_name + ")") << '\n';
    }
    return status;
}

} // namespace

int run_shelf(const Arguments& args, std::ostream& out, std::ostream& err)
{
    std::vector<Message> notes;
    Expected<std::unique_ptr<Shelf>> shelf = Shelf::open(default_shelf_path(), &notes);
    print_notes(err, notes);
    if (!shelf) {
        err << "zorvi-dump: " << message_text(shelf.result.reason).toStdString() << '\n';
        return exit_failure;
    }
    switch (args.shelf_action) {
    case ShelfAction::list: return list_records(**shelf, args, out, err);
    case ShelfAction::missing: return list_missing(**shelf, args, out, err);
    case ShelfAction::export_dat: return export_dat(**shelf, args, out, err);
    case ShelfAction::add: return add_files(**shelf, args, out, err);
    case ShelfAction::forget: {
        const Result forgotten = (*shelf)->forget(args.shelf_id);
        if (!forgotten.ok()) {
            err << "zorvi-dump: " << message_text(forgotten.reason).toStdString() << '\n';
            return exit_failure;
        }
        out << "Dump " << args.shelf_id << " is off the shelf; its file stays as it was.\n";
        return exit_success;
    }
    }
    return exit_usage;
}

} // namespace zorvi::cli
