#pragma once

namespace zorvi::testing {

// Points HOME and the XDG cache, data, config and state folders at a fresh folder of the test
// program's own, for the whole run, so that nothing a test or a program it starts writes (the
// game-list caches, the DAT folder, settings, backups) lands in the user's home. The folder is
// removed when the program ends. Call it first in main, before anything reads those paths.
// Windows finds the data folders through the shell instead; there the tests run in a Wine prefix
// of the build folder's own (tools/windows/wine-run.sh), never in the user's profile, and the
// settings go to a file in the private folder instead of the registry.
void use_private_home();

// Ends the test program with `result`. Under Wine a test program now and then never finishes
// ending (one thread left, stuck in the DLLs' detach code after every test has run and
// reported): on Windows the program ends at once, its private home removed, without the exit's
// clean-up.
int end_test_program(int result);

// Lets Qt find the build's plugins (the SQLite driver, the platforms): on Windows they lie in the
// build folder's bin/, beside the programs but not the test programs.
void use_build_plugins();

} // namespace zorvi::testing
