#pragma once

#include <chrono>
#include <cstdint>

#include "device/clock.h"
#include "device/ft_device.h"

namespace zorvi {

// What one look at a backend's receive side brought.
struct ReadStep {
    std::uint32_t taken = 0; // bytes moved into the caller's buffer
    bool failed = false;     // the device broke or is gone: nothing more will come
};

// The read of every backend: waits until `count` bytes have arrived or `timeout` has passed on
// the clock since the call began.
//   take(out, wanted) -> ReadStep   moves what has arrived, at most `wanted` bytes, without waiting;
//   wait(deadline, wanted) -> bool   pauses until more may have arrived (never past `deadline`);
//                                    false when the device is gone, after which one last take
//                                    collects what it still held.
// Waits only after a take that brought nothing. Stores the count in *received; io_error when
// the device failed, ok otherwise (a time-out shows as a short count).
template <typename Take, typename Wait>
FtStatus read_until_deadline(Clock& clock, Clock::Duration timeout, std::uint8_t* out, std::uint32_t count,
                             std::uint32_t* received, Take&& take, Wait&& wait)
{
    const Clock::TimePoint deadline = clock.now() + timeout;
    std::uint32_t got = 0;
    FtStatus status = ft_status::ok;
    while (got < count) {
        const ReadStep step = take(out + got, count - got);
        got += step.taken;
        if (step.failed) {
            status = ft_status::io_error;
            break;
        }
        if (got >= count || clock.now() >= deadline)
            break;
        if (step.taken == 0 && !wait(deadline, count - got)) {
            got += take(out + got, count - got).taken;
            status = ft_status::io_error;
            break;
        }
    }
    if (received)
        *received = got;
    return status;
}

} // namespace zorvi
