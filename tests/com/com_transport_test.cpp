// The COM port backend (Windows). The tests that need a reader on a COM port take its name from
// ZORVI_TEST_COM_READER: tests/windows/com_port_test.sh serves the Linux reader model there under
// Wine and runs them; without it they are skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "device/clock.h"
#include "device/com_backend_windows.h"
#include "device/com_port_listing_windows.h"
#include "device/commands.h"
#include "device/device_address.h"
#include "device/usb_port_win.h"
#include "support/device_query.h"

namespace zorvi {
namespace {

using namespace std::chrono_literals;

TEST(ComAddress, NamesThePortOrLeavesTheChoiceToTheOpen)
{
    struct Case {
        std::optional<std::string_view> rest;
        std::string port; // empty: the one port there is
    };
    const Case cases[] = {{std::nullopt, ""}, {"", ""},        {"COM5", "COM5"},
                          {"5", "COM5"},      {"12", "COM12"}, {"com7", "com7"}};
    for (const Case& c : cases) {
        const auto port = parse_com_address(c.rest);
        ASSERT_TRUE(port) << c.port;
        EXPECT_EQ(*port, c.port);
    }
    const auto path = parse_com_address("\\\\.\\COM5");
    ASSERT_FALSE(path);
    EXPECT_EQ(message_english(path.result.reason).toStdString(),
              "The address \"com:\\\\.\\COM5\" names no COM port: write it as com:COM5.");
}

TEST(ComAddress, HardwareIdsGiveTheUsbIdsBehindAPort)
{
    struct Case {
        const char* hardware_id;
        std::optional<std::pair<int, int>> ids;
    };
    const Case cases[] = {
        {"FTDIBUS\\COMPORT&VID_0403&PID_6001", std::pair{0x0403, 0x6001}},
        {"USB\\VID_0403&PID_6015&REV_1000", std::pair{0x0403, 0x6015}},
        {"usb\\vid_2341&pid_0043", std::pair{0x2341, 0x0043}},
        {"ACPI\\PNP0501", std::nullopt},
        {"USB\\VID_04G3&PID_6001", std::nullopt},
        {"USB\\VID_0403&PID_60", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto ids = usb_ids_in_hardware_id(c.hardware_id);
        ASSERT_EQ(ids.has_value(), c.ids.has_value()) << c.hardware_id;
        if (ids) {
            EXPECT_EQ(ids->vendor_id, c.ids->first) << c.hardware_id;
            EXPECT_EQ(ids->product_id, c.ids->second) << c.hardware_id;
        }
    }
}

TEST(ComPort, APortThatIsNotThereSaysSoInTheTtysWords)
{
    const auto opened = open_com_transport("COM199", system_clock());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.result.outcome, Outcome::device_open_error);
    EXPECT_EQ(message_english(opened.result.reason).toStdString(), "No such port: COM199. Is the reader plugged in?");
}

// A reader model on a COM port; skipped where there is none.
class ComReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* name = std::getenv("ZORVI_TEST_COM_READER");
        if (!name || !*name)
            GTEST_SKIP() << "no reader on a COM port (tests/windows/com_port_test.sh serves one)";
        port = name;
    }
    std::unique_ptr<Transport> open()
    {
        auto opened = open_com_transport(port, system_clock());
        EXPECT_TRUE(opened) << opened.result;
        return opened ? std::move(*opened) : nullptr;
    }
    // Asks the reader for its info frame.
    static bool ask_for_info(Transport& link)
    {
        CommandFrame request = make_device_info_frame();
        seal_frame(request.data());
        return link.write(request.data(), static_cast<int>(request.size())).ok();
    }
    std::string port;
};

TEST_F(ComReader, ARequestIsAnsweredWholeAndCountedBeforeItIsRead)
{
    auto link = open();
    ASSERT_TRUE(link);
    ASSERT_TRUE(ask_for_info(*link));
    // The whole reply frame waits in the driver once it has come.
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    int waiting = 0;
    while ((waiting = link->waiting().count) < frame_size && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(waiting, frame_size);
    unsigned char reply[frame_size] = {};
    const Transfer read = link->read(reply, frame_size, system_clock().now() + 1s);
    EXPECT_TRUE(read.ok()) << read.result;
    EXPECT_EQ(read.count, frame_size);
    EXPECT_EQ(link->waiting().count, 0);
    EXPECT_FALSE(link->unplugged());
}

TEST_F(ComReader, AShortReadEndsAtItsDeadlineWithWhatCame)
{
    auto link = open();
    ASSERT_TRUE(link);
    ASSERT_TRUE(ask_for_info(*link));
    unsigned char buffer[frame_size + 16] = {};
    auto start = std::chrono::steady_clock::now();
    Transfer read = link->read(buffer, sizeof buffer, system_clock().now() + 500ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms) << "returned before its deadline";
    EXPECT_EQ(read.result.outcome, Outcome::timeout);
    EXPECT_EQ(read.count, frame_size) << "the whole reply, and no more, came";

    // Nothing at all on a silent line.
    start = std::chrono::steady_clock::now();
    read = link->read(buffer, 16, system_clock().now() + 300ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms) << "returned before its deadline";
    EXPECT_EQ(read.result.outcome, Outcome::timeout);
    EXPECT_EQ(read.count, 0);
    // A deadline already past: one look, no wait.
    EXPECT_EQ(link->read(buffer, 16, system_clock().now() - 1s).result.outcome, Outcome::timeout);
    EXPECT_FALSE(link->unplugged());
}

TEST_F(ComReader, PurgeDropsAnAnswerThatCame)
{
    auto link = open();
    ASSERT_TRUE(link);
    ASSERT_TRUE(ask_for_info(*link));
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (link->waiting().count < frame_size && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(link->purge().ok());
    EXPECT_EQ(link->waiting().count, 0);
}

TEST_F(ComReader, APortInUseIsBusyUntilItsOwnerClosesIt)
{
    auto first = open();
    ASSERT_TRUE(first);
    const auto second = open_com_transport(port, system_clock());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.result.outcome, Outcome::device_open_error);
    EXPECT_EQ(message_english(second.result.reason).toStdString(), port + " is busy: another program has it open.");
    first.reset();
    EXPECT_TRUE(open_com_transport(port, system_clock()));
}

// The whole road: the address, the port's frames, the model's answer.
TEST_F(ComReader, TheReaderAnswersThroughItsAddress)
{
    DeviceBackendTable table = {com_backend()};
    for (const std::string& address : {"com:" + port, std::string("com:") + port.substr(3)}) {
        SCOPED_TRACE(address);
        auto opener = parse_device_address(address, system_clock(), table);
        ASSERT_TRUE(opener) << opener.result;
        USBPortWin reader(std::move(*opener), &system_clock());
        DeviceInfo info;
        const Result asked = test::open_and_read_device_info(reader, &info);
        EXPECT_TRUE(asked.ok()) << asked;
        EXPECT_EQ(firmware_version_text(info), "01.23");
    }
}

TEST_F(ComReader, TheListingShowsThePortByItsAddressAndWhetherItIsFree)
{
    const auto find = [this] {
        for (SerialPortInfo& found : list_com_ports())
            if (found.path == port)
                return std::optional<SerialPortInfo>(found);
        return std::optional<SerialPortInfo>();
    };
    const auto free = find();
    ASSERT_TRUE(free) << port << " is not listed";
    EXPECT_EQ(free->address, "com:" + port);
    EXPECT_TRUE(free->may_open) << message_english(free->problem).toStdString();

    auto held = open();
    const auto busy = find();
    ASSERT_TRUE(busy);
    EXPECT_FALSE(busy->may_open);
    EXPECT_EQ(message_english(busy->problem).toStdString(), port + " is busy: another program has it open.");
}

} // namespace
} // namespace zorvi
