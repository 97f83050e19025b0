#pragma once

#include <cstdint>
#include <vector>

#include "device/result.h"

namespace zorvi {

class InStepLink;

// The reads detection makes, each one confirmed before its bytes may decide anything: the size,
// the layout, the system and the bank title all follow from a handful of small reads, so one
// flipped bit in any of them would otherwise turn into a wrong size or order for the whole dump.
//
// A read is confirmed when a second reading gives the same bytes, or when it agrees with bytes
// confirmed already (a mirror of them): a wrong bit cannot make two readings agree. Readings
// that disagree are read again, up to `most_readings`; a card that never gives two equal
// readings is unstable. Every exchange goes through the link that keeps the stream in step, so
// a stray or missing byte is read again rather than taken for the card's bytes.
class DetectionReads {
public:
    static constexpr int most_readings = 4;

    explicit DetectionReads(InStepLink& link) : link_(link) {}

    // `length` bytes at `address`, as the reader delivers them (in the card's own bit order).
    // false when the link failed (result()) or the readings never agreed (unstable()).
    bool read(std::uint32_t address, unsigned char* out, int length);
    // The same, but a first reading equal to `expected` (bytes confirmed already) needs no
    // second one.
    bool read_or_match(std::uint32_t address, unsigned char* out, int length, const unsigned char* expected);
    // The same, for bytes that need not be ROM (a probe where some cards have RAM or registers):
    // readings that never agree leave the reads usable and return `changing`.
    enum class Probe { confirmed, changing, failed };
    Probe probe(std::uint32_t address, unsigned char* out, int length, const unsigned char* expected);
    // For a probe whose bytes had to be ROM after all: the card is unstable.
    void mark_unstable() { unstable_ = true; }
    // One reading, unconfirmed: for a search whose finding is confirmed on its own.
    bool read_once(std::uint32_t address, unsigned char* out, int length);
    // A confirmed read of a few bytes inside a read aligned to 16 bytes: the reader's firmware
    // is only known to serve the aligned blocks a dump asks for, so short reads keep to that form.
    bool read_aligned(std::uint32_t address, unsigned char* out, int length);

    // The length of a long read: whole packets of the bridge (see AbstractPort::long_read_size).
    int long_read_size() const;

    // Success while the link works; the link's failure, with its reason, once it failed.
    const Result& result() const { return result_; }
    // A read whose readings never agreed; its first two readings are in readings().
    bool unstable() const { return unstable_; }
    // Either of the two: nothing more can be read.
    bool failed() const { return unstable_ || !result_.ok(); }
    const std::vector<std::vector<unsigned char>>& readings() const { return readings_; }

private:
    bool fetch(std::uint32_t address, unsigned char* out, int length);

    InStepLink& link_;
    Result result_;
    bool unstable_ = false;
    std::vector<std::vector<unsigned char>> readings_;
};

} // namespace zorvi
