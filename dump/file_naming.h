#pragma once

#include <string>

#include "device/result.h"

namespace zorvi {

// The names of a dump's files: the dump's own, its report's, and what happens when a name is
// taken. (The window's rule for a name the user types is app/file_naming.h.)

struct DumpOutcome;

// The name the list gives a verified image (or one matched by size and CRC-32), else the header title, else unknown-CRC32.pce.
std::string dump_file_name(const DumpOutcome& outcome);
// A name from a game list or a card header made fit for a file name: no folder separators or
// control characters, no leading dot.
std::string safe_file_name(std::string name);
// NAME with its suffix replaced by ".txt".
std::string report_path_for(const std::string& dump_path);

// Whether something is at `path` already, a link that points nowhere included: a name a dump
// may take only when told to replace it.
bool path_taken(const std::string& path);

// Why nothing was written to a name that is taken: "NAME already exists; it was left as it is."
// The command line adds how to replace it (--force).
Message left_as_it_is(const std::string& path);

// "NAME (2).pce" for "NAME.pce": the N-th free variant of a name whose file already exists.
// The suffix stays last, so the file still opens in the programs that know it.
std::string numbered_name(const std::string& path, int number);

} // namespace zorvi
