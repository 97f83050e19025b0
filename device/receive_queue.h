#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "device/clock.h"

namespace zorvi {

// The bytes a bridge has handed to the host and nobody has read yet. One side (libusb's event
// thread, or the reader model) fills it, the port's thread empties it; either may be any thread.
// Once the device has left the bus or broken, the filling side ends the queue: what it holds can
// still be taken, and waits return at once.
class ReceiveQueue {
public:
    enum class End { open, gone, broken };

    void push(const std::uint8_t* data, std::size_t count);
    // Nothing more will come. The first reason given sticks.
    void end(End why);

    // Moves up to `max` bytes into `out` without waiting; the count moved.
    std::size_t take(std::uint8_t* out, std::size_t max);
    std::size_t size() const;
    void clear();
    End ended() const;

    // Waits until `count` bytes have been taken into `out` or `deadline` has come on `clock`.
    struct Read {
        std::size_t count = 0; // taken
        bool ended = false;    // the queue ended before the count was reached
    };
    Read read(Clock& clock, Clock::TimePoint deadline, std::uint8_t* out, std::size_t count);

private:
    // Waits until bytes are there, the queue ended, or `until` has come.
    void wait(Clock& clock, Clock::TimePoint until);

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::uint8_t> bytes_;
    End end_ = End::open;
};

} // namespace zorvi
