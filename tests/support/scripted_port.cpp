#include "support/scripted_port.h"

#include <algorithm>
#include <memory>

#include "device/commands.h"

namespace zorvi::test {

namespace {

class ScriptedReaderLink final : public Transport {
public:
    explicit ScriptedReaderLink(ScriptedReader& reader) : reader_(reader) { ++reader_.opens; }
    ~ScriptedReaderLink() override { ++reader_.closes; }

    Transfer read(unsigned char* buffer, int count, Clock::TimePoint) override
    {
        const int n = std::min(count, static_cast<int>(answers_.size()));
        std::copy_n(answers_.begin(), n, buffer);
        answers_.erase(answers_.begin(), answers_.begin() + n);
        return {n, n == count ? success() : failed(Outcome::timeout)};
    }
    Transfer write(const unsigned char* bytes, int count) override
    {
        frame_.insert(frame_.end(), bytes, bytes + count);
        while (frame_.size() >= static_cast<std::size_t>(frame_size)) {
            answer(frame_.data());
            frame_.erase(frame_.begin(), frame_.begin() + frame_size);
        }
        return {count, success()};
    }
    Transfer waiting() override { return {static_cast<int>(answers_.size()), success()}; }
    Result purge() override
    {
        answers_.clear();
        frame_.clear();
        return success();
    }
    bool unplugged() const override { return false; }

private:
    static std::uint32_t field(const unsigned char* at)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
        return value;
    }

    void answer(const unsigned char* frame)
    {
        const unsigned char command = frame[frame_command_offset];
        reader_.commands.push_back(command);
        if (command == command_device_info) {
            if (reader_.status_byte) {
                answers_.push_back(*reader_.status_byte);
                return;
            }
            std::vector<unsigned char> reply(frame_size, 0);
            reply[0] = frame_marker;
            reply[1] = command_device_info;
            reply[reply_version_offset] = reader_.firmware[0];
            reply[reply_version_offset + 1] = reader_.firmware[1];
            answers_.insert(answers_.end(), reply.begin(), reply.end());
        } else if (command == command_read_block) {
            const std::uint32_t address = field(frame + frame_address_offset);
            const int length = static_cast<int>(field(frame + frame_length_offset));
            const int sent = reader_.data_limit ? std::min(length, *reader_.data_limit) : length;
            for (int i = 0; i < sent; ++i) {
                const std::size_t at = address + static_cast<std::size_t>(i);
                answers_.push_back(reversed_bits(at < reader_.rom.size() ? reader_.rom[at] : 0xFF));
            }
        } else if (command == command_write_byte) {
            answers_.push_back(0);
        }
    }

    ScriptedReader& reader_;
    std::vector<unsigned char> frame_;
    std::deque<unsigned char> answers_;
};

} // namespace

TransportOpener ScriptedReader::opener()
{
    return [this]() -> Expected<std::unique_ptr<Transport>> {
        if (!device_present)
            return failed(Outcome::device_open_error, {"No scripted reader.", {}});
        return std::unique_ptr<Transport>(std::make_unique<ScriptedReaderLink>(*this));
    };
}

} // namespace zorvi::test
