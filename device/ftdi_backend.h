#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_backend.h"
#include "device/ft_device.h"

namespace zorvi {

class Clock;

// The FTDI bridges we look for: vendor 0403 with libftdi's own default products (FT232R/FT245R,
// FT2232, FT4232, FT232H, FT-X). "ftdi:N" counts among these, the listing shows these, and the
// udev rule that comes with the program covers exactly these.
inline constexpr std::uint16_t ftdi_vendor_id = 0x0403;
inline constexpr std::array<std::uint16_t, 5> ftdi_bridge_products = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};

// Which bridge an "ftdi" address picks: the index-th one found (ftdi, ftdi:N), or the one that
// reports this serial number (ftdi:serial=XXXX), so that a reader keeps its address whatever else
// is plugged in.
struct FtdiSelector {
    int index = 0;
    std::string serial; // empty: by index
};

// Parses what follows "ftdi:" (nothing when the address is just "ftdi").
Expected<FtdiSelector> parse_ftdi_address(std::optional<std::string_view> rest);

// Opens the chosen FTDI bridge, detaching the kernel's serial driver for as long as it is open.
FtOpenResult open_ftdi_device(const FtdiSelector& which, Clock& clock);

// One FTDI bridge on the USB bus, as the listing shows it.
struct FtdiBridgeInfo {
    int index = 0;             // its N in ftdi:N
    int bus = 0;               // USB bus number
    std::string port_path;     // e.g. "1-3.2": bus, then the hub ports down to the device
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::string manufacturer;  // strings the bridge reports; empty when they could not be read
    std::string description;
    std::string serial;
    bool may_open = false;     // we have the rights to open it
    bool kernel_driver = false; // ftdi_sio serves it as /dev/ttyUSBn right now
    std::string problem;       // why we may not open it, in words a user can act on
};

struct FtdiBridgeList {
    std::vector<FtdiBridgeInfo> bridges;
    std::string error; // set when libftdi could not look at the bus at all
};

// The bridges "ftdi:N" would count, in the same order.
FtdiBridgeList list_ftdi_bridges();

// The backend entry for "ftdi", "ftdi:N" and "ftdi:serial=XXXX".
DeviceBackend ftdi_backend();

// The addresses that reach one bridge: "ftdi:2", "ftdi:serial=A50285BI".
std::string ftdi_address(int index);
std::string ftdi_serial_address(const std::string& serial);

} // namespace zorvi
