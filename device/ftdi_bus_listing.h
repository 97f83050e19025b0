#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/result.h"

namespace zorvi {

// One FTDI bridge on the USB bus, as the listing shows it.
struct FtdiBridgeInfo {
    int index = 0;         // its N in ftdi:N
    int bus = 0;           // USB bus number; 0 where the library tells none (D2XX)
    std::string port_path; // e.g. "1-3.2": bus, then the hub ports down to the device; D2XX: "location 0x12"
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::string manufacturer; // strings the bridge reports; empty when they could not be read
    std::string description;
    std::string serial;
    bool may_open = false;      // we have the rights to open it
    bool kernel_driver = false; // ftdi_sio serves it as /dev/ttyUSBn right now
    Message problem;            // why we may not open it, in words a user can act on
};

// The bridges, or why libftdi could not look at the bus at all.
using FtdiBridgeList = Expected<std::vector<FtdiBridgeInfo>>;

// The bridges "ftdi:N" would count, in the same order.
FtdiBridgeList list_ftdi_bridges();

// The library the listing and the "ftdi" addresses go through on this system: "libftdi", or
// "D2XX" (FTDI's own) on Windows.
const char* ftdi_bridge_library();

} // namespace zorvi
