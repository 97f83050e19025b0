// The whole dump operation of both programs through the in-process reader model:
//   VerifiedDumpWithLinkTiming: a 256 KB card that a game list names (a fixture list this benchmark
//     makes from the card's own checksums), from the start of the session to the report on disk,
//     against the time the link alone needs for the blocks of the image (1024 bytes each way plus
//     the 72-byte frame, ten bit times a byte at 1,000,000 baud);
//   ReadingPerBlock/{0,1}: host time per block of a reading without link timing, without (0) and
//     with (1) the four checksums taken as the blocks come: what hashing adds.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <QByteArray>

#include "dump/dump_session.h"
#include "catalog/image_hashes.h"
#include "session_fixture.h"
#include "dump/image_pass.h"
#include "device/in_step_link.h"
#include "device/clock.h"
#include "device/usb_port_win.h"
#include "sim/reader_model.h"
#include "sim/sim_device.h"

namespace {

using namespace zorvi;

using bench::session_card;
constexpr std::size_t card_size = bench::session_card_size;

void VerifiedDumpWithLinkTiming(benchmark::State& state)
{
    const GameDatabase database = bench::session_card_database();
    const bench::ScratchFolder folder("zorvi-session-bench");
    DumpOutcome outcome;
    double wall = 0;
    double before_reading = 0; // firmware query and detection, until the part file exists
    double after_reading = 0;  // from the last block to the report on disk
    int block_size = USBPortWin::max_long_read;
    for (auto _ : state) {
        ReaderConfig config;
        config.link_timing = true;
        auto model = std::make_shared<ReaderModel>(session_card(), config, system_clock());
        USBPortWin port(sim_opener(model), &system_clock());
        const DumpRequest request = bench::session_request(folder, "sim:benchmark");
        std::atomic_bool cancel{false};
        const auto start = std::chrono::steady_clock::now();
        auto started = start;
        auto last_block = start;
        DumpSessionCallbacks callbacks;
        callbacks.started = [&](const DumpOutcome&) { started = std::chrono::steady_clock::now(); };
        callbacks.progress = [&](DumpPhase, std::int32_t done, std::int32_t total) {
            if (done == total)
                last_block = std::chrono::steady_clock::now();
        };
        port.open_port(); // a failed open shows as a failed session
        block_size = port.long_read_size();
        outcome = run_dump_session(&port, request, database, callbacks, cancel);
        const auto end = std::chrono::steady_clock::now();
        wall = std::chrono::duration<double>(end - start).count();
        before_reading = std::chrono::duration<double>(started - start).count();
        after_reading = std::chrono::duration<double>(end - last_block).count();
    }
    if (!outcome.complete() || outcome.verdict.kind != Verdict::Kind::verified) {
        state.SkipWithError("the dump was not complete and verified");
        return;
    }
    const DumpPlan plan{static_cast<std::int32_t>(card_size), CardLayout::linear, CardSystem::pce};
    const double blocks = static_cast<double>(image_blocks(plan, block_size).size());
    const double block_link_seconds = (blocks * 72 + static_cast<double>(card_size)) * 10e-6;
    state.counters["block_bytes"] = block_size;
    state.counters["blocks_link_s"] = block_link_seconds;
    state.counters["wall_s"] = wall;
    state.counters["time_ratio"] = wall / block_link_seconds;
    state.counters["before_s"] = before_reading;
    state.counters["after_s"] = after_reading;
    state.counters["retries"] = outcome.retries;
}
BENCHMARK(VerifiedDumpWithLinkTiming)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

void ReadingPerBlock(benchmark::State& state)
{
    const bool hashing = state.range(0) != 0;
    const DumpPlan plan{static_cast<std::int32_t>(card_size), CardLayout::linear, CardSystem::pce};
    std::FILE* sink_file = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        auto model = std::make_shared<ReaderModel>(session_card(), ReaderConfig{}, system_clock());
        USBPortWin port(sim_opener(model), &system_clock());
        port.open_port();
        InStepLink link(&port);
        ImageHasher hasher;
        std::atomic_bool cancel{false};
        const BlockSink sink = [&](std::int32_t, const unsigned char* data, int length) {
            if (hashing)
                hasher.add(data, static_cast<std::size_t>(length));
            return std::fwrite(data, 1, static_cast<std::size_t>(length), sink_file) ==
                   static_cast<std::size_t>(length);
        };
        const PassResult pass = read_image_pass(link, plan, sink, failed(Outcome::file_write_error), {}, cancel);
        if (!pass.result.ok())
            state.SkipWithError("the reading failed");
        benchmark::DoNotOptimize(hasher.finish());
        port.close_port();
    }
    std::fclose(sink_file);
    state.counters["time_per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (card_size / USBPortWin::max_long_read),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReadingPerBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
