// Must not compile: see tests/CMakeLists.txt.
#include "app/gui.h"
