#pragma once

#include <string>

namespace zorvi::cli {

// The help of one command (what "zorvi-dump help read" and "zorvi-dump read --help" print), or
// null for a name that is no command.
const char* command_help(const std::string& command);

} // namespace zorvi::cli
