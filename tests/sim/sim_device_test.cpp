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
    std::unique_ptr<FtDevice> device_over(ReaderConfig config, HuCard card = make_demo_card())
    {
        model = model_with(std::move(card), config, clock);
        return make_sim_ft_device(model);
    }
    static FtStatus write_all(FtDevice& device, const std::vector<std::uint8_t>& bytes, std::uint32_t* written)
    {
        return device.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), written);
    }

    ManualClock clock;
    std::shared_ptr<ReaderModel> model;
    SimModelShelf shelf;
};

TEST_F(SimDeviceTest, ReadWaitsOnTheClockUntilTheWholeBlockHasArrived)
{
    ReaderConfig config;
    config.link_timing = true;
    auto device = device_over(config);
    ASSERT_EQ(device->set_latency_timer(2), ft_status::ok);
    std::uint32_t written = 0;
    ASSERT_EQ(write_all(*device, block_read(0, 1024), &written), ft_status::ok);
    EXPECT_EQ(written, 72u);
    EXPECT_EQ(model->host_available(), 0u) << "nothing has crossed the wire yet";
    // An empty queue waits its millisecond: the first byte lands within it, but the bridge hands
    // it over only in the first packet, once 62 bytes have come (at 1.34 ms).
    const auto first_byte = model->next_arrival();
    ASSERT_TRUE(first_byte);
    ASSERT_LT(*first_byte - clock.now(), milliseconds(1));
    std::uint32_t waiting = 99;
    ASSERT_EQ(device->get_queue_status(&waiting), ft_status::ok);
    EXPECT_EQ(waiting, 0u);
    EXPECT_EQ(clock.elapsed(), milliseconds(1));
    ASSERT_EQ(device->get_queue_status(&waiting), ft_status::ok);
    EXPECT_EQ(waiting, 62u);
    EXPECT_EQ(clock.elapsed(), microseconds(720 + 620));

    std::vector<std::uint8_t> data(1024);
    std::uint32_t received = 0;
    ASSERT_EQ(device->read(data.data(), 1024, &received), ft_status::ok);
    EXPECT_EQ(received, 1024u);
    // Sixteen packets of 62 bytes as each fills (the last at 720 + 992 * 10 us), then the 32-byte
    // tail when the 2 ms latency timer runs out.
    EXPECT_EQ(clock.elapsed(), microseconds(720 + 9920 + 2000));
    reverse_bits(data.data(), 1024);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), model->card().rom().begin()));

    // Whole packets only: the read ends with the last byte's arrival.
    ASSERT_EQ(write_all(*device, block_read(0, 992), &written), ft_status::ok);
    const auto start = clock.elapsed();
    ASSERT_EQ(device->read(data.data(), 992, &received), ft_status::ok);
    EXPECT_EQ(received, 992u);
    EXPECT_EQ(clock.elapsed() - start, microseconds(720 + 9920));
}

TEST_F(SimDeviceTest, AShortAnswerWaitsForTheLatencyTimerAndOnlyATimedModelHasPackets)
{
    ReaderConfig config;
    config.link_timing = true;
    auto device = device_over(config);
    ASSERT_EQ(device->set_latency_timer(1), ft_status::ok);
    EXPECT_EQ(device->packet_payload(), 62u);
    // The timer runs from the chip's last packet (status only while idle): 1 ms ticks from the open.
    clock.advance(microseconds(300));
    std::uint32_t written = 0;
    ASSERT_EQ(write_all(*device, info_query(), &written), ft_status::ok);
    std::vector<std::uint8_t> reply(72);
    std::uint32_t received = 0;
    ASSERT_EQ(device->read(reply.data(), 72, &received), ft_status::ok);
    EXPECT_EQ(received, 72u);
    // The frame is out at 1.02 ms, the reply's 62nd byte back at 1.64 ms: a full packet (the
    // status-only one at 1 ms changes nothing); its last 10 bytes wait for the timer, 1 ms later.
    EXPECT_EQ(clock.elapsed(), microseconds(2640));

    model = std::make_shared<ReaderModel>(make_demo_card(), ReaderConfig{}, clock);
    EXPECT_EQ(make_sim_ft_device(model)->packet_payload(), 0u);
}

TEST_F(SimDeviceTest, AnEmptyQueueOfASilentReaderWaitsAMillisecond)
{
    ReaderConfig config;
    config.faults.silent = true;
    auto device = device_over(config);
    std::uint32_t written = 0;
    ASSERT_EQ(write_all(*device, info_query(), &written), ft_status::ok);
    std::uint32_t waiting = 99;
    ASSERT_EQ(device->get_queue_status(&waiting), ft_status::ok);
    EXPECT_EQ(waiting, 0u);
    EXPECT_EQ(clock.elapsed(), milliseconds(1));

    // Asking whether anything more came after an answer costs no wait: the dump asks after every
    // block.
    std::uint32_t tx = 9, events = 9;
    waiting = 99;
    ASSERT_EQ(device->get_status(&waiting, &tx, &events), ft_status::ok);
    EXPECT_EQ(waiting, 0u);
    EXPECT_EQ(clock.elapsed(), milliseconds(1));
}

TEST_F(SimDeviceTest, ReadGivesUpAtTheReadTimeoutWithWhatArrived)
{
    struct Case {
        const char* what;
        std::optional<std::uint32_t> timeout_ms;
        std::uint32_t expect_received;
        ReaderConfig config;
    };
    ReaderConfig silent;
    silent.faults.silent = true;
    ReaderConfig short_block;
    short_block.faults.short_block = 0;
    short_block.faults.short_block_bytes = 1000;
    short_block.link_timing = true;
    for (const Case& c : {Case{"silent, default time-out", std::nullopt, 0, silent},
                          Case{"silent, 500 ms", 500u, 0, silent}, Case{"short block", 2000u, 1000, short_block}}) {
        ManualClock fresh;
        model = model_with(make_demo_card(), c.config, fresh);
        auto device = make_sim_ft_device(model);
        if (c.timeout_ms) {
            ASSERT_EQ(device->set_timeouts(*c.timeout_ms, 0), ft_status::ok);
        }
        std::uint32_t written = 0;
        ASSERT_EQ(write_all(*device, block_read(0, 1024), &written), ft_status::ok);
        std::vector<std::uint8_t> data(1024);
        std::uint32_t received = 99;
        EXPECT_EQ(device->read(data.data(), 1024, &received), ft_status::ok) << c.what;
        EXPECT_EQ(received, c.expect_received) << c.what;
        EXPECT_EQ(fresh.elapsed(), milliseconds(c.timeout_ms.value_or(2000))) << c.what;
    }
}

TEST_F(SimDeviceTest, UnpluggedReaderFailsEveryCallAsGoneFromTheBus)
{
    ReaderConfig config;
    config.faults.unplug_after_blocks = 0;
    auto device = device_over(config);
    std::uint32_t count = 99;
    EXPECT_EQ(write_all(*device, info_query(), &count), ft_status::device_not_found);
    EXPECT_EQ(count, 0u);
    count = 99;
    std::uint8_t byte;
    EXPECT_EQ(device->read(&byte, 1, &count), ft_status::device_not_found);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(device->get_queue_status(&count), ft_status::device_not_found);
    EXPECT_EQ(device->set_baud_rate(1000000), ft_status::device_not_found);
    EXPECT_EQ(device->close(), ft_status::ok);
}

TEST_F(SimDeviceTest, ConfigurationAcceptsOnlyTheReadersLineSettings)
{
    auto device = device_over({});
    EXPECT_EQ(device->set_baud_rate(1000000), ft_status::ok);
    EXPECT_EQ(device->set_baud_rate(115200), ft_status::invalid_baud_rate);
    EXPECT_EQ(device->set_data_characteristics(8, 0, 0), ft_status::ok);
    EXPECT_EQ(device->set_data_characteristics(7, 0, 0), ft_status::invalid_parameter);
    EXPECT_EQ(device->set_latency_timer(2), ft_status::ok);

    std::uint32_t written = 0;
    ASSERT_EQ(write_all(*device, block_read(0, 64), &written), ft_status::ok);
    std::uint32_t rx = 0, tx = 9, events = 9;
    ASSERT_EQ(device->get_status(&rx, &tx, &events), ft_status::ok);
    EXPECT_EQ(rx, 64u);
    EXPECT_EQ(tx, 0u);
    ASSERT_EQ(device->purge(ft_purge_rx | ft_purge_tx), ft_status::ok);
    ASSERT_EQ(device->get_queue_status(&rx), ft_status::ok);
    EXPECT_EQ(rx, 0u);
}

TEST_F(SimDeviceTest, SimAddressKeepsOneModelAcrossOpens)
{
    const std::string options = "card=bank";
    auto first = shelf.open(options, clock);
    ASSERT_TRUE(first.device) << first.reason;
    EXPECT_EQ(first.status, ft_status::ok);
    std::uint32_t written = 0;
    ASSERT_EQ(write_all(*first.device, byte_write(0x1FF3, 0), &written), ft_status::ok);
    first.device->close();

    auto second = shelf.open(options, clock);
    ASSERT_TRUE(second.device);
    const auto kept = shelf.find(options, clock);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->card().selected_bank(), 3) << "the reader kept its bank while the port was closed";
    EXPECT_EQ(kept->card().size(), 2560u * 1024);

    ManualClock other_clock;
    auto other = shelf.open(options, other_clock);
    ASSERT_TRUE(other.device);
    EXPECT_NE(shelf.find(options, other_clock), kept);
}

TEST_F(SimDeviceTest, OpeningAnUnpluggedOrMisconfiguredSimFails)
{
    auto opened = shelf.open("unplug-after=0", clock);
    ASSERT_TRUE(opened.device);
    std::uint32_t written = 0;
    EXPECT_EQ(write_all(*opened.device, info_query(), &written), ft_status::device_not_found);
    opened.device->close();

    auto again = shelf.open("unplug-after=0", clock);
    EXPECT_FALSE(again.device);
    EXPECT_NE(again.status, ft_status::ok);
    EXPECT_EQ(message_text(again.reason), "The reader model is unplugged.");

    auto bad = shelf.open("card=99K", clock);
    EXPECT_FALSE(bad.device);
    EXPECT_TRUE(message_text(bad.reason).contains("99K")) << bad.reason;
    EXPECT_FALSE(shelf.find("card=99K", clock)) << "a failed open leaves nothing behind";
}

// The whole host stack over the model in one process: port, commands and model.
TEST_F(SimDeviceTest, DeviceCommandsThroughThePortAgainstTheModel)
{
    ReaderConfig config;
    config.firmware = {0x02, 0x51};
    config.link_timing = true;
    // The port polls the queue without sleeping; a ticking clock lets the reply arrive meanwhile.
    clock.set_tick(microseconds(1));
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
