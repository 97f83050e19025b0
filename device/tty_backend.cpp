#include "device/tty_backend.h"

#include "device/serial_port_listing.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "device/clock.h"
#include "device/read_until_deadline.h"

namespace zorvi {

namespace {

using std::chrono::milliseconds;

// Longest single poll() of a waiting read: the deadline comes from the Clock, so the wait looks
// at it again at least this often.
constexpr milliseconds longest_poll{50};

class TtyTransport final : public Transport {
public:
    TtyTransport(int fd, bool exclusive_flag_set, Clock& clock, int usb_packet)
        : fd_(fd), exclusive_flag_set_(exclusive_flag_set), clock_(clock), usb_packet_(usb_packet)
    {
    }
    ~TtyTransport() override
    {
        // The exclusive flag outlives our descriptor while anyone else holds the tty open;
        // clear it or the next open fails with EBUSY.
        if (exclusive_flag_set_)
            ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    TtyTransport(const TtyTransport&) = delete;
    TtyTransport& operator=(const TtyTransport&) = delete;

    // Full-speed where sysfs tells nothing (a pseudo-terminal, another driver).
    int packet_payload() const override { return usb_packet_ > 2 ? usb_packet_ - 2 : Transport::packet_payload(); }

    Transfer waiting() override
    {
        int waiting = 0;
        if (ioctl(fd_, FIONREAD, &waiting) != 0)
            return {0, failed(Outcome::failure)};
        return {waiting, success()};
    }

    Result purge() override { return tcflush(fd_, TCIOFLUSH) == 0 ? success() : failed(Outcome::failure); }

    // A tty cannot tell a reader that went away from one that broke; both fail the read.
    bool unplugged() const override { return false; }

    Transfer read(unsigned char* buffer, int count, Clock::TimePoint deadline) override
    {
        return read_until_deadline(
            clock_, deadline, buffer, count,
            [this](unsigned char* out, int wanted) {
                // VMIN = VTIME = 0: read() hands over what is there and never blocks.
                ReadStep step;
                while (step.taken < wanted) {
                    const ssize_t n = ::read(fd_, out + step.taken, static_cast<std::size_t>(wanted - step.taken));
                    if (n > 0) {
                        step.taken += static_cast<int>(n);
                        continue;
                    }
                    step.failed = n < 0 && errno != EAGAIN && errno != EINTR;
                    break;
                }
                return step;
            },
            [this](Clock::TimePoint until, int) {
                const auto left = std::chrono::ceil<milliseconds>(until - clock_.now());
                pollfd p{fd_, POLLIN, 0};
                const int ready =
                    poll(&p, 1, static_cast<int>(std::clamp(left, milliseconds{0}, longest_poll).count()));
                // Hung up (reader unplugged) or the port is gone: what is still buffered is
                // taken, and no more can come.
                return !(ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)));
            });
    }

    Transfer write(const unsigned char* bytes, int count) override
    {
        // Blocks until the kernel has taken every byte; with no flow control the port always
        // drains, so it needs no time-out of its own.
        int sent = 0;
        while (sent < count) {
            const ssize_t n = ::write(fd_, bytes + sent, static_cast<std::size_t>(count - sent));
            if (n > 0)
                sent += static_cast<int>(n);
            else if (!(n < 0 && errno == EINTR))
                return {sent, failed(Outcome::send_error)};
        }
        return {sent, success()};
    }

private:
    int fd_;
    bool exclusive_flag_set_;
    Clock& clock_;
    int usb_packet_;
};

Result cannot_open(Message why)
{
    return failed(Outcome::device_open_error, std::move(why));
}

Result busy(const std::string& path)
{
    return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "%1 is busy: another program has it open."), {qtext(path)}});
}

// Asks the driver (ftdi_sio) to pass bytes on within 1 ms instead of its 16 ms default: the
// nearest a kernel port has to the bridge's latency timer. Pseudo-terminals and some drivers
// refuse; the port works without it, only slower.
void ask_for_low_latency(int fd)
{
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ioctl(fd, TIOCSSERIAL, &serial);
    }
}

// The slave side of a pseudo-terminal (Linux numbers them with majors 136 to 143).
bool is_pseudo_terminal(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    const unsigned int device_major = major(info.st_rdev);
    return device_major >= 136 && device_major <= 143;
}

// The reader's line, set once on open: raw bytes, 1,000,000 baud 8N1, no flow control, reads
// that never block.
bool configure_line(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | CRTSCTS);
    t.c_cflag |= CS8;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B1000000);
    cfsetospeed(&t, B1000000);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

} // namespace

Expected<std::unique_ptr<Transport>> open_tty_transport(const std::string& path, Clock& clock)
{
    // O_NONBLOCK keeps open() from waiting for a carrier line; it is cleared once CLOCAL is set.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return cannot_open(
                {QT_TRANSLATE_NOOP("Zorvi", "No such port: %1. Is the reader plugged in?"), {qtext(path)}});
        case EACCES:
        case EPERM:
            return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "Permission denied on %1: add yourself to the dialout "
                                                           "group or install the udev rule."),
                                {qtext(path)}});
        case EBUSY: return busy(path);
        default:
            return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "Could not open %1: %2"),
                                {qtext(path), QString::fromLocal8Bit(std::strerror(error))}});
        }
    }

    // Until TIOCEXCL is set the exclusive flag may be someone else's: close without touching it.
    if (!isatty(fd)) {
        ::close(fd);
        return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "%1 is not a serial port."), {qtext(path)}});
    }
    // TIOCEXCL keeps other programs out, but not root; the lock also keeps out a second copy
    // of this program running as root, and the kernel drops it when a process dies.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return busy(path);
    }
    // A pseudo-terminal stays alive while its other end (a reader model) holds it, and so would
    // the exclusive flag of a program killed before it could clear it, locking everyone else
    // out. Such a port is kept to itself by the lock alone.
    const bool set_exclusive_flag = !is_pseudo_terminal(fd) && ioctl(fd, TIOCEXCL) == 0;
    // The chip behind a kernel FTDI port, as sysfs tells it: its packets size the long reads.
    auto transport = std::make_unique<TtyTransport>(fd, set_exclusive_flag, clock,
                                                    describe_serial_port(path).bulk_in_packet); // closes fd
    if (!configure_line(fd))
        return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "Could not set %1 to 1,000,000 baud 8N1: %2"),
                            {qtext(path), QString::fromLocal8Bit(std::strerror(errno))}});
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "Could not set up %1: %2"),
                            {qtext(path), QString::fromLocal8Bit(std::strerror(errno))}});
    ask_for_low_latency(fd);
    return std::unique_ptr<Transport>(std::move(transport));
}

Expected<std::string> parse_tty_address(std::optional<std::string_view> rest)
{
    if (!rest || rest->empty())
        return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The address \"%1\" names no serial port: write "
                                                                    "it as tty:/dev/ttyUSB0."),
                                         {rest ? QStringLiteral("tty:") : QStringLiteral("tty")}});
    return std::string(*rest);
}

std::string tty_address(const std::string& path)
{
    return "tty:" + path;
}

DeviceBackend tty_backend()
{
    DeviceBackend backend;
    backend.scheme = "tty";
    backend.forms = {{"tty:PATH", "a serial port, e.g. tty:/dev/ttyUSB0"}};
    backend.open = [](std::optional<std::string_view> rest, Clock& clock) -> Expected<TransportOpener> {
        auto path = parse_tty_address(rest);
        if (!path)
            return path.result;
        return TransportOpener([path = std::move(*path), &clock] { return open_tty_transport(path, clock); });
    };
    return backend;
}

} // namespace zorvi
