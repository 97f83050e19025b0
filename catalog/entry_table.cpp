/*
 * Turns parsed game entries into a table of fixed-size records plus one text buffer of zero-ended
 * names, and turns records back into entries. Builder::add appends one record and its seven names
 * per entry. finish sorts the records by CRC-32 and collects their distinct known sizes. It then
 * gives the table shared ownership of both buffers. with_crc binary-searches the sorted records,
 * and entry rebuilds a GameEntry from a record, its digest bytes and its names in the text.
 */
#include "catalog/entry_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "catalog/game_db.h"

namespace zorvi {

namespace {

// A record's names, in the order the table's text holds them, each ended by a zero byte.
template <typename Entry>
auto name_fields(Entry& entry)
{
    // add writes the text in this order and entry splits it in the same order, so reordering this
    // list changes which field each stored name reads back into.
    return std::array{&entry.game_name, &entry.rom_name, &entry.title,   &entry.year,
                      &entry.publisher, &entry.serial,   &entry.software};
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Any other character gives -1, which makes hex_to_bytes fail.
    return -1;
}

// What a table built here owns; the table points into it.
struct OwnedStorage {
    std::vector<EntryRecord> records;
    QByteArray text;
};

} // namespace

bool hex_to_bytes(const std::string& hex, std::uint8_t* out, std::size_t bytes)
{
    // A digest of the wrong length, the empty string included, just leaves its flag unset in add.
    if (hex.size() != bytes * 2)
        return false;
    for (std::size_t i = 0; i < bytes; ++i) {
        const int high = hex_digit(hex[2 * i]);
        const int low = hex_digit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // For example, "a3" gives 10 * 16 + 3 = 163.
        out[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

std::string bytes_to_hex(const std::uint8_t* bytes, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        hex[2 * i] = digits[bytes[i] >> 4];
        hex[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    return hex;
}

void EntryTable::Builder::add(const GameEntry& entry, std::uint32_t list)
{
    EntryRecord record;
    record.size = entry.size;
    record.crc32 = entry.crc32;
    record.list = list;
    // The place before sorting, used later as a tie-break among equal matches.
    record.order = static_cast<std::uint32_t>(records_.size());
    // The offset is taken before this record's names are appended, so it points at its first name.
    record.text = static_cast<std::uint32_t>(text_.size());
    if (entry.size_known)
        record.flags |= EntryRecord::size_known;
    if (hex_to_bytes(entry.md5, record.md5, sizeof record.md5))
        record.flags |= EntryRecord::has_md5;
    if (hex_to_bytes(entry.sha1, record.sha1, sizeof record.sha1))
        record.flags |= EntryRecord::has_sha1;
    if (hex_to_bytes(entry.sha256, record.sha256, sizeof record.sha256))
        record.flags |= EntryRecord::has_sha256;
    for (const std::string* name : name_fields(entry)) {
        // A name never holds a zero byte in a list worth reading; cut there if one does.
        text_.append(name->c_str(), static_cast<qsizetype>(std::strlen(name->c_str())));
        text_.append('\0');
    }
    records_.push_back(record);
}

EntryTable EntryTable::Builder::finish()
{
    auto storage = std::make_shared<OwnedStorage>();
    storage->records = std::move(records_);
    storage->text = std::move(text_);
    // The sort is stable, so records sharing a CRC-32 keep the order they were added in, which
    // with_crc promises.
    std::stable_sort(storage->records.begin(), storage->records.end(),
                     [](const EntryRecord& a, const EntryRecord& b) { return a.crc32 < b.crc32; });
    // The moved-from members are reset so the builder starts over empty.
    records_ = {};
    text_ = {};
    std::vector<std::uint64_t> sizes;
    for (const EntryRecord& record : storage->records) {
        // Unknown and zero sizes are left out; duplicates are removed after sorting.
        if ((record.flags & EntryRecord::size_known) && record.size > 0)
            sizes.push_back(record.size);
    }
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    // The pointers are taken after the moves, and they stay valid because the table keeps storage
    // alive through keep_.
    const EntryRecord* records = storage->records.data();
    const std::size_t count = storage->records.size();
    const char* text = storage->text.constData();
    const std::size_t text_size = static_cast<std::size_t>(storage->text.size());
    EntryTable table(records, count, text, text_size, std::move(storage));
    table.sizes = std::move(sizes);
    return table;
}

EntryTable::EntryTable(const EntryRecord* records, std::size_t count, const char* text, std::size_t text_size,
                       std::shared_ptr<const void> keep)
    : keep_(std::move(keep)), records_(records), count_(count), text_(text), text_size_(text_size)
{
}

std::pair<const EntryRecord*, const EntryRecord*> EntryTable::with_crc(std::uint32_t crc32) const
{
    // This needs the records sorted by CRC-32; equal ones then form one run, which is scanned to
    // its end.
    const EntryRecord* first =
        std::lower_bound(begin(), end(), crc32,
                         [](const EntryRecord& record, std::uint32_t crc) { return record.crc32 < crc; });
    const EntryRecord* last = first;
    while (last != end() && last->crc32 == crc32)
        ++last;
    return {first, last};
}

GameEntry EntryTable::entry(const EntryRecord& record) const
{
    GameEntry entry;
    entry.size = record.size;
    entry.size_known = (record.flags & EntryRecord::size_known) != 0;
    entry.crc32 = record.crc32;
    if (record.flags & EntryRecord::has_md5)
        entry.md5 = bytes_to_hex(record.md5, sizeof record.md5);
    if (record.flags & EntryRecord::has_sha1)
        entry.sha1 = bytes_to_hex(record.sha1, sizeof record.sha1);
    if (record.flags & EntryRecord::has_sha256)
        entry.sha256 = bytes_to_hex(record.sha256, sizeof record.sha256);
    std::size_t at = record.text;
    for (std::string* field : name_fields(entry)) {
        // The search is bounded by the text size; if no zero byte is found, this and all later
        // fields stay empty.
        const void* zero = at < text_size_ ? std::memchr(text_ + at, 0, text_size_ - at) : nullptr;
        if (zero == nullptr)
            break;
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(zero) - (text_ + at));
        field->assign(text_ + at, length);
        // Steps past the name and its zero to the next field.
        at += length + 1;
    }
    return entry;
}

} // namespace zorvi
