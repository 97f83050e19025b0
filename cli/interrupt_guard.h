#pragma once

#include <atomic>
#include <csignal>
#include <iterator>
#include <string_view>

namespace zorvi::cli {

// Set by Ctrl-C (SIGINT), SIGTERM or SIGHUP while an InterruptGuard lives.
extern std::atomic_bool interrupt_requested;

// Ctrl-C (and a polite kill: SIGTERM, or a closed terminal: SIGHUP) asks the operation to stop at
// its next step, so the port and the files are closed as on every other ending; a second signal
// ends the program at once, after the line given to say_on_second_signal().
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    // What is left on disk if the program is ended at once, written to `fd` then; an empty line
    // says nothing. A line too long to keep is not said in part: nothing is said.
    static void say_on_second_signal(int fd, std::string_view line);
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    static constexpr int signals_[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[std::size(signals_)]{};
};

} // namespace zorvi::cli
