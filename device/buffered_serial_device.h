#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "device/ft_device.h"
#include "device/raw_usb_serial.h"

namespace zorvi {

class Clock;

// FtDevice on top of a chip library that only offers "give me what you have": a read waits for its
// whole count up to the read time-out (the chip library's own wait between looks), and the queue
// count is what a non-blocking read has gathered into our own buffer.
class BufferedSerialDevice final : public FtDevice {
public:
    // The longest a queue count waits for a first byte, so that a caller polling it does not keep
    // a core busy.
    static constexpr std::chrono::milliseconds poll_pause{1};

    BufferedSerialDevice(std::unique_ptr<RawUsbSerial> raw, Clock& clock);
    ~BufferedSerialDevice() override;

    FtStatus set_baud_rate(std::uint32_t baud) override;
    FtStatus set_latency_timer(std::uint8_t milliseconds) override;
    FtStatus set_data_characteristics(std::uint8_t word_length, std::uint8_t stop_bits,
                                      std::uint8_t parity) override;
    FtStatus set_timeouts(std::uint32_t read_ms, std::uint32_t write_ms) override;
    FtStatus get_status(std::uint32_t* rx_queue, std::uint32_t* tx_queue, std::uint32_t* events) override;
    FtStatus get_queue_status(std::uint32_t* rx_queue) override;
    FtStatus purge(std::uint32_t mask) override;
    FtStatus read(void* buffer, std::uint32_t count, std::uint32_t* received) override;
    FtStatus write(const void* buffer, std::uint32_t count, std::uint32_t* written) override;
    FtStatus close() override;
    std::uint32_t packet_payload() const override;

private:
    // Moves what the chip has into buffered_; false when the chip reported an error.
    bool gather();
    std::uint32_t take(std::uint8_t* out, std::uint32_t max);
    // The status of a failed chip call: the device left the bus, or another failure.
    FtStatus failure();

    std::unique_ptr<RawUsbSerial> raw_;
    Clock& clock_;
    std::vector<std::uint8_t> buffered_; // received from the chip, not yet read by the caller
    std::chrono::milliseconds read_timeout_{2000};
    bool closed_ = false;
};

} // namespace zorvi
