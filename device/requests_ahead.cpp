#include "device/requests_ahead.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "device/clock.h"
#include "device/commands.h"
#include "device/transport.h"
#include "device/usb_port_win.h"

namespace zorvi {

namespace {

// The later answers of the probe are not waited for as long: a reader that dropped its request
// sends nothing, and every session on such a reader would otherwise pay the wait. An answer that
// comes later than this on a busy machine shows up while the line is made quiet, and the probe
// then decides nothing.
constexpr std::chrono::milliseconds probe_slack{10};

// Zeros start no frame: a reader drops them while it looks for a frame's marker, and one that
// kept the start of a dropped request completes that frame with them, fails its check and drops
// it. Two frames' worth leave its collector empty whatever it held.
constexpr int flush_bytes = 2 * frame_size;

// What a reader that lost requests may keep of them is flushed out of its frame collector.
void flush_dropped_requests(USBPortWin* port)
{
    static const unsigned char zeros[flush_bytes] = {};
    port->send_raw(zeros, flush_bytes);
}

// At most this many requests out at once, whatever their answers.
constexpr std::size_t most_in_flight = 16;

// The reader's side of the requests sent ahead, as the wire times it: when each request has come
// in whole, and when the reader can start its answer, once the answers before it have gone out.
// A request waits at the reader from the one to the other. So requests for short answers can go
// out together (each comes in after the answer before it has gone), while one behind a long
// answer waits; `depth` bounds how many wait at once.
class ReaderSide {
public:
    explicit ReaderSide(Clock& clock) : clock_(clock) {}

    bool may_send(std::size_t depth) const
    {
        const Times t = times_if_sent(0);
        const auto waiting =
            std::count_if(in_flight_.begin(), in_flight_.end(), [&](const Times& r) { return r.start > t.arrival; });
        return static_cast<std::size_t>(waiting) + (t.start > t.arrival ? 1 : 0) <= depth &&
               in_flight_.size() < most_in_flight;
    }
    void sent(int length)
    {
        const Times t = times_if_sent(length);
        line_free_ = t.arrival;
        reader_free_ = t.end;
        in_flight_.push_back(t);
    }
    // An answer is in: its request has left the reader, and the reader's line has got at least as
    // far as that answer's end, however slowly the clock here seems to move.
    void answered()
    {
        if (in_flight_.empty())
            return;
        known_ = std::max(known_, in_flight_.front().end);
        in_flight_.erase(in_flight_.begin());
    }
    // Nothing in flight any more (the line was made quiet, or an exchange went on its own).
    void idle()
    {
        in_flight_.clear();
        line_free_ = reader_free_ = known_ = Clock::TimePoint{};
    }

private:
    struct Times {
        Clock::TimePoint arrival; // the request has come in whole
        Clock::TimePoint start;   // its answer starts
        Clock::TimePoint end;     // its answer has gone out
    };
    Times times_if_sent(int length) const
    {
        const Clock::TimePoint arrival = std::max({clock_.now(), line_free_, known_}) + wire_time(frame_size);
        const Clock::TimePoint start = std::max(arrival, reader_free_);
        return {arrival, start, start + wire_time(length)};
    }

    Clock& clock_;
    Clock::TimePoint line_free_{};
    Clock::TimePoint reader_free_{};
    Clock::TimePoint known_{};
    std::vector<Times> in_flight_; // the requests sent and not answered yet, in order
};

// Whether the answers since `first` look like those of a reader that dropped a request sent
// while it was answering: nothing at all came for `failed`, or the answers after the dropped one
// came each a block early, so that `failed` came short by exactly that block's length. Noise
// loses a byte or a few, not a whole answer.
bool lost_behind_another(const std::vector<AheadBlock>& blocks, std::size_t first, std::size_t failed, int count)
{
    if (failed <= first)
        return false;
    if (count == 0)
        return true;
    const int missing = blocks[failed].length - count;
    return std::any_of(blocks.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                       blocks.begin() + static_cast<std::ptrdiff_t>(failed),
                       [&](const AheadBlock& block) { return block.length == missing; });
}

} // namespace

Result InStepLink::fetch_ahead(const std::vector<AheadBlock>& blocks,
                               const std::function<bool(const AheadBlock&)>& done)
{
    ReaderSide reader(port_->clock());
    std::size_t sent = 0;  // blocks [next, sent) have their requests at the reader
    std::size_t first = 0; // the block whose request went out with nothing in flight before it
    for (std::size_t next = 0; next < blocks.size(); ++next) {
        const AheadBlock& block = blocks[next];
        // The current block and those after it that the reader can take; a select goes out only
        // with nothing in flight, since its one-byte answer must be read before the next request.
        // With no request allowed to wait (a reader that does not queue), nothing goes out before
        // the answer before it is in, however short.
        const auto depth = static_cast<std::size_t>(std::max(requests_ahead_, 0));
        if (sent == next)
            first = next;
        while (sent < blocks.size() && (sent == next || (depth > 0 && reader.may_send(depth))) &&
               !needs_select(blocks[sent].source) &&
               send_block_request(port_, blocks[sent].source.address, blocks[sent].length)) {
            reader.sent(blocks[sent].length);
            ++sent;
        }
        if (sent > next) {
            const Transfer answer = read_block_answer(port_, block.buffer, block.length, answer_limit(block.length));
            if (answer.ok()) {
                reader.answered();
                ++answers_since_retry_;
                if (done(block))
                    continue;
                port_->resync(InStepLink::checkpoint_quiet);
                return failed(Outcome::canceled);
            }
            if (port_->canceled())
                return failed(Outcome::canceled);
            // Short, late or lost: what is still in flight goes, and this block is read on its own.
            // It counts as a retry, as trouble in a one-at-a-time exchange does. Requests that were
            // waiting behind it may have been lost by a reader that does not queue after all (the
            // same bridge in front of another reader, or other firmware), or cut by noise: either
            // way one request at a time reads on without them, so the rest of the session does.
            if (!count_retry())
                return InStepLink::give_up();
            if (depth > 0) {
                flush_dropped_requests(port_);
                stop_requests_ahead(lost_behind_another(blocks, first, next, answer.count));
            }
            if (const Transfer quiet = port_->resync(InStepLink::checkpoint_quiet * 4);
                quiet.result.outcome == Outcome::canceled)
                return quiet.result;
            sent = next;
        }
        reader.idle();
        if (Result result = fetch(block.source, block.buffer, block.length); !result.ok())
            return result;
        sent = next + 1;
        if (!done(block))
            return failed(Outcome::canceled);
    }
    return success();
}

AheadProbeResult InStepLink::probe_ahead(const std::vector<AheadBlock>& blocks)
{
    if (blocks.empty())
        return {AheadProbe::undecided, 0};
    if (!port_->in_step() && !port_->resync(InStepLink::checkpoint_quiet).ok())
        return {AheadProbe::failed, 0};

    // One request waiting at the reader while it answers another, as fetch_ahead keeps them.
    ReaderSide reader(port_->clock());
    std::size_t sent = 0;
    std::size_t filled = 0;
    const auto send_more = [&] {
        // Until the second answer is in, nothing more: a reader that lost the second request would
        // answer a third in its place.
        const bool asked = sent < 2 || filled >= 2;
        while (sent < blocks.size() && (sent == filled || (asked && reader.may_send(1))) &&
               send_block_request(port_, blocks[sent].source.address, blocks[sent].length)) {
            reader.sent(blocks[sent].length);
            ++sent;
        }
    };
    send_more();
    for (; filled < blocks.size() && filled < sent; send_more()) {
        const AheadBlock& block = blocks[filled];
        const auto limit = filled == 0
                               ? answer_limit(block.length)
                               : std::chrono::ceil<std::chrono::milliseconds>(wire_time(block.length)) + probe_slack;
        if (!read_block_answer(port_, block.buffer, block.length, limit).ok())
            break;
        reader.answered();
        ++filled;
    }
    if (filled == blocks.size() && port_->in_step())
        return {AheadProbe::queues, filled};
    if (port_->reader_unplugged())
        return {AheadProbe::failed, 0};

    // Before the second answer came, nothing went out behind its request: only that short answer
    // can still be on its way, and twice a checkpoint's quiet sees it and whatever the zeros stir
    // up. Later, a long answer may still be streaming in.
    flush_dropped_requests(port_);
    const Transfer dropped = port_->resync(InStepLink::checkpoint_quiet * (filled < 2 ? 2 : 4));
    if (!dropped.ok())
        return {AheadProbe::failed, 0};
    // Bytes that came after all (the reader queued and the machine was slow), or a stream that
    // broke off later: nothing worth remembering, and with bytes dropped to make the line quiet no
    // answer taken is known to be in step, so none is kept.
    if (dropped.count > 0) {
        // A slip like any other, counted with the link's trouble.
        count_retry();
        return {AheadProbe::undecided, 0};
    }
    if (filled != 1)
        return {AheadProbe::undecided, 0};
    return {AheadProbe::one_at_a_time, filled};
}

WritesAhead InStepLink::write_ahead(const std::vector<AheadLine>& lines)
{
    bool sent = true;
    int answer_bytes = 0;
    int frames = 0;
    for (const AheadLine& line : lines) {
        for (const ByteWrite& write : line.writes) {
            CommandFrame frame = make_write_byte_frame(write.address, write.value);
            sent = sent && port_->send_frame(frame.data()).ok();
        }
        sent = sent && send_block_request(port_, line.read_back, line.length);
        answer_bytes += static_cast<int>(line.writes.size()) + line.length;
        frames += static_cast<int>(line.writes.size()) + 1;
    }

    WritesAhead out;
    std::vector<unsigned char> in(static_cast<std::size_t>(answer_bytes));
    // The frames may still be crossing the line when the last send returns: the limit counts
    // them as well as the answers.
    if (sent &&
        port_->read_data_within(in.data(), answer_bytes, answer_limit(frames * frame_size + answer_bytes)).ok() &&
        port_->in_step()) {
        const unsigned char* next = in.data();
        for (const AheadLine& line : lines) {
            next += line.writes.size(); // the writes' answers carry nothing but their coming
            std::memcpy(line.buffer, next, static_cast<std::size_t>(line.length));
            reverse_bits(line.buffer, line.length);
            next += line.length;
        }
        out.answered = true;
        return out;
    }
    if (!count_retry()) {
        out.result = InStepLink::give_up();
        return out;
    }
    // Whether the line goes quiet is the next exchange's to find out: it says so in its own words.
    port_->resync(InStepLink::checkpoint_quiet * 4);
    return out;
}

} // namespace zorvi
