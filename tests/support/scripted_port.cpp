#include "support/scripted_port.h"

#include <algorithm>
#include <cstring>

#include "device/commands.h"

namespace zorvi::test {

Result ScriptedPort::open_port()
{
    ++opens;
    if (!device_present)
        return failed(Outcome::device_open_error, {"No scripted reader.", {}});
    is_open = true;
    return success();
}

void ScriptedPort::close_port()
{
    ++closes;
    is_open = false;
}

Transfer ScriptedPort::send_frame(unsigned char* frame)
{
    commands.push_back(frame[frame_command_offset]);
    last_address_ = 0;
    for (int i = 0; i < 4; ++i)
        last_address_ |= static_cast<std::uint32_t>(frame[frame_address_offset + i]) << (8 * i);
    return {frame_size, success()};
}

Result ScriptedPort::read_reply(unsigned char* buffer)
{
    if (info_answer)
        return *info_answer;
    std::memset(buffer, 0, frame_size);
    buffer[0] = frame_marker;
    buffer[1] = command_device_info;
    buffer[reply_version_offset] = firmware[0];
    buffer[reply_version_offset + 1] = firmware[1];
    return success();
}

Transfer ScriptedPort::read_data(unsigned char* buffer, int count)
{
    const int delivered = data_limit ? std::min(count, *data_limit) : count;
    for (int i = 0; i < delivered; ++i) {
        const std::size_t at = last_address_ + static_cast<std::size_t>(i);
        buffer[i] = reversed_bits(at < rom.size() ? rom[at] : 0xFF);
    }
    return {delivered, delivered == count ? success() : failed(Outcome::timeout)};
}

} // namespace zorvi::test
