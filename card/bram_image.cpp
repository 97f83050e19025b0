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
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

} // namespace

std::uint16_t bram_entry_sum(const std::uint8_t* entry, std::size_t size)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 4; i < size; ++i)
        sum = static_cast<std::uint16_t>(sum + entry[i]);
    return sum;
}

BramBank parse_bram_bank(const std::uint8_t* data, std::size_t size)
{
    BramBank bank;
    if (size < bram_header_size || std::memcmp(data, bram_magic, sizeof bram_magic) != 0) {
        if (size != bram_bank_size)
            bank.problems.push_back("the image has " + std::to_string(size) + " bytes; a bank has " +
                                    std::to_string(bram_bank_size));
        return bank;
    }
    bank.formatted = true;
    if (size != bram_bank_size)
        bank.problems.push_back("the image has " + std::to_string(size) + " bytes; a bank has " +
                                std::to_string(bram_bank_size));
    const std::size_t limit = std::min(size, bram_bank_size);

    bank.end_pointer = le16(data + end_pointer_at);
    bank.free_pointer = le16(data + free_pointer_at);
    const unsigned expected_end = bram_console_base + bram_bank_size;
    if (bank.end_pointer != expected_end)
        bank.problems.push_back("the header gives the end of the RAM as " + hex(bank.end_pointer, 4) + ", not " +
                                hex(expected_end, 4));

    // Where the saves end, as the header says; a pointer outside the bank is damage, and the list
    // is then read up to the end of the bank.
    std::size_t used_end = limit;
    if (bank.free_pointer < bram_console_base + bram_header_size || bank.free_pointer > expected_end) {
        bank.problems.push_back("the header's pointer to the next free byte (" + hex(bank.free_pointer, 4) +
                                ") lies outside the bank");
    } else {
        used_end = std::min<std::size_t>(bank.free_pointer - bram_console_base, limit);
        bank.free_bytes = expected_end - bank.free_pointer;
    }

    std::size_t at = bram_header_size;
    while (at < used_end) {
        if (at + bram_entry_header_size > used_end) {
            if (at + 2 <= used_end && le16(data + at) == 0) {
                bank.problems.push_back("the list of saves ends at " + hex(at, 3) +
                                        ", before the header's next free byte (" + hex(used_end, 3) + ")");
            } else {
                bank.problems.push_back("the save at " + hex(at, 3) + " runs past the used area (" + hex(used_end, 3) +
                                        ")");
            }
            break;
        }
        const std::size_t entry_size = le16(data + at);
        if (entry_size == 0) {
            bank.problems.push_back("the list of saves ends at " + hex(at, 3) +
                                    ", before the header's next free byte (" + hex(used_end, 3) + ")");
            break;
        }
        if (entry_size < bram_entry_header_size) {
            bank.problems.push_back("the save at " + hex(at, 3) + " gives its size as " + std::to_string(entry_size) +
                                    ", less than its own 16-byte head");
            break;
        }
        if (at + entry_size > used_end) {
            bank.problems.push_back("the save at " + hex(at, 3) + " (" + std::to_string(entry_size) +
                                    " bytes) runs past the used area (" + hex(used_end, 3) + ")");
            break;
        }
        BramSave save;
        save.offset = at;
        save.size = entry_size;
        save.checksum = le16(data + at + checksum_at);
        save.sum = bram_entry_sum(data + at, entry_size);
        save.checksum_ok = static_cast<std::uint16_t>(save.sum + save.checksum) == 0;
        save.id = le16(data + at + id_at);
        save.name = readable_name(data + at + name_at);
        if (!save.checksum_ok)
            bank.problems.push_back("the checksum of the save \"" + save.name + "\" at " + hex(at, 3) +
                                    " does not hold");
        bank.used_bytes += entry_size;
        bank.saves.push_back(std::move(save));
        at += entry_size;
    }
    return bank;
}

std::vector<BramBank> parse_bram(const std::vector<std::uint8_t>& ram)
{
    std::vector<BramBank> banks;
    for (int i = 0; i < bram_bank_count; ++i) {
        const std::size_t start = static_cast<std::size_t>(i) * bram_bank_size;
        const std::size_t size = ram.size() > start ? std::min(bram_bank_size, ram.size() - start) : 0;
        banks.push_back(parse_bram_bank(ram.data() + start, size));
    }
    return banks;
}

} // namespace zorvi
