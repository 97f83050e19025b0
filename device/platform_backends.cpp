#include "device/platform_backends.h"

#ifdef _WIN32
#include "device/d2xx_backend_windows.h"
#include "device/com_backend_windows.h"
#else
#include "device/ftdi_backend.h"
#include "device/tty_backend.h"
#endif

namespace zorvi {

DeviceBackendTable platform_device_backends()
{
#ifdef _WIN32
    return {d2xx_backend(), com_backend()};
#else
    return {ftdi_backend(), tty_backend()};
#endif
}

} // namespace zorvi
