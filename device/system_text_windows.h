#pragma once

#include <QString>
#include <string>

namespace zorvi {

// The program keeps text and paths in UTF-8; Windows' own calls take UTF-16.
std::wstring wide_text(const std::string& utf8);
std::string utf8_text(const std::wstring& wide);

// What Windows says an error code (GetLastError) means, in the system's language, without the
// line break it ends with.
QString windows_error_text(unsigned long error);

} // namespace zorvi
