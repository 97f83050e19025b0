// One of the two files that see <ftdi.h> (with ftdi_bus_listing.cpp): its enum names (NONE,
// BITS_8, ...) are unprefixed.
#include "device/ftdi_backend.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <string>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "device/ftdi_found_devices.h"
#include "device/receive_queue.h"

namespace zorvi {

namespace {

// Bulk IN transfers wait in the host controller for as long as the device is open, as the kernel's
// own driver for the chip keeps them: the chip holds only a few milliseconds of data (256 bytes on
// an FT232R at 1,000,000 baud), so with transfers always waiting it is emptied whatever this
// process is doing. Together they hold half a second of an idle line, so an event thread kept off
// the processor that long by a busy machine loses nothing: the chip fills them and they wait,
// done, until the thread gets round to them. Each is several packets long and still completes on the
// first short packet, so an answer that ends mid-transfer arrives as soon as its last packet does.
// libusb's events are handled on a thread of our own, which puts the data (without each packet's
// two status bytes) in the receive queue; a read or a queue count looks only at that queue and
// costs no USB round trip. Line settings, writes and purges go through libftdi's calls.
//
// How many: a transfer ends on a full buffer or on a short packet, and the chip sends a short one
// whenever its latency timer (2 ms) runs out before a packet has filled, even one of nothing but
// its two status bytes. So with no data coming every transfer ends after 2 ms, and an event thread
// kept away uses them up far sooner than a streaming answer does (a full-speed transfer of 16
// packets then holds 9.9 ms, a high-speed one about 2 ms). 256 transfers hold half a second of an
// idle line, in 256 KB of buffers; a request waits for the event thread should even that have run
// out (see write()).
constexpr int transfers_in_flight = 256;
// Bytes a transfer asks for, in whole packets: 16 of a full-speed chip, 2 of a high-speed one.
constexpr int transfer_bytes = 1024;
constexpr int status_bytes = 2; // at the start of every packet: the chip's modem and line status
// How long the event thread waits in libusb at most before it looks whether it should stop.
constexpr long event_wait_us = 100'000;
// A request goes out only while at least half the transfers must still be waiting: no more than
// this has passed since the event thread last put back every one that had completed, each
// latency tick taking one at most. The other half holds the answer and the ticks until it comes.
constexpr auto transfers_surely_waiting = transfers_in_flight / 2 * link_latency;
// How long a request waits for an event thread kept away before it goes all the same (what it
// loses then shows as a short or garbled answer, which the link reads again).
constexpr auto longest_wait_for_transfers = std::chrono::seconds(2);

class FtdiTransport final : public Transport {
public:
    FtdiTransport(ftdi_context* context, Clock& clock, std::string serial)
        : context_(context), serial_(std::move(serial)), clock_(clock),
          // libftdi names the endpoints from the chip's side: out_ep is the one the chip sends on.
          endpoint_(static_cast<unsigned char>(context->out_ep)),
          packet_size_(std::max(static_cast<int>(context->max_packet_size), 8)),
          transfer_size_(std::max(transfer_bytes / packet_size_, 1) * packet_size_)
    {
    }
    ~FtdiTransport() override { close(); }
    FtdiTransport(const FtdiTransport&) = delete;
    FtdiTransport& operator=(const FtdiTransport&) = delete;

    // Submits the transfers and starts the event thread; 0, or the libusb error when not even the
    // first transfer could be submitted.
    int start();

    Transfer read(unsigned char* buffer, int count, Clock::TimePoint deadline) override
    {
        const ReceiveQueue::Read read = queue_.read(clock_, deadline, buffer, static_cast<std::size_t>(count));
        const int got = static_cast<int>(read.count);
        if (got == count)
            return {got, success()};
        return {got, failed(read.ended ? failure() : Outcome::timeout)};
    }
    Transfer write(const unsigned char* bytes, int count) override
    {
        wait_for_transfers();
        const int sent = count <= 0 || !context_ ? 0 : ftdi_write_data(context_, bytes, count);
        if (sent < 0 || (!context_ && count > 0))
            return {0, failed(failure(Outcome::send_error))};
        return {sent, sent == count ? success() : failed(Outcome::send_error)};
    }
    Transfer waiting() override
    {
        const std::size_t count = queue_.size();
        // An ended queue that is empty will stay so.
        if (count == 0 && (!context_ || queue_.ended() != ReceiveQueue::End::open))
            return {0, failed(failure())};
        return {static_cast<int>(count), success()};
    }
    Result purge() override
    {
        queue_.clear();
        const int result = context_ ? ftdi_tcioflush(context_) : -1;
        // What reached the queue while the chip was being flushed goes as well.
        queue_.clear();
        return result == 0 ? success() : failed(failure());
    }
    bool unplugged() const override { return queue_.ended() == ReceiveQueue::End::gone; }
    int packet_payload() const override { return packet_size_ - status_bytes; }
    std::string serial_number() const override { return serial_; }

private:
    // How a failed call ends: the device left the bus (noted for unplugged()), or `otherwise`.
    Outcome failure(Outcome otherwise = Outcome::failure)
    {
        // A write or a control request can fail before the receiving transfers have come back
        // with the news: the handle itself tells whether the device is still on the bus.
        if (context_ && queue_.ended() != ReceiveQueue::End::gone &&
            libusb_kernel_driver_active(context_->usb_dev, 0) == LIBUSB_ERROR_NO_DEVICE)
            queue_.end(ReceiveQueue::End::gone);
        return queue_.ended() == ReceiveQueue::End::gone ? Outcome::failure : otherwise;
    }
    void close();
    void wait_for_transfers();
    static void on_transfer(libusb_transfer* transfer);
    void transfer_done(libusb_transfer* transfer);
    void handle_events();

    ftdi_context* context_;
    std::string serial_;
    Clock& clock_;
    unsigned char endpoint_;
    int packet_size_;
    int transfer_size_;
    ReceiveQueue queue_;

    std::vector<libusb_transfer*> transfers_;
    std::vector<std::vector<std::uint8_t>> buffers_;
    std::mutex transfers_mutex_; // guards what follows against the event thread
    int in_flight_ = 0;
    bool stopping_ = false;
    Clock::TimePoint events_handled_at_{}; // every transfer that had completed by then was put back
    std::condition_variable events_handled_;
    std::thread events_;
};

int FtdiTransport::start()
{
    for (int i = 0; i < transfers_in_flight; ++i) {
        libusb_transfer* transfer = libusb_alloc_transfer(0);
        if (!transfer)
            break;
        buffers_.emplace_back(static_cast<std::size_t>(transfer_size_));
        libusb_fill_bulk_transfer(transfer, context_->usb_dev, endpoint_, buffers_.back().data(), transfer_size_,
                                  &FtdiTransport::on_transfer, this, 0);
        transfers_.push_back(transfer);
    }
    for (libusb_transfer* transfer : transfers_) {
        const int submitted = libusb_submit_transfer(transfer);
        if (submitted != 0) {
            if (in_flight_ == 0) {
                for (libusb_transfer* unused : transfers_)
                    libusb_free_transfer(unused);
                transfers_.clear();
                return submitted;
            }
            break;
        }
        std::lock_guard lock(transfers_mutex_);
        ++in_flight_;
    }
    {
        std::lock_guard lock(transfers_mutex_);
        events_handled_at_ = clock_.now();
    }
    events_ = std::thread([this] { handle_events(); });
    return 0;
}

void FtdiTransport::close()
{
    if (!context_)
        return;
    // Every transfer back before the handle goes.
    if (!transfers_.empty()) {
        {
            std::lock_guard lock(transfers_mutex_);
            stopping_ = true;
        }
        for (libusb_transfer* transfer : transfers_)
            libusb_cancel_transfer(transfer); // those that came back already say so, harmlessly
        if (events_.joinable())
            events_.join();
        for (libusb_transfer* transfer : transfers_)
            libusb_free_transfer(transfer);
        transfers_.clear();
    }
    queue_.clear();
    queue_.end(ReceiveQueue::End::broken);
    ftdi_usb_close(context_); // gives the device back to ftdi_sio
    ftdi_free(context_);
    context_ = nullptr;
}

void FtdiTransport::handle_events()
{
    for (;;) {
        {
            std::lock_guard lock(transfers_mutex_);
            if (in_flight_ == 0)
                return;
        }
        timeval wait{0, event_wait_us};
        const Clock::TimePoint before = clock_.now();
        libusb_handle_events_timeout_completed(context_->usb_ctx, &wait, nullptr);
        {
            // What had completed before the call was taken and put back in it; the call may
            // have waited, so its start is the time that is sure.
            std::lock_guard lock(transfers_mutex_);
            events_handled_at_ = std::max(events_handled_at_, before);
        }
        events_handled_.notify_all();
    }
}

// The transfers are put back by the event thread alone, whatever the port's thread is doing; this
// only keeps a request from going out while they may all have been used up.
void FtdiTransport::wait_for_transfers()
{
    std::unique_lock lock(transfers_mutex_);
    clock_.wait_until(events_handled_, lock, clock_.now() + longest_wait_for_transfers, [this] {
        return in_flight_ == 0 || stopping_ || clock_.now() - events_handled_at_ <= transfers_surely_waiting;
    });
}

void FtdiTransport::on_transfer(libusb_transfer* transfer)
{
    static_cast<FtdiTransport*>(transfer->user_data)->transfer_done(transfer);
}

void FtdiTransport::transfer_done(libusb_transfer* transfer)
{
    std::lock_guard lock(transfers_mutex_);
    bool again = !stopping_;
    switch (transfer->status) {
    case LIBUSB_TRANSFER_COMPLETED:
        // Every packet starts with two status bytes; the rest is data.
        for (int offset = 0; offset < transfer->actual_length; offset += packet_size_) {
            const int packet = std::min(packet_size_, transfer->actual_length - offset);
            if (packet > status_bytes)
                queue_.push(transfer->buffer + offset + status_bytes, static_cast<std::size_t>(packet - status_bytes));
        }
        break;
    case LIBUSB_TRANSFER_TIMED_OUT: break;
    case LIBUSB_TRANSFER_CANCELLED: again = false; break;
    case LIBUSB_TRANSFER_NO_DEVICE:
        queue_.end(ReceiveQueue::End::gone);
        again = false;
        break;
    default:
        queue_.end(ReceiveQueue::End::broken);
        again = false;
        break;
    }
    if (again) {
        const int submitted = libusb_submit_transfer(transfer);
        if (submitted != 0)
            queue_.end(submitted == LIBUSB_ERROR_NO_DEVICE ? ReceiveQueue::End::gone : ReceiveQueue::End::broken);
        again = submitted == 0;
    }
    // With no transfer left waiting, nothing more can come.
    if (!again && --in_flight_ == 0 && !stopping_)
        queue_.end(ReceiveQueue::End::broken);
}

// Why libusb cannot open the device: libftdi's -4 ("libusb_open() failed") covers a missing
// permission on /dev/bus/usb as well as a device that went away.
int libusb_open_error(libusb_device* device)
{
    libusb_device_handle* handle = nullptr;
    const int opened = libusb_open(device, &handle);
    if (opened == 0)
        libusb_close(handle);
    return opened;
}

Message open_failure_reason(int code, ftdi_context* context, libusb_device* device)
{
    const char* text = ftdi_get_error_string(context);
    const QString detail = QString::fromUtf8(text ? text : "no detail");
    if (code == -4) {
        const int why = libusb_open_error(device);
        if (why == LIBUSB_ERROR_ACCESS)
            code = -8;
        else if (why == LIBUSB_ERROR_NO_DEVICE)
            return {QT_TRANSLATE_NOOP("Zorvi", "The FTDI device went away: is the reader plugged in? (libftdi: %1)"),
                    {detail}};
    }
    switch (code) {
    case -8:
        return {QT_TRANSLATE_NOOP("Zorvi", "No permission to use the FTDI device: install the udev rule "
                                           "(50-zorvi-reader.rules) or add yourself to the plugdev group, then plug "
                                           "the reader in again (libftdi: %1)"),
                {detail}};
    case -5:
    case -11:
        return {QT_TRANSLATE_NOOP("Zorvi", "The FTDI device is busy: another program has it open (libftdi: %1)"),
                {detail}};
    default: return {QT_TRANSLATE_NOOP("Zorvi", "Could not open the FTDI device (libftdi: %1)"), {detail}};
    }
}

} // namespace

namespace {

// The position of the wanted bridge among those found, or why there is none.
Expected<int> choose_device(ftdi_context* context, const FoundFtdiDevices& found, const FtdiSelector& which)
{
    if (which.serial.empty()) {
        if (which.index < found.count())
            return which.index;
        return no_such_ftdi_device(which, found.count());
    }
    int unreadable = 0;
    for (int i = 0; i < found.count(); ++i) {
        const auto serial = ftdi_serial_of(context, found.at(i));
        if (!serial)
            ++unreadable;
        else if (*serial == which.serial)
            return i;
    }
    return no_such_ftdi_device(which, found.count(), unreadable);
}

// The reader's line, set once on open: libftdi's calls in the order the chip takes them.
bool set_link_line(ftdi_context* context)
{
    return ftdi_set_baudrate(context, static_cast<int>(link_baud_rate)) == 0 &&
           ftdi_set_latency_timer(context, static_cast<unsigned char>(link_latency.count())) == 0 &&
           ftdi_set_line_property(context, BITS_8, STOP_BIT_1, NONE) == 0 &&
           ftdi_setflowctrl(context, SIO_DISABLE_FLOW_CTRL) == 0;
}

} // namespace

Expected<std::unique_ptr<Transport>> open_ftdi_transport(const FtdiSelector& which, Clock& clock)
{
    ftdi_context* context = ftdi_new();
    if (!context)
        return failed(Outcome::device_open_error, {QT_TRANSLATE_NOOP("Zorvi", "Could not start libftdi."), {}});

    Expected<int> chosen = failed(Outcome::device_open_error);
    std::string serial;
    {
        FoundFtdiDevices found(context);
        if (found.count() < 0) {
            chosen = failed(Outcome::device_open_error,
                            {QT_TRANSLATE_NOOP("Zorvi", "Could not look for FTDI devices (libftdi: %1)"),
                             {QString::fromStdString(libftdi_error(context))}});
        } else if ((chosen = choose_device(context, found, which))) {
            // Hand /dev/ttyUSBn back to the kernel when we close.
            context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
            // Asked before the open: libftdi reads the strings through a handle of its own then.
            serial = ftdi_serial_of(context, found.at(*chosen)).value_or(std::string());
            const int opened = ftdi_usb_open_dev(context, found.at(*chosen));
            if (opened < 0)
                chosen = failed(Outcome::device_open_error, open_failure_reason(opened, context, found.at(*chosen)));
        }
    }
    if (!chosen) {
        ftdi_free(context);
        return chosen.result;
    }

    if (!set_link_line(context)) {
        const QString detail = QString::fromStdString(libftdi_error(context));
        ftdi_usb_close(context);
        ftdi_free(context);
        return failed(Outcome::device_open_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "The reader refused the link settings (libftdi: %1): unplug it "
                                                  "and plug it in again."),
                       {detail}});
    }
    auto transport = std::make_unique<FtdiTransport>(context, clock, std::move(serial));
    if (const int error = transport->start(); error != 0) {
        const bool went = error == LIBUSB_ERROR_NO_DEVICE;
        transport.reset(); // closes the device
        const QString detail = QString::fromUtf8(libusb_strerror(error));
        if (went)
            return failed(Outcome::device_open_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "The FTDI device went away: is the reader plugged in? "
                                                      "(libftdi: %1)"),
                           {detail}});
        return failed(Outcome::device_open_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "Could not start reading from the FTDI device (libusb: %1)"),
                       {detail}});
    }
    return std::unique_ptr<Transport>(std::move(transport));
}

DeviceBackend ftdi_backend()
{
    return ftdi_scheme_backend(open_ftdi_transport);
}

} // namespace zorvi
