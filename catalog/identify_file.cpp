#include "catalog/identify_file.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "card/bit_order.h"
#include "card/bram_image.h"
#include "card/rom_size_table.h"
#include "device/commands.h"

namespace zorvi {

namespace {

std::int32_t largest_card()
{
    std::int32_t largest = 0;
    for (const RomSizeEntry& row : rom_size_table)
        largest = std::max(largest, row.size);
    return largest;
}

// Files are read this much at a time, whatever their size.
constexpr std::size_t read_block = 64 * 1024;

constexpr std::size_t reset_vector_high_offset = reset_vector_high;
constexpr std::size_t region_check_window = region_check_area;

// Whether the first bytes hold a region check, with its bytes as they are or bit-reversed.
bool has_region_check(const unsigned char* image, std::size_t size, bool reversed)
{
    return find_region_check(image, std::min(size, region_check_window),
                             reversed ? RegionCheck::swapped_order : RegionCheck::normal_order)
        .has_value();
}

// One way of looking at the file's bytes while it is read: as stored or bit-reversed.
struct Scan {
    bool reversed = false;
    ImageHasher hasher;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> crc_at; // (prefix length, its CRC-32)
};

Result unreadable(const QFile& file)
{
    return failed(Outcome::file_read_error, {QT_TRANSLATE_NOOP("Zorvi", "cannot be read (%1)"), {file.errorString()}});
}

// Reads `length` bytes from `start` in blocks and feeds every scan. At each of `stops` (sorted,
// each in (0, length)) the scans note the CRC-32 so far. Says why it could not read them all.
Result scan_file(QFile& file, std::uint64_t start, std::uint64_t length, const std::vector<std::uint64_t>& stops,
                 const std::vector<Scan*>& scans)
{
    if (!file.seek(static_cast<qint64>(start)))
        return unreadable(file);
    std::vector<unsigned char> block(read_block);
    std::vector<unsigned char> flipped(read_block);
    auto stop = stops.begin();
    std::uint64_t done = 0;
    while (done < length) {
        std::uint64_t want = std::min<std::uint64_t>(read_block, length - done);
        if (stop != stops.end())
            want = std::min(want, *stop - done);
        const qint64 got = file.read(reinterpret_cast<char*>(block.data()), static_cast<qint64>(want));
        if (got < 0)
            return failed(Outcome::file_read_error, {QT_TRANSLATE_NOOP("Zorvi", "read error after %1 bytes (%2)"),
                                                     {QString::number(start + done), file.errorString()}});
        if (got == 0)
            return failed(Outcome::file_read_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "ended after %1 bytes while %2 were expected (did it change "
                                                      "while being read?)"),
                           {QString::number(start + done), QString::number(start + length)}});
        const auto count = static_cast<std::size_t>(got);
        for (Scan* scan : scans) {
            if (scan->reversed) {
                std::copy_n(block.begin(), count, flipped.begin());
                reverse_bits(flipped.data(), static_cast<int>(count));
                scan->hasher.add(flipped.data(), count);
            } else {
                scan->hasher.add(block.data(), count);
            }
        }
        done += count;
        if (stop != stops.end() && done == *stop) {
            for (Scan* scan : scans)
                scan->crc_at.emplace_back(done, scan->hasher.crc32());
            ++stop;
        }
    }
    return success();
}

bool is_listed(const Verdict& verdict)
{
    return verdict.kind != Verdict::Kind::unknown;
}

ImageJudgement judgement_of(Scan* scan, std::uint64_t size, const GameDatabase& db)
{
    ImageJudgement judged;
    judged.size = size;
    judged.bits_reversed = scan->reversed;
    judged.hashes = scan->hasher.finish();
    judged.verdict = db.judge(size, judged.hashes);
    return judged;
}

// Opens a dump file for reading and notes its size and any copier header; why not when it is no
// file, can't be read or is empty.
Result open_dump_file(const QString& path, QFile* file, FileIdentity* id)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failed(Outcome::file_open_error, {QT_TRANSLATE_NOOP("Zorvi", "no such file"), {}});
    // A folder or a device without an end (/dev/zero) is no dump file.
    if (!info.isFile())
        return failed(Outcome::file_open_error, {QT_TRANSLATE_NOOP("Zorvi", "not a regular file"), {}});
    if (!file->open(QIODevice::ReadOnly))
        return unreadable(*file);
    id->file_size = static_cast<std::uint64_t>(file->size());
    if (id->file_size == 0)
        return failed(Outcome::file_read_error, {QT_TRANSLATE_NOOP("Zorvi", "is empty"), {}});
    // Hashing gigabytes would take a minute to say what the size says at once.
    if (id->file_size > largest_image_file())
        return failed(Outcome::bad_file_size,
                      {QT_TRANSLATE_NOOP("Zorvi", "is no HuCard image: it has %1 bytes, more than the largest HuCard "
                                                  "(%2, %3 bytes) even with a copier header; nothing was read"),
                       {QString::number(id->file_size), QString::fromStdString(size_label(largest_card())),
                        QString::number(largest_card())}});
    id->header_skipped = has_copier_header(id->file_size) ? copier_header_size : 0;
    return success();
}

// The image's first bytes, as many as the bit order and the header title need; why not, when
// they can't be read.
Result read_image_start(QFile& file, const FileIdentity& id, std::vector<unsigned char>* first)
{
    const std::uint64_t image_size = id.file_size - id.header_skipped;
    first->resize(static_cast<std::size_t>(std::min<std::uint64_t>(region_check_window, image_size)));
    const auto length = static_cast<qint64>(first->size());
    if (!file.seek(static_cast<qint64>(id.header_skipped)) ||
        file.read(reinterpret_cast<char*>(first->data()), length) != length)
        return unreadable(file);
    return success();
}

// Looks the image's first 512 bytes up in the title table: as stored, then bit-reversed when the
// order allows it. True when the reversed bytes found the title.
bool find_header_title(const std::vector<unsigned char>& first, bool try_reversed, FileIdentity* id)
{
    if (first.size() < static_cast<std::size_t>(cart_header_length))
        return false;
    id->header.assign(first.begin(), first.begin() + cart_header_length);
    CartInfo cart;
    if (lookup_cartridge(id->header.data(), &cart)) {
        id->header_title = cart;
        return false;
    }
    if (!try_reversed)
        return false;
    std::vector<unsigned char> flipped = id->header;
    reverse_bits(flipped.data(), cart_header_length);
    if (!lookup_cartridge(flipped.data(), &cart))
        return false;
    id->header_title = cart;
    id->header = std::move(flipped);
    return true;
}

// The sizes of listed entries smaller than the image: where the one pass notes its CRC-32, so an
// overdump can be recognised by its start.
std::vector<std::uint64_t> listed_sizes_below(const GameDatabase& db, std::uint64_t image_size)
{
    std::vector<std::uint64_t> sizes;
    for (const std::uint64_t size : db.entry_sizes()) {
        if (size < image_size)
            sizes.push_back(size);
    }
    return sizes;
}

// Judges the first `length` bytes of the image on their own (read a second time: only done for
// an oversized file).
std::optional<ImageJudgement> judge_prefix(QFile& file, const FileIdentity& id, std::uint64_t length, bool reversed,
                                           const GameDatabase& db)
{
    Scan scan;
    scan.reversed = reversed;
    if (!scan_file(file, id.header_skipped, length, {}, {&scan}).ok())
        return std::nullopt;
    return judgement_of(&scan, length, db);
}

// Compares the image's size with its header title's; an oversized image's first title-size bytes
// are judged on their own.
void check_size_against_title(QFile& file, bool title_reversed, const GameDatabase& db, FileIdentity* id)
{
    id->title_source = TitleSource::header;
    id->title_size = static_cast<std::uint64_t>(id->header_title->size);
    if (id->image.size == id->title_size) {
        id->size_check = SizeCheck::fits;
    } else if (id->image.size < id->title_size) {
        id->size_check = SizeCheck::incomplete;
    } else {
        id->size_check = SizeCheck::oversized;
        id->prefix = judge_prefix(file, *id, id->title_size, title_reversed, db);
    }
}

// Without a title from the header: an image whose start is a listed entry is that entry,
// overdumped. The largest such start wins; its CRC-32 was noted in the pass, and only a listed one
// is read again for its other digests.
void find_overdumped_entry(QFile& file, const std::vector<std::uint64_t>& stops, const std::vector<Scan*>& scans,
                           const GameDatabase& db, FileIdentity* id)
{
    for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop) {
        for (const Scan* scan : scans) {
            const auto at = std::find_if(scan->crc_at.begin(), scan->crc_at.end(),
                                         [&](const auto& noted) { return noted.first == *stop; });
            if (at == scan->crc_at.end() || !db.has_entry(at->first, at->second))
                continue;
            std::optional<ImageJudgement> judged = judge_prefix(file, *id, *stop, scan->reversed, db);
            if (judged && is_listed(judged->verdict)) {
                id->prefix = std::move(judged);
                id->size_check = SizeCheck::oversized;
                id->title_source = TitleSource::game_list;
                id->title_size = *stop;
                return;
            }
        }
    }
}

// A file of one bank's size or of the whole RAM's, whose start is all of it, with at least one
// bank that has the backup-RAM header.
void find_backup_ram(const std::vector<unsigned char>& first, std::uint64_t image_size, FileIdentity* id)
{
    if (id->header_skipped != 0 || first.size() != image_size ||
        (image_size != bram_bank_size && image_size != bram_total_size))
        return;
    std::vector<BramBank> banks = image_size == bram_total_size
                                      ? parse_bram(first)
                                      : std::vector<BramBank>{parse_bram_bank(first.data(), first.size())};
    if (std::any_of(banks.begin(), banks.end(), [](const BramBank& bank) { return bank.formatted; }))
        id->backup_ram = std::move(banks);
}

// A report, a list or a note: bytes a game's code never is throughout.
bool looks_like_text(const std::vector<unsigned char>& first)
{
    return std::all_of(first.begin(), first.end(),
                       [](unsigned char b) { return b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b < 0x7F); });
}

std::optional<Message> why_no_card(const std::vector<unsigned char>& first, std::uint64_t image_size)
{
    if (image_size > static_cast<std::uint64_t>(largest_card()) ||
        !rom_size_row(static_cast<std::int32_t>(image_size))) {
        QStringList sizes;
        for (const RomSizeEntry& row : rom_size_table)
            if (row.size != 0)
                sizes << QString::fromLatin1(row.label);
        return Message{QT_TRANSLATE_NOOP("Zorvi", "is no HuCard image: its image has %1 bytes, a size no HuCard has "
                                                  "(%2)"),
                       {QString::number(image_size), sizes.join(QStringLiteral(", "))}};
    }
    if (looks_like_text(first))
        return Message{QT_TRANSLATE_NOOP("Zorvi", "is no HuCard image: it holds text, not a card's bytes"), {}};
    return std::nullopt;
}

// Runs the image checks of a dump on the whole image (no larger than the largest card, so it is
// read at once); a repeat where a card of its size has none counts against it like a stuck bit.
Result check_image(QFile& file, FileIdentity* id)
{
    std::vector<unsigned char> image(static_cast<std::size_t>(id->image.size));
    const auto length = static_cast<qint64>(image.size());
    if (!file.seek(static_cast<qint64>(id->header_skipped)) ||
        file.read(reinterpret_cast<char*>(image.data()), length) != length)
        return unreadable(file);
    if (auto repeat = size_contradiction(image, layout_for_size(static_cast<std::int32_t>(image.size()))))
        id->warnings.push_back({std::move(*repeat), true});
    for (ImageWarning& warning : image_warnings(image))
        id->warnings.push_back(std::move(warning));
    id->suspect = std::any_of(id->warnings.begin(), id->warnings.end(), [](const ImageWarning& w) { return w.fault; });
    return success();
}

} // namespace

std::uint64_t largest_image_file()
{
    return static_cast<std::uint64_t>(largest_card()) + copier_header_size;
}

bool has_copier_header(std::uint64_t file_size)
{
    return file_size > copier_header_size && file_size % 8192 == copier_header_size;
}

const char* bit_order_name(BitOrder order)
{
    switch (order) {
    case BitOrder::normal: return "normal";
    case BitOrder::us: return "us";
    case BitOrder::unclear: return "unclear";
    case BitOrder::too_small: break;
    }
    return "too_small";
}

const char* size_check_name(SizeCheck check)
{
    switch (check) {
    case SizeCheck::fits: return "fits";
    case SizeCheck::incomplete: return "incomplete";
    case SizeCheck::oversized: return "oversized";
    case SizeCheck::unknown: break;
    }
    return "unknown";
}

BitOrder image_bit_order(const unsigned char* image, std::size_t size)
{
    if (size <= reset_vector_high_offset)
        return BitOrder::too_small;
    const unsigned char high = image[reset_vector_high_offset];
    const bool normal = high >= lowest_reset_page;
    const bool us = reversed_bits(high) >= lowest_reset_page;
    if (normal != us)
        return normal ? BitOrder::normal : BitOrder::us;
    const bool normal_check = has_region_check(image, size, false);
    const bool us_check = has_region_check(image, size, true);
    if (normal_check != us_check)
        return normal_check ? BitOrder::normal : BitOrder::us;
    return BitOrder::unclear;
}

FileIdentity identify_file(const QString& path, const GameDatabase& db)
{
    FileIdentity id;
    QFile file(path);
    std::vector<unsigned char> first;
    id.result = open_dump_file(path, &file, &id);
    if (!id.result.ok())
        return id;
    id.result = read_image_start(file, id, &first);
    if (!id.result.ok())
        return id;
    const std::uint64_t image_size = id.file_size - id.header_skipped;
    find_backup_ram(first, image_size, &id);

    id.bit_order = image_bit_order(first.data(), first.size());
    if (id.bit_order != BitOrder::too_small)
        id.reset_vector_high = first[reset_vector_high_offset];
    const bool try_reversed = id.bit_order == BitOrder::us || id.bit_order == BitOrder::unclear;
    const bool title_reversed = find_header_title(first, try_reversed, &id);

    // One pass over the image, in both orders where the order is not settled.
    const std::vector<std::uint64_t> stops = listed_sizes_below(db, image_size);
    Scan stored;
    Scan flipped;
    flipped.reversed = true;
    std::vector<Scan*> scans{&stored};
    if (try_reversed)
        scans.push_back(&flipped);
    id.result = scan_file(file, id.header_skipped, image_size, stops, scans);
    if (!id.result.ok())
        return id;
    id.image = judgement_of(&stored, image_size, db);
    if (try_reversed) {
        ImageJudgement judged = judgement_of(&flipped, image_size, db);
        if (id.bit_order == BitOrder::us || is_listed(judged.verdict))
            id.reversed = std::move(judged);
    }

    if (is_listed(id.image.verdict) || (id.reversed && is_listed(id.reversed->verdict))) {
        // A listed image has its entry's size (a CRC-only entry gives none to compare with).
        id.size_check = SizeCheck::fits;
        id.title_source = TitleSource::game_list;
        id.title_size = image_size;
    } else if (id.header_title && id.header_title->size > 0) {
        check_size_against_title(file, title_reversed, db, &id);
    } else {
        find_overdumped_entry(file, stops, scans, db, &id);
    }

    // What a list knows is a game's image whatever its size; a verified image is the game's,
    // whatever its bytes look like (as for a dump), so only the rest is checked.
    if (!id.backup_ram.empty())
        return id;
    const bool listed = is_listed(id.image.verdict) || (id.reversed && is_listed(id.reversed->verdict));
    if (!listed)
        id.not_a_card = why_no_card(first, image_size);
    const auto verified = [](const std::optional<ImageJudgement>& judged) {
        return judged && judged->verdict.kind == Verdict::Kind::verified;
    };
    if (!id.not_a_card && id.image.verdict.kind != Verdict::Kind::verified && !verified(id.reversed))
        id.result = check_image(file, &id);
    return id;
}

} // namespace zorvi
