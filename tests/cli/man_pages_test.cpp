// The man pages against the programs' own option tables, as each program prints them in its
// help: every option a program defines there has an item in its man page, and the man page has
// an item for no option the program does not define.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "card/rom_size_table.h"
#include "cli/cli_arguments.h"
#include "cli/help_texts.h"
#include "cli/option_table.h"
#include "device/device_backend.h"
#include "sim/sim_options.h"
#include "support/child_process.h"
#include "support/every_backend.h"

namespace zorvi::cli {
namespace {

using Options = std::set<std::string>;

// "--name" words in a text; in a man page the dashes are written "\-".
Options long_options(std::string text)
{
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    Options found;
    const std::regex option(R"((^|[^-\w])(--[a-z][a-z-]*[a-z]))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert((*it)[2].str());
    return found;
}

// The options a help text defines: those that open a line of it ("  -h, --help  ...").
Options defined_options(const std::string& help)
{
    Options found;
    const std::regex definition(R"(^\s*(?:-\w, )?(--[a-z][a-z-]*[a-z]))");
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, definition))
            found.insert(m[1].str());
    }
    return found;
}

// The options a man page describes: the item headers (".TP" then the option line).
Options described_options(const std::string& page)
{
    Options found;
    std::istringstream lines(page);
    bool item = false;
    for (std::string line; std::getline(lines, line);) {
        if (item && line.rfind(".B", 0) == 0)
            for (const std::string& option : long_options(line))
                found.insert(option);
        item = line == ".TP";
    }
    return found;
}

std::string man_page(const std::string& name)
{
    std::ifstream in(std::string(ZORVI_SOURCE_DIR) + "/resources/man/" + name);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

std::string help_of(const std::string& program)
{
    const testing::ProgramResult r = testing::run_program({testing::build_program(program), "--help"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
}

TEST(ManPages, NameEveryOptionTheProgramKnowsAndNoOther)
{
    std::string dump_help = usage_text();
    for (const char* command : {"info", "read", "identify", "list", "bram", "shelf", "help"})
        dump_help += command_help(command);
    const struct {
        const char* page;
        std::string help;
    } programs[] = {
        {"zorvi-dump.1", dump_help},
        {"zorvi-dumper.1", help_of("zorvi-dumper")},
        {"zorvi-reader-sim.1", help_of("zorvi-reader-sim")},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.page);
        const Options known = defined_options(p.help);
        EXPECT_GE(known.size(), 3u) << p.help;
        EXPECT_EQ(described_options(man_page(p.page)), known);
    }
}

// The reader model's options come from its own table: zorvi-dump's page names each in its sim:
// item, and each is a flag of zorvi-reader-sim (whose page the test above holds to its help),
// which has no other.
TEST(ManPages, NameEveryOptionOfTheReaderModel)
{
    const std::string page = man_page("zorvi-dump.1");
    const std::size_t start = page.find("\n.BR sim: ");
    ASSERT_NE(start, std::string::npos);
    std::string item = page.substr(start, page.find("\n.PP", start) - start);
    item = std::regex_replace(item, std::regex(R"(\\-)"), "-");
    item = std::regex_replace(item, std::regex(R"(\\f[A-Z])"), " ");
    Options words;
    const std::regex word(R"([^\s,"]+)");
    for (auto it = std::sregex_iterator(item.begin(), item.end(), word); it != std::sregex_iterator(); ++it)
        words.insert(it->str());

    Options model_flags = defined_options(help_of("zorvi-reader-sim"));
    model_flags.erase("--help");
    Options keys;
    for (const std::string& option : sim_option_words()) {
        SCOPED_TRACE(option);
        EXPECT_TRUE(words.count(option)) << "zorvi-dump.1 names every sim: option:\n" << item;
        const std::string key = option.substr(0, option.find('='));
        if (key != "image") // the model's IMAGE is given without a flag
            keys.insert("--" + key);
    }
    EXPECT_EQ(model_flags, keys);
}

// The text of a man page's section, from its .SH line to the next.
std::string section(const std::string& page, const std::string& name)
{
    const std::size_t start = page.find("\n.SH " + name + "\n");
    EXPECT_NE(start, std::string::npos) << name;
    if (start == std::string::npos)
        return {};
    const std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end - start);
}

// The item headers of a man page section as a reader sees them: ".BR \-f \", \" \-\-force" is
// "-f, --force", ".BI \-\-size \" SIZE\"" is "--size SIZE".
std::vector<std::string> item_headers(const std::string& text)
{
    std::vector<std::string> headers;
    std::istringstream lines(text);
    bool item = false;
    for (std::string line; std::getline(lines, line);) {
        if (item) {
            const std::string macro = line.substr(0, line.find(' '));
            std::string shown;
            const std::regex argument(R"re("([^"]*)"|(\S+))re");
            const std::string rest = line.substr(macro.size());
            for (auto it = std::sregex_iterator(rest.begin(), rest.end(), argument); it != std::sregex_iterator(); ++it)
                shown += (macro == ".B" && !shown.empty() ? " " : "") + ((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
            shown = std::regex_replace(shown, std::regex(R"(\\f[A-Z]|\\&|\\\|)"), "");
            headers.push_back(std::regex_replace(shown, std::regex(R"(\\-)"), "-"));
        }
        item = line == ".TP";
    }
    return headers;
}

// zorvi-dump's man page describes each option of the table once, with its value, and each command
// and action; nothing else.
TEST(ManPages, ZorviDumpPageFollowsTheOptionAndCommandTables)
{
    const std::string page = man_page("zorvi-dump.1");
    std::set<std::string> options;
    for (const OptionRow& option : option_table()) {
        std::string label = option.short_name ? std::string("-") + option.short_name + ", " : "";
        label += option_word(option) + (option.value_name.empty() ? "" : " " + std::string(option.value_name));
        options.insert(label);
    }
    const std::vector<std::string> described = item_headers(section(page, "OPTIONS"));
    EXPECT_EQ(std::set<std::string>(described.begin(), described.end()), options);
    EXPECT_EQ(described.size(), options.size()) << "an option described twice";

    std::set<std::string> commands;
    for (const CommandRow& row : command_table())
        if (row.operands != Operands::action)
            commands.insert(std::string(row.name));
    std::set<std::string> items;
    for (const std::string& header : item_headers(section(page, "COMMANDS"))) {
        std::smatch name;
        std::regex_search(header, name, std::regex("^[a-z]+( [a-z]+)?"));
        items.insert(name.str());
    }
    EXPECT_EQ(items, commands);
}

// Each command's help names the options its parser takes, and the parser takes each of them with
// a value of its form.
TEST(ManPages, ZorviDumpHelpNamesWhatTheParserTakes)
{
    const std::map<ValueForm, std::string> value_of = {
        {ValueForm::address, "sim:"}, {ValueForm::size, "256K"}, {ValueForm::system, "pce"},
        {ValueForm::bank, "2"},       {ValueForm::file, "x.dat"}, {ValueForm::folder, "dumps"},
    };
    for (const CommandRow& row : command_table()) {
        if (row.operands == Operands::action || row.operands == Operands::topic)
            continue;
        const std::string topic(row.name.substr(0, row.name.find(' ')));
        for (const OptionRow* option : options_of(row.name)) {
            SCOPED_TRACE(std::string(row.name) + " " + option_word(*option));
            EXPECT_NE(command_help(topic).find(option_word(*option)), std::string::npos);
            std::istringstream name(std::string(row.name));
            std::vector<std::string> args(std::istream_iterator<std::string>(name), {});
            args.push_back(option_word(*option));
            if (option->value != ValueForm::none)
                args.push_back(value_of.at(option->value));
            if (option->name == "each")
                args.insert(args.end(), {"--into", "dumps"});
            else if (row.operands != Operands::none && row.operands != Operands::optional_action &&
                     option->name != "into")
                args.push_back("file.pce");
            const ParseResult parsed = parse_arguments(args);
            EXPECT_TRUE(parsed.arguments) << parsed.error;
        }
    }
}

} // namespace
} // namespace zorvi::cli

namespace zorvi::cli {
namespace {

std::vector<std::string> words_in(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream list(text);
    for (std::string word; list >> word;)
        words.push_back(word);
    return words;
}

std::set<std::string> option_words(const std::vector<const OptionRow*>& options)
{
    std::set<std::string> words;
    for (const OptionRow* option : options)
        words.insert(option_word(*option));
    return words;
}

// The bash completion offers what the parser takes: each command's options, the options that take
// a value, and for each value what its form allows (the backend table's address prefixes, the card
// size table's sizes, the --system words, the banks, files or folders).
TEST(Completion, OffersWhatTheTablesHold)
{
    zorvi::testing::use_every_backend();
    std::ifstream in(std::string(ZORVI_SOURCE_DIR) + "/resources/completion/zorvi-dump");
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    const auto variable = [&](const std::string& name) {
        std::smatch found;
        EXPECT_TRUE(std::regex_search(script, found, std::regex("local " + name + "=\"([^\"]*)\""))) << name;
        return words_in(found.size() > 1 ? found[1].str() : std::string());
    };

    std::vector<const OptionRow*> global;
    std::vector<const OptionRow*> with_value;
    for (const OptionRow& option : option_table()) {
        if (is_global(option))
            global.push_back(&option);
        if (option.value != ValueForm::none &&
            std::none_of(with_value.begin(), with_value.end(), [&](auto* o) { return o->name == option.name; }))
            with_value.push_back(&option);
    }
    const auto as_set = [](const std::vector<std::string>& words) { return std::set<std::string>(words.begin(), words.end()); };
    EXPECT_EQ(as_set(variable("global_options")), option_words(global));
    EXPECT_EQ(as_set(variable("value_options")), option_words(with_value));
    EXPECT_EQ(variable("addresses"), address_completions());

    // Each command's own options: the labels of the "options=" case.
    std::map<std::string, std::set<std::string>> offered;
    const std::regex options_case(R"re(\n\s*([^\n)]+)\) options="([^"]*)" ;;)re");
    for (auto it = std::sregex_iterator(script.begin(), script.end(), options_case); it != std::sregex_iterator(); ++it) {
        std::string labels = (*it)[1].str();
        const std::regex label(R"re("([^"]*)"|([a-z]+))re");
        for (auto l = std::sregex_iterator(labels.begin(), labels.end(), label); l != std::sregex_iterator(); ++l)
            offered[(*l)[1].matched ? (*l)[1].str() : (*l)[2].str()] = as_set(words_in((*it)[2].str()));
    }
    std::map<std::string, std::set<std::string>> expected = {{"", {}}};
    for (const CommandRow& row : command_table())
        if (row.operands != Operands::action && row.operands != Operands::topic)
            expected[std::string(row.name)] = option_words(options_of(row.name));
    EXPECT_EQ(offered, expected);

    // The value of each option that takes one, by its form; no branch for another.
    std::vector<std::string> sizes = {"auto"};
    for (const RomSizeEntry& row : rom_size_table)
        if (row.size != 0)
            sizes.push_back(std::to_string(row.size / 1024) + "K");
    std::vector<std::string> banks;
    for (int bank = 1; bank <= bram_banks; ++bank)
        banks.push_back(std::to_string(bank));
    const std::map<ValueForm, std::string> answer = {
        {ValueForm::address, "compgen -W \"$addresses "}, {ValueForm::file, "_filedir\n"},
        {ValueForm::folder, "_filedir -d\n"},
    };
    const std::map<ValueForm, std::vector<std::string>> choices = {
        {ValueForm::size, sizes},
        {ValueForm::system, std::vector<std::string>(std::begin(system_words), std::end(system_words))},
        {ValueForm::bank, banks},
    };
    std::set<std::string> branches;
    const std::regex branch(R"re(\n\s*(--[a-z-]+)\)\n)re");
    for (auto it = std::sregex_iterator(script.begin(), script.end(), branch); it != std::sregex_iterator(); ++it)
        branches.insert((*it)[1].str());
    EXPECT_EQ(branches, option_words(with_value));
    for (const OptionRow* option : with_value) {
        SCOPED_TRACE(option_word(*option));
        std::smatch body;
        ASSERT_TRUE(std::regex_search(script, body, std::regex("\n\\s*" + option_word(*option) + "\\)\n([\\s\\S]*?)\n\\s*;;")));
        if (answer.count(option->value)) {
            EXPECT_NE(body[1].str().find(answer.at(option->value)), std::string::npos) << body[1].str();
        } else {
            std::smatch words;
            ASSERT_TRUE(std::regex_search(body[1].first, body[1].second, words, std::regex(R"re(compgen -W "([^"]*)")re")));
            EXPECT_EQ(words_in(words[1].str()), choices.at(option->value));
        }
    }
}

// A command line as bash hands it to a completion function: words split at blanks and again at
// ':' and '=' (bash's word breaks, each its own word), a trailing blank starting an empty word.
std::vector<std::string> bash_words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    for (const char c : line) {
        if (c == ' ') {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else if (c == ':' || c == '=') {
            if (in_word)
                words.push_back(word);
            words.emplace_back(1, c);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word || line.back() == ' ' || line.back() == ':' || line.back() == '=')
        words.push_back(word);
    return words;
}

// What the completion offers at the end of `line`, as bash would insert it.
std::set<std::string> offered_at_end_of(const std::string& line)
{
    std::string script = "source /usr/share/bash-completion/bash_completion\n"
                         "source \"$0\"\n"
                         "compopt() { :; }\n" // outside a real completion bash refuses it
                         "COMP_WORDS=(";
    for (const std::string& word : bash_words(line))
        script += " '" + word + "'";
    script += " )\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\nCOMP_LINE='" + line +
              "'\nCOMP_POINT=${#COMP_LINE}\n_zorvi_dump zorvi-dump\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const testing::ProgramResult r = testing::run_program(
        {"/bin/bash", "-c", script, std::string(ZORVI_SOURCE_DIR) + "/resources/completion/zorvi-dump"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::set<std::string> offers;
    std::istringstream lines(r.out);
    for (std::string offer; std::getline(lines, offer);)
        if (!offer.empty())
            offers.insert(offer);
    return offers;
}

// The completion function itself, in bash, after the addresses' ':' and '=' and after a whole
// address: the reader model's options come from its own table.
TEST(Completion, CompletesAfterEveryAddressForm)
{
    ASSERT_TRUE(std::ifstream("/usr/share/bash-completion/bash_completion").good())
        << "the bash-completion package is needed (run.sh installs it)";
    zorvi::testing::use_every_backend();
    std::set<std::string> commands;
    for (const CommandRow& row : command_table())
        if (row.name.find(' ') == std::string_view::npos)
            commands.insert(std::string(row.name));
    const std::vector<std::string> sim = sim_option_words();
    const std::vector<std::string> addresses = address_completions();
    struct Case {
        const char* line;
        std::set<std::string> offers;
    };
    const Case cases[] = {
        {"zorvi-dump --device sim:", {sim.begin(), sim.end()}},
        {"zorvi-dump --device=sim:", {sim.begin(), sim.end()}},
        {"zorvi-dump --device sim:card=256K,sl", {"256K,slot="}},
        {"zorvi-dump --device=sim:ti", {"timing"}},
        {"zorvi-dump --device ftdi:se", {"serial="}},
        {"zorvi-dump --device ", {addresses.begin(), addresses.end()}},
        {"zorvi-dump --device=", {addresses.begin(), addresses.end()}},
        {"zorvi-dump --device sim: ", commands},
        {"zorvi-dump --device ftdi:0 ", commands},
        {"zorvi-dump --device tty:/dev/ttyUSB0 ", commands},
        {"zorvi-dump --device=sim:card=256K r", {"read"}},
        {"zorvi-dump --device=ftdi:serial=A1 read --s", {"--size", "--system"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(offered_at_end_of(c.line), c.offers);
    }
}

} // namespace
} // namespace zorvi::cli
