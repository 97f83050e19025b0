#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "dump/dump_plan.h"
#include "device/in_step_link.h"

namespace zorvi {

// Where the block at `offset` of the image is read from.
BlockSource block_source(const DumpPlan& plan, std::int32_t offset);

// One block of the image in normal (PC Engine) bit order, confirmed in step by a quiet line.
Result fetch_image_block(InStepLink& link, const DumpPlan& plan, std::int32_t offset, unsigned char* buffer,
                         int length);

// The blocks a pass reads, in image order: `block_size` bytes each, except where a block would
// cross into the next stretch of the card's layout (the 384 KB card's second chip, a bank of the
// bank-switched card), which starts a block of its own.
struct ImageBlock {
    std::int32_t offset = 0;
    int length = 0;
};
std::vector<ImageBlock> image_blocks(const DumpPlan& plan, int block_size);

// Receives each block once it is known to have been read in step: false stops the pass.
using BlockSink = std::function<bool(std::int32_t offset, const unsigned char* block, int length)>;
using PassProgress = std::function<void(std::int32_t done, std::int32_t total)>;

struct PassResult {
    Result result;              // a failure of the link, Outcome::canceled, or the sink's stop
    std::int32_t delivered = 0; // bytes handed to the sink
};

// Blocks read between two checkpoints of the link: the most that a late slip makes us read again.
inline constexpr int blocks_per_checkpoint = 64;

// Reads the whole image block by block through `link` (blocks of the link's block size, as
// image_blocks cuts them), in runs of blocks_per_checkpoint blocks.
// A run is handed on only once a checkpoint has found the line quiet after it and no block of it
// needed a retry; otherwise the whole run is read again, since a late stray byte shifts every
// block read after it. `sink_failure` is the result when the sink stops the pass; `cancel` is
// looked at after each block (blocks of an unconfirmed run are then not handed on).
// `known` holds bytes from the card's start already read and confirmed in step (detection's first
// kilobyte, as the reader delivered it): the blocks it covers are taken from it, not read again.
PassResult read_image_pass(InStepLink& link, const DumpPlan& plan, const BlockSink& sink, const Result& sink_failure,
                           const PassProgress& progress, const std::atomic_bool& cancel,
                           const std::vector<unsigned char>& known = {});

} // namespace zorvi
