#include "sim/demo_cards.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "sim/crc32_forcing.h"

namespace zorvi {

namespace {

// splitmix64: small, fast, and the same on every platform.
std::uint64_t next_random(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::vector<std::uint8_t> synthetic_image(std::size_t size, std::uint64_t seed)
{
    std::vector<std::uint8_t> rom(size);
    std::uint64_t state = seed;
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t r = next_random(state);
        for (std::size_t k = 0; k < 8 && i + k < size; ++k)
            rom[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
    // The five interrupt vectors of the first bank (IRQ2, IRQ1, timer, NMI, reset) point into
    // 0xE000-0xFFFF, where a HuCard's start-up code sits.
    for (std::size_t vector = 0x1FF6; vector <= 0x1FFE; vector += 2)
        rom[vector + 1] = static_cast<std::uint8_t>(0xE0 | (rom[vector + 1] & 0x1F));
    // A reset page of E7, EF, F7 or FF would read as 0xE0 or more in either bit order; these
    // cards carry no region check to tell them apart, so they keep clear of those four.
    if ((rom[0x1FFF] & 0x07) == 0x07)
        rom[0x1FFF] &= 0xFE;
    return rom;
}

HuCard card_from(std::vector<std::uint8_t> rom)
{
    // Only called with sizes from HuCard::card_sizes().
    return *HuCard::from_image(std::move(rom));
}

constexpr std::uint64_t demo_seed = 0x5A0D1943ull;
constexpr std::uint64_t synthetic_seed = 0x5EED0000ull;
constexpr std::uint64_t bank_seed = 0xBA4C2560ull;

void put_text(std::vector<std::uint8_t>& rom, std::size_t at, std::string_view text)
{
    std::copy(text.begin(), text.end(), rom.begin() + static_cast<std::ptrdiff_t>(at));
}

constexpr std::uint64_t populous_seed = 0x90901A05ull;
constexpr std::uint64_t system_card_seed = 0x5C3000ull;

} // namespace

HuCard make_populous_style_card()
{
    auto rom = synthetic_image(512 * 1024, populous_seed);
    put_text(rom, 0x1F26, "POPULOUS");
    HuCard card = card_from(std::move(rom));
    card.add_ram(0x80000, 0x8000);
    return card;
}

HuCard make_system_card_3(bool us)
{
    auto rom = synthetic_image(256 * 1024, system_card_seed ^ (us ? 1u : 0u));
    if (us)
        put_text(rom, 0x29C4, "VER. 3.");
    else
        put_text(rom, 0x29D1, "VER. 3.00");
    HuCard card = card_from(std::move(rom));
    card.add_registers(0x80000, 0x8000);
    card.add_ram(0xD0000, 0x30000);
    card.set_bit_reversed(us);
    return card;
}

HuCard make_demo_card()
{
    auto rom = synthetic_image(512 * 1024, demo_seed);
    force_crc32(rom.data(), 512, 508, demo_card_header_crc32);
    return card_from(std::move(rom));
}

std::optional<HuCard> make_synthetic_card(std::size_t size)
{
    if (!HuCard::is_card_size(size))
        return std::nullopt;
    return card_from(synthetic_image(size, synthetic_seed ^ size));
}

HuCard make_bank_switched_card()
{
    auto rom = synthetic_image(HuCard::mapper_card_size, bank_seed);
    // The 512-byte checksum first: the second patch lies outside the first 512 bytes.
    force_crc32(rom.data(), 512, 508, bank_card_header_crc32);
    force_crc32(rom.data(), 1024, 1020, bank_card_signature_crc32);
    return card_from(std::move(rom));
}

} // namespace zorvi

namespace zorvi {

namespace {

constexpr std::uint64_t tennokoe_seed = 0x7E4404EBull;
constexpr std::size_t tennokoe_rom_size = 128 * 1024;
constexpr std::uint32_t tennokoe_ram_address = 0x80000;
constexpr std::size_t tennokoe_bank_size = 0x800;

void put_le16(std::vector<std::uint8_t>& bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// One bank image in the console's format, holding saves of the given data sizes. Written out
// here byte by byte from the format's description, apart from the program's own parser, so the
// two check each other.
void format_bank(std::vector<std::uint8_t>& ram, std::size_t bank, const std::vector<std::size_t>& data_sizes,
                 std::uint64_t& random)
{
    const std::size_t base = bank * tennokoe_bank_size;
    std::fill_n(ram.begin() + static_cast<std::ptrdiff_t>(base), tennokoe_bank_size, std::uint8_t{0});
    put_text(ram, base, "HUBM");
    put_le16(ram, base + 4, 0x8000 + tennokoe_bank_size);
    std::size_t at = base + 16;
    int number = 0;
    for (std::size_t data_size : data_sizes) {
        const std::size_t size = 16 + data_size;
        put_le16(ram, at, static_cast<unsigned>(size));
        put_le16(ram, at + 4, static_cast<unsigned>(0x0100 * (bank + 1) + number)); // the save's id
        // "MODEL A1  ": the bank's letter and the save's number, padded with spaces.
        std::string name = std::string("MODEL ") + static_cast<char>('A' + bank) + std::to_string(++number);
        name.resize(10, ' ');
        put_text(ram, at + 6, name);
        for (std::size_t i = 0; i < data_size; i += 8) {
            const std::uint64_t r = next_random(random);
            for (std::size_t k = 0; k < 8 && i + k < data_size; ++k)
                ram[at + 16 + i + k] = static_cast<std::uint8_t>(r >> (8 * k));
        }
        unsigned sum = 0;
        for (std::size_t i = 4; i < size; ++i)
            sum += ram[at + i];
        put_le16(ram, at + 2, (0x10000u - (sum & 0xFFFF)) & 0xFFFF);
        at += size;
    }
    // Two zero bytes end the list (the bank was cleared); the header points at them.
    put_le16(ram, base + 6, static_cast<unsigned>(0x8000 + (at - base)));
}

} // namespace

std::vector<std::uint8_t> tennokoe_bank_ram(const TennokoeOptions& options)
{
    std::vector<std::uint8_t> ram(4 * tennokoe_bank_size);
    std::uint64_t random = tennokoe_seed;
    if (options.dead_battery) {
        for (std::size_t i = 0; i < ram.size(); i += 8) {
            const std::uint64_t r = next_random(random);
            for (std::size_t k = 0; k < 8; ++k)
                ram[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
        }
        return ram;
    }
    const std::vector<std::size_t> saves[4] = {{100, 300, 48}, {1000}, {}, {200, 16}};
    for (std::size_t bank = 0; bank < 4; ++bank)
        format_bank(ram, bank, saves[bank], random);
    if (options.unformatted_bank >= 1 && options.unformatted_bank <= 4)
        std::fill_n(ram.begin() + static_cast<std::ptrdiff_t>((options.unformatted_bank - 1) * tennokoe_bank_size),
                    tennokoe_bank_size, std::uint8_t{0});
    return ram;
}

HuCard make_tennokoe_bank_card(const TennokoeOptions& options)
{
    auto rom = synthetic_image(tennokoe_rom_size, tennokoe_seed);
    force_crc32(rom.data(), rom.size(), 0x10000, tennokoe_bank_crc32);
    HuCard card = card_from(std::move(rom));
    card.add_backup_ram(tennokoe_ram_address, tennokoe_bank_ram(options));
    return card;
}

} // namespace zorvi
