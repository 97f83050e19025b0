// The only file that sees <ftdi.h>: its enum names (NONE, BITS_8, ...) are unprefixed.
#include "device/ftdi_backend.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <charconv>
#include <string>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "device/receive_queue.h"

namespace zorvi {

namespace {

// Bulk IN transfers wait in the host controller for as long as the device is open, as the kernel's
// own driver for the chip keeps them: the chip holds only a few milliseconds of data (256 bytes on
// an FT232R at 1,000,000 baud), so with transfers always waiting it is emptied whatever this
// process is doing. Together they hold over 100 ms of the line, so an event thread kept off the
// processor that long by a busy machine loses nothing: the chip fills them and they wait, done,
// until the thread gets round to them. Each is several packets long and still completes on the
// first short packet, so an answer that ends mid-transfer arrives as soon as its last packet does.
// libusb's events are handled on a thread of our own, which puts the data (without each packet's
// two status bytes) in the receive queue; a read or a queue count looks only at that queue and
// costs no USB round trip. Line settings, writes and purges go through libftdi's calls.
//
// How many: a transfer ends on a full buffer or on a short packet, and the chip sends a short one
// whenever its latency timer (2 ms) runs out before a packet has filled. At 1,000,000 baud a
// full-speed packet (62 bytes) fills in 0.62 ms, so a streaming answer fills whole transfers
// (992 bytes, 9.9 ms each); a high-speed packet (510 bytes) needs 5.1 ms, so there every
// transfer ends after about 2 ms of data. 64 transfers hold at least 128 ms of the line on
// either chip, in 64 KB of buffers.
constexpr int transfers_in_flight = 64;
// Bytes a transfer asks for, in whole packets: 16 of a full-speed chip, 2 of a high-speed one.
constexpr int transfer_bytes = 1024;
constexpr int status_bytes = 2;         // at the start of every packet: the chip's modem and line status
// How long the event thread waits in libusb at most before it looks whether it should stop.
constexpr long event_wait_us = 100'000;
// The longest a queue count waits for a first byte.
constexpr std::chrono::milliseconds poll_pause{1};

class FtdiDevice final : public FtDevice {
public:
    FtdiDevice(ftdi_context* context, Clock& clock, std::string serial)
        : context_(context),
          serial_(std::move(serial)),
          clock_(clock),
          // libftdi names the endpoints from the chip's side: out_ep is the one the chip sends on.
          endpoint_(static_cast<unsigned char>(context->out_ep)),
          packet_size_(std::max(static_cast<int>(context->max_packet_size), 8)),
          transfer_size_(std::max(transfer_bytes / packet_size_, 1) * packet_size_)
    {
    }
    ~FtdiDevice() override { close(); }
    FtdiDevice(const FtdiDevice&) = delete;
    FtdiDevice& operator=(const FtdiDevice&) = delete;

    // Submits the transfers and starts the event thread; 0, or the libusb error when not even the
    // first transfer could be submitted.
    int start();

    FtStatus set_baud_rate(std::uint32_t baud) override
    {
        if (baud == 0 || baud > 12'000'000)
            return ft_status::invalid_baud_rate;
        return ftdi_set_baudrate(context_, static_cast<int>(baud)) == 0 ? ft_status::ok : ft_status::invalid_baud_rate;
    }
    FtStatus set_latency_timer(std::uint8_t milliseconds) override
    {
        if (milliseconds == 0)
            return ft_status::invalid_parameter;
        return ftdi_set_latency_timer(context_, milliseconds) == 0 ? ft_status::ok : ft_status::io_error;
    }
    FtStatus set_data_characteristics(std::uint8_t word_length, std::uint8_t stop_bits, std::uint8_t parity) override
    {
        if ((word_length != 7 && word_length != 8) || (stop_bits != 0 && stop_bits != 2) || parity > 4)
            return ft_status::invalid_parameter;
        // The numbers of the D2XX arguments and of libftdi's enums are the same.
        return ftdi_set_line_property(context_, static_cast<ftdi_bits_type>(word_length),
                                      static_cast<ftdi_stopbits_type>(stop_bits),
                                      static_cast<ftdi_parity_type>(parity)) == 0
                   ? ft_status::ok
                   : ft_status::io_error;
    }
    FtStatus set_timeouts(std::uint32_t read_ms, std::uint32_t /*write_ms*/) override
    {
        // libftdi's write finishes or fails: the write side has no time-out of its own.
        read_timeout_ = std::chrono::milliseconds(read_ms);
        return ft_status::ok;
    }
    FtStatus get_status(std::uint32_t* rx_queue, std::uint32_t* tx_queue, std::uint32_t* events) override
    {
        // What has come by now, without the pause get_queue_status makes on an empty queue.
        return counted(queue_.size(), rx_queue, tx_queue, events);
    }
    FtStatus get_queue_status(std::uint32_t* rx_queue) override
    {
        return counted(queue_.waiting(clock_, poll_pause), rx_queue, nullptr, nullptr);
    }
    FtStatus purge(std::uint32_t mask) override
    {
        const bool receive = (mask & ft_purge_rx) != 0;
        const bool transmit = (mask & ft_purge_tx) != 0;
        if (receive)
            queue_.clear();
        int result = 0;
        if (receive && transmit)
            result = ftdi_tcioflush(context_);
        else if (receive)
            result = ftdi_tciflush(context_);
        else if (transmit)
            result = ftdi_tcoflush(context_);
        // What reached the queue while the chip was being flushed goes as well.
        if (receive)
            queue_.clear();
        return result == 0 ? ft_status::ok : failure();
    }
    FtStatus read(void* buffer, std::uint32_t count, std::uint32_t* received) override
    {
        const ReceiveQueue::Read read = queue_.read(clock_, read_timeout_, static_cast<std::uint8_t*>(buffer), count);
        if (received)
            *received = static_cast<std::uint32_t>(read.count);
        return read.ended ? failure() : ft_status::ok;
    }
    FtStatus write(const void* buffer, std::uint32_t count, std::uint32_t* written) override
    {
        const int sent = count == 0 || !context_ ? 0
                         : ftdi_write_data(context_, static_cast<const unsigned char*>(buffer), static_cast<int>(count));
        if (written)
            *written = sent > 0 ? static_cast<std::uint32_t>(sent) : 0;
        return sent < 0 || (!context_ && count > 0) ? failure() : ft_status::ok;
    }
    FtStatus close() override;
    std::uint32_t packet_payload() const override { return static_cast<std::uint32_t>(packet_size_ - status_bytes); }
    std::string serial_number() const override { return serial_; }

private:
    // The counts of a status call; a failure once the queue has ended empty.
    FtStatus counted(std::size_t waiting, std::uint32_t* rx_queue, std::uint32_t* tx_queue, std::uint32_t* events)
    {
        if (rx_queue)
            *rx_queue = static_cast<std::uint32_t>(waiting);
        if (tx_queue)
            *tx_queue = 0; // libftdi sends synchronously: nothing waits to go out
        if (events)
            *events = 0;
        return waiting == 0 && (!context_ || queue_.ended() != ReceiveQueue::End::open) ? failure() : ft_status::ok;
    }
    // The status of a failed call: the device left the bus, or another failure.
    FtStatus failure()
    {
        if (!context_)
            return ft_status::io_error;
        // A write or a control request can fail before the receiving transfers have come back
        // with the news: the handle itself tells whether the device is still on the bus.
        if (queue_.ended() == ReceiveQueue::End::gone ||
            libusb_kernel_driver_active(context_->usb_dev, 0) == LIBUSB_ERROR_NO_DEVICE) {
            queue_.end(ReceiveQueue::End::gone);
            return ft_status::device_not_found;
        }
        return ft_status::io_error;
    }
    static void on_transfer(libusb_transfer* transfer);
    void transfer_done(libusb_transfer* transfer);
    void handle_events();

    ftdi_context* context_;
    std::string serial_;
    Clock& clock_;
    unsigned char endpoint_;
    int packet_size_;
    int transfer_size_;
    std::chrono::milliseconds read_timeout_{2000};
    ReceiveQueue queue_;

    std::vector<libusb_transfer*> transfers_;
    std::vector<std::vector<std::uint8_t>> buffers_;
    std::mutex transfers_mutex_; // guards in_flight_ and stopping_ against the event thread
    int in_flight_ = 0;
    bool stopping_ = false;
    std::thread events_;
};

int FtdiDevice::start()
{
    for (int i = 0; i < transfers_in_flight; ++i) {
        libusb_transfer* transfer = libusb_alloc_transfer(0);
        if (!transfer)
            break;
        buffers_.emplace_back(static_cast<std::size_t>(transfer_size_));
        libusb_fill_bulk_transfer(transfer, context_->usb_dev, endpoint_, buffers_.back().data(), transfer_size_,
                                  &FtdiDevice::on_transfer, this, 0);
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
    events_ = std::thread([this] { handle_events(); });
    return 0;
}

FtStatus FtdiDevice::close()
{
    if (!context_)
        return ft_status::ok;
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
    return ft_status::ok;
}

void FtdiDevice::handle_events()
{
    for (;;) {
        {
            std::lock_guard lock(transfers_mutex_);
            if (in_flight_ == 0)
                return;
        }
        timeval wait{0, event_wait_us};
        libusb_handle_events_timeout_completed(context_->usb_ctx, &wait, nullptr);
    }
}

void FtdiDevice::on_transfer(libusb_transfer* transfer)
{
    static_cast<FtdiDevice*>(transfer->user_data)->transfer_done(transfer);
}

void FtdiDevice::transfer_done(libusb_transfer* transfer)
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
    case LIBUSB_TRANSFER_TIMED_OUT:
        break;
    case LIBUSB_TRANSFER_CANCELLED:
        again = false;
        break;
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
    default:
        return {QT_TRANSLATE_NOOP("Zorvi", "Could not open the FTDI device (libftdi: %1)"), {detail}};
    }
}

} // namespace

Expected<FtdiSelector> parse_ftdi_address(std::optional<std::string_view> rest)
{
    FtdiSelector which;
    // "ftdi:" is the first device, as "sim:" is the default model.
    if (!rest || rest->empty())
        return which;
    constexpr std::string_view serial_key = "serial=";
    if (rest->starts_with(serial_key)) {
        which.serial = std::string(rest->substr(serial_key.size()));
        if (which.serial.empty())
            return failed(Outcome::failure,
                          {QT_TRANSLATE_NOOP("Zorvi", "No serial number after \"ftdi:serial=\": write it as "
                                                      "ftdi:serial=A50285BI (zorvi-dump list shows the serial numbers)."),
                           {}});
        return which;
    }
    int index = -1;
    const auto [end, ec] = std::from_chars(rest->data(), rest->data() + rest->size(), index);
    if (ec != std::errc{} || end != rest->data() + rest->size() || index < 0)
        return failed(Outcome::failure,
                      {QT_TRANSLATE_NOOP("Zorvi", "Bad FTDI device number in \"ftdi:%1\": write ftdi:0 for the first "
                                                  "device, ftdi:1 for the second, or ftdi:serial=XXXX."),
                       {QString::fromUtf8(rest->data(), static_cast<qsizetype>(rest->size()))}});
    which.index = index;
    return which;
}

namespace {

// The devices ftdi_usb_find_all(0, 0) finds: vendor 0403 with libftdi's default products, which
// are the ones in ftdi_bridge_products.
class FoundDevices {
public:
    explicit FoundDevices(ftdi_context* context) : count_(ftdi_usb_find_all(context, &list_, 0, 0)) {}
    ~FoundDevices() { ftdi_list_free(&list_); }
    FoundDevices(const FoundDevices&) = delete;
    FoundDevices& operator=(const FoundDevices&) = delete;

    int count() const { return count_; } // < 0: libftdi could not look
    libusb_device* at(int index) const
    {
        ftdi_device_list* node = list_;
        for (int i = 0; node && i < index; ++i)
            node = node->next;
        return node ? node->dev : nullptr;
    }

private:
    ftdi_device_list* list_ = nullptr;
    int count_;
};

std::string libftdi_error(ftdi_context* context)
{
    const char* text = ftdi_get_error_string(context);
    return text ? text : "no detail";
}

// The serial number the bridge reports, or nothing when it could not be read (no rights).
std::optional<std::string> serial_of(ftdi_context* context, libusb_device* device)
{
    char serial[128] = {};
    if (ftdi_usb_get_strings(context, device, nullptr, 0, nullptr, 0, serial, sizeof serial) < 0)
        return std::nullopt;
    return std::string(serial);
}

// The position of the wanted bridge among those found, or a failure that says why there is none.
std::optional<int> choose_device(ftdi_context* context, const FoundDevices& found, const FtdiSelector& which,
                                 FtOpenResult* failed)
{
    if (found.count() == 0) {
        *failed = open_failure(ft_status::device_not_found,
                               {QT_TRANSLATE_NOOP("Zorvi", "No FTDI device found: is the reader plugged in?"), {}});
        return std::nullopt;
    }
    if (which.serial.empty()) {
        if (which.index < found.count())
            return which.index;
        *failed = open_failure(ft_status::device_not_found,
                               {QT_TRANSLATE_NOOP("Zorvi", "No FTDI device number %1: only %2 found (numbers start "
                                                           "at 0)"),
                                {QString::number(which.index), QString::number(found.count())}});
        return std::nullopt;
    }
    int unreadable = 0;
    for (int i = 0; i < found.count(); ++i) {
        const auto serial = serial_of(context, found.at(i));
        if (!serial)
            ++unreadable;
        else if (*serial == which.serial)
            return i;
    }
    const QStringList args{QString::fromStdString(which.serial), QString::number(found.count()),
                           QString::number(unreadable)};
    if (unreadable > 0)
        *failed = open_failure(ft_status::device_not_found,
                               {QT_TRANSLATE_NOOP("Zorvi", "No FTDI device with serial number %1 among the %2 found; "
                                                           "%3 could not be asked for theirs (no permission: install "
                                                           "the udev rule or join the plugdev group). zorvi-dump list "
                                                           "shows the readers."),
                                args});
    else
        *failed = open_failure(ft_status::device_not_found,
                               {QT_TRANSLATE_NOOP("Zorvi", "No FTDI device with serial number %1 among the %2 found. "
                                                           "zorvi-dump list shows the readers."),
                                args.mid(0, 2)});
    return std::nullopt;
}

} // namespace

FtOpenResult open_ftdi_device(const FtdiSelector& which, Clock& clock)
{
    ftdi_context* context = ftdi_new();
    if (!context)
        return open_failure(ft_status::insufficient_resources, {QT_TRANSLATE_NOOP("Zorvi", "Could not start libftdi."), {}});

    std::optional<int> chosen;
    FtOpenResult failed;
    std::string serial;
    {
        FoundDevices found(context);
        if (found.count() < 0) {
            failed = open_failure(ft_status::device_not_found,
                                  {QT_TRANSLATE_NOOP("Zorvi", "Could not look for FTDI devices (libftdi: %1)"),
                                   {QString::fromStdString(libftdi_error(context))}});
        } else if ((chosen = choose_device(context, found, which, &failed))) {
            // Hand /dev/ttyUSBn back to the kernel when we close.
            context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
            // Asked before the open: libftdi reads the strings through a handle of its own then.
            serial = serial_of(context, found.at(*chosen)).value_or(std::string());
            const int opened = ftdi_usb_open_dev(context, found.at(*chosen));
            if (opened < 0) {
                failed = open_failure(ft_status::device_not_opened,
                                      open_failure_reason(opened, context, found.at(*chosen)));
                chosen.reset();
            }
        }
    }
    if (!chosen) {
        ftdi_free(context);
        return failed;
    }

    auto device = std::make_unique<FtdiDevice>(context, clock, std::move(serial));
    if (const int error = device->start(); error != 0) {
        const bool went = error == LIBUSB_ERROR_NO_DEVICE;
        device.reset(); // closes the device
        const QString detail = QString::fromUtf8(libusb_strerror(error));
        if (went)
            return open_failure(ft_status::device_not_found,
                                {QT_TRANSLATE_NOOP("Zorvi", "The FTDI device went away: is the reader plugged in? "
                                                            "(libftdi: %1)"),
                                 {detail}});
        return open_failure(ft_status::device_not_opened,
                            {QT_TRANSLATE_NOOP("Zorvi", "Could not start reading from the FTDI device (libusb: %1)"),
                             {detail}});
    }
    return open_success(std::move(device));
}

FtdiBridgeList list_ftdi_bridges()
{
    FtdiBridgeList listing;
    ftdi_context* context = ftdi_new();
    if (!context) {
        listing.error = "Could not start libftdi.";
        return listing;
    }
    {
        FoundDevices found(context);
        if (found.count() < 0)
            listing.error = "Could not look for FTDI devices (libftdi: " + libftdi_error(context) + ")";
        for (int i = 0; i < found.count(); ++i) {
            libusb_device* device = found.at(i);
            FtdiBridgeInfo bridge;
            bridge.index = i;
            bridge.bus = libusb_get_bus_number(device);
            bridge.port_path = std::to_string(bridge.bus);
            std::uint8_t ports[8] = {};
            const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
            for (int p = 0; p < depth; ++p)
                bridge.port_path += (p == 0 ? "-" : ".") + std::to_string(ports[p]);
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(device, &descriptor) == 0) {
                bridge.vendor_id = descriptor.idVendor;
                bridge.product_id = descriptor.idProduct;
            }

            // Opening the USB device (without claiming it) is what needs the rights the udev rule
            // gives; it neither disturbs the kernel driver nor a program that uses the bridge.
            libusb_device_handle* handle = nullptr;
            const int opened = libusb_open(device, &handle);
            if (opened == 0) {
                bridge.may_open = true;
                bridge.kernel_driver = libusb_kernel_driver_active(handle, 0) == 1;
                libusb_close(handle);
                char manufacturer[128] = {};
                char description[128] = {};
                char serial[128] = {};
                if (ftdi_usb_get_strings(context, device, manufacturer, sizeof manufacturer, description,
                                         sizeof description, serial, sizeof serial) == 0) {
                    bridge.manufacturer = manufacturer;
                    bridge.description = description;
                    bridge.serial = serial;
                }
            } else if (opened == LIBUSB_ERROR_ACCESS) {
                bridge.problem = "no permission: install the udev rule (50-zorvi-reader.rules) or join the "
                                 "plugdev group, then plug the reader in again";
            } else {
                bridge.problem = std::string("cannot be opened: ") + libusb_strerror(opened);
            }
            listing.bridges.push_back(std::move(bridge));
        }
    }
    ftdi_free(context);
    return listing;
}

std::string ftdi_address(int index)
{
    return "ftdi:" + std::to_string(index);
}

std::string ftdi_serial_address(const std::string& serial)
{
    return "ftdi:serial=" + serial;
}

DeviceBackend ftdi_backend()
{
    DeviceBackend backend;
    backend.scheme = "ftdi";
    backend.forms = {{"ftdi", ""},
                     {"ftdi:N", "the first, or Nth (from 0), FTDI bridge"},
                     {"ftdi:serial=XXXX", "the FTDI bridge with this serial number"}};
    backend.open = [](std::optional<std::string_view> rest, Clock& clock) -> Expected<FtOpener> {
        const auto selector = parse_ftdi_address(rest);
        if (!selector)
            return selector.result;
        return FtOpener([selector = *selector, &clock] { return open_ftdi_device(selector, clock); });
    };
    return backend;
}

} // namespace zorvi
