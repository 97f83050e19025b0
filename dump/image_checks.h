#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dump/dump_plan.h"
#include "device/result.h"

namespace zorvi {

// What a finished image says about the plan it was read by: the part of the image that a card
// smaller than the plan's size would show as a copy of another part (the second half of a power
// of two, a 384 KB card's 128 KB chip, a 768 KB card's last 256 KB, the banks of the
// bank-switched card). Real cards do not repeat themselves there, since the mirrors that decided
// the size would have shown it; a repeat means the size was misjudged. Nothing when the image
// fits its plan.
std::optional<Message> size_contradiction(const std::vector<unsigned char>& image, const DumpPlan& plan);

// What an image that no game list vouches for looks like where a reader fault that reads the
// same every time would show: a data bit that never changes, an 8 KB bank that holds one value
// or one 1 KB block over and over. Such things can be real (unused space is often one value),
// so they are said, not held against the dump. Empty when there is nothing to say.
std::vector<Message> image_warnings(const std::vector<unsigned char>& image);

} // namespace zorvi
