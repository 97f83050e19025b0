#include "support/every_backend.h"

#include "device/device_backend.h"
#include "device/platform_backends.h"
#include "sim/sim_device.h"

namespace zorvi::testing {

SimModelShelf& sim_shelf()
{
    static SimModelShelf sim_models;
    return sim_models;
}

void use_every_backend()
{
    device_backends() = platform_device_backends();
    device_backends().push_back(sim_backend(sim_shelf()));
}

} // namespace zorvi::testing
