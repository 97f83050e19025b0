#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <QByteArray>

namespace zorvi {

struct GameEntry;

// One ROM entry as a game list table keeps it: fixed size, digests as bytes, its names in the
// table's text. Tables of them can be written to a file and used from it as they are.
struct EntryRecord {
    enum Flag : std::uint8_t { size_known = 1, has_md5 = 2, has_sha1 = 4, has_sha256 = 8 };
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t list = 0;  // the list's place among its table's lists
    std::uint32_t order = 0; // the entry's place among its table's entries, as read
    std::uint32_t text = 0;  // where its names start in the table's text
    std::uint8_t flags = 0;
    std::uint8_t md5[16] = {};
    std::uint8_t sha1[20] = {};
    std::uint8_t sha256[32] = {};
};
static_assert(std::is_trivially_copyable_v<EntryRecord>);

// Digests as the lists and ImageHashes write them (lower-case hex) and as records keep them.
bool hex_to_bytes(const std::string& hex, std::uint8_t* out, std::size_t bytes);
std::string bytes_to_hex(const std::uint8_t* bytes, std::size_t count);

// The entries of one or more lists, sorted by CRC-32 so that an image's candidates are found by a
// binary search, with no index to build: loading a table is as cheap as reading it.
class EntryTable {
public:
    class Builder {
    public:
        void add(const GameEntry& entry, std::uint32_t list);
        EntryTable finish();

    private:
        std::vector<EntryRecord> records_;
        QByteArray text_;
    };

    EntryTable() = default;
    // A table over memory someone else keeps (a cache file mapped into memory): `keep` holds it.
    EntryTable(const EntryRecord* records, std::size_t count, const char* text, std::size_t text_size,
               std::shared_ptr<const void> keep);

    std::size_t size() const { return count_; }
    const EntryRecord* begin() const { return records_; }
    const EntryRecord* end() const { return records_ + count_; }
    // The records with this CRC-32, in the order they were read.
    std::pair<const EntryRecord*, const EntryRecord*> with_crc(std::uint32_t crc32) const;
    // The entry in full (list left 0); empty names if the record's text is out of bounds.
    GameEntry entry(const EntryRecord& record) const;
    // The text a record's names are in, as stored.
    const char* text() const { return text_; }
    std::size_t text_size() const { return text_size_; }

    // Where the table's first list is among the database's lists, and how many it has (a record
    // naming another is not used).
    std::size_t list_base = 0;
    std::size_t list_count = 0;
    // The sizes its entries have, smallest first, each once.
    std::vector<std::uint64_t> sizes;

private:
    std::shared_ptr<const void> keep_;
    const EntryRecord* records_ = nullptr;
    std::size_t count_ = 0;
    const char* text_ = nullptr;
    std::size_t text_size_ = 0;
};

} // namespace zorvi
