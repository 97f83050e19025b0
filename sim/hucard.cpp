#include "sim/hucard.h"

#include <algorithm>

#include "card/rom_size_table.h"
#include "device/commands.h"
#include "sim/sim_words.h"

namespace zorvi {

namespace {

constexpr std::size_t kib = 1024;

std::string size_list()
{
    std::string text;
    const auto& sizes = HuCard::card_sizes();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0)
            text += i + 1 == sizes.size() ? " or " : ", ";
        text += std::to_string(sizes[i] / kib);
    }
    return text + " KB";
}

} // namespace

const std::vector<std::size_t>& HuCard::card_sizes()
{
    // Every HuCard size is a row of the ROM size table (whose first row, 0, means "detect").
    static const std::vector<std::size_t> sizes = [] {
        std::vector<std::size_t> list;
        for (const RomSizeEntry& row : rom_size_table)
            if (row.size > 0)
                list.push_back(static_cast<std::size_t>(row.size));
        return list;
    }();
    return sizes;
}

bool HuCard::is_card_size(std::size_t size)
{
    for (std::size_t s : card_sizes())
        if (s == size)
            return true;
    return false;
}

std::string HuCard::size_problem(std::size_t size)
{
    if (is_card_size(size))
        return {};
    if (size == 0)
        return "the image is empty";
    std::string why = "the image has " + std::to_string(size) + " bytes; a HuCard image has " + size_list();
    // Some image files carry a 512-byte copier header in front of the ROM.
    if (size > 512 && is_card_size(size - 512))
        why += " (is there a 512-byte header in front of the ROM?)";
    return why;
}

Expected<HuCard> HuCard::from_image(std::vector<std::uint8_t> rom)
{
    if (!is_card_size(rom.size()))
        return sim_failure(size_problem(rom.size()));
    return HuCard(std::move(rom));
}

std::size_t HuCard::image_offset(std::uint32_t address) const
{
    const std::size_t a = address % address_space;
    const std::size_t size = rom_.size();
    const auto layout = layout_for_size(static_cast<std::int32_t>(size));
    const auto first = static_cast<std::size_t>(first_chip_size(layout, static_cast<std::int32_t>(size)));
    const std::size_t upper = second_chip_address;
    switch (layout) {
    case CardLayout::split_384k:
    case CardLayout::split_768k:
        // Two chips, each ignoring the address lines above its size: the first answers in the
        // lower half (a 256 KB one twice), the second in the upper half (a 128 KB one four times,
        // a 256 KB one twice).
        return a < upper ? a % first : first + (a - upper) % (size - first);
    case CardLayout::bank_switched:
        // The fixed part below, the selected bank above.
        return a < upper ? a : first + static_cast<std::size_t>(bank_) * switched_bank_size + (a - upper);
    case CardLayout::linear: break;
    }
    // Powers of two: the card ignores the address lines above its size, so it repeats.
    return a & (size - 1);
}

const HuCard::Overlay* HuCard::overlay_at(std::uint32_t address) const
{
    for (const Overlay& overlay : overlays_)
        if (address >= overlay.start && address - overlay.start < overlay.size)
            return &overlay;
    return nullptr;
}

void HuCard::add_ram(std::uint32_t start, std::uint32_t size)
{
    // Static RAM comes up holding no pattern of its own: a fixed noise, so runs repeat.
    Overlay overlay{start, size, std::vector<std::uint8_t>(size)};
    std::uint32_t state = 0x2545F491u ^ start;
    for (auto& byte : overlay.ram) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    overlays_.push_back(std::move(overlay));
}

void HuCard::add_backup_ram(std::uint32_t start, std::vector<std::uint8_t> content)
{
    const auto size = static_cast<std::uint32_t>(content.size());
    overlays_.push_back({start, size, std::move(content), true});
    backup_ram_locked_ = true;
}

std::vector<std::uint8_t> HuCard::backup_ram() const
{
    for (const Overlay& overlay : overlays_)
        if (overlay.lockable)
            return overlay.ram;
    return {};
}

void HuCard::track_lock_sequence(std::uint32_t address, std::uint8_t value)
{
    using Write = std::pair<std::uint32_t, std::uint8_t>;
    static constexpr Write unlock[] = {{0xD0000, 0x68},
                                       {0xF0000, 0x00},
                                       {0xF0000, 0x73},
                                       {0xF0000, 0x73},
                                       {0xF0000, 0x73}};
    static constexpr Write lock[] = {{0xD0000, 0x68}, {0xF0001, 0x00}, {0xC0001, 0x60}};
    recent_writes_.emplace_back(address, value);
    if (recent_writes_.size() > std::size(unlock))
        recent_writes_.erase(recent_writes_.begin());
    const auto ends_with = [&](const Write* sequence, std::size_t length) {
        return recent_writes_.size() >= length &&
               std::equal(sequence, sequence + length, recent_writes_.end() - static_cast<std::ptrdiff_t>(length));
    };
    if (ends_with(unlock, std::size(unlock))) {
        backup_ram_locked_ = false;
        recent_writes_.clear();
    } else if (ends_with(lock, std::size(lock))) {
        backup_ram_locked_ = true;
        recent_writes_.clear();
    }
}

void HuCard::add_registers(std::uint32_t start, std::uint32_t size)
{
    overlays_.push_back({start, size, {}});
}

std::uint8_t HuCard::read(std::uint32_t address) const
{
    const std::uint32_t a = address % address_space;
    if (const Overlay* overlay = overlay_at(a)) {
        const std::uint32_t at = a - overlay->start;
        if (overlay->lockable && backup_ram_locked_)
            return 0xFF;
        if (!overlay->ram.empty())
            return overlay->ram[at];
        // A register file of 16 ports, repeated through its range.
        return static_cast<std::uint8_t>(0x40 + (at & 0x0F) * 3);
    }
    std::uint8_t value = rom_[image_offset(a)];
    if (bit_reversed_)
        reverse_bits(&value, 1);
    return value;
}

void HuCard::read_block(std::uint32_t address, std::uint8_t* out, std::size_t count) const
{
    if (bit_reversed_ || !overlays_.empty()) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = read(address + static_cast<std::uint32_t>(i));
        return;
    }
    // Every layout maps each aligned 32 KB window of the space onto one stretch of the image, so a
    // block is copied a window at a time.
    constexpr std::uint32_t window = 0x8000;
    while (count > 0) {
        const std::size_t run = std::min<std::size_t>(count, window - (address % window));
        const std::size_t offset = image_offset(address);
        std::copy_n(rom_.begin() + static_cast<std::ptrdiff_t>(offset), run, out);
        out += run;
        count -= run;
        address += static_cast<std::uint32_t>(run);
    }
}

void HuCard::write(std::uint32_t address, std::uint8_t value)
{
    const std::uint32_t a = address % address_space;
    if (a >= 0xC0000)
        track_lock_sequence(a, value);
    for (Overlay& overlay : overlays_) {
        if (a >= overlay.start && a - overlay.start < overlay.size) {
            if (overlay.lockable && backup_ram_locked_)
                return;
            if (!overlay.ram.empty())
                overlay.ram[a - overlay.start] = value;
            return;
        }
    }
    // ROM ignores writes; the mapper latches the bank from the address alone.
    if (has_mapper() && a >= bank_select_first && a <= bank_select_last)
        bank_ = static_cast<int>(a - bank_select_first);
}

void HuCard::power_up()
{
    bank_ = 0;
    backup_ram_locked_ = true;
    recent_writes_.clear();
}

} // namespace zorvi
