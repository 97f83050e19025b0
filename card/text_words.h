#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvi {

// What users type, as the parsers of sizes and options read it.
std::string_view trim(std::string_view text); // without the blanks at either end
std::string lower(std::string_view text);     // ASCII letters in lower case

// Numbers as the program shows them: hex_digits(0x1F, 4) is "001F", hex(0x1F, 4) is "0x001F"
// (upper case, zero-padded to at least `digits`).
std::string hex_digits(std::uint64_t value, int digits);
std::string hex(std::uint64_t value, int digits);

} // namespace zorvi
