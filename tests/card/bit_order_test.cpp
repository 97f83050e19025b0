// The region check that tells a PC Engine card from a US one where the reset vector can't.
#include <gtest/gtest.h>

#include <vector>

#include "card/bit_order.h"
#include "device/commands.h"

namespace zorvi {
namespace {

// Takes the bytes by value, so it returns a bit-reversed copy and leaves the caller's vector as it
// was.
std::vector<unsigned char> reversed(std::vector<unsigned char> bytes)
{
    reverse_bits(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// Each pattern goes in at offset 37 among 100 filler bytes, so a finding must report 37, and the
// search held to the other bit order must find nothing, so one pattern never counts in both
// orders.
TEST(RegionCheck, FoundInEitherBitOrderAndOnlyWhole)
{
    // The two patterns differ only in their last byte, 0xF0 against 0x80; both must be taken for
    // the check in either bit order.
    const std::vector<unsigned char> beq = {0xAD, 0x00, 0x10, 0x29, 0x40, 0xF0};
    const std::vector<unsigned char> bra = {0xAD, 0x00, 0x10, 0x29, 0x40, 0x80};
    const struct {
        const char* name;
        std::vector<unsigned char> code;
        RegionCheck kind;
    } cases[] = {
        {"LDA/AND/BEQ as stored", beq, RegionCheck::normal_order},
        {"patched to BRA", bra, RegionCheck::normal_order},
        {"US card, bit-reversed", reversed(beq), RegionCheck::swapped_order},
        {"US card, patched", reversed(bra), RegionCheck::swapped_order},
        // Half of each order is no region check: neither order holds these bytes.
        {"load as stored, test reversed", {0xAD, 0x00, 0x10, 0x94, 0x02, 0x0F}, RegionCheck::none},
        {"another branch (BMI)", {0xAD, 0x00, 0x10, 0x29, 0x40, 0x30}, RegionCheck::none},
        {"cut short", {0xAD, 0x00, 0x10, 0x29, 0x40}, RegionCheck::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The filler is the same byte throughout, so no check can appear around the inserted
        // pattern by chance.
        std::vector<unsigned char> data(100, 0xEA);
        data.insert(data.begin() + 37, c.code.begin(), c.code.end());
        const RegionFinding found = find_region_check(data.data(), data.size());
        EXPECT_EQ(found.kind, c.kind);
        if (c.kind != RegionCheck::none) {
            EXPECT_EQ(found.at, 37u);
        }
        // For a normal or no-check case this searches only the swapped order, and for a swapped
        // case only the normal order.
        EXPECT_EQ(find_region_check(data.data(), data.size(),
                                    c.kind == RegionCheck::swapped_order ? RegionCheck::normal_order
                                                                         : RegionCheck::swapped_order),
                  std::nullopt);
    }
}

// The bit-reversed copy sits at 10 and the stored one at 40. Searched without an order, the
// earlier one wins; searched by order, each is found on its own. A length of 45 cuts the copy at
// 40 one byte short, since it needs bytes 40 to 45, so that search finds nothing.
TEST(RegionCheck, TheFirstOneCountsAndEachOrderIsFoundOnItsOwn)
{
    const std::vector<unsigned char> beq = {0xAD, 0x00, 0x10, 0x29, 0x40, 0xF0};
    std::vector<unsigned char> data(64, 0x00);
    const std::vector<unsigned char> us = reversed(beq);
    std::copy(us.begin(), us.end(), data.begin() + 10);
    std::copy(beq.begin(), beq.end(), data.begin() + 40);
    const RegionFinding first = find_region_check(data.data(), data.size());
    EXPECT_EQ(first.kind, RegionCheck::swapped_order);
    EXPECT_EQ(first.at, 10u);
    EXPECT_EQ(find_region_check(data.data(), data.size(), RegionCheck::normal_order), 40u);
    EXPECT_EQ(find_region_check(data.data(), data.size(), RegionCheck::swapped_order), 10u);
    // The search stays inside the length it is given.
    EXPECT_EQ(find_region_check(data.data(), 45, RegionCheck::normal_order), std::nullopt);
}

} // namespace
} // namespace zorvi
