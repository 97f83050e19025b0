#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zorvi {

// A US TurboGrafx-16 card holds every byte bit-reversed; these are the marks that tell the two
// orders apart, used alike on a card in the reader and on a dump file.

// The reset vector's high byte: a HuCard starts in 0xE000-0xFFFF, where its first bank is mapped.
inline constexpr std::uint32_t reset_vector_high = 0x1FFF;
inline constexpr unsigned char lowest_reset_page = 0xE0;

// Cards check the console's region early on: LDA $1000 / AND #$40 / BEQ (AD 00 10 29 40 F0), or
// BRA (... 29 40 80) where the check was patched out. It lies in the first 32 KB.
inline constexpr std::uint32_t region_check_area = 0x8000;
inline constexpr int region_check_length = 6;

enum class RegionCheck { none, normal_order, swapped_order };

struct RegionFinding {
    RegionCheck kind = RegionCheck::none;
    std::size_t at = 0; // where the region check starts in the bytes searched
};

// The first region check in `data`, in either bit order: a PC Engine card shows its code as it
// is, a US card's bytes come out bit-reversed (B5 00 08 94 02 0F where the code holds
// AD 00 10 29 40 F0).
RegionFinding find_region_check(const unsigned char* data, std::size_t length);

// Where the region check in one bit order starts in `data`; nothing when it is not there.
std::optional<std::size_t> find_region_check(const unsigned char* data, std::size_t length, RegionCheck order);

} // namespace zorvi
