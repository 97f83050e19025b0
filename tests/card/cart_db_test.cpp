#include <set>

#include <gtest/gtest.h>

#include "card/cart_db.h"
#include "card/crc32.h"
#include "card/rom_size_table.h"
#include "support/crc_forge.h"

namespace zorvi {
namespace {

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
    info.size = -77;
    EXPECT_FALSE(lookup_cartridge(header.data(), &info));
    EXPECT_TRUE(info.title.isEmpty());
    EXPECT_TRUE(info.year.isEmpty());
    EXPECT_TRUE(info.company.isEmpty());
    EXPECT_TRUE(info.title_jp.isEmpty());
    EXPECT_EQ(info.size, -77);
}

// Every known row, found through its own checksum, in table order, with its Japanese title
// decoded from GBK to the exact text.
TEST(CartDb, KnownRowsInOrderWithTheirJapaneseTitles)
{
    struct Row {
        const char* title;
        std::uint32_t crc32;
        const char16_t* title_jp;
    };
    const Row rows[] = {
        {"1943 Kai", 0xEA24571B, u"1943改"},
        {"Adventure Island", 0x129D13B5, u"HC91035"},
        {"Aoi Blink", 0xFF798522, u"青いブリンク"},
        {"Power League (All Star Version)", 0xBD7DBFCA, u""},
        {"Power League", 0xBD7DBFCA, u"パワーリーグ"},
        {"Shinobi", 0x420318F8, u"忍"},
        {"Street Fighter II' - Champion Edition", 0x5FEF923F, u"ストリートファイターIIダッシュ"},
        {"CD-Rom System Card (v1.0)", 0x7716D70B, u""},
        {"CD-Rom System Card (v2.0)", 0x3A114E61, u""},
        {"CD-Rom System Card (v2.1)", 0x9D020855, u""},
        {"Games Express CD Card", 0xC3DC6F4F, u""},
        {"Super CD-Rom System Card (v3.0)", 0x36D2958C, u""},
    };
    const auto db = cart_db();
    ASSERT_EQ(db.size(), std::size(rows));
    for (std::size_t i = 0; i < db.size(); ++i) {
        SCOPED_TRACE(rows[i].title);
        EXPECT_STREQ(db[i].title, rows[i].title);
        EXPECT_EQ(db[i].crc32, rows[i].crc32);
        EXPECT_EQ(decode_title_jp(db[i].title_jp), QString::fromUtf16(rows[i].title_jp));
    }
}

TEST(CartDb, EverySizeCanBePreselected)
{
    std::set<std::int32_t> sizes;
    for (const RomSizeEntry& row : rom_size_table)
        sizes.insert(row.size);
    for (const CartDbEntry& row : cart_db()) {
        EXPECT_TRUE(sizes.count(row.size) && row.size != 0) << row.title << " " << row.size;
    }
}

} // namespace
} // namespace zorvi
