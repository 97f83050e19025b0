// Must not compile: see tests/CMakeLists.txt.
#include "cart/rom_dump.h"
