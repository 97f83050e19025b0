#include "device/requests_ahead.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "device/abstract_port.h"
#include "device/commands.h"
#include "device/ft_device.h"

namespace zorvi {

namespace {

// Ten bit times a byte (start, eight data bits, stop).
std::chrono::microseconds wire_time(int bytes)
{
    return std::chrono::microseconds(10'000'000LL * bytes / link_baud_rate);
}

// How long an answer whose bytes follow right behind the last one read may take: its wire time,
// the bridge's latency timer, and room for a busy machine that keeps the USB thread away. A byte
// lost on the way costs this, not the port's time-out of seconds.
std::chrono::milliseconds answer_limit(int bytes)
{
    return std::chrono::ceil<std::chrono::milliseconds>(wire_time(bytes)) + std::chrono::milliseconds(250);
}

// The second answer of the probe is not waited for as long: a reader that dropped its request
// sends nothing, and every session on such a reader would otherwise pay the wait.
constexpr std::chrono::milliseconds probe_slack{60};

// Zeros start no frame: a reader drops them while it looks for a frame's marker, and one that
// kept the start of a dropped request completes that frame with them, fails its check and drops
// it. Two frames' worth leave its collector empty whatever it held.
constexpr int flush_bytes = 2 * frame_size;

bool send_request(AbstractPort* port, std::int32_t address, int length)
{
    CommandFrame frame = make_read_block_frame(address, length);
    return port->send_frame(frame.data()).ok();
}

} // namespace

AheadProbe probe_requests_ahead(InStepLink& link, std::int32_t address, const unsigned char* expected, int length)
{
    AbstractPort* port = link.port();
    const int first = std::max(length, 2);
    const int second = first / 2;
    if (!port->in_step() && !port->resync(InStepLink::checkpoint_quiet).ok())
        return AheadProbe::failed;

    std::vector<unsigned char> answers(static_cast<std::size_t>(first + second));
    if (!send_request(port, address, first) || !send_request(port, address, second))
        return AheadProbe::failed;
    const bool first_whole = port->read_data(answers.data(), first).ok();
    const bool second_whole =
        first_whole &&
        port->read_data_within(answers.data() + first, second,
                               std::chrono::ceil<std::chrono::milliseconds>(wire_time(second)) + probe_slack)
            .ok();
    reverse_bits(answers.data(), first + second);
    const bool whole = second_whole && port->in_step();
    const bool in_order = whole && std::memcmp(answers.data(), expected, static_cast<std::size_t>(first)) == 0 &&
                          std::memcmp(answers.data() + first, expected, static_cast<std::size_t>(second)) == 0;
    if (in_order)
        return AheadProbe::queues;
    if (whole) {
        // Both answers of the right length, but not the bytes: more likely a bit gone wrong on
        // the way than a reader that mixes up requests. Nothing to remember from that.
        return AheadProbe::undecided;
    }
    if (port->reader_unplugged())
        return AheadProbe::failed;

    static const unsigned char zeros[flush_bytes] = {};
    port->send_raw(zeros, flush_bytes);
    const Transfer dropped = port->resync(InStepLink::checkpoint_quiet * 4);
    if (!dropped.ok())
        return AheadProbe::failed;
    // The rest of the second answer, come late: the reader queued after all and the machine was
    // slow. Such a probe tells nothing worth remembering.
    if (first_whole && !second_whole && dropped.count > 0)
        return AheadProbe::undecided;
    return first_whole ? AheadProbe::one_at_a_time : AheadProbe::undecided;
}

Result fetch_ahead(InStepLink& link, const std::vector<AheadBlock>& blocks,
                   const std::function<bool(const AheadBlock&)>& done)
{
    AbstractPort* port = link.port();
    const auto depth = static_cast<std::size_t>(std::max(link.requests_ahead(), 0));
    std::size_t sent = 0; // blocks [next, sent) have their requests at the reader
    for (std::size_t next = 0; next < blocks.size(); ++next) {
        const AheadBlock& block = blocks[next];
        // The current block and up to `depth` after it; a select goes out only with nothing in
        // flight, since its one-byte answer must be read before the next request.
        while (sent < blocks.size() && sent - next <= depth && !link.needs_select(blocks[sent].source) &&
               send_request(port, blocks[sent].source.address, blocks[sent].length))
            ++sent;
        if (sent > next) {
            if (port->read_data_within(block.buffer, block.length, answer_limit(block.length)).ok()) {
                reverse_bits(block.buffer, block.length);
                if (done(block))
                    continue;
                port->resync(InStepLink::checkpoint_quiet);
                return failed(Outcome::canceled);
            }
            // Short, late or lost: what is still in flight goes, and this block is read on its own.
            // It counts as a retry, as trouble in a one-at-a-time exchange does.
            if (!link.count_retry())
                return InStepLink::give_up();
            port->resync(InStepLink::checkpoint_quiet * 4);
            sent = next;
        }
        if (Result result = link.fetch(block.source, block.buffer, block.length); !result.ok())
            return result;
        sent = next + 1;
        if (!done(block))
            return failed(Outcome::canceled);
    }
    return success();
}

WritesAhead write_ahead(InStepLink& link, const std::vector<AheadLine>& lines)
{
    AbstractPort* port = link.port();
    bool sent = true;
    int answer_bytes = 0;
    int frames = 0;
    for (const AheadLine& line : lines) {
        for (const ByteWrite& write : line.writes) {
            CommandFrame frame = make_write_byte_frame(write.address, write.value);
            sent = sent && port->send_frame(frame.data()).ok();
        }
        sent = sent && send_request(port, line.read_back, line.length);
        answer_bytes += static_cast<int>(line.writes.size()) + line.length;
        frames += static_cast<int>(line.writes.size()) + 1;
    }

    WritesAhead out;
    std::vector<unsigned char> in(static_cast<std::size_t>(answer_bytes));
    // The frames may still be crossing the line when the last send returns: the limit counts
    // them as well as the answers.
    if (sent &&
        port->read_data_within(in.data(), answer_bytes, answer_limit(frames * frame_size + answer_bytes)).ok() &&
        port->in_step()) {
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
    if (!link.count_retry()) {
        out.result = InStepLink::give_up();
        return out;
    }
    // Whether the line goes quiet is the next exchange's to find out: it says so in its own words.
    port->resync(InStepLink::checkpoint_quiet * 4);
    return out;
}

} // namespace zorvi
