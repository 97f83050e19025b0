// The bridge over the reader model: waits on the model's clock, faults as a real bridge shows
// them, and the process-wide models behind "sim:" addresses.

#include <gtest/gtest.h>

#include "support/device_query.h"

#include <chrono>

#include "device/commands.h"
#include "device/usb_port_win.h"
#include "sim/sim_device.h"
#include "sim_test_helpers.h"

namespace zorvi {
namespace {

using namespace sim_test;
using std::chrono::microseconds;
using std::chrono::milliseconds;

class SimDeviceTest : public ::testing::Test {
protected:
    std::unique_ptr<Transport> device_over(ReaderConfig config, HuCard card = make_demo_card())
    {
        model = model_with(std::move(card), config, clock);
        return make_sim_transport(model);
    }
    static Transfer write_all(Transport& device, const std::vector<std::uint8_t>& bytes)
    {
        return device.write(bytes.data(), static_cast<int>(bytes.size()));
    }
    Clock::TimePoint in(Clock::Duration wait) { return clock.now() + wait; }

    ManualClock clock;
    std::shared_ptr<ReaderModel> model;
    SimModelShelf shelf;
};

TEST_F(SimDeviceTest, ReadWaitsOnTheClockUntilTheWholeBlockHasArrived)
{
    ReaderConfig config;
    config.link_timing = true;
    auto device = device_over(config);
    const Transfer written = write_all(*device, block_read(0, 1024));
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.count, 72);
    EXPECT_EQ(model->host_available(), 0u) << "nothing has crossed the wire yet";
    EXPECT_EQ(device->waiting().count, 0);

    std::vector<std::uint8_t> data(1024);
    const Transfer read = device->read(data.data(), 1024, in(milliseconds(2000)));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.count, 1024);
    // Sixteen packets of 62 bytes as each fills (the last at 720 + 992 * 10 us), then the 32-byte
    // tail when the 2 ms latency timer runs out.
    EXPECT_EQ(clock.elapsed(), microseconds(720 + 9920 + 2000));
    reverse_bits(data.data(), 1024);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), model->card().rom().begin()));

    // Whole packets only: the read ends with the last byte's arrival.
    ASSERT_TRUE(write_all(*device, block_read(0, 992)).ok());
    const auto start = clock.elapsed();
    EXPECT_EQ(device->read(data.data(), 992, in(milliseconds(2000))).count, 992);
    EXPECT_EQ(clock.elapsed() - start, microseconds(720 + 9920));
}

TEST_F(SimDeviceTest, AShortAnswerWaitsForTheLatencyTimerAndOnlyATimedModelHasPackets)
{
    ReaderConfig config;
    config.link_timing = true;
    auto device = device_over(config);
    EXPECT_EQ(device->packet_payload(), 62);
    clock.advance(microseconds(300));
    ASSERT_TRUE(write_all(*device, info_query()).ok());
    std::vector<std::uint8_t> reply(72);
    EXPECT_EQ(device->read(reply.data(), 72, in(milliseconds(2000))).count, 72);
    // The frame is out at 1.02 ms, the reply's 62nd byte back at 1.64 ms: a full packet; its last
    // 10 bytes wait for the 2 ms timer.
    EXPECT_EQ(clock.elapsed(), microseconds(3640));

    model = std::make_shared<ReaderModel>(make_demo_card(), ReaderConfig{}, clock);
    EXPECT_EQ(make_sim_transport(model)->packet_payload(), 0);
}

TEST_F(SimDeviceTest, ReadGivesUpAtItsDeadlineWithWhatArrived)
{
    struct Case {
        const char* what;
        milliseconds wait;
        int expect_received;
        ReaderConfig config;
    };
    ReaderConfig silent;
    silent.faults.silent = true;
    ReaderConfig short_block;
    short_block.faults.short_block = 0;
    short_block.faults.short_block_bytes = 1000;
    short_block.link_timing = true;
    for (const Case& c :
         {Case{"silent, 2000 ms", milliseconds(2000), 0, silent}, Case{"silent, 500 ms", milliseconds(500), 0, silent},
          Case{"short block", milliseconds(2000), 1000, short_block}}) {
        ManualClock fresh;
        model = model_with(make_demo_card(), c.config, fresh);
        auto device = make_sim_transport(model);
        ASSERT_TRUE(write_all(*device, block_read(0, 1024)).ok());
        std::vector<std::uint8_t> data(1024);
        const Transfer read = device->read(data.data(), 1024, fresh.now() + c.wait);
        EXPECT_EQ(read.result.outcome, Outcome::timeout) << c.what;
        EXPECT_EQ(read.count, c.expect_received) << c.what;
        EXPECT_EQ(fresh.elapsed(), c.wait) << c.what;
    }
}

TEST_F(SimDeviceTest, UnpluggedReaderFailsEveryCallAsGoneFromTheBus)
{
    ReaderConfig config;
    config.faults.unplug_after_blocks = 0;
    auto device = device_over(config);
    const Transfer written = write_all(*device, info_query());
    EXPECT_EQ(written.count, 0);
    EXPECT_FALSE(written.ok());
    EXPECT_TRUE(device->unplugged());
    std::uint8_t byte;
    const Transfer read = device->read(&byte, 1, in(milliseconds(2000)));
    EXPECT_EQ(read.count, 0);
    EXPECT_EQ(read.result.outcome, Outcome::failure);
    EXPECT_FALSE(device->waiting().ok());
    EXPECT_FALSE(device->purge().ok());
}

TEST_F(SimDeviceTest, PurgeDropsAnAnswerThatHasCome)
{
    auto device = device_over({});
    ASSERT_TRUE(write_all(*device, block_read(0, 64)).ok());
    EXPECT_EQ(device->waiting().count, 64);
    ASSERT_TRUE(device->purge().ok());
    EXPECT_EQ(device->waiting().count, 0);
}

TEST_F(SimDeviceTest, SimAddressKeepsOneModelAcrossOpens)
{
    const std::string options = "card=bank";
    {
        auto first = shelf.open(options, clock);
        ASSERT_TRUE(first) << first.result;
        ASSERT_TRUE(write_all(**first, byte_write(0x1FF3, 0)).ok());
    }

    auto second = shelf.open(options, clock);
    ASSERT_TRUE(second);
    const auto kept = shelf.find(options, clock);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->card().selected_bank(), 3) << "the reader kept its bank while the port was closed";
    EXPECT_EQ(kept->card().size(), 2560u * 1024);

    ManualClock other_clock;
    auto other = shelf.open(options, other_clock);
    ASSERT_TRUE(other);
    EXPECT_NE(shelf.find(options, other_clock), kept);
}

TEST_F(SimDeviceTest, OpeningAnUnpluggedOrMisconfiguredSimFails)
{
    {
        auto opened = shelf.open("unplug-after=0", clock);
        ASSERT_TRUE(opened);
        EXPECT_FALSE(write_all(**opened, info_query()).ok());
    }

    auto again = shelf.open("unplug-after=0", clock);
    EXPECT_FALSE(again);
    EXPECT_EQ(message_text(again.result.reason), "The reader model is unplugged.");

    auto bad = shelf.open("card=99K", clock);
    EXPECT_FALSE(bad);
    EXPECT_TRUE(message_text(bad.result.reason).contains("99K")) << bad.result;
    EXPECT_FALSE(shelf.find("card=99K", clock)) << "a failed open leaves nothing behind";
}

// The whole host stack over the model in one process: port, commands and model.
TEST_F(SimDeviceTest, DeviceCommandsThroughThePortAgainstTheModel)
{
    ReaderConfig config;
    config.firmware = {0x02, 0x51};
    config.link_timing = true;
    model = model_with(make_demo_card(), config, clock);
    USBPortWin port(sim_opener(model), &clock);

    DeviceInfo info;
    ASSERT_TRUE(test::open_and_read_device_info(port, &info).ok());
    EXPECT_EQ(std::vector<int>(info.version, info.version + 4), (std::vector<int>{0, 2, 5, 1}));

    ASSERT_TRUE(port.open_port().ok());
    std::vector<std::uint8_t> header(512);
    EXPECT_EQ(read_cart_block(&port, 0, header.data(), 512), 512);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), model->card().rom().begin()));
    port.close_port();
}

} // namespace
} // namespace zorvi
