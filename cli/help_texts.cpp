#include "cli/help_texts.h"

#include <algorithm>

#include "cli/cli_arguments.h"
#include "cli/option_table.h"
#include "device/device_backend.h"

namespace zorvi::cli {

namespace {

constexpr std::size_t help_width = 92;
constexpr std::size_t option_column = 21;
constexpr std::size_t summary_column = 33;
// Joins the words of "[--size SIZE]" so that a line is never broken inside it.
constexpr char glue = '\x1f';

// `words` wrapped at the help's width: the first line goes on from `start`, the others begin with
// `indent` spaces.
std::string wrapped(std::string start, std::string_view words, std::size_t indent)
{
    std::string text = std::move(start);
    std::size_t line_start = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
    bool first_word = true;
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t end = std::min(words.find(' ', at), words.size());
        const std::string_view word = words.substr(at, end - at);
        if (!first_word && text.size() - line_start + 1 + word.size() > help_width) {
            text += '\n';
            line_start = text.size();
            text += std::string(indent, ' ');
        } else if (!first_word) {
            text += ' ';
        }
        text += word;
        first_word = false;
        at = end + 1;
    }
    std::replace(text.begin(), text.end(), glue, ' ');
    return text + '\n';
}

std::string option_label(const OptionRow& option)
{
    std::string label = option.short_name ? std::string("-") + option.short_name + ", " : std::string();
    label += option_word(option);
    if (!option.value_name.empty())
        label += " " + std::string(option.value_name);
    return label;
}

// The reader's addresses, one line for each thing an address reaches, from the backend table.
std::string device_option(const OptionRow& device)
{
    std::string text = help_option_lines(option_label(device), device.words);
    for (const auto& [forms, reaches] : address_help_lines()) {
        std::string line = std::string(option_column + 2, ' ') + forms;
        line.resize(std::max(line.size() + 1, std::size_t{43}), ' ');
        text += line + reaches + '\n';
    }
    return text + std::string(option_column, ' ') + "zorvi-dump list shows the readers that are connected.\n";
}

std::string option_lines(const OptionRow& option)
{
    return option.value == ValueForm::address ? device_option(option)
                                              : help_option_lines(option_label(option), option.words);
}

const OptionRow& device_row()
{
    return *std::find_if(option_table().begin(), option_table().end(),
                         [](const OptionRow& option) { return option.value == ValueForm::address; });
}

// "read [--size SIZE] ... FILE | --into DIR [--each]": the options its operands name stand there.
std::string synopsis(const CommandRow& row)
{
    std::string text(row.name);
    for (const OptionRow* option : options_of(row.name)) {
        if (row.operand_words.find(option_word(*option)) != std::string_view::npos)
            continue;
        std::string item = "[" + option_word(*option);
        if (!option->value_name.empty())
            item += glue + std::string(option->value_name);
        text += " " + item + "]" + (option->repeatable ? "..." : "");
    }
    if (!row.operand_words.empty())
        text += " " + std::string(row.operand_words);
    return text;
}

std::string usage_line(const CommandRow& row, const char* start)
{
    const std::string device = row.reader ? "[--device" + std::string(1, glue) + "ADDRESS] " : std::string();
    return wrapped(std::string(start) + " ", "zorvi-dump " + device + synopsis(row),
                   std::string_view("Usage: zorvi-dump ").size());
}

std::string action_word(const CommandRow& action)
{
    return std::string(action.name.substr(action.name.find(' ') + 1));
}

} // namespace

std::string help_option_lines(const std::string& option, const std::string& words)
{
    std::string start = "  " + option;
    start.resize(std::max(start.size() + 1, option_column), ' ');
    return wrapped(start, words, option_column);
}

std::string usage_text()
{
    std::string text = "Usage: zorvi-dump [--device ADDRESS] COMMAND [ARGS]\n"
                       "\n"
                       "Copies the ROM of a PC Engine / TurboGrafx-16 HuCard through the USB cartridge reader.\n"
                       "\n"
                       "Commands:\n";
    for (const CommandRow& row : command_table()) {
        if (row.name.find(' ') != std::string_view::npos)
            continue;
        std::string line = synopsis(row);
        if (row.operands == Operands::action || row.operands == Operands::optional_action) {
            std::string actions;
            for (const CommandRow* action : actions_of(row.name))
                actions += (actions.empty() ? "" : "|") + action_word(*action);
            line = std::string(row.name) + " " + (row.operands == Operands::action ? actions : "[" + actions + "]") +
                   " ...";
        }
        std::string lines =
            wrapped("  " + std::string(row.name) + " ", line.substr(row.name.size() + 1), row.name.size() + 3);
        lines.pop_back();
        const std::size_t last_line = lines.rfind('\n') == std::string::npos ? 0 : lines.rfind('\n') + 1;
        if (lines.size() - last_line >= summary_column)
            lines += '\n';
        lines.resize(lines.rfind('\n') == std::string::npos ? summary_column : lines.rfind('\n') + 1 + summary_column,
                     ' ');
        text += wrapped(lines, row.summary, summary_column);
    }
    text += "\nOptions of every command:\n";
    for (const OptionRow& option : option_table())
        if (is_global(option))
            text += option_lines(option);
    return text + "\n"
                  "'zorvi-dump help COMMAND' shows the options of each command.\n"
                  "\n"
                  "Exit status: 0 success, 1 failure, 2 usage error, 130 cancelled (Ctrl-C).\n"
                  "identify: 0 when every file was read and none is known to be incomplete or oversized\n"
                  "(whatever the verdict: verified, differs or unknown), 1 otherwise.\n";
}

std::string command_help(const std::string& command)
{
    const CommandRow* row = find_command(command);
    if (!row || row->name.find(' ') != std::string_view::npos)
        return {};
    std::vector<const CommandRow*> forms = actions_of(command);
    const bool has_actions = !forms.empty();
    if (!has_actions || row->operands == Operands::optional_action)
        forms.insert(forms.begin(), row);

    std::string text;
    for (const CommandRow* form : forms)
        text += usage_line(*form, text.empty() ? "Usage:" : "      ");
    text += "\n" + wrapped("", row->description, 0);
    if (has_actions) {
        text += '\n';
        for (const CommandRow* action : forms)
            if (action != row)
                text += help_option_lines(action_word(*action) + (action->operand_words.empty() ? "" : " ") +
                                              std::string(action->operand_words),
                                          action->summary);
    }
    // Each option once, in the table's order, with the words it has for these commands.
    std::vector<const OptionRow*> options;
    for (const CommandRow* form : forms)
        for (const OptionRow* option : options_of(form->name))
            if (std::find(options.begin(), options.end(), option) == options.end())
                options.push_back(option);
    std::sort(options.begin(), options.end());
    if (!options.empty())
        text += '\n';
    for (const OptionRow* option : options)
        text += option_lines(*option);
    if (row->reader)
        text += option_lines(device_row());
    return text;
}

} // namespace zorvi::cli
