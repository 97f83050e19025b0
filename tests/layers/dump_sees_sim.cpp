// Must not compile: see tests/CMakeLists.txt.
#include "sim/sim_device.h"
