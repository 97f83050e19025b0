#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/device_backend.h"
#include "device/ftdi_address.h"
#include "device/transport.h"

namespace zorvi {

class Clock;

// The FTDI bridges we look for: vendor 0403 with libftdi's own default products (FT232R/FT245R,
// FT2232, FT4232, FT232H, FT-X). "ftdi:N" counts among these, the listing shows these, and the
// udev rule that comes with the program covers exactly these.
inline constexpr std::uint16_t ftdi_vendor_id = 0x0403;
inline constexpr std::array<std::uint16_t, 5> ftdi_bridge_products = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};

// Opens the chosen FTDI bridge, detaching the kernel's serial driver for as long as it is open,
// and sets the reader's line on it.
Expected<std::unique_ptr<Transport>> open_ftdi_transport(const FtdiSelector& which, Clock& clock);

// The backend entry for "ftdi", "ftdi:N" and "ftdi:serial=XXXX".
DeviceBackend ftdi_backend();

} // namespace zorvi
