#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "card/rom_size_table.h"
#include "device/result.h"

namespace zorvi {

// What an image says about the size and layout it was read as (a dump's plan, or a file's size
// and the layout a card of that size has): the part of the image that a card smaller than that
// would show as a copy of another part (the second half of a power
// of two, a 384 KB card's 128 KB chip, a 768 KB card's last 256 KB, the banks of the
// bank-switched card). Real cards do not repeat themselves there, since the mirrors that decided
// the size would have shown it; a repeat means the size was misjudged. Nothing when the image
// fits its plan.
std::optional<Message> size_contradiction(const std::vector<unsigned char>& image, CardLayout layout);

// One thing an image check found.
struct ImageWarning {
    Message message;
    // What a game's own bytes do not look like, so the dump is held to be suspect: a data bit that
    // never changes (game code uses every bit). Unused space is often one value, so a bank of one
    // value or of one block over and over is said without being held against the dump.
    bool fault = false;
    bool stuck_bit = false;
};

// What an image that no game list vouches for looks like where a reader fault that reads the
// same every time would show: a data bit that never changes, an 8 KB bank that holds one value
// or one 1 KB block over and over. Empty when there is nothing to say.
std::vector<ImageWarning> image_warnings(const std::vector<unsigned char>& image);

// Said beside a stuck data bit when detection sized the card by its mirrors alone at the whole
// 1 MB card space: the bit may have hidden the signature that tells a larger or smaller card's
// size (`signature_sizes`, largest first), so the sizes to try by hand are named.
Message size_may_be_wrong(const std::vector<std::int32_t>& signature_sizes, std::int32_t image_size);

} // namespace zorvi
