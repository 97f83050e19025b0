// What a finished image says against its plan, and what it looks like where a fault that reads
// the same every time would show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card/image_checks.h"
#include "sim/demo_cards.h"
#include "support/sim_reader.h"

namespace zorvi {
namespace {

constexpr std::int32_t kib = 1024;

// The size and layout an image was read as.
struct ReadAs {
    std::int32_t size;
    CardLayout layout;
};

// Copies the ROM of a test card of the given size, so each image holds the bytes that card gives.
std::vector<unsigned char> image_of(std::size_t size)
{
    const HuCard card = test::card_of_size(size);
    return {card.rom().begin(), card.rom().end()};
}

// `size` bytes whose part from `copy` repeats the part from 0 (as a smaller card's mirror shows).
std::vector<unsigned char> repeating(std::size_t size, std::size_t copy, std::size_t from = 0)
{
    // Only 384 KB and 768 KB images start from a card of their own size. Every other size starts
    // from a 1 MB card, cut down by the resize below, so a 32 KB image is the first 32 KB of that
    // card.
    std::vector<unsigned char> image = image_of(size == 768 * kib || size == 384 * kib ? size : 1024 * kib);
    image.resize(size);
    // Copies size - copy bytes, starting at from, to offset copy. For repeating(1024 KB, 768 KB,
    // 512 KB), the 256 KB at 512-768 KB are written again at 768 KB, so the last quarter mirrors
    // the one before it. With from at 0, the image from copy onward repeats its start.
    std::copy(image.begin() + static_cast<std::ptrdiff_t>(from),
              image.begin() + static_cast<std::ptrdiff_t>(from + (size - copy)),
              image.begin() + static_cast<std::ptrdiff_t>(copy));
    return image;
}

// Each case pairs an image with the size and layout it was read as. The first seven hold a repeat
// that the plan's size rules out; the last six are whole test cards read at their true size.
TEST(SizeContradiction, ARepeatWhereTheSizeSaysNoneIsFoundAndRealCardsPass)
{
    using L = CardLayout;
    const struct {
        const char* name;
        std::vector<unsigned char> image;
        ReadAs plan;
        bool contradicts;
    } cases[] = {
        {"256 KB read as 512 KB", repeating(512 * kib, 256 * kib), {512 * kib, L::linear}, true},
        {"16 KB read as 32 KB", repeating(32 * kib, 16 * kib), {32 * kib, L::linear}, true},
        {"512 KB read as 1 MB", repeating(1024 * kib, 512 * kib), {1024 * kib, L::linear}, true},
        {"768 KB read as 1 MB", repeating(1024 * kib, 768 * kib, 512 * kib), {1024 * kib, L::linear}, true},
        {"256 KB read as 384 KB", repeating(384 * kib, 256 * kib), {384 * kib, L::split_384k}, true},
        {"512 KB read as 768 KB", repeating(768 * kib, 512 * kib), {768 * kib, L::split_768k}, true},
        {"1 MB card read as the bank-switched one",
         [] {
             std::vector<unsigned char> image = image_of(1024 * kib);
             // Three more copies of the 1 MB card's upper 512 KB make 1024 + 3 × 512 = 2560 KB,
             // the planned size. Every added bank repeats banks the image already holds.
             for (std::size_t bank = 2; bank < 5; ++bank)
                 image.insert(image.end(), image.begin() + 512 * kib, image.begin() + 1024 * kib);
             return image;
         }(),
         {2560 * kib, L::bank_switched},
         true},
        {"32 KB", image_of(32 * kib), {32 * kib, L::linear}, false},
        {"256 KB", image_of(256 * kib), {256 * kib, L::linear}, false},
        {"384 KB", image_of(384 * kib), {384 * kib, L::split_384k}, false},
        {"768 KB", image_of(768 * kib), {768 * kib, L::split_768k}, false},
        {"1 MB", image_of(1024 * kib), {1024 * kib, L::linear}, false},
        {"2560 KB",
         [] {
             const HuCard card = make_bank_switched_card();
             return std::vector<unsigned char>(card.rom().begin(), card.rom().end());
         }(),
         {2560 * kib, L::bank_switched},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the cases themselves: an image built to the wrong length would test something
        // other than its name.
        ASSERT_EQ(c.image.size(), static_cast<std::size_t>(c.plan.size));
        const auto found = size_contradiction(c.image, c.plan.layout);
        // On a mismatch, the found message is printed in English, or an empty Message when there
        // is none.
        EXPECT_EQ(found.has_value(), c.contradicts) << message_english(found.value_or(Message{})).toStdString();
    }
}

TEST(ImageWarnings, AStuckBitAndDeadOrRepeatingBanksAreSaid)
{
    std::vector<unsigned char> stuck = image_of(256 * kib);
    // Clearing 0x08 in every byte puts data bit 3 at 0 everywhere. This is the one case this test
    // expects to be flagged as a fault.
    for (unsigned char& b : stuck)
        b = static_cast<unsigned char>(b & ~0x08);
    std::vector<unsigned char> dead = image_of(256 * kib);
    // In 8 KB banks, 0x6000 / 0x2000 = 3, and the end 0xA000 / 0x2000 = 5 is exclusive, so banks 3
    // and 4 become all 0xFF.
    std::fill(dead.begin() + 0x6000, dead.begin() + 0xA000, 0xFF); // banks 3 and 4
    std::vector<unsigned char> repeated = image_of(256 * kib);
    // The 1 KB at 0x10000 is written over each following 1 KB up to 0x12000, so the whole of bank
    // 0x10000 / 0x2000 = 8 is that block eight times.
    for (std::size_t at = 0x10400; at < 0x12000; at += 0x400)
        std::copy(repeated.begin() + 0x10000, repeated.begin() + 0x10400,
                  repeated.begin() + static_cast<std::ptrdiff_t>(at));

    const struct {
        const char* name;
        std::vector<unsigned char> image;
        std::vector<std::string> warnings;
        bool fault; // held against the dump: a game's own bytes never look so
    } cases[] = {
        {"a real-looking image", image_of(256 * kib), {}, false},
        {"bit 3 stuck at 0",
         stuck,
         {"data bit 3 is 0 in every byte of the image: game code uses every bit, and a data line of the card or "
          "reader stuck at that level reads like this"},
         true},
        {"two dead banks",
         dead,
         {"the image's 8 KB banks 0x03-0x04 (image bytes 0x006000-0x009FFF) hold nothing but 0xFF: unused space in "
          "some games looks like this, and so does a dead bank of the card or reader"},
         false},
        {"one 1 KB block over a bank",
         repeated,
         {"the image's 8 KB bank 0x08 (image bytes 0x010000-0x011FFF) repeats one 1 KB block throughout: a dead "
          "address line of the card or reader reads like this"},
         false},
        {"nothing but zeros",
         std::vector<unsigned char>(16 * kib, 0),
         {"the image's 8 KB banks 0x00-0x01 (image bytes 0x000000-0x003FFF) hold nothing but 0x00: unused space in "
          "some games looks like this, and so does a dead bank of the card or reader"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> said;
        bool fault = false;
        // Warnings are compared as English text, in the order image_warnings gives them. The
        // all-zero case expects only the bank warning, with no stuck-bit warning for its data
        // bits.
        for (const ImageWarning& warning : image_warnings(c.image)) {
            said.push_back(message_english(warning.message).toStdString());
            // One fault flag among the warnings is enough to mark the case as a fault.
            fault = fault || warning.fault;
        }
        EXPECT_EQ(said, c.warnings);
        EXPECT_EQ(fault, c.fault);
    }
}

} // namespace
} // namespace zorvi
