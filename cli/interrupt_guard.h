#pragma once

#include <atomic>
#include <csignal>
#include <iterator>

namespace zorvi::cli {

// Set by Ctrl-C (SIGINT), SIGTERM or SIGHUP while an InterruptGuard lives.
extern std::atomic_bool interrupt_requested;

// Ctrl-C (and a polite kill: SIGTERM, or a closed terminal: SIGHUP) asks the operation to stop at
// its next step, so the port and the files are closed as on every other ending; a second signal
// ends the program at once.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    static constexpr int signals_[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[std::size(signals_)] {};
};

} // namespace zorvi::cli
