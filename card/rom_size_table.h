#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvi {

// How the card's ROM sits in the 1 MB card space, and so which addresses a dump reads.
enum class CardLayout {
    linear,        // one chip from 0x00000 (smaller ones mirror above their size)
    split_384k,    // 256 KB at 0x00000 (and 0x40000), 128 KB at 0x80000 (and above)
    split_768k,    // 512 KB at 0x00000, 256 KB at 0x80000 (and 0xC0000): read as linear
    bank_switched, // first 512 KB fixed, further 512 KB banks at 0x80000 after a select write
};

// The card space as the reader addresses it: 20 address lines.
inline constexpr std::int32_t card_space_size = 0x100000;
// A card of two chips answers with the second from the upper half of the space on; the
// bank-switched card shows its selected bank there.
inline constexpr std::int32_t second_chip_address = 0x80000;
// The bank-switched card maps bank N (of 512 KB, counted from its second 512 KB) into the upper
// half after a write to 0x1FF0 + N; its first 512 KB are always in the lower half.
inline constexpr std::int32_t bank_select_address = 0x1FF0;
inline constexpr std::int32_t switched_bank_size = 0x80000;

struct RomSizeEntry {
    std::int32_t index;
    std::int32_t size; // bytes; 0 = automatic detection
    char label[16];    // as the window lists it and messages name it
    CardLayout layout;
    // The bytes of the chip that answers from 0x00000 (for the bank-switched card its fixed
    // part); the rest of the image answers from `second_chip_address` on.
    std::int32_t first_chip;
};

// In size order; 16 KB is the smallest card there is (a Games Express system card).
inline constexpr std::array<RomSizeEntry, 10> rom_size_table = {{
    {0, 0, "AUTO DETECT", CardLayout::linear, 0},
    {1, 0x4000, "16 KB", CardLayout::linear, 0x4000},
    {2, 0x8000, "32 KB", CardLayout::linear, 0x8000},
    {3, 0x20000, "128 KB", CardLayout::linear, 0x20000},
    {4, 0x40000, "256 KB", CardLayout::linear, 0x40000},
    {5, 0x60000, "384 KB", CardLayout::split_384k, 0x40000},
    {6, 0x80000, "512 KB", CardLayout::linear, 0x80000},
    {7, 0xC0000, "768 KB", CardLayout::split_768k, 0x80000},
    {8, 0x100000, "1024 KB", CardLayout::linear, 0x100000},
    {9, 0x280000, "2560 KB", CardLayout::bank_switched, 0x80000},
}};

// The row of a card of `size` bytes; nothing for a size no card has (and for 0).
constexpr const RomSizeEntry* rom_size_row(std::int32_t size)
{
    for (const RomSizeEntry& row : rom_size_table)
        if (row.size == size && size != 0)
            return &row;
    return nullptr;
}

// The size of the one card with this layout; 0 for the linear layout, which many sizes share.
constexpr std::int32_t layout_card_size(CardLayout layout)
{
    if (layout == CardLayout::linear)
        return 0;
    for (const RomSizeEntry& row : rom_size_table)
        if (row.size != 0 && row.layout == layout)
            return row.size;
    return 0;
}

// The bytes of the chip at 0x00000 for a card of `layout` and `size`: the table's, and the whole
// size for a linear card of a size the table lacks.
std::int32_t first_chip_size(CardLayout layout, std::int32_t size);

// The layout a card of `size` bytes has (linear for a size the table lacks).
CardLayout layout_for_size(std::int32_t size);

// The layout's name in reports and JSON: "linear", "split-384k", "split-768k", "bank-switched".
const char* layout_name(CardLayout layout);

// "384 KB"-style text for a size in bytes.
std::string size_label(std::int32_t size);

// Reads a size as a user writes it: "auto", "AUTO DETECT", "384K", "384 KB", "384KB", "384k" ...
// Returns the byte count (0 for automatic, which only "auto" asks for: "0" is no size), or nothing
// when it names no row of the table.
std::optional<std::int32_t> parse_rom_size(std::string_view text);

// The card sizes as a user writes them, for messages: "32K, 128K, ... 1024K or 2560K" (with
// `last_separator` " or "), from the table.
std::string rom_size_words(std::string_view last_separator = " or ");

} // namespace zorvi
