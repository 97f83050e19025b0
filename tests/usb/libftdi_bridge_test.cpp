// The libftdi backend with the real libftdi1 over the emulated FTDI bridge (this test program is
// linked against the stand-in for libusb).
#include <gtest/gtest.h>

#include "support/device_query.h"

#include <ftdi.h>

#include <chrono>
#include <thread>

#include "device/clock.h"
#include "device/commands.h"
#include "device/ftdi_backend.h"
#include "device/ftdi_bus_listing.h"
#include "device/usb_port_win.h"
#include "emulated_bridge/bridge_control.h"

namespace zorvi {
namespace {

class BridgeTest : public ::testing::Test {
protected:
    void configure(const char* devices) { ASSERT_EQ(zorvi_bridge_configure(devices), 0); }
    void TearDown() override { zorvi_bridge_configure(""); }
};

TEST_F(BridgeTest, ListsEveryBridgeWithItsStringsAndPlace)
{
    configure("chip=ft232r serial=ZR000001 sim=card=256K; chip=ft232h serial=ZR000002 bus=3 port=4");
    const FtdiBridgeList listing = list_ftdi_bridges();
    ASSERT_TRUE(listing) << listing.result;
    const std::vector<FtdiBridgeInfo>& bridges = *listing;
    ASSERT_EQ(bridges.size(), 2u);
    EXPECT_EQ(bridges[0].serial, "ZR000001");
    EXPECT_EQ(bridges[0].description, "FT232R USB UART");
    EXPECT_EQ(bridges[0].manufacturer, "FTDI");
    EXPECT_EQ(bridges[0].product_id, 0x6001);
    EXPECT_TRUE(bridges[0].may_open);
    EXPECT_EQ(bridges[1].serial, "ZR000002");
    EXPECT_EQ(bridges[1].product_id, 0x6014);
    EXPECT_EQ(bridges[1].port_path, "3-4");
}

TEST_F(BridgeTest, TheDeviceQueryCrossesLibftdiByIndexAndBySerial)
{
    configure("chip=ft232r serial=ZR000001 sim=firmware=0102; chip=ft232h serial=ZR000002 sim=firmware=0304");
    for (const auto& [address, digits] :
         std::vector<std::pair<std::string, std::array<unsigned char, 4>>>{{"ftdi", {0, 1, 0, 2}},
                                                                           {"ftdi:1", {0, 3, 0, 4}},
                                                                           {"ftdi:serial=ZR000002", {0, 3, 0, 4}},
                                                                           {"ftdi:serial=ZR000001", {0, 1, 0, 2}}}) {
        USBPortWin port(address);
        DeviceInfo info;
        ASSERT_TRUE(test::open_and_read_device_info(port, &info).ok()) << address;
        EXPECT_EQ(std::vector<unsigned char>(info.version, info.version + 4),
                  std::vector<unsigned char>(digits.begin(), digits.end()))
            << address;
    }
}

// The chip holds 256 bytes; a 1024-byte answer takes 10.24 ms on the wire. A program that reads
// only when it gets round to it loses what does not fit; the port keeps reads pending at all times.
TEST_F(BridgeTest, ReadsStayPendingSoTheChipLosesNothingWhileTheProgramIsElsewhere)
{
    configure("chip=ft232r serial=A sim=card=32K");
    const auto busy_elsewhere = std::chrono::milliseconds(40);
    CommandFrame frame = make_read_block_frame(0, 1024);
    {
        USBPortWin port("ftdi:serial=A");
        ASSERT_TRUE(port.open_port().ok());
        ASSERT_TRUE(port.send_frame(frame.data()).ok());
        std::this_thread::sleep_for(busy_elsewhere);
        std::vector<unsigned char> block(1024);
        EXPECT_EQ(port.read_data(block.data(), 1024).count, 1024);
        EXPECT_TRUE(port.in_step());
    }
    ZorviBridgeCounters counts{};
    ASSERT_EQ(zorvi_bridge_counters("A", &counts), 0);
    EXPECT_EQ(counts.overruns, 0);

    // The same through libftdi's own read, called only after the pause.
    ftdi_context* context = ftdi_new();
    ASSERT_EQ(ftdi_usb_open_desc(context, 0x0403, 0x6001, nullptr, "A"), 0) << ftdi_get_error_string(context);
    ASSERT_EQ(ftdi_set_baudrate(context, 1000000), 0);
    ASSERT_EQ(ftdi_set_line_property(context, BITS_8, STOP_BIT_1, NONE), 0);
    seal_frame(frame.data());
    ASSERT_EQ(ftdi_write_data(context, frame.data(), frame_size), frame_size);
    std::this_thread::sleep_for(busy_elsewhere);
    std::vector<unsigned char> block(4096);
    int received = 0;
    for (int n = 1, tries = 0; (n > 0 || received == 0) && tries < 1000; ++tries) {
        n = ftdi_read_data(context, block.data() + received, 4096 - received);
        ASSERT_GE(n, 0);
        received += n;
    }
    ftdi_usb_close(context);
    ftdi_free(context);
    ASSERT_EQ(zorvi_bridge_counters("A", &counts), 0);
    EXPECT_EQ(received, 256);
    EXPECT_EQ(counts.overruns, 1024 - 256);
}

// A busy machine can keep the thread that takes the finished transfers off the processor for tens
// of milliseconds. The transfers waiting in the host controller must hold what the line brings
// meanwhile: 60 ms is 6000 bytes at 1,000,000 baud, far more than the chip's buffer.
TEST_F(BridgeTest, TransfersInFlightRideOutAnEventThreadKeptAway)
{
    for (const char* chip : {"ft232r", "ft232h"}) {
        SCOPED_TRACE(chip);
        configure((std::string("chip=") + chip + " serial=A sim=card=32K").c_str());
        constexpr int length = 8192;
        CommandFrame frame = make_read_block_frame(0, length);
        {
            USBPortWin port("ftdi:serial=A");
            ASSERT_TRUE(port.open_port().ok());
            zorvi_bridge_hold_events(60);
            ASSERT_TRUE(port.send_frame(frame.data()).ok());
            std::vector<unsigned char> block(length);
            EXPECT_EQ(port.read_data(block.data(), length).count, length);
            EXPECT_TRUE(port.in_step());
        }
        ZorviBridgeCounters counts{};
        ASSERT_EQ(zorvi_bridge_counters("A", &counts), 0);
        EXPECT_EQ(counts.overruns, 0);
        zorvi_bridge_configure("");
    }
}

// With nothing to send the chip still completes a transfer on every latency tick with a packet of
// only its two status bytes, so an event thread kept away drains the transfers waiting far faster
// than data would: once they are all used up, an answer has nowhere to go but the chip's 256 bytes.
// A request must not go out then; it goes once the thread has put the transfers back.
TEST_F(BridgeTest, ARequestWaitsForTheTransfersStatusPacketsUsedUpWhileTheEventThreadWasAway)
{
    configure("chip=ft232r serial=A sim=card=32K");
    constexpr int length = 1024;
    USBPortWin port("ftdi:serial=A");
    ASSERT_TRUE(port.open_port().ok());
    zorvi_bridge_hold_events_until_released();
    ZorviBridgeCounters counts{};
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(zorvi_bridge_counters("A", &counts), 0);
    } while (counts.in_pending > 0 && std::chrono::steady_clock::now() < give_up);
    ASSERT_EQ(counts.in_pending, 0) << "the status packets should have completed every transfer";

    Transfer read;
    std::thread dump([&] {
        CommandFrame frame = make_read_block_frame(0, length);
        if (!port.send_frame(frame.data()).ok())
            return;
        std::vector<unsigned char> block(length);
        read = port.read_data(block.data(), length);
    });
    // Long enough for the answer to overrun the chip many times over, had the request gone out.
    const auto held_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (counts.overruns == 0 && std::chrono::steady_clock::now() < held_until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(zorvi_bridge_counters("A", &counts), 0);
    }
    zorvi_bridge_release_events();
    dump.join();
    EXPECT_EQ(read.count, length);
    EXPECT_TRUE(port.in_step());
    ASSERT_EQ(zorvi_bridge_counters("A", &counts), 0);
    EXPECT_EQ(counts.overruns, 0);
}

TEST_F(BridgeTest, AnUnplugEndsAWaitingReadAtOnceAndThePortSaysSo)
{
    configure("chip=ft232r serial=A sim=silent");
    USBPortWin port("ftdi:serial=A");
    ASSERT_TRUE(port.open_port().ok());
    CommandFrame frame = make_read_block_frame(0, 1024);
    ASSERT_TRUE(port.send_frame(frame.data()).ok());
    std::thread unplug([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        zorvi_bridge_unplug("A");
    });
    std::vector<unsigned char> block(1024);
    const auto start = std::chrono::steady_clock::now();
    const Transfer read = port.read_data(block.data(), 1024);
    EXPECT_EQ(read.count, 0);
    EXPECT_EQ(read.result.outcome, Outcome::failure);
    // Well before the read's two-second time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    unplug.join();
    EXPECT_TRUE(port.reader_unplugged());
    EXPECT_EQ(port.waiting_bytes().result.outcome, Outcome::failure);
    // Gone from the bus: the next open says so.
    const Result reopened = port.open_port();
    EXPECT_EQ(reopened.outcome, Outcome::device_open_error);
    EXPECT_TRUE(message_text(reopened.reason).contains("No FTDI device found")) << reopened;
}

// The open sets the reader's line whatever the chip was left with by the program before: 1,000,000
// baud 8N1, no flow control (with it on, the reader's bytes would never be sent), a 2 ms latency
// timer. A purge drops an answer that has come, and the device is released once the transport goes.
TEST_F(BridgeTest, TheOpenSetsTheReadersLineAndAPurgeDropsWhatCame)
{
    configure("chip=ft232r serial=A sim=card=32K");
    ftdi_context* other = ftdi_new();
    ASSERT_EQ(ftdi_usb_open_desc(other, 0x0403, 0x6001, nullptr, "A"), 0) << ftdi_get_error_string(other);
    ASSERT_EQ(ftdi_set_baudrate(other, 9600), 0);
    ASSERT_EQ(ftdi_set_line_property(other, BITS_7, STOP_BIT_2, EVEN), 0);
    ASSERT_EQ(ftdi_setflowctrl(other, SIO_RTS_CTS_HS), 0);
    ASSERT_EQ(ftdi_set_latency_timer(other, 16), 0);
    ftdi_usb_close(other);
    ftdi_free(other);

    const FtdiSelector chip{0, "A"};
    {
        auto opened = open_ftdi_transport(chip, system_clock());
        ASSERT_TRUE(opened) << opened.result;
        Transport& link = **opened;
        ZorviBridgeLine line{};
        ASSERT_EQ(zorvi_bridge_line("A", &line), 0);
        EXPECT_EQ(line.baud, 1'000'000u);
        EXPECT_EQ(line.line_property, 0x0008) << "8 bits, no parity, one stop bit";
        EXPECT_EQ(line.handshake, 0);
        EXPECT_EQ(line.latency_ms, 2);

        CommandFrame frame = make_read_block_frame(0, 64);
        seal_frame(frame.data());
        const Transfer sent = link.write(frame.data(), frame_size);
        ASSERT_TRUE(sent.ok());
        EXPECT_EQ(sent.count, frame_size);
        std::uint8_t first = 0;
        ASSERT_TRUE(link.read(&first, 1, system_clock().now() + std::chrono::seconds(2)).ok());
        // The rest of the 64 bytes, all of it: a byte still on its way would land after the purge.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (link.waiting().count < 63 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(link.waiting().count, 63);
        EXPECT_TRUE(link.purge().ok());
        EXPECT_EQ(link.waiting().count, 0);
    }
    // Released: it opens again, and so after a second drop.
    {
        auto dropped = open_ftdi_transport(chip, system_clock());
        ASSERT_TRUE(dropped) << dropped.result;
    }
    auto again = open_ftdi_transport(chip, system_clock());
    EXPECT_TRUE(again) << again.result;
}

TEST_F(BridgeTest, LongReadsAreWholePacketsOfTheChip)
{
    configure("chip=ft232r serial=R; chip=ft232h serial=H");
    for (const auto& [address, size] : {std::pair{"ftdi:serial=R", 992}, std::pair{"ftdi:serial=H", 1020}}) {
        USBPortWin port(address);
        ASSERT_TRUE(port.open_port().ok());
        EXPECT_EQ(port.long_read_size(), size) << address;
    }
}

} // namespace
} // namespace zorvi
