#include "support/crc_forge.h"

#include "sim/crc32_forcing.h"

namespace zorvi::test {

std::vector<std::uint8_t> bytes_with_crc32(std::size_t length, std::uint32_t target, std::uint32_t seed)
{
    std::vector<std::uint8_t> data(length);
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (auto& byte : data) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    force_crc32(data.data(), data.size(), data.size() - 4, target);
    return data;
}

} // namespace zorvi::test
