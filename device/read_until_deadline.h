#pragma once

#include "device/clock.h"
#include "device/result.h"

namespace zorvi {

// What one look at a backend's receive side brought.
struct ReadStep {
    int taken = 0;       // bytes moved into the caller's buffer
    bool failed = false; // the device broke or is gone: nothing more will come
};

// The read of the backends that have no queue of their own (a tty, the reader model): waits
// until `count` bytes have arrived or `deadline` has come on the clock.
//   take(out, wanted) -> ReadStep   moves what has arrived, at most `wanted` bytes, without waiting;
//   wait(deadline, wanted) -> bool   pauses until more may have arrived (never past `deadline`);
//                                    false when the device is gone, after which one last take
//                                    collects what it still held.
// Waits only after a take that brought nothing. A short count is Outcome::timeout, a device that
// failed Outcome::failure.
template <typename Take, typename Wait>
Transfer read_until_deadline(Clock& clock, Clock::TimePoint deadline, unsigned char* out, int count, Take&& take,
                             Wait&& wait)
{
    int got = 0;
    while (got < count) {
        const ReadStep step = take(out + got, count - got);
        got += step.taken;
        if (step.failed)
            return {got, failed(Outcome::failure)};
        if (got >= count || clock.now() >= deadline)
            break;
        if (step.taken == 0 && !wait(deadline, count - got)) {
            got += take(out + got, count - got).taken;
            return {got, failed(Outcome::failure)};
        }
    }
    return {got, got >= count ? success() : failed(Outcome::timeout)};
}

} // namespace zorvi
