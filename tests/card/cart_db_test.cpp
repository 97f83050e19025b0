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

TEST(CartLookup, FindsTheFirstRowWithTheChecksum)
{
    bool found = false;
    const CartInfo all_star = lookup_by_crc(0xBD7DBFCA, &found);
    ASSERT_TRUE(found);
    // The "Power League" row right after it shares the checksum and must never win.
    EXPECT_EQ(all_star.title, u"Power League (All Star Version)");
    EXPECT_EQ(all_star.year, u"19??");
    EXPECT_EQ(all_star.company, u"Hudson");
    EXPECT_TRUE(all_star.title_jp.isEmpty());
    EXPECT_EQ(all_star.size, 262144);

    const CartInfo kai = lookup_by_crc(0xEA24571B, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(kai.title, u"1943 Kai");
    EXPECT_EQ(kai.year, u"1991");
    EXPECT_EQ(kai.company, u"Naxat");
    EXPECT_EQ(kai.title_jp, u"1943改");
    EXPECT_EQ(kai.size, 524288);

    const CartInfo shinobi = lookup_by_crc(0x420318F8, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(shinobi.title, u"Shinobi");
    EXPECT_EQ(shinobi.title_jp.size(), 1);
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
