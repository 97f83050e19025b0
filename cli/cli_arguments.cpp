#include "cli/cli_arguments.h"

#include <charconv>
#include <string_view>

#include <QCommandLineParser>

#include "cli/option_table.h"

namespace zorvi::cli {

namespace {

QString q(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A command's name, as the first word of a command line names it (not an action).
bool is_command_name(const QString& word)
{
    const CommandRow* row = find_command(word.toStdString());
    return row && row->name.find(' ') == std::string_view::npos;
}

std::string join_options(const std::vector<const OptionRow*>& options)
{
    std::vector<std::string> words;
    for (const OptionRow* option : options)
        words.push_back(option_word(*option));
    return list_words(words, " and ");
}

// What QCommandLineParser refused, in the words of our other usage errors.
Result lexical_error(const QCommandLineParser& parser, const std::vector<std::string>& args)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return usage_error(QT_TRANSLATE_NOOP("Zorvi", "unknown option %1"),
                           {(unknown.front().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                            unknown.front()});
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        for (const OptionRow& option : option_table()) {
            const std::string word = option_word(option);
            if (!option.value_name.empty() && args[i] == word && i + 1 == args.size())
                return usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 needs a value"), {q(word)});
            if (option.value_name.empty() && args[i].rfind(word + "=", 0) == 0)
                return usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 takes no value"), {q(word)});
        }
    }
    // Qt's own words, already in the user's language.
    return usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1"), {parser.errorText()});
}

// The row a command line names (a command, or a command's action), and the operands after it.
struct Named {
    const CommandRow* row = nullptr;
    std::vector<std::string> operands;
};

Result name_command(const QStringList& positional, Named& named)
{
    if (positional.isEmpty())
        return usage_error(QT_TRANSLATE_NOOP("Zorvi", "no command given"));
    const std::string command = positional.front().toStdString();
    if (!is_command_name(positional.front()))
        return usage_error(QT_TRANSLATE_NOOP("Zorvi", "unknown command %1"), {q(command)});
    named.row = find_command(command);
    qsizetype first_operand = 1;
    const bool needs_action = named.row->operands == Operands::action;
    if (needs_action || (named.row->operands == Operands::optional_action && positional.size() >= 2)) {
        std::vector<std::string> actions;
        for (const CommandRow* action : actions_of(command))
            actions.emplace_back(action->name.substr(command.size() + 1));
        const QString choices = q(list_words(actions));
        if (positional.size() < 2)
            return usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 needs an action: %2"), {q(command), choices});
        const std::string action = positional[1].toStdString();
        named.row = find_command(command + " " + action);
        if (!named.row)
            return needs_action
                       ? usage_error(QT_TRANSLATE_NOOP("Zorvi", "unknown %1 action %2 (use %3)"),
                                     {q(command), q(action), choices})
                       : usage_error(QT_TRANSLATE_NOOP("Zorvi", "unknown %1 action %2 (use %3, or none to list)"),
                                     {q(command), q(action), choices});
        first_operand = 2;
    }
    for (qsizetype i = first_operand; i < positional.size(); ++i)
        named.operands.push_back(positional[i].toStdString());
    return success();
}

Result take_operands(const Named& named, Arguments& parsed)
{
    const QString name = q(named.row->name);
    const std::vector<std::string>& operands = named.operands;
    switch (named.row->operands) {
    case Operands::action: break;
    case Operands::topic:
        if (operands.size() > 1)
            return usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 takes one command name at most"), {name});
        if (operands.size() == 1) {
            if (!is_command_name(q(operands[0])))
                return usage_error(QT_TRANSLATE_NOOP("Zorvi", "no command named %1"), {q(operands[0])});
            parsed.help_topic = operands[0];
        }
        break;
    case Operands::record: {
        std::int64_t id = 0;
        const std::string& word = operands.empty() ? std::string() : operands[0];
        const auto [end, wrong] = std::from_chars(word.data(), word.data() + word.size(), id);
        if (operands.size() != 1 || word.empty() || word.find_first_not_of("0123456789") != std::string::npos ||
            wrong != std::errc() || end != word.data() + word.size() || id == 0)
            return usage_error(
                QT_TRANSLATE_NOOP("Zorvi", "%1 needs the number of one dump (zorvi-dump shelf shows the numbers)"),
                {name});
        parsed.shelf_id = id;
        break;
    }
    case Operands::optional_action:
    case Operands::none:
        if (!operands.empty())
            return usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 takes no file"), {name});
        break;
    case Operands::optional_file:
        if (operands.size() > 1)
            return usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 takes one FILE at most"), {name});
        if (operands.size() == 1 && operands[0].empty())
            return usage_error(QT_TRANSLATE_NOOP("Zorvi", "the file name is empty"));
        parsed.files = operands;
        parsed.file = operands.empty() ? std::string() : operands[0];
        break;
    case Operands::file_or_folder:
        if (!parsed.into.empty()) {
            if (!operands.empty())
                return usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 takes either FILE or --into DIR, not both"), {name});
            break;
        }
        if (parsed.each)
            return usage_error(
                QT_TRANSLATE_NOOP("Zorvi", "--each reads card after card into a folder: use it with --into DIR"));
        [[fallthrough]];
    case Operands::one_file:
        if (operands.size() != 1)
            return usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 needs exactly one FILE"), {name});
        [[fallthrough]];
    case Operands::files:
        if (operands.empty())
            return usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 needs at least one FILE"), {name});
        for (const std::string& file : operands)
            if (file.empty())
                return usage_error(QT_TRANSLATE_NOOP("Zorvi", "the file name is empty"));
        parsed.files = operands;
        parsed.file = operands.front();
        break;
    }
    return success();
}

// Each option given, applied by its row (an option's first row; its other rows only change its
// words). Every value is taken all the same; the first that is refused is the answer.
Result apply_options(const QCommandLineParser& parser, Arguments& parsed)
{
    Result wrong;
    for (const OptionRow& option : option_table()) {
        const QString name = q(option.name);
        if (&option != find_option(option.name) || !parser.isSet(name))
            continue;
        QStringList values = {QString()};
        if (!option.value_name.empty())
            values = option.repeatable ? parser.values(name) : QStringList{parser.value(name)};
        for (const QString& value : values) {
            const Result applied = option.apply(parsed, value.toStdString());
            if (wrong.ok())
                wrong = applied;
        }
    }
    return wrong;
}

// A switch of every command (--help, --version) answers by itself, whatever else the command line
// says; the first in the table's order that is given.
const OptionRow* answering_switch(const QCommandLineParser& parser)
{
    for (const OptionRow& option : option_table())
        if (is_global(option) && option.value_name.empty() && parser.isSet(q(option.name)))
            return &option;
    return nullptr;
}

} // namespace

std::string ParseResult::error() const
{
    return arguments ? std::string() : message_text(arguments.result.reason).toStdString();
}

ParseResult parse_arguments(const std::vector<std::string>& args)
{
    QCommandLineParser parser;
    for (const OptionRow& option : option_table()) {
        if (&option != find_option(option.name))
            continue; // a second meaning of an option
        QStringList names = {q(option.name)};
        if (option.short_name)
            names.prepend(QString(QChar::fromLatin1(option.short_name)));
        parser.addOption(QCommandLineOption(names, {}, q(option.value_name)));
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
    if (const OptionRow* answer = answering_switch(parser)) {
        answer->apply(parsed, {});
        // "read --help" asks for read's help.
        if (parsed.command == Command::help) {
            for (const QString& word : positional) {
                if (is_command_name(word) && find_command(word.toStdString())->operands != Operands::topic) {
                    parsed.help_topic = word.toStdString();
                    break;
                }
            }
            return {parsed, parsed.help_topic};
        }
        return {parsed, {}};
    }
    const auto fail = [&](Result why) { return ParseResult{std::move(why), known}; };
    if (!lexed)
        return fail(lexical_error(parser, args));

    Named named;
    if (Result wrong = name_command(positional, named); !wrong.ok())
        return fail(wrong);
    named.row->select(parsed);
    if (parsed.command == Command::help) {
        if (Result wrong = take_operands(named, parsed); !wrong.ok())
            return fail(wrong);
        return {parsed, known};
    }
    const Result wrong_value = apply_options(parser, parsed);
    // An option the program knows, given to a command that does not take it.
    for (const QString& given : parser.optionNames()) {
        const OptionRow& option = *find_option(given.toStdString());
        if (!command_takes(option.name, named.row->name)) {
            const auto own = options_of(named.row->name);
            if (own.empty())
                return fail(usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 takes no %2"),
                                        {q(named.row->name), q(option_word(option))}));
            return fail(usage_error(QT_TRANSLATE_NOOP("Zorvi", "%1 takes no %2 (it takes %3)"),
                                    {q(named.row->name), q(option_word(option)), q(join_options(own))}));
        }
    }
    if (!wrong_value.ok())
        return fail(wrong_value);
    if (Result wrong = take_operands(named, parsed); !wrong.ok())
        return fail(wrong);
    return {parsed, known};
}

} // namespace zorvi::cli
