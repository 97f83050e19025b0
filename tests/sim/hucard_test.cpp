// How each card size decodes the 1 MB card address space, mirrors and mapper included.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "device/commands.h"
#include "sim/hucard.h"

namespace zorvi {
namespace {

constexpr std::size_t K = 1024;

// Every byte of the image holds a distinct pattern, so a read tells which offset answered.
HuCard card_of_size(std::size_t size)
{
    std::vector<std::uint8_t> rom(size);
    for (std::size_t i = 0; i < size; ++i)
        rom[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 8) ^ (i >> 16));
    auto card = HuCard::from_image(std::move(rom));
    EXPECT_TRUE(card);
    return *card;
}

struct Decode {
    std::size_t card_size;
    std::uint32_t address;
    std::size_t image_offset;
};

class CardDecoding : public ::testing::TestWithParam<Decode> {};

TEST_P(CardDecoding, AddressShowsImageOffset)
{
    const Decode d = GetParam();
    const HuCard card = card_of_size(d.card_size);
    EXPECT_EQ(card.image_offset(d.address), d.image_offset);
    EXPECT_EQ(card.read(d.address), card.rom()[d.image_offset]);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CardDecoding,
    ::testing::Values(
        // Powers of two repeat through the whole space.
        Decode{32 * K, 0x00000, 0}, Decode{32 * K, 0x07FFF, 0x7FFF}, Decode{32 * K, 0x08000, 0},
        Decode{32 * K, 0xF8123, 0x0123}, Decode{128 * K, 0x20005, 5}, Decode{128 * K, 0xFFFFF, 0x1FFFF},
        Decode{256 * K, 0x3FFFF, 0x3FFFF}, Decode{256 * K, 0xC1234, 0x1234}, Decode{512 * K, 0x7FFFF, 0x7FFFF},
        Decode{512 * K, 0x80000, 0}, Decode{512 * K, 0xC0001, 0x40001}, Decode{1024 * K, 0xFFFFF, 0xFFFFF},
        Decode{1024 * K, 0x80000, 0x80000},
        // Addresses are taken modulo 1 MB.
        Decode{1024 * K, 0x100010, 0x10}, Decode{512 * K, 0xFFF80000, 0},
        // 384 KB: 256 KB at 0x00000 and again at 0x40000; the last 128 KB at 0x80000, 0xA0000,
        // 0xC0000 and 0xE0000.
        Decode{384 * K, 0x00000, 0}, Decode{384 * K, 0x3FFFF, 0x3FFFF}, Decode{384 * K, 0x40000, 0},
        Decode{384 * K, 0x7FFFF, 0x3FFFF}, Decode{384 * K, 0x80000, 0x40000}, Decode{384 * K, 0x9FFFF, 0x5FFFF},
        Decode{384 * K, 0xA0000, 0x40000}, Decode{384 * K, 0xC0010, 0x40010}, Decode{384 * K, 0xFFFFF, 0x5FFFF},
        // 768 KB: linear for 768 KB, the last 256 KB again at 0xC0000.
        Decode{768 * K, 0x7FFFF, 0x7FFFF}, Decode{768 * K, 0x80000, 0x80000}, Decode{768 * K, 0xBFFFF, 0xBFFFF},
        Decode{768 * K, 0xC0000, 0x80000}, Decode{768 * K, 0xFFFFF, 0xBFFFF},
        // 2560 KB after power-up: fixed 512 KB, then bank 0 (image 0x80000-0xFFFFF).
        Decode{2560 * K, 0x00000, 0}, Decode{2560 * K, 0x7FFFF, 0x7FFFF}, Decode{2560 * K, 0x80000, 0x80000},
        Decode{2560 * K, 0xFFFFF, 0xFFFFF}));

TEST(CardDecodingBlocks, BlockReadMatchesByteReadsAcrossWindowsMirrorsAndTheTop)
{
    for (std::size_t size : HuCard::card_sizes()) {
        HuCard card = card_of_size(size);
        card.write(0x1FF1, 0); // moves the bank of the mapper card; ignored by the others
        for (std::uint32_t start : {0x0u, 0x7F00u, 0x3FF80u, 0x7FF00u, 0x9FF00u, 0xBFF00u, 0xFFF00u, 0xFFFFFF00u}) {
            std::vector<std::uint8_t> block(0x300);
            card.read_block(start, block.data(), block.size());
            for (std::size_t i = 0; i < block.size(); ++i)
                ASSERT_EQ(block[i], card.read(start + static_cast<std::uint32_t>(i)))
                    << size << " " << start << " " << i;
        }
    }
}

TEST(CardExtras, UsCardRamAndRegistersAnswerInPlaceOfTheRom)
{
    HuCard card = card_of_size(512 * K);
    card.set_bit_reversed(true);
    card.add_ram(0x80000, 0x8000);
    card.add_registers(0xC0000, 0x100);
    // A US card's chip holds each image byte bit-reversed, mirrors and all.
    for (const std::uint32_t address : {0x00000u, 0x1FFFu, 0x40001u, 0x88000u}) {
        std::uint8_t expected = card.rom()[card.image_offset(address)];
        reverse_bits(&expected, 1);
        EXPECT_EQ(card.read(address), expected) << address;
    }
    // RAM keeps what is written; registers ignore it and read the same each time.
    card.write(0x80010, 0x5A);
    EXPECT_EQ(card.read(0x80010), 0x5A);
    EXPECT_EQ(card.read(0x180010), 0x5A) << "taken modulo 1 MB";
    const std::uint8_t register_value = card.read(0xC0003);
    card.write(0xC0003, static_cast<std::uint8_t>(~register_value));
    EXPECT_EQ(card.read(0xC0003), register_value);
    // Block reads see the same as byte reads across the edges of both.
    std::vector<std::uint8_t> block(0x200);
    for (const std::uint32_t start : {0x7FF00u, 0x87F00u, 0xBFF80u, 0xC0080u}) {
        card.read_block(start, block.data(), block.size());
        for (std::size_t i = 0; i < block.size(); ++i)
            ASSERT_EQ(block[i], card.read(start + static_cast<std::uint32_t>(i))) << start << " " << i;
    }
}

TEST(CardMapper, WriteToSelectAddressPicksBankWhateverTheValue)
{
    HuCard card = card_of_size(2560 * K);
    struct Case {
        std::uint32_t select;
        std::uint8_t value;
        int bank;
    };
    for (const Case c : {Case{0x1FF2, 0x00, 2}, Case{0x1FF3, 0xFF, 3}, Case{0x1FF1, 0x5A, 1}, Case{0x1FF0, 0x01, 0}}) {
        card.write(c.select, c.value);
        EXPECT_EQ(card.selected_bank(), c.bank);
        const std::size_t base = 0x80000 + static_cast<std::size_t>(c.bank) * 0x80000;
        EXPECT_EQ(card.image_offset(0x80000), base);
        EXPECT_EQ(card.image_offset(0xFFC00), base + 0x7FC00);
        EXPECT_EQ(card.read(0x9ABCD), card.rom()[base + 0x1ABCD]);
        EXPECT_EQ(card.image_offset(0x12345), 0x12345u) << "the first 512 KB never moves";
    }
}

TEST(CardMapper, OtherWritesLeaveTheBankAndPowerUpReturnsToBankZero)
{
    HuCard card = card_of_size(2560 * K);
    card.write(0x1FF2, 0);
    for (std::uint32_t address : {0x1FEFu, 0x1FF4u, 0x0000u, 0x81FF0u})
        card.write(address, 0);
    EXPECT_EQ(card.selected_bank(), 2);
    card.write(0x101FF3, 0); // the space repeats every 1 MB
    EXPECT_EQ(card.selected_bank(), 3);
    card.power_up();
    EXPECT_EQ(card.selected_bank(), 0);
    EXPECT_EQ(card.image_offset(0x80000), 0x80000u);
}

TEST(CardMapper, CardsWithoutMapperIgnoreWrites)
{
    HuCard card = card_of_size(1024 * K);
    const std::uint8_t before = card.read(0x1FF1);
    card.write(0x1FF1, static_cast<std::uint8_t>(~before));
    EXPECT_EQ(card.read(0x1FF1), before);
    EXPECT_EQ(card.selected_bank(), 0);
    EXPECT_EQ(card.image_offset(0x80000), 0x80000u);
}

TEST(CardImage, RejectsSizesNoHuCardHas)
{
    for (std::size_t size : {std::size_t{0}, 64 * K, 32 * K + 1, 2 * 1024 * K, 3 * 1024 * K}) {
        const auto card = HuCard::from_image(std::vector<std::uint8_t>(size));
        EXPECT_FALSE(card) << size;
        EXPECT_FALSE(card.result.reason.empty()) << size;
    }
    const std::string error =
        message_english(HuCard::from_image(std::vector<std::uint8_t>(256 * K + 512)).result.reason).toStdString();
    EXPECT_NE(error.find("512-byte header"), std::string::npos) << error;
    for (std::size_t size : HuCard::card_sizes())
        EXPECT_TRUE(HuCard::from_image(std::vector<std::uint8_t>(size))) << size;
}

} // namespace
} // namespace zorvi
