#include "device/standard_fds.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#endif

namespace zorvi {

#ifdef _WIN32

void ensure_standard_fds()
{
    // A program started without a console (the window, or a redirect to nothing) has no streams
    // behind numbers 0-2, and the C library hands out the lowest free number.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::_get_osfhandle(fd) >= 0)
            continue;
        const int opened = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (opened >= 0 && opened != fd)
            ::_close(opened);
    }
}

#else

void ensure_standard_fds()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free number, which is this one.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd)
            ::close(opened); // cannot happen while fd is free; never leak one all the same
    }
}

#endif

} // namespace zorvi
