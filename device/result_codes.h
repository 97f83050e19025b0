#pragma once

#include <QtGlobal>

namespace zorvi {

// Result codes: 1 success, 0 failure, 15 cancelled, negative values errors.
inline constexpr int result_success = 1;
inline constexpr int result_failure = 0;
inline constexpr int result_canceled = 15;
inline constexpr int result_timeout = -1;
inline constexpr int result_file_open_error = -2;
inline constexpr int result_file_write_error = -3;
inline constexpr int result_file_read_error = -4;
inline constexpr int result_send_error = -5;
inline constexpr int result_device_open_error = -8;
inline constexpr int result_bad_file_size = -9;
inline constexpr int result_eep_not_supported = -10;

// The console message for a code, untranslated (the window translates it in context "Gui"), or
// null for a code that has no message.
const char* result_message(int code);

} // namespace zorvi
