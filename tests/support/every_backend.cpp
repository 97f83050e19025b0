#include "support/every_backend.h"

#include "device/device_backend.h"
#include "device/ftdi_backend.h"
#include "device/tty_backend.h"
#include "sim/sim_device.h"

namespace zorvi::testing {

void use_every_backend()
{
    static SimModelShelf sim_models;
    device_backends() = {ftdi_backend(), tty_backend(), sim_backend(sim_models)};
}

} // namespace zorvi::testing
