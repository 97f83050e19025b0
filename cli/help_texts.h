#pragma once

#include <string>

namespace zorvi::cli {

// The help of one command (what "zorvi-dump help read" and "zorvi-dump read --help" print), or
// nothing for a name that is no command. The address forms come from the backend table, so ask
// once the program has filled it.
std::string command_help(const std::string& command);

// An option's text in the help's two columns: "  --size SIZE", then `words` wrapped at the help's
// width under the second column.
std::string help_option_lines(const std::string& option, const std::string& words);

} // namespace zorvi::cli
