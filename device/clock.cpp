#include "device/clock.h"

#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#elif defined(_WIN32)
#include <windows.h>
#include <timeapi.h>
#endif

namespace zorvi {

namespace {

class SystemClock final : public Clock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    void sleep_until(TimePoint t) override
    {
        // The link's waits are a few hundred microseconds to ten milliseconds long; the kernel's
        // default timer slack (50 us) and its wake-up latency would add up over thousands of
        // blocks. Sleep to just before the moment, then yield until it has come.
        ask_for_exact_timers();
        const TimePoint early = t - spin_margin;
        if (std::chrono::steady_clock::now() < early)
            std::this_thread::sleep_until(early);
        while (std::chrono::steady_clock::now() < t)
            std::this_thread::yield();
    }
    void pause_until(TimePoint t) override { std::this_thread::sleep_until(t); }
    void wait_until(std::condition_variable& signal, std::unique_lock<std::mutex>& lock, TimePoint t,
                    const std::function<bool()>& ready) override
    {
        signal.wait_until(lock, t, ready);
    }

private:
    static constexpr std::chrono::microseconds spin_margin{100};

    static void ask_for_exact_timers()
    {
#ifdef __linux__
        thread_local const bool asked = prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) == 0;
        (void)asked;
#elif defined(_WIN32)
        // Windows wakes sleepers on its timer tick, 15.6 ms unless a program asks for finer.
        static const bool asked = timeBeginPeriod(1) == TIMERR_NOERROR;
        (void)asked;
#endif
    }
};

} // namespace

void Clock::wait_until(std::condition_variable&, std::unique_lock<std::mutex>& lock, TimePoint t,
                       const std::function<bool()>& ready)
{
    if (ready())
        return;
    lock.unlock();
    pause_until(t);
    lock.lock();
}

Clock& system_clock()
{
    static SystemClock clock;
    return clock;
}

Clock::TimePoint ManualClock::now()
{
    std::lock_guard lock(mutex_);
    advance_locked(tick_);
    return TimePoint{} + elapsed_;
}

void ManualClock::sleep_until(TimePoint t)
{
    std::lock_guard lock(mutex_);
    const auto target = t - TimePoint{};
    if (target > elapsed_)
        elapsed_ = target;
}

void ManualClock::advance(Duration d)
{
    std::lock_guard lock(mutex_);
    advance_locked(d);
}

void ManualClock::set_tick(Duration d)
{
    std::lock_guard lock(mutex_);
    tick_ = d;
}

Clock::Duration ManualClock::elapsed() const
{
    std::lock_guard lock(mutex_);
    return elapsed_;
}

void ManualClock::advance_locked(Duration d)
{
    if (d > Duration::zero())
        elapsed_ += d;
}

} // namespace zorvi
