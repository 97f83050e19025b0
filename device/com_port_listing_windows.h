#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device/serial_port_listing.h"

namespace zorvi {

// The COM ports Windows knows (the registry's HARDWARE\DEVICEMAP\SERIALCOMM, which every serial
// driver fills), sorted by number, each with what Device Manager's Ports class says of the device
// behind it: its name ("USB Serial Port (COM5)"), maker, driver service (FTSER2K for FTDI's
// virtual COM port) and USB ids from its hardware id (FTDI's: vendor 0403). `may_open` is found by
// opening the port for a moment; `problem` says why not.
std::vector<SerialPortInfo> list_com_ports();

// The USB ids in a device's hardware id, as Windows writes them: "USB\VID_0403&PID_6001&REV_0600"
// or FTDI's own "FTDIBUS\COMPORT&VID_0403&PID_6001"; nothing when it names none.
struct UsbIds {
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
};
std::optional<UsbIds> usb_ids_in_hardware_id(const std::string& hardware_id);

} // namespace zorvi
