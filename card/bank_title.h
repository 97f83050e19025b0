#pragma once

#include <cstdint>

namespace zorvi {

// The one bank-switched HuCard (2560 KB) is known by the CRC-32 of its first 1024 bytes as the
// reader delivers them.
inline constexpr std::uint32_t bank_title_first_block_crc = 0xCF6D1678;

} // namespace zorvi
