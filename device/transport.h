#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/clock.h"
#include "device/result.h"

namespace zorvi {

// The reader's line: 1,000,000 baud, 8 data bits, no parity, one stop bit, no flow control.
inline constexpr std::uint32_t link_baud_rate = 1'000'000;
// The bridge's latency timer, where it has one: how long it holds a short answer before sending it.
inline constexpr std::chrono::milliseconds link_latency{2};

// One open link to a reader: the bytes both ways, and nothing about frames or commands (the port,
// USBPortWin, makes those of it). One class per backend (libftdi, a kernel tty, the reader model);
// the backend's opener in the table of device_backend.h makes it and sets the line in that one
// place, before it hands the transport out.
//
// The rules every backend keeps:
//  - read() waits until `count` bytes have come or `deadline` (on the clock the backend was opened
//    with) has passed, without keeping the processor busy, and returns at once when the count is
//    there. A short count is Outcome::timeout; Outcome::failure when the device broke or left the
//    bus (unplugged() then says which), after whatever it still held has been handed over;
//  - write() sends every byte or fails (Outcome::send_error); nothing waits to go out afterwards
//    that purge() could not drop;
//  - waiting() counts the bytes a read would take at once, without waiting for more;
//  - purge() drops what the bridge and the backend hold, both ways;
//  - unplugged(): the reader left the bus while open; every call fails from then on;
//  - the destructor closes the device, on every path.
// A Windows backend fits the same way: a COM port (com_backend_windows.cpp) opens with CreateFile,
// sets the line with SetCommState (its latency timer is the user's to set in Device Manager: the
// COM API has no call for it), reads with ReadFile under COMMTIMEOUTS set from the deadline,
// counts with ClearCommError and purges with PurgeComm; a D2XX backend calls FT_SetBaudRate, FT_SetDataCharacteristics,
// FT_SetFlowControl and FT_SetLatencyTimer in its open, waits on FT_SetEventNotification's event
// in read() and keeps D2XX's status numbers to itself, turning them into a Result here.
class Transport {
public:
    virtual ~Transport() = default;

    virtual Transfer read(unsigned char* buffer, int count, Clock::TimePoint deadline) = 0;
    virtual Transfer write(const unsigned char* bytes, int count) = 0;
    virtual Transfer waiting() = 0;
    virtual Result purge() = 0;
    virtual bool unplugged() const = 0;

    // Data bytes in one USB packet from the bridge to the host: 62 on full-speed FTDI chips, 510
    // on high-speed ones. An answer of a whole number of packets never waits for the chip's
    // latency timer. Full-speed where nothing tells; 0 where there are no packets (the reader
    // model without link timing), and every length is as quick.
    virtual int packet_payload() const { return 62; }
    // The bridge's USB serial number; empty when it has none or there is no USB device.
    virtual std::string serial_number() const { return {}; }
};

// Opens the link an address names, once per call (a port opens it again after each close); the
// failure says why in words a user can act on.
using TransportOpener = std::function<Expected<std::unique_ptr<Transport>>()>;

} // namespace zorvi
