// Dumps a 2560 KB bank-switched card with the session both programs run (reader query,
// detection, the reading into NAME.part with its checksums, the rename, the report; no second
// reading, as with --no-verify) through the port and the in-process reader model:
//   DumpWithoutLinkTiming: host time per 1024-byte block and throughput, the link costing nothing;
//   DumpWithLinkTiming:    one dump with every byte costing ten bit times at 1,000,000 baud, to
//                          show the host adds next to nothing to the link's own time (frames,
//                          data and the mapper's bank-select writes) and leaves the CPU idle
//                          while it waits.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "device/clock.h"
#include "device/usb_port_win.h"
#include "dump/dump_session.h"
#include "dump/image_pass.h"
#include "sim/demo_cards.h"
#include "sim/reader_model.h"
#include "sim/sim_device.h"

namespace {

using namespace zorvi;

constexpr int card_bytes = 0x280000;               // 2560 KB
constexpr int blocks_per_dump = card_bytes / 1024; // per 1024 bytes of image, whatever the read size

struct DumpRun {
    bool complete = false;
    double wall_seconds = 0;
    double cpu_seconds = 0;
    double link_seconds = 0; // what the wire alone needs for every byte this dump moved
};

// Each command is a 72-byte frame out; a block read brings `length` bytes back, a byte write one.
// Ten bit times (10 us) a byte at 1,000,000 baud.
double link_seconds_for(const std::vector<ReceivedCommand>& commands)
{
    double bytes = 0;
    for (const ReceivedCommand& c : commands)
        bytes += 72 + (c.command == 0xA0 ? c.length : 1);
    return bytes * 10e-6;
}

double process_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

const HuCard& bank_card()
{
    static const HuCard card = make_bank_switched_card();
    return card;
}

const GameDatabase& no_lists()
{
    static const GameDatabase database;
    return database;
}

// Times only the session, not the making of the reader.
DumpRun dump_once(bool link_timing)
{
    ReaderConfig config;
    config.link_timing = link_timing;
    auto model = std::make_shared<ReaderModel>(bank_card(), config, system_clock());
    USBPortWin port(sim_opener(model), &system_clock());
    const auto folder = std::filesystem::temp_directory_path() / ("zorvi-dump-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    DumpRequest request;
    request.file = (folder / "bank.pce").string();
    request.replace_existing = true;
    request.verify = false;
    request.reader_address = "sim:benchmark";
    request.program = "zorvi benchmark";
    std::atomic_bool cancel{false};
    DumpRun run;
    const double cpu_start = process_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    if (port.open_port().ok())
        run.complete = run_dump_session(&port, request, no_lists(), {}, cancel).complete();
    port.close_port();
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu_seconds = process_cpu_seconds() - cpu_start;
    run.link_seconds = link_seconds_for(model->received_commands());
    std::filesystem::remove_all(folder);
    return run;
}

void DumpWithoutLinkTiming(benchmark::State& state)
{
    for (auto _ : state) {
        const DumpRun run = dump_once(false);
        if (!run.complete)
            state.SkipWithError("the dump failed");
        state.SetIterationTime(run.wall_seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * card_bytes);
    // Seconds per block, shown with an SI prefix (u = microseconds).
    state.counters["time_per_block"] = benchmark::Counter(static_cast<double>(state.iterations()) * blocks_per_dump,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(DumpWithoutLinkTiming)->Unit(benchmark::kMillisecond)->UseManualTime();

void DumpWithLinkTiming(benchmark::State& state)
{
    DumpRun run;
    for (auto _ : state)
        run = dump_once(true);
    if (!run.complete)
        state.SkipWithError("the dump failed");
    const double link_seconds = run.link_seconds;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["link_s"] = link_seconds;
    state.counters["wall_s"] = run.wall_seconds;
    state.counters["time_ratio"] = run.wall_seconds / link_seconds;
    state.counters["cpu_share"] = run.cpu_seconds / run.wall_seconds;
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(DumpWithLinkTiming)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
