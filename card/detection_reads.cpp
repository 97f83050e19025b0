#include "card/detection_reads.h"

#include <algorithm>
#include <cstring>

#include "device/in_step_link.h"

namespace zorvi {

bool DetectionReads::fetch(std::uint32_t address, unsigned char* out, int length)
{
    if (!result_.ok() || unstable_)
        return false;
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

bool DetectionReads::read_or_match(std::uint32_t address, unsigned char* out, int length,
                                   const unsigned char* expected)
{
    const Probe probed = probe(address, out, length, expected);
    if (probed == Probe::changing)
        unstable_ = true;
    return probed == Probe::confirmed;
}

bool DetectionReads::read(std::uint32_t address, unsigned char* out, int length)
{
    return read_or_match(address, out, length, nullptr);
}

bool DetectionReads::read_aligned(std::uint32_t address, unsigned char* out, int length)
{
    const std::uint32_t start = address & ~0xFu;
    const std::uint32_t end = (address + static_cast<std::uint32_t>(length) + 0xFu) & ~0xFu;
    unsigned char buffer[64] = {};
    if (end - start > sizeof buffer || !read(start, buffer, static_cast<int>(end - start)))
        return false;
    std::copy_n(buffer + (address - start), length, out);
    return true;
}

int DetectionReads::long_read_size() const
{
    return link_.block_size();
}

} // namespace zorvi
