#include "card/card_detect.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <functional>
#include <numeric>
#include <string_view>

#include <QtCore/qcoreapplication.h>

#include "card/bank_title.h"
#include "card/bit_order.h"
#include "card/cart_db.h"
#include "card/crc32.h"
#include "card/detection_reads.h"
#include "card/text_words.h"
#include "device/commands.h"
#include "device/in_step_link.h"

namespace zorvi {

namespace {

constexpr std::int32_t kib = 1024;
constexpr std::int32_t bank_switched_size = layout_card_size(CardLayout::bank_switched);

// A window is 48 bytes; a comparison uses two of them from different 8 KB banks, so that one
// repeated stretch (a bank copied twice, padding) can't pass for a mirror. A window holding fewer
// than four byte values (padding, an empty slot's pull-ups) is no evidence of anything.
// 48 bytes go to the host in one short packet of the bridge, which leaves with the chip's next
// latency tick; a read of 64 fills a packet and then waits a whole latency period for the short
// one that ends the transfer.
constexpr int window_size = 48;
constexpr int min_distinct_values = 4;
// Where the second window is chosen from: the middle of the second 8 KB bank, inside even the
// smallest card.
constexpr std::uint32_t second_window_area = 0x3000;
constexpr int second_window_area_size = 256;
// Where the first two 8 KB banks meet: the end of the first (its last bytes hold the interrupt
// vectors, the reset vector's high byte among them) and the start of the second, in one short
// read. When both halves are varied they are the two windows, and a probe costs one read.
struct SeamSpan {
    std::uint32_t address;
    int length;
};
constexpr SeamSpan bank_seam = {0x1FF0, 32};
constexpr int seam_half = bank_seam.length / 2;

// The probes of the mirror test: a card of power-of-two size S shows the same bytes at P as at 0
// exactly when P is a multiple of S.
constexpr std::uint32_t probes[] = {0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000, 0xC0000};
constexpr int probe_count = static_cast<int>(std::size(probes));
constexpr std::uint32_t upper_half = second_chip_address;
constexpr std::uint32_t chip_128k_mirror = 0xA0000; // a 384 KB card's 128 KB chip, again

// Bytes that name cards whose mirrors lie (RAM or registers above the ROM), in normal order.
struct Signature {
    std::uint32_t address;
    std::string_view text;
    std::int32_t size;
};
constexpr Signature bank_title_signature = {0x7FFF9, "NEC HE", bank_switched_size};
constexpr Signature fixups[] = {
    {0x1F26, "POPULOUS", 512 * kib}, // 32 KB of RAM at 0x80000
    {0x015A, "DINO-FORCE", 512 * kib},
    {0x29D1, "VER. 3.00", 256 * kib}, // Super System Card 3.0 (JP), Arcade Card Pro
    {0x29C4, "VER. 3.", 256 * kib},   // the US Super System Card
};

int distinct_values(const unsigned char* data, int length)
{
    std::bitset<256> seen;
    for (int i = 0; i < length; ++i)
        seen.set(data[i]);
    return static_cast<int>(seen.count());
}

// The offset (a multiple of the window size) of the window in `data` with the most byte values,
// leaving out windows that overlap the one at `skip`.
int most_varied_window(const unsigned char* data, int length, int skip = -1)
{
    int best = -1;
    int best_values = -1;
    for (int at = 0; at + window_size <= length; at += window_size) {
        if (skip >= 0 && at < skip + window_size && skip < at + window_size)
            continue;
        const int values = distinct_values(data + at, window_size);
        if (values > best_values) {
            best = at;
            best_values = values;
        }
    }
    return best;
}

bool varied(const std::vector<unsigned char>& window)
{
    return distinct_values(window.data(), static_cast<int>(window.size())) >= min_distinct_values;
}

// The two windows of a comparison at one base address.
struct WindowPair {
    std::vector<unsigned char> first;
    std::vector<unsigned char> second;
    // Never read the same twice: no ROM answers there (registers, an open bus). Such a window
    // equals nothing and is evidence of nothing.
    bool changing = false;

    bool operator==(const WindowPair& other) const
    {
        return !changing && !other.changing && first == other.first && second == other.second;
    }
    bool is_evidence() const { return !changing && varied(first) && varied(second); }
};

// `text` at `address` in normal order; `bytes` are as read, `reverse` when the card is a US one.
bool signature_at(const unsigned char* bytes, bool reverse, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = reverse ? reversed_bits(bytes[i]) : bytes[i];
        if (b != static_cast<unsigned char>(text[i]))
            return false;
    }
    return true;
}

// One pass over the first 32 KB, block by block, each block searched together with the last
// bytes of the one before; the blocks after the first are read once. A finding is confirmed by
// reading its bytes again, so a wrong bit can neither make nor hide one: a pass that finds
// nothing is repeated once by the caller.
RegionCheck search_region_check(DetectionReads& reader, const CardDetection& d)
{
    constexpr std::size_t carry = region_check_length - 1;
    std::vector<unsigned char> area(d.first_block_as_read.begin(), d.first_block_as_read.end());
    std::uint32_t area_start = 0;
    RegionFinding found = find_region_check(area.data(), area.size());
    // Long reads of the link's size (whole packets of the bridge), each searched together with
    // the last bytes of the one before.
    for (std::uint32_t address = detection_block_size;
         found.kind == RegionCheck::none && address < region_check_area;) {
        const auto length =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(reader.long_read_size()), region_check_area - address);
        std::vector<unsigned char> next(carry + length);
        std::copy(area.end() - carry, area.end(), next.begin());
        if (!reader.read_once(address, next.data() + carry, static_cast<int>(length)))
            return RegionCheck::none;
        area = std::move(next);
        area_start = address - carry;
        found = find_region_check(area.data(), area.size());
        address += length;
    }
    if (found.kind == RegionCheck::none || area_start == 0)
        return found.kind; // nothing, or in the first kilobyte, which was confirmed already
    unsigned char again[region_check_length] = {};
    const std::uint32_t at = area_start + static_cast<std::uint32_t>(found.at);
    if (!reader.read_aligned(at, again, region_check_length))
        return RegionCheck::none;
    return find_region_check(again, region_check_length).kind == found.kind ? found.kind : RegionCheck::none;
}

// The system from the reset vector; where both orders look plausible, from the region check,
// reading on through the first 32 KB only then.
void decide_system(DetectionReads& reader, CardDetection& d)
{
    std::array<unsigned char, bank_seam.length> seam{};
    if (!reader.read(bank_seam.address, seam.data(), bank_seam.length))
        return;
    const unsigned char vector = seam[reset_vector_high - bank_seam.address];
    const bool pce_plausible = vector >= lowest_reset_page;
    const bool tg16_plausible = reversed_bits(vector) >= lowest_reset_page;
    if (pce_plausible != tg16_plausible) {
        d.system = tg16_plausible ? CardSystem::tg16 : CardSystem::pce;
        d.system_certain = true;
        return;
    }

    RegionCheck found = search_region_check(reader, d);
    if (found == RegionCheck::none && !reader.failed())
        found = search_region_check(reader, d);
    if (reader.failed())
        return;
    if (found != RegionCheck::none) {
        d.system = found == RegionCheck::swapped_order ? CardSystem::tg16 : CardSystem::pce;
        d.system_certain = true;
        return;
    }
    d.system = CardSystem::pce;
    d.system_certain = false;
    if (pce_plausible)
        d.notes.push_back(
            {QT_TRANSLATE_NOOP("Zorvi", "The reset vector (%1) reads as plausible in both bit orders and "
                                        "no region check was found: taken for a PC Engine card. Pick TG16 "
                                        "under SYS TYPE if this is a US TurboGrafx-16 card."),
             {QString::fromStdString(hex(vector, 2))}});
    else
        d.notes.push_back(
            {QT_TRANSLATE_NOOP("Zorvi", "The reset vector (%1) points outside a HuCard's start-up area in "
                                        "both bit orders: taken for a PC Engine card. Pick TG16 under SYS "
                                        "TYPE if this is a US TurboGrafx-16 card."),
             {QString::fromStdString(hex(vector, 2))}});
}

// The two windows every mirror probe compares: the two halves of the banks' seam when both are
// varied (one read a probe); otherwise the most varied 48 bytes of the first 1024, and the most
// varied of 256 bytes in the second bank, or another stretch of the first 1024 when those are
// flat.
struct MirrorWindows {
    bool seam = false;
    std::uint32_t first_offset = 0;
    std::uint32_t second_offset = 0;
    WindowPair base; // the two windows at address 0

    // The reads one probe makes at `address`.
    std::vector<DetectionReads::Span> spans(std::uint32_t address) const
    {
        if (seam)
            return {{address + bank_seam.address, bank_seam.length}};
        return {{address + first_offset, static_cast<int>(base.first.size())},
                {address + second_offset, static_cast<int>(base.second.size())}};
    }
};

// False when the reads stopped or the card's first bytes are too uniform to compare (a note says
// so).
bool choose_mirror_windows(DetectionReads& reader, CardDetection& d, MirrorWindows* w)
{
    std::array<unsigned char, bank_seam.length> seam{};
    if (!reader.read(bank_seam.address, seam.data(), bank_seam.length))
        return false;
    w->base.first.assign(seam.begin(), seam.begin() + seam_half);
    w->base.second.assign(seam.begin() + seam_half, seam.end());
    if (w->base.is_evidence()) {
        w->seam = true;
        w->first_offset = bank_seam.address;
        w->second_offset = bank_seam.address + seam_half;
        return true;
    }

    const unsigned char* first = d.first_block_as_read.data();
    w->first_offset = static_cast<std::uint32_t>(most_varied_window(first, detection_block_size));
    std::array<unsigned char, second_window_area_size> area{};
    if (!reader.read(second_window_area, area.data(), second_window_area_size))
        return false;
    w->second_offset = second_window_area + most_varied_window(area.data(), second_window_area_size);
    w->base.first.assign(first + w->first_offset, first + w->first_offset + window_size);
    const auto second = area.begin() + (w->second_offset - second_window_area);
    w->base.second.assign(second, second + window_size);
    if (!varied(w->base.second)) {
        const int other = most_varied_window(first, detection_block_size, static_cast<int>(w->first_offset));
        w->second_offset = static_cast<std::uint32_t>(other);
        w->base.second.assign(first + other, first + other + window_size);
    }
    if (!w->base.is_evidence()) {
        d.notes.push_back(
            {QT_TRANSLATE_NOOP("Zorvi", "The card's first bytes are too uniform to compare its mirrors."), {}});
        return false;
    }
    return true;
}

// The windows at `address`. One that equals the one it is compared with is confirmed by that; one
// that differs is read again, since a wrong bit would otherwise turn a mirror into a larger size.
// False when the reads stopped, or when the lower half changes from read to read (the card is
// then unstable: below the upper half, every card has ROM).
bool windows_at(DetectionReads& reader, const MirrorWindows& w, std::uint32_t address, WindowPair* pair,
                const WindowPair& expected)
{
    std::vector<unsigned char> wanted = expected.first;
    wanted.insert(wanted.end(), expected.second.begin(), expected.second.end());
    std::vector<unsigned char> got(wanted.size());
    bool changing = false;
    std::size_t at = 0;
    for (const DetectionReads::Span& span : w.spans(address)) {
        const DetectionReads::Probe probed =
            reader.probe(span.address, got.data() + at, span.length, wanted.data() + at);
        if (probed == DetectionReads::Probe::failed)
            return false;
        changing = changing || probed == DetectionReads::Probe::changing;
        at += static_cast<std::size_t>(span.length);
    }
    const auto split = got.begin() + static_cast<std::ptrdiff_t>(expected.first.size());
    pair->first.assign(got.begin(), split);
    pair->second.assign(split, got.end());
    pair->changing = changing;
    if (pair->changing && address < upper_half) {
        reader.mark_unstable();
        return false;
    }
    return true;
}

// Battery RAM that reads 0xFF while locked (the Tennokoe Bank's, at 0x80000-0x81FFF) hides the
// mirror at 0x80000. A card that shows its first bytes again at 0xC0000 is of 256 KB or less and
// so mirrors at 0x80000 too: there, a window of one constant byte beside windows that mirror is
// taken for such RAM, not for other ROM.
// True when it did.
bool count_locked_ram_as_mirror(const WindowPair (&at)[probe_count], const WindowPair& base,
                                bool (&mirror)[probe_count])
{
    const auto mirrors_or_constant = [](const std::vector<unsigned char>& window,
                                        const std::vector<unsigned char>& expected) {
        return window == expected || distinct_values(window.data(), static_cast<int>(window.size())) == 1;
    };
    if (mirror[6] && !mirror[5] && mirrors_or_constant(at[5].first, base.first) &&
        mirrors_or_constant(at[5].second, base.second)) {
        mirror[5] = true;
        return true;
    }
    return false;
}

// The size from the mirrors, or 0 when the mirrors fit no card size.
void measure_by_mirrors(DetectionReads& reader, CardDetection& d)
{
    MirrorWindows w;
    if (!choose_mirror_windows(reader, d, &w))
        return;
    // The reads as windows_at will ask for them, together: every probe's once, and those below
    // 256 KB twice, since only the smallest cards mirror there and a read that differs is made
    // again. Then again those that differ and were read once.
    std::vector<unsigned char> base = w.base.first;
    base.insert(base.end(), w.base.second.begin(), w.base.second.end());
    std::vector<DetectionReads::Span> spans;
    std::vector<const unsigned char*> expected;
    for (const std::uint32_t probe : probes) {
        std::size_t at = 0;
        for (const DetectionReads::Span& span : w.spans(probe)) {
            spans.push_back(span);
            expected.push_back(base.data() + at);
            at += static_cast<std::size_t>(span.length);
        }
    }
    std::vector<DetectionReads::Span> first = spans;
    for (const DetectionReads::Span& span : spans)
        if (span.address < static_cast<std::uint32_t>(256 * kib))
            first.push_back(span);
    reader.read_ahead(first);
    std::vector<DetectionReads::Span> again;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const unsigned char* reading = reader.reading_ahead(spans[i]);
        if (reading && reader.readings_ahead(spans[i]) == 1 &&
            !std::equal(reading, reading + spans[i].length, expected[i]))
            again.push_back(spans[i]);
    }
    reader.read_ahead(again);

    WindowPair at[probe_count];
    bool mirror[probe_count] = {};
    for (int i = 0; i < probe_count; ++i) {
        if (!windows_at(reader, w, probes[i], &at[i], w.base))
            return;
        mirror[i] = at[i] == w.base;
    }
    d.locked_ram_seen = count_locked_ram_as_mirror(at, w.base, mirror);

    const WindowPair& upper = at[5]; // 0x80000
    const WindowPair& top = at[6];   // 0xC0000
    const bool upper_mirrored_at_top = upper == top && upper.is_evidence();

    const auto pattern_of_power_of_two = [&](std::uint32_t size) {
        for (int i = 0; i < probe_count; ++i)
            if (mirror[i] != (probes[i] % size == 0))
                return false;
        return true;
    };
    // The one-chip sizes that mirror below 0x80000; 1 MB mirrors nowhere and is told below.
    for (const RomSizeEntry& row : rom_size_table) {
        if (row.size == 0 || row.layout != CardLayout::linear || row.size > second_chip_address)
            continue;
        if (pattern_of_power_of_two(static_cast<std::uint32_t>(row.size))) {
            d.size = row.size;
            d.layout = CardLayout::linear;
            return;
        }
    }

    const bool only_256k_mirror =
        mirror[4] && !mirror[5] && !mirror[6] && std::none_of(mirror, mirror + 4, [](bool m) { return m; });
    if (only_256k_mirror && upper_mirrored_at_top) {
        // A 256 KB chip below and something else above: a 384 KB card shows its 128 KB chip
        // again at 0xA0000.
        WindowPair chip_mirror;
        if (!windows_at(reader, w, chip_128k_mirror, &chip_mirror, at[5]))
            return;
        if (chip_mirror == upper) {
            d.layout = CardLayout::split_384k;
            d.size = layout_card_size(d.layout);
        }
        return;
    }
    if (std::none_of(mirror, mirror + probe_count, [](bool m) { return m; })) {
        if (upper_mirrored_at_top) {
            d.layout = CardLayout::split_768k;
            d.size = layout_card_size(d.layout);
        } else if (!upper.changing && !top.changing && upper != top) {
            d.size = card_space_size;
            d.layout = CardLayout::linear;
        }
        // Equal but uniform windows at 0x80000 and 0xC0000 tell nothing.
    }
}

} // namespace

std::vector<std::int32_t> signature_sizes()
{
    std::vector<std::int32_t> sizes{bank_title_signature.size};
    for (const Signature& fixup : fixups)
        sizes.push_back(fixup.size);
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

QString size_in_kb(std::int32_t size)
{
    return QString::fromStdString(size_label(size));
}

std::optional<Message> CardDetection::problem() const
{
    if (!result.ok())
        return std::nullopt;
    if (first_bank_blank)
        return Message{QT_TRANSLATE_NOOP("Zorvi",
                                         "The card's first 8 KB read as one constant byte (%1), but the rest of "
                                         "it holds data: its first bank does not answer. Clean the contacts and "
                                         "reseat the card; if it stays so, the card is damaged."),
                       {QString::fromStdString(hex(first_block_as_read[0], 2))}};
    if (!present && stable)
        return Message{QT_TRANSLATE_NOOP("Zorvi",
                                         "No card: the slot reads as one constant byte (%1). Insert a card and "
                                         "try again."),
                       {QString::fromStdString(hex(first_block_as_read[0], 2))}};
    if (!present)
        return Message{QT_TRANSLATE_NOOP("Zorvi", "No card answers: the slot gives different random bytes on every "
                                                  "read. Insert a card, or push it fully into the slot."),
                       {}};
    if (!stable)
        return Message{QT_TRANSLATE_NOOP("Zorvi", "The card reads differently from one read to the next: clean the "
                                                  "contacts and reseat the card."),
                       {}};
    return std::nullopt;
}

namespace {

// Ends a detection whose reads stopped: a read that never gave two equal readings makes the
// card unstable; a link that failed makes the whole detection fail with the link's reason.
bool stopped(const DetectionReads& reader, CardDetection& d)
{
    if (reader.unstable()) {
        d.stable = false;
        return true;
    }
    if (!reader.result().ok()) {
        d.result = reader.result();
        if (d.result.outcome == Outcome::timeout)
            d.result.reason = {QT_TRANSLATE_NOOP("Zorvi", "The reader stopped answering while the card was being "
                                                          "looked at: check its cable, unplug it and plug it in "
                                                          "again."),
                               {}};
        return true;
    }
    return false;
}

// Presence and contact: the first 1024 bytes, read until two readings agree. False when the
// detection ends here (no card, a loose one, or reads that stopped).
bool look_at_first_block(DetectionReads& reader, CardDetection& d)
{
    if (!reader.read(0, d.first_block_as_read.data(), detection_block_size)) {
        if (!reader.unstable()) {
            stopped(reader, d);
            return false;
        }
        // A loose card gets a few bytes wrong; with no card on the bus nearly all of them differ.
        const auto& readings = reader.readings();
        const auto differing = std::inner_product(readings[0].begin(), readings[0].end(), readings[1].begin(), 0,
                                                  std::plus<>(), std::not_equal_to<>());
        std::copy(readings[0].begin(), readings[0].end(), d.first_block_as_read.begin());
        d.present = differing < detection_block_size / 2;
        d.stable = false;
        return false;
    }
    d.stable = true;
    const unsigned char first_byte = d.first_block_as_read[0];
    d.present = std::any_of(d.first_block_as_read.begin(), d.first_block_as_read.end(),
                            [&](unsigned char b) { return b != first_byte; });
    if (d.present)
        return true;
    // An empty slot's pull-ups read the same everywhere; a card whose first bank is dead reads
    // constant there only. One window inside the second bank tells them apart.
    std::array<unsigned char, window_size> second_bank{};
    if (!reader.read(second_window_area, second_bank.data(), window_size)) {
        stopped(reader, d);
        return false;
    }
    if (distinct_values(second_bank.data(), window_size) >= min_distinct_values) {
        d.present = true;
        d.first_bank_blank = true;
    }
    return false;
}

// The bank-switched title known by its signature; its upper half shows a bank, not a mirror.
// False when the reads stopped.
bool look_for_bank_title(DetectionReads& reader, CardDetection& d, bool* bank_title)
{
    unsigned char text[8] = {};
    if (!reader.read_aligned(bank_title_signature.address, text, static_cast<int>(bank_title_signature.text.size())) &&
        stopped(reader, d))
        return false;
    *bank_title =
        signature_at(text, false, bank_title_signature.text) || signature_at(text, true, bank_title_signature.text);
    return true;
}

// Titles with RAM or registers above their ROM, known by their own bytes: their signature's size
// replaces what the mirrors said. False when the reads stopped.
bool apply_signature_sizes(DetectionReads& reader, CardDetection& d)
{
    const bool swapped = d.system == CardSystem::tg16;
    for (const Signature& fixup : fixups) {
        unsigned char text[16] = {};
        const int length = static_cast<int>(fixup.text.size());
        const bool in_first_block = fixup.address + fixup.text.size() <= detection_block_size;
        if (in_first_block)
            std::copy_n(d.first_block_as_read.begin() + fixup.address, length, text);
        else if (!reader.read_aligned(fixup.address, text, length) && stopped(reader, d))
            return false;
        if (!signature_at(text, swapped, fixup.text))
            continue;
        if (d.size != fixup.size)
            d.notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "This card has RAM or registers above its ROM; its size "
                                                          "is taken from its signature \"%1\"."),
                               {QString::fromLatin1(fixup.text.data(), static_cast<int>(fixup.text.size()))}});
        d.size = fixup.size;
        d.layout = layout_for_size(fixup.size);
        d.size_from_mirrors = false;
        break;
    }
    return true;
}

// The title table knows the size of some cards; the card itself has the last word.
void compare_with_title_table(CardDetection& d)
{
    CartInfo title;
    if (!lookup_cartridge(d.first_block_as_read.data(), &title))
        return;
    d.table_size = title.size;
    if (d.size == 0) {
        d.size = title.size;
        d.layout = title.size == bank_switched_size ? CardLayout::bank_switched : layout_for_size(title.size);
        d.notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "The card's mirrors don't tell its size; the title table's %1 "
                                                      "is used."),
                           {size_in_kb(title.size)}});
    } else if (d.size != title.size) {
        d.notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "The title table gives %1 for this card, but the card reads "
                                                      "as %2: the card's own size is used."),
                           {size_in_kb(title.size), size_in_kb(d.size)}});
    }
}

// What detection reads whatever the card is: the first block (twice, to confirm it), and between
// its two readings (so that they stream in behind the first instead of waiting for the second;
// requests_ahead.h keeps at most one request waiting at the reader) the banks' seam (the reset
// vector, and the mirror windows of most cards).
std::vector<DetectionReads::Span> first_reads()
{
    return {{0, detection_block_size},
            {bank_seam.address, bank_seam.length},
            {bank_seam.address, bank_seam.length},
            {0, detection_block_size}};
}

// The signatures' reads, each twice, where they lie beyond the first block.
std::vector<DetectionReads::Span> signature_reads()
{
    const auto aligned = [](std::uint32_t address, std::size_t length) {
        return DetectionReads::aligned_span(address, static_cast<int>(length));
    };
    std::vector<DetectionReads::Span> spans = {
        aligned(bank_title_signature.address, bank_title_signature.text.size()),
        aligned(bank_title_signature.address, bank_title_signature.text.size()),
    };
    for (const Signature& fixup : fixups) {
        const DetectionReads::Span span = aligned(fixup.address, fixup.text.size());
        const bool listed = std::find(spans.begin(), spans.end(), span) != spans.end();
        if (fixup.address + fixup.text.size() > detection_block_size && !listed) {
            spans.push_back(span);
            spans.push_back(span);
        }
    }
    return spans;
}

// Whether the mirrors' size leaves the signatures nothing to say. Every card known by one shows
// either more than 512 KB of its own bytes or mirrors as its signature's size: the bank-switched
// title's upper half shows a bank; a card with RAM or registers above 512 KB of ROM mirrors
// nowhere; a system card mirrors as its 256 KB. So a linear size of 512 KB or less, told by the
// mirrors, stands, and the signatures need not be read.
bool mirrors_settle_size(const CardDetection& d)
{
    return d.size_from_mirrors && d.layout == CardLayout::linear && d.size <= second_chip_address;
}

CardDetection detect_once(DetectionReads& reader)
{
    CardDetection d;
    reader.read_ahead(first_reads());
    if (!look_at_first_block(reader, d))
        return d;

    decide_system(reader, d);
    if (stopped(reader, d))
        return d;
    d.first_block = d.first_block_as_read;
    if (d.system == CardSystem::tg16)
        reverse_bits(d.first_block.data(), detection_block_size);

    if (crc32_buffer(detection_block_size, d.first_block_as_read.data()) == bank_title_first_block_crc) {
        d.size = bank_switched_size;
        d.layout = CardLayout::bank_switched;
        compare_with_title_table(d);
        return d;
    }
    const std::size_t notes_before = d.notes.size();
    measure_by_mirrors(reader, d);
    if (stopped(reader, d))
        return d;
    d.size_from_mirrors = d.size != 0;
    if (!mirrors_settle_size(d)) {
        reader.read_ahead(signature_reads());
        bool bank_title = false;
        if (!look_for_bank_title(reader, d, &bank_title))
            return d;
        if (bank_title) {
            // What the mirrors said of it does not apply.
            d.notes.resize(notes_before);
            d.size = bank_switched_size;
            d.layout = CardLayout::bank_switched;
            d.size_from_mirrors = false;
            d.locked_ram_seen = false;
        } else if (!apply_signature_sizes(reader, d)) {
            return d;
        }
    }
    compare_with_title_table(d);
    return d;
}

} // namespace

CardDetection detect_card(InStepLink& link)
{
    // After trouble with reads sent ahead, detection reads again one request at a time; what
    // follows gets the link's own setting back.
    std::optional<int> set_aside;
    const auto ending = [&](CardDetection d) {
        if (set_aside)
            link.set_requests_ahead(*set_aside);
        return d;
    };
    // A stray byte that arrives after the last answer would have shifted that answer: only a
    // quiet line after the reads makes what they found a fact.
    for (int attempt = 1;; ++attempt) {
        DetectionReads reader(link);
        const int retries_before = link.retries();
        CardDetection d = detect_once(reader);
        if (!d.result.ok())
            return ending(std::move(d));
        InStepLink::Checkpoint checkpoint = link.checkpoint();
        // Readings that went ahead were taken whole even if a stray byte had shifted them; the
        // slip that shows later is put right there, so any retry after them means reading again,
        // and then one request at a time: a line that lost bytes while answers streamed in back
        // to back may well lose them again.
        if (reader.went_ahead() && (checkpoint != InStepLink::Checkpoint::quiet || link.retries() > retries_before)) {
            if (checkpoint == InStepLink::Checkpoint::quiet)
                checkpoint = InStepLink::Checkpoint::slipped;
            if (!set_aside)
                set_aside = link.requests_ahead();
            link.set_requests_ahead(0);
        }
        switch (checkpoint) {
        case InStepLink::Checkpoint::quiet: return ending(std::move(d));
        case InStepLink::Checkpoint::slipped:
            if (attempt < InStepLink::attempts_per_block)
                continue;
            d = CardDetection{};
            d.result = InStepLink::give_up();
            return ending(std::move(d));
        case InStepLink::Checkpoint::failed:
            d = CardDetection{};
            d.result = link.checkpoint_failure();
            return ending(std::move(d));
        }
    }
}

CardDetection detect_card(USBPortWin* port)
{
    InStepLink link(port);
    return detect_card(link);
}

std::vector<Message> describe_detection(const CardDetection& d)
{
    std::vector<Message> lines;
    if (const auto problem = d.problem()) {
        lines.push_back(*problem);
        return lines;
    }
    if (d.size == 0) {
        lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "Card size: could not be told from the card (an unusual size?); "
                                                    "choose the ROM size by hand."),
                         {}});
    } else {
        switch (d.layout) {
        case CardLayout::linear:
            lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "Card size: %1"), {size_in_kb(d.size)}});
            break;
        case CardLayout::split_384k:
            lines.push_back(
                {QT_TRANSLATE_NOOP("Zorvi", "Card size: %1 (256 KB + 128 KB chips)"), {size_in_kb(d.size)}});
            break;
        case CardLayout::split_768k:
            lines.push_back(
                {QT_TRANSLATE_NOOP("Zorvi", "Card size: %1 (512 KB + 256 KB chips)"), {size_in_kb(d.size)}});
            break;
        case CardLayout::bank_switched:
            lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "Card size: %1 (bank-switched)"), {size_in_kb(d.size)}});
            break;
        }
    }
    if (d.system == CardSystem::tg16)
        lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "System: TurboGrafx-16 (US) card"), {}});
    else
        lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "System: PC Engine card"), {}});
    lines.insert(lines.end(), d.notes.begin(), d.notes.end());
    return lines;
}

} // namespace zorvi
