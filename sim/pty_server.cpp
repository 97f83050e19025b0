#include "sim/pty_server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "sim/sim_words.h"

namespace zorvi {

namespace {

// With link timing, bytes arrive every 10 microseconds; writing them in batches at most this often
// keeps the server's CPU use low, much as the bridge's latency timer does on the real link.
constexpr auto min_batch_interval = std::chrono::milliseconds(1);

std::string system_error(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

void close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

Expected<std::unique_ptr<PtyServer>> PtyServer::create(std::shared_ptr<ReaderModel> model)
{
    const auto fail = [&](const std::string& why, int master, int slave, int w0, int w1) {
        close_fd(master);
        close_fd(slave);
        close_fd(w0);
        close_fd(w1);
        return Expected<std::unique_ptr<PtyServer>>(sim_failure(why));
    };

    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return fail(system_error("cannot create a pseudo-terminal"), -1, -1, -1, -1);
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return fail(system_error("cannot unlock the pseudo-terminal"), master, -1, -1, -1);
    const char* name = ::ptsname(master);
    if (!name)
        return fail(system_error("cannot name the pseudo-terminal"), master, -1, -1, -1);
    std::string path = name;

    int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        return fail(system_error(("cannot open " + path).c_str()), master, -1, -1, -1);
    termios settings{};
    if (::tcgetattr(slave, &settings) != 0)
        return fail(system_error("cannot read the terminal settings"), master, slave, -1, -1);
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&settings, B1000000);
    ::cfsetospeed(&settings, B1000000);
    if (::tcsetattr(slave, TCSANOW, &settings) != 0)
        return fail(system_error("cannot make the terminal raw"), master, slave, -1, -1);

    const int flags = ::fcntl(master, F_GETFL);
    if (flags < 0 || ::fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail(system_error("cannot make the terminal non-blocking"), master, slave, -1, -1);

    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail(system_error("cannot create a pipe"), master, slave, -1, -1);

    return std::unique_ptr<PtyServer>(new PtyServer(std::move(model), master, slave, wake[0], wake[1], path));
}

PtyServer::PtyServer(std::shared_ptr<ReaderModel> model, int master, int slave, int wake_read, int wake_write,
                     std::string path)
    : model_(std::move(model)), master_(master), slave_(slave), wake_read_(wake_read), wake_write_(wake_write),
      path_(std::move(path))
{
}

PtyServer::~PtyServer()
{
    close_terminal();
    close_fd(wake_read_);
    close_fd(wake_write_);
}

void PtyServer::close_terminal()
{
    close_fd(slave_);
    close_fd(master_);
}

void PtyServer::stop()
{
    stop_requested_ = true;
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already holds a wake-up.
    [[maybe_unused]] const auto written = ::write(wake_write_, &byte, 1);
}

Result PtyServer::run()
{
    if (master_ < 0)
        return sim_failure("the terminal is closed");
    Clock& clock = model_->clock();
    while (!stop_requested_) {
        if (Result flushed = flush_output(); !flushed.ok())
            return flushed;

        timespec timeout{};
        const timespec* wait_limit = nullptr; // no byte on its way: wait for input or stop()
        // Wake when the next unread byte has landed (it may have landed since flush_output()
        // looked), but gather bytes for at least a batch interval, unless the last of them lands
        // sooner.
        if (const auto next = model_->arrival_of(1)) {
            const Clock::TimePoint now = clock.now();
            const Clock::TimePoint last = model_->last_arrival().value_or(*next);
            const Clock::TimePoint wake = std::max(*next, std::min(now + min_batch_interval, last));
            // (Untimed answers carry the earliest time point: compare before subtracting.)
            const Clock::Duration wait = wake > now ? wake - now : Clock::Duration::zero();
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            wait_limit = &timeout;
        }
        pollfd fds[2] = {{master_, static_cast<short>(POLLIN | (outbox_sent_ < outbox_.size() ? POLLOUT : 0)), 0},
                         {wake_read_, POLLIN, 0}};
        const int ready = ::ppoll(fds, 2, wait_limit, nullptr);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return sim_failure(system_error("poll failed"));
        }
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wake_read_, drain, sizeof drain) > 0) {}
        }
        if (fds[0].revents & POLLIN) {
            if (Result forwarded = forward_input(); !forwarded.ok())
                return forwarded;
            if (ended_by_unplug_)
                return success();
        } else if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            return sim_failure("the pseudo-terminal failed");
        }
    }
    return success();
}

Result PtyServer::forward_input()
{
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            if (!model_->host_write(buffer, static_cast<std::size_t>(n))) {
                // The reader is gone: so is its serial port.
                ended_by_unplug_ = true;
                close_terminal();
                return success();
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return success();
        // The server's own slave descriptor keeps the terminal up, so an end of input or EIO is a
        // real failure.
        return sim_failure(n == 0 ? "the pseudo-terminal closed" : system_error("reading the pseudo-terminal failed"));
    }
}

Result PtyServer::flush_output()
{
    if (outbox_sent_ == outbox_.size()) {
        outbox_.clear();
        outbox_sent_ = 0;
    }
    if (const std::size_t arrived = model_->host_available()) {
        const std::size_t old_size = outbox_.size();
        outbox_.resize(old_size + arrived);
        outbox_.resize(old_size + model_->host_read(outbox_.data() + old_size, arrived));
    }
    while (outbox_sent_ < outbox_.size()) {
        const ssize_t n = ::write(master_, outbox_.data() + outbox_sent_, outbox_.size() - outbox_sent_);
        if (n > 0) {
            outbox_sent_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return success(); // the terminal is full; poll says when it has room
        return sim_failure(system_error("writing the pseudo-terminal failed"));
    }
    return success();
}

} // namespace zorvi
