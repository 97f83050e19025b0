#pragma once

#include "device/ft_device.h"

namespace zorvi {

class Clock;

// Opens the index-th FTDI device (counting from 0) that libftdi finds, detaching the kernel's
// serial driver for as long as it is open.
FtOpenResult open_ftdi_device(int index, Clock& clock);

} // namespace zorvi
