#include "sim_reader.h"

#include "sim/sim_device.h"

namespace zorvi::test {

namespace {

ReaderConfig config_with(ReaderFaults faults, bool link_timing)
{
    ReaderConfig config;
    config.link_timing = link_timing;
    config.faults = faults;
    return config;
}

} // namespace

SimReader::SimReader(HuCard card, ReaderFaults faults, bool link_timing)
    : model(std::make_shared<ReaderModel>(std::move(card), config_with(faults, link_timing), clock)),
      port(sim_opener(model), &clock)
{
}

} // namespace zorvi::test
