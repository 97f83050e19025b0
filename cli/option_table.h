#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_arguments.h"
#include "device/result.h"

namespace zorvi::cli {

// What an option's value is, so that the parser, the help, the man page and the bash completion
// agree on it.
enum class ValueForm { none, address, size, system, bank, file, folder };

// What an option does to the arguments with its value (empty for a switch), or why the value is
// refused: a usage error.
using OptionSetter = Result (*)(Arguments& arguments, const std::string& value);

// One option of zorvi-dump for the commands that take it. An option whose words differ between
// commands has a row for each meaning; the parser applies an option's first row.
struct OptionRow {
    std::string_view name;       // without the dashes
    char short_name;             // 0: none
    std::string_view value_name; // "SIZE"; empty for a switch
    ValueForm value;
    std::vector<std::string_view> commands; // empty: every command (--device, --help, --version)
    bool repeatable;
    std::string words;  // its lines in the help
    std::string manual; // its paragraph in the man page (roff), after the commands it is for
    OptionSetter apply = nullptr;
    std::vector<std::string> choices = {}; // the values it allows when they are few: the completion offers them
};

// What follows a command's options.
// `optional_action`: the command does something of its own without an action ("shelf" lists, "shelf
// missing" ...); `record`: the number of one dump on the shelf.
enum class Operands { none, optional_file, one_file, files, file_or_folder, topic, action, optional_action, record };

// One command of zorvi-dump; "bram read" is the action read of the command bram, whose own row
// says what the three have in common.
struct CommandRow {
    std::string_view name;
    Operands operands;
    std::string_view operand_words; // the synopsis after the options
    bool reader;                    // talks to the reader: its help shows --device
    std::string summary;            // its line in the program's help (or in its command's)
    std::string description;        // its help page's paragraph
    // What naming it asks for: the command and its action. None for a command that needs an action.
    void (*select)(Arguments& arguments) = nullptr;
};

const std::vector<OptionRow>& option_table();
const std::vector<CommandRow>& command_table();

inline bool is_global(const OptionRow& option)
{
    return option.commands.empty();
}
bool takes(const OptionRow& option, std::string_view command);
// The first row of an option, by its name or its one-letter name.
const OptionRow* find_option(std::string_view name);
bool command_takes(std::string_view option, std::string_view command);
// The rows a command takes beyond the global ones, in the table's order.
std::vector<const OptionRow*> options_of(std::string_view command);
const CommandRow* find_command(std::string_view name);
// The actions of a command that has them ("bram": "bram list", ...), in the table's order.
std::vector<const CommandRow*> actions_of(std::string_view command);

// "--name".
std::string option_word(const OptionRow& option);
// "a, b or c".
std::string list_words(const std::vector<std::string>& words, std::string_view last_separator = " or ");
// A usage error: what was wrong with the command line.
Result usage_error(const char* text, QStringList args = {});

} // namespace zorvi::cli
