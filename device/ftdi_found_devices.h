#pragma once

// Seen only by the files that include <ftdi.h> anyway: the libftdi backend and the bus listing.
#include <ftdi.h>

#include <optional>
#include <string>

namespace zorvi {

// The devices ftdi_usb_find_all(0, 0) finds: vendor 0403 with libftdi's default products, which
// are the ones in ftdi_bridge_products, in the order "ftdi:N" counts them.
class FoundFtdiDevices {
public:
    explicit FoundFtdiDevices(ftdi_context* context) : count_(ftdi_usb_find_all(context, &list_, 0, 0)) {}
    ~FoundFtdiDevices() { ftdi_list_free(&list_); }
    FoundFtdiDevices(const FoundFtdiDevices&) = delete;
    FoundFtdiDevices& operator=(const FoundFtdiDevices&) = delete;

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

inline std::string libftdi_error(ftdi_context* context)
{
    const char* text = ftdi_get_error_string(context);
    return text ? text : "no detail";
}

// The serial number the bridge reports, or nothing when it could not be read (no rights).
inline std::optional<std::string> ftdi_serial_of(ftdi_context* context, libusb_device* device)
{
    char serial[128] = {};
    if (ftdi_usb_get_strings(context, device, nullptr, 0, nullptr, 0, serial, sizeof serial) < 0)
        return std::nullopt;
    return std::string(serial);
}

} // namespace zorvi
