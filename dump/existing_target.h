#pragma once

#include <string>

namespace zorvi {

// Whether something is at `path` already, a link that points nowhere included: a name a dump
// may take only when told to replace it.
bool path_taken(const std::string& path);

// "NAME (2).pce" for "NAME.pce": the N-th free variant of a name whose file already exists.
// The suffix stays last, so the file still opens in the programs that know it.
std::string numbered_name(const std::string& path, int number);

// True when both files can be read and hold the same bytes.
bool same_file_content(const std::string& a, const std::string& b);

} // namespace zorvi
