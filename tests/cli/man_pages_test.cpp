// The man pages against the programs' own option tables, as each program prints them in its
// help: every option a program defines there has an item in its man page, and the man page has
// an item for no option the program does not define.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "card/rom_size_table.h"
#include "cli/cli_arguments.h"
#include "cli/help_texts.h"
#include "device/device_backend.h"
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
    for (const char* command : {"info", "read", "identify", "list", "bram", "help"})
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

// What the help of zorvi-dump names is what its parser takes: no option in the help is unknown to
// it, and each belongs to a command whose help names it.
TEST(ManPages, ZorviDumpHelpNamesWhatTheParserTakes)
{
    for (const char* command : {"info", "read", "identify", "list"}) {
        SCOPED_TRACE(command);
        for (const std::string& option : long_options(command_help(command))) {
            if (option == "--help" || option == "--version")
                continue;
            std::vector<std::string> args = {command, option};
            if (option == "--device" || option == "--size" || option == "--system" || option == "--dat" ||
                option == "--into")
                args.push_back(option == "--size" ? "256K" : option == "--system" ? "pce" : ".");
            args.push_back("file.pce");
            const ParseResult parsed = parse_arguments(args);
            EXPECT_EQ(parsed.error.find("unknown option"), std::string::npos) << option << ": " << parsed.error;
            EXPECT_EQ(parsed.error.find("belong"), std::string::npos) << option << ": " << parsed.error;
        }
    }
}

} // namespace
} // namespace zorvi::cli

namespace zorvi::cli {
namespace {

// The bash completion offers what the programs take: the address prefixes of the backend table
// and the sizes of the card size table.
TEST(Completion, OffersTheBackendTablesAddressesAndTheCardSizes)
{
    zorvi::testing::use_every_backend();
    std::ifstream in(std::string(ZORVI_SOURCE_DIR) + "/resources/completion/zorvi-dump");
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();

    const auto words_of = [&](const std::regex& where) {
        std::smatch found;
        EXPECT_TRUE(std::regex_search(script, found, where)) << where.mark_count();
        std::vector<std::string> words;
        std::istringstream list(found.size() > 1 ? found[1].str() : std::string());
        for (std::string word; list >> word;)
            words.push_back(word);
        return words;
    };

    EXPECT_EQ(words_of(std::regex(R"re(local addresses="([^"]*)")re")), address_completions());
    std::vector<std::string> sizes = {"auto"};
    for (const RomSizeEntry& row : rom_size_table)
        if (row.size != 0)
            sizes.push_back(std::to_string(row.size / 1024) + "K");
    EXPECT_EQ(words_of(std::regex(R"re(--size\)\s*COMPREPLY=\(\$\(compgen -W "([^"]*)")re")), sizes);
}

} // namespace
} // namespace zorvi::cli
