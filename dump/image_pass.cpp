#include "dump/image_pass.h"

#include <algorithm>
#include <vector>

#include "device/commands.h"
#include "device/requests_ahead.h"

namespace zorvi {

BlockSource block_source(const DumpPlan& plan, std::int32_t offset)
{
    BlockSource source;
    source.address = offset;
    switch (plan.layout) {
    case CardLayout::linear:
    case CardLayout::split_768k: // 512 KB chip, then the 256 KB chip at 0x80000: in a row
        break;
    case CardLayout::split_384k: {
        // The second chip sits in the upper half rather than right after the first.
        const std::int32_t first_chip = first_chip_size(plan.layout, plan.size);
        if (offset >= first_chip)
            source.address = second_chip_address + (offset - first_chip);
        break;
    }
    case CardLayout::bank_switched: {
        // Every block names its bank; the link writes the select only when the bank changes.
        const std::int32_t fixed = first_chip_size(plan.layout, plan.size);
        source.select_bank = true;
        source.bank_window = second_chip_address;
        if (offset < fixed) {
            source.select_address = bank_select_address;
        } else {
            source.select_address = bank_select_address + (offset - fixed) / switched_bank_size;
            source.address = second_chip_address + (offset - fixed) % switched_bank_size;
        }
        break;
    }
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

Result fetch_image_block(InStepLink& link, const DumpPlan& plan, std::int32_t offset, unsigned char* buffer, int length)
{
    Result result = link.fetch_confirmed(block_source(plan, offset), buffer, length);
    if (result.ok())
        to_normal_order(plan, buffer, length);
    return result;
}

namespace {

// Where the stretch of the layout that holds `offset` ends: the addresses within it follow on
// from each other.
std::int32_t stretch_end(const DumpPlan& plan, std::int32_t offset)
{
    switch (plan.layout) {
    case CardLayout::split_384k: {
        const std::int32_t first_chip = first_chip_size(plan.layout, plan.size);
        return offset < first_chip ? std::min(plan.size, first_chip) : plan.size;
    }
    case CardLayout::bank_switched: {
        const std::int32_t fixed = first_chip_size(plan.layout, plan.size);
        if (offset < fixed)
            return std::min(plan.size, fixed);
        return std::min(plan.size, fixed + ((offset - fixed) / switched_bank_size + 1) * switched_bank_size);
    }
    default: return plan.size;
    }
}

} // namespace

std::vector<ImageBlock> image_blocks(const DumpPlan& plan, int block_size)
{
    std::vector<ImageBlock> blocks;
    block_size = std::max(block_size, 1);
    for (std::int32_t offset = 0; offset < plan.size;) {
        const std::int32_t end = stretch_end(plan, offset);
        for (; offset < end; offset += block_size)
            blocks.push_back({offset, static_cast<int>(std::min<std::int32_t>(block_size, end - offset))});
        offset = end;
    }
    return blocks;
}

PassResult read_image_pass(InStepLink& link, const DumpPlan& plan, const BlockSink& sink, const Result& sink_failure,
                           const PassProgress& progress, const std::atomic_bool& cancel,
                           const std::vector<unsigned char>& known)
{
    const std::vector<ImageBlock> blocks = image_blocks(plan, link.block_size());
    std::vector<unsigned char> run(static_cast<std::size_t>(blocks_per_checkpoint) *
                                   static_cast<std::size_t>(link.block_size()));
    PassResult pass;
    std::int32_t reported = 0;
    // Whatever ran before (detection, another pass) may have left another bank selected.
    link.forget_bank();

    for (std::size_t run_first = 0; run_first < blocks.size(); run_first += blocks_per_checkpoint) {
        const std::size_t run_last = std::min(blocks.size(), run_first + blocks_per_checkpoint);
        const std::int32_t run_start = blocks[run_first].offset;
        // Each block in image order, with progress; false once the user cancels.
        const auto block_done = [&](const AheadBlock& block) {
            to_normal_order(plan, block.buffer, block.length);
            const std::int32_t end = run_start + static_cast<std::int32_t>(block.buffer - run.data()) + block.length;
            if (progress && end > reported)
                progress(reported = end, plan.size);
            return !cancel.load();
        };
        std::vector<AheadBlock> run_blocks;
        for (std::size_t i = run_first; i < run_last; ++i) {
            const auto [offset, length] = blocks[i];
            const AheadBlock block{block_source(plan, offset), &run[static_cast<std::size_t>(offset - run_start)],
                                   length};
            // The card's first bytes read the same at address 0 whatever the layout.
            const bool is_known =
                block.source.address == offset && offset + length <= static_cast<std::int32_t>(known.size());
            if (!is_known) {
                run_blocks.push_back(block);
                continue;
            }
            std::copy_n(known.begin() + offset, length, block.buffer);
            if (!block_done(block)) {
                pass.result = failed(Outcome::canceled);
                return pass;
            }
        }
        // A stray byte still on its way when an answer was checked shifts the answers behind it
        // unseen, until a retry's quiet wait puts the stream back in step: so the blocks read
        // before the run's last retry are read again, and those after it stand once the
        // checkpoint finds the line quiet. Each round leaves fewer to read, so a noisy line is
        // read through; the link fails it only once nothing has got through for its trouble limit.
        while (!run_blocks.empty()) {
            std::size_t suspect = 0; // run_blocks[0, suspect) are read again
            int retries_seen = link.retries();
            const auto taken = [&](std::size_t i, const AheadBlock& block) {
                if (link.retries() != retries_seen) {
                    retries_seen = link.retries();
                    suspect = i;
                }
                return block_done(block);
            };
            std::size_t next = 0;
            const auto take_next = [&](const AheadBlock& block) { return taken(next++, block); };
            if (link.requests_ahead() > 0) {
                if (Result result = link.fetch_ahead(run_blocks, take_next); !result.ok()) {
                    pass.result = std::move(result);
                    return pass;
                }
            } else {
                for (const AheadBlock& block : run_blocks) {
                    if (Result result = link.fetch(block.source, block.buffer, block.length); !result.ok()) {
                        pass.result = std::move(result);
                        return pass;
                    }
                    if (!take_next(block)) {
                        pass.result = failed(Outcome::canceled);
                        return pass;
                    }
                }
            }
            switch (link.checkpoint()) {
            case InStepLink::Checkpoint::failed: pass.result = link.checkpoint_failure(); return pass;
            case InStepLink::Checkpoint::slipped: break; // every block of the round again
            case InStepLink::Checkpoint::quiet: run_blocks.resize(suspect); break;
            }
        }
        for (std::size_t i = run_first; i < run_last; ++i) {
            const auto [offset, length] = blocks[i];
            if (!sink(offset, &run[static_cast<std::size_t>(offset - run_start)], length)) {
                pass.result = sink_failure;
                return pass;
            }
            pass.delivered = offset + length;
        }
    }
    pass.result = success();
    return pass;
}

} // namespace zorvi
