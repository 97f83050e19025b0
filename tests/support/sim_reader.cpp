#include "support/sim_reader.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "sim/demo_cards.h"
#include "sim/sim_device.h"

namespace zorvi::test {

namespace {

ReaderConfig with_faults(ReaderFaults faults)
{
    ReaderConfig config;
    config.faults = faults;
    return config;
}

ReaderConfig in_slot(SlotState slot)
{
    ReaderConfig config;
    config.slot = slot;
    return config;
}

ReaderConfig timed(ReaderConfig config, bool real_time)
{
    config.link_timing = config.link_timing || real_time;
    return config;
}

} // namespace

HuCard card_of_size(std::size_t size)
{
    auto card = make_synthetic_card(size);
    if (!card)
        throw std::runtime_error("no synthetic card of that size");
    return std::move(*card);
}

std::vector<std::uint8_t> head(const std::vector<std::uint8_t>& bytes, std::size_t length)
{
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)};
}

std::vector<std::uint8_t> read_file(const std::string& path)
{
    // In one read: the tests compare whole images thousands of times, and their code is built
    // without optimisation, where a byte-by-byte stream copy costs seconds.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

SimReader::SimReader(HuCard card, ReaderConfig config, bool real_time)
    : model(std::make_shared<ReaderModel>(std::move(card), timed(config, real_time),
                                          real_time ? system_clock() : static_cast<Clock&>(clock))),
      port(sim_opener(model), real_time ? &system_clock() : static_cast<Clock*>(&clock))
{
    // Link timing on the clock that moves only when the link waits: see the constructor below.
    if (model->config().link_timing && !real_time)
        clock.set_tick(std::chrono::microseconds(100));
}

SimReader::SimReader(HuCard card, ReaderFaults faults) : SimReader(std::move(card), with_faults(faults)) {}

SimReader::SimReader(HuCard card, ReaderFaults faults, bool link_timing)
    : model(std::make_shared<ReaderModel>(std::move(card), timed(with_faults(faults), link_timing), clock)),
      port(sim_opener(model), &clock)
{
    // A reply wait reads the clock as it polls: time must pass as it does, or an answer on its way
    // over the timed link would never arrive.
    clock.set_tick(std::chrono::microseconds(100));
}

SimReader::SimReader(HuCard card, SlotState slot) : SimReader(std::move(card), in_slot(slot)) {}

} // namespace zorvi::test
