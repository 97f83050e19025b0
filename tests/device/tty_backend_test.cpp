#include <gtest/gtest.h>

#include "support/device_query.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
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

    std::unique_ptr<Transport> open_device()
    {
        auto opened = open_tty_transport(path, system_clock());
        EXPECT_TRUE(opened) << opened.result;
        return opened ? std::move(*opened) : nullptr;
    }
    static Clock::TimePoint in(Clock::Duration wait) { return system_clock().now() + wait; }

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
    int queue_once_settled(Transport& device, int expected)
    {
        int waiting = 0;
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        do {
            const Transfer count = device.waiting();
            EXPECT_TRUE(count.ok());
            waiting = count.count;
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
    const int length = static_cast<int>(awkward.size());
    const Transfer written = device->write(awkward.data(), length);
    EXPECT_TRUE(written.ok());
    EXPECT_EQ(written.count, length);
    EXPECT_EQ(receive(awkward.size()), awkward);

    send(awkward);
    Bytes buffer(awkward.size());
    const Transfer read = device->read(buffer.data(), length, in(2s));
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.count, length);
    EXPECT_EQ(buffer, awkward);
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
    const Transfer read = device->read(buffer.data(), 8, in(2s));
    reader_side.join();
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.count, 8);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(PtyTest, ShortReadReturnsWhatCameOnceTheDeadlinePasses)
{
    auto device = open_device();
    send({9, 8, 7});
    Bytes buffer(10, 0);
    const auto start = std::chrono::steady_clock::now();
    const Transfer read = device->read(buffer.data(), 10, in(100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(read.result.outcome, Outcome::timeout);
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{9, 8, 7, 0}));
}

TEST_F(PtyTest, QueueCountAndPurge)
{
    auto device = open_device();
    EXPECT_EQ(queue_once_settled(*device, 0), 0);
    send(Bytes(7, 0x42));
    EXPECT_EQ(queue_once_settled(*device, 7), 7);
    EXPECT_TRUE(device->purge().ok());
    EXPECT_EQ(device->waiting().count, 0);
}

// The open leaves the line as the reader talks: raw bytes at 1,000,000 baud, 8N1, no flow control
// either way, and reads that never block (the deadline is the transport's to keep).
TEST_F(PtyTest, TheOpenSetsTheReadersLine)
{
    // Something else had the port cooked, slow, 7E2 with both kinds of flow control.
    termios before{};
    ASSERT_EQ(tcgetattr(master, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    before.c_cflag = (before.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    before.c_iflag |= IXON | IXOFF;
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    ASSERT_EQ(tcsetattr(master, TCSANOW, &before), 0);

    auto device = open_device();
    termios line{};
    ASSERT_EQ(tcgetattr(master, &line), 0);
    EXPECT_EQ(cfgetospeed(&line), speed_t(B1000000));
    EXPECT_EQ(cfgetispeed(&line), speed_t(B1000000));
    EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY), 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(line.c_cc[VMIN], 0);
    EXPECT_EQ(line.c_cc[VTIME], 0);
}

TEST_F(PtyTest, ThePortIsExclusiveUntilClosedAndCanBeOpenedAgain)
{
    auto device = open_device();
    auto second = open_tty_transport(path, system_clock());
    EXPECT_FALSE(second);
    EXPECT_TRUE(message_text(second.result.reason).contains("busy: another program has it open")) << second.result;
    device.reset();

    // Closing cleared the exclusive flag, which otherwise stays on the tty while the master is open.
    const int plain = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(plain, 0) << "the tty is still exclusive";
    int exclusive = -1;
    ASSERT_EQ(ioctl(plain, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(plain);

    EXPECT_TRUE(open_device());
}

TEST_F(PtyTest, AProgramKilledWithThePortOpenLocksNobodyOut)
{
    // A child opens the port and dies without closing it, as a killed dump would.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto opened = open_tty_transport(path, system_clock());
        _exit(opened ? 0 : 1);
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
    const auto start = std::chrono::steady_clock::now();
    const Transfer read = device->read(buffer.data(), 4, in(2s));
    EXPECT_EQ(read.result.outcome, Outcome::failure);
    EXPECT_EQ(read.count, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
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
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/dev/zorvi-test-no-such-port", "No such port: /dev/zorvi-test-no-such-port. Is the reader plugged in?"},
        {"/dev/null", "/dev/null is not a serial port."},
    };
    for (const auto& c : cases) {
        auto opened = open_tty_transport(c.path, system_clock());
        EXPECT_FALSE(opened) << c.path;
        EXPECT_EQ(opened.result.outcome, Outcome::device_open_error) << c.path;
        EXPECT_EQ(message_text(opened.result.reason), c.reason);
    }
}

} // namespace
} // namespace zorvi
