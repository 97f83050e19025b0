#pragma once

namespace zorvi::testing {

// Fills the process's backend table as the programs do (ftdi, tty, sim), so tests reach the
// reader model by address.
void use_every_backend();

} // namespace zorvi::testing
