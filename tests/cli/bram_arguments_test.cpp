// The command line of "zorvi-dump bram".
#include <gtest/gtest.h>

#include "cli/cli_arguments.h"

namespace zorvi::cli {
namespace {

TEST(BramArguments, ActionsBanksAndOptions)
{
    struct Case {
        std::vector<std::string> args;
        BramAction action;
        int bank;
        std::string file;
        bool force;
        bool json;
    };
    // A bank of 0 means no --bank was given. --device may come before or after "bram", --bank
    // takes its value as a separate word or after "=", and "--" ends the options so "-odd.bram" is
    // a file name.
    const Case cases[] = {
        {{"bram", "list"}, BramAction::list, 0, "", false, false},
        {{"--device", "sim:card=tennokoe", "bram", "list", "--json"}, BramAction::list, 0, "", false, true},
        {{"bram", "list", "saves.bram", "--json"}, BramAction::list, 0, "saves.bram", false, true},
        {{"bram", "read", "saves.bram"}, BramAction::read, 0, "saves.bram", false, false},
        {{"bram", "read", "--bank", "2", "b2.bram", "--force"}, BramAction::read, 2, "b2.bram", true, false},
        {{"bram", "write", "--bank=4", "--", "-odd.bram"}, BramAction::write, 4, "-odd.bram", false, false},
        {{"bram", "--device=sim:", "write", "all.bram"}, BramAction::write, 0, "all.bram", false, false},
    };
    for (const Case& c : cases) {
        const ParseResult parsed = parse_arguments(c.args);
        // The last argument labels the failing case in the output.
        ASSERT_TRUE(parsed.arguments) << c.args.back() << ": " << parsed.error();
        const Arguments& a = *parsed.arguments;
        EXPECT_EQ(a.command, Command::bram);
        EXPECT_EQ(a.bram_action, c.action) << c.args.back();
        EXPECT_EQ(a.bram_bank, c.bank) << c.args.back();
        EXPECT_EQ(a.file, c.file);
        EXPECT_EQ(a.force, c.force);
        EXPECT_EQ(a.json, c.json);
    }
}

TEST(BramArguments, MistakesAreUsageErrorsThatSayWhat)
{
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    // Each expected text need only be a substring of the error. list takes at most one FILE, while
    // read and write take exactly one. --bank must be from 1 to 4, and list refuses both --bank
    // and -f.
    const Case cases[] = {
        {{"bram"}, "needs an action"},
        {{"bram", "erase"}, "unknown bram action"},
        {{"bram", "read"}, "exactly one FILE"},
        {{"bram", "write", "a", "b"}, "exactly one FILE"},
        {{"bram", "list", "a.bram", "b.bram"}, "takes one FILE at most"},
        {{"bram", "list", ""}, "file name is empty"},
        {{"bram", "list", "--bank", "1"}, "takes no --bank"},
        {{"bram", "list", "-f"}, "takes no --force"},
        {{"bram", "read", "--bank", "5", "f"}, "from 1 to 4"},
        {{"bram", "read", "--bank", "0", "f"}, "from 1 to 4"},
        {{"bram", "read", "--bank"}, "needs a value"},
        {{"bram", "read", "--size", "128K", "f"}, "bram read takes no --size"},
    };
    for (const Case& c : cases) {
        const ParseResult parsed = parse_arguments(c.args);
        EXPECT_FALSE(parsed.arguments) << c.expected;
        EXPECT_NE(parsed.error().find(c.expected), std::string::npos) << parsed.error();
        // The command stays "bram" even when parsing fails, so the usage error can name it.
        EXPECT_EQ(parsed.command, "bram");
    }

    // Help for the command, and the other commands untouched by its options.
    const ParseResult help = parse_arguments({"bram", "--help"});
    ASSERT_TRUE(help.arguments);
    EXPECT_EQ(help.arguments->command, Command::help);
    EXPECT_EQ(help.arguments->help_topic, "bram");
    // --bank belongs to bram alone: the read command refuses it.
    EXPECT_FALSE(parse_arguments({"read", "--bank", "1", "x.pce"}).arguments);
}

} // namespace
} // namespace zorvi::cli
