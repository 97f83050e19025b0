// Must not compile: see tests/CMakeLists.txt.
#include "sim/reader_model.h"
