// The names the programs make from titles, and the names Windows cannot hold.
#include <gtest/gtest.h>

#include "dump/file_naming.h"

namespace zorvi {
namespace {

// A name made from a title is one every system holds: each result is also checked against the
// Windows rule, so a rule and its repair cannot drift apart.
TEST(SafeFileName, MakesANameEverySystemHolds)
{
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"Bonk's Adventure", "Bonk's Adventure"},
        {"1943 Kai", "1943 Kai"},
        {"Gate of Thunder: Special", "Gate of Thunder - Special"},
        {"a:b", "a-b"},
        {"AC/DC\\Live", "AC-DC-Live"},
        {"What?*<>|", "What-----"},
        {"Say \"Hi\"", "Say 'Hi'"},
        {"tab\there\x01", "tab-here-"},
        {"..hidden", "hidden"},
        {"  spaced  ", "spaced"},
        {"Ends with dots...", "Ends with dots"},
        {"Ends. ", "Ends"},
        {"CON", "CON_"},
        {"con", "con_"},
        {"Aux", "Aux_"},
        {"nul.pce", "nul_.pce"},
        {"PRN.tar.gz", "PRN_.tar.gz"},
        {"com1", "com1_"},
        {"COM9.sgx", "COM9_.sgx"},
        {"LPT5", "LPT5_"},
        {"con .pce", "con_ .pce"},
        {"CONSOLE", "CONSOLE"},
        {"COM10", "COM10"},
        {"LPT", "LPT"},
        {"Icon", "Icon"},
        {"NULL.pce", "NULL.pce"},
        {"日本語のタイトル", "日本語のタイトル"},
        {"", ""},
        {"...", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string name = safe_file_name(c.title);
        EXPECT_EQ(name, c.name);
        const std::optional<Message> unfit = unfit_for_windows(name);
        EXPECT_FALSE(unfit) << message_english(*unfit).toStdString();
    }
}

// Which rule a name breaks, in the words that say why.
TEST(UnfitForWindows, SaysWhichRuleANameBreaks)
{
    const struct {
        const char* name;
        const char* why; // part of the reason; nullptr: Windows holds the name
    } cases[] = {
        {"game.pce", nullptr},
        {"Bücher 日本.pce", nullptr},
        {"CONSOLE.pce", nullptr},
        {"COM10.pce", nullptr},
        {"con", "name con for a device"},
        {"Con.pce", "name Con for a device"},
        {"aux.tar.gz", "name aux for a device"},
        {"nul .txt", "name nul for a device"},
        {"COM3.pce", "name COM3 for a device"},
        {"lpt1", "name lpt1 for a device"},
        {"a:b.pce", "< > :"},
        {"a?.pce", "< > :"},
        {"a\"b", "< > :"},
        {"line\nbreak", "control character"},
        {"game.", "ends in a dot or a space"},
        {"game.pce ", "ends in a dot or a space"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Message> unfit = unfit_for_windows(c.name);
        if (!c.why) {
            EXPECT_FALSE(unfit) << message_english(*unfit).toStdString();
            continue;
        }
        ASSERT_TRUE(unfit);
        EXPECT_NE(message_english(*unfit).toStdString().find(c.why), std::string::npos)
            << message_english(*unfit).toStdString();
    }
}

// The user's own name is refused where the system cannot hold it, and only there: a Linux disk
// takes "con.pce".
TEST(RefusedFileName, RefusesWhatThisSystemCannotHold)
{
    for (const char* path : {"dumps/con.pce", "C:\\dumps\\LPT1.pce", "aux", "dumps/what?.pce", "dumps/game."}) {
        SCOPED_TRACE(path);
        const std::optional<Message> refused = refused_file_name(path);
#ifdef _WIN32
        ASSERT_TRUE(refused);
        const std::string said = message_english(*refused).toStdString();
        EXPECT_NE(said.find(std::string("cannot create ") + path), std::string::npos) << said;
#else
        EXPECT_FALSE(refused);
#endif
    }
    // The folders' names are the folders' business: only the file's own name is judged.
    for (const char* path : {"con/game.pce", "C:\\Bücher\\日本.pce", "game.pce"})
        EXPECT_FALSE(refused_file_name(path)) << path;
}

// The names made from a dump's name keep its characters: a name in Japanese stays one.
TEST(NumberedName, KeepsTheCharactersOfTheName)
{
    EXPECT_EQ(numbered_name("日本.pce", 2), "日本 (2).pce");
    EXPECT_EQ(numbered_name("Bücher", 3), "Bücher (3)");
    EXPECT_EQ(report_path_for("Bücher 日本.pce"), "Bücher 日本.txt");
}

} // namespace
} // namespace zorvi
