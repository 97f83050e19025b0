// The D2XX backend against the stand-in ftd2xx.dll that lies beside this test program: the
// emulated FTDI chips with the reader model behind them, on the machine's clock.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <thread>
#include <vector>

#include "d2xx_stand_in/stand_in_control.h"
#include "device/clock.h"
#include "device/commands.h"
#include "device/d2xx_backend_windows.h"
#include "device/d2xx_library_windows.h"
#include "device/ftdi_bus_listing.h"
#include "device/platform_backends.h"
#include "device/usb_port_win.h"
#include "sim/demo_cards.h"
#include "support/device_query.h"

using namespace zorvi;
using namespace std::chrono_literals;

namespace {

// The stand-in's own controls, from the DLL the backend loaded.
template <typename Function>
Function stand_in(const char* name)
{
    const HMODULE module = GetModuleHandleW(d2xx_library_file);
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

class D2xxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_backends() = platform_device_backends();
        // The one ftd2xx.dll Windows finds for this program is the stand-in beside it.
        ASSERT_TRUE(d2xx_library()) << d2xx_library().result;
        ASSERT_NE(stand_in<ZorviD2xxConfigure>("zorvi_d2xx_configure"), nullptr) << "not the stand-in";
    }
    static void configure(const char* devices)
    {
        ASSERT_EQ(stand_in<ZorviD2xxConfigure>("zorvi_d2xx_configure")(devices), 0) << devices;
    }
    static void unplug(const char* serial) { stand_in<ZorviD2xxUnplug>("zorvi_d2xx_unplug")(serial); }
    static ZorviD2xxLine line_of(const char* serial)
    {
        ZorviD2xxLine line{};
        EXPECT_EQ(stand_in<ZorviD2xxLineOf>("zorvi_d2xx_line")(serial, &line), 0);
        return line;
    }
};

// Whatever each chip was left with, the open sets the reader's line (1,000,000 baud 8N1, no flow
// control, the 2 ms latency timer) and sizes the long reads by the chip's packets; the first card
// bytes come back whole.
TEST_F(D2xxTest, TheOpenSetsTheReadersLineOnEachChipAndTheCardsBytesComeBack)
{
    struct Case {
        const char* chip;
        int payload;
    };
    for (const Case c : {Case{"ft232r", 62}, Case{"ft232h", 510}}) {
        SCOPED_TRACE(c.chip);
        configure((std::string("chip=") + c.chip + " serial=ZR01 sim=card=32K").c_str());
        auto opened = open_d2xx_transport(FtdiSelector{0, ""}, system_clock());
        ASSERT_TRUE(opened) << opened.result;
        Transport& link = **opened;
        const ZorviD2xxLine line = line_of("ZR01");
        EXPECT_EQ(line.baud, 1'000'000u);
        EXPECT_EQ(line.line_property, 0x0008) << "8 bits, no parity, one stop bit";
        EXPECT_EQ(line.handshake, 0);
        EXPECT_EQ(line.latency_ms, 2);
        EXPECT_EQ(line.in_transfer_size % 512, 0u);
        EXPECT_EQ(link.packet_payload(), c.payload);
        EXPECT_EQ(link.serial_number(), "ZR01");

        CommandFrame frame = make_read_block_frame(0, 1024);
        seal_frame(frame.data());
        ASSERT_TRUE(link.write(frame.data(), frame_size).ok());
        std::vector<unsigned char> block(1024);
        const Transfer read = link.read(block.data(), 1024, system_clock().now() + 3s);
        ASSERT_TRUE(read.ok()) << read.result;
        reverse_bits(block.data(), 1024); // the reader sends every byte bit-reversed
        const auto card = make_synthetic_card(32768);
        ASSERT_TRUE(card);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), card->rom().begin())) << "not the card's first bytes";
    }
}

// A read waits for its count until its deadline and no longer; a count that has come ends it at
// once, and a purge drops what came.
TEST_F(D2xxTest, AReadWaitsForItsCountUntilItsDeadlineAndAPurgeDropsWhatCame)
{
    configure("chip=ft232r serial=ZR01 sim=card=32K");
    auto opened = open_d2xx_transport(FtdiSelector{0, "ZR01"}, system_clock());
    ASSERT_TRUE(opened) << opened.result;
    Transport& link = **opened;

    unsigned char byte = 0;
    const auto before = system_clock().now();
    const Transfer nothing = link.read(&byte, 1, before + 300ms);
    EXPECT_EQ(nothing.count, 0);
    EXPECT_EQ(nothing.result.outcome, Outcome::timeout);
    EXPECT_GE(system_clock().now() - before, 300ms) << "gave up before its deadline";

    // 64 bytes asked for, 100 awaited: the read ends at its deadline with the 64.
    CommandFrame frame = make_read_block_frame(0, 64);
    seal_frame(frame.data());
    ASSERT_TRUE(link.write(frame.data(), frame_size).ok());
    std::vector<unsigned char> answer(100);
    const Transfer part = link.read(answer.data(), 100, system_clock().now() + 500ms);
    EXPECT_EQ(part.count, 64);
    EXPECT_EQ(part.result.outcome, Outcome::timeout);

    ASSERT_TRUE(link.write(frame.data(), frame_size).ok());
    ASSERT_TRUE(link.read(answer.data(), 1, system_clock().now() + 2s).ok());
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (link.waiting().count < 63 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(link.waiting().count, 63);
    EXPECT_TRUE(link.purge().ok());
    EXPECT_EQ(link.waiting().count, 0);
}

TEST_F(D2xxTest, AnUnplugEndsAWaitingReadAtOnceAndThePortSaysSo)
{
    configure("chip=ft232r serial=A sim=silent");
    USBPortWin port("ftdi:serial=A");
    ASSERT_TRUE(port.open_port().ok());
    CommandFrame frame = make_read_block_frame(0, 1024);
    ASSERT_TRUE(port.send_frame(frame.data()).ok());
    std::thread unplugging([] {
        std::this_thread::sleep_for(20ms);
        unplug("A");
    });
    std::vector<unsigned char> block(1024);
    const auto start = std::chrono::steady_clock::now();
    const Transfer read = port.read_data(block.data(), 1024);
    unplugging.join();
    EXPECT_EQ(read.count, 0);
    EXPECT_EQ(read.result.outcome, Outcome::failure);
    // Well before the read's two-second time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_TRUE(port.reader_unplugged());
    EXPECT_EQ(port.waiting_bytes().result.outcome, Outcome::failure);
    // Gone from the bus: the next open says so.
    const Result reopened = port.open_port();
    EXPECT_EQ(reopened.outcome, Outcome::device_open_error);
    EXPECT_EQ(message_english(reopened.reason), "No FTDI device found: is the reader plugged in?");
}

// The reader model unplugs itself after some block reads: the bytes up to there came right.
TEST_F(D2xxTest, AReaderThatLeavesMidDumpFailsTheNextRequest)
{
    configure("chip=ft232h serial=A sim=card=32K,unplug-after=2");
    USBPortWin port("ftdi:");
    ASSERT_TRUE(port.open_port().ok());
    std::vector<unsigned char> block(1024);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(read_cart_block(&port, i * 1024, block.data(), 1024), 1024) << "block " << i;
    read_cart_block(&port, 2048, block.data(), 1024);
    EXPECT_TRUE(port.reader_unplugged());
}

// The addresses pick bridges as the Linux backend's do, and say so in the same words when none
// fits; a bridge another program holds (or its COM port) is named busy.
TEST_F(D2xxTest, AddressesPickTheBridgeOrSayWhyNone)
{
    configure("chip=ft232r serial=ZR01 sim=card=32K,firmware=0102; chip=ft232h serial=ZR02 sim=card=32K,firmware=0304;"
              "chip=ft232r serial=ZR03 fault=busy");
    struct Case {
        const char* address;
        const char* firmware; // empty: the open fails with `words`
        const char* words;
    };
    for (const Case& c : {
             Case{"ftdi:", "01.02", ""},
             Case{"ftdi:1", "03.04", ""},
             Case{"ftdi:serial=ZR02", "03.04", ""},
             Case{"ftdi:5", "", "No FTDI device number 5: only 3 found (numbers start at 0)"},
             Case{"ftdi:serial=NOPE", "",
                  "No FTDI device with serial number NOPE among the 3 found; 1 is in use by "
                  "another program, which hides its serial number. zorvi-dump list shows "
                  "the readers."},
             Case{"ftdi:2", "",
                  "The FTDI device is busy: another program has it open, or its COM port is in use. "
                  "Close that program and try again."},
         }) {
        SCOPED_TRACE(c.address);
        USBPortWin port(c.address);
        const Result opened = port.open_port();
        if (*c.firmware == 0) {
            EXPECT_EQ(opened.outcome, Outcome::device_open_error);
            EXPECT_EQ(message_english(opened.reason).toStdString(), c.words);
            continue;
        }
        ASSERT_TRUE(opened.ok()) << opened;
        DeviceInfo info;
        ASSERT_TRUE(read_device_info(&port, &info).ok());
        EXPECT_EQ(firmware_version_text(info), c.firmware);
    }
    configure("chip=ft232r serial=ZR01");
    USBPortWin port("ftdi:serial=ZR09");
    EXPECT_EQ(message_english(port.open_port().reason).toStdString(),
              "No FTDI device with serial number ZR09 among the 1 found. zorvi-dump list shows the readers.");
}

// The listing shows what "ftdi:N" counts, with the ids and strings D2XX gives.
TEST_F(D2xxTest, TheListingShowsEachBridgeAndWhetherItMayBeOpened)
{
    configure("chip=ft232r serial=ZR01 sim=card=32K; chip=ft232h serial=ZR02 fault=busy");
    const FtdiBridgeList listing = list_ftdi_bridges();
    ASSERT_TRUE(listing) << listing.result;
    ASSERT_EQ(listing->size(), 2u);
    const FtdiBridgeInfo& free = (*listing)[0];
    EXPECT_EQ(free.index, 0);
    EXPECT_EQ(free.vendor_id, 0x0403);
    EXPECT_EQ(free.product_id, 0x6001);
    EXPECT_EQ(free.serial, "ZR01");
    EXPECT_EQ(free.description, "FT232R USB UART");
    EXPECT_TRUE(free.may_open);
    const FtdiBridgeInfo& held = (*listing)[1];
    EXPECT_EQ(held.product_id, 0x6014);
    EXPECT_FALSE(held.may_open);
    EXPECT_EQ(message_english(held.problem).toStdString(),
              "The FTDI device is busy: another program has it open, or its COM port is in use. Close that program "
              "and try again.");
}

// Without FTDI's driver there is no ftd2xx.dll: the words name the COM port as the way instead.
TEST(D2xxLibrary, AMissingLibraryNamesTheComPortInstead)
{
    const auto missing = load_d2xx_library(L"zorvi-no-such-ftd2xx.dll");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.result.outcome, Outcome::device_open_error);
    const std::string words = message_english(missing.result.reason).toStdString();
    EXPECT_NE(words.find("install FTDI's driver for the reader, or use its COM port instead (com:COMn"),
              std::string::npos)
        << words;
    EXPECT_NE(words.find("zorvi-no-such-ftd2xx.dll"), std::string::npos) << words;
}

} // namespace
