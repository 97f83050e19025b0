// One of the two files that see <ftdi.h> (with ftdi_backend.cpp).
#include "device/ftdi_bus_listing.h"

#include <libusb.h>

#include "device/ftdi_found_devices.h"

namespace zorvi {

namespace {

FtdiBridgeInfo describe_bridge(ftdi_context* context, libusb_device* device, int index)
{
    FtdiBridgeInfo bridge;
    bridge.index = index;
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
        if (ftdi_usb_get_strings(context, device, manufacturer, sizeof manufacturer, description, sizeof description,
                                 serial, sizeof serial) == 0) {
            bridge.manufacturer = manufacturer;
            bridge.description = description;
            bridge.serial = serial;
        }
    } else if (opened == LIBUSB_ERROR_ACCESS) {
        bridge.problem = {QT_TRANSLATE_NOOP("Zorvi", "no permission: install the udev rule (50-zorvi-reader.rules) "
                                                     "or join the plugdev group, then plug the reader in again"),
                          {}};
    } else {
        bridge.problem = {QT_TRANSLATE_NOOP("Zorvi", "cannot be opened: %1"),
                          {QString::fromUtf8(libusb_strerror(opened))}};
    }
    return bridge;
}

} // namespace

const char* ftdi_bridge_library()
{
    return "libftdi";
}

FtdiBridgeList list_ftdi_bridges()
{
    ftdi_context* context = ftdi_new();
    if (!context)
        return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "Could not start libftdi."), {}});
    FtdiBridgeList listing = std::vector<FtdiBridgeInfo>();
    {
        FoundFtdiDevices found(context);
        if (found.count() < 0)
            listing =
                failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "Could not look for FTDI devices (libftdi: %1)"),
                                          {QString::fromStdString(libftdi_error(context))}});
        for (int i = 0; i < found.count(); ++i)
            listing->push_back(describe_bridge(context, found.at(i), i));
    }
    ftdi_free(context);
    return listing;
}

} // namespace zorvi
