#include "dump/existing_target.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace zorvi {

bool path_taken(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::string numbered_name(const std::string& path, int number)
{
    const std::filesystem::path p(path);
    std::filesystem::path numbered = p.parent_path() / p.stem();
    numbered += " (" + std::to_string(number) + ")";
    numbered += p.extension();
    return numbered.string();
}

bool same_file_content(const std::string& a, const std::string& b)
{
    std::error_code error_a, error_b;
    const auto size_a = std::filesystem::file_size(a, error_a);
    const auto size_b = std::filesystem::file_size(b, error_b);
    if (error_a || error_b || size_a != size_b)
        return false;
    std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
    if (!in_a || !in_b)
        return false;
    std::array<char, 65536> block_a{}, block_b{};
    while (in_a && in_b) {
        in_a.read(block_a.data(), block_a.size());
        in_b.read(block_b.data(), block_b.size());
        if (in_a.gcount() != in_b.gcount() ||
            !std::equal(block_a.begin(), block_a.begin() + in_a.gcount(), block_b.begin()))
            return false;
    }
    return in_a.eof() && in_b.eof();
}

} // namespace zorvi
