#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/clock.h"
#include "device/usb_port_win.h"
#include "sim/reader_model.h"

namespace zorvi::test {

// A synthetic card of `size` bytes (one the model's synthetic cards come in).
HuCard card_of_size(std::size_t size);
// The first `length` bytes of `bytes`.
std::vector<std::uint8_t> head(const std::vector<std::uint8_t>& bytes, std::size_t length);
// A file's bytes; empty when it can't be read.
std::vector<std::uint8_t> read_file(const std::string& path);

// The in-process reader model holding a card, behind a real device port. By default on a clock
// that moves only when the link waits and without link timing, so a read time-out costs no real
// time and a dump is fast; with `real_time` the link runs on the machine's clock at the reader's
// own speed (about ten seconds per megabyte).
struct SimReader {
    // `config.link_timing` without `real_time`: timed on the clock that moves only when the link waits.
    explicit SimReader(HuCard card, ReaderConfig config = {}, bool real_time = false);
    SimReader(HuCard card, ReaderFaults faults);
    // With `link_timing` every byte takes its ten bit times on the clock that moves only when the
    // link waits, so a stray byte can arrive late without costing real time.
    SimReader(HuCard card, ReaderFaults faults, bool link_timing);
    SimReader(HuCard card, SlotState slot);

    const std::vector<std::uint8_t>& rom() const { return model->card().rom(); }
    // The commands the reader received, in order.
    std::vector<ReceivedCommand> commands() const { return model->received_commands(); }

    ManualClock clock; // unused with real_time
    std::shared_ptr<ReaderModel> model;
    USBPortWin port;
};

} // namespace zorvi::test
