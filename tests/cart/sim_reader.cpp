#include "sim_reader.h"

#include "sim/sim_device.h"

namespace zorvi::test {

namespace {

ReaderConfig config_with(ReaderFaults faults, bool link_timing, SlotState slot = SlotState::card)
{
    ReaderConfig config;
    config.link_timing = link_timing;
    config.faults = faults;
    config.slot = slot;
    return config;
}

} // namespace

SimReader::SimReader(HuCard card, ReaderFaults faults, bool link_timing)
    : model(std::make_shared<ReaderModel>(std::move(card), config_with(faults, link_timing), clock)),
      port(sim_opener(model), &clock)
{
    // A reply wait polls without sleeping: time must pass as it polls, or a reader that does not
    // answer (or answers over a timed link) would hold it for ever.
    clock.set_tick(std::chrono::microseconds(100));
}

SimReader::SimReader(HuCard card, SlotState slot)
    : model(std::make_shared<ReaderModel>(std::move(card), config_with({}, false, slot), clock)),
      port(sim_opener(model), &clock)
{
    clock.set_tick(std::chrono::microseconds(100));
}

} // namespace zorvi::test
