#pragma once

#include <cstdint>

namespace zorvi {

// The standard CRC-32 (IEEE 802.3, zlib, PNG) of `length` bytes; 0 for a length of 0 or less.
std::uint32_t crc32_buffer(int length, const unsigned char* data);

} // namespace zorvi
