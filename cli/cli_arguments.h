#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/result.h"
#include "dump/bram_session.h"
#include "dump/dump_plan.h"

namespace zorvi::cli {

enum class Command { none, help, version, info, read, identify, list, bram, shelf };
enum class ShelfAction { list, missing, export_dat, add, forget };

struct Arguments {
    Command command = Command::none;
    std::optional<std::string> device;             // --device ADDRESS
    std::int32_t rom_size = 0;                     // read: bytes, 0 = automatic
    SystemChoice system = SystemChoice::automatic; // read: --system
    bool force = false;                            // read: overwrite an existing file
    std::string file;                              // read; identify: the first of `files`
    std::vector<std::string> files;                // identify: every FILE
    std::vector<std::string> dat_files;            // --dat FILE (repeatable): more game lists to judge by
    bool json = false;                             // --json: one JSON object on stdout (identify: one a file)
    std::string into;                              // read --into DIR: named after the verdict
    bool each = false;                             // read --into DIR --each: card after card
    bool ignore_detection = false;                 // read: dump a size or system the card contradicts
    bool verify = true;                            // read: a second reading when the dump is not verified
    bool report = true;                            // read: the report beside the dump
    std::string help_topic;                        // help: the command whose help to show; empty = all
    BramAction bram_action = BramAction::list;     // bram: list, read or write
    int bram_bank = 0;                             // bram: --bank N (1-4); 0: all four banks
    ShelfAction shelf_action = ShelfAction::list;  // shelf: what to do
    std::int64_t shelf_id = 0;                     // shelf forget ID
};

struct ParseResult {
    Expected<Arguments> arguments; // on a usage error, what was wrong with the command line
    std::string command;           // the command named, when there was one (for the hint)

    // What was wrong, in the user's words; empty when nothing was.
    std::string error() const;
};

ParseResult parse_arguments(const std::vector<std::string>& args);

// The program's help, made from the option and command tables; the address forms come from the
// backend table.
std::string usage_text();

} // namespace zorvi::cli
