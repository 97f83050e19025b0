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

    // A stretch of the card to read.
    struct Span {
        std::uint32_t address = 0;
        int length = 0;
        bool operator==(const Span&) const = default;
    };
    // The aligned read that read_aligned makes for `length` bytes at `address`.
    static Span aligned_span(std::uint32_t address, int length);

    // Readings asked for before they are needed, so that on a reader that takes requests sent
    // ahead they travel together instead of each waiting for its own answer (and, on a reader not
    // yet known either way, the first of them ask it). Each is taken as one reading by the next
    // read of the same span. On a reader that takes one request at a time nothing is read here.
    void read_ahead(const std::vector<Span>& spans);
    // The reading read_ahead holds for this span, not taken yet; nullptr when there is none.
    const unsigned char* reading_ahead(const Span& span) const;
    // How many readings read_ahead holds for this span.
    int readings_ahead(const Span& span) const;
    // True once any reading went ahead: a slip anywhere after it may have shifted it unseen, since
    // the answers behind a stray byte come whole but a byte late.
    bool went_ahead() const { return went_ahead_; }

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
    // A confirmed read of a few bytes inside a read aligned to 32 bytes: the reader's firmware
    // is only known to serve the aligned blocks a dump asks for, so short reads keep to that form
    // (and signatures close together share one read).
    bool read_aligned(std::uint32_t address, unsigned char* out, int length);

    // The length of a long read: whole packets of the bridge (see USBPortWin::long_read_size).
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

    struct Reading {
        Span span;
        std::vector<unsigned char> bytes;
    };

    InStepLink& link_;
    std::vector<Reading> ahead_;
    std::vector<Reading> confirmed_; // by read(): the card's ROM reads the same every time
    Result result_;
    bool unstable_ = false;
    bool went_ahead_ = false;
    std::vector<std::vector<unsigned char>> readings_;
};

} // namespace zorvi
