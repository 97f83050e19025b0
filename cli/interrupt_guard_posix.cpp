#include "cli/interrupt_guard.h"

#include <csignal>
#include <iterator>

namespace zorvi::cli {

namespace {

constexpr int caught_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous_actions[std::size(caught_signals)]{};

extern "C" void on_interrupt(int signal)
{
    if (!interrupt_requested.exchange(true))
        return;
    InterruptGuard::say_last_words();
    // End as the signal itself ends a program, so whoever started it sees why.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void InterruptGuard::catch_interrupts()
{
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(caught_signals); ++i)
        sigaction(caught_signals[i], &action, &previous_actions[i]);
}

void InterruptGuard::release_interrupts()
{
    for (std::size_t i = 0; i < std::size(caught_signals); ++i)
        sigaction(caught_signals[i], &previous_actions[i], nullptr);
}

} // namespace zorvi::cli
