#include <gtest/gtest.h>

#include <deque>
#include <numeric>

#include "device/buffered_serial_device.h"
#include "device/clock.h"

namespace zorvi {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// The chip library's side, played by the test: bytes show up at set moments of a ManualClock
// and read_some hands over what has shown up, as libftdi's read does.
struct FakeRawSerial final : RawUsbSerial {
    struct Shared {
        ManualClock* clock = nullptr;
        std::deque<std::pair<Clock::Duration, Bytes>> schedule;
        Bytes chip; // arrived at the chip, not yet read
        int read_calls = 0;
        Clock::Duration read_takes{}; // how long one read_some blocks
        int fail_reads_after = -1; // read_some fails once this many calls were made
        int flushes_rx = 0, flushes_tx = 0;
        int closes = 0;
        Bytes written;
        std::vector<int> line; // last set_line_property arguments
    };

    explicit FakeRawSerial(Shared& shared) : s(shared) {}

    int read_some(std::uint8_t* buffer, int capacity) override
    {
        if (s.fail_reads_after >= 0 && s.read_calls >= s.fail_reads_after)
            return -1;
        ++s.read_calls;
        s.clock->advance(s.read_takes);
        while (!s.schedule.empty() && s.schedule.front().first <= s.clock->elapsed()) {
            s.chip.insert(s.chip.end(), s.schedule.front().second.begin(), s.schedule.front().second.end());
            s.schedule.pop_front();
        }
        const int n = std::min<int>(capacity, static_cast<int>(s.chip.size()));
        std::copy_n(s.chip.begin(), n, buffer);
        s.chip.erase(s.chip.begin(), s.chip.begin() + n);
        return n;
    }
    int write_some(const std::uint8_t* data, int count) override
    {
        s.written.insert(s.written.end(), data, data + count);
        return count;
    }
    int flush(bool receive, bool transmit) override
    {
        if (receive) {
            ++s.flushes_rx;
            s.chip.clear();
        }
        s.flushes_tx += transmit;
        return 0;
    }
    int set_baud_rate(int) override { return 0; }
    int set_latency_timer(std::uint8_t) override { return 0; }
    int set_line_property(int word, int stop, int parity) override
    {
        s.line = {word, stop, parity};
        return 0;
    }
    void close() override { ++s.closes; }

    Shared& s;
};

class BufferedSerialTest : public ::testing::Test {
protected:
    BufferedSerialTest()
    {
        shared.clock = &clock;
        device.set_timeouts(2000, 0);
    }

    void arrive(Bytes bytes, Clock::Duration at = {}) { shared.schedule.emplace_back(at, std::move(bytes)); }

    std::uint32_t queue()
    {
        std::uint32_t waiting = 12345;
        EXPECT_EQ(device.get_queue_status(&waiting), ft_status::ok);
        return waiting;
    }

    ManualClock clock;
    FakeRawSerial::Shared shared;
    BufferedSerialDevice device{std::make_unique<FakeRawSerial>(shared), clock};
};

TEST_F(BufferedSerialTest, ReadReturnsWhatArrivedOnceTheReadTimeOutHasPassed)
{
    arrive(Bytes(600, 0x11));
    arrive(Bytes(400, 0x22), 300ms);
    Bytes buffer(1024, 0);
    std::uint32_t received = 0;
    EXPECT_EQ(device.read(buffer.data(), 1024, &received), ft_status::ok);
    EXPECT_EQ(received, 1000u);
    EXPECT_EQ(clock.elapsed(), 2s);
    EXPECT_EQ(buffer[599], 0x11);
    EXPECT_EQ(buffer[999], 0x22);
    // Empty polls are spaced by a pause on the clock, not made back to back.
    EXPECT_LE(shared.read_calls, 2000 / BufferedSerialDevice::poll_pause.count() + 10);
}

TEST_F(BufferedSerialTest, ReadCompletesAsSoonAsPiecesMakeUpTheCount)
{
    arrive({1, 2, 3});
    arrive({4, 5}, 10ms);
    arrive({6, 7, 8, 9}, 25ms); // one more than wanted: stays buffered
    Bytes buffer(8, 0);
    std::uint32_t received = 0;
    EXPECT_EQ(device.read(buffer.data(), 8, &received), ft_status::ok);
    EXPECT_EQ(received, 8u);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(clock.elapsed(), 25ms);
    EXPECT_EQ(queue(), 1u);
}

TEST_F(BufferedSerialTest, QueueCountShowsBufferedBytesAndReadsTakeFromThem)
{
    EXPECT_EQ(queue(), 0u);
    arrive(Bytes(50, 0xAB));
    EXPECT_EQ(queue(), 50u);
    EXPECT_EQ(queue(), 50u); // asking again loses nothing
    Bytes buffer(20);
    std::uint32_t received = 0;
    device.read(buffer.data(), 20, &received);
    EXPECT_EQ(received, 20u);
    EXPECT_EQ(queue(), 30u);
    arrive(Bytes(10, 0xCD), clock.elapsed());
    EXPECT_EQ(queue(), 40u);

    std::uint32_t rx = 0, tx = 9, events = 9;
    EXPECT_EQ(device.get_status(&rx, &tx, &events), ft_status::ok);
    EXPECT_EQ(rx, 40u);
    EXPECT_EQ(tx, 0u);
    EXPECT_EQ(clock.elapsed(), 1ms); // only the first count, with nothing there, waited
}

TEST_F(BufferedSerialTest, AnEmptyQueueWaitsAboutAMillisecondForItsFirstByte)
{
    // Nothing comes: the count waits its pause on the clock, then says 0.
    EXPECT_EQ(queue(), 0u);
    EXPECT_EQ(clock.elapsed(), 1ms);
    EXPECT_EQ(shared.read_calls, 2) << "one look before the pause, one after";
    // The status after an answer looks once and does not pause.
    std::uint32_t rx = 9, tx = 9, events = 9;
    EXPECT_EQ(device.get_status(&rx, &tx, &events), ft_status::ok);
    EXPECT_EQ(rx, 0u);
    EXPECT_EQ(clock.elapsed(), 1ms);

    // A byte that lands during the pause is counted at its end.
    arrive({7}, clock.elapsed() + 500us);
    EXPECT_EQ(queue(), 1u);
    EXPECT_EQ(clock.elapsed(), 2ms);

    // A chip read that itself waits (libftdi waits for the latency timer) gets no pause on top.
    std::uint8_t byte = 0;
    std::uint32_t received = 0;
    ASSERT_EQ(device.read(&byte, 1, &received), ft_status::ok);
    ASSERT_EQ(byte, 7);
    shared.read_calls = 0;
    shared.read_takes = 2ms;
    const auto before = clock.elapsed();
    EXPECT_EQ(queue(), 0u);
    EXPECT_EQ(shared.read_calls, 1);
    EXPECT_EQ(clock.elapsed() - before, 2ms);
}

TEST_F(BufferedSerialTest, PurgeDropsOurBufferAndTheChips)
{
    arrive(Bytes(10, 1));
    EXPECT_EQ(queue(), 10u); // now in our buffer
    shared.chip = Bytes(5, 2); // reached the chip, not yet gathered
    EXPECT_EQ(device.purge(ft_purge_tx), ft_status::ok);
    EXPECT_EQ(shared.flushes_tx, 1);
    EXPECT_EQ(shared.flushes_rx, 0);
    EXPECT_EQ(queue(), 15u); // the transmit side only: received bytes stay

    shared.chip = Bytes(7, 3);
    EXPECT_EQ(device.purge(ft_purge_rx | ft_purge_tx), ft_status::ok);
    EXPECT_EQ(shared.flushes_rx, 1);
    EXPECT_EQ(queue(), 0u);
}

TEST_F(BufferedSerialTest, AChipErrorEndsTheReadWithWhatCameBefore)
{
    arrive({1, 2, 3});
    shared.fail_reads_after = 1;
    Bytes buffer(10, 0);
    std::uint32_t received = 99;
    EXPECT_EQ(device.read(buffer.data(), 10, &received), ft_status::io_error);
    EXPECT_EQ(received, 3u);
    EXPECT_LT(clock.elapsed(), 2s); // no waiting on a dead chip
}

TEST_F(BufferedSerialTest, ZeroReadTimeOutReturnsAtOnce)
{
    device.set_timeouts(0, 0);
    arrive({7}, 5ms);
    Bytes buffer(4, 0);
    std::uint32_t received = 99;
    EXPECT_EQ(device.read(buffer.data(), 4, &received), ft_status::ok);
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(clock.elapsed(), 0s);
}

TEST_F(BufferedSerialTest, SettingsAreCheckedBeforeTheyReachTheChip)
{
    EXPECT_EQ(device.set_data_characteristics(8, 0, 0), ft_status::ok);
    EXPECT_EQ(shared.line, (std::vector<int>{8, 0, 0}));
    EXPECT_EQ(device.set_data_characteristics(9, 0, 0), ft_status::invalid_parameter);
    EXPECT_EQ(device.set_data_characteristics(8, 1, 0), ft_status::invalid_parameter);
    EXPECT_EQ(device.set_data_characteristics(8, 0, 5), ft_status::invalid_parameter);
    EXPECT_EQ(shared.line, (std::vector<int>{8, 0, 0}));
    EXPECT_EQ(device.set_baud_rate(1'000'000), ft_status::ok);
    EXPECT_EQ(device.set_baud_rate(0), ft_status::invalid_baud_rate);
}

TEST_F(BufferedSerialTest, WritesPassThroughAndCloseReleasesTheChipOnce)
{
    std::uint32_t written = 0;
    const std::uint8_t data[] = {9, 8, 7};
    EXPECT_EQ(device.write(data, 3, &written), ft_status::ok);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(shared.written, (Bytes{9, 8, 7}));
    EXPECT_EQ(device.close(), ft_status::ok);
    EXPECT_EQ(device.close(), ft_status::ok);
    EXPECT_EQ(shared.closes, 1);
}

TEST(BufferedSerial, DestroyingAnUnclosedDeviceReleasesTheChip)
{
    ManualClock clock;
    FakeRawSerial::Shared shared;
    shared.clock = &clock;
    { BufferedSerialDevice device(std::make_unique<FakeRawSerial>(shared), clock); }
    EXPECT_EQ(shared.closes, 1);
}

} // namespace
} // namespace zorvi
