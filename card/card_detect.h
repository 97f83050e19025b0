#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "device/result.h"
#include <QStringList>

#include "card/rom_size_table.h"

namespace zorvi {

class USBPortWin;
class InStepLink;

// The bit order of the card's ROM. A US TurboGrafx-16 card holds every byte bit-reversed (the
// console's wiring turns it back), so what the reader delivers must be reversed once more.
enum class CardSystem { pce, tg16 };

inline constexpr int detection_block_size = 1024;

// What a look at the card found out, before anything is dumped.
struct CardDetection {
    Result result;                  // a link failure, with what did not answer (the rest then means nothing)
    bool present = false;           // something card-like answers (not one constant byte, not noise)
    bool stable = false;            // every read gave two equal readings
    std::int32_t size = 0;          // bytes; 0 = could not tell
    bool size_from_mirrors = false; // the size is the mirrors' (not a signature's or the title table's)
    CardLayout layout = CardLayout::linear;
    CardSystem system = CardSystem::pce;
    bool system_certain = false;
    // The first 1024 bytes in normal (PC Engine) order, and as the block read delivered them.
    std::array<unsigned char, detection_block_size> first_block{};
    std::array<unsigned char, detection_block_size> first_block_as_read{};
    // 0x80000 read as one constant byte where the card's mirror would be: battery RAM that is
    // locked, as a Tennokoe Bank's (only unlocking it tells for sure).
    bool locked_ram_seen = false;
    // The first 1024 bytes read as one constant byte, as an empty slot's do, yet the second 8 KB
    // bank holds data: a card whose first bank does not answer (a dead chip or a dirty contact).
    bool first_bank_blank = false;
    std::optional<std::int32_t> table_size; // the title table's size for this card's header
    std::vector<Message> notes;             // what the user should know (disagreements, guesses)

    // Why this card cannot be dumped (no card, unstable contact); nothing when it can.
    std::optional<Message> problem() const;
};

// Looks at the card in the reader with short block reads: presence and stability (the first
// 1024 bytes), the size and layout from the address mirrors, the bit order from the reset vector,
// and, where the mirrors leave the size open or above 512 KB, the bank-switched title and the
// known titles that have RAM or registers above their ROM by their signatures.
// No read decides anything on its own: each is confirmed by a second reading or by agreeing
// with bytes confirmed already, readings that disagree are read again, and a card whose
// readings keep disagreeing is reported unstable. The reads go through `link`, which keeps the
// stream in step, and a quiet line after the last read confirms them all (otherwise detection
// runs again). On a reader that takes requests sent ahead, reads that do not wait on each other
// go out together; when the link allows a probe, the first of them ask the reader whether it
// does. On a clear 256 KB card this moves about 3,600 bytes over the link (about 0.04 s at
// 1,000,000 baud); only when the reset vector reads as plausible in both bit orders does it read
// on, up to the first 32 KB twice, looking for the region check.
CardDetection detect_card(InStepLink& link);
// The same through a link of its own on `port` (open on entry, left open).
CardDetection detect_card(USBPortWin* port);

// The sizes of the cards detection knows by a signature, whose mirrors say otherwise (RAM,
// registers or a switched bank above the ROM), largest first, each once.
std::vector<std::int32_t> signature_sizes();

// "384 KB"-style text for a size in bytes.
QString size_in_kb(std::int32_t size);

// The lines Cart Info adds for a detection: size and layout, system, problems, notes.
std::vector<Message> describe_detection(const CardDetection& detection);

} // namespace zorvi
