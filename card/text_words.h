#pragma once

#include <string>
#include <string_view>

namespace zorvi {

// What users type, as the parsers of sizes and options read it.
std::string_view trim(std::string_view text); // without the blanks at either end
std::string lower(std::string_view text);     // ASCII letters in lower case

} // namespace zorvi
