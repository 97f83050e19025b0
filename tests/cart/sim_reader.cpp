#include "sim_reader.h"

#include "sim/sim_device.h"

namespace zorvi::test {

namespace {

ReaderConfig config_with(ReaderFaults faults)
{
    ReaderConfig config;
    config.link_timing = false;
    config.faults = faults;
    return config;
}

} // namespace

SimReader::SimReader(HuCard card, ReaderFaults faults)
    : model(std::make_shared<ReaderModel>(std::move(card), config_with(faults), clock)),
      port(sim_opener(model), &clock)
{
}

} // namespace zorvi::test
