#pragma once

namespace zorvi {

// Makes the console show the programs' UTF-8 text as it is ("1943改", a path in Japanese) and
// read what the user types as UTF-8, on Windows, whose console otherwise takes the OEM code page.
// Call it first in main(). Nothing to do elsewhere: a terminal there takes UTF-8 as it comes.
void use_utf8_console();

} // namespace zorvi
