#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "device/in_step_link.h"
#include "device/result.h"

namespace zorvi {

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

// Fetches the blocks in order with up to link.requests_ahead() requests waiting at the reader, as
// the wire times them: a request waits there from when it has come in whole until the answers
// before it are out, so requests for answers shorter than a request frame go out together.
// Every answer is read whole before the next is taken; one that comes short or late ends the
// requests in flight, puts the stream back in step and reads that block again on its own, as
// InStepLink::fetch does. A block that needs a bank select is fetched on its own, after every
// answer before it. Nothing is known to be in step until the caller's checkpoint.
// `done` is called with each block as soon as its bytes are in; when it returns false, what is in
// flight is dropped and the fetch ends with Outcome::canceled.
Result fetch_ahead(InStepLink& link, const std::vector<AheadBlock>& blocks,
                   const std::function<bool(const AheadBlock&)>& done);

// The same reads on a reader not yet known to take requests sent ahead: the second request goes
// out while the first answer streams in, and nothing more until its answer is in. A reader that does not queue costs one short wait, not a
// time-out of seconds: the later answers are waited for only as long as the wire needs for them,
// and whatever may have been left half in the reader's frame collector is flushed out before the
// stream is taken as in step again. `filled` counts the blocks from the first whose bytes came
// whole (in image order); the rest are for the caller to read one at a time.
struct AheadProbeResult {
    AheadProbe outcome = AheadProbe::failed;
    std::size_t filled = 0;
};
AheadProbeResult probe_ahead(InStepLink& link, const std::vector<AheadBlock>& blocks);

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

// Sends each line's byte writes and the request for its read-back, line after line, then reads
// all their answers in one go: the run waits once for the bridge's latency timer, not once per
// write. Only for a reader that takes a request while it answers (link.requests_ahead() of 1 or
// more): a write's one-byte answer, or a short read-back, goes out while the next frame is still
// coming in, so however long the run, no more than one request waits at the reader.
// The answers must come to the byte: short, late or one too many, and what is in flight is
// dropped, the stream put back in step and a retry counted; `answered` stays false and each write
// may or may not have reached the card, so the caller does them again on its own: a run is only
// for writes that may land twice. Nothing is known to be in step until the caller's checkpoint.
WritesAhead write_ahead(InStepLink& link, const std::vector<AheadLine>& lines);

} // namespace zorvi
