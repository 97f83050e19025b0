#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/device_backend.h"

namespace zorvi {

class Clock;

// Where the reader is: "SCHEME" or "SCHEME:REST", the scheme naming a backend of the table
// (see device_backend.h) and REST read by that backend, e.g.
//   ftdi, ftdi:N      the Nth FTDI device through libftdi1 (default 0)
//   tty:PATH          a kernel serial port, e.g. tty:/dev/ttyUSB0
inline constexpr const char* device_environment_variable = "ZORVI_DEVICE";
inline constexpr const char* default_device_address = "ftdi";

// Finds the backend for the address's scheme and lets it read the rest; returns the opener, or
// Outcome::failure with the reason. Opens nothing yet.
Expected<TransportOpener> parse_device_address(std::string_view text, Clock& clock,
                                               const DeviceBackendTable& table = device_backends());

// The address to use: the explicit one when given (a --device option), else $ZORVI_DEVICE when set
// and non-empty, else "ftdi".
std::string choose_device_address(const std::optional<std::string>& explicit_address);

} // namespace zorvi
