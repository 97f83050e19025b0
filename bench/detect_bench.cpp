// Card detection on the reader model with link timing (every byte ten bit times at 1,000,000
// baud), and what detecting first costs a whole dump:
//   Detection/N:      one detect_card on card N; link time (what the wire alone needs for the
//                     bytes detection moved) and wall time;
//   AutoDump256K:     detect + dump of a 256 KB card on automatic size, against the dump alone
//                     with its size and layout given (the floor no front end can beat).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "card/card_detect.h"
#include "dump/dump_plan.h"
#include "dump/image_pass.h"
#include "device/clock.h"
#include "device/usb_port_win.h"
#include "sim/demo_cards.h"
#include "sim/reader_model.h"
#include "sim/sim_device.h"

namespace {

using namespace zorvi;

double link_bytes_for(const std::vector<ReceivedCommand>& commands)
{
    double bytes = 0;
    for (const ReceivedCommand& c : commands)
        bytes += 72 + (c.command == 0xA0 ? c.length : 1);
    return bytes;
}

HuCard us(HuCard card)
{
    card.set_bit_reversed(true);
    return card;
}

// A reset page that reads plausible in both bit orders, the region check 22 KB in: the one case
// where detection reads on.
HuCard ambiguous_vector_card()
{
    std::vector<std::uint8_t> rom = make_synthetic_card(256 * 1024)->rom();
    rom[0x1FFF] = 0xFF;
    const std::uint8_t check[] = {0xAD, 0x00, 0x10, 0x29, 0x40, 0xF0};
    std::copy(std::begin(check), std::end(check), rom.begin() + 0x5800);
    return *HuCard::from_image(std::move(rom));
}

struct CardCase {
    const char* name;
    HuCard (*make)();
};

const CardCase detection_cards[] = {
    {"256K", [] { return *make_synthetic_card(256 * 1024); }},
    {"384K_US", [] { return us(*make_synthetic_card(384 * 1024)); }},
    {"1M", [] { return *make_synthetic_card(1024 * 1024); }},
    {"2560K_bank", [] { return make_bank_switched_card(); }},
    {"populous", [] { return make_populous_style_card(); }},
    {"ambiguous_vector", [] { return ambiguous_vector_card(); }},
};

std::shared_ptr<ReaderModel> timed_model(HuCard card)
{
    ReaderConfig config;
    config.link_timing = true;
    return std::make_shared<ReaderModel>(std::move(card), config, system_clock());
}

void Detection(benchmark::State& state)
{
    const CardCase& card = detection_cards[state.range(0)];
    state.SetLabel(card.name);
    double link = 0;
    for (auto _ : state) {
        auto model = timed_model(card.make());
        USBPortWin port(sim_opener(model), &system_clock());
        if (!port.open_port().ok()) {
            state.SkipWithError("no port");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const CardDetection d = detect_card(&port);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        port.close_port();
        if (!d.result.ok() || d.size == 0)
            state.SkipWithError("detection failed");
        link = link_bytes_for(model->received_commands());
        state.SetIterationTime(wall);
    }
    // The wall time is the benchmark's own time column (the mean of the iterations).
    // Ten bit times a byte at 1,000,000 baud.
    state.counters["link_bytes"] = link;
    state.counters["link_ms"] = link * 10e-6 * 1e3;
}
BENCHMARK(Detection)
    ->DenseRange(0, std::size(detection_cards) - 1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One reading of a 256 KB card, the blocks dropped; with `detect`, as the programs run it on
// automatic size (detection, plan, reading), else the reading alone with its plan given.
double dump_256k_seconds(bool detect)
{
    auto model = timed_model(*make_synthetic_card(256 * 1024));
    USBPortWin port(sim_opener(model), &system_clock());
    std::atomic_bool cancel{false};
    if (!port.open_port().ok())
        return -1;
    const auto start = std::chrono::steady_clock::now();
    DumpPlan plan{256 * 1024, CardLayout::linear, CardSystem::pce};
    if (detect) {
        const DumpPreparation prep = prepare_dump(&port, 0, SystemChoice::automatic);
        if (!prep.result.ok() || prep.plan.size != plan.size)
            return -1;
        plan = prep.plan;
    }
    InStepLink link(&port);
    const BlockSink drop = [](std::int32_t, const unsigned char*, int) { return true; };
    const PassResult pass = read_image_pass(link, plan, drop, failed(Outcome::failure), {}, cancel);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return pass.result.ok() ? seconds : -1;
}

void AutoDump256K(benchmark::State& state)
{
    double automatic = 0;
    double given = 0;
    for (auto _ : state) {
        given = dump_256k_seconds(false);
        automatic = dump_256k_seconds(true);
        if (given < 0 || automatic < 0)
            state.SkipWithError("a dump failed");
    }
    state.counters["given_s"] = given;
    state.counters["auto_s"] = automatic;
    state.counters["ratio"] = automatic / given;
}
BENCHMARK(AutoDump256K)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
