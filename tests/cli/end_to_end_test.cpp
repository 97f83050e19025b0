// The programs end to end: zorvi-dump talks through the kernel tty backend to zorvi-reader-sim,
// which serves the reader model on a pseudo-terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QJsonDocument>
#include <QJsonObject>

#include "catalog/image_hashes.h"
#include "sim/demo_cards.h"
#include "support/child_process.h"
#include "support/program_test.h"

namespace fs = std::filesystem;
using zorvi::testing::BackgroundProgram;
using zorvi::testing::build_program;
using zorvi::testing::ProgramResult;
using zorvi::testing::run_program;

namespace {

class EndToEnd : public zorvi::testing::ProgramTest {
protected:
    static std::vector<unsigned char> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

    std::string dat_folder() const { return (data_home() / "zorvi-dumper" / "dat").string(); }

    ProgramResult dump(const std::vector<std::string>& args) { return run_dump(args); }
};

TEST_F(EndToEnd, InfoNamesTheDemoCard)
{
    const std::string device = start_reader({"--firmware", "0123"});
    const ProgramResult r = dump({"--device", device, "info"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("--Device information--\nDevice firmware version: 01.23\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--Cartridge information--\nTitle name: 1943 Kai\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Year: 1991\nCompany: Naxat\nSize: 524288\nCard size: 512 KB\nSystem: PC Engine card\n"),
              std::string::npos)
        << r.out;
}

TEST_F(EndToEnd, AutoSizeDumpsEveryKindOfCardAsItsImage)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> rom;   // the image in normal order, as the file must hold it
        std::vector<std::string> reader;  // how zorvi-reader-sim holds it (IMAGE stands for the file)
        std::vector<std::string> options; // read options besides the file
    };
    // Every size and layout comes out as its image in the session's own test; here, the
    // program's size and system options and the model's ways of holding a card.
    const Case cases[] = {
        {"16 KB", random_rom(0x4000, 16), {"IMAGE"}, {}},
        {"US 32 KB", random_rom(0x8000, 32), {"IMAGE", "--us"}, {"--size", "auto"}},
        {"US 384 KB", random_rom(0x60000, 385), {"IMAGE", "--us"}, {"--system", "auto"}},
        {"1 MB", random_rom(0x100000, 1024), {"IMAGE"}, {}},
        {"bank-switched 2560 KB", zorvi::make_bank_switched_card().rom(), {"--card", "bank"}, {}},
        {"Populous-style RAM at 0x80000", zorvi::make_populous_style_card().rom(), {"--card", "populous"}, {}},
        {"US system card 3.0", zorvi::make_system_card_3(true).rom(), {"--card", "system3", "--us"}, {}},
        {"384 KB chosen by hand", random_rom(0x60000, 386), {"IMAGE"}, {"--size", "384K", "--system", "pce"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = path("card.bin");
        write_file(image, c.rom);
        std::vector<std::string> reader_args = c.reader;
        for (std::string& arg : reader_args)
            if (arg == "IMAGE")
                arg = image;
        const std::string device = start_reader(reader_args);
        const std::string out_file = path("dump.pce");
        std::vector<std::string> args = {"--device", device, "read"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(out_file);

        const ProgramResult r = dump(args);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE(r.err.find("(" + std::to_string(c.rom.size()) + ")\n"), std::string::npos)
            << "the start line shows the size\n"
            << r.err;
        EXPECT_NE(r.out.find(">Success!"), std::string::npos) << r.out;
        EXPECT_TRUE(read_file(out_file) == c.rom) << "the dump differs from the card's image";
        fs::remove(out_file);
        fs::remove(path("dump.txt"));
        reader_.reset();
    }
}

// The session mends a reader that slips (its own tests hold every kind of slip and flip); over
// a terminal device the stray byte must be drained from the port's queue as well.
TEST_F(EndToEnd, AStrayByteOverATerminalLinkStillGivesTheExactImage)
{
    const std::string device = start_reader({"--card", "32K", "--extra-byte", "20", "--timing"});
    const std::string out_file = path("slip.pce");
    const ProgramResult r = dump({"--device", device, "read", "--size", "32K", out_file});
    reader_.reset();

    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(">Success!"), std::string::npos) << r.out;
    EXPECT_TRUE(read_file(out_file) == zorvi::make_synthetic_card(32768)->rom()) << "a wrong file reported complete";
}

TEST_F(EndToEnd, AFailedForcedDumpLeavesTheOldFileAndAPartBesideIt)
{
    // Detection and the question whether the reader takes requests ahead take about 40 reads: the
    // stall comes in the second run of 64 blocks, after the first is in the part file.
    const std::string device = start_reader({"--card", "256K", "--stall-after", "120"});
    const std::string out_file = path("keep.pce");
    write_file(out_file, {'o', 'l', 'd'});
    const ProgramResult r = dump({"--device", device, "read", "--size", "256K", "--force", out_file});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(">Timeout!"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(out_file + ".part"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(out_file), (std::vector<unsigned char>{'o', 'l', 'd'}));
    ASSERT_TRUE(fs::exists(out_file + ".part"));
    EXPECT_LT(fs::file_size(out_file + ".part"), 262144u);
    EXPECT_FALSE(fs::exists(path("keep.txt")));
}

TEST_F(EndToEnd, AClosedStdoutPutsNoTextIntoTheDump)
{
    // Through the in-process model the dump file itself would take the closed descriptor.
    const std::string out_file = path("quiet.pce");
    const ProgramResult r =
        run_program({"/bin/sh", "-c", "exec \"$0\" --device sim:card=32K read --size 32K \"$1\" >&-",
                     build_program("zorvi-dump"), out_file});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const auto card = zorvi::make_synthetic_card(32768);
    ASSERT_TRUE(card);
    EXPECT_TRUE(read_file(out_file) == card->rom()) << "text landed in the dump";
    EXPECT_NE(read_file(path("quiet.txt")).size(), 0u);
}

TEST_F(EndToEnd, AUserListNamesTheCardVerifiedAndAnUnlistedCardIsReadTwice)
{
    const std::vector<unsigned char> rom = random_rom(0x40000, 4);
    write_file(path("card.bin"), rom);
    // Fixture lists with made-up names, their checksums computed from the card's image.
    const zorvi::ImageHashes h = zorvi::hash_image(rom.data(), rom.size());
    const std::string crc = zorvi::crc32_hex(h.crc32);
    const std::string text_dat =
        "clrmamepro (\n\tname \"Fixture text list\"\n\tversion \"3\"\n)\n\ngame (\n\tname "
        "\"Fixture Text Game (Test)\"\n\trom ( name \"Fixture Text Game (Test).pce\" size 262144 crc " +
        crc + " md5 " + h.md5 + " sha1 " + h.sha1 + " )\n)\n";
    const std::string xml_dat =
        "<?xml version=\"1.0\"?>\n<datafile><header><name>Fixture XML list</name><version>4"
        "</version></header><game name=\"Fixture XML Game (Test)\"><rom name=\"Fixture XML Game "
        "(Test).pce\" size=\"262144\" crc=\"" +
        crc + "\" md5=\"" + h.md5 + "\" sha1=\"" + h.sha1 + "\"/></game></datafile>\n";
    const std::string mame_list = "<?xml version=\"1.0\"?>\n<softwarelist name=\"fix\" description=\"Fixture "
                                  "software\"><software name=\"fixgame\"><description>Fixture MAME Game (Test)"
                                  "</description><year>1989</year><publisher>Fixture Soft</publisher><info "
                                  "name=\"serial\" value=\"FX-001\"/><part name=\"cart\"><dataarea name=\"rom\" "
                                  "size=\"262144\"><rom name=\"Fixture MAME Game (Test).pce\" size=\"262144\" crc=\"" +
                                  crc + "\" sha1=\"" + h.sha1 + "\"/></dataarea></part></software></softwarelist>\n";
    write_file(path("text.dat"), {text_dat.begin(), text_dat.end()});
    write_file(path("xml.dat"), {xml_dat.begin(), xml_dat.end()});
    write_file(path("software-list"), {mame_list.begin(), mame_list.end()});
    const std::string folder = path("dumps");
    fs::create_directories(folder);

    struct Case {
        const char* dat;
        const char* name;
    };
    for (const Case& c : {Case{"text.dat", "Fixture Text Game (Test)"}, Case{"xml.dat", "Fixture XML Game (Test)"},
                          Case{"software-list", "Fixture MAME Game (Test)"}, Case{nullptr, nullptr}}) {
        SCOPED_TRACE(c.dat ? c.dat : "no list");
        const std::string device = start_reader({path("card.bin")});
        std::vector<std::string> args = {"--device", device, "read", "--json", "--into", folder};
        if (c.dat)
            args.insert(args.end(), {"--dat", path(c.dat)});
        const ProgramResult r = dump(args);
        reader_.reset();
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
        ASSERT_FALSE(json.isEmpty()) << "stdout holds one JSON object\n" << r.out;
        EXPECT_EQ(json["result"].toString(), "success");
        EXPECT_EQ(json["size"].toInt(), 262144);
        EXPECT_EQ(json["crc32"].toString().toStdString(), crc);
        EXPECT_EQ(json["md5"].toString().toStdString(), h.md5);
        EXPECT_EQ(json["sha1"].toString().toStdString(), h.sha1);
        EXPECT_EQ(json["sha256"].toString().toStdString(), h.sha256);
        EXPECT_EQ(json["reread_blocks"].toInt(-1), 0);
        const QJsonObject detected = json["detected"].toObject();
        EXPECT_TRUE(detected["present"].toBool());
        EXPECT_EQ(detected["size"].toInt(), 262144);
        EXPECT_EQ(detected["layout"].toString(), "linear");
        EXPECT_EQ(detected["system"].toString(), "pce");
        const std::string file = json["file"].toString().toStdString();
        EXPECT_TRUE(read_file(file) == rom);
        EXPECT_TRUE(fs::exists(json["report"].toString().toStdString()));
        if (c.dat) {
            EXPECT_EQ(json["verdict"].toString(), "verified");
            EXPECT_EQ(json["name"].toString().toStdString(), c.name);
            EXPECT_EQ(json["second_reading"].toString(), "not-needed") << "a verified card is read once";
            EXPECT_EQ(fs::path(file).filename().string(), std::string(c.name) + ".pce");
            // A MAME software list adds its facts to the JSON and the report.
            const bool mame = std::string(c.dat) == "software-list";
            EXPECT_EQ(json["publisher"].toString().toStdString(), mame ? "Fixture Soft" : "");
            EXPECT_EQ(json["serial"].toString().toStdString(), mame ? "FX-001" : "");
            EXPECT_EQ(json["year"].toString().toStdString(), mame ? "1989" : "");
            EXPECT_EQ(json["mame_software"].toString().toStdString(), mame ? "fix: fixgame" : "");
            const std::vector<unsigned char> report = read_file(json["report"].toString().toStdString());
            const std::string report_text(report.begin(), report.end());
            EXPECT_EQ(report_text.find("Publisher:      Fixture Soft\n") != std::string::npos, mame) << report_text;
            EXPECT_EQ(report_text.find("Serial:         FX-001\n") != std::string::npos, mame) << report_text;
        } else {
            EXPECT_EQ(json["verdict"].toString(), "unknown");
            EXPECT_EQ(json["second_reading"].toString(), "done") << "an unknown card is read twice";
            EXPECT_EQ(fs::path(file).filename().string(), "unknown-" + crc + ".pce");
        }
    }
}

TEST_F(EndToEnd, ChosenSizeOrSystemAgainstTheCardIsRefusedOrDumpedWithAWarning)
{
    const std::vector<unsigned char> rom = random_rom(0x40000, 4);
    write_file(path("card.bin"), rom);
    const std::string device = start_reader({path("card.bin")});
    const ProgramResult refused =
        dump({"--device", device, "read", "--size", "512K", "--system", "tg16", path("two.pce")});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("the card reads as a 256 KB PC Engine card, not 512 KB as a TurboGrafx-16 (US) card as "
                               "asked; nothing was read. Leave out --size and --system to dump the card as it reads, "
                               "or add --ignore-detection to dump it as asked.\n"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(path("two.pce")));
    EXPECT_FALSE(fs::exists(path("two.pce.part")));

    const ProgramResult r =
        dump({"--device", device, "read", "--size", "512K", "--system", "tg16", "--ignore-detection", path("two.pce")});
    EXPECT_EQ(r.exit_code, 3) << "its second half repeats its first: complete but suspect\n" << r.err;
    EXPECT_NE(r.err.find("Warning: the card reads as 256 KB, but 512 KB is dumped as chosen.\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(
                  "Warning: the card reads as a PC Engine card, but it is dumped as a TurboGrafx-16 (US) card as "
                  "chosen.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("Warning: "), std::string::npos) << "warnings are no results\n" << r.out;
    EXPECT_EQ(fs::file_size(path("two.pce")), 0x80000u);
}

// A fault that reads the same every time gives the same wrong file on both readings: the dump is
// complete but suspect, which a script sees in the exit status and the JSON result.
TEST_F(EndToEnd, AnImageThatPointsAtAFaultIsCompleteButSuspect)
{
    const struct {
        const char* name;
        std::vector<std::string> reader;
        std::vector<std::string> options;  // read options besides --json and the file
        std::vector<std::string> warnings; // a part of each warning, in order
        int exit_code;
    } cases[] = {
        {"256 KB card, data line 3 stuck at 0",
         {"--card", "256K", "--stuck-bit", "3:0"},
         {},
         {"data bit 3 is 0 in every byte of the image"},
         3},
        {"384 KB card, data line 5 stuck at 1",
         {"--card", "384K", "--stuck-bit", "5:1"},
         {},
         {"data bit 5 is 1 in every byte of the image"},
         3},
        // The stuck line spoils the bank-switched title's signature: the card reads as 1 MB.
        {"2560 KB card, data line 0 stuck at 0",
         {"--card", "bank", "--stuck-bit", "0:0"},
         {},
         {"data bit 0 is 0 in every byte of the image",
          "the size 1024 KB may be wrong too: a stuck data line spoils the bytes that tell the size of cards with RAM, "
          "registers or banks above their ROM, and those cards then read as 1024 KB; if the game is not a 1024 KB "
          "card, dump it again with its size chosen by hand (2560 KB, 512 KB, 256 KB)"},
         3},
        {"banks that do not switch",
         {"--card", "1024K"},
         {"--size", "2560K", "--ignore-detection"},
         {"the image reads as 2560 KB, but every 512 KB bank from 0x080000 on is the same: the card switches no "
          "banks"},
         3},
        // One value over an 8 KB bank is also what unused space looks like: said, not held against it.
        {"256 KB card, 8 KB bank 5 dead",
         {"--card", "256K", "--dead-bank", "5"},
         {},
         {"the image's 8 KB bank 0x05 (image bytes 0x00A000-0x00BFFF) holds nothing but 0xFF"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string device = start_reader(c.reader);
        const std::string file = path("suspect.pce");
        fs::remove(file);
        fs::remove(path("suspect.txt"));
        std::vector<std::string> args = {"--device", device, "read", "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file);
        const ProgramResult r = dump(args);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
        const bool suspect = c.exit_code == 3;
        EXPECT_EQ(json["result"].toString(), suspect ? "suspect" : "success") << r.out;
        EXPECT_EQ(json["verdict"].toString(), "unknown");
        EXPECT_EQ(json["file"].toString().toStdString(), file);
        const QJsonArray warnings = json["warnings"].toArray();
        ASSERT_EQ(warnings.size(), static_cast<qsizetype>(c.warnings.size())) << r.out;
        for (std::size_t i = 0; i < c.warnings.size(); ++i)
            EXPECT_NE(warnings[static_cast<qsizetype>(i)].toString().toStdString().find(c.warnings[i]),
                      std::string::npos)
                << r.out;
        EXPECT_EQ(r.err.find("Suspect dump: ") != std::string::npos, suspect) << r.err;

        // identify runs the same checks on the file and holds it suspect alike.
        const ProgramResult id = dump({"identify", "--json", file});
        EXPECT_EQ(id.exit_code, c.exit_code) << id.out;
        const QJsonObject identified = QJsonDocument::fromJson(QByteArray::fromStdString(id.out)).object();
        EXPECT_EQ(identified["result"].toString(), suspect ? "suspect" : "success") << id.out;
        // Word for word, but for the dump's own word on a size its mirrors chose.
        QJsonArray expected;
        for (const auto& warning : warnings)
            if (!warning.toString().contains("may be wrong too"))
                expected.append(warning);
        EXPECT_EQ(identified["warnings"].toArray(), expected) << id.out;
    }
}

// Each slot state's words are tested with the detection, and an empty slot's read in the failure
// words' table; here, a read on a badly seated card stops before its start line.
TEST_F(EndToEnd, ABadlySeatedCardIsAFailureThatLeavesNoFile)
{
    const std::string device = start_reader({"--card", "256K", "--slot", "loose"});
    const ProgramResult r = dump({"--device", device, "read", "--size", "auto", path("none.pce")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("The card reads differently from one read to the next: clean the contacts and reseat the "
                         "card."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(">Operation failure."), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Reading data"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(path("none.pce"))) << "no file is left behind";
    EXPECT_FALSE(fs::exists(path("none.pce.part")));
}

// Without --force a file in the way is kept (the failure words' table); with it, the file is
// replaced, but a folder never is.
TEST_F(EndToEnd, ForceReplacesAFileButNotAFolder)
{
    const std::string device = start_reader({"--card", "32K"});
    const std::string out_file = path("keep.pce");
    write_file(out_file, {'m', 'i', 'n', 'e'});

    const ProgramResult into_folder = dump({"--device", device, "read", "--force", folder_.string()});
    EXPECT_EQ(into_folder.exit_code, 1);
    EXPECT_NE(into_folder.err.find("is a folder"), std::string::npos) << into_folder.err;

    const ProgramResult forced = dump({"--device", device, "read", "--size", "32K", "--force", out_file});
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_EQ(fs::file_size(out_file), 32768u);
}

TEST_F(EndToEnd, AMissingPortFailsAtOnceWithAReason)
{
    const std::string out_file = path("none.pce");
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult info = dump({"--device", "tty:" + path("no-such-port"), "info"});
    const ProgramResult read = dump({"--device", "tty:" + path("no-such-port"), "read", out_file});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

    for (const ProgramResult* r : {&info, &read}) {
        EXPECT_EQ(r->exit_code, 1);
        // Why, then the result line, as the window prints them; errors go to stderr.
        EXPECT_NE(r->err.find("No such port: " + path("no-such-port") +
                              ". Is the reader plugged in?\n"
                              ">Error opening device.\n"),
                  std::string::npos)
            << r->err;
        EXPECT_EQ(r->out.find(">Error opening device."), std::string::npos) << "errors go to stderr";
    }
    EXPECT_FALSE(fs::exists(out_file)) << "no reader, no file";
}

TEST_F(EndToEnd, IdentifyNamesADumpFileAndCatchesAnOverdump)
{
    const std::string device = start_reader({});
    const std::string out_file = path("demo.pce");
    const ProgramResult read = dump({"--device", device, "read", "--size", "512K", out_file});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    EXPECT_NE(read.out.find("\nTitle name: 1943 Kai (1991, Naxat)\n"), std::string::npos) << read.out;
    const ProgramResult json = dump({"--device", device, "read", "--json", path("demo-json.pce")});
    const QJsonObject header = QJsonDocument::fromJson(QByteArray::fromStdString(json.out))["header_title"].toObject();
    EXPECT_EQ(header["title"].toString(), "1943 Kai") << json.out;
    EXPECT_EQ(header["year"].toString(), "1991") << json.out;
    EXPECT_EQ(header["company"].toString(), "Naxat") << json.out;
    // The demo card's header is the title table's 512 KB "1943 Kai"; read as 2560 KB it mirrors.
    const std::string overdump = path("overdump.pce");
    ASSERT_EQ(dump({"--device", device, "read", "--size", "2560K", "--ignore-detection", overdump}).exit_code, 3);

    const ProgramResult r = dump({"identify", out_file});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(out_file + ": 524288 bytes, CRC-32 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nSHA-1:   "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nUnknown: no entry of this size and CRC-32"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Title name: 1943 Kai\n"), std::string::npos) << r.out;

    const ProgramResult over = dump({"identify", overdump});
    EXPECT_EQ(over.exit_code, 1) << over.out;
    EXPECT_NE(over.out.find("Oversized: 2621440 bytes, but the header title 1943 Kai is 524288 bytes"),
              std::string::npos)
        << over.out;

    // A folder can't be read; a file of no known title is read all the same (exit 0, verdict unknown).
    write_file(path("unknown.bin"), random_rom(1024, 7));
    const ProgramResult several = dump({"identify", folder_.string(), path("unknown.bin")});
    EXPECT_EQ(several.exit_code, 1);
    EXPECT_NE(several.err.find("cannot read " + folder_.string()), std::string::npos) << several.err;
    EXPECT_NE(several.out.find("unknown.bin: 1024 bytes"), std::string::npos) << several.out;
    EXPECT_NE(several.out.find("Can not detected cartridge info"), std::string::npos) << several.out;
    EXPECT_EQ(dump({"identify", path("unknown.bin")}).exit_code, 0);
}

TEST_F(EndToEnd, IdentifyJudgesByUserDatsAndPrintsJsonLines)
{
    // Two made-up cards, one named in a --dat file (clrmamepro), one in the DAT folder (Logiqx).
    const std::vector<unsigned char> one = random_rom(32768, 11);
    const std::vector<unsigned char> two = random_rom(16384, 12);
    write_file(path("one.pce"), one);
    write_file(path("two.pce"), two);
    const auto digests = [&](const std::string& file) {
        const ProgramResult r = dump({"identify", "--json", file});
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    };
    const QJsonObject h1 = digests(path("one.pce"));
    const QJsonObject h2 = digests(path("two.pce"));
    ASSERT_EQ(h1.value("verdict").toString(), "unknown");
    const auto field = [](const QJsonObject& o, const char* key) { return o.value(key).toString().toStdString(); };

    write_file(path("fixture.dat"),
               bytes_of("clrmamepro (\n name \"Fixture List\"\n version \"3\"\n)\n"
                        "game (\n name \"Test Card One (Fixture)\"\n rom ( name \"one.pce\" size 32768 crc " +
                        field(h1, "crc32") + " sha1 " + field(h1, "sha1") + " )\n)\n"));
    fs::create_directories(dat_folder());
    write_file(dat_folder() + "/fixture.dat",
               bytes_of("<?xml version=\"1.0\"?>\n<datafile><header><name>Fixture XML</name><version>4</version>"
                        "</header><game name=\"Test Card Two (Fixture)\"><rom name=\"two.pce\" size=\"16384\" crc=\"" +
                        field(h2, "crc32") + "\" md5=\"" + field(h2, "md5") + "\"/></game></datafile>\n"));
    write_file(dat_folder() + "/broken.dat", bytes_of("game (\n name \"Broken\"\n"));

    const ProgramResult r = dump(
        {"identify", "--json", "--dat", path("fixture.dat"), path("one.pce"), path("two.pce"), path("missing.pce")});
    EXPECT_EQ(r.exit_code, 1) << "one file is missing";
    EXPECT_NE(r.err.find(dat_folder() + "/broken.dat:1: a \"(\" opened here is never closed"), std::string::npos)
        << r.err;
    std::vector<QJsonObject> lines;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
        lines.push_back(document.object());
    }
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(field(lines[0], "result"), "success");
    EXPECT_EQ(field(lines[0], "file"), path("one.pce"));
    EXPECT_EQ(lines[0].value("size").toInteger(), 32768);
    EXPECT_EQ(field(lines[0], "crc32").size(), 8u);
    EXPECT_EQ(field(lines[0], "sha256"), field(h1, "sha256"));
    EXPECT_EQ(field(lines[0], "verdict"), "verified");
    EXPECT_EQ(field(lines[0], "name"), "Test Card One (Fixture)");
    EXPECT_EQ(lines[0].value("list").toObject().value("version").toString(), "3");
    EXPECT_EQ(field(lines[1], "verdict"), "verified");
    EXPECT_EQ(field(lines[1], "name"), "Test Card Two (Fixture)");
    EXPECT_EQ(field(lines[2], "result"), "failed");
    EXPECT_EQ(field(lines[2], "error"), "no such file");

    // A MAME software list, named by --dat whatever its file is called: its facts under the verdict.
    write_file(path("software.list"),
               bytes_of("<softwarelist name=\"fix\" description=\"Fixture software\"><software name=\"one\">"
                        "<description>Test Card One</description><year>1988</year><publisher>Fixture Soft"
                        "</publisher><part name=\"cart\"><dataarea name=\"rom\" size=\"32768\"><rom name=\"one.pce\" "
                        "size=\"32768\" crc=\"" +
                        field(h1, "crc32") + "\" sha1=\"" + field(h1, "sha1") +
                        "\"/></dataarea></part></software></softwarelist>\n"));
    const ProgramResult text = dump({"identify", "--dat", path("software.list"), path("one.pce")});
    EXPECT_EQ(text.exit_code, 0) << text.err;
    EXPECT_NE(text.out.find("\nVerified: Test Card One — Fixture software\n"
                            "Listed by MAME (fix: one): Test Card One, 1988, Fixture Soft\n"),
              std::string::npos)
        << text.out;
}

TEST_F(EndToEnd, CtrlCOrKillStopsTheDumpAfterTheCurrentBlock)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // With link timing a 512 KB dump takes over five seconds, time enough to interrupt it.
        const std::string device = start_reader({"--card", "512K", "--timing"});
        const std::string out_file = path("stopped.pce");
        // Its start line and its last words go to stderr: both are read here as one stream.
        BackgroundProgram dumper({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", build_program("zorvi-dump"), "--device",
                                  device, "read", "--size", "512K", out_file});
        ASSERT_EQ(dumper.first_line(), "Reading data from Cartridge to file:");
        // Stopped once some blocks are in: a part file that holds nothing is not kept.
        std::error_code no_part;
        for (int waited = 0; waited < 100 && !(fs::file_size(out_file + ".part", no_part) > 0 && !no_part); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        dumper.send_signal(signal);

        EXPECT_EQ(dumper.wait_for_exit(), 130);
        EXPECT_NE(dumper.output().find(">Canceled."), std::string::npos) << dumper.output();
        EXPECT_NE(dumper.output().find("The dump is incomplete; what was read is in " + out_file + ".part"),
                  std::string::npos)
            << dumper.output();
        EXPECT_FALSE(fs::exists(out_file)) << "a cancelled dump never takes the name";
        const auto kept = fs::file_size(out_file + ".part");
        EXPECT_LT(kept, 524288u);
        EXPECT_EQ(kept % 1024, 0u) << "only whole blocks are kept";
        fs::remove(out_file + ".part");
        reader_.reset();
    }
}

TEST_F(EndToEnd, CtrlCWhileTheReaderIsStalledIsACancel)
{
    // The reader falls silent at the first block of the second run of 64 (detection makes 40 block
    // reads here): the first run is in the part file, and the dump waits for an answer that never
    // comes. Ctrl-C ends that wait as a cancel, not as the reader's time-out. (The half second it
    // may take is the session tests' to show, on their clock; here only a bound well below the
    // read time-out is asked of the machine's.)
    const std::string device = start_reader({"--card", "512K", "--stall-after", "124"});
    const std::string out_file = path("twice.pce");
    write_file(out_file, bytes_of("old"));
    // Its start line and its last words go to stderr: both are read here as one stream.
    BackgroundProgram dumper({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", build_program("zorvi-dump"), "--device",
                              device, "read", "--force", "--size", "512K", out_file});
    ASSERT_EQ(dumper.first_line(), "Reading data from Cartridge to file:");
    const std::string part = out_file + ".part";
    for (int waited = 0; waited < 1000 && !(fs::exists(part) && fs::file_size(part) > 0); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto first_run = fs::file_size(part);
    ASSERT_GT(first_run, 0u) << "the first run never reached the part file";
    // Into the silent wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto sent = std::chrono::steady_clock::now();
    dumper.send_signal(SIGINT);

    EXPECT_EQ(dumper.wait_for_exit(), 130);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1500)) << "the stall was waited out";
    EXPECT_NE(dumper.output().find(">Canceled."), std::string::npos) << dumper.output();
    EXPECT_NE(dumper.output().find("The dump is incomplete; what was read is in " + part), std::string::npos)
        << dumper.output();
    EXPECT_EQ(read_file(out_file), bytes_of("old"));
    EXPECT_GE(fs::file_size(part), first_run) << "the part file is kept as far as it was written";
}

TEST_F(EndToEnd, UsageErrorsAndVersion)
{
    EXPECT_EQ(dump({}).exit_code, 2);
    EXPECT_EQ(dump({"read", "--size", "64K", "x"}).exit_code, 2);
    const ProgramResult version = dump({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_NE(version.out.find("1.0 Build 151203"), std::string::npos);
    EXPECT_EQ(dump({"--device", "usb:3", "info"}).exit_code, 2);
    // A reader-model option that does not parse makes as bad an address, before any open.
    const ProgramResult bad_option = dump({"--device", "sim:card=demo,bogus", "info"});
    EXPECT_EQ(bad_option.exit_code, 2);
    EXPECT_NE(bad_option.err.find("bogus"), std::string::npos) << bad_option.err;
}

} // namespace

TEST_F(EndToEnd, HelpOfOneCommandAndShortUsageErrors)
{
    const ProgramResult help = dump({"help", "read"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("Usage: zorvi-dump [--device ADDRESS] read ", 0), 0u) << help.out;
    EXPECT_EQ(help.out.find("identify FILE"), std::string::npos) << "only the read command's help";
    EXPECT_EQ(dump({"read", "--help"}).out, help.out);

    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"read"}, "zorvi-dump: read needs exactly one FILE\nTry 'zorvi-dump help read'.\n"},
        {{"dump"}, "zorvi-dump: unknown command dump\nTry 'zorvi-dump --help'.\n"},
        {{}, "zorvi-dump: no command given\nTry 'zorvi-dump --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramResult r = dump(c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(EndToEnd, ListSaysWhetherThereIsAReaderAndItsExitStatusAgrees)
{
    // What is plugged in depends on the machine; the text, the JSON and the exit status must
    // tell the same story.
    const ProgramResult text = dump({"list"});
    const ProgramResult json = dump({"list", "--json"});
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
    const QJsonArray bridges = document.object().value("ftdi_bridges").toArray();
    const QJsonArray ports = document.object().value("serial_ports").toArray();
    ASSERT_TRUE(document.object().value("ftdi_bridges").isArray());
    ASSERT_TRUE(document.object().value("serial_ports").isArray());

    const bool none = bridges.isEmpty() && ports.isEmpty();
    EXPECT_EQ(json.exit_code, none ? 1 : 0);
    EXPECT_EQ(text.exit_code, json.exit_code);
    EXPECT_EQ(text.err.find("No reader found") != std::string::npos, none) << text.err;
    if (none) {
        EXPECT_EQ(text.out, "") << "no reader is no result";
    }
    for (const QJsonValue& port : ports)
        EXPECT_NE(text.out.find(port.toObject().value("address").toString().toStdString()), std::string::npos);
    for (const QJsonValue& bridge : bridges)
        EXPECT_NE(text.out.find(bridge.toObject().value("address").toString().toStdString()), std::string::npos);
}
