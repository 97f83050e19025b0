// The ROM size words users type.
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "card/rom_size_table.h"

namespace zorvi {
namespace {

// Words match without regard to case, and auto or auto detect gives 0. A K or KB suffix, with at
// most one space before it, scales by 1024, and a bare number counts as bytes. Only card sizes are
// accepted: 64K, a bare 384 and an overflowing count give no result.
TEST(ParseRomSize, AcceptsWhatAUserWrites)
{
    const struct {
        std::string_view text;
        std::optional<std::int32_t> bytes;
    } cases[] = {
        {"auto", 0},
        {"AUTO DETECT", 0},
        {"Auto Detect", 0},
        {"AUTO", 0},
        {"32K", 32768},
        {"32k", 32768},
        {"128K", 131072},
        {"256KB", 262144},
        {"384 KB", 393216},
        {"384KB", 393216},
        {"384k", 393216},
        {"384 kb", 393216},
        {"512K", 524288},
        {"768K", 786432},
        {"1024K", 1048576},
        {"2560K", 2621440},
        {"393216", 393216},
        {"2621440", 2621440},
        // Sizes no card has, and words that are no size at all.
        {"64K", std::nullopt},
        {"0", std::nullopt},
        {"0K", std::nullopt},
        {"1000000", std::nullopt},
        {"", std::nullopt},
        {"K", std::nullopt},
        {"384", std::nullopt},
        {"384  KB", std::nullopt},
        {"384KiB", std::nullopt},
        {"-32K", std::nullopt},
        {"32M", std::nullopt},
        {"automatic", std::nullopt},
        {"99999999999999999999K", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_rom_size(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(ParseRomSize, ReadsEveryLabelOfTheTable)
{
    // Every label the table shows must parse back to its own row's size, so the labels and the
    // parser cannot drift apart.
    for (const RomSizeEntry& row : rom_size_table)
        EXPECT_EQ(parse_rom_size(row.label), row.size) << row.label;
}

} // namespace
} // namespace zorvi
