#include "device/buffered_serial_device.h"

#include <algorithm>
#include <cstring>

#include "device/clock.h"
#include "device/read_until_deadline.h"

namespace zorvi {

namespace {

// One gather takes at most this much; the chip's own buffers are smaller.
constexpr int gather_chunk = 4096;

} // namespace

BufferedSerialDevice::BufferedSerialDevice(std::unique_ptr<RawUsbSerial> raw, Clock& clock)
    : raw_(std::move(raw)), clock_(clock)
{
}

BufferedSerialDevice::~BufferedSerialDevice()
{
    // A device dropped without close() (a failed open further up) still releases the chip.
    close();
}

FtStatus BufferedSerialDevice::set_baud_rate(std::uint32_t baud)
{
    if (baud == 0 || baud > 12'000'000)
        return ft_status::invalid_baud_rate;
    return raw_->set_baud_rate(static_cast<int>(baud)) == 0 ? ft_status::ok : ft_status::invalid_baud_rate;
}

FtStatus BufferedSerialDevice::set_latency_timer(std::uint8_t milliseconds)
{
    if (milliseconds == 0)
        return ft_status::invalid_parameter;
    return raw_->set_latency_timer(milliseconds) == 0 ? ft_status::ok : ft_status::io_error;
}

FtStatus BufferedSerialDevice::set_data_characteristics(std::uint8_t word_length, std::uint8_t stop_bits,
                                                        std::uint8_t parity)
{
    const bool valid = (word_length == 7 || word_length == 8) && (stop_bits == 0 || stop_bits == 2) && parity <= 4;
    if (!valid)
        return ft_status::invalid_parameter;
    return raw_->set_line_property(word_length, stop_bits, parity) == 0 ? ft_status::ok : ft_status::io_error;
}

FtStatus BufferedSerialDevice::set_timeouts(std::uint32_t read_ms, std::uint32_t /*write_ms*/)
{
    // The write side has no time-out of its own: the chip library's write finishes or fails.
    // A read time-out of 0 returns what is there at once; this program never waits without end.
    read_timeout_ = std::chrono::milliseconds(read_ms);
    return ft_status::ok;
}

FtStatus BufferedSerialDevice::get_status(std::uint32_t* rx_queue, std::uint32_t* tx_queue, std::uint32_t* events)
{
    // What the chip has by now, without the pause get_queue_status makes on an empty queue.
    const bool ok = gather();
    if (rx_queue)
        *rx_queue = static_cast<std::uint32_t>(buffered_.size());
    const FtStatus status = ok ? ft_status::ok : failure();
    if (tx_queue)
        *tx_queue = 0; // the chip library sends synchronously: nothing waits to go out
    if (events)
        *events = 0;
    return status;
}

FtStatus BufferedSerialDevice::get_queue_status(std::uint32_t* rx_queue)
{
    const Clock::TimePoint start = clock_.now();
    bool ok = gather();
    // A chip read that itself took that long (one that waits for the chip) gets no pause on top.
    if (ok && buffered_.empty() && clock_.now() < start + poll_pause) {
        raw_->wait_readable(clock_, start + poll_pause);
        ok = gather();
    }
    if (rx_queue)
        *rx_queue = static_cast<std::uint32_t>(buffered_.size());
    return ok ? ft_status::ok : failure();
}

FtStatus BufferedSerialDevice::purge(std::uint32_t mask)
{
    const bool receive = (mask & ft_purge_rx) != 0;
    const bool transmit = (mask & ft_purge_tx) != 0;
    if (receive)
        buffered_.clear();
    if (!receive && !transmit)
        return ft_status::ok;
    return raw_->flush(receive, transmit) == 0 ? ft_status::ok : failure();
}

FtStatus BufferedSerialDevice::read(void* buffer, std::uint32_t count, std::uint32_t* received)
{
    const FtStatus status = read_until_deadline(
        clock_, read_timeout_, static_cast<std::uint8_t*>(buffer), count, received,
        [this](std::uint8_t* out, std::uint32_t wanted) {
            ReadStep step;
            step.taken = take(out, wanted);
            if (step.taken < wanted) {
                step.failed = !gather();
                step.taken += take(out + step.taken, wanted - step.taken);
            }
            return step;
        },
        [this](Clock::TimePoint deadline, std::uint32_t) {
            raw_->wait_readable(clock_, deadline);
            return !raw_->gone();
        });
    return status == ft_status::ok ? status : failure();
}

FtStatus BufferedSerialDevice::write(const void* buffer, std::uint32_t count, std::uint32_t* written)
{
    const int sent = count == 0 ? 0 : raw_->write_some(static_cast<const std::uint8_t*>(buffer), static_cast<int>(count));
    if (written)
        *written = sent > 0 ? static_cast<std::uint32_t>(sent) : 0;
    return sent < 0 ? failure() : ft_status::ok;
}

FtStatus BufferedSerialDevice::close()
{
    if (!closed_) {
        closed_ = true;
        buffered_.clear();
        raw_->close();
    }
    return ft_status::ok;
}

std::uint32_t BufferedSerialDevice::packet_payload() const
{
    return static_cast<std::uint32_t>(raw_->packet_payload());
}

FtStatus BufferedSerialDevice::failure()
{
    return !closed_ && raw_->gone() ? ft_status::device_not_found : ft_status::io_error;
}

bool BufferedSerialDevice::gather()
{
    if (closed_)
        return false;
    std::uint8_t chunk[gather_chunk];
    const int n = raw_->read_some(chunk, gather_chunk);
    if (n < 0)
        return false;
    buffered_.insert(buffered_.end(), chunk, chunk + n);
    return true;
}

std::uint32_t BufferedSerialDevice::take(std::uint8_t* out, std::uint32_t max)
{
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(max, buffered_.size()));
    if (n == 0)
        return 0;
    std::memcpy(out, buffered_.data(), n);
    buffered_.erase(buffered_.begin(), buffered_.begin() + n);
    return n;
}

} // namespace zorvi
