#pragma once

namespace zorvi {

// Shown in the window title, the start-up line, the About box and `zorvi-dump --version`.
// Never translated.
inline constexpr const char* program_version = "1.0 Build 151203";

} // namespace zorvi
