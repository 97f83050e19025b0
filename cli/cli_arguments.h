#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorvi::cli {

enum class Command { none, help, version, info, read, identify };

struct Arguments {
    Command command = Command::none;
    std::optional<std::string> device;  // --device ADDRESS
    std::int32_t rom_size = 0;          // read: bytes, 0 = automatic
    bool force = false;                 // read: overwrite an existing file
    std::string file;                   // read / identify
};

struct ParseResult {
    std::optional<Arguments> arguments; // empty on a usage error
    std::string error;                  // what was wrong with the command line
};

ParseResult parse_arguments(const std::vector<std::string>& args);

extern const std::string usage_text;

} // namespace zorvi::cli
