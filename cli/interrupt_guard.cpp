#include "cli/interrupt_guard.h"

namespace zorvi::cli {

std::atomic_bool interrupt_requested{false};
static_assert(std::atomic_bool::is_always_lock_free, "the signal handler sets this flag");

namespace {

extern "C" void on_interrupt(int)
{
    interrupt_requested.store(true);
}

} // namespace

InterruptGuard::InterruptGuard()
{
    interrupt_requested.store(false);
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(signals_); ++i)
        sigaction(signals_[i], &action, &previous_[i]);
}

InterruptGuard::~InterruptGuard()
{
    for (std::size_t i = 0; i < std::size(signals_); ++i)
        sigaction(signals_[i], &previous_[i], nullptr);
}

} // namespace zorvi::cli
