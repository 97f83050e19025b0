#pragma once

namespace zorvi {
class SimModelShelf;
}

namespace zorvi::testing {

// The models behind the "sim:" addresses of the table use_every_backend fills, so a test can
// reach the reader it talks to by address (to change its card, say).
SimModelShelf& sim_shelf();

// Fills the process's backend table as the programs do (ftdi, tty, sim), so tests reach the
// reader model by address.
void use_every_backend();

} // namespace zorvi::testing
