#pragma once

#include <ctime>
#include <string>

namespace zorvi {

struct DumpOutcome;
struct DumpRequest;

// The report kept beside a dump: program version, date and time (UTC), OS, reader address and
// firmware, what detection found, size, time taken and speed, re-read blocks, the four hashes
// and the verdict with the list's name and version. `when` is the moment the dump ended.
std::string format_dump_report(const DumpOutcome& outcome, const DumpRequest& request, std::time_t when);

} // namespace zorvi
