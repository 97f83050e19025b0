#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "device/clock.h"

namespace zorvi {

// The few raw transfers a USB-serial chip library offers. libftdi's reads return whatever the chip
// has (often nothing) and never wait for a count; BufferedSerialDevice builds the D2XX-style
// waits and queue counts on top of this, so that logic can be tested without a chip.
class RawUsbSerial {
public:
    virtual ~RawUsbSerial() = default;

    // Takes what the chip has right now, at most `capacity` bytes: the count, 0, or < 0 on error.
    virtual int read_some(std::uint8_t* buffer, int capacity) = 0;
    // Sends `count` bytes: the count sent, or < 0 on error.
    virtual int write_some(const std::uint8_t* data, int count) = 0;
    // Drops what the chip holds in the chosen directions; 0 on success.
    virtual int flush(bool receive, bool transmit) = 0;

    // Line settings; 0 on success. Word length 7 or 8, stop bits 0 (one) or 2 (two), parity
    // 0 none, 1 odd, 2 even, 3 mark, 4 space.
    virtual int set_baud_rate(int baud) = 0;
    virtual int set_latency_timer(std::uint8_t milliseconds) = 0;
    virtual int set_line_property(int word_length, int stop_bits, int parity) = 0;

    // Waits until read_some would bring something, the chip has failed, or `until` (on `clock`)
    // has come; returns at once when something is waiting. This default is for a chip library
    // whose reads only return what there is: a short pause on the clock, so that a caller that
    // waits for an answer does not keep a core busy.
    virtual void wait_readable(Clock& clock, Clock::TimePoint until)
    {
        const Clock::TimePoint now = clock.now();
        if (now < until)
            clock.pause_until(std::min(now + std::chrono::milliseconds(1), until));
    }
    // The device has left the bus: nothing more will come and every call fails.
    virtual bool gone() { return false; }
    // Data bytes in one USB packet from the chip: 62 on full-speed FTDI chips, 510 on high-speed.
    virtual int packet_payload() const { return 62; }

    // Releases the chip; called once.
    virtual void close() = 0;
};

} // namespace zorvi
