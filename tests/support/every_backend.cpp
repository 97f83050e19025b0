#include "support/every_backend.h"

#include "device/device_backend.h"
#include "device/ftdi_backend.h"
#include "device/tty_backend.h"
#include "sim/sim_device.h"

namespace zorvi::testing {

void use_every_backend()
{
    device_backends() = {ftdi_backend(), tty_backend(), sim_backend()};
}

} // namespace zorvi::testing
