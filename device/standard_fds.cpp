#include "device/standard_fds.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zorvi {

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

} // namespace zorvi
