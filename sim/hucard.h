#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "card/rom_size_table.h"
#include "device/result.h"

namespace zorvi {

// A HuCard as the reader sees it: a ROM image decoded into the card's 1 MB address space the way
// real cards decode it (see docs/reader-model.md).
//   32K/128K/256K/512K/1M (powers of two up to 1 MB): mirrored through the space
//   384K: first 256K at 0x00000 (and 0x40000), last 128K at 0x80000 (mirrored above)
//   768K: linear for 768K, last 256K repeated at 0xC0000
//   2560K: bank-switching mapper, first 512K fixed at 0x00000, bank n (512K) at 0x80000 after a
//          write to 0x1FF0+n; bank 0 after power-up
// A card may also be a US TurboGrafx-16 card, whose chip holds every byte of the image
// bit-reversed, and may have RAM or registers answering in parts of the space in place of ROM.
class HuCard {
public:
    static constexpr std::uint32_t address_space = card_space_size;
    static constexpr std::size_t mapper_card_size = layout_card_size(CardLayout::bank_switched);
    static constexpr std::uint32_t bank_select_first = bank_select_address;
    static constexpr std::uint32_t bank_select_last =
        bank_select_address + (mapper_card_size - second_chip_address) / switched_bank_size - 1;

    // Fails (with a reason) for an empty image or a size no HuCard has.
    static Expected<HuCard> from_image(std::vector<std::uint8_t> rom);
    // The image sizes a HuCard can have, in bytes.
    static bool is_card_size(std::size_t size);
    // Why an image of `size` bytes can't be a HuCard; empty when it can.
    static std::string size_problem(std::size_t size);
    static const std::vector<std::size_t>& card_sizes();

    std::uint8_t read(std::uint32_t address) const; // address taken modulo 1 MB
    // `count` bytes from `address` on, as read() gives them one by one.
    void read_block(std::uint32_t address, std::uint8_t* out, std::size_t count) const;
    void write(std::uint32_t address, std::uint8_t value);
    void power_up(); // mapper back to bank 0

    // The image offset that `address` (modulo 1 MB) shows with the current bank.
    std::size_t image_offset(std::uint32_t address) const;

    // A US card: the chip holds each image byte with its bit order reversed. rom() stays the image
    // in normal (PC Engine) order, as a dump file must hold it.
    void set_bit_reversed(bool reversed) { bit_reversed_ = reversed; }
    bool bit_reversed() const { return bit_reversed_; }
    // RAM (readable and writable, filled with power-up noise) or registers (a fixed pattern that
    // is no ROM) answering at card addresses [start, start + size) in place of the ROM.
    void add_ram(std::uint32_t start, std::uint32_t size);
    void add_registers(std::uint32_t start, std::uint32_t size);
    // Battery RAM holding `content` at [start, start + content.size()), locked at power-up: locked
    // it reads 0xFF and ignores writes. Byte writes of 0x68 to 0x0D0000, 0x00 to 0x0F0000 and
    // 0x73 to 0x0F0000 three times unlock it; 0x68 to 0x0D0000, 0x00 to 0x0F0001 and 0x60 to
    // 0x0C0001 lock it again. The values are those that reach the card.
    void add_backup_ram(std::uint32_t start, std::vector<std::uint8_t> content);
    bool backup_ram_locked() const { return backup_ram_locked_; }
    // The battery RAM's bytes whatever the lock (empty when the card has none).
    std::vector<std::uint8_t> backup_ram() const;

    const std::vector<std::uint8_t>& rom() const { return rom_; }
    std::size_t size() const { return rom_.size(); }
    bool has_mapper() const { return rom_.size() == mapper_card_size; }
    int selected_bank() const { return bank_; }

private:
    explicit HuCard(std::vector<std::uint8_t> rom) : rom_(std::move(rom)) {}

    struct Overlay {
        std::uint32_t start = 0;
        std::uint32_t size = 0;
        std::vector<std::uint8_t> ram; // empty for registers
        bool lockable = false;         // battery RAM behind the unlock sequence
    };
    const Overlay* overlay_at(std::uint32_t address) const;
    // Follows the unlock and lock sequences through the card's last writes.
    void track_lock_sequence(std::uint32_t address, std::uint8_t value);

    std::vector<std::uint8_t> rom_;
    int bank_ = 0;
    bool bit_reversed_ = false;
    std::vector<Overlay> overlays_;
    bool backup_ram_locked_ = true;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> recent_writes_; // writes at 0xC0000 and up
};

} // namespace zorvi
