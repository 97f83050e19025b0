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
#include <functional>
#include <optional>
#include <thread>

#include "device/clock.h"
#include "device/read_until_deadline.h"

namespace zorvi {

namespace {

using std::chrono::milliseconds;

// Longest single poll() of a waiting read: the deadline comes from the Clock, so the wait looks
// at it again at least this often.
constexpr milliseconds longest_poll{50};

std::optional<speed_t> speed_for(std::uint32_t baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    case 3000000: return B3000000;
    default: return std::nullopt;
    }
}

class TtyDevice final : public FtDevice {
public:
    TtyDevice(int fd, bool exclusive_flag_set, Clock& clock)
        : fd_(fd), exclusive_flag_set_(exclusive_flag_set), clock_(clock)
    {
    }
    ~TtyDevice() override { close(); }

    void set_usb_packet(int size) { usb_packet_ = size; }
    // Full-speed where sysfs tells nothing (a pseudo-terminal, another driver).
    std::uint32_t packet_payload() const override
    {
        return usb_packet_ > 2 ? static_cast<std::uint32_t>(usb_packet_ - 2) : FtDevice::packet_payload();
    }

    FtStatus set_baud_rate(std::uint32_t baud) override
    {
        const auto speed = speed_for(baud);
        if (!speed)
            return ft_status::invalid_baud_rate;
        return change_termios([&](termios& t) {
            cfsetispeed(&t, *speed);
            cfsetospeed(&t, *speed);
        }) ? ft_status::ok : ft_status::invalid_baud_rate;
    }

    FtStatus set_latency_timer(std::uint8_t milliseconds) override
    {
        if (milliseconds == 0)
            return ft_status::invalid_parameter;
        // A serial port has no latency timer of its own to set; the nearest thing is asking
        // the driver to hand bytes on at once.
        ask_for_low_latency(fd_);
        return fd_ >= 0 ? ft_status::ok : ft_status::invalid_handle;
    }

    FtStatus set_data_characteristics(std::uint8_t word_length, std::uint8_t stop_bits,
                                      std::uint8_t parity) override
    {
        if ((word_length != 7 && word_length != 8) || (stop_bits != 0 && stop_bits != 2) || parity > 4)
            return ft_status::invalid_parameter;
        return change_termios([&](termios& t) {
            t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
            t.c_cflag |= word_length == 8 ? CS8 : CS7;
            if (stop_bits == 2)
                t.c_cflag |= CSTOPB;
            switch (parity) {
            case 1: t.c_cflag |= PARENB | PARODD; break;
            case 2: t.c_cflag |= PARENB; break;
            case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
            case 4: t.c_cflag |= PARENB | CMSPAR; break;
            default: break;
            }
        }) ? ft_status::ok : ft_status::io_error;
    }

    FtStatus set_timeouts(std::uint32_t read_ms, std::uint32_t /*write_ms*/) override
    {
        // Writes block until the kernel has taken every byte; with no flow control the port
        // always drains, so they need no time-out of their own.
        read_timeout_ = milliseconds(read_ms);
        return fd_ >= 0 ? ft_status::ok : ft_status::invalid_handle;
    }

    FtStatus get_status(std::uint32_t* rx_queue, std::uint32_t* tx_queue, std::uint32_t* events) override
    {
        int waiting_in = 0;
        int waiting_out = 0;
        const bool ok = ioctl(fd_, FIONREAD, &waiting_in) == 0 && ioctl(fd_, TIOCOUTQ, &waiting_out) == 0;
        if (rx_queue)
            *rx_queue = ok ? static_cast<std::uint32_t>(waiting_in) : 0;
        if (tx_queue)
            *tx_queue = ok ? static_cast<std::uint32_t>(waiting_out) : 0;
        if (events)
            *events = 0;
        return ok ? ft_status::ok : ft_status::io_error;
    }

    FtStatus get_queue_status(std::uint32_t* rx_queue) override
    {
        int waiting = 0;
        bool ok = ioctl(fd_, FIONREAD, &waiting) == 0;
        if (ok && waiting == 0) {
            // The device port polls the queue back to back while it waits for an answer. When
            // nothing is there, wait up to 1 ms for a byte before answering, so such a wait does
            // not keep a whole core busy; an answer still shows as soon as it arrives.
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 1) > 0) {
                if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                    // The other end is gone and poll() no longer waits: pause here instead.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    ok = false;
                } else {
                    ok = ioctl(fd_, FIONREAD, &waiting) == 0;
                }
            }
        }
        if (rx_queue)
            *rx_queue = ok ? static_cast<std::uint32_t>(waiting) : 0;
        return ok ? ft_status::ok : ft_status::io_error;
    }

    FtStatus purge(std::uint32_t mask) override
    {
        const bool receive = (mask & ft_purge_rx) != 0;
        const bool transmit = (mask & ft_purge_tx) != 0;
        if (!receive && !transmit)
            return ft_status::ok;
        const int selector = receive && transmit ? TCIOFLUSH : receive ? TCIFLUSH : TCOFLUSH;
        return tcflush(fd_, selector) == 0 ? ft_status::ok : ft_status::io_error;
    }

    FtStatus read(void* buffer, std::uint32_t count, std::uint32_t* received) override
    {
        return read_until_deadline(
            clock_, read_timeout_, static_cast<std::uint8_t*>(buffer), count, received,
            [this](std::uint8_t* out, std::uint32_t wanted) {
                // VMIN = VTIME = 0: read() hands over what is there and never blocks.
                ReadStep step;
                while (step.taken < wanted) {
                    const ssize_t n = ::read(fd_, out + step.taken, wanted - step.taken);
                    if (n > 0) {
                        step.taken += static_cast<std::uint32_t>(n);
                        continue;
                    }
                    step.failed = n < 0 && errno != EAGAIN && errno != EINTR;
                    break;
                }
                return step;
            },
            [this](Clock::TimePoint deadline, std::uint32_t) {
                const auto left = std::chrono::ceil<milliseconds>(deadline - clock_.now());
                pollfd p{fd_, POLLIN, 0};
                const int ready = poll(&p, 1, static_cast<int>(std::clamp(left, milliseconds{0}, longest_poll).count()));
                // Hung up (reader unplugged) or the port is gone: what is still buffered is
                // taken, and no more can come.
                return !(ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)));
            });
    }

    FtStatus write(const void* buffer, std::uint32_t count, std::uint32_t* written) override
    {
        const auto* in = static_cast<const unsigned char*>(buffer);
        std::uint32_t sent = 0;
        FtStatus status = ft_status::ok;
        while (sent < count) {
            const ssize_t n = ::write(fd_, in + sent, count - sent);
            if (n > 0) {
                sent += static_cast<std::uint32_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                status = ft_status::io_error;
                break;
            }
        }
        if (written)
            *written = sent;
        return status;
    }

    FtStatus close() override
    {
        if (fd_ < 0)
            return ft_status::ok;
        // The exclusive flag outlives our descriptor while anyone else holds the tty open;
        // clear it or the next open fails with EBUSY.
        if (exclusive_flag_set_)
            ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
        return ft_status::ok;
    }

    static void ask_for_low_latency(int fd)
    {
        // Asks the driver (ftdi_sio) to pass bytes on within 1 ms instead of its 16 ms default.
        // Pseudo-terminals and some drivers refuse; the port works without it, only slower.
        serial_struct serial{};
        if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
            serial.flags |= ASYNC_LOW_LATENCY;
            ioctl(fd, TIOCSSERIAL, &serial);
        }
    }

private:
    int usb_packet_ = 0;
    bool change_termios(const std::function<void(termios&)>& change)
    {
        termios t{};
        if (tcgetattr(fd_, &t) != 0)
            return false;
        change(t);
        return tcsetattr(fd_, TCSANOW, &t) == 0;
    }

    int fd_;
    bool exclusive_flag_set_;
    Clock& clock_;
    milliseconds read_timeout_{2000};
};

QString qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

FtOpenResult busy(const std::string& path)
{
    return open_failure(ft_status::device_not_opened,
                        {QT_TRANSLATE_NOOP("Zorvi", "%1 is busy: another program has it open."), {qpath(path)}});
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

// Raw bytes, 1,000,000 baud 8N1, no flow control, reads that never block.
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

FtOpenResult open_tty_device(const std::string& path, Clock& clock)
{
    // O_NONBLOCK keeps open() from waiting for a carrier line; it is cleared once CLOCAL is set.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return open_failure(ft_status::device_not_found,
                                {QT_TRANSLATE_NOOP("Zorvi", "No such port: %1. Is the reader plugged in?"), {qpath(path)}});
        case EACCES:
        case EPERM:
            return open_failure(ft_status::device_not_opened,
                                {QT_TRANSLATE_NOOP("Zorvi", "Permission denied on %1: add yourself to the dialout "
                                                            "group or install the udev rule."),
                                 {qpath(path)}});
        case EBUSY:
            return busy(path);
        default:
            return open_failure(ft_status::device_not_opened,
                                {QT_TRANSLATE_NOOP("Zorvi", "Could not open %1: %2"),
                                 {qpath(path), QString::fromLocal8Bit(std::strerror(error))}});
        }
    }

    // Until TIOCEXCL is set the exclusive flag may be someone else's: close without touching it.
    if (!isatty(fd)) {
        ::close(fd);
        return open_failure(ft_status::device_not_opened,
                            {QT_TRANSLATE_NOOP("Zorvi", "%1 is not a serial port."), {qpath(path)}});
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
    auto device = std::make_unique<TtyDevice>(fd, set_exclusive_flag, clock); // closes fd on every path
    // The chip behind a kernel FTDI port, as sysfs tells it: its packets size the long reads.
    device->set_usb_packet(describe_serial_port(path).bulk_in_packet);
    if (!configure_line(fd))
        return open_failure(ft_status::device_not_opened,
                            {QT_TRANSLATE_NOOP("Zorvi", "Could not set %1 to 1,000,000 baud 8N1: %2"),
                             {qpath(path), QString::fromLocal8Bit(std::strerror(errno))}});
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return open_failure(ft_status::device_not_opened,
                            {QT_TRANSLATE_NOOP("Zorvi", "Could not set up %1: %2"),
                             {qpath(path), QString::fromLocal8Bit(std::strerror(errno))}});
    TtyDevice::ask_for_low_latency(fd);

    return open_success(std::move(device));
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
    backend.open = [](std::optional<std::string_view> rest, Clock& clock) -> Expected<FtOpener> {
        auto path = parse_tty_address(rest);
        if (!path)
            return path.result;
        return FtOpener([path = std::move(*path), &clock] { return open_tty_device(path, clock); });
    };
    return backend;
}

} // namespace zorvi
