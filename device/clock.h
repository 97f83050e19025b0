#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace zorvi {

// The one source of time for the device link and the reader model. Every wait goes through it,
// so tests can run a three-second time-out without sleeping for three seconds.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    virtual ~Clock() = default;
    // Monotonic time: every deadline of the link and the link-timing model.
    virtual TimePoint now() = 0;
    // Blocks until now() has reached t (returns at once when it already has).
    virtual void sleep_until(TimePoint t) = 0;
    // The same for a pause that may end a little late (waiting for something that may never
    // come): it spends no processor time on being exact.
    virtual void pause_until(TimePoint t) { sleep_until(t); }
    // Waits, with `lock` held on entry and return, until `ready` holds or `t` has come; another
    // thread makes it hold and notifies `signal`. A clock that moves only when told has nobody to
    // notify it in time: it checks `ready`, pauses to `t` with the lock released, and checks again.
    virtual void wait_until(std::condition_variable& signal, std::unique_lock<std::mutex>& lock, TimePoint t,
                            const std::function<bool()>& ready);
};

// The real clocks of the machine.
Clock& system_clock();

// A clock that moves only when told to, or when someone sleeps on it. With a tick set, every
// reading advances it by that much, so a loop that polls without sleeping still times out.
// Thread-safe.
class ManualClock final : public Clock {
public:
    TimePoint now() override;
    void sleep_until(TimePoint t) override;

    void advance(Duration d);
    void set_tick(Duration d);
    Duration elapsed() const;

private:
    void advance_locked(Duration d);

    mutable std::mutex mutex_;
    Duration elapsed_{};
    Duration tick_{};
};

} // namespace zorvi
