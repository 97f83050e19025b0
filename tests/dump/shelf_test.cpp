// The shelf on a real SQLite file in a folder of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include "dump/shelf.h"
#include "dump/shelf_reports.h"

namespace zorvi {
namespace {

ShelfRecord sample(const std::string& file, const std::string& seed, const char* verdict = "unknown")
{
    const ImageHashes h = hash_image(reinterpret_cast<const unsigned char*>(seed.data()), seed.size());
    ShelfRecord r;
    r.date = "2024-05-01T12:00:00Z";
    r.file = file;
    r.size = seed.size();
    r.hashes = h;
    r.verdict = verdict;
    r.standing = verdict; // a verified or unknown verdict names its standing alike
    r.header_title = "TITLE";
    r.system = "pce";
    r.second_reading = "passed";
    r.reread_blocks = 2;
    r.reader = "sim:";
    r.firmware = "1.23";
    r.source = "dump";
    return r;
}

std::string read_all(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::unique_ptr<Shelf> open_shelf(const QString& path, std::vector<Message>* notes = nullptr)
{
    auto shelf = Shelf::open(path, notes);
    EXPECT_TRUE(shelf) << message_english(shelf.result.reason).toStdString();
    return shelf ? std::move(*shelf) : nullptr;
}

TEST(Shelf, KeepsEveryFieldAcrossOpeningsAndForgetsByNumber)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/shelf.sqlite");
    ShelfRecord first = sample("/dumps/a.pce", "first image");
    first.list_name = "List";
    first.list_version = "7";
    first.game_name = "Game (Japan)";
    first.rom_name = "Game (Japan).pce";
    first.verdict = "verified";
    std::int64_t first_id = 0, second_id = 0;
    {
        auto shelf = open_shelf(path);
        ASSERT_TRUE(shelf);
        first_id = *shelf->add(first);
        second_id = *shelf->add(sample("/dumps/b.pce", "second"));
    }
    auto shelf = open_shelf(path);
    ASSERT_TRUE(shelf);
    auto records = shelf->records();
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    const ShelfRecord& r = records->front();
    EXPECT_EQ(r.id, first_id);
    const std::vector<std::pair<std::string, std::string>> fields = {{r.date, first.date},
                                                                     {r.file, first.file},
                                                                     {r.hashes.md5, first.hashes.md5},
                                                                     {r.hashes.sha1, first.hashes.sha1},
                                                                     {r.hashes.sha256, first.hashes.sha256},
                                                                     {r.verdict, first.verdict},
                                                                     {r.list_name, "List"},
                                                                     {r.list_version, "7"},
                                                                     {r.game_name, first.game_name},
                                                                     {r.rom_name, first.rom_name},
                                                                     {r.header_title, "TITLE"},
                                                                     {r.system, "pce"},
                                                                     {r.second_reading, "passed"},
                                                                     {r.reader, "sim:"},
                                                                     {r.firmware, "1.23"},
                                                                     {r.source, "dump"}};
    for (const auto& [got, want] : fields)
        EXPECT_EQ(got, want);
    EXPECT_EQ(r.hashes.crc32, first.hashes.crc32);
    EXPECT_EQ(r.size, first.size);
    EXPECT_EQ(r.reread_blocks, 2);

    EXPECT_TRUE(shelf->forget(second_id).ok());
    const Result again = shelf->forget(second_id);
    EXPECT_EQ(again.outcome, Outcome::failure);
    EXPECT_NE(message_english(again.reason).indexOf(QString::number(second_id)), -1);
    EXPECT_EQ(shelf->records()->size(), 1u);
}

// A file that is no shelf, or one whose damage shows only where a record goes, is kept aside with
// its bytes, a note names it, and the record goes on a new shelf.
TEST(Shelf, ADamagedShelfIsKeptAsideAndANewOneTakesTheRecord)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> damage;
    };
    const Case cases[] = {
        {"not a database",
         [](const QString& path) { std::ofstream(path.toStdString(), std::ios::binary) << std::string(5000, 'x'); }},
        {"pages overwritten",
         [](const QString& path) {
             {
                 auto shelf = Shelf::open(path, nullptr);
                 for (int i = 0; i < 200; ++i)
                     (*shelf)->add(sample("/d/" + std::to_string(i), std::to_string(i)));
             }
             // Everything after the file's first page (its header) becomes noise.
             std::fstream file(path.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096);
             const std::string noise(16384, '\x5a');
             file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("shelf.sqlite");
        c.damage(path);
        const std::string damaged = read_all(path);

        const std::vector<Message> notes = record_on_shelf(path, sample("/dumps/new.pce", "new"));
        ASSERT_EQ(notes.size(), 1u);
        const QString note = message_english(notes[0]);
        EXPECT_NE(note.indexOf("kept as"), -1) << note.toStdString();
        const QStringList aside = QDir(dir.path()).entryList({"shelf-damaged-*.sqlite"});
        ASSERT_EQ(aside.size(), 1) << note.toStdString();
        EXPECT_NE(note.indexOf(aside[0]), -1);
        EXPECT_EQ(read_all(dir.filePath(aside[0])), damaged) << "the damaged file is kept as it was";

        auto shelf = open_shelf(path);
        ASSERT_TRUE(shelf);
        const auto records = shelf->records();
        ASSERT_EQ(records->size(), 1u);
        EXPECT_EQ(records->front().file, "/dumps/new.pce");
    }
}

TEST(Shelf, AShelfOfANewerVersionIsLeftAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shelf.sqlite");
    ASSERT_TRUE(open_shelf(path));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("PRAGMA user_version=99");
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");
    const std::string before = read_all(path);

    const std::vector<Message> notes = record_on_shelf(path, sample("/d/x.pce", "x"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(message_english(notes[0]).indexOf("newer version"), -1) << message_english(notes[0]).toStdString();
    EXPECT_EQ(read_all(path), before);
    EXPECT_TRUE(QDir(dir.path()).entryList({"shelf-damaged-*"}).isEmpty());
}

// Writers on connections of their own, as two programs are: each waits for the other, none is lost.
TEST(Shelf, WritersAtOnceAreAllRecorded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shelf.sqlite");
    constexpr int writers = 4, each = 25;
    // Qt's threads, as the programs' writers are: Qt keeps per-thread data for a thread that uses
    // its SQL connections, and frees it only for a thread it owns.
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> notes{0};
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back(QThread::create([&, w] {
            for (int i = 0; i < each; ++i)
                notes += static_cast<int>(
                    record_on_shelf(path, sample("/d/" + std::to_string(w), std::to_string(w * 100 + i))).size());
        }));
        threads.back()->start();
    }
    for (const auto& thread : threads)
        thread->wait();
    EXPECT_EQ(notes, 0);
    auto shelf = open_shelf(path);
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->records()->size(), std::size_t{writers * each});
}

GameDatabase fixture_list(const std::vector<std::pair<std::string, ShelfRecord>>& games)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<datafile><header><name>Fixture</name><version>1</version></header>";
    for (const auto& [name, r] : games)
        xml += "<game name=\"" + name + "\"><rom name=\"" + name + ".pce\" size=\"" + std::to_string(r.size) +
               "\" crc=\"" + crc32_hex(r.hashes.crc32) + "\" sha1=\"" + r.hashes.sha1 + "\"/></game>";
    xml += "</datafile>\n";
    GameDatabase db;
    EXPECT_TRUE(db.load_bytes(QByteArray::fromStdString(xml), "fixture.dat").ok());
    return db;
}

// A game is had only through a dump its entry vouches for: the same CRC-32 with another SHA-1, or
// another size, is no copy of it.
TEST(Shelf, MissingGamesAreThoseNoDumpIsAVerifiedImageOf)
{
    const ShelfRecord a = sample("/d/a.pce", "image a"), b = sample("/d/b.pce", "image b"),
                      c = sample("/d/c.pce", "image c");
    const GameDatabase db = fixture_list({{"Game A", a}, {"Game B", b}, {"Game C", c}});
    ShelfRecord same_crc_other_sha1 = b;
    same_crc_other_sha1.hashes.sha1 = std::string(40, '0');
    ShelfRecord other_size = c;
    other_size.size += 1;
    const std::vector<ListHolding> holdings = list_holdings(db, {a, same_crc_other_sha1, other_size});
    ASSERT_EQ(holdings.size(), 1u);
    EXPECT_EQ(holdings[0].list.name, "Fixture");
    EXPECT_EQ(holdings[0].have, 1u);
    std::vector<std::string> missing;
    for (const ListGame& game : holdings[0].missing)
        missing.push_back(game.game_name);
    EXPECT_EQ(missing, (std::vector<std::string>{"Game B", "Game C"}));
}

// The shelf's DAT, read back by the catalog: every image verified under the name it was given,
// a name every system holds (a ROM manager on Windows names the files after it).
TEST(Shelf, TheExportedListVouchesForEveryImageOnce)
{
    ShelfRecord listed = sample("/d/whatever.pce", "listed", "verified");
    listed.game_name = "Listed & Co (Japan)";
    listed.rom_name = "Listed & Co (Japan).pce";
    const ShelfRecord unknown = sample("/one/dump.pce", "unknown one");
    const ShelfRecord same_name = sample("/two/dump.pce", "unknown two");
    const ShelfRecord device_name = sample("/three/aux.pce", "unknown three");
    const std::vector<ShelfRecord> records = {listed, unknown, same_name, listed, device_name};
    GameDatabase db;
    ASSERT_TRUE(db.load_bytes(QByteArray::fromStdString(shelf_dat(records, "2024-05-01").xml), "export.dat").ok());
    EXPECT_EQ(db.lists()[0].format, ListFormat::logiqx);
    EXPECT_EQ(db.entry_count(), 4u) << "the same image once";
    const struct {
        const ShelfRecord* record;
        const char* game;
        const char* rom;
    } expected[] = {{&listed, "Listed & Co (Japan)", "Listed & Co (Japan).pce"},
                    {&unknown, "dump", "dump.pce"},
                    {&same_name, "dump (2)", "dump.pce"},
                    {&device_name, "aux_", "aux_.pce"}};
    for (const auto& e : expected) {
        const Verdict v = db.judge(e.record->size, e.record->hashes);
        EXPECT_EQ(v.kind, Verdict::Kind::verified) << e.game;
        EXPECT_EQ(v.game_name, e.game);
        EXPECT_EQ(v.rom_name, e.rom);
    }
}

// A shelf written before it kept the dumps' standing: every row stays, a verified one is known to
// be verified, any other is unchecked until its file is added again, and none of those goes into
// the DAT.
TEST(Shelf, AnOlderShelfIsBroughtUpToDateWithItsRowsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shelf.sqlite");
    const ShelfRecord verified = sample("/d/v.pce", "verified one", "verified");
    const ShelfRecord unknown = sample("/d/u.pce", "unknown one");
    {
        // The first version's table, as that version made it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE dumps (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT NOT NULL, file TEXT "
                           "NOT NULL, size INTEGER NOT NULL, crc32 TEXT NOT NULL, md5 TEXT NOT NULL, sha1 TEXT NOT "
                           "NULL, sha256 TEXT NOT NULL, verdict TEXT NOT NULL, list_name TEXT NOT NULL, list_version "
                           "TEXT NOT NULL, game_name TEXT NOT NULL, rom_name TEXT NOT NULL, header_title TEXT NOT "
                           "NULL, system TEXT NOT NULL, second_reading TEXT NOT NULL, reread_blocks INTEGER NOT NULL, "
                           "reader TEXT NOT NULL, firmware TEXT NOT NULL, source TEXT NOT NULL)"));
        for (const ShelfRecord* r : {&verified, &unknown}) {
            q.prepare("INSERT INTO dumps (date, file, size, crc32, md5, sha1, sha256, verdict, list_name, "
                      "list_version, game_name, rom_name, header_title, system, second_reading, reread_blocks, "
                      "reader, firmware, source) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', '', 'pce', "
                      "'passed', 0, 'sim:', '', 'dump')");
            for (const std::string& field : {r->date, r->file})
                q.addBindValue(QString::fromStdString(field));
            q.addBindValue(static_cast<qint64>(r->size));
            q.addBindValue(QString::fromStdString(crc32_hex(r->hashes.crc32)));
            for (const std::string& field : {r->hashes.md5, r->hashes.sha1, r->hashes.sha256, r->verdict})
                q.addBindValue(QString::fromStdString(field));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(q.exec("PRAGMA user_version=1"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("older");

    auto shelf = open_shelf(path);
    ASSERT_TRUE(shelf);
    auto records = shelf->records();
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].file, "/d/v.pce");
    EXPECT_EQ((*records)[0].standing, "verified");
    EXPECT_EQ((*records)[1].standing, unchecked_standing);
    const ShelfDat before_checks = shelf_dat(*records, "2024-05-01");
    EXPECT_EQ(before_checks.images, 1u);
    ASSERT_EQ(before_checks.left_out.size(), 1u);
    EXPECT_TRUE(message_english(before_checks.left_out[0]).startsWith("1 dump(s) recorded before the shelf kept"))
        << message_english(before_checks.left_out[0]).toStdString();

    // Added again (as `shelf add` does after its checks): the same row, now with its standing.
    ShelfRecord checked = unknown;
    checked.standing = "unknown";
    ASSERT_EQ(*shelf->add(checked), (*records)[1].id);
    records = shelf->records();
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[1].standing, "unknown");
    EXPECT_TRUE(shelf_dat(*records, "2024-05-01").left_out.empty());
}

// What a dump proved is kept with its warnings, and decides the DAT and what counts as had: only
// a verified image or an unknown one that passed the checks goes into the DAT, and a suspect dump
// is never had, even by a list that names its bytes.
TEST(Shelf, TheStandingDecidesTheExportAndWhatIsHad)
{
    QTemporaryDir dir;
    ShelfRecord suspect = sample("/d/s.pce", "suspect");
    suspect.standing = "suspect";
    suspect.warnings = {"data bit 3 is 1 in every byte", "a second line"};
    const ShelfRecord crc_match = sample("/d/c.pce", "crc match", "crc-match");
    const ShelfRecord unknown = sample("/d/u.pce", "unknown");
    {
        auto shelf = open_shelf(dir.filePath("shelf.sqlite"));
        ASSERT_TRUE(shelf);
        for (const ShelfRecord& r : {suspect, crc_match, unknown})
            ASSERT_TRUE(shelf->add(r));
    }
    auto records = open_shelf(dir.filePath("shelf.sqlite"))->records();
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    EXPECT_EQ((*records)[0].standing, "suspect");
    EXPECT_EQ((*records)[0].warnings, suspect.warnings);

    const ShelfDat dat = shelf_dat(*records, "2024-05-01");
    EXPECT_EQ(dat.images, 1u);
    GameDatabase db;
    ASSERT_TRUE(db.load_bytes(QByteArray::fromStdString(dat.xml), "export.dat").ok());
    EXPECT_EQ(db.entry_count(), 1u);
    EXPECT_EQ(db.judge(unknown.size, unknown.hashes).kind, Verdict::Kind::verified);
    ASSERT_EQ(dat.left_out.size(), 2u);

    const GameDatabase list = fixture_list({{"Suspect", suspect}, {"Unknown", unknown}});
    const std::vector<ListHolding> holdings = list_holdings(list, *records);
    EXPECT_EQ(holdings.at(0).have, 1u);
    ASSERT_EQ(holdings.at(0).missing.size(), 1u);
    EXPECT_EQ(holdings.at(0).missing[0].game_name, "Suspect");
}

} // namespace
} // namespace zorvi
