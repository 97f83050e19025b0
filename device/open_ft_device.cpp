#include "device/device_address.h"
#include "device/ft_device.h"
#include "device/ftdi_backend.h"
#include "device/tty_backend.h"
#include "sim/sim_device.h"

namespace zorvi {

FtOpenResult open_ft_device(const DeviceAddress& address, Clock& clock)
{
    switch (address.kind) {
    case DeviceAddress::Kind::ftdi:
        return open_ftdi_device(FtdiSelector{address.index, address.serial}, clock);
    case DeviceAddress::Kind::tty:
        return open_tty_device(address.path, clock);
    case DeviceAddress::Kind::sim:
        return open_sim_device(address.options, clock);
    }
    FtOpenResult result;
    result.status = ft_status::device_not_found;
    result.reason = "Unknown kind of device address.";
    return result;
}

} // namespace zorvi
