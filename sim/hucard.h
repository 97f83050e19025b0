#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorvi {

// A HuCard as the reader sees it: a ROM image decoded into the card's 1 MB address space the way
// real cards decode it (see README, "The reader model").
//   32K/128K/256K/512K/1M (powers of two up to 1 MB): mirrored through the space
//   384K: first 256K at 0x00000 (and 0x40000), last 128K at 0x80000 (mirrored above)
//   768K: linear for 768K, last 256K repeated at 0xC0000
//   2560K: bank-switching mapper, first 512K fixed at 0x00000, bank n (512K) at 0x80000 after a
//          write to 0x1FF0+n; bank 0 after power-up
class HuCard {
public:
    // Fails (with a reason) for an empty image or a size no HuCard has.
    static std::optional<HuCard> from_image(std::vector<std::uint8_t> rom, std::string* error = nullptr);

    std::uint8_t read(std::uint32_t address) const;  // address taken modulo 1 MB
    void write(std::uint32_t address, std::uint8_t value);
    void power_up();                                  // mapper back to bank 0

    const std::vector<std::uint8_t>& rom() const { return rom_; }
    std::size_t size() const { return rom_.size(); }
    bool has_mapper() const;
    int selected_bank() const { return bank_; }

private:
    explicit HuCard(std::vector<std::uint8_t> rom) : rom_(std::move(rom)) {}

    std::vector<std::uint8_t> rom_;
    int bank_ = 0;
};

} // namespace zorvi
