#include "device/result_codes.h"

#include <QtCore/qcoreapplication.h>

namespace zorvi {

const char* result_message(int code)
{
    // Marked for lupdate in context "Gui": the window translates them there.
    switch (code) {
    case result_success: return QT_TRANSLATE_NOOP("Gui", ">Success!");
    case result_failure: return QT_TRANSLATE_NOOP("Gui", ">Operation failure.");
    case result_canceled: return QT_TRANSLATE_NOOP("Gui", ">Canceled.");
    case result_timeout: return QT_TRANSLATE_NOOP("Gui", ">Timeout!");
    case result_file_open_error: return QT_TRANSLATE_NOOP("Gui", ">Error opening file.");
    case result_file_write_error: return QT_TRANSLATE_NOOP("Gui", ">File write error.");
    case result_file_read_error: return QT_TRANSLATE_NOOP("Gui", ">File read error.");
    case result_send_error: return QT_TRANSLATE_NOOP("Gui", ">Error sending data to device.");
    case result_device_open_error: return QT_TRANSLATE_NOOP("Gui", ">Error opening device.");
    case result_bad_file_size: return QT_TRANSLATE_NOOP("Gui", ">Bad file size.");
    case result_eep_not_supported: return QT_TRANSLATE_NOOP("Gui", ">Not support eep save.");
    default: return nullptr;
    }
}

} // namespace zorvi
