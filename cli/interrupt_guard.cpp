#include "cli/interrupt_guard.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace zorvi::cli {

std::atomic_bool interrupt_requested{false};
static_assert(std::atomic_bool::is_always_lock_free, "the signal handler sets this flag");

namespace {

// The handler may only read memory that is there already: the line is kept in a fixed buffer,
// and its length is zero while it is being changed.
std::array<char, 16384> last_words{};
std::atomic<std::size_t> last_words_length{0};
std::atomic_int last_words_fd{STDERR_FILENO};
static_assert(std::atomic<std::size_t>::is_always_lock_free && std::atomic_int::is_always_lock_free);

} // namespace

void InterruptGuard::say_last_words()
{
    const int saved_errno = errno;
    const std::size_t length = last_words_length.load();
    const int fd = last_words_fd.load();
    for (std::size_t done = 0; done < length;) {
        const auto n = ::write(fd, last_words.data() + done, static_cast<unsigned>(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    errno = saved_errno;
}

void InterruptGuard::say_on_second_signal(int fd, std::string_view line)
{
    last_words_length.store(0);
    // An empty line is a null view: memcpy must not be handed its null pointer.
    if (line.empty() || line.size() > last_words.size())
        return;
    std::memcpy(last_words.data(), line.data(), line.size());
    last_words_fd.store(fd);
    last_words_length.store(line.size());
}

InterruptGuard::InterruptGuard()
{
    interrupt_requested.store(false);
    last_words_length.store(0);
    catch_interrupts();
}

InterruptGuard::~InterruptGuard()
{
    last_words_length.store(0);
    release_interrupts();
}

} // namespace zorvi::cli
