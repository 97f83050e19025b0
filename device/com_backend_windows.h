#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/device_backend.h"
#include "device/transport.h"

namespace zorvi {

class Clock;

// Opens a Windows COM port (FTDI's virtual COM port driver shows the reader as one) as the link,
// for exclusive use, 1,000,000 baud 8N1 without flow control. `name` is the port's own name, COM5.
Expected<std::unique_ptr<Transport>> open_com_transport(const std::string& name, Clock& clock);

// Why the COM port `name` would not open now (not there, busy: a port has one owner at a time, or
// Windows' own words), found by opening it for a moment; empty when it would.
Message com_port_problem(const std::string& name);

// Reads the part of an address after "com:": "COM5" or "5" give "COM5"; nothing gives an empty
// name, which means the one COM port there is (chosen when the port opens, as ports come and go).
Expected<std::string> parse_com_address(std::optional<std::string_view> rest);

// The backend entry for "com", "com:COMn" and "com:N".
DeviceBackend com_backend();

// The address that reaches the COM port `name`: "com:COM5".
std::string com_address(const std::string& name);

} // namespace zorvi
