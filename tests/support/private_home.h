#pragma once

namespace zorvi::testing {

// Points HOME and the XDG cache, data, config and state folders at a fresh folder of the test
// program's own, for the whole run, so that nothing a test or a program it starts writes (the
// game-list caches, the DAT folder, settings, backups) lands in the user's home. The folder is
// removed when the program ends. Call it first in main, before anything reads those paths.
void use_private_home();

} // namespace zorvi::testing
