#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "device/clock.h"

#include "device/result.h"

namespace zorvi {

class USBPortWin;
struct AheadBlock;
struct AheadLine;
struct AheadProbeResult;
struct WritesAhead;

// Where one block of the image comes from: the card address to read, after a bank-select write
// when the card needs one. `bank_window` is where the selected bank shows: the select is taken
// only once a short read there confirms the switch.
struct BlockSource {
    std::int32_t address = 0;
    bool select_bank = false;
    std::int32_t select_address = 0;
    std::int32_t bank_window = 0;
};

// Block reads and bank-select writes that keep the reader's stream in step. Every answer has a
// known length: a byte write is answered by exactly one byte, a block read by exactly its
// length, and nothing may be waiting once an answer has been read. A slip (a stray, doubled or
// late byte) or a short answer purges the link and does the whole exchange again; each such
// retry is counted. A noisy line is read through for as long as answers keep getting through:
// only trouble_limit without a single answer confirmed in step ends in a failure, never a
// shifted image.
//
// A stray byte that is still on its way when an answer has been read shows only later, one byte
// behind every answer that follows. checkpoint() is where that is settled: a moment of quiet on
// the line after a run of answers proves every byte of the run was where it belonged.
class InStepLink {
public:
    // How often the backup-RAM session tries one exchange before it gives up.
    static constexpr int attempts_per_block = 4;
    // Well above the bridge's 2 ms latency timer and the USB polling interval, so a byte on its
    // way is seen.
    static constexpr std::chrono::milliseconds checkpoint_quiet{5};
    // So long with not one answer confirmed in step, and the line is not going to carry a dump;
    // the last retry's wait ends a few seconds later at most.
    static constexpr std::chrono::seconds trouble_limit{15};
    // The bytes of the bank window a select is checked by, and how many selects it may take.
    static constexpr int bank_check_length = 16;
    static constexpr int selects_per_bank = 4;

    explicit InStepLink(USBPortWin* port) : port_(port) {}

    // Fills `buffer` with the block's `length` bytes in image order. Outcome::timeout when the
    // reader fell silent; Outcome::failure when the stream would not stay in step.
    Result fetch(const BlockSource& source, unsigned char* buffer, int length);

    enum class Checkpoint { quiet, slipped, failed };
    // Waits for the line to stay quiet. `slipped`: bytes came after the last answer (dropped now,
    // counted as a retry), so the answers since the last quiet checkpoint may be a byte off and
    // must be read again. `failed`: the line would not go quiet, or too many retries
    // (checkpoint_failure() says which).
    Checkpoint checkpoint();
    const Result& checkpoint_failure() const { return checkpoint_failure_; }
    // A fetch confirmed by a checkpoint, repeated while the checkpoint finds a slip.
    Result fetch_confirmed(const BlockSource& source, unsigned char* buffer, int length);

    // Counts a retry that the caller makes; false once retries have gone on for trouble_limit
    // without a checkpoint that confirmed an answer.
    bool count_retry();
    // For a caller whose retries ran out: the failure of a stream that keeps slipping.
    static Result give_up();

    // The length of the blocks to read: the port's long read size (whole packets of the bridge).
    int block_size() const;

    int retries() const { return retries_; }

    // The bank register is written only when a block needs another bank than the last select
    // that was answered in step; after any trouble it is written again. Whoever writes the
    // card's registers behind the link's back forgets it here.
    void forget_bank() { selected_bank_.reset(); }
    // True when fetching `source` writes the bank register first.
    bool needs_select(const BlockSource& source) const
    {
        return source.select_bank && selected_bank_ != source.select_address;
    }

    // Requests sent ahead of their answers (the types are in requests_ahead.h, with what they are
    // for).
    // Fetches the blocks in order with up to requests_ahead() requests waiting at the reader, as
    // the wire times them: a request waits there from when it has come in whole until the answers
    // before it are out, so requests for answers shorter than a request frame go out together.
    // Every answer is read whole before the next is taken; one that comes short or late ends the
    // requests in flight, puts the stream back in step and reads that block again on its own, as
    // fetch does. A block that needs a bank select is fetched on its own, after every answer
    // before it. Nothing is known to be in step until the caller's checkpoint.
    // `done` is called with each block as soon as its bytes are in; when it returns false, what
    // is in flight is dropped and the fetch ends with Outcome::canceled.
    Result fetch_ahead(const std::vector<AheadBlock>& blocks, const std::function<bool(const AheadBlock&)>& done);
    // The same reads on a reader not yet known to take requests sent ahead: the second request
    // goes out while the first answer streams in, and nothing more until its answer is in. A
    // reader that does not queue costs one short wait, not a time-out of seconds: the later
    // answers are waited for only as long as the wire needs for them, and whatever may have been
    // left half in the reader's frame collector is flushed out before the stream is taken as in
    // step again.
    AheadProbeResult probe_ahead(const std::vector<AheadBlock>& blocks);
    // Sends each line's byte writes and the request for its read-back, line after line, then
    // reads all their answers in one go: the run waits once for the bridge's latency timer, not
    // once per write. Only for a reader that takes a request while it answers (requests_ahead()
    // of 1 or more): a write's one-byte answer, or a short read-back, goes out while the next
    // frame is still coming in, so however long the run, no more than one request waits at the
    // reader. The answers must come to the byte: short, late or one too many, and what is in
    // flight is dropped, the stream put back in step and a retry counted; `answered` stays false
    // and each write may or may not have reached the card, so the caller does them again on its
    // own: a run is only for writes that may land twice. Nothing is known to be in step until the
    // caller's checkpoint.
    WritesAhead write_ahead(const std::vector<AheadLine>& lines);

    // How many block requests may wait at the reader while an answer streams in (0: one request
    // at a time). Set only for a reader known to take them.
    int requests_ahead() const { return requests_ahead_; }
    void set_requests_ahead(int depth) { requests_ahead_ = ahead_failed_ ? 0 : depth; }
    // Requests sent ahead came back short, late or garbled: from here on one request at a time,
    // whatever any caller sets, and what was known of the reader's queueing no longer holds.
    // `lost`: an answer behind another never came at all, as from a reader that does not queue.
    void stop_requests_ahead(bool lost)
    {
        requests_ahead_ = 0;
        ahead_failed_ = true;
        probe_pending_ = false;
        if (lost)
            learned_queueing_ = false;
        else if (learned_queueing_ == true)
            learned_queueing_.reset();
    }
    bool ahead_failed() const { return ahead_failed_; }
    // For a reader not yet known either way: the next reads that may go ahead ask it
    // (probe_ahead), and what they found is kept for whoever remembers readers.
    void allow_probe() { probe_pending_ = !ahead_failed_; }
    bool probe_pending() const { return probe_pending_; }
    // The probe's answer, once its bytes were checked; nothing when it told nothing for sure.
    void probe_done(std::optional<bool> queues)
    {
        probe_pending_ = false;
        learned_queueing_ = queues;
        requests_ahead_ = queues.value_or(false) && !ahead_failed_ ? 1 : 0;
    }
    std::optional<bool> learned_queueing() const { return learned_queueing_; }
    USBPortWin* port() const { return port_; }

private:
    // One exchange; true when every answer came whole and nothing more was waiting.
    bool exchange(const BlockSource& source, unsigned char* buffer, int length, int* received);
    // Writes the bank select until it is known to have taken; as exchange() for its answers.
    bool select_bank(const BlockSource& source, int* received);

    USBPortWin* port_;
    int retries_ = 0;
    // Answers that came whole and in step since the last retry: a quiet checkpoint after one of
    // them confirms it, and that is progress.
    int answers_since_retry_ = 0;
    // The first retry since the last checkpoint that confirmed an answer.
    std::optional<Clock::TimePoint> trouble_since_;
    Result checkpoint_failure_;
    std::optional<std::int32_t> selected_bank_;
    int requests_ahead_ = 0;
    bool probe_pending_ = false;
    std::optional<bool> learned_queueing_;
    bool ahead_failed_ = false;
};

} // namespace zorvi
