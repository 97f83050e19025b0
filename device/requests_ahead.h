#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/in_step_link.h"
#include "device/result.h"

namespace zorvi {

// What InStepLink's requests sent ahead (fetch_ahead, probe_ahead, write_ahead) take and give.
// Block requests sent ahead of their answers. The line is full duplex: while one answer streams
// in, the next request can travel out, so the reader can start the next answer the moment the
// last byte of the one before has left, and short answers share the bridge's packets instead of
// each waiting for its latency timer. Whether a reader's firmware takes a request that arrives
// while it is still sending is not known for every reader, so the first reads of a session that
// may go ahead ask it (probe_ahead), and only a reader that answered them all, whole and in step,
// gets requests sent ahead; the caller then checks their bytes (readings of the same bytes agree).

enum class AheadProbe {
    queues,        // every answer came whole and in step
    one_at_a_time, // the first answer came and the second was lost; the stream is in step again
    undecided,     // the answers came late or broke off later: one at a time for now, and
                   // nothing to remember
    failed,        // the link failed
};

// One block of a run: where it comes from and where its bytes go.
struct AheadBlock {
    BlockSource source;
    unsigned char* buffer = nullptr;
    int length = 0;
};

// What probe_ahead found: `filled` counts the blocks from the first whose bytes came whole (in
// image order); the rest are for the caller to read one at a time.
struct AheadProbeResult {
    AheadProbe outcome = AheadProbe::failed;
    std::size_t filled = 0;
};

// A byte write, with the value as it goes out.
struct ByteWrite {
    std::int32_t address = 0;
    unsigned char value = 0;
};

// Byte writes, and after them the read of the block they went to.
struct AheadLine {
    std::vector<ByteWrite> writes;
    std::int32_t read_back = 0;
    unsigned char* buffer = nullptr; // the block as read back, in image order
    int length = 0;
};

struct WritesAhead {
    bool answered = false; // every answer came whole and in step; the buffers hold the blocks
    Result result;         // not ok: the trouble kept coming, and the caller stops there
};

} // namespace zorvi
