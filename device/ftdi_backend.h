#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/device_backend.h"
#include "device/ft_device.h"

namespace zorvi {

class Clock;

// Opens the index-th FTDI device (counting from 0) that libftdi finds, detaching the kernel's
// serial driver for as long as it is open.
FtOpenResult open_ftdi_device(int index, Clock& clock);

// Which FTDI device an "ftdi" address names.
struct FtdiSelector {
    int index = 0;
};

// Reads the part of an address after "ftdi:" (nothing for a bare "ftdi"); says why in *error.
std::optional<FtdiSelector> parse_ftdi_address(std::optional<std::string_view> rest, std::string* error = nullptr);

// The backend entry for "ftdi" and "ftdi:N".
DeviceBackend ftdi_backend();

} // namespace zorvi
