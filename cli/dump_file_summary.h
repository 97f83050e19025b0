#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zorvi::cli {

// The bytes of a regular file; nothing for a missing or unreadable file, a folder or a device.
std::optional<std::vector<unsigned char>> read_whole_file(const std::string& path);

// "FILE: N bytes, CRC-32 XXXXXXXX".
void print_size_and_crc(std::ostream& out, const std::string& path, const std::vector<unsigned char>& bytes);

// The size and CRC line for a complete dump; a kept partial dump gets its size and an
// "incomplete" mark instead of a checksum, so it can't be taken for a good one.
void print_dump_file_summary(std::ostream& out, const std::string& path, bool complete);

} // namespace zorvi::cli
