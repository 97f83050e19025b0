#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "device/clock.h"
#include "device/commands.h"
#include "sim/demo_cards.h"
#include "sim/reader_model.h"

namespace zorvi::sim_test {

// A command frame as the host sends it: marker and CRC set.
inline std::vector<std::uint8_t> sealed(CommandFrame frame)
{
    seal_frame(frame.data());
    return {frame.begin(), frame.end()};
}

inline std::vector<std::uint8_t> info_query()
{
    return sealed(make_device_info_frame());
}
inline std::vector<std::uint8_t> block_read(int address, int length)
{
    return sealed(make_read_block_frame(address, length));
}
inline std::vector<std::uint8_t> byte_write(int address, std::uint8_t value)
{
    return sealed(make_write_byte_frame(address, value));
}

inline bool send(ReaderModel& model, const std::vector<std::uint8_t>& bytes)
{
    return model.host_write(bytes.data(), bytes.size());
}

inline std::vector<std::uint8_t> take_all(ReaderModel& model)
{
    std::vector<std::uint8_t> out(model.host_available());
    out.resize(model.host_read(out.data(), out.size()));
    return out;
}

inline std::shared_ptr<ReaderModel> model_with(HuCard card, ReaderConfig config, Clock& clock)
{
    return std::make_shared<ReaderModel>(std::move(card), config, clock);
}

} // namespace zorvi::sim_test
