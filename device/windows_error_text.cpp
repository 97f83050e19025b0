#include "device/windows_error_text.h"

#include <windows.h>

namespace zorvi {

QString windows_error_text(unsigned long code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString words = length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed() : QString();
    LocalFree(text);
    const QString number = QStringLiteral("(%1)").arg(code);
    return words.isEmpty() ? number : words + QLatin1Char(' ') + number;
}

} // namespace zorvi
