#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "card/card_detect.h"

namespace zorvi {

class AbstractPort;

inline constexpr int dump_block_size = 1024;

using DumpProgress = std::function<void(int done, int total)>;

// Dumps `plan.size` bytes of the card into `out_file` in 1024-byte blocks, read from the
// addresses of `plan.layout` and written in normal (PC Engine) bit order, and returns a result
// code (1, 0, 15, -1, -2, -3). The plan comes from the card's detection (dump/dump_plan.h).
// `port` is open on entry; the port and the file (when there is one) are closed on every path.
// `progress` is called after each block read and once with (1, 1) after a complete dump;
// `cancel` is looked at after each block is written.
int dump_rom(AbstractPort* port, std::FILE* out_file, const DumpPlan& plan, const DumpProgress& progress,
             const std::atomic_bool& cancel);

} // namespace zorvi
