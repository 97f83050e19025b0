#pragma once

#include <cstddef>
#include <cstdint>

namespace zorvi {

// Overwrites data[patch_at .. patch_at+3] so that the CRC-32 of data[0 .. length) becomes
// `target`. The four bytes must lie inside the range. Any four consecutive bytes can do it,
// because the CRC is an invertible function of any 32 consecutive bits of its input: the
// register is run forward up to the patch, backward from the target down to the end of the
// patch, and the four bytes are whatever joins the two states.
void force_crc32(std::uint8_t* data, std::size_t length, std::size_t patch_at, std::uint32_t target);

} // namespace zorvi
