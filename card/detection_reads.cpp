#include "card/detection_reads.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "device/in_step_link.h"
#include "device/requests_ahead.h"

namespace zorvi {

bool DetectionReads::fetch(std::uint32_t address, unsigned char* out, int length)
{
    if (!result_.ok() || unstable_)
        return false;
    const Span span{address, length};
    const auto ahead = std::find_if(ahead_.begin(), ahead_.end(), [&](const Reading& r) { return r.span == span; });
    if (ahead != ahead_.end()) {
        std::copy(ahead->bytes.begin(), ahead->bytes.end(), out);
        ahead_.erase(ahead);
        return true;
    }
    BlockSource source;
    source.address = static_cast<std::int32_t>(address);
    if (Result result = link_.fetch(source, out, length); !result.ok()) {
        result_ = std::move(result);
        return false;
    }
    return true;
}

bool DetectionReads::read_once(std::uint32_t address, unsigned char* out, int length)
{
    return fetch(address, out, length);
}

DetectionReads::Probe DetectionReads::probe(std::uint32_t address, unsigned char* out, int length,
                                            const unsigned char* expected)
{
    const auto size = static_cast<std::size_t>(length);
    readings_.clear();
    std::vector<unsigned char> reading(size);
    while (static_cast<int>(readings_.size()) < most_readings) {
        if (!fetch(address, reading.data(), length))
            return Probe::failed;
        const bool agrees = (readings_.empty() && expected && std::memcmp(reading.data(), expected, size) == 0) ||
                            std::find(readings_.begin(), readings_.end(), reading) != readings_.end();
        if (agrees) {
            std::copy(reading.begin(), reading.end(), out);
            return Probe::confirmed;
        }
        readings_.push_back(reading);
    }
    std::copy(readings_.front().begin(), readings_.front().end(), out);
    return Probe::changing;
}

bool DetectionReads::read_or_match(std::uint32_t address, unsigned char* out, int length, const unsigned char* expected)
{
    const Probe probed = probe(address, out, length, expected);
    if (probed == Probe::changing)
        unstable_ = true;
    return probed == Probe::confirmed;
}

bool DetectionReads::read(std::uint32_t address, unsigned char* out, int length)
{
    const Span span{address, length};
    const auto known =
        std::find_if(confirmed_.begin(), confirmed_.end(), [&](const Reading& r) { return r.span == span; });
    if (known != confirmed_.end()) {
        std::copy(known->bytes.begin(), known->bytes.end(), out);
        return true;
    }
    if (!read_or_match(address, out, length, nullptr))
        return false;
    confirmed_.push_back({span, std::vector<unsigned char>(out, out + length)});
    return true;
}

DetectionReads::Span DetectionReads::aligned_span(std::uint32_t address, int length)
{
    const std::uint32_t start = address & ~0x1Fu;
    const std::uint32_t end = (address + static_cast<std::uint32_t>(length) + 0x1Fu) & ~0x1Fu;
    return {start, static_cast<int>(end - start)};
}

bool DetectionReads::read_aligned(std::uint32_t address, unsigned char* out, int length)
{
    const Span span = aligned_span(address, length);
    unsigned char buffer[64] = {};
    if (span.length > static_cast<int>(sizeof buffer) || !read(span.address, buffer, span.length))
        return false;
    std::copy_n(buffer + (address - span.address), length, out);
    return true;
}

void DetectionReads::read_ahead(const std::vector<Span>& spans)
{
    const bool probing = link_.probe_pending();
    if (failed() || spans.empty() || (!probing && link_.requests_ahead() <= 0))
        return;
    std::vector<Reading> readings;
    std::vector<AheadBlock> blocks;
    readings.reserve(spans.size());
    for (const Span& span : spans)
        readings.push_back({span, std::vector<unsigned char>(static_cast<std::size_t>(span.length))});
    for (Reading& r : readings) {
        BlockSource source;
        source.address = static_cast<std::int32_t>(r.span.address);
        blocks.push_back({source, r.bytes.data(), r.span.length});
    }

    std::size_t filled = 0;
    if (probing) {
        const AheadProbeResult probe = link_.probe_ahead(blocks);
        filled = probe.filled;
        // Whole and in step is not yet in order: readings of the same bytes must agree too. Ones
        // that do not leave the question open (a bit gone wrong is likelier than a reader that
        // mixes up requests), and none of them is kept: any may belong to another request.
        bool agree = true;
        for (std::size_t i = 0; i < filled; ++i)
            for (std::size_t j = i + 1; j < filled; ++j)
                if (readings[i].span == readings[j].span && readings[i].bytes != readings[j].bytes)
                    agree = false;
        if (!agree)
            filled = 0;
        switch (probe.outcome) {
        case AheadProbe::queues: link_.probe_done(agree ? std::optional<bool>(true) : std::nullopt); break;
        case AheadProbe::one_at_a_time: link_.probe_done(false); break;
        case AheadProbe::undecided:
        case AheadProbe::failed: link_.probe_done(std::nullopt); break;
        }
    } else {
        // A failure here shows again in the read that needs the bytes, with its reason.
        link_.fetch_ahead(blocks, [&](const AheadBlock&) {
            ++filled;
            return true;
        });
    }
    went_ahead_ = went_ahead_ || filled > 0;
    readings.resize(filled);
    std::move(readings.begin(), readings.end(), std::back_inserter(ahead_));
}

int DetectionReads::readings_ahead(const Span& span) const
{
    return static_cast<int>(
        std::count_if(ahead_.begin(), ahead_.end(), [&](const Reading& r) { return r.span == span; }));
}

const unsigned char* DetectionReads::reading_ahead(const Span& span) const
{
    for (const Reading& r : ahead_)
        if (r.span == span)
            return r.bytes.data();
    return nullptr;
}

int DetectionReads::long_read_size() const
{
    return link_.block_size();
}

} // namespace zorvi
