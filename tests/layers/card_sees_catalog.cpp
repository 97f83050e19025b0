// Must not compile: see tests/CMakeLists.txt.
#include "catalog/game_db.h"
