#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>

#include "device/commands.h"
#include "device/usb_port_win.h"
#include "scripted_bridge.h"
#include "support/device_query.h"
#include "sim/sim_device.h"

namespace zorvi::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const std::vector<std::string> open_sequence = {
    "open", "set_baud_rate 1000000", "set_latency_timer 2", "set_data_characteristics 8 0 0",
    "set_timeouts 2000 0", "get_status"};

class PortTest : public ::testing::Test {
protected:
    PortTest()
    {
        // Every reading of the clock costs a millisecond, so the port's back-to-back polling
        // moves time forward and its waits end without real sleeping.
        clock.set_tick(1ms);
    }

    void open()
    {
        ASSERT_TRUE(port.open_port().ok());
        bridge.calls.clear();
    }

    ManualClock clock;
    ScriptedBridge bridge{clock};
    USBPortWin port{bridge.opener(), &clock};
};

// Open configures the link, and purges both queues only when either holds bytes.
TEST_F(PortTest, OpenConfiguresTheLinkAndPurgesBothQueuesWhenEitherHoldsBytes)
{
    const struct {
        std::uint32_t rx, tx;
        bool purged;
    } cases[] = {{0, 0, false}, {5, 0, true}, {0, 7, true}, {3, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("rx " + std::to_string(c.rx) + " tx " + std::to_string(c.tx));
        bridge.calls.clear();
        bridge.rx_at_open = c.rx;
        bridge.tx_at_open = c.tx;
        EXPECT_TRUE(port.open_port().ok());
        EXPECT_TRUE(port.is_open());
        auto expected = open_sequence;
        if (c.purged)
            expected.push_back("purge 3");
        EXPECT_EQ(bridge.calls, expected);
        port.close_port();
    }
}

TEST_F(PortTest, OpenOnAnOpenPortClosesAndConfiguresAgain)
{
    open();
    EXPECT_TRUE(port.open_port().ok());
    auto expected = open_sequence;
    expected.insert(expected.begin(), "close");
    EXPECT_EQ(bridge.calls, expected);
    port.close_port();
}

TEST_F(PortTest, OpenWithoutDeviceFailsWithTheBridgesReason)
{
    bridge.device_present = false;
    const Result opened = port.open_port();
    EXPECT_EQ(opened.outcome, Outcome::device_open_error);
    EXPECT_EQ(message_text(opened.reason), "No scripted bridge is plugged in.");
    EXPECT_FALSE(port.is_open());
}

TEST_F(PortTest, ARefusedSettingEndsTheOpenButLeavesTheDeviceOpen)
{
    const char* steps[] = {"set_baud_rate", "set_latency_timer", "set_data_characteristics", "set_timeouts"};
    for (std::size_t failing = 0; failing < std::size(steps); ++failing) {
        SCOPED_TRACE(steps[failing]);
        bridge.calls.clear();
        bridge.failing = {{steps[failing], ft_status::io_error}};
        const Result opened = port.open_port();
        EXPECT_EQ(opened.outcome, Outcome::device_open_error);
        EXPECT_TRUE(message_text(opened.reason).contains("refused the link settings"));
        EXPECT_TRUE(port.is_open());
        // The calls stop at the refused one: open plus the steps up to it.
        ASSERT_EQ(bridge.calls.size(), failing + 2);
        EXPECT_EQ(bridge.calls.back().rfind(steps[failing], 0), 0u);

        bridge.calls.clear();
        port.close_port();
        EXPECT_EQ(bridge.calls, std::vector<std::string>{"close"});
        EXPECT_FALSE(port.is_open());
    }
}

TEST_F(PortTest, CloseOnAClosedPortMakesNoCall)
{
    port.close_port();
    EXPECT_TRUE(bridge.calls.empty());
    open();
    port.close_port();
    port.close_port();
    EXPECT_EQ(bridge.calls, std::vector<std::string>{"close"});
}

TEST_F(PortTest, SendFrameSealsTheCallersFrameAndWritesIt)
{
    open();
    CommandFrame frame{};
    frame.fill(0xEE);
    const Transfer sent = port.send_frame(frame.data());
    EXPECT_TRUE(sent.ok());
    EXPECT_EQ(sent.count, 72);
    EXPECT_EQ(frame[0], 0x55);
    const std::uint16_t crc = crc16_frame(frame.data(), 72);
    EXPECT_EQ(frame[70], crc >> 8);
    EXPECT_EQ(frame[71], crc & 0xFF);
    EXPECT_EQ(frame[1], 0xEE);
    EXPECT_EQ(frame[69], 0xEE);
    EXPECT_EQ(bridge.written, Bytes(frame.begin(), frame.end()));
    EXPECT_EQ(bridge.calls, std::vector<std::string>{"write 72"});
}

TEST_F(PortTest, ShortWritesReportTheCountWritten)
{
    open();
    bridge.write_limit = 50;
    CommandFrame frame{};
    for (const int limit : {50, 0}) {
        bridge.write_limit = limit;
        const Transfer sent = port.send_frame(frame.data());
        EXPECT_EQ(sent.count, limit);
        EXPECT_EQ(sent.result.outcome, Outcome::send_error);
    }
}

TEST_F(PortTest, AStatusByteEndsReadReplyAndLeavesWhatFollowsQueued)
{
    const struct { std::uint8_t first; const char* named; } cases[] = {
        {0xAA, "0xAA"}, {0x0F, "0x0F"}, {0x00, "0x00"}, {0x54, "0x54"}};
    for (const auto& c : cases) {
        open();
        bridge.deliver({c.first, 0x55, 0x01, 0x02});
        std::array<unsigned char, 72> buffer{};
        const Result reply = port.read_reply(buffer.data());
        EXPECT_EQ(reply.outcome, Outcome::failure) << int(c.first);
        EXPECT_TRUE(message_text(reply.reason).contains(QString("the byte ") + c.named))
            << message_text(reply.reason).toStdString();
        EXPECT_EQ(buffer[0], c.first);
        EXPECT_EQ(bridge.queued(), (Bytes{0x55, 0x01, 0x02}));
        port.close_port();
    }
}

TEST_F(PortTest, ReadReplyTakesAWholeFrameWithoutReadingPastIt)
{
    open();
    Bytes frame(72);
    std::iota(frame.begin(), frame.end(), 0x55);
    Bytes sent = frame;
    sent.insert(sent.end(), {0xAA, 0xBB}); // the start of whatever comes next
    bridge.deliver(sent, 10ms);
    std::array<unsigned char, 72> buffer{};
    EXPECT_TRUE(port.read_reply(buffer.data()).ok());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), frame);
    EXPECT_EQ(bridge.queued(), (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"read 1", "read 71"}));
}

TEST_F(PortTest, ReplyArrivingInPiecesOneSecondApartCompletes)
{
    open();
    Bytes frame(72);
    std::iota(frame.begin(), frame.end(), 0x55);
    // The marker now, then ten bytes a second: eight seconds for the frame, but no gap of three.
    bridge.deliver({frame[0]});
    for (int piece = 0; piece * 10 + 1 < 72; ++piece) {
        const auto begin = frame.begin() + 1 + piece * 10;
        const auto end = std::min(begin + 10, frame.end());
        bridge.deliver(Bytes(begin, end), std::chrono::seconds(piece + 1));
    }
    std::array<unsigned char, 72> buffer{};
    EXPECT_TRUE(port.read_reply(buffer.data()).ok());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), frame);
}

TEST_F(PortTest, ACutShortReplyTimesOutTwoToThreeSecondsAfterItsLastPiece)
{
    open();
    Bytes received(41);
    std::iota(received.begin(), received.end(), 0x55);
    bridge.deliver(Bytes(received.begin(), received.begin() + 20));
    bridge.deliver(Bytes(received.begin() + 20, received.end()), 1500ms);
    std::array<unsigned char, 72> buffer{};
    EXPECT_EQ(port.read_reply(buffer.data()).outcome, Outcome::timeout);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 41), received);
    EXPECT_EQ(buffer[41], 0);
    // The wait counts from the last piece, not the first: two to three seconds after it.
    EXPECT_GE(clock.elapsed(), 1500ms + 2s);
    EXPECT_LE(clock.elapsed(), 1500ms + 3s + 50ms);
}

TEST_F(PortTest, SilentDeviceTimesOutWithinTwoToThreeSeconds)
{
    // Where in the current wall-clock second the wait starts decides how long it lasts.
    for (const auto offset : {0ms, 1ms, 500ms, 999ms}) {
        ManualClock fresh;
        fresh.advance(offset);
        fresh.set_tick(1ms);
        ScriptedBridge silent(fresh);
        USBPortWin silent_port(silent.opener(), &fresh);
        ASSERT_TRUE(silent_port.open_port().ok());
        const auto start = fresh.elapsed();
        std::array<unsigned char, 72> buffer{};

        EXPECT_EQ(silent_port.read_reply(buffer.data()).outcome, Outcome::timeout);
        const auto wait = fresh.elapsed() - start;
        EXPECT_GE(wait, 2s) << offset.count();
        EXPECT_LE(wait, 3s + 10ms) << offset.count();
        EXPECT_EQ(silent.count_of("read 1"), 0) << "no read without a byte waiting";
        silent_port.close_port();
    }
}

TEST_F(PortTest, ReadDataMakesOneReadAndReturnsWhatArrivedByTheReadTimeout)
{
    open();
    bridge.deliver(Bytes(600, 0x11));
    bridge.deliver(Bytes(400, 0x22), 700ms);
    std::vector<unsigned char> buffer(1024, 0x99);
    const auto start = clock.elapsed();
    const Transfer read = port.read_data(buffer.data(), 1024);
    EXPECT_EQ(read.count, 1000);
    EXPECT_EQ(read.result.outcome, Outcome::timeout);
    EXPECT_EQ(bridge.calls, std::vector<std::string>{"read 1024"});
    EXPECT_GE(clock.elapsed() - start, 2s); // the bridge's own 2000 ms read time-out
    EXPECT_EQ(buffer[599], 0x11);
    EXPECT_EQ(buffer[999], 0x22);
    EXPECT_EQ(buffer[1000], 0x99); // the rest of the buffer is left alone
}

TEST_F(PortTest, ClosedPortOperationsFailWithoutTouchingADevice)
{
    std::array<unsigned char, 72> buffer{};
    EXPECT_EQ(port.read_reply(buffer.data()).outcome, Outcome::timeout);
    for (const Transfer& closed : {port.read_data(buffer.data(), 72), port.send_frame(buffer.data()),
                                   port.waiting_bytes(), port.resync(std::chrono::milliseconds(5))}) {
        EXPECT_EQ(closed.count, 0);
        EXPECT_FALSE(closed.ok());
    }
    EXPECT_TRUE(bridge.calls.empty());
}

TEST(PortAddress, AnUnusableAddressFailsEveryOpenWithItsReason)
{
    const struct { const char* address; const char* reason_part; } cases[] = {
        {"serial:COM3", "Unknown device address"},
        {"ftdi:x", "Bad FTDI device number"},
        {"tty:/dev/zorvi-test-no-such-port", "No such port"},
    };
    for (const auto& c : cases) {
        USBPortWin port(c.address);
        const Result opened = port.open_port();
        EXPECT_EQ(opened.outcome, Outcome::device_open_error) << c.address;
        EXPECT_FALSE(port.is_open());
        EXPECT_TRUE(message_text(opened.reason).contains(c.reason_part)) << message_text(opened.reason).toStdString();
        EXPECT_EQ(message_text(port.open_port().reason), message_text(opened.reason));
    }
}

TEST(PortAddress, SimAddressesReachTheReaderModel)
{
    USBPortWin port("sim:firmware=0456");
    DeviceInfo info;
    EXPECT_TRUE(open_and_read_device_info(port, &info).ok());
    EXPECT_EQ(std::vector<unsigned char>(info.version, info.version + 4), (std::vector<unsigned char>{0, 4, 5, 6}));
}

} // namespace
} // namespace zorvi::test
