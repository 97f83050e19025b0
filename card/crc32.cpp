#include "card/crc32.h"

#include <zlib.h>

namespace zorvi {

std::uint32_t crc32_buffer(int length, const unsigned char* data)
{
    if (length <= 0 || data == nullptr)
        return 0;
    // zlib's crc32 is the reflected CRC-32 with polynomial 0xEDB88320, started from 0: exactly the
    // checksum the title table and the bank-mode signature are defined over.
    return static_cast<std::uint32_t>(::crc32(0L, data, static_cast<uInt>(length)));
}

} // namespace zorvi
