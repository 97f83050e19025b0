/*
 * Reads backup-RAM images into BramBank records of their saves and problems, and never changes the
 * bytes. parse_bram cuts the whole RAM into bram_bank_count pieces of bram_bank_size bytes and
 * hands each one to parse_bram_bank. That function checks the magic, the size and both header
 * pointers. It then walks the chain of saves from offset 16 up to the used end that the free
 * pointer gives, and tests each save's stored checksum against bram_entry_sum. The walk stops at
 * the first entry whose size is zero, smaller than its head, or running past the used end, and it
 * records why.
 */
#include "card/bram_image.h"

#include <algorithm>
#include <cstring>

#include "card/text_words.h"

namespace zorvi {

namespace {

constexpr char bram_magic[4] = {'H', 'U', 'B', 'M'};
constexpr std::size_t end_pointer_at = 4;
constexpr std::size_t free_pointer_at = 6;
constexpr std::size_t checksum_at = 2;
constexpr std::size_t id_at = 4;
constexpr std::size_t name_at = 6;
constexpr std::size_t name_length = 10;

std::uint16_t le16(const std::uint8_t* at)
{
    // Little-endian: the bytes 0x00, 0x88 give 0x8800.
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::string readable_name(const std::uint8_t* at)
{
    std::string name;
    for (std::size_t i = 0; i < name_length; ++i) {
        const std::uint8_t c = at[i];
        if (c >= 0x20 && c < 0x7F) {
            name += static_cast<char>(c);
        } else {
            name += "\\x" + hex_digits(c, 2);
        }
    }
    // Only trailing padding is trimmed; an escaped byte ends the trim because it ends in a hex
    // digit, not a space.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

Message wrong_size(std::size_t size)
{
    return {QT_TRANSLATE_NOOP("Zorvi", "the image has %1 bytes; a bank has %2"),
            {QString::number(size), QString::number(bram_bank_size)}};
}

Message list_ends_early(std::size_t at, std::size_t used_end)
{
    return {QT_TRANSLATE_NOOP("Zorvi", "the list of saves ends at %1, before the header's next free byte (%2)"),
            {qtext(hex(at, 3)), qtext(hex(used_end, 3))}};
}

} // namespace

std::uint16_t bram_entry_sum(const std::uint8_t* entry, std::size_t size)
{
    std::uint16_t sum = 0;
    // Starts at byte 4, skipping the size and checksum words; the sum wraps modulo 65536.
    for (std::size_t i = 4; i < size; ++i)
        sum = static_cast<std::uint16_t>(sum + entry[i]);
    return sum;
}

BramBank parse_bram_bank(const std::uint8_t* data, std::size_t size)
{
    BramBank bank;
    // The size test comes first, so memcmp never reads past a short image. An unformatted image
    // gets a size problem only when its size is also wrong.
    if (size < bram_header_size || std::memcmp(data, bram_magic, sizeof bram_magic) != 0) {
        if (size != bram_bank_size)
            bank.problems.push_back(wrong_size(size));
        return bank;
    }
    bank.formatted = true;
    if (size != bram_bank_size)
        bank.problems.push_back(wrong_size(size));
    // Keeps every later read inside one bank, even when the image is longer.
    const std::size_t limit = std::min(size, bram_bank_size);

    bank.end_pointer = le16(data + end_pointer_at);
    bank.free_pointer = le16(data + free_pointer_at);
    const unsigned expected_end = bram_console_base + bram_bank_size;
    if (bank.end_pointer != expected_end)
        bank.problems.push_back({QT_TRANSLATE_NOOP("Zorvi", "the header gives the end of the RAM as %1, not %2"),
                                 {qtext(hex(bank.end_pointer, 4)), qtext(hex(expected_end, 4))}});

    // Where the saves end, as the header says; a pointer outside the bank is damage, and the list
    // is then read up to the end of the bank.
    std::size_t used_end = limit;
    // With the console base 0x8000, a 16-byte header and a 0x800 bank, valid pointers run from
    // 0x8010 to 0x8800.
    if (bank.free_pointer < bram_console_base + bram_header_size || bank.free_pointer > expected_end) {
        bank.problems.push_back(
            {QT_TRANSLATE_NOOP("Zorvi", "the header's pointer to the next free byte (%1) lies outside the bank"),
             {qtext(hex(bank.free_pointer, 4))}});
    } else {
        // For example, a pointer of 0x8120 gives used_end 0x120 and free_bytes 0x8800 - 0x8120 =
        // 0x6E0.
        used_end = std::min<std::size_t>(bank.free_pointer - bram_console_base, limit);
        bank.free_bytes = expected_end - bank.free_pointer;
    }

    std::size_t at = bram_header_size;
    while (at < used_end) {
        // Fewer than 16 bytes remain. A zero size word that still fits counts as an early end of
        // the list; anything else is a cut-off save.
        if (at + bram_entry_header_size > used_end) {
            if (at + 2 <= used_end && le16(data + at) == 0) {
                bank.problems.push_back(list_ends_early(at, used_end));
            } else {
                bank.problems.push_back({QT_TRANSLATE_NOOP("Zorvi", "the save at %1 runs past the used area (%2)"),
                                         {qtext(hex(at, 3)), qtext(hex(used_end, 3))}});
            }
            break;
        }
        const std::size_t entry_size = le16(data + at);
        if (entry_size == 0) {
            bank.problems.push_back(list_ends_early(at, used_end));
            break;
        }
        if (entry_size < bram_entry_header_size) {
            bank.problems.push_back(
                {QT_TRANSLATE_NOOP("Zorvi", "the save at %1 gives its size as %2, less than its own 16-byte head"),
                 {qtext(hex(at, 3)), QString::number(entry_size)}});
            break;
        }
        if (at + entry_size > used_end) {
            bank.problems.push_back(
                {QT_TRANSLATE_NOOP("Zorvi", "the save at %1 (%2 bytes) runs past the used area (%3)"),
                 {qtext(hex(at, 3)), QString::number(entry_size), qtext(hex(used_end, 3))}});
            break;
        }
        BramSave save;
        save.offset = at;
        save.size = entry_size;
        save.checksum = le16(data + at + checksum_at);
        save.sum = bram_entry_sum(data + at, entry_size);
        // The two wrap to zero when they cancel: a sum of 0x1234 needs a stored 0xEDCC.
        save.checksum_ok = static_cast<std::uint16_t>(save.sum + save.checksum) == 0;
        save.id = le16(data + at + id_at);
        save.name = readable_name(data + at + name_at);
        if (!save.checksum_ok)
            bank.problems.push_back({QT_TRANSLATE_NOOP("Zorvi", "the checksum of the save \"%1\" at %2 does not hold"),
                                     {qtext(save.name), qtext(hex(at, 3))}});
        bank.used_bytes += entry_size;
        bank.saves.push_back(std::move(save));
        // Each save begins right after the one before; entry_size of at least 16 makes the walk
        // always advance.
        at += entry_size;
    }
    return bank;
}

std::vector<BramBank> parse_bram(const std::vector<std::uint8_t>& ram)
{
    std::vector<BramBank> banks;
    // Always yields bram_bank_count banks, whatever the input length.
    for (int i = 0; i < bram_bank_count; ++i) {
        const std::size_t start = static_cast<std::size_t>(i) * bram_bank_size;
        // A bank beyond the end of the RAM gets size 0, so it comes back unformatted with a size
        // problem.
        const std::size_t size = ram.size() > start ? std::min(bram_bank_size, ram.size() - start) : 0;
        banks.push_back(parse_bram_bank(ram.data() + start, size));
    }
    return banks;
}

} // namespace zorvi
