// The synthetic cards and the CRC-32 forcing they rely on, checked against zlib's crc32().

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <set>
#include <vector>

#include "sim/crc32_forcing.h"
#include "sim/demo_cards.h"

namespace zorvi {
namespace {

// Computes the standard CRC-32 of the first `length` bytes with zlib, seeded with zero, so that
// the forcing code is checked against an independent implementation.
std::uint32_t zlib_crc(const std::vector<std::uint8_t>& data, std::size_t length)
{
    return static_cast<std::uint32_t>(::crc32(0L, data.data(), static_cast<uInt>(length)));
}

TEST(Crc32Forcing, ReachesAnyTargetFromAnyPatchPosition)
{
    // The fill (i * 31 + 7, truncated to a byte) is not constant, so the four patched bytes start
    // from differing values in each case.
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 31 + 7);
    struct Case {
        std::size_t length, patch_at;
        std::uint32_t target;
    };
    // The cases patch at the very start, at the last four bytes (296 of 300), and in the middle;
    // they also cover an input that is only the four patch bytes, and a 200-byte prefix. Targets
    // include all-zero and all-one values.
    for (const Case c : {Case{300, 0, 0x00000000}, Case{300, 296, 0xFFFFFFFF}, Case{300, 100, 0xDEADBEEF},
                         Case{4, 0, 0x12345678}, Case{200, 57, 0xEA24571B}}) {
        // Each case starts from a fresh copy, so every comparison measures that case's patch
        // alone.
        std::vector<std::uint8_t> copy = data;
        force_crc32(copy.data(), c.length, c.patch_at, c.target);
        EXPECT_EQ(zlib_crc(copy, c.length), c.target) << c.length << " " << c.patch_at;
        // Only the four patched bytes change.
        for (std::size_t i = 0; i < copy.size(); ++i) {
            // Bytes past c.length are compared as well, so the forcing may not touch anything
            // beyond the checksummed range.
            if (i < c.patch_at || i >= c.patch_at + 4) {
                ASSERT_EQ(copy[i], data[i]) << i;
            }
        }
    }
}

TEST(DemoCard, IsA512KCardWithTheTitleChecksumAndAPlausibleResetVector)
{
    const HuCard card = make_demo_card();
    ASSERT_EQ(card.size(), 512u * 1024);
    // The 512-byte checksum is fixed, and the 1024-byte one must differ from the bank-switched
    // card's, so a lookup by either length tells the two apart.
    EXPECT_EQ(zlib_crc(card.rom(), 512), 0xEA24571Bu);
    EXPECT_NE(zlib_crc(card.rom(), 1024), 0xCF6D1678u) << "must not look like the bank-switched card";
    // Requiring at least 0xE0 at 0x1FFF is the plausibility check the test name gives for the
    // reset vector.
    EXPECT_GE(card.rom()[0x1FFF], 0xE0);
    // The same every time: the title lookup and the tests depend on it.
    EXPECT_EQ(make_demo_card().rom(), card.rom());
}

TEST(BankCard, Carries512ByteTitleChecksumAndBankModeSignature)
{
    const HuCard card = make_bank_switched_card();
    ASSERT_EQ(card.size(), 2560u * 1024);
    EXPECT_TRUE(card.has_mapper());
    // Both the 512-byte and the 1024-byte checksums are pinned, so either length identifies this
    // card.
    EXPECT_EQ(zlib_crc(card.rom(), 512), 0x5FEF923Fu);
    EXPECT_EQ(zlib_crc(card.rom(), 1024), 0xCF6D1678u);
    EXPECT_GE(card.rom()[0x1FFF], 0xE0);
}

TEST(SyntheticCards, EveryCardSizeDiffersAndOthersAreRefused)
{
    std::set<std::uint32_t> headers;
    // Every listed size must build, keep its length, and add its own header checksum to the set.
    for (std::size_t size : HuCard::card_sizes()) {
        const auto card = make_synthetic_card(size);
        ASSERT_TRUE(card) << size;
        EXPECT_EQ(card->size(), size);
        EXPECT_GE(card->rom()[0x1FFF], 0xE0) << size;
        headers.insert(zlib_crc(card->rom(), 512));
        EXPECT_EQ(make_synthetic_card(size)->rom(), card->rom()) << "deterministic";
    }
    // The set holds one entry per size only if no two sizes share a 512-byte checksum.
    EXPECT_EQ(headers.size(), HuCard::card_sizes().size());
    // 64 KB and zero are not among the card sizes, so both give an empty result.
    EXPECT_FALSE(make_synthetic_card(64 * 1024));
    EXPECT_FALSE(make_synthetic_card(0));
}

TEST(SyntheticCards, ImageIsNotConstantAcrossBanks)
{
    // A fill that repeated every 512 KB would hide a wrong bank in a dump.
    const HuCard card = make_bank_switched_card();
    const auto& rom = card.rom();
    // 2560 KB holds five 512 KB blocks, so banks 1 to 4 are each compared against the first 512
    // KB.
    for (std::size_t bank = 1; bank < 5; ++bank)
        EXPECT_FALSE(std::equal(rom.begin(), rom.begin() + 0x80000, rom.begin() + bank * 0x80000)) << bank;
}

} // namespace
} // namespace zorvi
