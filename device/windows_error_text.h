#pragma once

#include <QString>

namespace zorvi {

// Windows' own sentence for a system error code (GetLastError()), in the system's language, with
// the number after it for a search: "Access is denied. (5)"; the number alone when Windows has
// no words for it.
QString windows_error_text(unsigned long code);

} // namespace zorvi
