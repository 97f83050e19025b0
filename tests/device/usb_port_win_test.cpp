// The port over a scripted line: what reaches the wire, and what the port makes of what comes
// back (a silent, short, late or unplugged reader), on a clock that moves only when told.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>

#include "device/commands.h"
#include "device/usb_port_win.h"
#include "scripted_bridge.h"
#include "support/device_query.h"

namespace zorvi::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

class PortTest : public ::testing::Test {
protected:
    PortTest() { clock.set_tick(1us); }

    ManualClock clock;
    ScriptedBridge bridge{clock};
    USBPortWin port{bridge.opener(), &clock};
};

TEST_F(PortTest, BytesLeftOnTheLineBeforeTheOpenAreNotReadAsAnAnswer)
{
    bridge.deliver({0xAA, 0xBB});
    ASSERT_TRUE(port.open_port().ok());
    EXPECT_TRUE(port.is_open());
    EXPECT_TRUE(port.in_step());
    EXPECT_TRUE(bridge.queued().empty());
}

TEST_F(PortTest, OpeningAnOpenPortClosesItFirstAndClosingTwiceClosesOnce)
{
    ASSERT_TRUE(port.open_port().ok());
    ASSERT_TRUE(port.open_port().ok());
    EXPECT_EQ(bridge.opens, 2);
    EXPECT_EQ(bridge.closes, 1);
    port.close_port();
    port.close_port();
    EXPECT_EQ(bridge.closes, 2);
    EXPECT_FALSE(port.is_open());
}

TEST_F(PortTest, OpenWithoutDeviceFailsWithTheTransportsReason)
{
    bridge.device_present = false;
    const Result opened = port.open_port();
    EXPECT_EQ(opened.outcome, Outcome::device_open_error);
    EXPECT_EQ(message_text(opened.reason), "No scripted bridge is plugged in.");
    EXPECT_FALSE(port.is_open());
}

TEST_F(PortTest, SendFrameSealsTheCallersFrameAndPutsItOnTheWire)
{
    ASSERT_TRUE(port.open_port().ok());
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
}

TEST_F(PortTest, ShortWritesReportTheCountWritten)
{
    ASSERT_TRUE(port.open_port().ok());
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
    const struct {
        std::uint8_t first;
        const char* named;
    } cases[] = {{0xAA, "0xAA"}, {0x0F, "0x0F"}, {0x00, "0x00"}, {0x54, "0x54"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(port.open_port().ok());
        bridge.deliver({c.first, 0x55, 0x01, 0x02}, clock.elapsed() + 1ms);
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
    ASSERT_TRUE(port.open_port().ok());
    Bytes frame(72);
    std::iota(frame.begin(), frame.end(), 0x55);
    Bytes sent = frame;
    sent.insert(sent.end(), {0xAA, 0xBB}); // the start of whatever comes next
    bridge.deliver(sent, 10ms);
    std::array<unsigned char, 72> buffer{};
    EXPECT_TRUE(port.read_reply(buffer.data()).ok());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), frame);
    EXPECT_EQ(bridge.queued(), (Bytes{0xAA, 0xBB}));
}

TEST_F(PortTest, ReplyArrivingInPiecesWithGapsUnderTheSilenceCompletes)
{
    ASSERT_TRUE(port.open_port().ok());
    Bytes frame(72);
    std::iota(frame.begin(), frame.end(), 0x55);
    // The marker now, then ten bytes every 2.9 s: twenty seconds for the frame, but no gap of three.
    bridge.deliver({frame[0]});
    for (int piece = 0; piece * 10 + 1 < 72; ++piece) {
        const auto begin = frame.begin() + 1 + piece * 10;
        const auto end = std::min(begin + 10, frame.end());
        bridge.deliver(Bytes(begin, end), 2900ms * (piece + 1));
    }
    std::array<unsigned char, 72> buffer{};
    EXPECT_TRUE(port.read_reply(buffer.data()).ok());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), frame);
}

// The reply wait ends after three seconds without a byte, counted from the last byte that came:
// a silent reader, one that stops after the marker, and one that stops mid-frame.
TEST_F(PortTest, AReplyWaitEndsThreeSecondsAfterTheLastByte)
{
    Bytes started(41);
    std::iota(started.begin(), started.end(), 0x55);
    const struct {
        const char* what;
        Bytes first;
        Bytes later;
    } cases[] = {
        {"silent", {}, {}},
        {"the marker only", {0x55}, {}},
        {"cut short", Bytes(started.begin(), started.begin() + 20), Bytes(started.begin() + 20, started.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock fresh;
        fresh.set_tick(1us);
        ScriptedBridge line(fresh);
        USBPortWin reader(line.opener(), &fresh);
        ASSERT_TRUE(reader.open_port().ok());
        const auto start = fresh.elapsed();
        if (!c.first.empty())
            line.deliver(c.first, start + 1ms);
        const auto last = start + (c.later.empty() ? 1ms : 1500ms);
        if (!c.later.empty())
            line.deliver(c.later, last);
        std::array<unsigned char, 72> buffer{};
        EXPECT_EQ(reader.read_reply(buffer.data()).outcome, Outcome::timeout);
        const auto waited = fresh.elapsed() - (c.first.empty() ? start : last);
        EXPECT_GE(waited, 3s);
        EXPECT_LE(waited, 3s + 5ms);
        const Bytes came = c.first.empty() ? Bytes{} : c.later.empty() ? c.first : started;
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(came.size())), came);
    }
}

TEST_F(PortTest, ReadDataTakesWhatCameByItsTimeOutAndNothingMore)
{
    ASSERT_TRUE(port.open_port().ok());
    bridge.deliver(Bytes(600, 0x11));
    bridge.deliver(Bytes(400, 0x22), 700ms);
    std::vector<unsigned char> buffer(1024, 0x99);
    const auto start = clock.elapsed();
    const Transfer read = port.read_data(buffer.data(), 1024);
    EXPECT_EQ(read.count, 1000);
    EXPECT_EQ(read.result.outcome, Outcome::timeout);
    EXPECT_GE(clock.elapsed() - start, 2s);
    EXPECT_LE(clock.elapsed() - start, 2s + 5ms);
    EXPECT_EQ(buffer[599], 0x11);
    EXPECT_EQ(buffer[999], 0x22);
    EXPECT_EQ(buffer[1000], 0x99); // the rest of the buffer is left alone
}

TEST_F(PortTest, ALateAnswerWithinTheTimeOutIsWholeAndEndsTheWaitAtOnce)
{
    ASSERT_TRUE(port.open_port().ok());
    bridge.deliver(Bytes(512, 0x33), 1900ms);
    std::vector<unsigned char> buffer(512);
    const Transfer read = port.read_data(buffer.data(), 512);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.count, 512);
    EXPECT_LE(clock.elapsed(), 1900ms + 5ms);
}

TEST_F(PortTest, ALimitedReadGivesUpAtItsLimitButNeverPastTheTimeOut)
{
    ASSERT_TRUE(port.open_port().ok());
    for (const auto& [limit, waited] : {std::pair{250ms, 250ms}, std::pair{9000ms, 2000ms}}) {
        unsigned char byte = 0;
        const auto start = clock.elapsed();
        EXPECT_EQ(port.read_data_within(&byte, 1, limit).result.outcome, Outcome::timeout);
        EXPECT_GE(clock.elapsed() - start, waited);
        EXPECT_LE(clock.elapsed() - start, waited + 5ms);
    }
}

TEST_F(PortTest, AnUnplugEndsAWaitingReadAtOnceAndThePortSaysSo)
{
    ASSERT_TRUE(port.open_port().ok());
    bridge.deliver(Bytes(10, 0x44), 5ms);
    bridge.unplug_at = 20ms;
    std::vector<unsigned char> buffer(1024);
    const Transfer read = port.read_data(buffer.data(), 1024);
    EXPECT_EQ(read.count, 10);
    EXPECT_EQ(read.result.outcome, Outcome::failure);
    EXPECT_LE(clock.elapsed(), 25ms);
    EXPECT_TRUE(port.reader_unplugged());
    EXPECT_FALSE(port.in_step());
    EXPECT_EQ(port.resync(5ms).result.outcome, Outcome::failure);
    CommandFrame frame{};
    EXPECT_EQ(port.send_frame(frame.data()).result.outcome, Outcome::send_error);
    // A new open starts afresh.
    bridge.unplug_at.reset();
    ASSERT_TRUE(port.open_port().ok());
    EXPECT_FALSE(port.reader_unplugged());
}

TEST_F(PortTest, ClosedPortOperationsFailWithoutTouchingALine)
{
    std::array<unsigned char, 72> buffer{};
    EXPECT_EQ(port.read_reply(buffer.data()).outcome, Outcome::timeout);
    for (const Transfer& closed : {port.read_data(buffer.data(), 72), port.send_frame(buffer.data()),
                                   port.waiting_bytes(), port.resync(std::chrono::milliseconds(5))}) {
        EXPECT_EQ(closed.count, 0);
        EXPECT_FALSE(closed.ok());
    }
    EXPECT_EQ(bridge.opens, 0);
    EXPECT_TRUE(bridge.written.empty());
}

TEST(PortAddress, AnUnusableAddressFailsEveryOpenWithItsReason)
{
    const struct {
        const char* address;
        const char* reason_part;
    } cases[] = {
        {"serial:COM3", "Unknown device address"},
        {"ftdi:x", "Bad FTDI device number"},
#ifndef _WIN32
        {"tty:/dev/zorvi-test-no-such-port", "No such port"},
#endif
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
