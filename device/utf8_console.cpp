#include "device/utf8_console.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zorvi {

void use_utf8_console()
{
#ifdef _WIN32
    // Without a console (output to a file or a pipe) these fail and change nothing: the bytes
    // then go out as written, UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
#endif
}

} // namespace zorvi
