#include "dump/shelf.h"

#include <atomic>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>

#include "device/commands.h"
#include "dump/dump_session.h"
#include "dump/file_naming.h"
#include "words/verdict_text.h"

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
        // What the dump proved. A verified dump needed no checks; any other from before is
        // unchecked until it is added again.
        {
            "ALTER TABLE dumps ADD COLUMN standing TEXT NOT NULL DEFAULT 'unchecked'",
            "ALTER TABLE dumps ADD COLUMN warnings TEXT NOT NULL DEFAULT ''",
            "UPDATE dumps SET standing = 'verified' WHERE verdict = 'verified'",
            "CREATE INDEX dumps_by_file ON dumps (file)",
        },
    };
    return steps;
}

constexpr const char* columns = "id, date, file, size, crc32, md5, sha1, sha256, verdict, list_name, list_version, "
                                "game_name, rom_name, header_title, system, second_reading, reread_blocks, reader, "
                                "firmware, source, standing, warnings";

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

// Another program holds the shelf for a moment. SQLite waits for it (the busy time-out) on most
// steps, but not where a connection finds the shelf being switched to write-ahead logging or its
// log being set up, which two programs opening a new shelf at once can meet.
bool is_busy(const QSqlError& error)
{
    constexpr int busy = 5, locked = 6;
    const int code = sqlite_code(error);
    return code == busy || code == locked;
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
    const std::string first = (info.dir().filePath(QStringLiteral("shelf-damaged-%1.sqlite").arg(stamp))).toStdString();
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
        return {QT_TRANSLATE_NOOP("Zorvi",
                                  "The shelf %1 was made by a newer version of this program; it was left as it "
                                  "is. Use that version, or move the file away to start a new shelf."),
                {path}};
    return {QT_TRANSLATE_NOOP("Zorvi", "The shelf %1 could not be opened: %2"), {path, why(failure.error)}};
}

const char* second_reading_name(SecondReading reading)
{
    switch (reading) {
    case SecondReading::not_needed: return "not_needed";
    case SecondReading::skipped: return "skipped";
    case SecondReading::passed: return "passed";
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

} // namespace

QString default_shelf_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zorvi-dumper/shelf.sqlite");
}

std::string utc_stamp(std::time_t when)
{
    return QDateTime::fromSecsSinceEpoch(when, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))
        .toStdString();
}

Shelf::Shelf(QString path, QString connection) : path_(std::move(path)), connection_(std::move(connection)) {}

Shelf::~Shelf()
{
    drop_connection(connection_);
}

Expected<std::unique_ptr<Shelf>> Shelf::open(const QString& path, std::vector<Message>* notes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QElapsedTimer waited;
    waited.start();
    bool set_aside_tried = false;
    for (;;) {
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
        if (is_busy(failure->error) && waited.elapsed() < busy_wait_ms) {
            QThread::msleep(20);
            continue;
        }
        const bool unreadable = QFileInfo(path).isFile() && !QFileInfo(path).isReadable();
        if (!set_aside_tried && !failure->newer && (unreadable || is_damage(failure->error))) {
            set_aside_tried = true;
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

namespace {

// The record's fields in the order of `columns` after the id.
void bind_fields(QSqlQuery* query, const ShelfRecord& r)
{
    for (const std::string* field : {&r.date, &r.file})
        query->addBindValue(qtext(*field));
    query->addBindValue(QVariant::fromValue<qint64>(static_cast<qint64>(r.size)));
    query->addBindValue(qtext(crc32_hex(r.hashes.crc32)));
    for (const std::string* field :
         {&r.hashes.md5, &r.hashes.sha1, &r.hashes.sha256, &r.verdict, &r.list_name, &r.list_version, &r.game_name,
          &r.rom_name, &r.header_title, &r.system, &r.second_reading})
        query->addBindValue(qtext(*field));
    query->addBindValue(r.reread_blocks);
    for (const std::string* field : {&r.reader, &r.firmware, &r.source, &r.standing})
        query->addBindValue(qtext(*field));
    // One a line; a warning never holds a line break.
    std::string warnings;
    for (const std::string& warning : r.warnings)
        warnings += (warnings.empty() ? "" : "\n") + warning;
    query->addBindValue(qtext(warnings)); // "" is text, where an empty QString would be NULL
}

} // namespace

Expected<std::int64_t> Shelf::add(const ShelfRecord& r)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const auto failure = [&](const QSqlError& error) {
        damage_seen_ = is_damage(error);
        run(db, QStringLiteral("ROLLBACK"));
        return failed(Outcome::file_write_error, {QT_TRANSLATE_NOOP("Zorvi", "The dump was not recorded on the shelf "
                                                                             "%1: %2"),
                                                  {path_, why(error)}});
    };
    // Looking for the row and writing it in one transaction: another program recording the same
    // file at once waits, and finds the row this one wrote.
    if (auto error = run(db, QStringLiteral("BEGIN IMMEDIATE")))
        return failure(*error);
    QSqlQuery find(db);
    find.prepare(QStringLiteral("SELECT id FROM dumps WHERE file = ? AND size = ? AND sha256 = ? ORDER BY id DESC "
                                "LIMIT 1"));
    find.addBindValue(qtext(r.file));
    find.addBindValue(QVariant::fromValue<qint64>(static_cast<qint64>(r.size)));
    find.addBindValue(qtext(r.hashes.sha256));
    if (!find.exec())
        return failure(find.lastError());
    const std::optional<qint64> existing = find.next() ? std::optional(find.value(0).toLongLong()) : std::nullopt;
    find.finish();
    QSqlQuery write(db);
    if (!existing) {
        write.prepare(QStringLiteral("INSERT INTO dumps (date, file, size, crc32, md5, sha1, sha256, verdict, "
                                     "list_name, list_version, game_name, rom_name, header_title, system, "
                                     "second_reading, reread_blocks, reader, firmware, source, standing, warnings) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        bind_fields(&write, r);
    } else {
        write.prepare(QStringLiteral("UPDATE dumps SET date = ?, file = ?, size = ?, crc32 = ?, md5 = ?, sha1 = ?, "
                                     "sha256 = ?, verdict = ?, list_name = ?, list_version = ?, game_name = ?, "
                                     "rom_name = ?, header_title = ?, system = ?, second_reading = ?, "
                                     "reread_blocks = ?, reader = ?, firmware = ?, source = ?, standing = ?, "
                                     "warnings = ? WHERE id = ?"));
        bind_fields(&write, r);
        write.addBindValue(*existing);
    }
    if (!write.exec())
        return failure(write.lastError());
    const std::int64_t id = existing ? *existing : write.lastInsertId().toLongLong();
    write.finish();
    if (auto error = run(db, QStringLiteral("COMMIT")))
        return failure(*error);
    return id;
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
        for (std::string* field :
             {&r.hashes.md5, &r.hashes.sha1, &r.hashes.sha256, &r.verdict, &r.list_name, &r.list_version, &r.game_name,
              &r.rom_name, &r.header_title, &r.system, &r.second_reading})
            *field = next();
        r.reread_blocks = query.value(column++).toInt();
        for (std::string* field : {&r.reader, &r.firmware, &r.source, &r.standing})
            *field = next();
        const QString warnings = query.value(column++).toString();
        if (!warnings.isEmpty())
            for (const QString& warning : warnings.split(QLatin1Char('\n')))
                r.warnings.push_back(warning.toStdString());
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
    r.standing = standing_name(dump_standing(outcome.verdict, outcome.suspect));
    for (const Message& warning : outcome.warnings)
        r.warnings.push_back(message_english(warning).toStdString());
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
    r.standing = standing_name(dump_standing(judged.verdict, identity.suspect));
    for (const ImageWarning& warning : identity.warnings)
        r.warnings.push_back(message_english(warning.message).toStdString());
    if (identity.header_title)
        r.header_title = identity.header_title->title.toStdString();
    r.system = identity.bit_order == BitOrder::us ? "tg16" : identity.bit_order == BitOrder::normal ? "pce" : "";
    r.source = "added";
    return r;
}

} // namespace zorvi
