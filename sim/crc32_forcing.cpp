#include "sim/crc32_forcing.h"

#include <array>
#include <cassert>

#include <zlib.h>

namespace zorvi {

namespace {

constexpr std::uint32_t reflected_polynomial = 0xEDB88320u;

struct Crc32Tables {
    std::array<std::uint32_t, 256> forward{};
    // The top byte of forward[i] differs for every i, so it tells which entry a step used.
    std::array<std::uint8_t, 256> index_of_top_byte{};
};

const Crc32Tables& tables()
{
    static const Crc32Tables t = [] {
        Crc32Tables built;
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? (c >> 1) ^ reflected_polynomial : c >> 1;
            built.forward[i] = c;
            built.index_of_top_byte[c >> 24] = static_cast<std::uint8_t>(i);
        }
        return built;
    }();
    return t;
}

// The register before `byte` went in, given the register after it.
std::uint32_t step_backward(std::uint32_t reg_after, std::uint8_t byte)
{
    const Crc32Tables& t = tables();
    const std::uint8_t index = t.index_of_top_byte[reg_after >> 24];
    const std::uint32_t shifted = reg_after ^ t.forward[index]; // == reg_before >> 8
    return (shifted << 8) | static_cast<std::uint8_t>(index ^ byte);
}

} // namespace

void force_crc32(std::uint8_t* data, std::size_t length, std::size_t patch_at, std::uint32_t target)
{
    assert(patch_at + 4 <= length);

    // The register (the CRC before its final inversion) after the bytes ahead of the patch.
    const std::uint32_t before = ~static_cast<std::uint32_t>(crc32(0L, data, static_cast<uInt>(patch_at)));

    std::uint32_t after = ~target;
    for (std::size_t i = length; i > patch_at + 4; --i)
        after = step_backward(after, data[i - 1]);

    // Four bytes b0..b3 fed from register R act like four zero bytes fed from R ^ (b0 | b1<<8 |
    // b2<<16 | b3<<24); so undo four zero bytes from `after` and take the difference.
    std::uint32_t joined = after;
    for (int i = 0; i < 4; ++i)
        joined = step_backward(joined, 0);
    const std::uint32_t word = joined ^ before;
    for (int i = 0; i < 4; ++i)
        data[patch_at + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

} // namespace zorvi
