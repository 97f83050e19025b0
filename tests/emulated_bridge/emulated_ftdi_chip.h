#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/reader_model.h"

namespace zorvi::bridge {

using Time = std::chrono::steady_clock::time_point;

// How the chip's calls fail: libusb's numbers, which the libusb stand-in hands on as they are
// (the D2XX stand-in words them its own way).
inline constexpr int chip_error_io = -1;
inline constexpr int chip_error_no_device = -4;
inline constexpr int chip_error_overflow = -8;
inline constexpr int chip_error_pipe = -9;
// bmRequestType's direction bit: device to host.
inline constexpr std::uint8_t chip_request_in = 0x80;

// The FTDI chips the emulation knows, as their descriptors and data sheets give them.
struct ChipKind {
    const char* name; // "ft232r"
    std::uint16_t product_id;
    std::uint16_t bcd_device;    // tells libftdi the chip type
    int packet_size;             // wMaxPacketSize of the bulk endpoints
    int receive_buffer;          // bytes from the serial line the chip holds for the host
    int transmit_buffer;         // bytes from the host the chip holds for the serial line
    std::uint8_t control_packet; // bMaxPacketSize0
    const char* default_description;
};

const ChipKind* find_chip_kind(const std::string& name);

// How one emulated device is set up (from the ZORVI_EMULATED_USB text, see bridge_config.h).
struct DeviceSetup {
    const ChipKind* kind = nullptr;
    std::string manufacturer = "FTDI";
    std::string description;
    std::string serial;
    std::string sim_options;    // the reader model behind the chip (sim: options)
    bool no_permission = false; // libusb_open fails with LIBUSB_ERROR_ACCESS
    bool busy = false;          // another program has claimed the interface
    int bus = 1;
    int port = 1;
};

// Counts a test or benchmark reads back.
struct ChipCounters {
    long in_transfers = 0;   // bulk IN transfers completed with a packet
    long status_only = 0;    // ... of which carried no data, only the two status bytes
    long data_bytes_in = 0;  // data bytes sent to the host
    long data_bytes_out = 0; // bytes taken from the host
    long overruns = 0;       // bytes lost because the receive buffer was full
    long in_pending = 0;     // bulk IN requests waiting for packets at this moment
};

// One bulk IN request waiting for packets. `done` runs (without the chip's lock) once it has
// completed: a short packet, a full buffer, a cancel, or the device gone.
struct InRequest {
    std::uint8_t* buffer = nullptr;
    int length = 0;
    int actual = 0;
    Time since{};
    enum class End { pending, completed, cancelled, no_device } end = End::pending;
    std::function<void(InRequest&)> done;
};

// An FTDI USB-serial chip in front of the reader model, running on the machine's clock.
//
// Host to reader: a bulk OUT transfer puts the bytes on the serial line at the line's rate (the
// reader model times the line); it completes once the chip's transmit buffer has room for the rest.
// Reader to host: bytes enter the chip's receive buffer as they come off the line (a full buffer
// loses them: an overrun). A pending bulk IN transfer receives packets of two status bytes and the
// data: a full packet as soon as a packet's worth waits, otherwise what is held once the latency
// timer (counted from the last packet sent) runs out, possibly nothing but the status. A transfer
// ends on a short packet or when its buffer is full. The chip's own events are worked out from the
// bytes' arrival times, so a late wake-up of the emulation's thread delays delivery but does not
// make the chip lose bytes that a pending transfer would have taken.
class EmulatedFtdiChip {
public:
    explicit EmulatedFtdiChip(DeviceSetup setup);
    ~EmulatedFtdiChip();

    const DeviceSetup& setup() const { return setup_; }
    // Empty when the model could not be made.
    const std::string& model_error() const { return model_error_; }

    bool unplugged() const;
    void unplug();

    // Vendor control requests (bmRequestType 0x40 / 0xC0). Returns the bytes of data moved, or a
    // libusb error.
    int control(std::uint8_t request_type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                std::uint8_t* data, std::uint16_t length);
    // Bulk OUT: the count taken, or a libusb error. Blocks while the transmit buffer is full.
    int write(const std::uint8_t* data, int count);
    // Bulk IN: queues the request; false when the device is gone.
    bool submit(std::shared_ptr<InRequest> request);
    // Takes a pending request back; false when it had completed already.
    bool cancel(const std::shared_ptr<InRequest>& request);

    ChipCounters counters() const;
    // The line as the host last set it.
    struct Line {
        std::uint32_t baud = 0;
        std::uint16_t line_property = 0; // FTDI's SIO_SET_DATA value: bits, parity, stop bits
        std::uint16_t handshake = 0;     // SIO_SET_FLOW_CTRL's index, high byte: 0 is none
        int latency_ms = 0;
    };
    Line line() const;
    // The commands the reader behind the chip received, in order (none without a model).
    std::vector<ReceivedCommand> received_commands() const;
    // Processor time the chip's thread has used.
    std::chrono::nanoseconds thread_cpu() const;

private:
    void run();
    void advance_locked(Time now);
    void serve_locked(Time t);
    void send_packet_locked(InRequest& request, int data_bytes, Time at);
    Time next_wake_locked(Time now);
    void fail_all_locked();
    void push_received_locked(std::uint8_t byte);
    bool line_garbled_locked() const;
    void flush_done(std::unique_lock<std::mutex>& lock);

    DeviceSetup setup_;
    std::string model_error_;
    std::shared_ptr<ReaderModel> model_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<InRequest>> pending_;
    std::vector<std::shared_ptr<InRequest>> finished_;
    std::deque<std::uint8_t> received_; // the receive buffer
    Time clock_pos_{};                  // time of the last chip event worked out
    Time last_packet_{};
    Time line_out_free_{};      // when the serial line has sent all it was given
    int latency_ms_ = 16;       // the chip's default
    bool overrun_flag_ = false; // shown in the next packet's line status
    std::uint32_t baud_ = 9600;
    std::uint16_t line_property_ = 0x0008; // 8N1
    std::uint16_t handshake_ = 0;
    bool unplugged_ = false;
    bool stopping_ = false;
    ChipCounters counters_;
    std::thread thread_;
    clockid_t thread_clock_{};
    bool thread_clock_valid_ = false;
};

} // namespace zorvi::bridge
