#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>

#include "device/commands.h"
#include "device/usb_port_win.h"
#include "scripted_bridge.h"

namespace zorvi::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Bit-by-bit CRC-16/XMODEM, written independently of the table-driven one under test.
std::uint16_t reference_crc16(const unsigned char* data, int length)
{
    std::uint16_t crc = 0;
    for (int i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint16_t>(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// A frame as it goes on the wire: `head`, zeros up to byte 69, then the two CRC bytes.
Bytes wire_frame(Bytes head, std::uint8_t crc_high, std::uint8_t crc_low)
{
    head.resize(70, 0);
    head.push_back(crc_high);
    head.push_back(crc_low);
    return head;
}

TEST(Crc16, MatchesTheStandardCheckValueAndABitwiseReference)
{
    // The catalogue check value of CRC-16/XMODEM over "123456789"; the last two bytes are not covered.
    const unsigned char check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0xFF, 0xFF};
    EXPECT_EQ(crc16_frame(check, sizeof check), 0x31C3);

    std::array<unsigned char, 300> data{};
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 37 + 11);
    for (int length : {3, 4, 72, 300})
        EXPECT_EQ(crc16_frame(data.data(), length), reference_crc16(data.data(), length - 2)) << length;
}

TEST(Crc16, TwoBytesOrFewerGiveZeroWithoutReadingAnyByte)
{
    for (int length : {2, 1, 0, -7})
        EXPECT_EQ(crc16_frame(nullptr, length), 0) << length;
}

TEST(ReverseBits, ReversesEachByte)
{
    const struct {
        unsigned char in, out;
    } cases[] = {{0x01, 0x80}, {0x12, 0x48}, {0xF0, 0x0F}, {0xFF, 0xFF}, {0x00, 0x00}, {0xA5, 0xA5}, {0x03, 0xC0}};
    for (const auto& c : cases) {
        unsigned char byte = c.in;
        reverse_bits(&byte, 1);
        EXPECT_EQ(byte, c.out) << int(c.in);
    }

    std::array<unsigned char, 256> all{};
    std::iota(all.begin(), all.end(), 0);
    reverse_bits(all.data(), 256);
    for (int value = 0; value < 256; ++value)
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ((all[value] >> (7 - bit)) & 1, (value >> bit) & 1) << value;
}

TEST(ReverseBits, ZeroOrNegativeLengthChangesNothing)
{
    unsigned char byte = 0x01;
    reverse_bits(&byte, 0);
    reverse_bits(&byte, -1);
    EXPECT_EQ(byte, 0x01);
}

TEST(Frames, SealedFramesAreByteForByteWhatTheReaderExpects)
{
    const struct {
        const char* name;
        CommandFrame frame;
        Bytes expected;
    } cases[] = {
        {"device info", make_device_info_frame(), wire_frame({0x55, 0x04}, 0xA3, 0xC1)},
        {"read block 0, 512", make_read_block_frame(0, 512),
         wire_frame({0x55, 0xA0, 0x00, 0x02, 0x00, 0x00}, 0xE7, 0x6B)},
        {"write byte 0x1FF0 = 0", make_write_byte_frame(0x1FF0, 0),
         wire_frame({0x55, 0xA1, 0x01, 0x00, 0x00, 0x00, 0xF0, 0x1F}, 0x61, 0x0A)},
    };
    for (auto c : cases) {
        seal_frame(c.frame.data());
        EXPECT_EQ(Bytes(c.frame.begin(), c.frame.end()), c.expected) << c.name;
        // A receiver running the CRC over the whole sealed frame gets 0.
        EXPECT_EQ(reference_crc16(c.frame.data(), frame_size), 0) << c.name;
    }
}

TEST(Frames, FieldsAreLittleEndianAndTheLengthKeepsTwentyFourBits)
{
    const CommandFrame read = make_read_block_frame(0x0A0B0C0D, 0x7F123456);
    EXPECT_EQ(Bytes(read.begin() + 1, read.begin() + 10),
              (Bytes{0xA0, 0x56, 0x34, 0x12, 0x00, 0x0D, 0x0C, 0x0B, 0x0A}));
    const CommandFrame write = make_write_byte_frame(0xF0000, 0x5A);
    EXPECT_EQ(Bytes(write.begin() + 1, write.begin() + 11),
              (Bytes{0xA1, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x5A}));
    EXPECT_TRUE(std::all_of(write.begin() + 11, write.end(), [](unsigned char b) { return b == 0; }));
}

class CommandTest : public ::testing::Test {
protected:
    CommandTest() { clock.set_tick(1ms); }

    // A reply frame with the given version bytes and info bytes 0xC0.. 0xC7.
    static Bytes reply(std::uint8_t version_high, std::uint8_t version_low)
    {
        Bytes frame(72, 0);
        frame[0] = 0x55;
        frame[3] = version_high;
        frame[4] = version_low;
        for (int i = 0; i < 8; ++i)
            frame[5 + i] = static_cast<std::uint8_t>(0xC0 + i);
        return frame;
    }

    ManualClock clock;
    ScriptedBridge bridge{clock};
    USBPortWin port{bridge.opener(), &clock};
};

TEST_F(CommandTest, DeviceInfoFillsTheVersionDigitsAndLeavesThePortOpen)
{
    ASSERT_TRUE(port.open_port().ok());
    const struct {
        std::uint8_t high, low;
        std::array<unsigned char, 4> digits;
    } cases[] = {{0x12, 0x0A, {1, 2, 0, 10}}, {0x01, 0x23, {0, 1, 2, 3}}, {0xFF, 0x00, {15, 15, 0, 0}}};
    for (const auto& c : cases) {
        bridge.written.clear();
        bridge.deliver(reply(c.high, c.low), clock.elapsed() + 5ms);
        DeviceInfo info;
        EXPECT_TRUE(read_device_info(&port, &info).ok());
        EXPECT_EQ(std::vector<unsigned char>(info.version, info.version + 4),
                  std::vector<unsigned char>(c.digits.begin(), c.digits.end()));
        EXPECT_EQ(Bytes(info.reply_bytes, info.reply_bytes + 8),
                  (Bytes{0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7}));
        EXPECT_EQ(bridge.written, wire_frame({0x55, 0x04}, 0xA3, 0xC1));
        EXPECT_TRUE(port.is_open());
        EXPECT_EQ(bridge.closes, 0);
    }
    port.close_port();
}

TEST_F(CommandTest, DeviceInfoFailuresSayWhyAndLeaveInfoAlone)
{
    DeviceInfo untouched;
    std::fill(std::begin(untouched.reply_bytes), std::end(untouched.reply_bytes), 0x77);
    std::fill(std::begin(untouched.version), std::end(untouched.version), 0x07);

    struct Case {
        const char* name;
        void (*script)(ScriptedBridge&, ManualClock&);
        Outcome outcome;
        const char* reason_part;
    };
    const Case cases[] = {
        {"short write", [](ScriptedBridge& b, ManualClock&) { b.write_limit = 71; }, Outcome::send_error,
         "did not reach the reader"},
        {"status byte", [](ScriptedBridge& b, ManualClock& c) { b.deliver({0xAA}, c.elapsed() + 5ms); },
         Outcome::failure, "answered with the byte 0xAA"},
        {"other status byte", [](ScriptedBridge& b, ManualClock& c) { b.deliver({0x0F}, c.elapsed() + 5ms); },
         Outcome::failure, "answered with the byte 0x0F"},
        {"silent", [](ScriptedBridge&, ManualClock&) {}, Outcome::failure, "no reader answered"},
        {"cut-short reply", [](ScriptedBridge& b, ManualClock& c) { b.deliver(Bytes(30, 0x55), c.elapsed()); },
         Outcome::failure, "no reader answered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock fresh;
        fresh.set_tick(1ms);
        ScriptedBridge scripted(fresh);
        USBPortWin fresh_port(scripted.opener(), &fresh);
        ASSERT_TRUE(fresh_port.open_port().ok());
        c.script(scripted, fresh);

        DeviceInfo info = untouched;
        const Result result = read_device_info(&fresh_port, &info);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_TRUE(message_text(result.reason).contains(QString::fromUtf8(c.reason_part)))
            << message_text(result.reason).toStdString();
        EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0);
        EXPECT_TRUE(fresh_port.is_open());
        EXPECT_EQ(scripted.closes, 0);
    }
}

TEST_F(CommandTest, ReadBlockReversesTheWholeBufferEvenWhenTheReadFallsShort)
{
    ASSERT_TRUE(port.open_port().ok());
    Bytes sent(1000);
    std::iota(sent.begin(), sent.end(), 0);
    bridge.deliver(sent, clock.elapsed() + 2ms);
    std::vector<unsigned char> buffer(1024, 0x01); // the 24 bytes that never come read 0x80 after

    EXPECT_EQ(read_cart_block(&port, 0x40000, buffer.data(), 1024), 1000);

    for (int i = 0; i < 1000; ++i) {
        unsigned char expected = static_cast<unsigned char>(i);
        reverse_bits(&expected, 1);
        ASSERT_EQ(buffer[i], expected) << i;
    }
    EXPECT_TRUE(std::all_of(buffer.begin() + 1000, buffer.end(), [](unsigned char b) { return b == 0x80; }));
    EXPECT_EQ(Bytes(bridge.written.begin(), bridge.written.begin() + 10),
              (Bytes{0x55, 0xA0, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00}));
    EXPECT_TRUE(port.is_open());
    port.close_port();
}

TEST_F(CommandTest, WriteByteSendsItsFrameAndSwallowsTheAcknowledgement)
{
    ASSERT_TRUE(port.open_port().ok());
    bridge.deliver({0x00, 0xAB}, clock.elapsed() + 2ms);
    EXPECT_TRUE(write_cart_byte(&port, 0x1FF0, 0));
    EXPECT_EQ(bridge.written, wire_frame({0x55, 0xA1, 0x01, 0x00, 0x00, 0x00, 0xF0, 0x1F}, 0x61, 0x0A));
    EXPECT_EQ(bridge.queued(), Bytes{0xAB});  // exactly one byte taken
    EXPECT_EQ(port.waiting_bytes().count, 1); // and the stray one shows
    EXPECT_TRUE(port.is_open());
    port.close_port();
}

TEST_F(CommandTest, WriteByteWithoutAnAnswerFails)
{
    ASSERT_TRUE(port.open_port().ok());
    EXPECT_FALSE(write_cart_byte(&port, 0x1FF0, 0));
    EXPECT_TRUE(port.in_step());
    port.close_port();
    EXPECT_EQ(port.waiting_bytes().result.outcome, Outcome::failure);
    EXPECT_FALSE(port.in_step());
}

TEST_F(CommandTest, ResyncDropsBytesThatArriveLateAndWaitsForQuiet)
{
    ASSERT_TRUE(port.open_port().ok());
    bridge.deliver({1, 2, 3});
    // A byte still on its way when the purge is made: it must not survive the resync.
    bridge.deliver({4}, clock.elapsed() + 5ms);
    const Transfer dropped = port.resync(20ms);
    EXPECT_TRUE(dropped.ok());
    EXPECT_EQ(dropped.count, 4);
    EXPECT_TRUE(port.in_step());
    EXPECT_TRUE(bridge.queued().empty());
    EXPECT_GE(bridge.purges, 2);
    port.close_port();
}

TEST_F(CommandTest, ResyncGivesUpOnAReaderThatNeverFallsQuiet)
{
    ASSERT_TRUE(port.open_port().ok());
    for (int ms = 1; ms < 3000; ms += 5)
        bridge.deliver({0xEE}, clock.elapsed() + std::chrono::milliseconds(ms));
    EXPECT_EQ(port.resync(20ms).result.outcome, Outcome::failure);
    port.close_port();
}

} // namespace
} // namespace zorvi::test
