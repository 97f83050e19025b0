#include "dump/image_pass.h"

#include <algorithm>
#include <vector>

#include "device/commands.h"

namespace zorvi {

namespace {

// The bank-switching card maps a 512 KB bank into the upper half of the address space after a
// write (value 0) to 0x1FF0 + bank number; its first 512 KB are always at the bottom.
constexpr std::int32_t bank_select_base = 0x1FF0;
constexpr std::int32_t bank_size = 0x80000;
constexpr std::int32_t upper_half = 0x80000;

// A 384 KB card holds its last 128 KB at 0x80000 rather than right after the first 256 KB.
constexpr std::int32_t split_point_384k = 0x40000;

} // namespace

BlockSource block_source(const DumpPlan& plan, std::int32_t offset)
{
    BlockSource source;
    source.address = offset;
    switch (plan.layout) {
    case CardLayout::linear:
    case CardLayout::split_768k: // 512 KB chip, then the 256 KB chip at 0x80000: in a row
        break;
    case CardLayout::split_384k:
        if (offset >= split_point_384k)
            source.address = (offset & (split_point_384k - 1)) | upper_half;
        break;
    case CardLayout::bank_switched:
        // The select write goes before every block, so the bank is right whatever came before.
        source.select_bank = true;
        if (offset < bank_size) {
            source.select_address = bank_select_base;
        } else {
            source.select_address = bank_select_base + (offset - bank_size) / bank_size;
            source.address = (offset & (bank_size - 1)) | upper_half;
        }
        break;
    }
    return source;
}

namespace {

// A US card's bytes are stored bit-reversed, so the read left them reversed: turn them back.
void to_normal_order(const DumpPlan& plan, unsigned char* buffer, int length)
{
    if (plan.system == CardSystem::tg16)
        reverse_bits(buffer, length);
}

} // namespace

Result fetch_image_block(InStepLink& link, const DumpPlan& plan, std::int32_t offset, unsigned char* buffer,
                         int length)
{
    Result result = link.fetch_confirmed(block_source(plan, offset), buffer, length);
    if (result.ok())
        to_normal_order(plan, buffer, length);
    return result;
}

PassResult read_image_pass(InStepLink& link, const DumpPlan& plan, const BlockSink& sink, const Result& sink_failure,
                           const PassProgress& progress, const std::atomic_bool& cancel)
{
    constexpr std::int32_t run_bytes = blocks_per_checkpoint * image_block_size;
    std::vector<unsigned char> run(run_bytes);
    PassResult pass;
    std::int32_t reported = 0;

    for (std::int32_t run_start = 0; run_start < plan.size; run_start += run_bytes) {
        const std::int32_t run_end = std::min(plan.size, run_start + run_bytes);
        for (int attempt = 1;; ++attempt) {
            const int retries_before = link.retries();
            for (std::int32_t offset = run_start; offset < run_end; offset += image_block_size) {
                const int length = std::min(image_block_size, run_end - offset);
                Result result = link.fetch(block_source(plan, offset), &run[offset - run_start], length);
                if (!result.ok()) {
                    pass.result = std::move(result);
                    return pass;
                }
                to_normal_order(plan, &run[offset - run_start], length);
                if (progress && offset + length > reported)
                    progress(reported = offset + length, plan.size);
                if (cancel.load()) {
                    pass.result = failed(Outcome::canceled);
                    return pass;
                }
            }
            // A retry inside the run may have cleared a slip that began in an earlier block.
            const bool clean = link.retries() == retries_before;
            const InStepLink::Checkpoint checkpoint = link.checkpoint();
            if (checkpoint == InStepLink::Checkpoint::failed) {
                pass.result = link.checkpoint_failure();
                return pass;
            }
            if (clean && checkpoint == InStepLink::Checkpoint::quiet)
                break;
            if (attempt >= InStepLink::attempts_per_block) {
                pass.result = link.give_up();
                return pass;
            }
        }
        for (std::int32_t offset = run_start; offset < run_end; offset += image_block_size) {
            if (!sink(offset, &run[offset - run_start])) {
                pass.result = sink_failure;
                return pass;
            }
            pass.delivered = std::min(run_end, offset + image_block_size);
        }
    }
    pass.result = success();
    return pass;
}

} // namespace zorvi
