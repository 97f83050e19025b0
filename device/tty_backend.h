#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/device_backend.h"
#include "device/transport.h"

namespace zorvi {

class Clock;

// Opens a kernel serial port (/dev/ttyUSBn, or a pseudo-terminal) as the link, for exclusive
// use, raw, 1,000,000 baud 8N1 without flow control.
Expected<std::unique_ptr<Transport>> open_tty_transport(const std::string& path, Clock& clock);

// Reads the part of an address after "tty:": the port's path.
Expected<std::string> parse_tty_address(std::optional<std::string_view> rest);

// The backend entry for "tty:PATH".
DeviceBackend tty_backend();

// The address that reaches the serial port at `path`: "tty:/dev/ttyUSB0".
std::string tty_address(const std::string& path);

} // namespace zorvi
