// The shelf through zorvi-dump and the reader model, each run with a data folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "catalog/image_hashes.h"
#include "support/program_test.h"

namespace zorvi::testing {
namespace {

namespace fs = std::filesystem;

class ShelfEndToEnd : public ProgramTest {
protected:
    QJsonObject json_of(const std::vector<std::string>& args) const
    {
        const ProgramResult r = run_dump(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    }
    QJsonArray shelf_dumps() const { return json_of({"shelf", "--json"})["dumps"].toArray(); }
    std::string shelf_file() const { return (data_home() / "zorvi-dumper" / "shelf.sqlite").string(); }

    // A list of made-up games: the first `listed` cards' images under "Card N", and one game no
    // card has.
    std::string write_list(const std::vector<std::vector<unsigned char>>& cards)
    {
        std::string xml = "<?xml version=\"1.0\"?>\n<datafile><header><name>Shelf fixture</name></header>";
        for (std::size_t i = 0; i <= cards.size(); ++i) {
            const std::vector<unsigned char> image = i < cards.size() ? cards[i] : random_rom(0x4000, 99);
            const ImageHashes h = hash_image(image.data(), image.size());
            xml += "<game name=\"Card " + std::to_string(i + 1) + "\"><rom name=\"Card " + std::to_string(i + 1) +
                   ".pce\" size=\"" + std::to_string(image.size()) + "\" crc=\"" + crc32_hex(h.crc32) + "\" sha1=\"" +
                   h.sha1 + "\"/></game>";
        }
        xml += "</datafile>\n";
        write_file(path("list.dat"), {xml.begin(), xml.end()});
        return path("list.dat");
    }

    std::vector<std::vector<unsigned char>> cards_on_disk(int count)
    {
        std::vector<std::vector<unsigned char>> cards;
        for (int i = 0; i < count; ++i) {
            cards.push_back(random_rom(0x8000, 40 + i));
            write_file(path("card" + std::to_string(i) + ".bin"), cards.back());
        }
        return cards;
    }
};

// Three dumps: two of a list's games and one the list lacks. The shelf lists them with their
// verdicts, the list's third game is missing, and the export vouches for all three.
TEST_F(ShelfEndToEnd, DumpsAreRecordedMissingGamesListedAndTheExportReadBack)
{
    const auto cards = cards_on_disk(3);
    const std::string list = write_list({cards[0], cards[1]});
    fs::create_directories(path("dumps"));
    for (int i = 0; i < 3; ++i) {
        const ProgramResult r = run_dump({"--device", "sim:" + path("card" + std::to_string(i) + ".bin"), "read",
                                          "--dat", list, "--into", path("dumps")});
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    // A failed dump is not recorded.
    EXPECT_NE(run_dump({"--device", "sim:slot=empty", "read", path("none.pce")}).exit_code, 0);

    const QJsonArray dumps = shelf_dumps();
    ASSERT_EQ(dumps.size(), 3);
    const char* verdicts[] = {"verified", "verified", "unknown"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject d = dumps[i].toObject();
        SCOPED_TRACE(d["file"].toString().toStdString());
        EXPECT_EQ(d["verdict"].toString(), verdicts[i]);
        EXPECT_EQ(d["standing"].toString(), verdicts[i]);
        EXPECT_TRUE(d["warnings"].toArray().isEmpty());
        EXPECT_EQ(d["size"].toInt(), 0x8000);
        EXPECT_EQ(d["sha1"].toString().toStdString(), hash_image(cards[i].data(), cards[i].size()).sha1);
        EXPECT_TRUE(read_file(d["file"].toString().toStdString()) == cards[i]);
        EXPECT_EQ(d["reader"].toString().toStdString(), "sim:" + path("card" + std::to_string(i) + ".bin"));
        EXPECT_FALSE(d["firmware"].toString().isEmpty());
        EXPECT_EQ(d["second_reading"].toString(), i < 2 ? "not_needed" : "passed");
    }
    EXPECT_EQ(dumps[0].toObject()["name"].toString(), "Card 1");
    EXPECT_EQ(dumps[0].toObject()["list"].toObject()["name"].toString(), "Shelf fixture");

    const QJsonArray lists = json_of({"shelf", "missing", "--dat", list, "--json"})["lists"].toArray();
    ASSERT_EQ(lists.size(), 1);
    const QJsonObject holding = lists[0].toObject();
    EXPECT_EQ(holding["have"].toInt(), 2);
    EXPECT_EQ(holding["games"].toInt(), 3);
    const QJsonArray missing = holding["missing"].toArray();
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0].toObject()["name"].toString(), "Card 3");

    ASSERT_EQ(run_dump({"shelf", "export", path("shelf.dat")}).exit_code, 0);
    const ProgramResult taken = run_dump({"shelf", "export", path("shelf.dat")});
    EXPECT_EQ(taken.exit_code, 1) << "an existing file is not replaced unasked";
    EXPECT_NE(taken.err.find("--force"), std::string::npos) << taken.err;
    EXPECT_EQ(run_dump({"shelf", "export", "--force", path("shelf.dat")}).exit_code, 0);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject id = json_of(
            {"identify", "--json", "--dat", path("shelf.dat"), dumps[i].toObject()["file"].toString().toStdString()});
        EXPECT_EQ(id["verdict"].toString(), "verified") << i;
        EXPECT_EQ(id["list"].toObject()["name"].toString(), "Zorvi Cart Dumper shelf") << i;
    }

    ASSERT_EQ(run_dump({"shelf", "forget", std::to_string(dumps[2].toObject()["id"].toInt())}).exit_code, 0);
    EXPECT_EQ(shelf_dumps().size(), 2);
    EXPECT_EQ(run_dump({"shelf", "forget", "999"}).exit_code, 1);
}

// Two programs dumping at once both land on the shelf.
TEST_F(ShelfEndToEnd, TwoDumpsAtOnceAreBothRecorded)
{
    cards_on_disk(2);
    const std::string program = build_program("zorvi-dump");
    const std::string script = "\"$0\" --device sim:\"$1\" read \"$2\" & a=$!; "
                               "\"$0\" --device sim:\"$3\" read \"$4\" & b=$!; "
                               "wait $a; x=$?; wait $b; y=$?; exit $((x | y))";
    const ProgramResult r =
        run_program({"/bin/sh", "-c", script, program, path("card0.bin"), path("one.pce"), path("card1.bin"),
                     path("two.pce")},
                    {"XDG_DATA_HOME=" + data_home().string(), "XDG_CACHE_HOME=" + path("xdg-cache")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const QJsonArray dumps = shelf_dumps();
    ASSERT_EQ(dumps.size(), 2);
    std::set<std::string> files;
    for (const auto& d : dumps)
        files.insert(d.toObject()["file"].toString().toStdString());
    EXPECT_EQ(files, (std::set<std::string>{path("one.pce"), path("two.pce")}));
}

// A damaged shelf: the dump completes, the file is kept aside, a message says so, a new shelf
// starts with the dump on it.
TEST_F(ShelfEndToEnd, ADamagedShelfNeverStopsADump)
{
    const auto cards = cards_on_disk(1);
    fs::create_directories(data_home() / "zorvi-dumper");
    const std::string garbage(3000, 'g');
    write_file(shelf_file(), {garbage.begin(), garbage.end()});
    const ProgramResult r = run_dump({"--device", "sim:" + path("card0.bin"), "read", path("dump.pce")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(read_file(path("dump.pce")) == cards[0]);
    EXPECT_NE(r.err.find("was kept as"), std::string::npos) << r.err;
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(data_home() / "zorvi-dumper"))
        if (entry.path().filename().string().rfind("shelf-damaged-", 0) == 0)
            aside.push_back(entry.path().string());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(r.err.find(aside[0]), std::string::npos) << r.err;
    EXPECT_TRUE(read_file(aside[0]) == std::vector<unsigned char>(garbage.begin(), garbage.end()));
    EXPECT_EQ(shelf_dumps().size(), 1);
}

// A file dumped earlier is recorded as identify judges it, once.
TEST_F(ShelfEndToEnd, AddRecordsAnOlderFileOnce)
{
    const auto cards = cards_on_disk(1);
    const std::string list = write_list(cards);
    ProgramResult r = run_dump({"shelf", "add", "--dat", list, path("card0.bin"), path("nothing.pce")});
    EXPECT_EQ(r.exit_code, 1) << "a file that can't be read fails the run";
    EXPECT_NE(r.err.find("nothing.pce"), std::string::npos) << r.err;
    r = run_dump({"shelf", "add", "--dat", list, path("card0.bin")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("brought up to date as number 1"), std::string::npos) << r.out;
    const QJsonArray dumps = shelf_dumps();
    ASSERT_EQ(dumps.size(), 1);
    const QJsonObject d = dumps[0].toObject();
    EXPECT_EQ(d["verdict"].toString(), "verified");
    EXPECT_EQ(d["standing"].toString(), "verified");
    EXPECT_EQ(d["name"].toString(), "Card 1");
    EXPECT_EQ(d["source"].toString(), "added");
    EXPECT_EQ(d["file"].toString().toStdString(), path("card0.bin"));
}

// A card read through a stuck data line: the dump is suspect, and the shelf keeps it so. It is
// left out of the DAT (so the DAT can't call it verified), and even a list that names its very
// bytes does not count it as had. Reading the same card into the same file again keeps one row.
TEST_F(ShelfEndToEnd, ASuspectDumpStaysSuspectOnTheShelf)
{
    const auto cards = cards_on_disk(2);
    const std::string stuck = "sim:" + path("card0.bin") + ",stuck-bit=3:1";
    for (const char* again : {"", "--force"}) {
        std::vector<std::string> args = {"--device", stuck, "read", path("stuck.pce")};
        if (*again)
            args.insert(args.begin() + 3, again);
        const ProgramResult r = run_dump(args);
        ASSERT_EQ(r.exit_code, 3) << r.err;
    }
    ASSERT_EQ(run_dump({"--device", "sim:" + path("card1.bin"), "read", path("good.pce")}).exit_code, 0);

    const QJsonArray dumps = shelf_dumps();
    ASSERT_EQ(dumps.size(), 2) << "the same file read again keeps its row";
    const QJsonObject suspect = dumps[0].toObject();
    EXPECT_EQ(suspect["standing"].toString(), "suspect");
    EXPECT_EQ(suspect["verdict"].toString(), "unknown");
    const QString warnings = QJsonDocument(suspect["warnings"].toArray()).toJson();
    EXPECT_TRUE(warnings.contains("data bit 3 is 1 in every byte")) << warnings.toStdString();
    const ProgramResult listed = run_dump({"shelf"});
    EXPECT_NE(listed.out.find("suspect"), std::string::npos) << listed.out;

    const ProgramResult exported = run_dump({"shelf", "export", path("shelf.dat")});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_NE(exported.out.find("Wrote 1 image(s) of the shelf's 2 dump(s)"), std::string::npos) << exported.out;
    EXPECT_NE(exported.err.find("1 suspect dump(s) left out of the DAT"), std::string::npos) << exported.err;
    const ProgramResult id = run_dump({"identify", "--json", "--dat", path("shelf.dat"), path("stuck.pce")});
    EXPECT_EQ(id.exit_code, 3) << id.out;
    const QJsonObject identified = QJsonDocument::fromJson(QByteArray::fromStdString(id.out)).object();
    EXPECT_EQ(identified["result"].toString(), "suspect");
    EXPECT_EQ(identified["verdict"].toString(), "unknown");
    EXPECT_EQ(json_of({"identify", "--json", "--dat", path("shelf.dat"), path("good.pce")})["verdict"].toString(),
              "verified");

    const std::string list = write_list({read_file(path("stuck.pce")), cards[1]});
    const QJsonObject holding = json_of({"shelf", "missing", "--dat", list, "--json"})["lists"][0].toObject();
    EXPECT_EQ(holding["have"].toInt(), 1);
    ASSERT_EQ(holding["missing"].toArray().size(), 2);
    EXPECT_EQ(holding["missing"][0].toObject()["name"].toString(), "Card 1") << "the suspect dump's game";
}

// What is no HuCard image is refused, one line a file, and nothing of it reaches the shelf.
TEST_F(ShelfEndToEnd, AddRefusesWhatIsNoCardImage)
{
    const auto cards = cards_on_disk(1);
    ASSERT_EQ(run_dump({"--device", "sim:" + path("card0.bin"), "read", path("dump.pce")}).exit_code, 0);
    const std::string text = "hello";
    write_file(path("note.txt"), {text.begin(), text.end()});
    const std::string page(0x8000, 'a');
    write_file(path("page.pce"), {page.begin(), page.end()});
    const ProgramResult r =
        run_dump({"shelf", "add", path("dump.txt"), path("note.txt"), path("page.pce"), path("card0.bin")});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const struct {
        std::string file;
        const char* why;
    } refused[] = {{"dump.txt", "a size no HuCard has"},
                   {"note.txt", "its image has 5 bytes, a size no HuCard has"},
                   {"page.pce", "it holds text"}};
    for (const auto& [file, why] : refused) {
        const std::string line = "zorvi-dump: " + path(file) + " was not added: the file is no HuCard image: ";
        const auto at = r.err.find(line);
        ASSERT_NE(at, std::string::npos) << r.err;
        EXPECT_NE(r.err.substr(at, r.err.find('\n', at) - at).find(why), std::string::npos) << r.err;
    }
    const QJsonArray dumps = shelf_dumps();
    ASSERT_EQ(dumps.size(), 2);
    EXPECT_EQ(dumps[1].toObject()["file"].toString().toStdString(), path("card0.bin"));
}

} // namespace
} // namespace zorvi::testing
