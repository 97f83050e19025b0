#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace zorvi {

class AbstractPort;

inline constexpr int dump_block_size = 1024;
inline constexpr std::int32_t auto_dump_length = 0x280000;     // 2560 KB
inline constexpr std::uint32_t bank_mode_signature = 0xCF6D1678; // CRC-32 of the first 1024 bytes

using DumpProgress = std::function<void(int done, int total)>;

// Dumps the card into `out_file` in 1024-byte blocks, and returns a result code (1, 15, -1, -2,
// -3). `port` is open on entry; the port and the file (when there is one) are closed on every path.
// `progress` is called after each block read and once with (1, 1) after a complete dump;
// `cancel` is looked at after each block is written.
int dump_rom(AbstractPort* port, std::FILE* out_file, std::int32_t rom_size, const DumpProgress& progress,
             const std::atomic_bool& cancel);

} // namespace zorvi
