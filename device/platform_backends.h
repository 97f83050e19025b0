#pragma once

#include "device/device_backend.h"

namespace zorvi {

// The backends of real readers this system offers, in the order the programs list them: the
// libftdi bridge and kernel serial ports on Linux, the FTDI driver's D2XX library and COM ports on
// Windows. The programs add the reader model after them.
DeviceBackendTable platform_device_backends();

} // namespace zorvi
