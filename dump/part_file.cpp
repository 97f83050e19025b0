#include "dump/part_file.h"

#include <cstring>
#include <filesystem>

#include "card/crc32.h"
#include "card/text_words.h"

namespace zorvi {

namespace {

constexpr const char* part_suffix = ".part";

} // namespace

std::string part_path_for(const std::string& final_path)
{
    const std::filesystem::path path(final_path);
    const std::string name = path.filename().string();
    const auto longest = static_cast<std::size_t>(longest_name_in(final_path));
    if (name.size() + std::strlen(part_suffix) <= longest)
        return final_path + part_suffix;
    // The same long NAME always gets the same shorter part name, so that two dumps to it still
    // meet at one part file.
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    const std::string checksum = "~" + hex_digits(crc32_buffer(static_cast<int>(name.size()), bytes), 8);
    std::string shorter = name.substr(0, longest - checksum.size() - std::strlen(part_suffix));
    // Cut at a whole UTF-8 character.
    while (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0) == 0x80)
        shorter.pop_back();
    if (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0x80) != 0)
        shorter.pop_back();
    return (path.parent_path() / (shorter + checksum + part_suffix)).string();
}

} // namespace zorvi
