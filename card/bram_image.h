#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/result.h"

namespace zorvi {

// The Tennokoe Bank's battery RAM: 8 KB at card addresses 0x80000-0x81FFF, four banks of 2 KB.
// Each bank holds one backup-RAM image in the console's own format, the same 2 KB image that
// emulators and flash carts keep as a save file:
//   0x00  "HUBM"
//   0x04  16-bit little-endian address of the first byte after the RAM (0x8800: the console
//         maps the 2 KB at 0x8000)
//   0x06  address of the next free byte
//   0x08  8 reserved bytes
//   0x10  the saves, one after the other, each with a 16-byte head: 16-bit size (head
//         included), 16-bit checksum (the negated sum of the save's bytes from its byte 4 on),
//         2-byte id, 10-character name padded with spaces; then the data. Two zero bytes end
//         the list.
inline constexpr std::uint32_t bram_card_address = 0x80000;
inline constexpr std::size_t bram_bank_size = 0x800;
inline constexpr int bram_bank_count = 4;
inline constexpr std::size_t bram_total_size = bram_bank_size * bram_bank_count;
inline constexpr std::size_t bram_header_size = 16;
inline constexpr std::size_t bram_entry_header_size = 16;
// Where the console maps a bank, so where the header's addresses point.
inline constexpr std::uint16_t bram_console_base = 0x8000;

struct BramSave {
    std::size_t offset = 0;     // of its head, inside the bank
    std::size_t size = 0;       // head included
    std::uint16_t checksum = 0; // as stored
    std::uint16_t sum = 0;      // what the stored checksum must cancel
    bool checksum_ok = false;
    std::uint16_t id = 0; // the name's first two bytes, little-endian
    std::string name;     // the ten characters, trailing spaces removed; bytes outside
                          // printable ASCII shown as \xNN
};

struct BramBank {
    bool formatted = false; // starts with "HUBM"
    std::uint16_t end_pointer = 0;
    std::uint16_t free_pointer = 0;
    std::size_t used_bytes = 0; // held by the saves
    std::size_t free_bytes = 0; // from the next free byte to the end of the RAM
    std::vector<BramSave> saves;
    std::vector<Message> problems; // what is wrong with the bank; empty when sound

    // Formatted, every save whole and every checksum holding.
    bool sound() const { return formatted && problems.empty(); }
};

// Reads one bank image (`size` must be bram_bank_size; a shorter image is reported as damaged).
// Damage is described, never repaired.
BramBank parse_bram_bank(const std::uint8_t* data, std::size_t size);
// The four banks of the whole 8 KB.
std::vector<BramBank> parse_bram(const std::vector<std::uint8_t>& ram);

// The 16-bit sum a save's checksum must cancel: its bytes from byte 4 to its end.
std::uint16_t bram_entry_sum(const std::uint8_t* entry, std::size_t size);

} // namespace zorvi
