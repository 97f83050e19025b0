#pragma once

#include <string>

#include "device/ft_device.h"

namespace zorvi {

class Clock;

// Opens a kernel serial port (/dev/ttyUSBn, or a pseudo-terminal) as the bridge, for exclusive
// use, raw, 1,000,000 baud 8N1 without flow control.
FtOpenResult open_tty_device(const std::string& path, Clock& clock);

} // namespace zorvi
