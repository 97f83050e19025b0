// The only file that sees <ftdi.h>: its enum names (NONE, BITS_8, ...) are unprefixed.
#include "device/ftdi_backend.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "device/buffered_serial_device.h"
#include "device/usb_bulk_receiver.h"

namespace zorvi {

namespace {

// The chip through libftdi: line settings, writes and purges go through libftdi's calls; what the
// chip sends is gathered by bulk IN transfers kept in flight on libftdi's device handle, so a read
// or a queue count looks at our own queue and costs no USB round trip.
class LibftdiSerial final : public RawUsbSerial {
public:
    explicit LibftdiSerial(ftdi_context* context)
        : context_(context),
          // libftdi names the endpoints from the chip's side: out_ep is the one the chip sends on.
          receiver_(context->usb_ctx, context->usb_dev, static_cast<unsigned char>(context->out_ep),
                    static_cast<int>(context->max_packet_size))
    {
    }
    ~LibftdiSerial() override { close(); }

    bool start(int* error) { return receiver_.start(error); }

    int read_some(std::uint8_t* buffer, int capacity) override
    {
        const std::size_t taken = receiver_.take(buffer, static_cast<std::size_t>(std::max(capacity, 0)));
        if (taken == 0 && (receiver_.gone() || receiver_.failed()))
            return LIBUSB_ERROR_IO;
        return static_cast<int>(taken);
    }

    void wait_readable(Clock& clock, Clock::TimePoint until) override
    {
        const Clock::Duration left = until - clock.now();
        if (left > Clock::Duration::zero())
            receiver_.wait_for_data(left);
    }

    bool gone() override
    {
        if (gone_)
            return true;
        // A write or a control request can fail before the receiving transfers have come back
        // with the news: the handle itself tells whether the device is still on the bus.
        gone_ = context_ && (receiver_.gone() ||
                             libusb_kernel_driver_active(context_->usb_dev, 0) == LIBUSB_ERROR_NO_DEVICE);
        return gone_;
    }

    int packet_payload() const override { return static_cast<int>(context_->max_packet_size) - 2; }

    int write_some(const std::uint8_t* data, int count) override
    {
        return ftdi_write_data(context_, data, count);
    }

    int flush(bool receive, bool transmit) override
    {
        int result = 0;
        if (receive && transmit)
            result = ftdi_tcioflush(context_);
        else if (receive)
            result = ftdi_tciflush(context_);
        else if (transmit)
            result = ftdi_tcoflush(context_);
        if (receive)
            receiver_.clear();
        return result;
    }

    int set_baud_rate(int baud) override { return ftdi_set_baudrate(context_, baud); }
    int set_latency_timer(std::uint8_t milliseconds) override
    {
        return ftdi_set_latency_timer(context_, milliseconds);
    }
    int set_line_property(int word_length, int stop_bits, int parity) override
    {
        // The numbers of the D2XX arguments and of libftdi's enums are the same.
        return ftdi_set_line_property(context_, static_cast<ftdi_bits_type>(word_length),
                                      static_cast<ftdi_stopbits_type>(stop_bits),
                                      static_cast<ftdi_parity_type>(parity));
    }

    void close() override
    {
        if (!context_)
            return;
        receiver_.stop(); // every transfer back before the handle goes
        ftdi_usb_close(context_); // gives the device back to ftdi_sio
        ftdi_free(context_);
        context_ = nullptr;
    }

private:
    ftdi_context* context_;
    UsbBulkReceiver receiver_;
    bool gone_ = false;
};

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

std::optional<FtdiSelector> parse_ftdi_address(std::optional<std::string_view> rest, std::string* error)
{
    FtdiSelector which;
    // "ftdi:" is the first device, as "sim:" is the default model.
    if (!rest || rest->empty())
        return which;
    constexpr std::string_view serial_key = "serial=";
    if (rest->starts_with(serial_key)) {
        which.serial = std::string(rest->substr(serial_key.size()));
        if (which.serial.empty()) {
            if (error)
                *error = "No serial number after \"ftdi:serial=\": write it as ftdi:serial=A50285BI "
                         "(zorvi-dump list shows the serial numbers).";
            return std::nullopt;
        }
        return which;
    }
    int index = -1;
    const auto [end, ec] = std::from_chars(rest->data(), rest->data() + rest->size(), index);
    if (ec != std::errc{} || end != rest->data() + rest->size() || index < 0) {
        if (error)
            *error = "Bad FTDI device number in \"ftdi:" + std::string(*rest) +
                     "\": write ftdi:0 for the first device, ftdi:1 for the second, or ftdi:serial=XXXX.";
        return std::nullopt;
    }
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
    {
        FoundDevices found(context);
        if (found.count() < 0) {
            failed = open_failure(ft_status::device_not_found,
                                  {QT_TRANSLATE_NOOP("Zorvi", "Could not look for FTDI devices (libftdi: %1)"),
                                   {QString::fromStdString(libftdi_error(context))}});
        } else if ((chosen = choose_device(context, found, which, &failed))) {
            // Hand /dev/ttyUSBn back to the kernel when we close.
            context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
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

    auto serial = std::make_unique<LibftdiSerial>(context);
    int error = 0;
    if (!serial->start(&error)) {
        const bool went = error == LIBUSB_ERROR_NO_DEVICE;
        serial.reset(); // closes the device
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
    return open_success(std::make_unique<BufferedSerialDevice>(std::move(serial), clock));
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
    backend.open = [](std::optional<std::string_view> rest, Clock& clock,
                      std::string* error) -> std::optional<FtOpener> {
        const auto selector = parse_ftdi_address(rest, error);
        if (!selector)
            return std::nullopt;
        return FtOpener([selector = *selector, &clock] { return open_ftdi_device(selector, clock); });
    };
    return backend;
}

} // namespace zorvi
