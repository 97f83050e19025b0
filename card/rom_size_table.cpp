/*
 * Looks up card sizes and layouts in rom_size_table and converts sizes to and from the text users
 * type and messages show. rom_size_row never returns the automatic row; parse_rom_size yields 0
 * only for the word "auto" or "auto detect".
 */
#include "card/rom_size_table.h"

#include <charconv>
#include <string>

#include "card/text_words.h"

namespace zorvi {

namespace {

// The row with this byte count; the automatic row (0) only when allowed.
std::optional<std::int32_t> table_size(long long bytes, bool allow_auto)
{
    for (const RomSizeEntry& row : rom_size_table) {
        // Every call here passes allow_auto false, so a count of 0 finds no row.
        if (row.size == bytes && (row.size != 0 || allow_auto))
            return row.size;
    }
    return std::nullopt;
}

} // namespace

std::int32_t first_chip_size(CardLayout layout, std::int32_t size)
{
    // Example: (split_384k, 0x60000) gives 0x40000. A linear 0x60000 matches the split row's size
    // but not its layout, and so falls through to return 0x60000 itself.
    if (const RomSizeEntry* row = rom_size_row(size); row && row->layout == layout)
        return row->first_chip;
    if (const std::int32_t card = layout_card_size(layout); card != 0)
        return rom_size_row(card)->first_chip;
    return size;
}

CardLayout layout_for_size(std::int32_t size)
{
    const RomSizeEntry* row = rom_size_row(size);
    return row ? row->layout : CardLayout::linear;
}

const char* layout_name(CardLayout layout)
{
    switch (layout) {
    case CardLayout::linear: return "linear";
    case CardLayout::split_384k: return "split-384k";
    case CardLayout::split_768k: return "split-768k";
    case CardLayout::bank_switched: return "bank-switched";
    }
    return "linear";
}

std::string size_label(std::int32_t size)
{
    if (const RomSizeEntry* row = rom_size_row(size))
        return row->label;
    // A size the table lacks is whole kilobytes rounded down: 0x50000 gives "320 KB".
    return std::to_string(size / 1024) + " KB";
}

std::string rom_size_words(std::string_view last_separator)
{
    std::string words;
    for (const RomSizeEntry& row : rom_size_table) {
        if (row.size == 0)
            continue;
        if (!words.empty())
            words += row.size == rom_size_table.back().size ? last_separator : std::string_view(", ");
        words += std::to_string(row.size / 1024) + "K";
    }
    return words;
}

std::optional<std::int32_t> parse_rom_size(std::string_view text)
{
    const std::string word = lower(trim(text));
    if (word == "auto" || word == "auto detect")
        return 0;

    // A decimal number, then nothing (bytes) or a kilobyte unit: "k", "kb", with an optional blank.
    long long number = 0;
    const char* const begin = word.data();
    const char* const end = begin + word.size();
    const auto [rest, ec] = std::from_chars(begin, end, number);
    // A leading '-' parses and is rejected as negative. The upper bound keeps number × 1024 well
    // within long long.
    if (ec != std::errc{} || rest == begin || number < 0 || number > 0x7FFFFFFF)
        return std::nullopt;
    std::string_view unit(rest, static_cast<std::size_t>(end - rest));
    // "0" is no size a card has: automatic is asked for by name, never by a number.
    if (unit.empty())
        return table_size(number, false);
    // Only one blank is allowed, so "384  kb" is rejected. Example: "384 KB" becomes "384 kb", and
    // 384 × 1024 = 0x60000 finds the 384 KB row.
    if (unit.front() == ' ')
        unit.remove_prefix(1);
    if (unit == "k" || unit == "kb")
        return table_size(number * 1024, false);
    return std::nullopt;
}

} // namespace zorvi
