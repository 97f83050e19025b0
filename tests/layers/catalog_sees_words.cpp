// Must not compile: see tests/CMakeLists.txt.
#include "words/verdict_text.h"
