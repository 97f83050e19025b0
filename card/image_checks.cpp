/*
 * Looks in a card image for what a misjudged size or a reader fault that reads the same every time
 * would leave. size_contradiction compares, for each layout, the part of the image that a smaller
 * card would show as a mirror of another part. image_warnings flags data bits that never change
 * and 8 KB banks that hold one value or one repeated 1 KB block, and it joins neighbouring banks
 * that look alike into one warning. Every byte comparison goes through same(), which treats a
 * range running past the image's end as no match.
 */
#include "card/image_checks.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "card/card_detect.h"
#include "card/text_words.h"

namespace zorvi {

namespace {

constexpr std::int32_t kib = 1024;
constexpr std::size_t bank_size = 8 * kib; // the console maps the card in 8 KB banks
constexpr std::size_t block_size = kib;

// Only the range at b is checked against the image's size, so a must lie at or before b. Every
// caller here passes the earlier offset as a.
bool same(const std::vector<unsigned char>& image, std::size_t a, std::size_t b, std::size_t length)
{
    return b + length <= image.size() && std::memcmp(image.data() + a, image.data() + b, length) == 0;
}

QString kb(std::size_t bytes)
{
    return size_in_kb(static_cast<std::int32_t>(bytes));
}

QString hex_text(std::size_t value, int digits)
{
    return QString::fromStdString(hex(value, digits));
}

// The finding for one bank: one value throughout, one 1 KB block repeated, or nothing.
struct BankLook {
    enum class Kind { varied, one_value, repeated_block } kind = Kind::varied;
    unsigned char value = 0;
    bool operator==(const BankLook&) const = default;
};

// Each later 1 KB block is compared with the bank's first block, and the first mismatch means
// varied. Callers pass only whole banks.
BankLook look_at_bank(const std::vector<unsigned char>& image, std::size_t start)
{
    BankLook look;
    for (std::size_t at = start + block_size; at < start + bank_size; at += block_size)
        if (!same(image, start, at, block_size))
            return look;
    const unsigned char first = image[start];
    const bool one_value = std::all_of(image.begin() + static_cast<std::ptrdiff_t>(start),
                                       image.begin() + static_cast<std::ptrdiff_t>(start + block_size),
                                       [&](unsigned char b) { return b == first; });
    look.kind = one_value ? BankLook::Kind::one_value : BankLook::Kind::repeated_block;
    // A repeated-block bank keeps value 0, so operator== treats any two repeated-block banks as
    // alike even when their blocks differ, and they join one run.
    look.value = one_value ? first : 0;
    return look;
}

Message bank_warning(std::size_t first_bank, std::size_t last_bank, const BankLook& look)
{
    // Example: banks 2 to 3 give 0x004000 (2 × 8192) to 0x007FFF ((3 + 1) × 8192 − 1), and the
    // bank text "0x02-0x03".
    const QString from = hex_text(first_bank * bank_size, 6);
    const QString to = hex_text((last_bank + 1) * bank_size - 1, 6);
    const bool one_bank = first_bank == last_bank;
    const QString banks =
        one_bank ? hex_text(first_bank, 2) : hex_text(first_bank, 2) + QLatin1Char('-') + hex_text(last_bank, 2);
    if (look.kind == BankLook::Kind::one_value)
        return {one_bank ? QT_TRANSLATE_NOOP("Zorvi", "the image's 8 KB bank %1 (image bytes %2-%3) holds nothing but "
                                                      "%4: unused space in some games looks like this, and so does a "
                                                      "dead bank of the card or reader")
                         : QT_TRANSLATE_NOOP("Zorvi", "the image's 8 KB banks %1 (image bytes %2-%3) hold nothing but "
                                                      "%4: unused space in some games looks like this, and so does a "
                                                      "dead bank of the card or reader"),
                {banks, from, to, hex_text(look.value, 2)}};
    return {one_bank ? QT_TRANSLATE_NOOP("Zorvi", "the image's 8 KB bank %1 (image bytes %2-%3) repeats one 1 KB block "
                                                  "throughout: a dead address line of the card or reader reads like "
                                                  "this")
                     : QT_TRANSLATE_NOOP("Zorvi", "the image's 8 KB banks %1 (image bytes %2-%3) repeat one 1 KB block "
                                                  "throughout: a dead address line of the card or reader reads like "
                                                  "this"),
            {banks, from, to}};
}

} // namespace

std::optional<Message> size_contradiction(const std::vector<unsigned char>& image, CardLayout layout)
{
    const std::size_t size = image.size();
    // Yields the message when the `length` bytes at `copy` equal those at `original`. `smaller` is
    // the card size the message names.
    const auto repeat = [&](std::size_t copy, std::size_t original, std::size_t length, std::size_t smaller) {
        return same(image, original, copy, length)
                   ? std::optional<Message>({QT_TRANSLATE_NOOP("Zorvi", "the image reads as %1, but its bytes from "
                                                                        "%2 repeat those from %3 as a %4 card's mirror "
                                                                        "would"),
                                             {kb(size), hex_text(copy, 6), hex_text(original, 6), kb(smaller)}})
                   : std::nullopt;
    };
    // A two-chip card of `layout`: its second chip, from the end of the first on.
    const auto chips = [](CardLayout layout) {
        // For split_768k this gives (512 KB, 256 KB); for split_384k it gives (256 KB, 128 KB).
        const auto card = static_cast<std::size_t>(layout_card_size(layout));
        const auto first = static_cast<std::size_t>(first_chip_size(layout, layout_card_size(layout)));
        return std::pair{first, card - first};
    };
    switch (layout) {
    case CardLayout::linear:
        // 1 MB from a 768 KB card shows its second chip twice; any power of two its halves.
        if (size == static_cast<std::size_t>(card_space_size)) {
            const auto [first, second] = chips(CardLayout::split_768k);
            if (auto found = repeat(first + second, first, second, first + second))
                return found;
        }
        // size & (size − 1) is zero only for a power of two. Example: 256 KB compares its second
        // 128 KB with its first. A 1 MB image that passed the check above gets its halves compared
        // here.
        if (size >= 16 * kib && (size & (size - 1)) == 0)
            return repeat(size / 2, 0, size / 2, size / 2);
        return std::nullopt;
    case CardLayout::split_384k:
    case CardLayout::split_768k: {
        // The second chip the same as the start of the first: the card has only the first.
        const auto [first, second] = chips(layout);
        // split_384k compares 0x40000–0x5FFFF with 0x00000–0x1FFFF. The image size is not checked
        // first, and a shorter image simply fails to match.
        return repeat(first, 0, second, first);
    }
    case CardLayout::bank_switched: {
        // Every bank the same as the first: the card has no banks, only its upper half.
        const auto first_bank = static_cast<std::size_t>(first_chip_size(layout, static_cast<std::int32_t>(size)));
        constexpr auto bank = static_cast<std::size_t>(switched_bank_size);
        // At least two switched banks are needed to compare. For 2560 KB, the banks at 0x100000,
        // 0x180000 and 0x200000 are each compared with the bank at 0x80000; a trailing partial
        // bank is ignored.
        if (size <= first_bank + bank)
            return std::nullopt;
        for (std::size_t at = first_bank + bank; at + bank <= size; at += bank)
            if (!same(image, first_bank, at, bank))
                return std::nullopt;
        return Message{QT_TRANSLATE_NOOP("Zorvi", "the image reads as %1, but every %2 bank from %3 on is the same: "
                                                  "the card switches no banks"),
                       {kb(size), kb(bank), hex_text(first_bank, 6)}};
    }
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

std::vector<ImageWarning> image_warnings(const std::vector<unsigned char>& image)
{
    std::vector<ImageWarning> warnings;
    if (image.empty())
        return warnings;

    // After the loop, a bit set in all_ones was 1 in every byte, and a bit clear in any_ones was 0
    // in every byte.
    unsigned char all_ones = 0xFF;
    unsigned char any_ones = 0x00;
    for (const unsigned char b : image) {
        all_ones &= b;
        any_ones |= b;
    }
    // An image of one value has every bit constant; the banks below say that better.
    if (std::adjacent_find(image.begin(), image.end(), std::not_equal_to<>()) != image.end()) {
        for (int bit = 0; bit < 8; ++bit) {
            const unsigned mask = 1u << bit;
            // Example: any_ones 0x7F gives a warning that bit 7 is 0. The two trailing flags set
            // fault and stuck_bit.
            if ((any_ones & mask) == 0 || (all_ones & mask) != 0)
                warnings.push_back({{QT_TRANSLATE_NOOP("Zorvi", "data bit %1 is %2 in every byte of the image: game "
                                                                "code uses every bit, and a data line of the card or "
                                                                "reader stuck at that level reads like this"),
                                     {QString::number(bit), QString::number((all_ones & mask) ? 1 : 0)}},
                                    true,
                                    true});
        }
    }

    // Banks in a row that look alike make one warning.
    // A run of banks that look alike begins at `run_start`; a run of varied banks says nothing.
    std::size_t run_start = 0;
    // Starts as varied. The loop runs one bank past the last with a varied look, so the final run
    // is always flushed. An image under 8 KB checks no bank.
    BankLook run_look;
    const std::size_t banks = image.size() / bank_size;
    for (std::size_t bank = 0; bank <= banks; ++bank) {
        const BankLook look = bank < banks ? look_at_bank(image, bank * bank_size) : BankLook{};
        if (look == run_look && bank > 0)
            continue;
        // Example: bank 0 varied, banks 1 and 2 all 0xFF, bank 3 varied: at bank 3 one warning
        // covers banks 1–2. A trailing partial bank is never looked at.
        if (run_look.kind != BankLook::Kind::varied)
            warnings.push_back({bank_warning(run_start, bank - 1, run_look)});
        run_start = bank;
        run_look = look;
    }
    return warnings;
}

Message size_may_be_wrong(const std::vector<std::int32_t>& signature_sizes, std::int32_t image_size)
{
    QStringList sizes;
    for (const std::int32_t size : signature_sizes) {
        // Sizes equal to the image's are left out, and the rest keep the order of signature_sizes.
        if (size != image_size)
            sizes << size_in_kb(size);
    }
    return {QT_TRANSLATE_NOOP("Zorvi", "the size %1 may be wrong too: a stuck data line spoils the bytes that tell "
                                       "the size of cards with RAM, registers or banks above their ROM, and those "
                                       "cards then read as %1; if the game is not a %1 card, dump it again with its "
                                       "size chosen by hand (%2)"),
            {size_in_kb(image_size), sizes.join(QStringLiteral(", "))}};
}

} // namespace zorvi
