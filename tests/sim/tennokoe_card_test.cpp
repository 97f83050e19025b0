// The model's Tennokoe Bank: its ROM, its battery RAM behind the lock, and the options that ask
// for it.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "card/bram_image.h"
#include "device/commands.h"
#include "sim/demo_cards.h"
#include "sim/sim_options.h"

namespace zorvi {
namespace {

struct Write {
    std::uint32_t address;
    std::uint8_t value;
};
const std::vector<Write> unlock = {{0xD0000, 0x68}, {0xF0000, 0x00}, {0xF0000, 0x73}, {0xF0000, 0x73}, {0xF0000, 0x73}};
const std::vector<Write> lock = {{0xD0000, 0x68}, {0xF0001, 0x00}, {0xC0001, 0x60}};

void send(HuCard& card, const std::vector<Write>& writes)
{
    for (const Write& w : writes)
        card.write(w.address, w.value);
}

std::vector<std::uint8_t> ram_as_read(const HuCard& card)
{
    std::vector<std::uint8_t> bytes(bram_total_size);
    card.read_block(0x80000, bytes.data(), bytes.size());
    return bytes;
}

TEST(TennokoeCard, TheRomIs128KWithTheListedCrcAndMirrors)
{
    const HuCard card = make_tennokoe_bank_card();
    ASSERT_EQ(card.size(), 128u * 1024);
    EXPECT_EQ(crc32(0L, card.rom().data(), static_cast<uInt>(card.size())), tennokoe_bank_crc32);
    for (std::uint32_t at : {0x20000u, 0x40000u, 0xA0000u, 0xC0000u})
        EXPECT_EQ(card.read(at + 0x123), card.rom()[0x123]) << std::hex << at;
}

TEST(TennokoeCard, TheRamShowsAndTakesWritesOnlyBetweenUnlockAndLock)
{
    HuCard card = make_tennokoe_bank_card();
    const std::vector<std::uint8_t> all_ff(bram_total_size, 0xFF);
    EXPECT_EQ(ram_as_read(card), all_ff);
    card.write(0x80010, 0x12); // locked: ignored
    EXPECT_EQ(card.backup_ram(), tennokoe_bank_ram());

    send(card, unlock);
    EXPECT_FALSE(card.backup_ram_locked());
    EXPECT_EQ(ram_as_read(card), tennokoe_bank_ram());
    card.write(0x80010, 0x12);
    EXPECT_EQ(card.read(0x80010), 0x12);

    send(card, lock);
    EXPECT_EQ(ram_as_read(card), all_ff);
    EXPECT_EQ(card.backup_ram()[0x10], 0x12); // kept by the battery

    // A sequence with a wrong value or a missing step does not open it; power-up locks it.
    std::vector<Write> wrong = unlock;
    wrong[0].value = 0x16; // 0x68 bit-reversed
    send(card, wrong);
    EXPECT_TRUE(card.backup_ram_locked());
    send(card, {unlock.begin(), unlock.end() - 1});
    EXPECT_TRUE(card.backup_ram_locked());
    send(card, unlock);
    card.power_up();
    EXPECT_TRUE(card.backup_ram_locked());
}

TEST(TennokoeCard, ItsBanksAreBackupRamImagesOrWhatTheOptionsSay)
{
    const auto banks = parse_bram(tennokoe_bank_ram());
    for (const BramBank& bank : banks)
        EXPECT_TRUE(bank.sound());
    EXPECT_EQ(banks[0].saves.size(), 3u);
    EXPECT_TRUE(banks[2].saves.empty());

    const auto options = parse_sim_options("card=tennokoe,unformatted=2,reversed-writes");
    ASSERT_TRUE(options) << message_english(options.result.reason).toStdString();
    EXPECT_EQ(options->source, SimOptions::CardSource::tennokoe);
    EXPECT_TRUE(options->config.reversed_writes);
    const auto card = load_sim_card(*options);
    ASSERT_TRUE(card) << message_english(card.result.reason).toStdString();
    const auto unformatted = parse_bram(card->backup_ram());
    EXPECT_TRUE(unformatted[0].sound());
    EXPECT_FALSE(unformatted[1].formatted);

    const auto dead = parse_sim_options("card=tennokoe,dead-battery");
    ASSERT_TRUE(dead);
    const auto noisy = parse_bram(load_sim_card(*dead)->backup_ram());
    EXPECT_TRUE(std::none_of(noisy.begin(), noisy.end(), [](const BramBank& b) { return b.formatted; }));

    for (const char* bad : {"card=tennokoe,unformatted=0", "card=tennokoe,unformatted=5", "reversed-writes=1"})
        EXPECT_FALSE(parse_sim_options(bad)) << bad;
}

} // namespace
} // namespace zorvi
