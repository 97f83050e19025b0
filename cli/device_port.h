#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "device/usb_port_win.h"

namespace zorvi::cli {

// The port for the address the user chose (--device, else $ZORVI_DEVICE, else ftdi), or null
// after saying on `err` why the address is not one.
std::unique_ptr<USBPortWin> make_port(const std::optional<std::string>& device, std::ostream& err);

} // namespace zorvi::cli
