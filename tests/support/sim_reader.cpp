#include "support/sim_reader.h"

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
    config.link_timing = real_time;
    return config;
}

} // namespace

SimReader::SimReader(HuCard card, ReaderConfig config, bool real_time)
    : model(std::make_shared<ReaderModel>(std::move(card), timed(config, real_time),
                                          real_time ? system_clock() : static_cast<Clock&>(clock))),
      port(sim_opener(model), real_time ? &system_clock() : static_cast<Clock*>(&clock))
{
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
