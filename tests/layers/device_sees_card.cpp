// Must not compile: see tests/CMakeLists.txt.
#include "card/card_detect.h"
