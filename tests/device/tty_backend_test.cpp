#include <gtest/gtest.h>

#include "support/device_query.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "device/clock.h"
#include "device/tty_backend.h"
#include "device/usb_port_win.h"

namespace zorvi {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A pseudo-terminal: the port opens the slave side by path; the test plays the reader on the master.
class PtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        path = ptsname(master);
    }
    void TearDown() override
    {
        if (master >= 0)
            ::close(master);
    }

    std::unique_ptr<FtDevice> open_device()
    {
        FtOpenResult opened = open_tty_device(path, system_clock());
        EXPECT_EQ(opened.status, ft_status::ok) << opened.reason;
        EXPECT_TRUE(opened.device);
        return std::move(opened.device);
    }

    void send(const Bytes& bytes) { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Reads from the master until `count` bytes came or two seconds passed.
    Bytes receive(std::size_t count)
    {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            std::uint8_t chunk[256];
            const ssize_t n = ::read(master, chunk, std::min(sizeof chunk, count - got.size()));
            if (n > 0)
                got.insert(got.end(), chunk, chunk + n);
        }
        return got;
    }

    // The pty moves bytes to the slave side a moment after they are written.
    std::uint32_t queue_once_settled(FtDevice& device, std::uint32_t expected)
    {
        std::uint32_t waiting = 0;
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        do {
            EXPECT_EQ(device.get_queue_status(&waiting), ft_status::ok);
        } while (waiting != expected && std::chrono::steady_clock::now() < deadline);
        return waiting;
    }

    int master = -1;
    std::string path;
};

TEST_F(PtyTest, BytesTravelBothWaysUnchanged)
{
    auto device = open_device();
    // Bytes a cooked terminal would change: CR, LF, XON/XOFF, DEL, Ctrl-C.
    const Bytes awkward = {0x0D, 0x0A, 0x11, 0x13, 0x7F, 0x03, 0x00, 0xFF, 0x55};
    std::uint32_t written = 0;
    EXPECT_EQ(device->write(awkward.data(), awkward.size(), &written), ft_status::ok);
    EXPECT_EQ(written, awkward.size());
    EXPECT_EQ(receive(awkward.size()), awkward);

    send(awkward);
    Bytes buffer(awkward.size());
    std::uint32_t received = 0;
    EXPECT_EQ(device->read(buffer.data(), buffer.size(), &received), ft_status::ok);
    EXPECT_EQ(received, awkward.size());
    EXPECT_EQ(buffer, awkward);
    device->close();
}

TEST_F(PtyTest, ReadWaitsForTheWholeCount)
{
    auto device = open_device();
    std::thread reader_side([this] {
        send({1, 2, 3, 4});
        std::this_thread::sleep_for(50ms);
        send({5, 6, 7, 8});
    });
    Bytes buffer(8);
    std::uint32_t received = 0;
    EXPECT_EQ(device->read(buffer.data(), 8, &received), ft_status::ok);
    reader_side.join();
    EXPECT_EQ(received, 8u);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    device->close();
}

TEST_F(PtyTest, ShortReadReturnsWhatCameOnceTheReadTimeOutPasses)
{
    auto device = open_device();
    ASSERT_EQ(device->set_timeouts(100, 0), ft_status::ok);
    send({9, 8, 7});
    Bytes buffer(10, 0);
    std::uint32_t received = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device->read(buffer.data(), 10, &received), ft_status::ok);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(received, 3u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{9, 8, 7, 0}));
    device->close();
}

TEST_F(PtyTest, QueueCountAndPurge)
{
    auto device = open_device();
    EXPECT_EQ(queue_once_settled(*device, 0), 0u);
    send(Bytes(7, 0x42));
    EXPECT_EQ(queue_once_settled(*device, 7), 7u);
    std::uint32_t rx = 0, tx = 0, events = 0;
    EXPECT_EQ(device->get_status(&rx, &tx, &events), ft_status::ok);
    EXPECT_EQ(rx, 7u);

    EXPECT_EQ(device->purge(ft_purge_rx | ft_purge_tx), ft_status::ok);
    std::uint32_t waiting = 99;
    EXPECT_EQ(device->get_queue_status(&waiting), ft_status::ok);
    EXPECT_EQ(waiting, 0u);
    device->close();
}

TEST_F(PtyTest, LinkSettingsTheReaderUsesAreAcceptedAndOthersRefused)
{
    auto device = open_device();
    EXPECT_EQ(device->set_baud_rate(1'000'000), ft_status::ok);
    EXPECT_EQ(device->set_latency_timer(2), ft_status::ok);
    EXPECT_EQ(device->set_data_characteristics(8, 0, 0), ft_status::ok);
    EXPECT_EQ(device->set_timeouts(2000, 0), ft_status::ok);
    EXPECT_EQ(device->set_baud_rate(1'000'001), ft_status::invalid_baud_rate);
    EXPECT_EQ(device->set_data_characteristics(5, 0, 0), ft_status::invalid_parameter);
    device->close();
}

TEST_F(PtyTest, ThePortIsExclusiveUntilClosedAndCanBeOpenedAgain)
{
    auto device = open_device();
    FtOpenResult second = open_tty_device(path, system_clock());
    EXPECT_FALSE(second.device);
    EXPECT_NE(second.status, ft_status::ok);
    EXPECT_TRUE(message_text(second.reason).contains("busy: another program has it open"))
        << message_text(second.reason).toStdString();
    device->close();
    device.reset();

    // Closing cleared the exclusive flag, which otherwise stays on the tty while the master is open.
    const int plain = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(plain, 0) << "the tty is still exclusive";
    int exclusive = -1;
    ASSERT_EQ(ioctl(plain, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(plain);

    auto again = open_device();
    ASSERT_TRUE(again);
    again->close();
}

TEST_F(PtyTest, AProgramKilledWithThePortOpenLocksNobodyOut)
{
    // A child opens the port and dies without closing it, as a killed dump would.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FtOpenResult opened = open_tty_device(path, system_clock());
        _exit(opened.device ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not open the port";

    // The reader model still holds the tty; no exclusive flag may be left on it.
    const int plain = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(plain, 0);
    int exclusive = -1;
    ASSERT_EQ(ioctl(plain, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(plain);
    auto device = open_device();
    EXPECT_TRUE(device);
}

TEST_F(PtyTest, AReaderThatHangsUpEndsTheReadAtOnce)
{
    auto device = open_device();
    ::close(master);
    master = -1;
    Bytes buffer(4);
    std::uint32_t received = 99;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device->read(buffer.data(), 4, &received), ft_status::io_error);
    EXPECT_EQ(received, 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    device->close();
}

TEST_F(PtyTest, TheDevicePortRunsOverATty)
{
    USBPortWin port("tty:" + path);
    const Result opened = port.open_port();
    ASSERT_TRUE(opened.ok()) << message_text(opened.reason).toStdString();
    send({0xAA});
    unsigned char reply[72] = {};
    EXPECT_EQ(port.read_reply(reply).outcome, Outcome::failure); // a status byte, not a reply
    EXPECT_EQ(reply[0], 0xAA);
    unsigned char frame[72] = {};
    EXPECT_EQ(port.send_frame(frame).count, 72);
    EXPECT_EQ(receive(72), Bytes(frame, frame + 72));
    port.close_port();
}

TEST(TtyOpen, PathsThatAreNoSerialPortGiveAClearReason)
{
    const struct { const char* path; FtStatus status; const char* reason_part; } cases[] = {
        {"/dev/zorvi-test-no-such-port", ft_status::device_not_found,
         "No such port: /dev/zorvi-test-no-such-port. Is the reader plugged in?"},
        {"/dev/null", ft_status::device_not_opened, "/dev/null is not a serial port."},
    };
    for (const auto& c : cases) {
        FtOpenResult opened = open_tty_device(c.path, system_clock());
        EXPECT_FALSE(opened.device) << c.path;
        EXPECT_EQ(opened.status, c.status) << c.path;
        EXPECT_EQ(message_text(opened.reason), c.reason_part);
    }
}

} // namespace
} // namespace zorvi
