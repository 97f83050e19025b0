#pragma once

#include <cstdint>
#include <vector>

namespace zorvi::test {

// A buffer of `length` varied bytes (seeded, so every run sees the same ones) whose CRC-32 is
// `target`: the way tests make a card header that the title table recognises.
std::vector<std::uint8_t> bytes_with_crc32(std::size_t length, std::uint32_t target, std::uint32_t seed = 1);

} // namespace zorvi::test
