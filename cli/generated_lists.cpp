#include "cli/generated_lists.h"

#include <cctype>
#include <regex>

#include "cli/option_table.h"
#include "device/device_backend.h"

namespace zorvi::cli {

namespace {

// Dashes as roff wants them in option names: "\-\-no\-verify".
std::string roff_dashes(std::string_view text)
{
    std::string escaped;
    for (const char c : text)
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

std::string quoted_if_spaced(std::string_view word)
{
    return word.find(' ') == std::string_view::npos ? std::string(word) : "\"" + std::string(word) + "\"";
}

// ".BR \-f \", \" \-\-force", ".BI \-\-size \" SIZE\"" or ".B \-\-each".
std::string roff_option_label(const OptionRow& option)
{
    const std::string word = roff_dashes(option_word(option));
    const std::string with_short =
        option.short_name ? "\\-" + std::string(1, option.short_name) + "\", \"" + word : std::string();
    if (!option.value_name.empty())
        return ".BI " + (with_short.empty() ? word : "\"" + with_short + "\"") + " \" " +
               std::string(option.value_name) + "\"";
    return with_short.empty() ? ".B " + word : ".BR \\-" + std::string(1, option.short_name) + " \", \" " + word;
}

// ".RB ( read \", \" \"shelf export\" )": the commands a meaning of an option is for.
std::string roff_commands(const OptionRow& option)
{
    std::string text = ".RB (";
    for (std::size_t i = 0; i < option.commands.size(); ++i)
        text += (i ? " \", \" " : " ") + quoted_if_spaced(option.commands[i]);
    return text + " )\n";
}

std::string man_options()
{
    std::string text;
    for (const OptionRow& first : option_table()) {
        if (&first != find_option(first.name))
            continue;
        text += ".TP\n" + roff_option_label(first) + "\n";
        for (const OptionRow& meaning : option_table()) {
            if (meaning.name != first.name)
                continue;
            if (!is_global(meaning))
                text += roff_commands(meaning);
            text += meaning.manual;
        }
    }
    return text;
}

// Words as roff: placeholders in italics ("FILE", "N"), options and, with `words_bold`, the other
// words in bold, blanks and "[ ] | ..." upright: "FILE | --into DIR [--each]", "ftdi:serial=XXXX".
std::string roff_fonts(std::string_view words, bool words_bold)
{
    std::string text;
    char font = 'R';
    for (const char c : words) {
        char wanted = words_bold || font == 'B' ? 'B' : 'R';
        if (std::isupper(static_cast<unsigned char>(c)))
            wanted = 'I';
        else if (c == '-')
            wanted = 'B';
        else if (std::string_view(" |[].").find(c) != std::string_view::npos)
            wanted = 'R';
        if (wanted != font)
            text += std::string("\\f") + wanted;
        font = wanted;
        text += c == '-' ? std::string("\\-") : c == '.' ? std::string("\\&.") : std::string(1, c);
    }
    return text + (font == 'R' ? "" : "\\fR");
}

// One ".SY" block a command or action: "zorvi-dump [--device ADDRESS] read [--size SIZE] ... FILE".
std::string man_synopsis()
{
    std::string text;
    for (const CommandRow& row : command_table()) {
        if (row.operands == Operands::action)
            continue;
        text += ".SY zorvi-dump\n";
        if (row.reader)
            text += ".RB [ \\-\\-device\n.IR ADDRESS ]\n";
        text += ".B " + std::string(row.name) + "\n";
        for (const OptionRow* option : options_of(row.name)) {
            if (row.operand_words.find(option_word(*option)) != std::string_view::npos)
                continue; // it stands among the operands
            const std::string more = option->repeatable ? "\\&.\\|.\\|.\\&" : "";
            if (option->value_name.empty())
                text += ".RB [ " + roff_dashes(option_word(*option)) + " ]" + more + "\n";
            else
                text += ".RB [ " + roff_dashes(option_word(*option)) + "\n.IR " + std::string(option->value_name) +
                        " ]" + more + "\n";
        }
        if (!row.operand_words.empty())
            text += roff_fonts(row.operand_words, false) + "\n";
        text += ".YS\n";
    }
    std::string answers;
    for (const OptionRow& option : option_table())
        if (is_global(option) && option.value_name.empty())
            answers += (answers.empty() ? "" : " \" | \" ") + roff_dashes(option_word(option));
    return text + ".SY zorvi-dump\n.BR " + answers + "\n.YS\n";
}

std::string man_addresses()
{
    std::string text;
    for (const auto& [forms, reaches] : address_help_lines()) {
        std::string header;
        for (std::size_t at = 0; at < forms.size();) {
            const std::size_t end = std::min(forms.find(", ", at), forms.size());
            header += (header.empty() ? "" : ", ") + roff_fonts(std::string_view(forms).substr(at, end - at), true);
            at = end + 2;
        }
        std::string words = reaches;
        if (!words.empty())
            words[0] = char(std::toupper(static_cast<unsigned char>(words[0])));
        text += ".TP\n" + header + "\n" + words + ".\n";
    }
    return text;
}

std::string words_of(const std::vector<std::string>& words, const char* separator = " ")
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : separator) + word;
    return text;
}

bool takes_file(Operands operands)
{
    return operands == Operands::optional_file || operands == Operands::one_file || operands == Operands::files ||
           operands == Operands::file_or_folder;
}

// The first row of each option with a value, in the table's order.
std::vector<const OptionRow*> valued_options()
{
    std::vector<const OptionRow*> found;
    for (const OptionRow& option : option_table())
        if (&option == find_option(option.name) && !option.value_name.empty())
            found.push_back(&option);
    return found;
}

std::string value_case(const OptionRow& option)
{
    std::string answer;
    if (option.value == ValueForm::file)
        answer = "_filedir";
    else if (option.value == ValueForm::folder)
        answer = "_filedir -d";
    else
        answer = "COMPREPLY=($(compgen -W \"" + words_of(option.choices) + "\" -- \"$cur\"))";
    return "        " + option_word(option) + ")\n            " + answer + "\n            return\n            ;;\n";
}

void add_completion_lists(std::map<std::string, std::string>& parts, const std::vector<std::string>& model_options)
{
    std::vector<std::string> commands, global, valued, addressed, action_commands, file_commands, topic_commands;
    for (const CommandRow& row : command_table()) {
        if (row.name.find(' ') == std::string_view::npos)
            commands.emplace_back(row.name);
        if (row.operands == Operands::action || row.operands == Operands::optional_action)
            action_commands.emplace_back(row.name);
        if (takes_file(row.operands))
            file_commands.push_back(quoted_if_spaced(row.name));
        if (row.operands == Operands::topic)
            topic_commands.emplace_back(row.name);
    }
    for (const OptionRow& option : option_table())
        if (is_global(option) && &option == find_option(option.name))
            global.push_back(option_word(option));
    std::string value_cases;
    for (const OptionRow* option : valued_options()) {
        valued.push_back(option_word(*option));
        if (option->value == ValueForm::address)
            addressed.push_back(option_word(*option));
        else
            value_cases += value_case(*option);
    }
    std::string option_cases;
    for (const CommandRow& row : command_table()) {
        if (row.operands == Operands::action || row.operands == Operands::topic)
            continue;
        std::vector<std::string> own;
        for (const OptionRow* option : options_of(row.name))
            if (std::find(own.begin(), own.end(), option_word(*option)) == own.end())
                own.push_back(option_word(*option));
        option_cases += "        " + quoted_if_spaced(row.name) + ") options=\"" + words_of(own) + "\" ;;\n";
    }
    std::string action_cases;
    for (const std::string& command : action_commands) {
        std::vector<std::string> actions;
        for (const CommandRow* action : actions_of(command))
            actions.emplace_back(action->name.substr(command.size() + 1));
        action_cases +=
            "        " + command + ") COMPREPLY=($(compgen -W \"" + words_of(actions) + "\" -- \"$cur\")) ;;\n";
    }
    parts["COMMANDS"] = words_of(commands);
    parts["ADDRESSES"] = words_of(address_completions());
    parts["SIM_OPTIONS"] = words_of(model_options);
    parts["GLOBAL_OPTIONS"] = words_of(global);
    parts["VALUE_OPTIONS"] = words_of(valued);
    parts["ADDRESS_OPTIONS"] = words_of(addressed, " | ");
    parts["VALUE_CASES"] = value_cases;
    parts["OPTION_CASES"] = option_cases;
    parts["ACTION_COMMANDS"] = words_of(action_commands, " | ");
    parts["ACTION_CASES"] = action_cases;
    parts["FILE_COMMANDS"] = words_of(file_commands, " | ");
    parts["TOPIC_COMMANDS"] = words_of(topic_commands, " | ");
}

} // namespace

std::string roff_bold_list(const std::vector<std::string>& words, const std::string& tail, const char* last_joint)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i + 1 == words.size())
            text += ".BR " + words[i] + " " + tail + "\n";
        else if (i + 2 == words.size())
            text += ".B " + words[i] + "\n" + last_joint + "\n";
        else
            text += ".BR " + words[i] + " ,\n";
    }
    return text;
}

std::map<std::string, std::string> generated_lists(const std::vector<std::string>& model_options)
{
    std::map<std::string, std::string> parts = {
        {"MAN_SYNOPSIS", man_synopsis()},
        {"MAN_OPTIONS", man_options()},
        {"MAN_ADDRESSES", man_addresses()},
        {"MAN_SIM_OPTIONS", roff_bold_list(model_options, ".", "and")},
    };
    add_completion_lists(parts, model_options);
    return parts;
}

Expected<std::string> fill_template(const std::string& text, const std::map<std::string, std::string>& parts)
{
    std::string filled;
    const std::regex marker("@([A-Z_]+)@");
    std::size_t done = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it) {
        const auto part = parts.find((*it)[1].str());
        if (part == parts.end())
            return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The template names %1, which is no list."),
                                             {QString::fromStdString(it->str())}});
        filled += text.substr(done, std::size_t(it->position()) - done) + part->second;
        done = std::size_t(it->position() + it->length());
        // A part of whole lines on a line of its own brings its own line end.
        if (!part->second.empty() && part->second.back() == '\n' && done < text.size() && text[done] == '\n')
            ++done;
    }
    return filled + text.substr(done);
}

} // namespace zorvi::cli
