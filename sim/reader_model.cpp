/*
 * Simulates a reader device that talks to a host over a byte link. Host bytes are gathered into
 * 72-byte frames, checked by marker and CRC, and decoded into device-info, block-read and
 * byte-write commands, which are answered from a HuCard through a model of the slot, with
 * configured faults injected along the way. Each answer is queued as a chunk whose bytes get
 * arrival times under link timing. host_available, host_read and the arrival queries hand those
 * bytes out only once the clock has passed them. Public methods take the mutex, and the *_locked
 * helpers expect the caller to hold it.
 */
#include "sim/reader_model.h"

#include <algorithm>

#include "device/commands.h"

namespace zorvi {

namespace {

// The device-info reply is as long as the 72-byte frames handled here.
constexpr std::size_t reply_frame_size = 72;

// Least significant byte first: bytes {0x00, 0x10, 0x02} give 0x02, then 0x0210, then 0x021000.
std::uint32_t little_endian(const std::array<std::uint8_t, 72>& frame, int offset, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | frame[offset + i];
    return value;
}

// The CRC-16 covers frame_size bytes and is stored high byte first, so a CRC of 0x1234 must appear
// as 0x12 followed by 0x34.
bool frame_is_valid(const std::array<std::uint8_t, 72>& frame)
{
    if (frame[frame_marker_offset] != frame_marker)
        return false;
    const std::uint16_t crc = crc16_frame(frame.data(), frame_size);
    return frame[frame_crc_offset] == (crc >> 8) && frame[frame_crc_offset + 1] == (crc & 0xFF);
}

} // namespace

ReaderModel::ReaderModel(HuCard card, ReaderConfig config, Clock& clock)
    : card_(std::move(card)), config_(config), clock_(clock)
{
    // Starts with bank 0 selected, as after a real power-up.
    card_.power_up();
    // The +1 keeps a zero seed from giving a zero xorshift state, which would stay zero forever:
    // seed 0 gives state 1.
    flip_state_ = config_.faults.flip_seed * 0x9E3779B97F4A7C15ull + 1;
    garble_state_ = config_.faults.garble_seed * 0xD1B54A32D192ED03ull + 1;
}

bool ReaderModel::host_write(const std::uint8_t* data, std::size_t count)
{
    std::lock_guard lock(mutex_);
    const auto& unplug_after = config_.faults.unplug_after_blocks;
    // The unplug takes effect on the first write after enough blocks were answered: queued answers
    // and any half-built frame are dropped, and every later call returns false.
    if (!unplugged_ && unplug_after && blocks_answered_ >= *unplug_after) {
        unplugged_ = true;
        drop_outgoing_locked();
        partial_count_ = 0;
    }
    if (unplugged_)
        return false;
    if (count == 0)
        return true;

    if (!config_.link_timing) {
        // Without link timing each byte counts as received at the earliest time point, and
        // "sending" means some answer is still unread.
        for (std::size_t i = 0; i < count; ++i)
            if (!lost_while_sending_locked(Clock::TimePoint::min()))
                take_byte_locked(data[i], Clock::TimePoint::min());
        return true;
    }
    // The bytes queue behind whatever is still on the host line, ten bit times each.
    const Clock::TimePoint start = std::max(clock_.now(), host_line_free_);
    for (std::size_t i = 0; i < count; ++i) {
        Clock::TimePoint at = start + byte_time * static_cast<long>(i + 1);
        if (lost_while_sending_locked(at))
            continue;
        // A byte kept while the reader was sending is looked at once the answer is out.
        take_byte_locked(data[i], config_.queues_requests ? at : std::max(at, device_line_free_));
    }
    host_line_free_ = start + byte_time * static_cast<long>(count);
    return true;
}

bool ReaderModel::sending_locked(Clock::TimePoint at) const
{
    // Without link timing an answer is on its way until the host has read all of it.
    if (config_.link_timing)
        return at < device_line_free_;
    // Any chunk with unread bytes counts as an answer in progress.
    return std::any_of(outgoing_.begin(), outgoing_.end(), [](const Chunk& c) { return c.read < c.bytes.size(); });
}

bool ReaderModel::lost_while_sending_locked(Clock::TimePoint at)
{
    // Models a two-byte receive FIFO: while one answer is being sent, the first two host bytes are
    // kept and the third and later ones are lost.
    if (config_.queues_requests || !sending_locked(at))
        return false;
    // answers_sent_ marks which answer is in progress; a new one resets the count of kept bytes.
    if (busy_answer_ != answers_sent_) {
        busy_answer_ = answers_sent_;
        kept_while_busy_ = 0;
    }
    constexpr int receive_fifo = 2;
    return ++kept_while_busy_ > receive_fifo;
}

void ReaderModel::take_byte_locked(std::uint8_t byte, Clock::TimePoint received_at)
{
    // Bytes before a marker are skipped until a frame can start.
    if (partial_count_ == 0 && byte != frame_marker)
        return; // not the start of a frame
    partial_frame_[partial_count_++] = byte;
    if (partial_count_ < partial_frame_.size())
        return;

    if (frame_is_valid(partial_frame_)) {
        partial_count_ = 0;
        // Counts valid requests that came in while an answer was still going out.
        if (sending_locked(received_at))
            ++requests_while_sending_;
        handle_frame_locked(partial_frame_, received_at);
        return;
    }
    // Resynchronise: the frame may have started later than the byte we took as its marker.
    const auto next = std::find(partial_frame_.begin() + 1, partial_frame_.end(), frame_marker);
    partial_count_ = static_cast<std::size_t>(partial_frame_.end() - next);
    std::copy(next, partial_frame_.end(), partial_frame_.begin());
}

void ReaderModel::handle_frame_locked(const std::array<std::uint8_t, 72>& frame, Clock::TimePoint received_at)
{
    // Every valid frame is recorded, even when the silent or stall faults leave it unanswered.
    ReceivedCommand command;
    command.command = frame[frame_command_offset];
    command.length = little_endian(frame, frame_length_offset, 3);
    command.address = little_endian(frame, frame_address_offset, 4);
    command.value = frame[frame_value_offset];
    command.received_at = received_at;
    received_.push_back(command);

    const ReaderFaults& faults = config_.faults;
    if (faults.silent)
        return;
    // Once the stall count is reached, no command of any kind is answered.
    if (faults.stall_after_blocks && blocks_answered_ >= *faults.stall_after_blocks)
        return;

    switch (command.command) {
    case command_device_info: {
        // This fault replaces the whole reply with a single status byte.
        if (faults.status_byte) {
            auto answer = take_buffer_locked(1);
            answer[0] = *faults.status_byte;
            send_locked(std::move(answer), received_at);
            return;
        }
        auto reply = take_buffer_locked(reply_frame_size);
        std::fill(reply.begin(), reply.end(), 0);
        reply[frame_command_offset] = command_device_info;
        reply[reply_version_offset] = config_.firmware[0];
        reply[reply_version_offset + 1] = config_.firmware[1];
        std::copy(config_.info_bytes.begin(), config_.info_bytes.end(), reply.begin() + reply_info_offset);
        seal_frame(reply.data()); // marker and CRC-16, as on the host's frames
        // replies_sent_ picks which reply is flipped. The flip comes after sealing, so that reply
        // fails its CRC check.
        if (faults.flip_reply && *faults.flip_reply == replies_sent_)
            reply[reply_version_offset] ^= 0x80; // on the wire, after the CRC was made
        ++replies_sent_;
        send_locked(std::move(reply), received_at);
        return;
    }
    case command_read_block: {
        std::size_t count = command.length;
        // A negative short_block_bytes clips the block to zero bytes, which sends no answer at
        // all.
        if (faults.short_block && *faults.short_block == blocks_answered_)
            count = std::min<std::size_t>(count, static_cast<std::size_t>(std::max(0, faults.short_block_bytes)));
        const bool extra = faults.extra_byte_after_block && *faults.extra_byte_after_block == blocks_answered_;
        const bool flip_this = faults.flip_block && *faults.flip_block == blocks_answered_;
        // The drop fault needs a byte left to drop, measured after any shortening.
        const bool drop = faults.drop_block && *faults.drop_block == blocks_answered_ && count > 0;
        // The counter advances before the zero-count return, so an empty block still moves later
        // fault indices and the stall and unplug counts.
        ++blocks_answered_;
        if (count == 0)
            return;
        // The reader puts the card's data lines on the wire in the opposite bit order.
        auto data = take_buffer_locked(count + (extra ? 1 : 0));
        read_slot_locked(command.address, data.data(), count);
        reverse_bits(data.data(), static_cast<int>(count));
        // Only blocks at or above flip_from can be hit. One in flip_one_in of them gets a single
        // bit flipped, with both choices drawn from the seeded generator.
        if (faults.flip_one_in > 0 && command.address >= faults.flip_from) {
            // xorshift64: the same seed gives the same flips, run after run.
            auto next = [this] {
                flip_state_ ^= flip_state_ << 13;
                flip_state_ ^= flip_state_ >> 7;
                flip_state_ ^= flip_state_ << 17;
                return flip_state_;
            };
            if (next() % static_cast<std::uint64_t>(faults.flip_one_in) == 0) {
                const std::uint64_t bit = next() % (count * 8);
                data[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
            }
        }
        if (flip_this) {
            // The bit from the block number, so that the table of faults flips different bits.
            const std::size_t bit = static_cast<std::size_t>(*faults.flip_block * 37 + 11) % (count * 8);
            data[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        }
        if (extra)
            data[count] = 0x5A;
        // Removes the middle data byte, index 32 for a 64-byte block, leaving the answer one byte
        // short.
        if (drop)
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(count / 2));
        // Line garbling comes last, so it acts on the answer as it leaves.
        garble_locked(data);
        send_locked(std::move(data), received_at);
        return;
    }
    case command_write_byte: {
        std::uint8_t value = command.value;
        // With reversed writes, the card sees the value with its bit order mirrored.
        if (config_.reversed_writes)
            reverse_bits(&value, 1);
        const std::uint32_t on_card = command.address % HuCard::address_space;
        // Only writes into the mapper's bank-select range count as selects. The ignored_select
        // fault skips the card write for one of them, yet that select is still counted and
        // answered.
        const bool select =
            card_.has_mapper() && on_card >= HuCard::bank_select_first && on_card <= HuCard::bank_select_last;
        if (!(select && faults.ignored_select && *faults.ignored_select == selects_seen_))
            card_.write(command.address, value);
        if (select)
            ++selects_seen_;
        // A doubled answer sends two write_answer bytes for one write.
        const bool doubled = faults.double_write_answer && *faults.double_write_answer == writes_answered_;
        ++writes_answered_;
        auto answer = take_buffer_locked(doubled ? 2 : 1);
        std::fill(answer.begin(), answer.end(), write_answer);
        garble_locked(answer);
        send_locked(std::move(answer), received_at);
        return;
    }
    default: return; // unknown commands get no answer
    }
}

// Shared by the floating slot, the loose slot and the changing regions, so their noise draws
// interleave in call order.
std::uint64_t ReaderModel::noise_locked()
{
    // xorshift64: enough for bus noise, and the same on every platform.
    noise_state_ ^= noise_state_ << 13;
    noise_state_ ^= noise_state_ >> 7;
    noise_state_ ^= noise_state_ << 17;
    return noise_state_;
}

void ReaderModel::garble_locked(std::vector<std::uint8_t>& answer)
{
    const long one_in = config_.faults.garble_one_in;
    if (one_in <= 0 || answer.empty())
        return;
    // xorshift64, seeded apart from the bus noise, so a seed gives the same line every run.
    auto next = [this] {
        garble_state_ ^= garble_state_ << 13;
        garble_state_ ^= garble_state_ >> 7;
        garble_state_ ^= garble_state_ << 17;
        return garble_state_;
    };
    // Only one answer in one_in is garbled.
    if (next() % static_cast<std::uint64_t>(one_in) != 0)
        return;
    for (std::uint8_t& byte : answer)
        byte ^= static_cast<std::uint8_t>(next() | 1); // never the byte that was sent
    // A one-byte answer that lost its byte would look like a silent reader, which a noisy line
    // is not: it gains one instead.
    const std::uint64_t where = next();
    // A one-byte answer always gains a byte. Longer ones lose or gain one depending on the low bit
    // of the draw.
    if (answer.size() > 1 && where % 2 == 0)
        answer.erase(answer.begin() + static_cast<std::ptrdiff_t>(where / 2 % answer.size()));
    else
        answer.push_back(static_cast<std::uint8_t>(where >> 8));
}

void ReaderModel::read_slot_locked(std::uint32_t address, std::uint8_t* out, std::size_t count)
{
    read_bus_locked(address, out, count);
    const ReaderFaults& faults = config_.faults;
    // The later faults act only when a card is seated, firmly or loosely. Empty and floating slots
    // return bus values untouched.
    if (config_.slot != SlotState::card && config_.slot != SlotState::loose)
        return;
    for (const ReaderConfig::Changing& region : config_.changing)
        for (std::size_t i = 0; i < count; ++i)
            if (const std::uint32_t a = static_cast<std::uint32_t>((address + i) % HuCard::address_space);
                a >= region.start && a - region.start < region.size)
                out[i] = static_cast<std::uint8_t>(noise_locked() >> 24);
    if (faults.dead_bank) {
        // 8K banks: address 0x4000 is bank 2.
        constexpr std::uint32_t bank_size = 0x2000;
        for (std::size_t i = 0; i < count; ++i)
            if (((address + i) % HuCard::address_space) / bank_size == *faults.dead_bank)
                out[i] = 0xFF;
    }
    if (faults.stuck_bit) {
        const auto mask = static_cast<std::uint8_t>(1u << *faults.stuck_bit);
        // The stuck bit is applied last, so a bit stuck low wins over a dead bank's 0xFF.
        for (std::size_t i = 0; i < count; ++i)
            out[i] = faults.stuck_bit_value ? out[i] | mask : out[i] & static_cast<std::uint8_t>(~mask);
    }
}

void ReaderModel::read_bus_locked(std::uint32_t address, std::uint8_t* out, std::size_t count)
{
    switch (config_.slot) {
    case SlotState::card: card_.read_block(address, out, count); return;
    case SlotState::empty: std::fill_n(out, count, std::uint8_t{0xFF}); return;
    case SlotState::floating:
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<std::uint8_t>(noise_locked() >> 24);
        return;
    case SlotState::loose:
        // About one byte in fifty loses one of its data lines (read as 0).
        card_.read_block(address, out, count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t r = noise_locked();
            // A byte is hit when the draw is a multiple of 50, and its higher bits choose which
            // line drops.
            if (r % 50 == 0)
                out[i] = static_cast<std::uint8_t>(out[i] & ~(1u << ((r >> 8) % 8)));
        }
        return;
    }
}

// Reuses a recycled vector's capacity when one is available; resize sets the length the caller
// asked for.
std::vector<std::uint8_t> ReaderModel::take_buffer_locked(std::size_t count)
{
    std::vector<std::uint8_t> buffer;
    if (!spare_buffers_.empty()) {
        buffer = std::move(spare_buffers_.back());
        spare_buffers_.pop_back();
    }
    buffer.resize(count);
    return buffer;
}

void ReaderModel::recycle_locked(std::vector<std::uint8_t> buffer)
{
    // A handful is enough: the host reads one answer before it asks for the next.
    if (spare_buffers_.size() < 8)
        spare_buffers_.push_back(std::move(buffer));
}

void ReaderModel::send_locked(std::vector<std::uint8_t> bytes, Clock::TimePoint ready_at)
{
    Chunk chunk;
    chunk.bytes = std::move(bytes);
    // Counted for every answer, replies and data alike. lost_while_sending_locked uses it to tell
    // answers apart.
    ++answers_sent_;
    if (config_.link_timing) {
        // The device line carries one answer after the other; each byte lands ten bit times
        // after the previous one.
        const Clock::TimePoint start = std::max(ready_at, device_line_free_);
        chunk.first_arrival = start + byte_time;
        chunk.spacing = byte_time;
        device_line_free_ = start + byte_time * static_cast<long>(chunk.bytes.size());
    } else {
        // An untimed chunk arrives all at once and at any time.
        chunk.first_arrival = Clock::TimePoint::min();
        chunk.spacing = Clock::Duration::zero();
    }
    outgoing_.push_back(std::move(chunk));
}

std::size_t ReaderModel::arrived_in_locked(const Chunk& chunk, Clock::TimePoint now) const
{
    if (chunk.spacing == Clock::Duration::zero())
        return now >= chunk.first_arrival ? chunk.bytes.size() : 0;
    if (now < chunk.first_arrival)
        return 0;
    // Example: with 10 µs spacing and now 25 µs after the first arrival, steps is 2, so 3 bytes
    // have landed, capped at the chunk size.
    const auto steps = static_cast<std::size_t>((now - chunk.first_arrival) / chunk.spacing);
    return std::min(chunk.bytes.size(), steps + 1);
}

std::size_t ReaderModel::arrived_locked(Clock::TimePoint now) const
{
    std::size_t total = 0;
    for (const Chunk& chunk : outgoing_) {
        const std::size_t arrived = arrived_in_locked(chunk, now);
        total += arrived - chunk.read;
        // Counts only bytes that are arrived and unread, in order.
        if (arrived < chunk.bytes.size())
            break; // later chunks queue behind this one
    }
    return total;
}

std::size_t ReaderModel::host_available()
{
    std::lock_guard lock(mutex_);
    if (outgoing_.empty())
        return 0;
    // The maximum time point makes every queued byte count as arrived when timing is off.
    return arrived_locked(config_.link_timing ? clock_.now() : Clock::TimePoint::max());
}

std::size_t ReaderModel::host_read(std::uint8_t* out, std::size_t max)
{
    std::lock_guard lock(mutex_);
    if (outgoing_.empty() || max == 0)
        return 0;
    const Clock::TimePoint now = config_.link_timing ? clock_.now() : Clock::TimePoint::max();
    std::size_t copied = 0;
    // Copies in queue order. A fully read chunk returns its buffer to the spare pool; a partly
    // arrived chunk stops the copy.
    while (copied < max && !outgoing_.empty()) {
        Chunk& chunk = outgoing_.front();
        const std::size_t arrived = arrived_in_locked(chunk, now);
        const std::size_t n = std::min(max - copied, arrived - chunk.read);
        std::copy_n(chunk.bytes.begin() + static_cast<std::ptrdiff_t>(chunk.read), n, out + copied);
        chunk.read += n;
        copied += n;
        if (chunk.read < chunk.bytes.size())
            break;
        recycle_locked(std::move(chunk.bytes));
        outgoing_.pop_front();
    }
    return copied;
}

std::optional<Clock::TimePoint> ReaderModel::next_arrival()
{
    std::lock_guard lock(mutex_);
    if (outgoing_.empty())
        return std::nullopt;
    const Clock::TimePoint now = config_.link_timing ? clock_.now() : Clock::TimePoint::max();
    // The landing time of the first byte not yet arrived, in the first chunk still arriving.
    for (const Chunk& chunk : outgoing_) {
        const std::size_t arrived = arrived_in_locked(chunk, now);
        if (arrived < chunk.bytes.size())
            return chunk.first_arrival + chunk.spacing * static_cast<long>(arrived);
    }
    return std::nullopt;
}

std::optional<Clock::TimePoint> ReaderModel::arrival_of(std::size_t count)
{
    std::lock_guard lock(mutex_);
    if (count == 0)
        return Clock::TimePoint::min();
    for (const Chunk& chunk : outgoing_) {
        const std::size_t unread = chunk.bytes.size() - chunk.read;
        if (count <= unread)
            return chunk.first_arrival + chunk.spacing * static_cast<long>(chunk.read + count - 1);
        count -= unread;
    }
    return std::nullopt;
}

std::optional<Clock::TimePoint> ReaderModel::last_arrival()
{
    std::lock_guard lock(mutex_);
    // The landing time of the last byte of the newest chunk that still has unread bytes.
    for (auto chunk = outgoing_.rbegin(); chunk != outgoing_.rend(); ++chunk)
        if (chunk->read < chunk->bytes.size())
            return chunk->first_arrival + chunk->spacing * static_cast<long>(chunk->bytes.size() - 1);
    return std::nullopt;
}

void ReaderModel::purge()
{
    std::lock_guard lock(mutex_);
    // Any half-built request frame is discarded too.
    partial_count_ = 0;
    if (!config_.link_timing) {
        drop_outgoing_locked();
        return;
    }
    // A purge empties the bridge's buffers; bytes still crossing the wire arrive afterwards.
    const Clock::TimePoint now = clock_.now();
    while (!outgoing_.empty()) {
        Chunk& chunk = outgoing_.front();
        // Bytes already landed are discarded as if read, while bytes still crossing stay queued.
        chunk.read = std::max(chunk.read, arrived_in_locked(chunk, now));
        if (chunk.read < chunk.bytes.size())
            break;
        recycle_locked(std::move(chunk.bytes));
        outgoing_.pop_front();
    }
}

void ReaderModel::drop_outgoing_locked()
{
    for (Chunk& chunk : outgoing_)
        recycle_locked(std::move(chunk.bytes));
    outgoing_.clear();
}

void ReaderModel::change_card(HuCard card, SlotState slot)
{
    std::lock_guard lock(mutex_);
    card_ = std::move(card);
    // The new card starts on bank 0, and the slot state is replaced along with it.
    card_.power_up();
    config_.slot = slot;
}

bool ReaderModel::unplugged() const
{
    std::lock_guard lock(mutex_);
    return unplugged_;
}

std::vector<ReceivedCommand> ReaderModel::received_commands() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can inspect it without holding the lock.
    return received_;
}

long ReaderModel::requests_while_sending() const
{
    std::lock_guard lock(mutex_);
    return requests_while_sending_;
}

long ReaderModel::blocks_answered() const
{
    std::lock_guard lock(mutex_);
    return blocks_answered_;
}

} // namespace zorvi
