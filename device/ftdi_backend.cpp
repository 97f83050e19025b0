// The only file that sees <ftdi.h>: its enum names (NONE, BITS_8, ...) are unprefixed.
#include "device/ftdi_backend.h"

#include <ftdi.h>

#include <charconv>
#include <string>

#include "device/buffered_serial_device.h"

namespace zorvi {

namespace {

class LibftdiSerial final : public RawUsbSerial {
public:
    explicit LibftdiSerial(ftdi_context* context) : context_(context) {}
    ~LibftdiSerial() override { close(); }

    int read_some(std::uint8_t* buffer, int capacity) override
    {
        // Returns what the chip has sent; the chip sends at least every latency period, so this
        // comes back within a few milliseconds even when nothing arrived.
        return ftdi_read_data(context_, buffer, capacity);
    }

    int write_some(const std::uint8_t* data, int count) override
    {
        return ftdi_write_data(context_, data, count);
    }

    int flush(bool receive, bool transmit) override
    {
        if (receive && transmit)
            return ftdi_tcioflush(context_);
        if (receive)
            return ftdi_tciflush(context_);
        if (transmit)
            return ftdi_tcoflush(context_);
        return 0;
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
        ftdi_usb_close(context_); // gives the device back to ftdi_sio
        ftdi_free(context_);
        context_ = nullptr;
    }

private:
    ftdi_context* context_;
};

std::string open_failure_reason(int code, ftdi_context* context)
{
    const char* text = ftdi_get_error_string(context);
    const std::string detail = std::string(" (libftdi: ") + (text ? text : "no detail") + ")";
    switch (code) {
    case -8:
        return "No permission to use the FTDI device: install the udev rule for 0403:6001 or add "
               "yourself to the plugdev group, then plug the reader in again" + detail;
    case -5:
    case -11:
        return "The FTDI device is busy: another program has it open" + detail;
    default:
        return "Could not open the FTDI device" + detail;
    }
}

} // namespace

FtOpenResult open_ftdi_device(int index, Clock& clock)
{
    ftdi_context* context = ftdi_new();
    if (!context)
        return open_failure(ft_status::insufficient_resources, "Could not start libftdi.");

    ftdi_device_list* list = nullptr;
    const int found = ftdi_usb_find_all(context, &list, 0, 0);
    if (found < 0) {
        const char* text = ftdi_get_error_string(context);
        std::string reason = std::string("Could not look for FTDI devices (libftdi: ") + (text ? text : "no detail") + ")";
        ftdi_free(context);
        return open_failure(ft_status::device_not_found, std::move(reason));
    }
    if (found == 0 || index >= found) {
        ftdi_list_free(&list);
        ftdi_free(context);
        if (found == 0)
            return open_failure(ft_status::device_not_found, "No FTDI device found: is the reader plugged in?");
        return open_failure(ft_status::device_not_found,
                       "No FTDI device number " + std::to_string(index) + ": only " + std::to_string(found) +
                           " found (numbers start at 0)");
    }

    ftdi_device_list* node = list;
    for (int i = 0; i < index; ++i)
        node = node->next;
    // Hand /dev/ttyUSBn back to the kernel when we close.
    context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    const int opened = ftdi_usb_open_dev(context, node->dev);
    ftdi_list_free(&list);
    if (opened < 0) {
        std::string reason = open_failure_reason(opened, context);
        ftdi_free(context);
        return open_failure(ft_status::device_not_opened, std::move(reason));
    }

    return open_success(std::make_unique<BufferedSerialDevice>(std::make_unique<LibftdiSerial>(context), clock));
}

std::optional<FtdiSelector> parse_ftdi_address(std::optional<std::string_view> rest, std::string* error)
{
    FtdiSelector selector;
    if (!rest)
        return selector;
    int index = -1;
    const auto [end, ec] = std::from_chars(rest->data(), rest->data() + rest->size(), index);
    if (rest->empty() || ec != std::errc{} || end != rest->data() + rest->size() || index < 0) {
        if (error)
            *error = "Bad FTDI device number in \"ftdi:" + std::string(*rest) +
                     "\": write ftdi:0 for the first device, ftdi:1 for the second.";
        return std::nullopt;
    }
    selector.index = index;
    return selector;
}

DeviceBackend ftdi_backend()
{
    DeviceBackend backend;
    backend.scheme = "ftdi";
    backend.forms = {"ftdi", "ftdi:N"};
    backend.help = "the Nth FTDI device that libftdi1 finds (default 0)";
    backend.open = [](std::optional<std::string_view> rest, Clock& clock,
                      std::string* error) -> std::optional<FtOpener> {
        const auto selector = parse_ftdi_address(rest, error);
        if (!selector)
            return std::nullopt;
        return FtOpener([index = selector->index, &clock] { return open_ftdi_device(index, clock); });
    };
    return backend;
}

} // namespace zorvi
