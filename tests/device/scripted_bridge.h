#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/clock.h"
#include "device/ft_device.h"
#include "device/usb_port_win.h"

namespace zorvi::test {

// A USB bridge played by the test: it records every call the port makes, delivers bytes at chosen
// moments of a ManualClock and waits in read() the way D2XX does (for the whole count, up to the
// read time-out), by sleeping on that clock.
struct ScriptedBridge {
    explicit ScriptedBridge(ManualClock& clock) : clock(clock) {}

    ManualClock& clock;
    std::vector<std::string> calls;           // "open", "set_baud_rate 1000000", "read 1", ...
    std::map<std::string, FtStatus> failing;  // operation name -> status it returns
    bool device_present = true;
    std::uint32_t rx_at_open = 0;             // added to the queue counts get_status reports
    std::uint32_t tx_at_open = 0;
    std::optional<std::uint32_t> write_limit; // accept at most this many bytes a write
    std::vector<std::uint8_t> written;        // every byte the port wrote
    std::uint32_t read_timeout_ms = 0;

    // Bytes that reach the bridge once the clock has run `after` from its start.
    void deliver(std::vector<std::uint8_t> bytes, Clock::Duration after = {});
    // Bytes that have arrived and not been read.
    std::vector<std::uint8_t> queued();
    int count_of(const std::string& call) const;

    // An opener for USBPortWin that hands out a device on this bridge.
    USBPortWin::Opener opener();

private:
    friend class ScriptedFtDevice;
    void take_arrivals();

    struct Pending { Clock::Duration at; std::vector<std::uint8_t> bytes; };
    std::deque<Pending> pending_;
    std::deque<std::uint8_t> arrived_;
};

} // namespace zorvi::test
