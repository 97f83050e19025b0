/*
 * Finds the region-check instruction sequence in card bytes, in either bit order. A search in one
 * order tries both known patterns, reversing their bits first for the swapped order. It keeps the
 * earliest hit. The two-argument form runs both orders and picks the match that starts first.
 */
#include "card/bit_order.h"

#include <algorithm>
#include <array>

#include "device/commands.h"

namespace zorvi {

namespace {

using Pattern = std::array<unsigned char, region_check_length>;

// The two patterns differ only in their last byte: the branch kept (F0) or patched to always taken
// (80).
constexpr Pattern region_checks[] = {{0xAD, 0x00, 0x10, 0x29, 0x40, 0xF0}, {0xAD, 0x00, 0x10, 0x29, 0x40, 0x80}};

Pattern in_order(Pattern pattern, RegionCheck order)
{
    if (order == RegionCheck::swapped_order)
        reverse_bits(pattern.data(), region_check_length);
    return pattern;
}

} // namespace

std::optional<std::size_t> find_region_check(const unsigned char* data, std::size_t length, RegionCheck order)
{
    if (order == RegionCheck::none)
        return std::nullopt;
    const unsigned char* const end = data + length;
    const unsigned char* first = end;
    for (const Pattern& check : region_checks) {
        const Pattern pattern = in_order(check, order);
        // std::search returns end when a pattern is absent, so taking the minimum keeps the
        // earliest match of either pattern.
        first = std::min(first, std::search(data, end, pattern.begin(), pattern.end()));
    }
    if (first == end)
        return std::nullopt;
    return static_cast<std::size_t>(first - data);
}

RegionFinding find_region_check(const unsigned char* data, std::size_t length)
{
    const auto normal = find_region_check(data, length, RegionCheck::normal_order);
    const auto swapped = find_region_check(data, length, RegionCheck::swapped_order);
    // A normal-order match wins only when it starts strictly earlier; with no match in either
    // order, the kind stays none.
    if (normal && (!swapped || *normal < *swapped))
        return {RegionCheck::normal_order, *normal};
    if (swapped)
        return {RegionCheck::swapped_order, *swapped};
    return {};
}

} // namespace zorvi
