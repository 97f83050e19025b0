/*
 * Small helpers for reading what users type and showing numbers. Each byte is classified and
 * lower-cased with std::isspace and std::tolower.
 */
#include "card/text_words.h"

#include <cctype>
#include <cstdio>

namespace zorvi {

std::string_view trim(std::string_view text)
{
    // The cast matters because passing a negative char to std::isspace is undefined.
    const auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string hex_digits(std::uint64_t value, int digits)
{
    char text[24];
    // The zero flag with "*" pads to `digits` hex digits, and longer values keep all their digits.
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::string hex(std::uint64_t value, int digits)
{
    return "0x" + hex_digits(value, digits);
}

} // namespace zorvi
