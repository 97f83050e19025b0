// The window's dump file names.
#include <gtest/gtest.h>

#include "app/file_naming.h"

namespace zorvi {
namespace {

TEST(DumpFileName, SuffixRule)
{
    const struct {
        const char* chosen;
        const char* used;
    } cases[] = {
        {"C:/roms/game", "C:/roms/game.pce"},       {"C:/roms/game.PCE", "C:/roms/game.PCE"},
        {"C:/roms/Game.Bin", "C:/roms/Game.Bin"},   {"C:/roms/game.rom", "C:/roms/game.rom.pce"},
        {"C:/roms/game.pc", "C:/roms/game.pc.pce"}, {"C:/roms/game.pce.old", "C:/roms/game.pce.old"},
        {"C:/dumps.bin/game", "C:/dumps.bin/game"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(apply_dump_suffix(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.used)) << c.chosen;
}

TEST(DumpFileName, DirectoryOf)
{
    const struct {
        const char* path;
        const char* directory;
    } cases[] = {
        {"C:/roms/game.pce", "C:/roms"},
        {"C:/roms/game", "C:/roms"},
        {"/game.pce", ""},
        {"game.pce", "."},
        {"", "."},
        {"C:\\roms\\game.pce", "."}, // only "/" separates
        {"a/b/", "a/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(directory_of(QString::fromUtf8(c.path)), QString::fromUtf8(c.directory)) << c.path;
}

} // namespace
} // namespace zorvi
