#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "card/bram_image.h"
#include "card/cart_db.h"
#include "card/image_checks.h"
#include "catalog/game_db.h"
#include "catalog/image_hashes.h"
#include "device/result.h"

namespace zorvi {

// Some copiers put a 512-byte header of their own before the image: a file of a multiple of 8 KB
// plus 512 bytes has one (a file of 512 bytes alone is all image).
inline constexpr std::uint64_t copier_header_size = 512;
bool has_copier_header(std::uint64_t file_size);

// The order of the bits in an image's bytes. US cards are programmed with each byte's bits reversed;
// the game lists hold every image in normal (PC Engine) order.
enum class BitOrder {
    normal,
    us,
    unclear,   // the reset vector reads as valid in both orders (or in neither), and the region check didn't settle it
    too_small, // no reset vector to look at
};
const char* bit_order_name(BitOrder order); // "normal", "us", "unclear", "too_small"

// Tells the order from the reset vector's high byte (image byte 0x1FFF): the console starts in the
// last 8 KB page of its address space, so in normal order that byte is 0xE0 or above. Values that
// read that way both ways round (0xE7, 0xEF, 0xF7, 0xFF) are settled by the region check's
// instructions, looked for in the first 32 KB.
BitOrder image_bit_order(const unsigned char* image, std::size_t size);

// A whole image's size, checksums and verdict.
struct ImageJudgement {
    std::uint64_t size = 0;
    ImageHashes hashes;
    Verdict verdict;
    bool bits_reversed = false; // the bytes as judged are the file's with each byte's bits reversed
};

enum class SizeCheck {
    fits,       // the image has its title's size
    incomplete, // smaller than its title
    oversized,  // larger than its title
    unknown,    // no title to compare with
};
const char* size_check_name(SizeCheck check); // "fits", "incomplete", "oversized", "unknown"

enum class TitleSource { none, game_list, header };

struct FileIdentity {
    // A success when the file was read whole; else why not, said of the file ("no such file"), and
    // nothing else is set. `bad_file_size`: larger than any HuCard image, and not read.
    Result result;
    std::uint64_t file_size = 0;
    std::uint64_t header_skipped = 0; // copier_header_size when the file has a copier header
    ImageJudgement image;             // the bytes after any copier header, as the file holds them
    BitOrder bit_order = BitOrder::too_small;
    unsigned char reset_vector_high = 0; // image byte 0x1FFF, when there is one
    // The image with each byte's bits reversed: judged for an image in US order, and for an unclear
    // one when that finds an entry.
    std::optional<ImageJudgement> reversed;

    // The title table's entry for the image's first 512 bytes (in whichever order found it).
    std::optional<CartInfo> header_title;
    std::vector<unsigned char> header; // those 512 bytes, in that order (empty for a shorter image)

    SizeCheck size_check = SizeCheck::unknown;
    TitleSource title_source = TitleSource::none;
    std::uint64_t title_size = 0;
    // For an oversized image: its first title_size bytes, judged on their own.
    std::optional<ImageJudgement> prefix;
    // A backup-RAM image (2 KB, one bank, or 8 KB, all four, a bank with the "HUBM" header) is no
    // ROM: its banks and saves. Empty for any other file.
    std::vector<BramBank> backup_ram;

    // Why a file no list knows is no HuCard ROM image at all (a size no card has, or text); the
    // image checks below are then not run. Nothing for a backup-RAM image.
    std::optional<Message> not_a_card;
    // The checks a dump runs on an image no list verifies: a stuck data bit, a dead or repeating
    // bank, a repeat where a card of the file's size has none (a smaller card read too large).
    std::vector<ImageWarning> warnings;
    bool suspect = false; // a warning points at a fault, as `read` holds such a dump suspect
};

// The largest file that can hold a HuCard image: the largest card, after a copier header.
std::uint64_t largest_image_file();

// Reads a dump file in blocks (memory stays small whatever its size) and says what it is: size,
// checksums, verdict, copier header, bit order, header title, and whether its size is its title's;
// or that it is a backup-RAM image, with its saves.
FileIdentity identify_file(const QString& path, const GameDatabase& db);

} // namespace zorvi
