#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvi {

struct RomSizeEntry {
    std::int32_t index;
    std::int32_t size; // bytes; 0 = automatic detection
    char label[16];
};

// In size order; 16 KB is the smallest card there is (a Games Express system card).
inline constexpr std::array<RomSizeEntry, 10> rom_size_table = {{
    {0, 0, "AUTO DETECT"},
    {1, 16384, "16 KB"},
    {2, 32768, "32 KB"},
    {3, 131072, "128 KB"},
    {4, 262144, "256 KB"},
    {5, 393216, "384 KB"},
    {6, 524288, "512 KB"},
    {7, 786432, "768 KB"},
    {8, 1048576, "1024 KB"},
    {9, 2621440, "2560 KB"},
}};

// Reads a size as a user writes it: "auto", "AUTO DETECT", "384K", "384 KB", "384KB", "384k" ...
// Returns the byte count (0 for automatic, which only "auto" asks for: "0" is no size), or nothing
// when it names no row of the table.
std::optional<std::int32_t> parse_rom_size(std::string_view text);

// The card sizes as a user writes them, for messages: "32K, 128K, ... 1024K or 2560K" (with
// `last_separator` " or "), from the table.
std::string rom_size_words(std::string_view last_separator = " or ");

} // namespace zorvi
