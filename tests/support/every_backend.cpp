#include "support/every_backend.h"

#include "device/device_backend.h"
#include "device/ftdi_backend.h"
#include "device/tty_backend.h"
#include "sim/sim_device.h"

namespace zorvi::testing {

SimModelShelf& sim_shelf()
{
    static SimModelShelf sim_models;
    return sim_models;
}

void use_every_backend()
{
    device_backends() = {ftdi_backend(), tty_backend(), sim_backend(sim_shelf())};
}

} // namespace zorvi::testing
