// Must not compile: see tests/CMakeLists.txt.
#include "dump/dump_session.h"
