#include "device/platform_backends.h"

#ifndef _WIN32
#include "device/ftdi_backend.h"
#include "device/tty_backend.h"
#endif

namespace zorvi {

DeviceBackendTable platform_device_backends()
{
#ifdef _WIN32
    return {};
#else
    return {ftdi_backend(), tty_backend()};
#endif
}

} // namespace zorvi
