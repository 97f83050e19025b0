// The shelf: what recording a dump adds to a session, and how fast `shelf` and `shelf missing`
// answer on a shelf of 1,000 dumps (figures in docs/benchmarks.md).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <QDir>
#include <QTemporaryDir>

#include "catalog/game_db.h"
#include "dump/shelf.h"
#include "dump/shelf_reports.h"

namespace {

zorvi::ShelfRecord record(int number)
{
    const std::string bytes = "image " + std::to_string(number);
    zorvi::ShelfRecord r;
    r.date = "2024-05-01T12:00:00Z";
    r.file = "/home/collector/dumps/card " + std::to_string(number) + ".pce";
    r.size = 262144;
    r.hashes = zorvi::hash_image(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    r.verdict = number % 3 ? "verified" : "unknown";
    r.standing = r.verdict;
    r.game_name = number % 3 ? "Game " + std::to_string(number) : "";
    r.second_reading = "not_needed";
    r.reader = "ftdi";
    r.firmware = "01.23";
    r.source = "dump";
    return r;
}

// A data folder whose shelf holds `count` dumps.
struct FilledShelf {
    QTemporaryDir home;
    QString path;
    explicit FilledShelf(int count)
    {
        path = home.filePath("zorvi-dumper/shelf.sqlite");
        auto shelf = zorvi::Shelf::open(path, nullptr);
        for (int i = 0; i < count; ++i)
            (*shelf)->add(record(i));
    }
};

// One finished dump recorded: opening the shelf, bringing it up to date, the record, closing.
void BM_RecordOneDump(benchmark::State& state)
{
    FilledShelf shelf(1000);
    int number = 1000;
    for (auto _ : state) {
        const auto notes = zorvi::record_on_shelf(shelf.path, record(number++));
        if (!notes.empty())
            state.SkipWithError("the record did not go on the shelf");
    }
}
BENCHMARK(BM_RecordOneDump)->Unit(benchmark::kMillisecond);

// The command itself, from start to end, with its output thrown away.
void run_command(benchmark::State& state, const std::string& command)
{
    FilledShelf shelf(1000);
    const std::string line = "XDG_DATA_HOME='" + shelf.home.path().toStdString() + "' XDG_CACHE_HOME='" +
                             shelf.home.path().toStdString() + "/cache' " ZORVI_PROGRAM_DIR "/zorvi-dump " + command +
                             " > /dev/null";
    for (auto _ : state)
        if (std::system(line.c_str()) != 0)
            state.SkipWithError("the command failed");
}
void BM_ShelfCommand(benchmark::State& state)
{
    run_command(state, "shelf");
}
void BM_ShelfMissingCommand(benchmark::State& state)
{
    run_command(state, "shelf missing");
}
BENCHMARK(BM_ShelfCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShelfMissingCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// Inside the program: the records, and the lists' holdings from them.
void BM_ShelfRecords(benchmark::State& state)
{
    FilledShelf shelf(1000);
    auto open = zorvi::Shelf::open(shelf.path, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize((*open)->records());
}
void BM_ListHoldings(benchmark::State& state)
{
    FilledShelf shelf(1000);
    auto open = zorvi::Shelf::open(shelf.path, nullptr);
    const auto records = (*open)->records();
    const zorvi::GameDatabase database = zorvi::GameDatabase::load_all();
    for (auto _ : state)
        benchmark::DoNotOptimize(zorvi::list_holdings(database, *records));
}
BENCHMARK(BM_ShelfRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListHoldings)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
