#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "device/clock.h"
#include "device/receive_queue.h"

namespace zorvi {

class ReaderModel;

// How an FTDI bridge hands the reader's bytes to the host, for a model with link timing: in USB
// packets of `payload` data bytes (62 on a full-speed chip), one as soon as a packet's worth has
// come off the line, and otherwise what the chip holds once its latency timer, counted from the
// last packet it sent, runs out (with nothing held, a packet of status bytes only, which the
// host does not see). A host read is always waiting, as the libftdi backend keeps one. Without
// link timing every byte is there at once, as before.
class BridgePackets {
public:
    static constexpr int full_speed_payload = 62;
    static constexpr std::chrono::milliseconds chip_default_latency{16};

    explicit BridgePackets(ReaderModel& model, int payload = full_speed_payload);

    void set_latency(std::chrono::milliseconds latency);
    int payload() const { return payload_; }

    // Bytes the host has been handed and not read yet.
    std::size_t available();
    std::size_t read(std::uint8_t* out, std::size_t max);
    // When the bridge next hands something over (possibly nothing but status bytes); nothing
    // when no byte is on its way or held.
    std::optional<Clock::TimePoint> next_packet();
    // The earliest moment the host can hold `wanted` bytes: when the last of them reaches the
    // chip (its packet goes over then or later), or the next packet when that comes later; what
    // next_packet() gives when the reader has not sent that many. A read waiting for a block
    // sleeps once, not once per packet.
    std::optional<Clock::TimePoint> earliest_for(std::size_t wanted);
    // Drops what the host was handed and what the chip holds; bytes still on the line come after.
    void purge();

private:
    bool timed() const;
    void advance(Clock::TimePoint now);
    void hand_over(std::size_t count, Clock::TimePoint at);

    ReaderModel& model_;
    int payload_;
    Clock::Duration latency_{chip_default_latency};
    Clock::TimePoint last_packet_;
    ReceiveQueue handed_;
};

} // namespace zorvi
