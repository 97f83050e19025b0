#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorvi::cli {

enum class Command { none, help, version, info, read, identify, list };

struct Arguments {
    Command command = Command::none;
    std::optional<std::string> device;  // --device ADDRESS
    std::int32_t rom_size = 0;          // read: bytes, 0 = automatic
    bool force = false;                 // read: overwrite an existing file
    std::string file;                   // read / identify
    bool json = false;                  // list: JSON instead of text
    std::string help_topic;             // help: the command whose help to show; empty = all
};

struct ParseResult {
    std::optional<Arguments> arguments; // empty on a usage error
    std::string error;                  // what was wrong with the command line
    std::string command;                // the command named, when there was one (for the hint)
};

ParseResult parse_arguments(const std::vector<std::string>& args);

extern const char* const usage_text;

} // namespace zorvi::cli
