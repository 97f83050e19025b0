#include "device/system_text_windows.h"

#include <windows.h>

namespace zorvi {

std::wstring wide_text(const std::string& utf8)
{
    return QString::fromStdString(utf8).toStdWString();
}

std::string utf8_text(const std::wstring& wide)
{
    return QString::fromStdWString(wide).toStdString();
}

QString windows_error_text(unsigned long error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString said = length > 0 ? QString::fromWCharArray(text, static_cast<int>(length)).trimmed()
                              : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    return said;
}

} // namespace zorvi
