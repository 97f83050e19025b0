#include "emulated_bridge/emulated_ftdi_chip.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "device/clock.h"
#include "sim/reader_model.h"
#include "sim/sim_options.h"

namespace zorvi::bridge {

namespace {

// FTDI's default product ids and bcdDevice values; packet sizes and buffers from the data sheets
// (FT232R: 256-byte receive and 128-byte transmit buffer; FT232H: 1 KB each).
constexpr std::array<ChipKind, 2> chip_kinds = {{
    {"ft232r", 0x6001, 0x0600, 64, 256, 128, 8, "FT232R USB UART"},
    {"ft232h", 0x6014, 0x0900, 512, 1024, 1024, 64, "Single RS232-HS"},
}};

// The reader's line.
constexpr std::uint32_t reader_baud = 1'000'000;
constexpr std::uint16_t line_8n1 = 0x0008;
constexpr auto byte_time = std::chrono::microseconds(10);

// FTDI vendor requests.
constexpr std::uint8_t request_reset = 0x00;
constexpr std::uint8_t request_modem_ctrl = 0x01;
constexpr std::uint8_t request_flow_ctrl = 0x02;
constexpr std::uint8_t request_baud_rate = 0x03;
constexpr std::uint8_t request_data = 0x04;
constexpr std::uint8_t request_poll_modem_status = 0x05;
constexpr std::uint8_t request_event_char = 0x06;
constexpr std::uint8_t request_error_char = 0x07;
constexpr std::uint8_t request_set_latency = 0x09;
constexpr std::uint8_t request_get_latency = 0x0A;
constexpr std::uint8_t request_bitmode = 0x0B;
constexpr std::uint8_t request_read_eeprom = 0x90;

// Reset values, named from the chip's side: "purge RX" empties what the host sent and the chip
// has not put on the line yet; "purge TX" empties what came from the line for the host.
constexpr std::uint16_t reset_sio = 0;
constexpr std::uint16_t reset_purge_from_host = 1;
constexpr std::uint16_t reset_purge_to_host = 2;

constexpr std::uint8_t modem_status = 0x01;     // first status byte of every packet
constexpr std::uint8_t line_status_idle = 0x60; // transmitter empty
constexpr std::uint8_t line_status_overrun = 0x02;

bool is_high_speed(const ChipKind& kind)
{
    return kind.packet_size == 512;
}

// The baud rate a divisor gives: 14 bits of integer divisor and 3 bits of eighths (coded as the
// FTDI application note on baud rates tables them) of a 3 MHz clock, or 12 MHz on the high-speed
// chips when bit 17 is set.
std::uint32_t baud_from_divisor(const ChipKind& kind, std::uint16_t value, std::uint16_t index)
{
    const std::uint32_t encoded = value | (is_high_speed(kind) ? (static_cast<std::uint32_t>(index >> 8) << 16)
                                                               : (static_cast<std::uint32_t>(index) << 16));
    constexpr std::array<int, 8> eighths_of_code = {0, 4, 2, 1, 3, 5, 6, 7};
    const int whole = static_cast<int>(encoded & 0x3FFF);
    const int eighths = eighths_of_code[(encoded >> 14) & 7];
    const double base = (is_high_speed(kind) && (encoded & 0x20000)) ? 12'000'000.0 : 3'000'000.0;
    if (whole == 0 && eighths == 0)
        return static_cast<std::uint32_t>(base);
    if (whole == 1 && eighths == 0)
        return static_cast<std::uint32_t>(base / 1.5);
    return static_cast<std::uint32_t>(std::lround(base * 8 / (whole * 8 + eighths)));
}

// What a byte sent at the wrong rate or framing looks like at the other end.
std::uint8_t garble(std::uint8_t byte)
{
    return static_cast<std::uint8_t>((byte << 3 | byte >> 5) ^ 0xA5);
}

} // namespace

const ChipKind* find_chip_kind(const std::string& name)
{
    for (const ChipKind& kind : chip_kinds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

EmulatedFtdiChip::EmulatedFtdiChip(DeviceSetup setup) : setup_(std::move(setup))
{
    if (setup_.description.empty())
        setup_.description = setup_.kind->default_description;
    // The chip runs on the machine's clock: the reader model times its line.
    std::string options = setup_.sim_options;
    options += options.empty() ? "timing" : ",timing";
    if (auto made = make_model_from_options(options, system_clock()))
        model_ = std::move(*made);
    else
        model_error_ = message_english(made.result.reason).toStdString();
    const Time now = std::chrono::steady_clock::now();
    clock_pos_ = last_packet_ = line_out_free_ = now;
    thread_ = std::thread([this] { run(); });
    thread_clock_valid_ = pthread_getcpuclockid(thread_.native_handle(), &thread_clock_) == 0;
}

EmulatedFtdiChip::~EmulatedFtdiChip()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool EmulatedFtdiChip::unplugged() const
{
    std::lock_guard lock(mutex_);
    return unplugged_;
}

void EmulatedFtdiChip::unplug()
{
    std::unique_lock lock(mutex_);
    unplugged_ = true;
    fail_all_locked();
    flush_done(lock);
}

void EmulatedFtdiChip::fail_all_locked()
{
    for (auto& request : pending_) {
        request->end = InRequest::End::no_device;
        finished_.push_back(request);
    }
    pending_.clear();
}

void EmulatedFtdiChip::flush_done(std::unique_lock<std::mutex>& lock)
{
    std::vector<std::shared_ptr<InRequest>> done;
    done.swap(finished_);
    lock.unlock();
    for (auto& request : done) {
        if (request->done)
            request->done(*request);
    }
    lock.lock();
}

bool EmulatedFtdiChip::line_garbled_locked() const
{
    const double off = std::abs(static_cast<double>(baud_) - reader_baud) / reader_baud;
    return off > 0.03 || line_property_ != line_8n1;
}

int EmulatedFtdiChip::control(std::uint8_t request_type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                              std::uint8_t* data, std::uint16_t length)
{
    std::unique_lock lock(mutex_);
    if (unplugged_)
        return chip_error_no_device;
    advance_locked(std::chrono::steady_clock::now());
    const bool device_to_host = (request_type & chip_request_in) != 0;
    int result = 0;
    if (!device_to_host) {
        switch (request) {
        case request_reset:
            if (value == reset_sio || value == reset_purge_to_host)
                received_.clear();
            // What the host sent is on the reader's line at once here: nothing waits to be dropped.
            if (value != reset_sio && value != reset_purge_from_host && value != reset_purge_to_host)
                result = chip_error_pipe;
            break;
        case request_modem_ctrl:
        case request_event_char:
        case request_error_char:
        case request_bitmode: break;
        case request_flow_ctrl: handshake_ = index & 0xFF00; break;
        case request_baud_rate: baud_ = baud_from_divisor(*setup_.kind, value, index); break;
        case request_data: line_property_ = value; break;
        case request_set_latency:
            if ((value & 0xFF) == 0)
                result = chip_error_pipe;
            else
                latency_ms_ = value & 0xFF;
            break;
        default: result = chip_error_pipe;
        }
    } else {
        switch (request) {
        case request_poll_modem_status:
            if (length < 2)
                return chip_error_overflow;
            data[0] = modem_status;
            data[1] = line_status_idle;
            result = 2;
            break;
        case request_get_latency:
            if (length < 1)
                return chip_error_overflow;
            data[0] = static_cast<std::uint8_t>(latency_ms_);
            result = 1;
            break;
        case request_read_eeprom:
            // A blank EEPROM.
            std::memset(data, 0xFF, std::min<std::uint16_t>(length, 2));
            result = std::min<std::uint16_t>(length, 2);
            break;
        default: result = chip_error_pipe;
        }
    }
    lock.unlock();
    wake_.notify_all();
    return result;
}

int EmulatedFtdiChip::write(const std::uint8_t* data, int count)
{
    std::unique_lock lock(mutex_);
    if (unplugged_)
        return chip_error_no_device;
    if (!model_)
        return chip_error_io;
    const Time now = std::chrono::steady_clock::now();
    advance_locked(now);
    if (handshake_ != 0) {
        // The reader drives no handshake lines: with hardware or XON/XOFF flow control on, the
        // chip never gets the go-ahead and the bytes wait in its buffer.
        return std::min(count, setup_.kind->transmit_buffer);
    }
    std::vector<std::uint8_t> bytes(data, data + count);
    if (line_garbled_locked()) {
        for (auto& byte : bytes)
            byte = garble(byte);
    }
    if (!model_->host_write(bytes.data(), bytes.size())) {
        // The reader went away (the model's unplug fault): so does the chip on its USB side.
        unplugged_ = true;
        fail_all_locked();
        flush_done(lock);
        return chip_error_no_device;
    }
    counters_.data_bytes_out += count;
    line_out_free_ = std::max(now, line_out_free_) + byte_time * count;
    // The transfer completes once what is left fits the transmit buffer.
    const Time accepted = line_out_free_ - byte_time * setup_.kind->transmit_buffer;
    lock.unlock();
    wake_.notify_all();
    if (accepted > now)
        std::this_thread::sleep_until(accepted);
    return count;
}

bool EmulatedFtdiChip::submit(std::shared_ptr<InRequest> request)
{
    {
        std::lock_guard lock(mutex_);
        if (unplugged_)
            return false;
        request->since = std::chrono::steady_clock::now();
        request->end = InRequest::End::pending;
        request->actual = 0;
        pending_.push_back(std::move(request));
    }
    wake_.notify_all();
    return true;
}

bool EmulatedFtdiChip::cancel(const std::shared_ptr<InRequest>& request)
{
    std::unique_lock lock(mutex_);
    const auto it = std::find(pending_.begin(), pending_.end(), request);
    if (it == pending_.end())
        return false;
    pending_.erase(it);
    request->end = InRequest::End::cancelled;
    finished_.push_back(request);
    flush_done(lock);
    return true;
}

ChipCounters EmulatedFtdiChip::counters() const
{
    std::lock_guard lock(mutex_);
    ChipCounters counts = counters_;
    counts.in_pending = static_cast<long>(pending_.size());
    return counts;
}

EmulatedFtdiChip::Line EmulatedFtdiChip::line() const
{
    std::lock_guard lock(mutex_);
    return {baud_, line_property_, handshake_, latency_ms_};
}

std::vector<ReceivedCommand> EmulatedFtdiChip::received_commands() const
{
    return model_ ? model_->received_commands() : std::vector<ReceivedCommand>{};
}

std::chrono::nanoseconds EmulatedFtdiChip::thread_cpu() const
{
    timespec used{};
    if (!thread_clock_valid_ || clock_gettime(thread_clock_, &used) != 0)
        return {};
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

void EmulatedFtdiChip::push_received_locked(std::uint8_t byte)
{
    if (line_garbled_locked())
        byte = garble(byte);
    if (static_cast<int>(received_.size()) >= setup_.kind->receive_buffer) {
        ++counters_.overruns;
        overrun_flag_ = true;
        return;
    }
    received_.push_back(byte);
}

void EmulatedFtdiChip::send_packet_locked(InRequest& request, int data_bytes, Time at)
{
    const int packet = setup_.kind->packet_size;
    const int room = request.length - request.actual;
    data_bytes = std::max(0, std::min({data_bytes, packet - 2, room - 2}));
    std::uint8_t* out = request.buffer + request.actual;
    out[0] = modem_status;
    out[1] = static_cast<std::uint8_t>(line_status_idle | (overrun_flag_ ? line_status_overrun : 0));
    overrun_flag_ = false;
    for (int i = 0; i < data_bytes; ++i) {
        out[2 + i] = received_.front();
        received_.pop_front();
    }
    request.actual += 2 + data_bytes;
    ++counters_.in_transfers;
    counters_.data_bytes_in += data_bytes;
    if (data_bytes == 0)
        ++counters_.status_only;
    last_packet_ = at;
    const bool short_packet = 2 + data_bytes < packet;
    if (short_packet || request.length - request.actual < 2) {
        request.end = InRequest::End::completed;
        finished_.push_back(pending_.front());
        pending_.pop_front();
    }
}

void EmulatedFtdiChip::serve_locked(Time t)
{
    const int payload = setup_.kind->packet_size - 2;
    while (!pending_.empty()) {
        InRequest& request = *pending_.front();
        const Time at = std::max(request.since, clock_pos_);
        if (at > t)
            return;
        if (static_cast<int>(received_.size()) >= payload) {
            send_packet_locked(request, payload, at);
            continue;
        }
        const Time expiry = std::max(last_packet_ + std::chrono::milliseconds(latency_ms_), at);
        if (expiry > t)
            return;
        send_packet_locked(request, static_cast<int>(received_.size()), expiry);
    }
}

void EmulatedFtdiChip::advance_locked(Time now)
{
    if (!model_ || unplugged_) {
        clock_pos_ = std::max(clock_pos_, now);
        return;
    }
    const int payload = setup_.kind->packet_size - 2;
    for (;;) {
        const auto first = model_->arrival_of(1);
        if (!first || *first > now)
            break;
        serve_locked(*first);
        clock_pos_ = std::max(clock_pos_, *first);
        // Bytes up to the one that completes a packet (or fills the buffer) enter in one step,
        // cut where the latency timer runs out in between.
        const int held = static_cast<int>(received_.size());
        const int step =
            pending_.empty() ? std::max(1, setup_.kind->receive_buffer - held) : std::max(1, payload - held);
        int count = static_cast<int>(std::min<std::size_t>(step, model_->host_available()));
        if (count <= 0)
            count = 1;
        if (!pending_.empty()) {
            // Bytes that come after the latency timer runs out wait for the next step, behind the
            // short packet it sends.
            const Time expiry = last_packet_ + std::chrono::milliseconds(latency_ms_);
            const auto last = model_->arrival_of(static_cast<std::size_t>(count));
            if (last && *last > expiry && *first <= expiry) {
                int before = 1;
                int after = count;
                while (after - before > 1) {
                    const int middle = (before + after) / 2;
                    const auto at = model_->arrival_of(static_cast<std::size_t>(middle));
                    (at && *at <= expiry ? before : after) = middle;
                }
                count = before;
            }
        }
        const auto last = model_->arrival_of(static_cast<std::size_t>(count));
        std::uint8_t bytes[1024];
        const std::size_t got = model_->host_read(bytes, static_cast<std::size_t>(std::min(count, 1024)));
        if (got == 0)
            break;
        for (std::size_t i = 0; i < got; ++i)
            push_received_locked(bytes[i]);
        clock_pos_ = std::max(clock_pos_, last ? *last : *first);
        serve_locked(clock_pos_);
    }
    serve_locked(now);
    clock_pos_ = std::max(clock_pos_, now);
}

Time EmulatedFtdiChip::next_wake_locked(Time now)
{
    if (pending_.empty() || unplugged_ || !model_)
        return Time::max();
    const int payload = setup_.kind->packet_size - 2;
    Time wake = last_packet_ + std::chrono::milliseconds(latency_ms_);
    const int wanted = payload - static_cast<int>(received_.size());
    if (const auto full = model_->arrival_of(static_cast<std::size_t>(std::max(1, wanted))))
        wake = std::min(wake, *full);
    return std::max(wake, now);
}

void EmulatedFtdiChip::run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const Time now = std::chrono::steady_clock::now();
        advance_locked(now);
        if (!finished_.empty()) {
            flush_done(lock);
            continue;
        }
        const Time wake = next_wake_locked(now);
        if (wake == Time::max())
            wake_.wait(lock);
        else
            wake_.wait_until(lock, std::max(wake, now + std::chrono::microseconds(20)));
    }
}

} // namespace zorvi::bridge
