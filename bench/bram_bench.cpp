// The Tennokoe Bank's backup RAM through the whole session on the reader model with link timing
// (every byte ten bit times at 1,000,000 baud, both ways):
//   ReadAll/O:          list (the whole 8 KB, unlock and lock included); O = 0 writes reach the
//                       card as sent, 1 bit-reversed (the order found second);
//   RestoreBank/C/Q:    write a 2 KB image into bank 2; C = 1 every byte differs, 0 none does;
//                       Q = 1 the reader takes a request while it answers, 0 it does not
//                       (the model's no-queue).
// For each: the wall time of run_bram_session, and the link time of every byte that crossed the
// wire (72-byte frames out; the device-info reply, block data and one-byte write answers back).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "device/clock.h"
#include "device/commands.h"
#include "device/usb_port_win.h"
#include "dump/bram_session.h"
#include "sim/demo_cards.h"
#include "sim/reader_model.h"
#include "sim/sim_device.h"

namespace {

using namespace zorvi;

double link_seconds(const std::vector<ReceivedCommand>& commands)
{
    double bytes = 0;
    for (const ReceivedCommand& c : commands) {
        bytes += frame_size;
        bytes += c.command == command_read_block ? c.length : c.command == command_write_byte ? 1 : frame_size;
    }
    return bytes * 10e-6;
}

struct Run {
    double wall = 0;
    double link = 0;
    int reads = 0;
    int writes = 0;
    bool ok = false;
};

Run run_session(bool reversed_writes, bool queues, const BramRequest& request)
{
    ReaderConfig config;
    config.link_timing = true;
    config.reversed_writes = reversed_writes;
    config.queues_requests = queues;
    auto model = std::make_shared<ReaderModel>(make_tennokoe_bank_card(), config, system_clock());
    USBPortWin port(sim_opener(model), &system_clock());
    Run run;
    if (!port.open_port().ok())
        return run;
    const std::atomic_bool cancel{false};
    const auto start = std::chrono::steady_clock::now();
    const BramOutcome out = run_bram_session(&port, request, {}, cancel);
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto commands = model->received_commands();
    run.link = link_seconds(commands);
    for (const ReceivedCommand& c : commands) {
        run.reads += c.command == command_read_block;
        run.writes += c.command == command_write_byte;
    }
    run.ok = out.complete() && out.lock == BramOutcome::Lock::locked;
    return run;
}

void report(benchmark::State& state, const Run& run)
{
    state.counters["link_ms"] = run.link * 1e3;
    state.counters["wall_ms"] = run.wall * 1e3;
    state.counters["ratio"] = run.wall / run.link;
    state.counters["block_reads"] = run.reads;
    state.counters["byte_writes"] = run.writes;
}

void ReadAll(benchmark::State& state)
{
    Run run;
    for (auto _ : state) {
        run = run_session(state.range(0) == 1, true, BramRequest{});
        if (!run.ok)
            state.SkipWithError("the session failed");
        state.SetIterationTime(run.wall);
    }
    report(state, run);
}
BENCHMARK(ReadAll)->DenseRange(0, 1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void RestoreBank(benchmark::State& state)
{
    const auto ram = tennokoe_bank_ram();
    BramRequest request;
    request.action = BramAction::write;
    request.bank = 2;
    request.image.assign(ram.begin() + 2048, ram.begin() + 4096);
    if (state.range(0) == 1) {
        for (auto& byte : request.image)
            byte = static_cast<std::uint8_t>(~byte);
        request.force = true; // no longer a backup-RAM image, and every byte differs
    }
    const auto folder = std::filesystem::temp_directory_path() / "zorvi-bram-bench";
    request.backup_folder = folder.string();
    Run run;
    for (auto _ : state) {
        run = run_session(false, state.range(1) == 1, request);
        if (!run.ok)
            state.SkipWithError("the session failed");
        state.SetIterationTime(run.wall);
    }
    std::filesystem::remove_all(folder);
    report(state, run);
}
BENCHMARK(RestoreBank)->ArgsProduct({{0, 1}, {1, 0}})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
