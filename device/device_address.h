#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvi {

// Where the reader is:
//   ftdi, ftdi:N      the Nth FTDI device through libftdi1 (default 0)
//   ftdi:serial=XXXX  the FTDI device with this serial number
//   tty:PATH          a kernel serial port, e.g. tty:/dev/ttyUSB0
//   sim:, sim:OPTIONS the in-process reader model (see sim/sim_options.h for OPTIONS)
struct DeviceAddress {
    enum class Kind { ftdi, tty, sim };
    Kind kind = Kind::ftdi;
    int index = 0;        // ftdi: by position, when `serial` is empty
    std::string serial;   // ftdi: by serial number
    std::string path;     // tty
    std::string options;  // sim: everything after "sim:"
    std::string text;     // the address as written
};

inline constexpr const char* device_environment_variable = "ZORVI_DEVICE";
inline constexpr const char* default_device_address = "ftdi";

// Parses an address; on failure returns nothing and says why in *error.
std::optional<DeviceAddress> parse_device_address(std::string_view text, std::string* error = nullptr);

// The address to use: the explicit one when given (a --device option), else $ZORVI_DEVICE when set
// and non-empty, else "ftdi".
std::string choose_device_address(const std::optional<std::string>& explicit_address);

} // namespace zorvi
