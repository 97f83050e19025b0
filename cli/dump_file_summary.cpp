#include "cli/dump_file_summary.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "cart/crc32.h"

namespace zorvi::cli {

std::optional<std::vector<unsigned char>> read_whole_file(const std::string& path)
{
    // A folder or a device without an end (/dev/zero) is no dump file.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

void print_dump_file_summary(std::ostream& out, const std::string& path, bool complete)
{
    const auto bytes = read_whole_file(path);
    if (!bytes) {
        out << path << ": cannot be read back\n";
        return;
    }
    if (!complete) {
        out << path << ": " << bytes->size() << " bytes (incomplete dump)\n";
        return;
    }
    print_size_and_crc(out, path, *bytes);
}

void print_size_and_crc(std::ostream& out, const std::string& path, const std::vector<unsigned char>& bytes)
{
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", crc32_buffer(static_cast<int>(bytes.size()), bytes.data()));
    out << path << ": " << bytes.size() << " bytes, CRC-32 " << crc << '\n';
}

} // namespace zorvi::cli
