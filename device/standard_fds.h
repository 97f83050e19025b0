#pragma once

namespace zorvi {

// Opens /dev/null (NUL on Windows) onto any of standard input, output and error that is closed. Call it before the
// program opens a file or a port: such a descriptor would otherwise take number 1 or 2, and every
// message meant for the terminal would land in a dump or go down the reader's line.
void ensure_standard_fds();

} // namespace zorvi
