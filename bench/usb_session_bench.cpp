// The whole dump session through the real libftdi1 and the emulated FTDI bridge (the stand-in for
// libusb this program is linked against): reader query, detection, a verified 256 KB dump, the
// report. Against the link time of every byte the session moved on the serial wire (the bridge
// counts them; ten bit times a byte at 1,000,000 baud), with the processor time it took and the
// bytes the chip lost to its full receive buffer.
//
// Arguments: chip (0 FT232R, 1 FT232H), latency timer in ms (2: the backend's own), how the port reads:
//   1  the libftdi backend as it is: bulk IN transfers always in flight, long reads of whole packets
//   0  for comparison, as the backend read before: libftdi's ftdi_read_data (4096 bytes) only when
//      the port asks, a 1 ms pause after an empty read, 1024-byte blocks
// the reader (1 takes a request while it answers, 0 does not: sim option no-queue), whether
// the session finds the reader's answer to that remembered (1: asked once before the timed runs),
// asks it in every run (0) or finds it remembered wrong (2: "queues" on file before every run, as
// when the bridge served another reader before), and the card (0 the 256 KB card, 1 the 2560 KB
// bank-switched one).
// The memory lives in a scratch $XDG_CACHE_HOME. before_image_ms is what the reader saw of
// detection: from its first block read to the image pass's first.
#include <benchmark/benchmark.h>

#include <ftdi.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <QByteArray>

#include "catalog/image_hashes.h"
#include "device/clock.h"
#include "device/commands.h"
#include "device/ftdi_backend.h"
#include "device/receive_queue.h"
#include "device/usb_port_win.h"
#include "dump/dump_session.h"
#include "dump/reader_memory.h"
#include "emulated_bridge/bridge_control.h"
#include "sim/demo_cards.h"
#include "session_fixture.h"

namespace {

using namespace zorvi;

constexpr const char* serial = "BENCH01";

// The chip through libftdi's own synchronous read, called only when the port asks; an empty look
// pauses 1 ms before the next.
class ReadWhenAsked final : public Transport {
public:
    explicit ReadWhenAsked(ftdi_context* context) : context_(context) {}
    ~ReadWhenAsked() override
    {
        ftdi_usb_close(context_);
        ftdi_free(context_);
    }
    ReadWhenAsked(const ReadWhenAsked&) = delete;
    ReadWhenAsked& operator=(const ReadWhenAsked&) = delete;

    bool set_line(std::uint8_t latency)
    {
        return ftdi_set_baudrate(context_, static_cast<int>(link_baud_rate)) == 0 &&
               ftdi_set_latency_timer(context_, latency) == 0 &&
               ftdi_set_line_property(context_, BITS_8, STOP_BIT_1, NONE) == 0;
    }
    Transfer waiting() override
    {
        const bool ok = gather();
        return {static_cast<int>(queue_.size()), ok ? success() : failed(Outcome::failure)};
    }
    Result purge() override
    {
        queue_.clear();
        return ftdi_tcioflush(context_) == 0 ? success() : failed(Outcome::failure);
    }
    Transfer read(unsigned char* buffer, int count, Clock::TimePoint deadline) override
    {
        int got = 0;
        for (bool ok = true; ok;) {
            got += static_cast<int>(queue_.take(buffer + got, static_cast<std::size_t>(count - got)));
            if (got == count || system_clock().now() >= deadline)
                break;
            ok = gather();
            if (ok && queue_.size() == 0)
                system_clock().pause_until(system_clock().now() + std::chrono::milliseconds(1));
        }
        return {got, got == count ? success() : failed(Outcome::timeout)};
    }
    Transfer write(const unsigned char* bytes, int count) override
    {
        const int sent = ftdi_write_data(context_, bytes, count);
        return {std::max(sent, 0), sent == count ? success() : failed(Outcome::send_error)};
    }
    bool unplugged() const override { return false; }
    int packet_payload() const override { return 0; } // 1024-byte blocks, as before

private:
    bool gather()
    {
        std::uint8_t chunk[4096];
        const int n = ftdi_read_data(context_, chunk, sizeof chunk);
        if (n > 0)
            queue_.push(chunk, static_cast<std::size_t>(n));
        return n >= 0;
    }

    ftdi_context* context_;
    ReceiveQueue queue_;
};

TransportOpener opener(bool pending_reads, std::uint8_t latency)
{
    return [pending_reads, latency]() -> Expected<std::unique_ptr<Transport>> {
        if (pending_reads) {
            // The backend as it is sets its own 2 ms.
            if (latency != link_latency.count())
                return failed(Outcome::device_open_error, {"the libftdi backend's latency timer is 2 ms", {}});
            return open_ftdi_transport(FtdiSelector{0, serial}, system_clock());
        }
        ftdi_context* context = ftdi_new();
        if (ftdi_usb_open_desc(context, 0x0403, 0x6001, nullptr, serial) != 0) {
            // The FT232H has its own product id.
            if (ftdi_usb_open_desc(context, 0x0403, 0x6014, nullptr, serial) != 0) {
                ftdi_free(context);
                return failed(Outcome::device_open_error, {"no emulated bridge", {}});
            }
        }
        auto link = std::make_unique<ReadWhenAsked>(context);
        if (!link->set_line(latency))
            return failed(Outcome::device_open_error, {"the emulated bridge refused the line", {}});
        return std::unique_ptr<Transport>(std::move(link));
    };
}

// From the reader's first block read to the image pass's first: detection (and whatever the
// session asks before reading) as the reader saw it. The image pass's first read is the read of
// its second block, or the read of its first block at address 0 right before it (a pass whose
// first block came from detection starts with the second).
double seconds_before_image(int block_bytes)
{
    std::vector<ZorviBridgeCommand> commands(4096);
    const long count = zorvi_bridge_commands(serial, commands.data(), static_cast<long>(commands.size()));
    commands.resize(static_cast<std::size_t>(std::clamp<long>(count, 0, static_cast<long>(commands.size()))));
    const auto is_read = [](const ZorviBridgeCommand& c) { return c.command == command_read_block; };
    const auto first = std::find_if(commands.begin(), commands.end(), is_read);
    auto image_start = std::find_if(first, commands.end(), [&](const ZorviBridgeCommand& c) {
        return is_read(c) && c.address == static_cast<unsigned long>(block_bytes);
    });
    if (first == commands.end() || image_start == commands.end())
        return 0;
    const auto before = std::prev(image_start);
    if (image_start != first && is_read(*before) && before->address == 0 &&
        before->length == static_cast<unsigned long>(block_bytes))
        image_start = before;
    return image_start->at_seconds - first->at_seconds;
}

double process_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void SessionThroughLibftdi(benchmark::State& state)
{
    const bool high_speed = state.range(0) != 0;
    const auto latency = static_cast<std::uint8_t>(state.range(1));
    const bool pending_reads = state.range(2) != 0;
    const bool queues = state.range(3) != 0;
    const bool remembered = state.range(4) == 1;
    const bool remembered_wrong = state.range(4) == 2;
    const bool bank_card = state.range(5) != 0;
    const GameDatabase database =
        bank_card ? bench::card_database(make_bank_switched_card()) : bench::session_card_database();
    const bench::ScratchFolder folder("zorvi-usb-bench");
    const std::filesystem::path memory = folder.path() / "cache" / "zorvi-dumper" / "readers";
    setenv("XDG_CACHE_HOME", (folder.path() / "cache").c_str(), 1);
    const std::string devices = std::string("chip=") + (high_speed ? "ft232h" : "ft232r") + " serial=" + serial +
                                " sim=card=" + (bank_card ? "bank" : "256K") + (queues ? "" : ",no-queue");
    if (remembered) {
        // One session first, untimed, so that the reader's answer is on file.
        zorvi_bridge_configure(devices.c_str());
        USBPortWin port(opener(pending_reads, latency), &system_clock());
        std::atomic_bool cancel{false};
        if (port.open_port().ok())
            run_dump_session(&port, bench::session_request(folder, "ftdi:serial=BENCH01"), database, {}, cancel);
        port.close_port();
    }

    std::string key; // what the reader's answer is kept by
    if (remembered_wrong) {
        zorvi_bridge_configure(devices.c_str());
        USBPortWin port(opener(pending_reads, latency), &system_clock());
        DeviceInfo info;
        if (port.open_port().ok() && read_device_info(&port, &info).ok())
            key = reader_key(port, info);
        port.close_port();
        if (key.empty()) {
            state.SkipWithError("the reader's firmware could not be asked");
            return;
        }
    }

    double wall = 0, link = 0, cpu = 0, chip_cpu = 0, before_image = 0;
    long overruns = 0, status_only = 0, in_packets = 0, retries = 0, reread_blocks = 0;
    int block_bytes = 0;
    bool verified = true;
    for (auto _ : state) {
        if (!remembered)
            std::filesystem::remove(memory);
        if (remembered_wrong)
            remember_queueing(key, true);
        if (zorvi_bridge_configure(devices.c_str()) != 0) {
            state.SkipWithError("the emulated bridge refused its devices");
            return;
        }
        ZorviBridgeCounters before{};
        zorvi_bridge_counters(serial, &before);
        USBPortWin port(opener(pending_reads, latency), &system_clock());
        const DumpRequest request = bench::session_request(folder, "ftdi:serial=BENCH01");
        std::atomic_bool cancel{false};
        const double cpu_start = process_cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        if (const Result opened = port.open_port(); !opened.ok()) {
            state.SkipWithError(message_text(opened.reason).toStdString().c_str());
            return;
        }
        block_bytes = port.long_read_size();
        const DumpOutcome outcome = run_dump_session(&port, request, database, {}, cancel);
        port.close_port();
        const auto end = std::chrono::steady_clock::now();
        const double cpu_end = process_cpu_seconds();
        ZorviBridgeCounters after{};
        zorvi_bridge_counters(serial, &after);
        verified = verified && outcome.complete() && outcome.verdict.kind == Verdict::Kind::verified;
        wall += std::chrono::duration<double>(end - start).count();
        cpu += cpu_end - cpu_start;
        chip_cpu += after.chip_cpu_seconds - before.chip_cpu_seconds;
        before_image += seconds_before_image(block_bytes);
        link += static_cast<double>(after.data_bytes_in + after.data_bytes_out) * 10e-6;
        overruns += after.overruns;
        retries += outcome.retries;
        reread_blocks += outcome.reread_blocks;
        status_only += after.status_only;
        in_packets += after.in_transfers;
    }
    if (!verified) {
        state.SkipWithError("the dump was not complete and verified");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["block_bytes"] = block_bytes;
    state.counters["link_s"] = link / n;
    state.counters["wall_s"] = wall / n;
    state.counters["time_ratio"] = wall / link;
    state.counters["before_image_ms"] = 1000.0 * before_image / n;
    state.counters["cpu_pct"] = 100.0 * cpu / wall;
    state.counters["cpu_pct_wo_chip"] = 100.0 * (cpu - chip_cpu) / wall;
    state.counters["overruns"] = static_cast<double>(overruns);
    // What the session did again: a byte lost on the way shows here even when the dump came out right.
    state.counters["retries"] = static_cast<double>(retries);
    state.counters["reread_blocks"] = static_cast<double>(reread_blocks);
    state.counters["status_only_pkts"] = static_cast<double>(status_only) / n;
    state.counters["in_pkts"] = static_cast<double>(in_packets) / n;
}
BENCHMARK(SessionThroughLibftdi)
    ->ArgNames({"ft232h", "latency_ms", "pending", "queues", "remembered", "bank"})
    ->Args({0, 2, 1, 1, 1, 0})
    ->Args({0, 2, 1, 1, 0, 0})
    ->Args({0, 2, 1, 0, 1, 0})
    ->Args({0, 2, 1, 0, 0, 0})
    ->Args({0, 2, 1, 0, 2, 0})
    ->Args({0, 2, 0, 1, 1, 0})
    ->Args({1, 2, 1, 1, 1, 0})
    ->Args({1, 2, 1, 0, 1, 0})
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
// The 2560 KB card's session takes half a minute: once.
BENCHMARK(SessionThroughLibftdi)
    ->ArgNames({"ft232h", "latency_ms", "pending", "queues", "remembered", "bank"})
    ->Args({0, 2, 1, 1, 1, 1})
    ->Args({0, 2, 1, 0, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// What a silent reader costs the waiting thread on the libftdi path: one device query until its
// time-out, over a chip whose reader never answers (the libusb event thread is not counted).
void SilentWaitThroughLibftdi(benchmark::State& state)
{
    if (zorvi_bridge_configure("chip=ft232r serial=SILENT sim=silent") != 0) {
        state.SkipWithError("the emulated bridge refused its devices");
        return;
    }
    // By the backend itself: this program fills no table of addresses.
    USBPortWin port([] { return open_ftdi_transport(FtdiSelector{0, "SILENT"}, system_clock()); }, &system_clock());
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        DeviceInfo info;
        timespec t0{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        const auto start = std::chrono::steady_clock::now();
        const Result opened = port.open_port();
        if (!opened.ok()) {
            state.SkipWithError(message_text(opened.reason).toStdString().c_str());
            return;
        }
        const Result result = read_device_info(&port, &info);
        port.close_port();
        timespec t1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += static_cast<double>(t1.tv_sec - t0.tv_sec) + static_cast<double>(t1.tv_nsec - t0.tv_nsec) / 1e9;
        if (result.ok())
            state.SkipWithError("the silent reader answered");
    }
    state.counters["wall_s"] = wall / static_cast<double>(state.iterations());
    state.counters["cpu_share"] = cpu / wall;
}
BENCHMARK(SilentWaitThroughLibftdi)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
