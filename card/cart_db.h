#pragma once

#include <cstdint>
#include <span>

#include <QString>

namespace zorvi {

// One row of the built-in title table. Text fields are fixed-width and NUL-terminated; title_jp
// holds GBK bytes.
struct CartDbEntry {
    char title[90];
    char year[10];
    char company[50];
    char title_jp[90];
    std::int32_t size;
    std::uint32_t crc32; // CRC-32 of the card's first 512 bytes, as read
};

// Cards are identified by the CRC-32 of this many bytes from the start of the card.
inline constexpr int cart_header_length = 512;

// The table, in its fixed order; the first row with a matching checksum wins.
std::span<const CartDbEntry> cart_db();

struct CartInfo {
    QString title;
    QString year;
    QString company;
    QString title_jp;
    std::int32_t size = 0; // meaningful only after a successful lookup
};

// Identifies a card by the CRC-32 of its 512-byte header. Fills *info and returns true when the
// table knows it; otherwise returns false and leaves *info alone.
bool lookup_cartridge(const unsigned char* header, CartInfo* info);

// Decodes a title_jp field (GBK bytes up to the NUL).
QString decode_title_jp(const char* gbk);

} // namespace zorvi
