#include "sim_reader.h"

#include "sim/sim_device.h"

namespace zorvi::test {

namespace {

ReaderConfig config_with(ReaderFaults faults, SlotState slot = SlotState::card)
{
    ReaderConfig config;
    config.link_timing = false;
    config.faults = faults;
    config.slot = slot;
    return config;
}

} // namespace

SimReader::SimReader(HuCard card, ReaderFaults faults)
    : model(std::make_shared<ReaderModel>(std::move(card), config_with(faults), clock)),
      port(sim_opener(model), &clock)
{
}

SimReader::SimReader(HuCard card, SlotState slot)
    : model(std::make_shared<ReaderModel>(std::move(card), config_with({}, slot), clock)),
      port(sim_opener(model), &clock)
{
}

} // namespace zorvi::test
