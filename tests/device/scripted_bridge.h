#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "device/clock.h"
#include "device/transport.h"

namespace zorvi::test {

// A line to the reader played by the test: bytes arrive at chosen moments of a ManualClock, and a
// read waits for them as every transport does (for the whole count, up to its deadline) by
// sleeping on that clock. It keeps what the port wrote, and counts opens, closes and purges.
struct ScriptedBridge {
    explicit ScriptedBridge(ManualClock& clock) : clock(clock) {}

    ManualClock& clock;
    bool device_present = true;
    std::optional<int> write_limit;           // accept at most this many bytes a write
    std::optional<Clock::Duration> unplug_at; // the reader leaves the bus then
    std::vector<std::uint8_t> written;        // every byte the port wrote
    int opens = 0;
    int closes = 0;
    int purges = 0;

    // Bytes that reach the host once the clock has run `after` from its start.
    void deliver(std::vector<std::uint8_t> bytes, Clock::Duration after = {});
    // Bytes that have arrived and not been read.
    std::vector<std::uint8_t> queued();

    TransportOpener opener();

private:
    friend class ScriptedLink;
    void take_arrivals();
    bool gone() const { return unplug_at && clock.elapsed() >= *unplug_at; }

    struct Pending {
        Clock::Duration at;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Pending> pending_;
    std::deque<std::uint8_t> arrived_;
};

} // namespace zorvi::test
