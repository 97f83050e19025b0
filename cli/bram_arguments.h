#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"

namespace zorvi::cli {

// The command line of "zorvi-dump [--device ADDRESS] bram ACTION ...": nothing when the command
// named is not bram (or --help or --version asks for text), else the parse of it.
std::optional<ParseResult> parse_bram_arguments(const std::vector<std::string>& args);

} // namespace zorvi::cli
