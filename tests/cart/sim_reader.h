#pragma once

#include <memory>
#include <vector>

#include "device/clock.h"
#include "device/usb_port_win.h"
#include "sim/reader_model.h"

namespace zorvi::test {

// The in-process reader model holding a card, behind a real device port, on a clock that moves
// only when the link waits (so a read time-out costs no real time).
struct SimReader {
    // With `link_timing` every byte takes its ten bit times, so a stray byte can arrive late.
    explicit SimReader(HuCard card, ReaderFaults faults = {}, bool link_timing = false);
    SimReader(HuCard card, SlotState slot);

    const std::vector<std::uint8_t>& rom() const { return model->card().rom(); }
    // The commands the reader received, in order.
    std::vector<ReceivedCommand> commands() const { return model->received_commands(); }

    ManualClock clock;
    std::shared_ptr<ReaderModel> model;
    USBPortWin port;
};

} // namespace zorvi::test
