#include "dump/shelf.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <QXmlStreamWriter>

#include "device/commands.h"
#include "dump/dump_session.h"
#include "dump/existing_target.h"

namespace zorvi {

namespace {

// How long a write waits for another program's write to end. SQLite writes take milliseconds, so
// only a program stuck holding the shelf makes a dump wait this long.
constexpr int busy_wait_ms = 5000;

// Each step takes the shelf from the version before it to its own (the step's index plus one), so
// an old shelf is brought up to date step by step when opened.
const std::vector<std::vector<const char*>>& migrations()
{
    static const std::vector<std::vector<const char*>> steps = {
        {
            "CREATE TABLE dumps ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " date TEXT NOT NULL, file TEXT NOT NULL, size INTEGER NOT NULL,"
            " crc32 TEXT NOT NULL, md5 TEXT NOT NULL, sha1 TEXT NOT NULL, sha256 TEXT NOT NULL,"
            " verdict TEXT NOT NULL, list_name TEXT NOT NULL, list_version TEXT NOT NULL,"
            " game_name TEXT NOT NULL, rom_name TEXT NOT NULL, header_title TEXT NOT NULL,"
            " system TEXT NOT NULL, second_reading TEXT NOT NULL, reread_blocks INTEGER NOT NULL,"
            " reader TEXT NOT NULL, firmware TEXT NOT NULL, source TEXT NOT NULL)",
            "CREATE INDEX dumps_by_crc32 ON dumps (crc32)",
        },
    };
    return steps;
}

constexpr const char* columns = "id, date, file, size, crc32, md5, sha1, sha256, verdict, list_name, list_version, "
                                "game_name, rom_name, header_title, system, second_reading, reread_blocks, reader, "
                                "firmware, source";

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// SQLite's primary result code of a failure (Qt gives the extended one as its native code).
int sqlite_code(const QSqlError& error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

bool is_damage(const QSqlError& error)
{
    constexpr int corrupt = 11, not_a_database = 26, cannot_open = 14;
    const int code = sqlite_code(error);
    return code == corrupt || code == not_a_database || code == cannot_open;
}

QString why(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

struct Failure {
    QSqlError error;
    bool newer = false; // the shelf's version is newer than this program knows
};

// Runs one statement; its error when it failed.
std::optional<QSqlError> run(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        return query.lastError();
    return std::nullopt;
}

// Write-ahead logging lets readers and one writer work at once; a second writer waits its turn.
// The schema is brought up to date inside a write transaction, so two programs that open a new
// shelf at once create it once.
std::optional<Failure> prepare(QSqlDatabase& db)
{
    if (auto error = run(db, QStringLiteral("PRAGMA journal_mode=WAL")))
        return Failure{*error};
    if (auto error = run(db, QStringLiteral("PRAGMA synchronous=NORMAL")))
        return Failure{*error};
    // A shelf already up to date needs no write transaction (the usual case: one read).
    {
        QSqlQuery current(db);
        if (!current.exec(QStringLiteral("PRAGMA user_version")) || !current.next())
            return Failure{current.lastError()};
        if (current.value(0).toInt() == static_cast<int>(migrations().size()))
            return std::nullopt;
    }
    if (auto error = run(db, QStringLiteral("BEGIN IMMEDIATE")))
        return Failure{*error};
    const auto rollback = [&](Failure failure) {
        run(db, QStringLiteral("ROLLBACK"));
        return failure;
    };
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        return rollback({version.lastError()});
    const int have = version.value(0).toInt();
    version.finish();
    const int known = static_cast<int>(migrations().size());
    if (have > known)
        return rollback({QSqlError(), true});
    for (int step = have; step < known; ++step) {
        for (const char* statement : migrations()[static_cast<std::size_t>(step)])
            if (auto error = run(db, QString::fromLatin1(statement)))
                return rollback({*error});
    }
    if (have < known)
        if (auto error = run(db, QStringLiteral("PRAGMA user_version=%1").arg(known)))
            return rollback({*error});
    if (auto error = run(db, QStringLiteral("COMMIT")))
        return rollback({*error});
    return std::nullopt;
}

QString new_connection_name()
{
    static std::atomic<unsigned> count{0};
    return QStringLiteral("zorvi-shelf-%1").arg(++count);
}

void drop_connection(const QString& name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Moves a damaged shelf and its log files aside; the new name, or "" when it could not be moved.
QString set_aside(const QString& path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const std::string first =
        (info.dir().filePath(QStringLiteral("shelf-damaged-%1.sqlite").arg(stamp))).toStdString();
    std::string aside = first;
    for (int number = 2; path_taken(aside); ++number)
        aside = numbered_name(first, number);
    const QString target = QString::fromStdString(aside);
    if (!QFile::rename(path, target))
        return {};
    for (const char* log : {"-wal", "-shm"})
        if (QFile::exists(path + QLatin1String(log)))
            QFile::rename(path + QLatin1String(log), target + QLatin1String(log));
    return target;
}

Message open_failure(const QString& path, const Failure& failure)
{
    if (failure.newer)
        return {QT_TRANSLATE_NOOP("Zorvi", "The shelf %1 was made by a newer version of this program; it was left as it "
                                           "is. Use that version, or move the file away to start a new shelf."),
                {path}};
    return {QT_TRANSLATE_NOOP("Zorvi", "The shelf %1 could not be opened: %2"), {path, why(failure.error)}};
}

const char* second_reading_name(SecondReading reading)
{
    switch (reading) {
    case SecondReading::not_needed:
        return "not_needed";
    case SecondReading::skipped:
        return "skipped";
    case SecondReading::passed:
        return "passed";
    }
    return "";
}

void take_verdict(ShelfRecord* record, const Verdict& verdict)
{
    record->verdict = verdict_kind_name(verdict.kind);
    if (verdict.kind == Verdict::Kind::unknown)
        return;
    record->list_name = verdict.list_name;
    record->list_version = verdict.list_version;
    record->game_name = verdict.game_name;
    record->rom_name = verdict.rom_name;
}

// Whether a list's entry vouches for a dump: the same image by everything the entry gives.
bool vouches(const GameEntry& entry, const ShelfRecord& record)
{
    if (entry.crc32 != record.hashes.crc32 || (entry.size_known && entry.size != record.size))
        return false;
    const std::pair<const std::string&, const std::string&> digests[] = {
        {entry.md5, record.hashes.md5}, {entry.sha1, record.hashes.sha1}, {entry.sha256, record.hashes.sha256}};
    for (const auto& [listed, dumped] : digests)
        if (!listed.empty() && listed != dumped)
            return false;
    return true;
}

} // namespace

QString default_shelf_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zorvi-dumper/shelf.sqlite");
}

std::string utc_stamp(std::time_t when)
{
    std::tm parts{};
    gmtime_r(&when, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return stamp;
}

Shelf::Shelf(QString path, QString connection)
    : path_(std::move(path)), connection_(std::move(connection))
{
}

Shelf::~Shelf()
{
    drop_connection(connection_);
}

Expected<std::unique_ptr<Shelf>> Shelf::open(const QString& path, std::vector<Message>* notes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (int attempt = 0;; ++attempt) {
        const QString name = new_connection_name();
        std::optional<Failure> failure;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busy_wait_ms));
            if (!db.open())
                failure = Failure{db.lastError()};
            else
                failure = prepare(db);
        }
        if (!failure)
            return std::unique_ptr<Shelf>(new Shelf(path, name));
        drop_connection(name);
        const bool unreadable = QFileInfo(path).isFile() && !QFileInfo(path).isReadable();
        if (attempt == 0 && !failure->newer && (unreadable || is_damage(failure->error))) {
            const QString aside = set_aside(path);
            if (!aside.isEmpty()) {
                if (notes)
                    notes->push_back({QT_TRANSLATE_NOOP("Zorvi", "The shelf %1 was damaged or could not be read (%2); "
                                                                 "it was kept as %3 and a new shelf was started."),
                                      {path, why(failure->error), aside}});
                continue;
            }
        }
        return failed(Outcome::file_open_error, open_failure(path, *failure));
    }
}

Expected<std::int64_t> Shelf::add(const ShelfRecord& r)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO dumps (date, file, size, crc32, md5, sha1, sha256, verdict, list_name, "
                                 "list_version, game_name, rom_name, header_title, system, second_reading, "
                                 "reread_blocks, reader, firmware, source) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const std::string* field : {&r.date, &r.file})
        query.addBindValue(text(*field));
    query.addBindValue(QVariant::fromValue<qint64>(static_cast<qint64>(r.size)));
    query.addBindValue(text(crc32_hex(r.hashes.crc32)));
    for (const std::string* field : {&r.hashes.md5, &r.hashes.sha1, &r.hashes.sha256, &r.verdict, &r.list_name,
                                     &r.list_version, &r.game_name, &r.rom_name, &r.header_title, &r.system,
                                     &r.second_reading})
        query.addBindValue(text(*field));
    query.addBindValue(r.reread_blocks);
    for (const std::string* field : {&r.reader, &r.firmware, &r.source})
        query.addBindValue(text(*field));
    if (!query.exec()) {
        damage_seen_ = is_damage(query.lastError());
        return failed(Outcome::file_write_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "The dump was not recorded on the shelf %1: %2"),
                       {path_, why(query.lastError())}});
    }
    return static_cast<std::int64_t>(query.lastInsertId().toLongLong());
}

Expected<std::vector<ShelfRecord>> Shelf::records() const
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM dumps ORDER BY id").arg(QLatin1String(columns))))
        return failed(Outcome::file_read_error, open_failure(path_, {query.lastError()}));
    std::vector<ShelfRecord> records;
    while (query.next()) {
        ShelfRecord r;
        int column = 0;
        const auto next = [&] { return query.value(column++).toString().toStdString(); };
        r.id = query.value(column++).toLongLong();
        r.date = next();
        r.file = next();
        r.size = static_cast<std::uint64_t>(query.value(column++).toLongLong());
        r.hashes.crc32 = static_cast<std::uint32_t>(query.value(column++).toString().toUInt(nullptr, 16));
        for (std::string* field : {&r.hashes.md5, &r.hashes.sha1, &r.hashes.sha256, &r.verdict, &r.list_name,
                                   &r.list_version, &r.game_name, &r.rom_name, &r.header_title, &r.system,
                                   &r.second_reading})
            *field = next();
        r.reread_blocks = query.value(column++).toInt();
        for (std::string* field : {&r.reader, &r.firmware, &r.source})
            *field = next();
        records.push_back(std::move(r));
    }
    return records;
}

Result Shelf::forget(std::int64_t id)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM dumps WHERE id = ?"));
    query.addBindValue(QVariant::fromValue<qint64>(id));
    if (!query.exec())
        return failed(Outcome::file_write_error, open_failure(path_, {query.lastError()}));
    if (query.numRowsAffected() == 0)
        return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The shelf holds no dump numbered %1; "
                                                                    "zorvi-dump shelf lists the numbers."),
                                         {QString::number(id)}});
    return success();
}

std::vector<Message> record_on_shelf(const QString& path, const ShelfRecord& record)
{
    std::vector<Message> notes;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Expected<std::unique_ptr<Shelf>> shelf = Shelf::open(path, &notes);
        if (!shelf) {
            notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "The dump was not recorded on the shelf: %1"),
                             {message_text(shelf.result.reason)}});
            return notes;
        }
        const Expected<std::int64_t> added = (*shelf)->add(record);
        if (added)
            return notes;
        // A shelf whose damage shows only where the record goes is set aside like one that shows
        // it at once, and the record goes on a new shelf.
        const bool damaged = (*shelf)->damage_seen_;
        shelf.value.reset();
        if (attempt == 0 && damaged) {
            const QString aside = set_aside(path);
            if (!aside.isEmpty()) {
                notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "The shelf %1 was damaged or could not be read (%2); "
                                                             "it was kept as %3 and a new shelf was started."),
                                 {path, message_english(added.result.reason), aside}});
                continue;
            }
        }
        notes.push_back(added.result.reason);
        return notes;
    }
    return notes;
}

ShelfRecord record_of_dump(const DumpOutcome& outcome, const DumpRequest& request, std::time_t when)
{
    ShelfRecord r;
    r.date = utc_stamp(when);
    r.file = QFileInfo(QString::fromStdString(outcome.file)).absoluteFilePath().toStdString();
    r.size = static_cast<std::uint64_t>(outcome.size);
    r.hashes = outcome.hashes;
    take_verdict(&r, outcome.verdict);
    r.header_title = outcome.header_title;
    r.system = outcome.detected.system;
    r.second_reading = second_reading_name(outcome.verification);
    r.reread_blocks = outcome.reread_blocks;
    r.reader = request.reader_address;
    r.firmware = outcome.firmware_known ? firmware_version_text(outcome.device) : std::string();
    r.source = "dump";
    return r;
}

ShelfRecord record_of_file(const std::string& file, const FileIdentity& identity, std::time_t when)
{
    // What the file holds, as it holds it: a file in US bit order is recorded as stored.
    const ImageJudgement& judged = identity.image;
    ShelfRecord r;
    r.date = utc_stamp(when);
    r.file = QFileInfo(QString::fromStdString(file)).absoluteFilePath().toStdString();
    r.size = judged.size;
    r.hashes = judged.hashes;
    take_verdict(&r, judged.verdict);
    if (identity.header_title)
        r.header_title = identity.header_title->title.toStdString();
    r.system = identity.bit_order == BitOrder::us ? "tg16" : identity.bit_order == BitOrder::normal ? "pce" : "";
    r.source = "added";
    return r;
}

std::vector<ListHolding> list_holdings(const GameDatabase& database, const std::vector<ShelfRecord>& records)
{
    std::unordered_multimap<std::uint32_t, const ShelfRecord*> by_crc;
    for (const ShelfRecord& record : records)
        by_crc.emplace(record.hashes.crc32, &record);
    std::vector<ListHolding> holdings(database.lists().size());
    for (std::size_t i = 0; i < holdings.size(); ++i)
        holdings[i].list = database.lists()[i];

    // A game may list more than one file: it is had when any of them is.
    struct Game {
        ListGame first;
        bool had = false;
    };
    std::vector<std::vector<Game>> games(holdings.size());
    std::vector<std::unordered_map<std::string, std::size_t>> index(holdings.size());
    for (const GameEntry& entry : database.entries()) {
        auto [at, fresh] = index[entry.list].try_emplace(entry.game_name, games[entry.list].size());
        if (fresh)
            games[entry.list].push_back({{entry.game_name, entry.rom_name, entry.size, entry.crc32}, false});
        Game& game = games[entry.list][at->second];
        const auto [from, to] = by_crc.equal_range(entry.crc32);
        for (auto it = from; it != to && !game.had; ++it)
            game.had = vouches(entry, *it->second);
    }
    for (std::size_t i = 0; i < holdings.size(); ++i)
        for (const Game& game : games[i]) {
            if (game.had)
                ++holdings[i].have;
            else
                holdings[i].missing.push_back(game.first);
        }
    // By name, as a collector looks a game up.
    for (ListHolding& holding : holdings)
        std::sort(holding.missing.begin(), holding.missing.end(),
                  [](const ListGame& a, const ListGame& b) { return a.game_name < b.game_name; });
    return holdings;
}

std::string shelf_dat(const std::vector<ShelfRecord>& records, const std::string& date)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
                                "\"http://www.logiqx.com/Dats/datafile.dtd\">"));
    xml.writeStartElement(QStringLiteral("datafile"));
    xml.writeStartElement(QStringLiteral("header"));
    xml.writeTextElement(QStringLiteral("name"), QStringLiteral("Zorvi Cart Dumper shelf"));
    xml.writeTextElement(QStringLiteral("description"), QStringLiteral("The dumps on a Zorvi Cart Dumper shelf"));
    xml.writeTextElement(QStringLiteral("version"), text(date));
    xml.writeTextElement(QStringLiteral("date"), text(date));
    xml.writeTextElement(QStringLiteral("author"), QStringLiteral("zorvi-dump shelf export"));
    xml.writeEndElement();

    std::unordered_map<std::string, bool> images; // by SHA-256 and size: each image once
    std::unordered_map<std::string, int> names;   // game names given so far, and how often
    for (const ShelfRecord& r : records) {
        if (!images.try_emplace(r.hashes.sha256 + '/' + std::to_string(r.size), true).second)
            continue;
        const bool verified = r.verdict == verdict_kind_name(Verdict::Kind::verified);
        const QFileInfo file(text(r.file));
        std::string game = verified ? r.game_name : file.completeBaseName().toStdString();
        const std::string rom = verified ? r.rom_name : file.fileName().toStdString();
        // Two other images of one name would be one game to a ROM manager: the later is numbered.
        const int seen = ++names[game];
        if (seen > 1)
            game += " (" + std::to_string(seen) + ")";
        xml.writeStartElement(QStringLiteral("game"));
        xml.writeAttribute(QStringLiteral("name"), text(game));
        xml.writeTextElement(QStringLiteral("description"), text(game));
        xml.writeStartElement(QStringLiteral("rom"));
        xml.writeAttribute(QStringLiteral("name"), text(rom));
        xml.writeAttribute(QStringLiteral("size"), QString::number(r.size));
        xml.writeAttribute(QStringLiteral("crc"), text(crc32_hex(r.hashes.crc32)));
        xml.writeAttribute(QStringLiteral("md5"), text(r.hashes.md5));
        xml.writeAttribute(QStringLiteral("sha1"), text(r.hashes.sha1));
        xml.writeAttribute(QStringLiteral("sha256"), text(r.hashes.sha256));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes.toStdString();
}

} // namespace zorvi
