#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/result.h"

namespace zorvi {

// The names of a dump's files: the dump's own, its report's, and what happens when a name is
// taken. (The window's rule for a name the user types is app/file_naming.h.)

struct DumpOutcome;

// The name the list gives a verified image (or one matched by size and CRC-32), else the header title, else unknown-CRC32.pce.
std::string dump_file_name(const DumpOutcome& outcome);
// A name from a game list or a card header made fit for a file name on every system, since a
// collection moves between machines: none of <>:"/\|?* or control characters (": " becomes
// " - ", as the game lists write it), no dot or space first or last, and never a name Windows keeps
// for a device (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9, before any dot, any case): "_" follows
// such a name.
std::string safe_file_name(std::string name);

// Why Windows cannot hold a file named `name` (one part of a path), or nothing when it can.
std::optional<Message> unfit_for_windows(std::string_view name);

// The refusal of a file name the system cannot hold ("cannot create PATH: WHY"), before anything
// is created: the rule of unfit_for_windows() on Windows, nothing elsewhere (Linux takes any name
// its file systems take, and says so itself when one does not).
std::optional<Message> refused_file_name(const std::string& path);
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
