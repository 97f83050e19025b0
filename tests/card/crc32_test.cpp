/*
 * Checks crc32_buffer against fixed, known CRC-32 values, and checks that a length of zero or
 * below gives 0 rather than the checksum of any bytes.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "card/crc32.h"

namespace zorvi {
namespace {

TEST(Crc32Buffer, GivesThePublishedValues)
{
    // The check value of the CRC-32 catalogues and two widely published examples.
    const struct {
        const char* text;
        std::uint32_t crc;
    } cases[] = {
        {"123456789", 0xCBF43926u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // strlen leaves out the terminating null, so only the visible characters are summed.
        EXPECT_EQ(crc32_buffer(static_cast<int>(std::strlen(c.text)), reinterpret_cast<const unsigned char*>(c.text)),
                  c.crc);
    }
}

TEST(Crc32Buffer, NoBytesGiveZero)
{
    const unsigned char data[4] = {0xFF, 0x00, 0x12, 0x34};
    EXPECT_EQ(crc32_buffer(0, data), 0u);
    // A negative length is treated like zero: the result is 0, as for no bytes at all.
    EXPECT_EQ(crc32_buffer(-5, data), 0u);
}

} // namespace
} // namespace zorvi
