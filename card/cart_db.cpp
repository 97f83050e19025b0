#include "card/cart_db.h"

#include <QStringDecoder>

#ifdef _WIN32
#include <string>
#include <windows.h>
#endif

#include "card/crc32.h"

namespace zorvi {

namespace {

// The table itself lives in one data file, one row per line; its length follows from the rows.
const CartDbEntry cart_db_rows[] = {
#include "card/cart_db_rows.inc"
};

} // namespace

std::span<const CartDbEntry> cart_db()
{
    return cart_db_rows;
}

QString decode_title_jp(const char* gbk)
{
    const QByteArrayView bytes(gbk, static_cast<qsizetype>(qstrnlen(gbk, sizeof(CartDbEntry::title_jp))));
    if (bytes.isEmpty())
        return {};
    // The field holds GBK bytes whatever the user's locale is, so decode it as GBK explicitly; only
    // a Qt built without a GBK codec falls back to the local 8-bit encoding.
    QStringDecoder decoder("GBK");
    if (decoder.isValid())
        return decoder.decode(bytes);
#ifdef _WIN32
    // Qt for Windows has no GBK codec without ICU, and the programs' own code page is UTF-8
    // there: Windows' code page 936 is GBK.
    const int length = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
    if (length > 0) {
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), wide.data(), length);
        return QString::fromStdWString(wide);
    }
#endif
    return QString::fromLocal8Bit(bytes);
}

bool lookup_cartridge(const unsigned char* header, CartInfo* info)
{
    const std::uint32_t crc = crc32_buffer(cart_header_length, header);
    for (const CartDbEntry& row : cart_db()) {
        if (row.crc32 != crc)
            continue;
        info->title = QString::fromLatin1(row.title);
        info->year = QString::fromLatin1(row.year);
        info->company = QString::fromLatin1(row.company);
        info->title_jp = decode_title_jp(row.title_jp);
        info->size = row.size;
        return true;
    }
    return false;
}

} // namespace zorvi
