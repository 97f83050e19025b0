#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "card/crc32.h"

namespace zorvi {
namespace {

TEST(Crc32Buffer, MatchesZlibAndTheStandardCheckValue)
{
    const char* check = "123456789";
    EXPECT_EQ(crc32_buffer(9, reinterpret_cast<const unsigned char*>(check)), 0xCBF43926u);

    for (int length : {1, 3, 512, 1024, 4099}) {
        std::vector<unsigned char> data(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            data[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 37 + length);
        EXPECT_EQ(crc32_buffer(length, data.data()), crc32(0L, data.data(), static_cast<uInt>(length)))
            << "length " << length;
    }
}

TEST(Crc32Buffer, NoBytesGiveZero)
{
    const unsigned char data[4] = {0xFF, 0x00, 0x12, 0x34};
    EXPECT_EQ(crc32_buffer(0, data), 0u);
    EXPECT_EQ(crc32_buffer(-5, data), 0u);
}

} // namespace
} // namespace zorvi
