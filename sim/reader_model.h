#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "device/clock.h"
#include "sim/hucard.h"

namespace zorvi {

// Faults the model can play. Block numbers count the block-read commands (0xA0) the model has
// answered since it was made, from 0.
struct ReaderFaults {
    bool silent = false;                     // never answers anything
    std::optional<std::uint8_t> status_byte; // answers the info query with this byte instead of a reply frame
    std::optional<long> short_block;         // this block read is answered short ...
    int short_block_bytes = 512;             // ... with this many bytes
    std::optional<long> stall_after_blocks;  // after this many block reads, falls silent
    std::optional<long> unplug_after_blocks; // after this many block reads, is unplugged
    // Slips in the stream: an extra byte sent right after this block read's data, and a byte
    // write (counted from 0 among byte writes) answered twice.
    std::optional<long> extra_byte_after_block;
    std::optional<long> double_write_answer;
    // A contact that fails for a moment: this write to the mapper's bank select (counted from 0
    // among those writes) is answered as usual, but the bank stays as it was.
    std::optional<long> ignored_select;
    // One block read in `flip_one_in` (chosen at random from `flip_seed`) has one bit flipped.
    long flip_one_in = 0;
    std::uint32_t flip_seed = 1;
    std::uint32_t flip_from = 0;    // only block reads at or above this card address are flipped
    std::optional<long> flip_block; // this block read has one bit flipped
    std::optional<long> drop_block; // this block read loses one byte from the middle of its answer
    std::optional<long> flip_reply; // this device-info reply (from 0) has a bit of its firmware byte flipped
    // A noisy line: one answer to a block read or byte write in `garble_one_in` (1: every one),
    // chosen at random from `garble_seed`, reaches the host with noise in its bytes and a byte
    // lost from it or one too many, as framing errors leave it.
    long garble_one_in = 0;
    std::uint32_t garble_seed = 1;
    // Faults that read the same every time, so no second reading shows them: a data line stuck
    // at 0 or 1 (D0-D7 as the card puts them on the bus), and an 8 KB bank of the card space
    // (0x00-0x7F) that answers nothing, so the pull-ups read 0xFF there.
    std::optional<int> stuck_bit;
    bool stuck_bit_value = false;
    std::optional<std::uint32_t> dead_bank;
};

// What sits in the reader's slot.
enum class SlotState {
    card,     // the card, well seated
    empty,    // no card: the pull-ups read 0xFF everywhere
    floating, // no card and no pull-ups: random bytes on every read
    loose,    // the card, badly seated: now and then a data line drops out of a read byte
};

struct ReaderConfig {
    std::array<std::uint8_t, 2> firmware = {0x01, 0x23}; // reply bytes 3 and 4: version 01.23
    std::array<std::uint8_t, 8> info_bytes = {};         // reply bytes 5 to 12
    bool link_timing = false;                            // every byte costs ten bit times at 1,000,000 baud
    // The value of a byte write reaches the card with its bit order reversed, as a read byte
    // reaches the host reversed.
    bool reversed_writes = false;
    // Whether the firmware takes in a request while it is still sending an answer. One that does
    // not stops listening until its answer is out: its serial port keeps the first two bytes that
    // come meanwhile (a microcontroller's receive FIFO) and loses the rest.
    bool queues_requests = true;
    SlotState slot = SlotState::card;
    ReaderFaults faults;
    // Card addresses [start, start + size) whose bytes change from one read to the next, as
    // registers that count or an undriven bus do, in place of the ROM.
    struct Changing {
        std::uint32_t start = 0;
        std::uint32_t size = 0;
    };
    std::vector<Changing> changing;
};

// What the model received, one entry per valid frame, for tests.
struct ReceivedCommand {
    std::uint8_t command = 0;
    std::uint32_t length = 0;
    std::uint32_t address = 0;
    std::uint8_t value = 0;
    Clock::TimePoint received_at{}; // when its last byte reached the reader
};

// The cartridge reader, byte for byte. The host writes bytes into it and reads back what the
// device sent; with link timing a byte becomes readable only when it would have crossed the wire.
// Thread-safe: the host side and a test may look at it from different threads.
//
// Framing: a frame starts with the marker 0x55; bytes before a marker are dropped. Once 72
// bytes are collected the frame is checked (marker, CRC-16 in bytes 70/71); a bad frame is
// ignored as a whole, except that collection restarts at the next 0x55 inside it, so a frame
// that follows a stray byte is still found.
//
// Unplugging: once `unplug_after_blocks` block reads have been answered, the next host write
// finds the device gone: it fails, and everything not yet read is lost.
class ReaderModel {
public:
    // One byte on the wire: a start bit, eight data bits and a stop bit at 1,000,000 baud.
    static constexpr std::chrono::microseconds byte_time{10};
    static constexpr std::uint8_t write_answer = 0x00; // the one byte a byte write is answered with

    ReaderModel(HuCard card, ReaderConfig config, Clock& clock);

    // Host to device. Returns false once the reader is unplugged (nothing is taken then).
    bool host_write(const std::uint8_t* data, std::size_t count);
    // Bytes that have reached the host by now.
    std::size_t host_available();
    std::size_t host_read(std::uint8_t* out, std::size_t max);
    // When the next byte still on its way reaches the host; nothing when none is on its way.
    std::optional<Clock::TimePoint> next_arrival();
    // When `count` unread bytes will have reached the host (a time already past when they have);
    // nothing when fewer than `count` are on their way.
    std::optional<Clock::TimePoint> arrival_of(std::size_t count);
    // When the last byte the host has not read yet reaches it; nothing when there is none.
    std::optional<Clock::TimePoint> last_arrival();
    // Drops what has reached the host and not been read, and any partial frame from the host;
    // with link timing, bytes still crossing the wire arrive afterwards, as with a real bridge.
    void purge();

    bool unplugged() const;
    // A person takes the card out and puts another one in (or leaves the slot as `slot` says)
    // while the reader stays plugged in. The new card starts from power-up, as an inserted one
    // does. Call it between operations, as a person would: card() is not kept valid across it.
    void change_card(HuCard card, SlotState slot = SlotState::card);
    std::vector<ReceivedCommand> received_commands() const;
    long blocks_answered() const;
    // Whole requests that came in while an answer was still going out (a queueing reader's).
    long requests_while_sending() const;
    const HuCard& card() const { return card_; }
    Clock& clock() { return clock_; }
    const ReaderConfig& config() const { return config_; }

private:
    // Bytes the device sent in one go: byte i reaches the host at first_arrival + i * spacing.
    struct Chunk {
        std::vector<std::uint8_t> bytes;
        std::size_t read = 0; // bytes the host has taken
        Clock::TimePoint first_arrival{};
        Clock::Duration spacing{};
    };

    void take_byte_locked(std::uint8_t byte, Clock::TimePoint received_at);
    // A reader that does not queue requests: true when a byte that arrives at `at` is lost
    // because an answer is still going out.
    bool lost_while_sending_locked(Clock::TimePoint at);
    bool sending_locked(Clock::TimePoint at) const;
    void handle_frame_locked(const std::array<std::uint8_t, 72>& frame, Clock::TimePoint received_at);
    // A buffer of `count` bytes for an answer, reusing the storage of consumed chunks.
    std::vector<std::uint8_t> take_buffer_locked(std::size_t count);
    void recycle_locked(std::vector<std::uint8_t> buffer);
    // What the slot puts on the data lines for `count` addresses from `address`.
    void read_slot_locked(std::uint32_t address, std::uint8_t* out, std::size_t count);
    // The same before the card's own faults (a stuck data line, a dead bank).
    void read_bus_locked(std::uint32_t address, std::uint8_t* out, std::size_t count);
    std::uint64_t noise_locked();
    // The line's noise on an answer, when `garble_one_in` picks it.
    void garble_locked(std::vector<std::uint8_t>& answer);
    void send_locked(std::vector<std::uint8_t> bytes, Clock::TimePoint ready_at);
    std::size_t arrived_in_locked(const Chunk& chunk, Clock::TimePoint now) const;
    std::size_t arrived_locked(Clock::TimePoint now) const;
    void drop_outgoing_locked();

    mutable std::mutex mutex_;
    HuCard card_;
    ReaderConfig config_;
    Clock& clock_;
    std::array<std::uint8_t, 72> partial_frame_{};
    std::size_t partial_count_ = 0;
    std::deque<Chunk> outgoing_;
    std::vector<std::vector<std::uint8_t>> spare_buffers_;
    Clock::TimePoint host_line_free_{};
    Clock::TimePoint device_line_free_{};
    std::vector<ReceivedCommand> received_;
    long blocks_answered_ = 0;
    long writes_answered_ = 0;
    long selects_seen_ = 0;
    long replies_sent_ = 0;
    long answers_sent_ = 0;
    long busy_answer_ = -1;   // the answer during whose sending bytes were last kept ...
    int kept_while_busy_ = 0; // ... and how many
    long requests_while_sending_ = 0;
    std::uint64_t flip_state_ = 0;
    std::uint64_t garble_state_ = 0;
    bool unplugged_ = false;
    std::uint64_t noise_state_ = 0x9E3779B97F4A7C15ull; // the floating bus and the loose contact
};

} // namespace zorvi
