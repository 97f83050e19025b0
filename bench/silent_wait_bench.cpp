// What a silent reader costs the host: one device query (frame out, reply wait until its time-out
// of three seconds) through the port over each backend, with the processor time the
// waiting thread spent. Each backend waits in its own read until the deadline; the share of a
// core should stay at a few per cent.
//   SilentWait/sim:     the in-process reader model, silent;
//   SilentWait/tty:     a pseudo-terminal served by the reader model, silent (the server runs on a
//                       thread of its own and is not counted);
// The libftdi path waits on its receive queue; its figure is SilentWaitThroughLibftdi in
// usb_session_bench.cpp, over the emulated bridge.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "device/clock.h"
#include "device/commands.h"
#include "device/tty_backend.h"
#include "device/usb_port_win.h"
#include "sim/demo_cards.h"
#include "sim/pty_server.h"
#include "sim/reader_model.h"
#include "sim/sim_device.h"

namespace {

using namespace zorvi;

double thread_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::shared_ptr<ReaderModel> silent_model()
{
    ReaderConfig config;
    config.faults.silent = true;
    return std::make_shared<ReaderModel>(make_demo_card(), config, system_clock());
}

void wait_out_silence(benchmark::State& state, const TransportOpener& opener)
{
    USBPortWin port(opener, &system_clock());
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        DeviceInfo info;
        const double cpu_start = thread_cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        Result result = port.open_port();
        if (result.ok())
            result = read_device_info(&port, &info);
        port.close_port();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += thread_cpu_seconds() - cpu_start;
        if (result.ok())
            state.SkipWithError("the silent reader answered");
    }
    state.counters["wall_s"] = wall / static_cast<double>(state.iterations());
    state.counters["cpu_share"] = cpu / wall;
}

void SilentWait_sim(benchmark::State& state)
{
    wait_out_silence(state, sim_opener(silent_model()));
}
BENCHMARK(SilentWait_sim)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void SilentWait_tty(benchmark::State& state)
{
    auto created = PtyServer::create(silent_model());
    if (!created) {
        state.SkipWithError(message_english(created.result.reason).toStdString().c_str());
        for (auto _ : state) {}
        return;
    }
    const std::unique_ptr<PtyServer> server = std::move(*created);
    std::thread serving([&] { server->run(); });
    const std::string path = server->path();
    wait_out_silence(state, [path] { return open_tty_transport(path, system_clock()); });
    server->stop();
    serving.join();
}
BENCHMARK(SilentWait_tty)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
