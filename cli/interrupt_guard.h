#pragma once

#include <atomic>
#include <string_view>

namespace zorvi::cli {

// Set by Ctrl-C while an InterruptGuard lives (and on POSIX systems by SIGTERM or SIGHUP, on
// Windows by Ctrl-Break or the console window being closed).
extern std::atomic_bool interrupt_requested;

// Ctrl-C (and a polite kill: SIGTERM, or a closed terminal: SIGHUP; on Windows Ctrl-Break or a
// closed console window) asks the operation to stop at its next step, so the port and the files
// are closed as on every other ending; a second Ctrl-C ends the program at once, after the line
// given to say_on_second_signal().
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    // What is left on disk if the program is ended at once, written to `fd` then; an empty line
    // says nothing. A line too long to keep is not said in part: nothing is said.
    static void say_on_second_signal(int fd, std::string_view line);
    // Writes the line given to say_on_second_signal(): the system's handler calls it at the
    // second interrupt. Safe in a signal handler.
    static void say_last_words();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    // The system's part (interrupt_guard_posix.cpp, interrupt_guard_windows.cpp).
    static void catch_interrupts();
    static void release_interrupts();
};

} // namespace zorvi::cli
