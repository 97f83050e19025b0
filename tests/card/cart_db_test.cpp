/*
 * Checks the cartridge title table through its lookup and its raw rows. Lookups pass a 512-byte
 * header, built to carry a chosen CRC-32, to lookup_cartridge and compare the record it fills. The
 * raw-row tests search cart_db() by title to check the decoded Japanese titles, and check that
 * each row's size appears in rom_size_table.
 */
#include <algorithm>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "card/cart_db.h"
#include "card/crc32.h"
#include "card/rom_size_table.h"
#include "support/crc_forge.h"

namespace zorvi {
namespace {

// Wraps the lookup so a test names only a checksum. found receives the lookup's return value, and
// the record comes back as the lookup left it, or default-built when nothing matched.
CartInfo lookup_by_crc(std::uint32_t crc, bool* found)
{
    const auto header = test::bytes_with_crc32(512, crc);
    CartInfo info;
    *found = lookup_cartridge(header.data(), &info);
    return info;
}

// A lookup gives the whole row; where rows share a checksum, the first one.
TEST(CartLookup, GivesTheFirstRowWithTheChecksumWhole)
{
    const struct {
        std::uint32_t crc;
        const char16_t* title;
        const char16_t* year;
        const char16_t* company;
        const char16_t* title_jp;
        std::int32_t size;
    } cases[] = {
        // The "Power League" row right after it shares the checksum and must never win.
        {0xBD7DBFCA, u"Power League (All Star Version)", u"19??", u"Hudson", u"", 262144},
        {0xEA24571B, u"1943 Kai", u"1991", u"Naxat", u"1943改", 524288},
        {0x420318F8, u"Shinobi", u"1989", u"Asmik", u"忍", 393216},
    };
    for (const auto& c : cases) {
        // The trace names the case, so a failing field shows which row it came from.
        SCOPED_TRACE(QString::fromUtf16(c.title).toStdString());
        bool found = false;
        const CartInfo info = lookup_by_crc(c.crc, &found);
        ASSERT_TRUE(found);
        EXPECT_EQ(info.title, QString::fromUtf16(c.title));
        EXPECT_EQ(info.year, QString::fromUtf16(c.year));
        EXPECT_EQ(info.company, QString::fromUtf16(c.company));
        EXPECT_EQ(info.title_jp, QString::fromUtf16(c.title_jp));
        EXPECT_EQ(info.size, c.size);
    }
}

TEST(CartLookup, ChecksOnlyTheFirst512Bytes)
{
    // The checksum is built over the first 512 bytes only. The 512 bytes of 0xAB added after them
    // would change any checksum taken over the whole buffer, so a match shows the lookup reads
    // just 512.
    auto header = test::bytes_with_crc32(512, 0x5FEF923F);
    header.resize(1024, 0xAB);
    CartInfo info;
    ASSERT_TRUE(lookup_cartridge(header.data(), &info));
    EXPECT_EQ(info.size, 2621440);
}

TEST(CartLookup, UnknownHeaderLeavesTheRecordAlone)
{
    const auto header = test::bytes_with_crc32(512, 0x12345678);
    CartInfo info;
    // -77 is no size any row holds, so seeing it afterwards shows the lookup wrote nothing on a
    // miss.
    info.size = -77;
    EXPECT_FALSE(lookup_cartridge(header.data(), &info));
    EXPECT_TRUE(info.title.isEmpty());
    EXPECT_TRUE(info.year.isEmpty());
    EXPECT_TRUE(info.company.isEmpty());
    EXPECT_TRUE(info.title_jp.isEmpty());
    EXPECT_EQ(info.size, -77);
}

// The Japanese titles are GBK bytes in the table; each decodes to the exact text, and a row
// without one to nothing.
TEST(CartDb, JapaneseTitlesDecodeFromGbk)
{
    const struct {
        const char* title;
        const char16_t* title_jp;
    } rows[] = {
        {"1943 Kai", u"1943改"},
        {"Adventure Island", u"HC91035"},
        {"Aoi Blink", u"青いブリンク"},
        {"Power League (All Star Version)", u""},
        {"Power League", u"パワーリーグ"},
        {"Shinobi", u"忍"},
        {"Street Fighter II' - Champion Edition", u"ストリートファイターIIダッシュ"},
        {"Super CD-Rom System Card (v3.0)", u""},
    };
    const auto db = cart_db();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        // entry.title is compared as text through string_view; comparing the char pointers
        // themselves would test addresses, not text.
        const auto found = std::find_if(db.begin(), db.end(), [&](const CartDbEntry& entry) {
            return std::string_view(entry.title) == row.title;
        });
        ASSERT_NE(found, db.end());
        // A row with no Japanese title must decode to an empty string, as the two u"" rows check.
        EXPECT_EQ(decode_title_jp(found->title_jp), QString::fromUtf16(row.title_jp));
    }
}

TEST(CartDb, EverySizeCanBePreselected)
{
    std::set<std::int32_t> sizes;
    for (const RomSizeEntry& row : rom_size_table)
        sizes.insert(row.size);
    for (const CartDbEntry& row : cart_db()) {
        // A size of 0 fails even if the size table holds such a row, so each title row must name a
        // real size that can be preselected.
        EXPECT_TRUE(sizes.count(row.size) && row.size != 0) << row.title << " " << row.size;
    }
}

} // namespace
} // namespace zorvi
