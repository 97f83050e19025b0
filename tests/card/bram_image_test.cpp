// The backup-RAM image of one bank, read from bytes laid out here by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "card/bram_image.h"

namespace zorvi {
namespace {

// A 2 KB bank in the console's format: "HUBM", end 0x8800, the next free byte after the saves.
struct BankBuilder {
    // The bank starts as bram_bank_size zero bytes, which the tests below count as 2048.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(bram_bank_size, 0);
    // Offset where the next save's head goes: just past the 16-byte header at first, then moved on
    // by each add.
    std::size_t at = 16;

    // The header holds the signature, the end of the RAM (0x8800) and the free pointer. Pointers
    // are bank offsets plus 0x8000, so 0x8010 makes an empty bank free right after its header.
    BankBuilder()
    {
        bytes[0] = 'H', bytes[1] = 'U', bytes[2] = 'B', bytes[3] = 'M';
        put16(4, 0x8800);
        put16(6, 0x8010);
    }
    // Little-endian, low byte first; the casts keep only the low 16 bits of the value.
    void put16(std::size_t where, unsigned value)
    {
        bytes[where] = static_cast<std::uint8_t>(value);
        bytes[where + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    // A save of `data` bytes after its head, with a right checksum; returns its offset.
    std::size_t add(const std::string& name, std::uint16_t id, std::size_t data)
    {
        // The save's head holds its whole size (16 + data) at 0, the checksum at 2, the id at 4
        // and a space-padded 10-byte name at 6, and its data starts at 16.
        const std::size_t start = at;
        put16(start, static_cast<unsigned>(16 + data));
        put16(start + 4, id);
        for (std::size_t i = 0; i < 10; ++i)
            bytes[start + 6 + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
        for (std::size_t i = 0; i < data; ++i)
            bytes[start + 16 + i] = static_cast<std::uint8_t>(i * 7 + 3);
        // The sum covers everything from the id to the end of the data, but not the size or the
        // checksum itself. The checksum is its 16-bit negation, so sum plus checksum wraps to 0: a
        // sum of 0x1234 gives 0xEDCC.
        unsigned sum = 0;
        for (std::size_t i = 4; i < 16 + data; ++i)
            sum += bytes[start + i];
        put16(start + 2, (0x10000 - (sum & 0xFFFF)) & 0xFFFF);
        at += 16 + data;
        // The free pointer follows the last save: saves of 100 and 0 data bytes move `at` from 16
        // to 132 to 148, leaving the pointer at 0x8094.
        put16(6, static_cast<unsigned>(0x8000 + at));
        return start;
    }
    BramBank parse() const { return parse_bram_bank(bytes.data(), bytes.size()); }
};

// Sizes include the 16-byte head, so 100 data bytes make 116 and an empty save 16. That is 132
// used, and 2048 - 16 - 132 free.
TEST(BramImage, ListsTheSavesOfASoundBank)
{
    BankBuilder bank;
    bank.add("SAVE ONE", 0x0102, 100);
    bank.add("AB", 0x0000, 0);
    const BramBank parsed = bank.parse();

    EXPECT_TRUE(parsed.formatted);
    EXPECT_TRUE(parsed.sound()) << (parsed.problems.empty() ? ""
                                                            : message_english(parsed.problems.front()).toStdString());
    ASSERT_EQ(parsed.saves.size(), 2u);
    EXPECT_EQ(parsed.saves[0].name, "SAVE ONE");
    EXPECT_EQ(parsed.saves[0].id, 0x0102);
    EXPECT_EQ(parsed.saves[0].size, 116u);
    EXPECT_EQ(parsed.saves[0].offset, 16u);
    EXPECT_TRUE(parsed.saves[0].checksum_ok);
    EXPECT_EQ(parsed.saves[1].name, "AB");
    EXPECT_EQ(parsed.saves[1].size, 16u);
    EXPECT_EQ(parsed.used_bytes, 132u);
    EXPECT_EQ(parsed.free_bytes, 2048u - 16 - 132);
}

TEST(BramImage, AFormattedEmptyBankIsSoundAndAllFree)
{
    const BramBank parsed = BankBuilder().parse();
    EXPECT_TRUE(parsed.sound());
    EXPECT_TRUE(parsed.saves.empty());
    EXPECT_EQ(parsed.free_bytes, 2048u - 16);
}

TEST(BramImage, AnUnformattedBankIsNotTakenForAnImage)
{
    // No uniform fill carries the header, so none of these may be taken as formatted or list a
    // save.
    for (std::uint8_t fill : {0x00, 0xFF, 0x48}) {
        const std::vector<std::uint8_t> bytes(bram_bank_size, fill);
        const BramBank parsed = parse_bram_bank(bytes.data(), bytes.size());
        EXPECT_FALSE(parsed.formatted) << int(fill);
        EXPECT_FALSE(parsed.sound());
        EXPECT_TRUE(parsed.saves.empty());
    }
}

// Each kind of damage is reported in words, and nothing is changed or left out quietly.
TEST(BramImage, DamageIsReportedNotRepaired)
{
    // `damage` gets the first save's offset; `saves_listed` is how many saves the parser still
    // lists after it.
    struct Case {
        const char* what;
        void (*damage)(BankBuilder&, std::size_t first_save);
        const char* expected; // a part of the problem's text
        std::size_t saves_listed;
    };
    // The first save spans 16 to 131 and the second starts at 132, which is s + 116, its size
    // field. Offsets 20 and 7 hit a data byte and a name byte, both inside the sum. A size of 8 is
    // smaller than the head; 0x9000 lies past the 0x8800 end; 0x8004 lies inside the header.
    const Case cases[] = {
        {"a data byte changed", [](BankBuilder& b, std::size_t s) { b.bytes[s + 20] ^= 0x01; }, "checksum", 2},
        {"a name byte changed", [](BankBuilder& b, std::size_t s) { b.bytes[s + 7] ^= 0x20; }, "checksum", 2},
        {"a size smaller than the head", [](BankBuilder& b, std::size_t s) { b.put16(s, 8); }, "less than its own", 0},
        {"a save longer than the used area", [](BankBuilder& b, std::size_t s) { b.put16(s, 1000); }, "runs past", 0},
        {"the list ends before the free pointer", [](BankBuilder& b, std::size_t s) { b.put16(s + 116, 0); },
         "ends at 0x084", 1},
        {"a free pointer beyond the RAM", [](BankBuilder& b, std::size_t) { b.put16(6, 0x9000); }, "outside", 2},
        {"a free pointer inside the header", [](BankBuilder& b, std::size_t) { b.put16(6, 0x8004); }, "outside", 2},
        {"another end of RAM", [](BankBuilder& b, std::size_t) { b.put16(4, 0xA000); }, "end of the RAM", 2},
    };
    for (const Case& c : cases) {
        BankBuilder bank;
        const std::size_t first = bank.add("FIRST", 1, 100);
        bank.add("SECOND", 2, 30);
        // Keeping the bytes before and after the damage shows that the damage changed something
        // and that parsing changed nothing.
        const std::vector<std::uint8_t> before = bank.bytes;
        c.damage(bank, first);
        const std::vector<std::uint8_t> damaged = bank.bytes;
        const BramBank parsed = bank.parse();

        EXPECT_TRUE(parsed.formatted) << c.what;
        EXPECT_FALSE(parsed.sound()) << c.what;
        ASSERT_FALSE(parsed.problems.empty()) << c.what;
        bool mentioned = false;
        for (const Message& problem : parsed.problems)
            mentioned = mentioned || message_english(problem).toStdString().find(c.expected) != std::string::npos;
        EXPECT_TRUE(mentioned) << c.what << ": " << message_english(parsed.problems.front()).toStdString();
        EXPECT_EQ(parsed.saves.size(), c.saves_listed) << c.what;
        EXPECT_EQ(bank.bytes, damaged) << c.what << ": the parser changed the image";
        EXPECT_NE(damaged, before) << c.what;
    }
}

TEST(BramImage, AFailingChecksumMarksOnlyThatSave)
{
    BankBuilder bank;
    bank.add("GOOD", 1, 10);
    const std::size_t bad = bank.add("BAD", 2, 10);
    // Offset 18 is a data byte. Flipping its top bit moves the sum by 0x80, so only this save's
    // sum and checksum no longer wrap to 0.
    bank.bytes[bad + 18] ^= 0x80;
    const BramBank parsed = bank.parse();
    ASSERT_EQ(parsed.saves.size(), 2u);
    EXPECT_TRUE(parsed.saves[0].checksum_ok);
    EXPECT_FALSE(parsed.saves[1].checksum_ok);
    EXPECT_NE(static_cast<std::uint16_t>(parsed.saves[1].sum + parsed.saves[1].checksum), 0);
}

TEST(BramImage, NamesOutsidePrintableAsciiAreShownEscaped)
{
    BankBuilder bank;
    const std::size_t at = bank.add("X", 0, 4);
    bank.bytes[at + 7] = 0xB1; // the second character: a half-width katakana code
    // The checksum covers the name: set it again for the changed byte.
    unsigned sum = 0;
    // Bytes 4 to 19 cover this save's id, name and its 4 data bytes.
    for (std::size_t i = 4; i < 20; ++i)
        sum += bank.bytes[at + i];
    bank.put16(at + 2, (0x10000 - (sum & 0xFFFF)) & 0xFFFF);
    const BramBank parsed = bank.parse();
    ASSERT_EQ(parsed.saves.size(), 1u);
    // An unprintable byte appears as a backslash, 'x' and two upper-case hex digits, and it does
    // not count as damage.
    EXPECT_EQ(parsed.saves[0].name, "X\\xB1");
    EXPECT_TRUE(parsed.sound());
}

TEST(BramImage, TheWholeRamIsFourBanks)
{
    // The RAM is cut into 2048-byte banks. The only formatted one is copied in at 2048, so it
    // comes back as banks[1], and the zero-filled banks come back unformatted.
    std::vector<std::uint8_t> ram(bram_total_size, 0);
    BankBuilder second;
    second.add("IN BANK 2", 7, 5);
    std::copy(second.bytes.begin(), second.bytes.end(), ram.begin() + 2048);
    const auto banks = parse_bram(ram);
    ASSERT_EQ(banks.size(), 4u);
    EXPECT_FALSE(banks[0].formatted);
    ASSERT_TRUE(banks[1].formatted);
    ASSERT_EQ(banks[1].saves.size(), 1u);
    EXPECT_EQ(banks[1].saves[0].name, "IN BANK 2");
    EXPECT_FALSE(banks[2].formatted);
    EXPECT_FALSE(banks[3].formatted);
}

} // namespace
} // namespace zorvi
