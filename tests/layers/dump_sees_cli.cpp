// Must not compile: see tests/CMakeLists.txt.
#include "cli/cli_arguments.h"
