/*
 * Tests the command-line parser, the help text's option-line layout and the progress meter.
 * parse_arguments turns a list of words into a ParseResult: either an arguments object holding the
 * command and its options, or a non-empty error() reason, with the command's name kept in command
 * for the hint. Accepted lines are checked field by field, and rejected ones only for having a
 * reason. help_option_lines is checked for its two columns and where it wraps.
 * ProgressMeter::format is checked as a pure function of bytes and seconds, while a meter driven
 * by a ManualClock reports one line for a whole job of several readings.
 */
#include <gtest/gtest.h>

#include "cli/cli_arguments.h"
#include "cli/help_texts.h"
#include "cli/progress_meter.h"

#include <sstream>

using namespace zorvi::cli;

namespace {

// One accepted command line with every field it must set; system defaults to automatic, so most
// rows leave it out, and a rom_size of 0 means no size was chosen.
struct GoodCase {
    std::vector<std::string> args;
    Command command;
    std::optional<std::string> device;
    std::int32_t rom_size;
    bool force;
    std::string file;
    zorvi::SystemChoice system = zorvi::SystemChoice::automatic;
};

TEST(CliArguments, AcceptsTheCommandsAndTheirOptions)
{
    // Sizes are in units of 1024: 384K is 384 × 1024 = 393216, and "2560 KB" is 2621440. "auto"
    // gives 0 like no --size at all, and "--" ends the options, so "-odd-name" is taken as the
    // file.
    const GoodCase cases[] = {
        {{"info"}, Command::info, std::nullopt, 0, false, ""},
        {{"--device", "tty:/dev/ttyUSB0", "info"}, Command::info, "tty:/dev/ttyUSB0", 0, false, ""},
        {{"--device=sim:", "info"}, Command::info, "sim:", 0, false, ""},
        {{"read", "out.pce"}, Command::read, std::nullopt, 0, false, "out.pce"},
        {{"read", "--size", "384K", "--force", "out"}, Command::read, std::nullopt, 393216, true, "out"},
        {{"read", "--size=2560 KB", "x.bin"}, Command::read, std::nullopt, 2621440, false, "x.bin"},
        {{"read", "--size", "auto", "x"}, Command::read, std::nullopt, 0, false, "x"},
        {{"read", "--", "-odd-name"}, Command::read, std::nullopt, 0, false, "-odd-name"},
        {{"read", "--size", "16K", "--system", "tg16", "x"},
         Command::read,
         std::nullopt,
         16384,
         false,
         "x",
         zorvi::SystemChoice::tg16},
        {{"read", "--system=pce", "x"}, Command::read, std::nullopt, 0, false, "x", zorvi::SystemChoice::pce},
        {{"read", "--system", "auto", "x"}, Command::read, std::nullopt, 0, false, "x"},
        {{"identify", "dump.pce"}, Command::identify, std::nullopt, 0, false, "dump.pce"},
        {{"info", "--help"}, Command::help, std::nullopt, 0, false, ""},
        {{"--version"}, Command::version, std::nullopt, 0, false, ""},
    };
    for (const auto& c : cases) {
        // Prints the words of the row being checked, so a failure names its case.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParseResult parsed = parse_arguments(c.args);
        // ASSERT ends the whole test on a refused row, so the dereferences below only run on a
        // present arguments object.
        ASSERT_TRUE(bool(parsed.arguments)) << parsed.error();
        EXPECT_EQ(parsed.arguments->command, c.command);
        EXPECT_EQ(parsed.arguments->device, c.device);
        EXPECT_EQ(parsed.arguments->rom_size, c.rom_size);
        EXPECT_EQ(parsed.arguments->force, c.force);
        EXPECT_EQ(parsed.arguments->file, c.file);
        EXPECT_EQ(parsed.arguments->system, c.system);
    }
}

TEST(CliArguments, IdentifyTakesSeveralFilesDatFilesAndJson)
{
    const ParseResult parsed =
        parse_arguments({"identify", "--dat", "a.dat", "x.pce", "--json", "--dat=b.xml", "y.pce"});
    ASSERT_TRUE(bool(parsed.arguments)) << parsed.error();
    EXPECT_EQ(parsed.arguments->command, Command::identify);
    EXPECT_EQ(parsed.arguments->files, (std::vector<std::string>{"x.pce", "y.pce"}));
    EXPECT_EQ(parsed.arguments->dat_files, (std::vector<std::string>{"a.dat", "b.xml"}));
    EXPECT_TRUE(parsed.arguments->json);
    // json stays false unless --json is given.
    EXPECT_FALSE(parse_arguments({"identify", "x.pce"}).arguments->json);
}

TEST(CliArguments, ReadTakesIntoNoVerifyNoReportDatAndJson)
{
    const ParseResult into =
        parse_arguments({"read", "--into", "dumps", "--no-verify", "--no-report", "--dat", "a.dat", "--json"});
    // With --into the output is a folder, so the single file field stays empty.
    ASSERT_TRUE(into.arguments) << into.error();
    EXPECT_EQ(into.arguments->into, "dumps");
    EXPECT_TRUE(into.arguments->file.empty());
    EXPECT_FALSE(into.arguments->verify);
    EXPECT_FALSE(into.arguments->report);
    EXPECT_TRUE(into.arguments->json);
    EXPECT_EQ(into.arguments->dat_files, std::vector<std::string>{"a.dat"});

    const ParseResult plain = parse_arguments({"read", "x.pce"});
    ASSERT_TRUE(plain.arguments);
    EXPECT_TRUE(plain.arguments->verify);
    EXPECT_TRUE(plain.arguments->report);
    EXPECT_FALSE(plain.arguments->json);
    EXPECT_TRUE(parse_arguments({"info", "--json"}).arguments);
}

TEST(CliArguments, RejectsBadCommandLinesWithAReason)
{
    // Refused lines include a size or system the parser doesn't accept, options that need a value
    // but end the line, options the command doesn't take, empty file names, --into together with a
    // file, and a flag given a value.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"dump"},
        {"info", "extra"},
        {"read"},
        {"read", "a", "b"},
        {"read", "--size", "64K", "x"},
        {"read", "--size", "0", "x"},
        {"read", "--size"},
        {"info", "--force"},
        {"identify", "--size", "32K", "x"},
        {"--bogus", "info"},
        {"read", ""},
        {"read", "--system", "us", "x"},
        {"read", "--system"},
        {"info", "--system", "pce"},
        {"identify"},
        {"identify", "x", ""},
        {"identify", "x", "--dat"},
        {"identify", "--dat=", "x"},
        {"read", "--into", "d", "x"},
        {"info", "--into", "d"},
        {"identify", "--no-verify", "x"},
        {"info", "--dat", "a.dat"},
        {"read", "--json=yes", "x"},
        {"info", "-x"},
        {"read", "--each", "x"},
        {"read", "--into=", "--each"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ParseResult parsed = parse_arguments(args);
        EXPECT_FALSE(bool(parsed.arguments));
        // Each refusal must carry a reason to print, not just a missing result.
        EXPECT_FALSE(parsed.error().empty());
    }
}

TEST(CliArguments, HelpNamesTheCommandAskedAbout)
{
    // The topic is empty for the general help and the command's name otherwise; --help and -h
    // anywhere on the line take precedence over errors elsewhere.
    const struct {
        std::vector<std::string> args;
        std::string topic;
    } cases[] = {
        {{"--help"}, ""},
        {{"help"}, ""},
        {{"help", "read"}, "read"},
        {{"read", "--help"}, "read"},
        {{"--device", "sim:", "info", "-h"}, "info"},
        {{"list", "--json", "--help"}, "list"},
        {{"read", "--size", "9", "--help"}, "read"}, // help wins over what else is wrong
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParseResult parsed = parse_arguments(c.args);
        ASSERT_TRUE(bool(parsed.arguments)) << parsed.error();
        EXPECT_EQ(parsed.arguments->command, Command::help);
        EXPECT_EQ(parsed.arguments->help_topic, c.topic);
    }
    // help accepts at most one topic, and only a known command.
    EXPECT_FALSE(parse_arguments({"help", "dump"}).arguments) << "no such command";
    EXPECT_FALSE(parse_arguments({"help", "read", "info"}).arguments);
}

TEST(CliArguments, ListTakesJsonAndNothingElse)
{
    const ParseResult plain = parse_arguments({"list"});
    ASSERT_TRUE(plain.arguments);
    EXPECT_EQ(plain.arguments->command, Command::list);
    EXPECT_FALSE(plain.arguments->json);
    const ParseResult json = parse_arguments({"list", "--json"});
    ASSERT_TRUE(json.arguments);
    EXPECT_TRUE(json.arguments->json);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list", "x"}, {"list", "--size", "32K"}, {"list", "--dat", "x.dat"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ParseResult parsed = parse_arguments(args);
        EXPECT_FALSE(parsed.arguments);
        // Even on failure the parser keeps the command word, so the usage hint can point at that
        // command's help.
        EXPECT_EQ(parsed.command, args[0]) << "the hint names the command";
    }
}

// The help's option lines: the option in the first column, its words from column 22 on, wrapped
// before a word would pass column 92.
TEST(HelpText, OptionWordsWrapUnderTheSecondColumn)
{
    // Continuation lines are indented 21 spaces, so their words start at column 22.
    const std::string column(21, ' ');
    const std::string long_word(60, 'x');
    const struct {
        const char* name;
        std::string option;
        std::string words;
        std::string lines;
    } cases[] = {
        {"short", "--json", "one object", "  --json             one object\n"},
        {"an option as wide as the column", "--ignore-detection", "as asked", "  --ignore-detection as asked\n"},
        {"92 columns fit", "--x", long_word + " " + std::string(10, 'y'),
         "  --x                " + long_word + " " + std::string(10, 'y') + "\n"},
        {"one more wraps", "--x", long_word + " " + std::string(11, 'y'),
         "  --x                " + long_word + "\n" + column + std::string(11, 'y') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(help_option_lines(c.option, c.words), c.lines);
    }
}

TEST(ProgressMeter, ShowsBytesPercentSpeedAndTimeLeft)
{
    // Half of 2560 KB in 14 s: 91.4 KiB/s, 14 s to go.
    EXPECT_EQ(ProgressMeter::format(1310720, 2621440, 14.0), "1310720 / 2621440 bytes   50%  91.4 KiB/s  0:14 left");
    // No elapsed time gives dashes in place of a speed and a time left.
    EXPECT_EQ(ProgressMeter::format(0, 32768, 0.0), "0 / 32768 bytes    0%  --- KiB/s  --:-- left");
    // The first block after a few microseconds would make a wild speed: none before a second.
    EXPECT_EQ(ProgressMeter::format(1024, 262144, 0.0002), "1024 / 262144 bytes    0%  --- KiB/s  --:-- left");
    // 102400 bytes in 1 s is 100.0 KiB/s, and 102400 of 262144 is 39%; the remaining 159744 bytes
    // take about 1.6 s, shown as 0:02.
    EXPECT_EQ(ProgressMeter::format(102400, 262144, 1.0), "102400 / 262144 bytes   39%  100.0 KiB/s  0:02 left");
}

// With a second reading planned, the line is the whole job's: the first reading ends half-way
// with the second's time still to go, and the second goes on from there on the same clock.
TEST(ProgressMeter, CountsTimeLeftForTheWholeJob)
{
    // A manual clock makes each elapsed time exact, so speeds and times left can be compared as
    // text.
    zorvi::ManualClock clock;
    std::ostringstream out;
    // Two planned readings double the job's total: 2 × 262144 = 524288 bytes.
    ProgressMeter meter(out, 2, clock);
    // Takes the text after the last carriage return, up to the last erase-to-end-of-line sequence;
    // with no '\r', rfind returns npos, and npos + 1 wraps to 0, the start of the text.
    const auto last_line = [&] {
        const std::string text = out.str();
        const std::size_t from = text.rfind('\r') + 1;
        return text.substr(from, text.rfind("\x1b[K") - from);
    };
    clock.advance(std::chrono::seconds(1));
    meter.update(1, 131072, 262144);
    // 131072 bytes in 1 s is 128 KiB/s; the remaining 393216 bytes at that speed take 3 s, and
    // 131072 of 524288 is 25%.
    EXPECT_EQ(last_line(), "131072 / 524288 bytes   25%  128.0 KiB/s  0:03 left");
    clock.advance(std::chrono::seconds(1));
    meter.update(1, 262144, 262144);
    EXPECT_EQ(last_line(), "262144 / 524288 bytes   50%  128.0 KiB/s  0:02 left") << "no 100% before the second";
    // Closes the first reading, so the next update's bytes count on top of its 262144.
    meter.finish();
    clock.advance(std::chrono::seconds(1));
    // 262144 from the first reading plus 131072 gives 393216, 75% of the job; the speed is still
    // 128 KiB/s over the 3 s elapsed in total.
    meter.update(2, 131072, 262144);
    EXPECT_EQ(last_line(), "393216 / 524288 bytes   75%  128.0 KiB/s  0:01 left");

    // One reading planned: the reading is the job.
    std::ostringstream once;
    // Shares the clock that has already moved 3 s; the expected 128.0 KiB/s after one more second
    // shows this meter times from its own construction.
    ProgressMeter single(once, 1, clock);
    clock.advance(std::chrono::seconds(1));
    single.update(1, 131072, 262144);
    EXPECT_NE(once.str().find("131072 / 262144 bytes   50%  128.0 KiB/s  0:01 left"), std::string::npos) << once.str();
}

} // namespace
