#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/result.h"

namespace zorvi {

// A kernel serial port that may be a reader: /dev/ttyUSBn, which is how the kernel's ftdi_sio
// driver (and other USB-serial drivers) show a bridge.
struct SerialPortInfo {
    std::string path;           // e.g. /dev/ttyUSB0, COM5
    std::string address;        // the device address that reaches it: tty:/dev/ttyUSB0, com:COM5
    bool usb_ids_known = false; // sysfs told us the USB device behind it
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::string manufacturer; // strings of the USB device, when sysfs has them
    std::string description;
    std::string serial;
    std::string driver;     // e.g. ftdi_sio
    int bulk_in_packet = 0; // wMaxPacketSize of the USB interface's IN endpoint; 0 unknown
    bool may_open = false;  // we have read and write rights on it
    Message problem;        // why we may not open it, in words a user can act on
};

// The character devices named ttyUSB* in `dev_dir`, sorted by number, with what `sys_dir` says
// about each. A name there that is no character device is not a serial port and is left out; a
// serial port that sysfs does not know (a link to a pseudo-terminal, say) is listed without USB
// ids. The folders are parameters so that a test can lay out its own.
std::vector<SerialPortInfo> list_serial_ports(const std::string& dev_dir = "/dev", const std::string& sys_dir = "/sys");

// What sysfs says about the serial port at `path` (a /dev/ttyUSBn or a link to one); nothing
// known (no USB ids, packet size 0) for a port sysfs does not know.
SerialPortInfo describe_serial_port(const std::string& path, const std::string& sys_dir = "/sys");

} // namespace zorvi
