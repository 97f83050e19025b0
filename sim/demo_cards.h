#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "card/bank_title.h"
#include "sim/hucard.h"

namespace zorvi {

// Cards the reader model can hold without a ROM image. Their bytes are synthetic (a
// deterministic pseudo-random fill with plausible interrupt vectors at 0x1FF6-0x1FFF, the reset
// vector's high byte 0xE0 or more); only a few bytes are set so that checksums the dump and the
// title table look at come out as a real card's would.

// CRC-32 of the first 512 bytes of the demo card: the title table's "1943 Kai", a 512 KB card.
inline constexpr std::uint32_t demo_card_header_crc32 = 0xEA24571B;
// CRC-32 of the first 1024 bytes that switches the dump into bank mode, and the CRC-32 of the
// first 512 bytes of the title table's one 2560 KB title.
inline constexpr std::uint32_t bank_card_signature_crc32 = bank_title_first_block_crc;
inline constexpr std::uint32_t bank_card_header_crc32 = 0x5FEF923F;

// 512 KB, first 512 bytes with CRC-32 demo_card_header_crc32.
HuCard make_demo_card();
// Any size HuCard::is_card_size accepts; the fill depends on the size, so cards differ.
// Returns nothing for other sizes.
std::optional<HuCard> make_synthetic_card(std::size_t size);
// 2560 KB with the bank-switching mapper; first 512 bytes with CRC-32 bank_card_header_crc32,
// first 1024 bytes with CRC-32 bank_card_signature_crc32.
HuCard make_bank_switched_card();
// 512 KB whose mirrors are hidden the way Populous hides them: 32 KB of RAM at 0x80000-0x87FFF;
// it carries the title's identifying text "POPULOUS" at 0x1F26 and is synthetic otherwise.
HuCard make_populous_style_card();
// 256 KB like the Super System Card 3.0 with the Arcade Card's registers: registers at
// 0x80000-0x87FFF and RAM at 0xD0000-0xFFFFF; "VER. 3.00" at 0x29D1, or for the US card (stored
// bit-reversed) "VER. 3." at 0x29C4. Synthetic otherwise.
HuCard make_system_card_3(bool us);

// The No-Intro CRC-32 of "Ten no Koe Bank (Japan)", a 128 KB image; the model's card is forced
// to it (the other checksums of the list's entry are not, so it never passes for the real image
// on those).
inline constexpr std::uint32_t tennokoe_bank_crc32 = 0x3B3808BD;

// How the model's Tennokoe Bank keeps its battery RAM.
struct TennokoeOptions {
    int unformatted_bank = 0;  // 1-4: that bank holds no backup-RAM image (zeros); 0: all formatted
    bool dead_battery = false; // the RAM holds power-up noise, no image at all
};

// 128 KB of synthetic ROM (whole-image CRC-32 tennokoe_bank_crc32) with 8 KB of battery RAM at
// 0x80000-0x81FFF, locked at power-up (see HuCard::add_backup_ram). Its four banks hold
// backup-RAM images with synthetic saves (names "MODEL ...", made-up data, right checksums);
// bank 3 is formatted and empty.
HuCard make_tennokoe_bank_card(const TennokoeOptions& options = {});
// The battery RAM such a card starts with.
std::vector<std::uint8_t> tennokoe_bank_ram(const TennokoeOptions& options = {});

} // namespace zorvi
