#pragma once

#include <map>
#include <string>
#include <vector>

#include "device/result.h"

namespace zorvi::cli {

// The parts of the man page and of the bash completion that list what the option and command
// tables, the backend table and the reader model's options hold, by the name a template marks
// their place with ("@MAN_OPTIONS@"). The address forms come from the backends the program has
// filled in; `model_options` are the reader model's (sim_option_words), which this layer does not see.
std::map<std::string, std::string> generated_lists(const std::vector<std::string>& model_options);

// `text` with each "@NAME@" replaced by its part; a name with no part is refused.
Expected<std::string> fill_template(const std::string& text, const std::map<std::string, std::string>& parts);

// The words in bold, as a man page lists them: ".BR 16K ," ... ".B 1024K", "or", ".BR 2560K"
// then `tail`.
std::string roff_bold_list(const std::vector<std::string>& words, const std::string& tail,
                           const char* last_joint = "or");

} // namespace zorvi::cli
