// zorvi-dump end to end through the real libftdi1 and the emulated FTDI bridge: the program runs
// as a child with the stand-in for libusb first in LD_LIBRARY_PATH, and the devices described in
// ZORVI_EMULATED_USB on its bus. The bridge runs on the machine's clock at the reader's speed
// (about 11 ms per KB), so the cards are small.
#include <gtest/gtest.h>

#include <filesystem>

#include <QJsonDocument>
#include <QJsonObject>

#include "support/child_process.h"
#include "support/program_test.h"

namespace fs = std::filesystem;
using zorvi::testing::ProgramResult;

namespace {

class UsbEndToEnd : public zorvi::testing::ProgramTest {
protected:
    // zorvi-dump with these devices on its USB bus.
    ProgramResult dump(const std::string& devices, const std::vector<std::string>& args)
    {
        return run_dump(args, {"LD_LIBRARY_PATH=" ZORVI_EMULATED_USB_DIR, "ZORVI_EMULATED_USB=" + devices});
    }

    static QJsonObject json_of(const ProgramResult& r)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    }
};

constexpr const char* two_readers =
    "chip=ft232r serial=ZR0001 sim=card=32K,firmware=0102; chip=ft232h serial=ZR0002 sim=card=128K,firmware=0304";

TEST_F(UsbEndToEnd, ListShowsBothReadersAndTheirSerialsAndAnAddressPicksOne)
{
    const ProgramResult list = dump(two_readers, {"list"});
    EXPECT_EQ(list.exit_code, 0) << list.err;
    for (const char* text :
         {"ftdi:0", "ftdi:1", "ftdi:serial=ZR0001", "ftdi:serial=ZR0002", "FT232R USB UART", "Single RS232-HS"})
        EXPECT_NE(list.out.find(text), std::string::npos) << text << "\n" << list.out;

    struct Case {
        const char* address;
        const char* firmware;
        int size;
    };
    for (const Case& c : {Case{"ftdi:serial=ZR0002", "03.04", 131072}, Case{"ftdi:", "01.02", 32768},
                          Case{"ftdi:1", "03.04", 131072}, Case{"ftdi:serial=ZR0001", "01.02", 32768}}) {
        const ProgramResult info = dump(two_readers, {"--device", c.address, "info", "--json"});
        EXPECT_EQ(info.exit_code, 0) << c.address << ": " << info.err;
        const QJsonObject object = json_of(info);
        EXPECT_EQ(object.value("firmware").toString().toStdString(), c.firmware) << c.address;
        EXPECT_EQ(object.value("detected").toObject().value("size").toInt(), c.size) << c.address << "\n" << info.out;
    }
}

TEST_F(UsbEndToEnd, AutoSizeReadsEachCardAsItsImageOnBothChips)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> rom;
        const char* chip;
        const char* extra; // sim options after the image
    };
    // One card on each chip's packet size; every size and layout is the session's own table.
    const Case cases[] = {
        {"US 32 KB", random_rom(0x8000, 32), "ft232h", ",us"},
        {"384 KB (two chips)", random_rom(0x60000, 384), "ft232r", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = path("card.bin");
        write_file(image, c.rom);
        const std::string devices = std::string("chip=") + c.chip + " serial=ZR0001 sim=" + image + c.extra;
        const std::string out_file = path("dump.pce");
        const ProgramResult r = dump(devices, {"read", "--no-verify", "--no-report", "--json", out_file});
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(json_of(r).value("result").toString(), "success") << r.out;
        EXPECT_TRUE(read_file(out_file) == c.rom) << "the dump differs from the card's image";
        fs::remove(out_file);
    }
}

// Whether a reader takes a request while it still answers is asked once and remembered under
// its bridge's serial number and its firmware; each kind gives the card's image, with the answer remembered or not.
TEST_F(UsbEndToEnd, EachReaderIsAskedOnceWhetherItTakesRequestsAheadAndBothGiveTheImage)
{
    const std::vector<unsigned char> rom = random_rom(0x8000, 11);
    const std::string image = path("card.bin");
    write_file(image, rom);
    const std::string devices =
        "chip=ft232r serial=ZR0001 sim=" + image + "; chip=ft232r serial=ZR0002 sim=" + image + ",no-queue";
    const fs::path memory = folder_ / "xdg-cache" / "zorvi-dumper" / "readers";
    for (const char* pass : {"asked", "remembered"}) {
        for (const char* serial : {"ZR0001", "ZR0002"}) {
            SCOPED_TRACE(std::string(pass) + ", " + serial);
            const std::string out_file = path("ahead.pce");
            const ProgramResult r = dump(devices, {"--device", std::string("ftdi:serial=") + serial, "read", "--size",
                                                   "32K", "--no-verify", "--no-report", "--json", out_file});
            EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
            EXPECT_EQ(json_of(r).value("retries").toInt(), 0) << r.out;
            EXPECT_TRUE(read_file(out_file) == rom) << "the dump differs from the card's image";
            fs::remove(out_file);
        }
        const std::vector<unsigned char> bytes = read_file(memory.string());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                  "queues ftdi serial ZR0001 firmware 01.23\none-at-a-time ftdi serial ZR0002 firmware 01.23\n");
    }
}

// The same bridge, on file as serving a reader that queues, now in front of one that does not:
// the dump is the card's image and the memory is put right, so the next dump sends one request
// at a time from the start.
TEST_F(UsbEndToEnd, AReaderRememberedWrongIsFoundOutAndTheMemoryPutRight)
{
    const std::vector<unsigned char> rom = random_rom(0x8000, 13);
    const std::string image = path("card.bin");
    write_file(image, rom);
    const fs::path memory = folder_ / "xdg-cache" / "zorvi-dumper" / "readers";
    fs::create_directories(memory.parent_path());
    const std::string wrong = "queues ftdi serial ZR0002 firmware 01.23\n";
    write_file(memory.string(), std::vector<unsigned char>(wrong.begin(), wrong.end()));
    for (const bool put_right : {false, true}) {
        SCOPED_TRACE(put_right ? "put right" : "remembered wrong");
        const std::string out_file = path("changed.pce");
        const ProgramResult r = dump("chip=ft232r serial=ZR0002 sim=" + image + ",no-queue",
                                     {"--device", "ftdi:serial=ZR0002", "read", "--size", "32K", "--no-verify",
                                      "--no-report", "--json", out_file});
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(read_file(out_file) == rom) << "the dump differs from the card's image";
        // A request lost to the reader is a retry; one request at a time loses none.
        EXPECT_EQ(json_of(r).value("retries").toInt() == 0, put_right) << r.out;
        const std::vector<unsigned char> bytes = read_file(memory.string());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "one-at-a-time ftdi serial ZR0002 firmware 01.23\n");
        fs::remove(out_file);
    }
}

// A Tennokoe Bank's bank written on a reader that takes requests ahead: its writes go in runs
// through libftdi, and every line reads back as the image (the session fails otherwise).
TEST_F(UsbEndToEnd, ABackupRamBankIsWrittenWithWritesSentAheadAndReadsBack)
{
    const std::string devices = "chip=ft232r serial=ZR0001 sim=card=tennokoe";
    const ProgramResult read = dump(devices, {"bram", "read", path("all.bram")});
    ASSERT_EQ(read.exit_code, 0) << read.out << read.err;
    const std::vector<unsigned char> ram = read_file(path("all.bram"));
    ASSERT_EQ(ram.size(), 8192u);
    // Bank 4's saves into bank 2 (the model starts afresh in each run of the program).
    write_file(path("bank4.bram"), std::vector<unsigned char>(ram.begin() + 6144, ram.end()));
    const ProgramResult r = dump(devices, {"bram", "write", "--bank", "2", "--json", path("bank4.bram")});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const QJsonObject out = json_of(r);
    EXPECT_EQ(out.value("result").toString(), "success") << r.out;
    EXPECT_GT(out.value("bytes_to_write").toInt(), 1000) << r.out;
    EXPECT_EQ(out.value("bytes_written").toInt(), out.value("bytes_to_write").toInt()) << r.out;
    EXPECT_EQ(out.value("lock").toString(), "locked") << r.out;
    const std::vector<unsigned char> memory = read_file((folder_ / "xdg-cache" / "zorvi-dumper" / "readers").string());
    EXPECT_EQ(std::string(memory.begin(), memory.end()), "queues ftdi serial ZR0001 firmware 01.23\n");
}

TEST_F(UsbEndToEnd, AStrayByteIsPurgedAndTheBlockReadAgain)
{
    const std::vector<unsigned char> rom = random_rom(0x8000, 7);
    const std::string image = path("card.bin");
    write_file(image, rom);
    const std::string out_file = path("slip.pce");
    const ProgramResult r = dump("chip=ft232r serial=ZR0001 sim=" + image + ",extra-byte=12",
                                 {"read", "--size", "32K", "--no-verify", "--no-report", "--json", out_file});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_GE(json_of(r).value("retries").toInt(), 1) << r.out;
    EXPECT_TRUE(read_file(out_file) == rom) << "the dump differs from the card's image";
}

TEST_F(UsbEndToEnd, AnUnplugMidDumpFailsInPlainWordsAndKeepsThePart)
{
    const std::string out_file = path("gone.pce");
    // Unplugged once a first run of blocks is in the part file (one that holds nothing is not kept).
    const ProgramResult r =
        dump("chip=ft232r serial=ZR0001 sim=card=128K,unplug-after=110", {"read", "--no-report", out_file});
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    const std::string said = r.out + r.err;
    EXPECT_NE(said.find("unplugged"), std::string::npos) << said;
    EXPECT_NE(said.find("plug it in again"), std::string::npos) << said;
    EXPECT_EQ(said.find("in step"), std::string::npos) << said;
    EXPECT_EQ(said.find(">Success!"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(out_file));
    EXPECT_TRUE(fs::exists(out_file + ".part")) << said;
    EXPECT_NE(r.err.find("Plug the reader in again"), std::string::npos) << r.err;
}

TEST_F(UsbEndToEnd, NoPermissionOrABusyReaderSaysWhatToDo)
{
    struct Case {
        const char* fault;
        std::vector<const char*> words;
    };
    for (const Case& c :
         {Case{"access", {"permission", "udev rule", "plugdev"}}, Case{"busy", {"busy", "another program"}}}) {
        const std::string devices = std::string("chip=ft232r serial=ZR0001 fault=") + c.fault + " sim=card=32K";
        const ProgramResult info = dump(devices, {"--device", "ftdi:serial=ZR0001", "info"});
        EXPECT_EQ(info.exit_code, 1) << c.fault << ": " << info.out << info.err;
        for (const char* word : c.words)
            EXPECT_NE((info.out + info.err).find(word), std::string::npos) << c.fault << ": " << word << "\n"
                                                                           << info.out << info.err;
    }
    const ProgramResult list = dump("chip=ft232r serial=ZR0001 fault=access", {"list"});
    EXPECT_NE(list.out.find("no permission"), std::string::npos) << list.out;
}

} // namespace
