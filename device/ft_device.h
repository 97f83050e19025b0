#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "device/result.h"

namespace zorvi {

// Result of every bridge operation, numbered as FTDI's D2XX library numbers them: 0 is success.
using FtStatus = std::uint32_t;
namespace ft_status {
inline constexpr FtStatus ok = 0;
inline constexpr FtStatus invalid_handle = 1;
inline constexpr FtStatus device_not_found = 2;
inline constexpr FtStatus device_not_opened = 3;
inline constexpr FtStatus io_error = 4;
inline constexpr FtStatus insufficient_resources = 5;
inline constexpr FtStatus invalid_parameter = 6;
inline constexpr FtStatus invalid_baud_rate = 7;
} // namespace ft_status

// Purge mask bits of purge().
inline constexpr std::uint32_t ft_purge_rx = 1;
inline constexpr std::uint32_t ft_purge_tx = 2;

// One open USB-serial bridge: the D2XX operations the device port needs, with D2XX's arguments and
// results. A backend (libftdi, a kernel tty, the in-process reader model) implements it.
//
// Semantics every backend keeps:
//  - read() waits until `count` bytes have arrived or the read time-out set by set_timeouts() has
//    passed since the call began, and reports how many it stored in *received (one loop for all:
//    read_until_deadline.h);
//  - get_queue_status() reports bytes that a read would return at once. When there are none it
//    may wait up to about 1 ms for the first one, on the clock or in the kernel, without keeping
//    the processor busy: callers poll it back to back while they wait for an answer, and a silent
//    reader must not cost a core. It returns as soon as a byte is there;
//  - get_status() reports the queues as they are, without that wait: it is how a caller asks
//    whether anything more came after an answer, once per exchange;
//  - purge() drops what the bridge and the backend hold in the chosen directions;
//  - close() releases the device; the object is destroyed afterwards.
// A device that has left the bus makes every call fail with device_not_found.
// Counts passed by pointer are written on every call that reports them.
class FtDevice {
public:
    virtual ~FtDevice() = default;

    virtual FtStatus set_baud_rate(std::uint32_t baud) = 0;
    virtual FtStatus set_latency_timer(std::uint8_t milliseconds) = 0;
    // word length 8; stop bits 0 = one stop bit; parity 0 = none.
    virtual FtStatus set_data_characteristics(std::uint8_t word_length, std::uint8_t stop_bits,
                                              std::uint8_t parity) = 0;
    virtual FtStatus set_timeouts(std::uint32_t read_ms, std::uint32_t write_ms) = 0;
    virtual FtStatus get_status(std::uint32_t* rx_queue, std::uint32_t* tx_queue, std::uint32_t* events) = 0;
    virtual FtStatus get_queue_status(std::uint32_t* rx_queue) = 0;
    virtual FtStatus purge(std::uint32_t mask) = 0;
    virtual FtStatus read(void* buffer, std::uint32_t count, std::uint32_t* received) = 0;
    virtual FtStatus write(const void* buffer, std::uint32_t count, std::uint32_t* written) = 0;
    virtual FtStatus close() = 0;

    // Data bytes in one USB packet from the bridge to the host: 62 on full-speed FTDI chips, 510
    // on high-speed ones. An answer of a whole number of packets never waits for the chip's
    // latency timer; where nothing tells the chip, full-speed. 0: no packets (a model without
    // link timing), every length is as quick.
    virtual std::uint32_t packet_payload() const { return 62; }
    // The bridge's USB serial number; empty when it has none or there is no USB device.
    virtual std::string serial_number() const { return {}; }
};

struct FtOpenResult {
    std::unique_ptr<FtDevice> device; // null when the open failed
    FtStatus status = ft_status::device_not_found;
    Message reason;                   // why the open failed, in words a user can act on
};

inline FtOpenResult open_failure(FtStatus status, Message reason)
{
    FtOpenResult result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

inline FtOpenResult open_success(std::unique_ptr<FtDevice> device)
{
    FtOpenResult result;
    result.device = std::move(device);
    result.status = ft_status::ok;
    return result;
}

// The reader's line: 1,000,000 baud, 8 data bits, one stop bit, no parity (D2XX numbering:
// stop bits 0 = one, parity 0 = none).
inline constexpr std::uint32_t link_baud_rate = 1'000'000;
inline constexpr std::uint8_t link_word_length = 8;
inline constexpr std::uint8_t link_stop_bits = 0;
inline constexpr std::uint8_t link_parity = 0;

inline bool is_link_line(std::uint8_t word_length, std::uint8_t stop_bits, std::uint8_t parity)
{
    return word_length == link_word_length && stop_bits == link_stop_bits && parity == link_parity;
}

} // namespace zorvi
