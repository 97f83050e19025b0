// The man pages and zorvi-dump's bash completion. zorvi-dump's option lists in both are written by
// the build from its tables; what is still written by hand is held to the programs: the window's and
// the reader model's pages to their help, zorvi-dump's commands to its command table.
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
#include "cli/generated_lists.h"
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

// A page as installed: zorvi-dump's from the build, the others as written.
std::string man_page(const std::string& name)
{
    std::ifstream in(name == "zorvi-dump.1" ? std::string(ZORVI_BUILD_DIR) + "/resources/man/" + name
                                            : std::string(ZORVI_SOURCE_DIR) + "/resources/man/" + name);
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
    for (const char* program : {"zorvi-dumper", "zorvi-reader-sim"}) {
        SCOPED_TRACE(program);
        const Options known = defined_options(help_of(program));
        EXPECT_GE(known.size(), 3u);
        EXPECT_EQ(described_options(man_page(std::string(program) + ".1")), known);
    }
}

// The reader model's options, which zorvi-dump's page and completion list from their table, are
// the flags of zorvi-reader-sim (whose page the test above holds to its help), and it has no other
// but those of the program itself.
TEST(ManPages, ReaderModelFlagsAreItsAddressOptions)
{
    Options model_flags = defined_options(help_of("zorvi-reader-sim"));
    model_flags.erase("--help");
    model_flags.erase("--write-image");
    Options keys;
    for (const std::string& option : sim_option_words()) {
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
                shown +=
                    (macro == ".B" && !shown.empty() ? " " : "") + ((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
            shown = std::regex_replace(shown, std::regex(R"(\\f[A-Z]|\\&|\\\|)"), "");
            headers.push_back(std::regex_replace(shown, std::regex(R"(\\-)"), "-"));
        }
        item = line == ".TP";
    }
    return headers;
}

// zorvi-dump's man page describes each command and action of the table, and nothing else: its
// COMMANDS section is written by hand.
TEST(ManPages, ZorviDumpPageDescribesEveryCommand)
{
    std::set<std::string> commands;
    for (const CommandRow& row : command_table())
        if (row.operands != Operands::action)
            commands.insert(std::string(row.name));
    std::set<std::string> items;
    for (const std::string& header : item_headers(section(man_page("zorvi-dump.1"), "COMMANDS"))) {
        std::smatch name;
        std::regex_search(header, name, std::regex("^[a-z]+( [a-z]+)?"));
        items.insert(name.str());
    }
    EXPECT_EQ(items, commands);
}

// What the page shows of the generated lists, as `man` renders it: an option with its value and
// the commands it is for, a size of the card size table, an address form and a reader model option.
TEST(ManPages, ZorviDumpPageShowsTheGeneratedLists)
{
    const testing::ProgramResult r =
        testing::run_program({"/bin/sh", "-c", "MANWIDTH=200 man -l \"$0\" | col -b",
                              std::string(ZORVI_BUILD_DIR) + "/resources/man/zorvi-dump.1"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char* shown : {"--size SIZE", "(read) How many bytes to dump: auto", "2560K.", "-f, --force",
                              "(bram read, bram write) read overwrites FILE", "--bank N", "ftdi:serial=XXXX",
                              "The FTDI bridge with this serial number.", "sim:[OPTIONS]", "stuck-bit=", "no-queue."})
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << " in\n" << r.out;
}

// The templates' markers: each is replaced by its list, a list of whole lines takes the marker's
// line, and a marker with no list is refused rather than left in the page.
TEST(ManPages, TemplateMarkersTakeTheirLists)
{
    const std::map<std::string, std::string> parts = {{"WORDS", "a b"}, {"ITEMS", ".TP\nx\n"}};
    const Expected<std::string> filled = fill_template("w=\"@WORDS@\"\n@ITEMS@\n.PP\n${x[@]}\n", parts);
    ASSERT_TRUE(filled);
    EXPECT_EQ(*filled, "w=\"a b\"\n.TP\nx\n.PP\n${x[@]}\n");
    EXPECT_FALSE(fill_template("@WORDS@ @OTHER@", parts));
}

// Each command's help names the options its parser takes, and the parser takes each of them with
// a value of its form.
TEST(ManPages, ZorviDumpHelpNamesWhatTheParserTakes)
{
    const std::map<ValueForm, std::string> value_of = {
        {ValueForm::address, "sim:"}, {ValueForm::size, "256K"},  {ValueForm::system, "pce"},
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
            EXPECT_TRUE(parsed.arguments) << parsed.error();
        }
    }
}

} // namespace
} // namespace zorvi::cli

namespace zorvi::cli {
namespace {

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
        {"/bin/bash", "-c", script, std::string(ZORVI_BUILD_DIR) + "/resources/completion/zorvi-dump"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::set<std::string> offers;
    std::istringstream lines(r.out);
    for (std::string offer; std::getline(lines, offer);)
        if (!offer.empty())
            offers.insert(offer);
    return offers;
}

// The completion the build writes, run in bash: commands, actions, each command's options, the
// values of an option, and the addresses (after their ':' and '=' too) with the reader model's
// options from its own table.
TEST(Completion, CompletesWhatTheParserTakes)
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
        {"zorvi-dump read --system ", {"auto", "pce", "tg16"}},
        {"zorvi-dump read --size 2", {"256K", "2560K"}},
        {"zorvi-dump bram write --bank ", {"1", "2", "3", "4"}},
        {"zorvi-dump bram ", {"list", "read", "write"}},
        {"zorvi-dump shelf ", {"missing", "export", "add", "forget"}},
        {"zorvi-dump help ", commands},
        {"zorvi-dump shelf missing --", {"--dat", "--json", "--device", "--help", "--version"}},
        {"zorvi-dump bram read -", {"--bank", "--force", "--json", "--device", "--help", "--version"}},
        {"zorvi-dump -", {"--device", "--help", "--version"}},
        {"zorvi-dump identify --j", {"--json"}},
        {"zorvi-dump shelf forget --", {"--device", "--help", "--version"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(offered_at_end_of(c.line), c.offers);
    }
}

} // namespace
} // namespace zorvi::cli
