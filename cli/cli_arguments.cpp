#include "cli/cli_arguments.h"

#include <map>
#include <string_view>

#include <QCommandLineParser>

#include "card/rom_size_table.h"
#include "cli/option_table.h"

namespace zorvi::cli {

namespace {

// A command's name, as the first word of a command line names it (not an action).
bool is_command_name(const QString& word)
{
    const CommandRow* row = find_command(word.toStdString());
    return row && row->name.find(' ') == std::string_view::npos;
}

std::string join_options(const std::vector<const OptionRow*>& options)
{
    std::string text;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (i > 0)
            text += i + 1 == options.size() ? " and " : ", ";
        text += option_word(*options[i]);
    }
    return text;
}

// What QCommandLineParser refused, in the words of our other usage errors.
std::string lexical_error(const QCommandLineParser& parser, const std::vector<std::string>& args)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return "unknown option " + std::string(unknown.front().size() == 1 ? "-" : "--") +
               unknown.front().toStdString();
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        for (const OptionRow& option : option_table()) {
            const std::string word = option_word(option);
            if (!option.value_name.empty() && args[i] == word && i + 1 == args.size())
                return word + " needs a value";
            if (option.value_name.empty() && args[i].rfind(word + "=", 0) == 0)
                return word + " takes no value";
        }
    }
    return parser.errorText().toStdString();
}

// The action of a command that has actions, and the operands after the command (and action).
struct Named {
    const CommandRow* row = nullptr;
    std::vector<std::string> operands;
};

std::optional<std::string> name_command(const QStringList& positional, Named& named)
{
    if (positional.isEmpty())
        return "no command given";
    const std::string command = positional.front().toStdString();
    if (!is_command_name(positional.front()))
        return "unknown command " + command;
    named.row = find_command(command);
    qsizetype first_operand = 1;
    if (named.row->operands == Operands::action) {
        std::string choices;
        for (const CommandRow* action : actions_of(command))
            choices += (choices.empty() ? "" : action == actions_of(command).back() ? " or " : ", ") +
                       std::string(action->name.substr(command.size() + 1));
        if (positional.size() < 2)
            return command + " needs an action: " + choices;
        const std::string action = positional[1].toStdString();
        named.row = find_command(command + " " + action);
        if (!named.row)
            return "unknown " + command + " action " + action + " (use " + choices + ")";
        first_operand = 2;
    } else if (named.row->operands == Operands::optional_action && positional.size() >= 2) {
        std::string choices;
        for (const CommandRow* action : actions_of(command))
            choices += (choices.empty() ? "" : action == actions_of(command).back() ? " or " : ", ") +
                       std::string(action->name.substr(command.size() + 1));
        const std::string action = positional[1].toStdString();
        named.row = find_command(command + " " + action);
        if (!named.row)
            return "unknown " + command + " action " + action + " (use " + choices + ", or none to list)";
        first_operand = 2;
    }
    for (qsizetype i = first_operand; i < positional.size(); ++i)
        named.operands.push_back(positional[i].toStdString());
    return std::nullopt;
}

std::optional<std::string> take_operands(const Named& named, Arguments& parsed)
{
    const std::string name(named.row->name);
    const std::vector<std::string>& operands = named.operands;
    switch (named.row->operands) {
    case Operands::action:
        break;
    case Operands::topic:
        if (operands.size() > 1)
            return name + " takes one command name at most";
        if (operands.size() == 1) {
            if (!is_command_name(QString::fromStdString(operands[0])))
                return "no command named " + operands[0];
            parsed.help_topic = operands[0];
        }
        break;
    case Operands::record:
        if (operands.size() != 1 || operands[0].empty() ||
            operands[0].find_first_not_of("0123456789") != std::string::npos || operands[0].size() > 18 ||
            std::stoll(operands[0]) == 0)
            return name + " needs the number of one dump (zorvi-dump shelf shows the numbers)";
        parsed.shelf_id = std::stoll(operands[0]);
        break;
    case Operands::optional_action:
    case Operands::none:
        if (!operands.empty())
            return name + " takes no file";
        break;
    case Operands::optional_file:
        if (operands.size() > 1)
            return name + " takes one FILE at most";
        if (operands.size() == 1 && operands[0].empty())
            return "the file name is empty";
        parsed.files = operands;
        parsed.file = operands.empty() ? std::string() : operands[0];
        break;
    case Operands::file_or_folder:
        if (!parsed.into.empty()) {
            if (!operands.empty())
                return name + " takes either FILE or --into DIR, not both";
            break;
        }
        if (parsed.each)
            return "--each reads card after card into a folder: use it with --into DIR";
        [[fallthrough]];
    case Operands::one_file:
        if (operands.size() != 1)
            return name + " needs exactly one FILE";
        [[fallthrough]];
    case Operands::files:
        if (operands.empty())
            return name + " needs at least one FILE";
        for (const std::string& file : operands)
            if (file.empty())
                return "the file name is empty";
        parsed.files = operands;
        parsed.file = operands.front();
        break;
    }
    return std::nullopt;
}

// The values of the options that take one.
std::optional<std::string> take_values(const QCommandLineParser& parser, Arguments& parsed)
{
    const auto value = [&](const char* name) { return parser.value(QString::fromLatin1(name)).toStdString(); };
    const auto is_set = [&](const char* name) { return parser.isSet(QString::fromLatin1(name)); };
    std::optional<std::string> wrong; // the first thing wrong; every value is taken all the same
    const auto refuse = [&](std::string why) {
        if (!wrong)
            wrong = std::move(why);
    };
    if (is_set("device"))
        parsed.device = value("device");
    parsed.force = is_set("force");
    parsed.json = is_set("json");
    parsed.each = is_set("each");
    parsed.ignore_detection = is_set("ignore-detection");
    parsed.verify = !is_set("no-verify");
    parsed.report = !is_set("no-report");
    for (const QString& dat : parser.values(QStringLiteral("dat"))) {
        if (dat.isEmpty())
            refuse("--dat needs a file name");
        else
            parsed.dat_files.push_back(dat.toStdString());
    }
    if (is_set("into")) {
        parsed.into = value("into");
        if (parsed.into.empty())
            refuse("--into needs a folder");
    }
    if (is_set("system")) {
        const std::string system = value("system");
        if (system == system_words[0])
            parsed.system = SystemChoice::automatic;
        else if (system == system_words[1])
            parsed.system = SystemChoice::pce;
        else if (system == system_words[2])
            parsed.system = SystemChoice::tg16;
        else
            refuse("unknown system " + system + " (use auto, pce or tg16)");
    }
    if (is_set("size")) {
        const std::string text = value("size");
        const auto size = parse_rom_size(text);
        if (!size)
            refuse("unknown ROM size " + text + " (use auto, " + rom_size_words() + ")");
        else
            parsed.rom_size = *size;
    }
    if (is_set("bank")) {
        const std::string bank = value("bank");
        if (bank.size() != 1 || bank[0] < '1' || bank[0] > '0' + bram_banks)
            refuse("--bank takes a bank number from 1 to " + std::to_string(bram_banks) + ", not " + bank);
        else
            parsed.bram_bank = bank[0] - '0';
    }
    return wrong;
}

Command command_of(const CommandRow& row)
{
    static const std::map<std::string_view, Command> commands = {
        {"info", Command::info}, {"read", Command::read}, {"identify", Command::identify},
        {"list", Command::list}, {"help", Command::help}, {"bram list", Command::bram},
        {"bram read", Command::bram}, {"bram write", Command::bram}, {"shelf", Command::shelf},
        {"shelf missing", Command::shelf}, {"shelf export", Command::shelf}, {"shelf add", Command::shelf},
        {"shelf forget", Command::shelf},
    };
    return commands.at(row.name);
}

} // namespace

ParseResult parse_arguments(const std::vector<std::string>& args)
{
    QCommandLineParser parser;
    const auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
    for (const OptionRow& option : option_table()) {
        if (&option != find_option(option.name))
            continue; // a second meaning of an option
        QStringList names = {text(option.name)};
        if (option.short_name)
            names.prepend(QString(QChar::fromLatin1(option.short_name)));
        parser.addOption(QCommandLineOption(names, {}, text(option.value_name)));
    }
    QStringList words = {QStringLiteral("zorvi-dump")};
    for (const std::string& arg : args)
        words << QString::fromStdString(arg);
    const bool lexed = parser.parse(words);
    const QStringList positional = parser.positionalArguments();
    std::string known;
    if (!positional.isEmpty() && is_command_name(positional.front()))
        known = positional.front().toStdString();

    Arguments parsed;
    // Help and the version win over whatever else is wrong; "read --help" asks for read's help.
    if (parser.isSet(QStringLiteral("help"))) {
        parsed.command = Command::help;
        for (const QString& word : positional) {
            if (is_command_name(word) && word != QLatin1String("help")) {
                parsed.help_topic = word.toStdString();
                break;
            }
        }
        return {parsed, {}, parsed.help_topic};
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parsed.command = Command::version;
        return {parsed, {}, {}};
    }
    const auto fail = [&](std::string why) { return ParseResult{std::nullopt, std::move(why), known}; };
    if (!lexed)
        return fail(lexical_error(parser, args));

    Named named;
    if (auto wrong = name_command(positional, named))
        return fail(*wrong);
    parsed.command = command_of(*named.row);
    if (named.row->name.rfind("bram ", 0) == 0)
        parsed.bram_action = named.row->name == "bram list"   ? BramAction::list
                             : named.row->name == "bram read" ? BramAction::read
                                                              : BramAction::write;
    static const std::map<std::string_view, ShelfAction> shelf_actions = {
        {"shelf", ShelfAction::list}, {"shelf missing", ShelfAction::missing},
        {"shelf export", ShelfAction::export_dat}, {"shelf add", ShelfAction::add},
        {"shelf forget", ShelfAction::forget}};
    if (const auto action = shelf_actions.find(named.row->name); action != shelf_actions.end())
        parsed.shelf_action = action->second;
    if (parsed.command == Command::help) {
        if (auto wrong = take_operands(named, parsed))
            return fail(*wrong);
        return {parsed, {}, known};
    }
    const std::optional<std::string> wrong_value = take_values(parser, parsed);
    // An option the program knows, given to a command that does not take it.
    for (const QString& given : parser.optionNames()) {
        const OptionRow& option = *find_option(given.toStdString());
        if (!command_takes(option.name, named.row->name)) {
            const auto own = options_of(named.row->name);
            return fail(std::string(named.row->name) + " takes no " + option_word(option) +
                        (own.empty() ? std::string() : " (it takes " + join_options(own) + ")"));
        }
    }
    if (wrong_value)
        return fail(*wrong_value);
    if (auto wrong = take_operands(named, parsed))
        return fail(*wrong);
    return {parsed, {}, known};
}

} // namespace zorvi::cli
