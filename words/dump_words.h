#pragma once

#include <QString>

namespace zorvi {

// Whether the card was read a second time to compare, and how that went.
enum class SecondReading {
    not_needed, // the first reading is a verified image
    skipped,    // asked not to (--no-verify)
    passed,     // read again; every block agreed, some after re-reading
};

// "Second reading: done, 2 block(s) needed re-reading", as the window, the command line and the
// report say it, in the user's language where a translation is installed.
QString second_reading_line(SecondReading reading, int reread_blocks);

// What became of a dump whose file name was taken: the same bytes were already there (`file`),
// or the other file stays and the dump went to `file`, the next free name. Empty when the name
// was free.
QString taken_name_line(bool already_there, const QString& file, const QString& taken_name);

} // namespace zorvi
