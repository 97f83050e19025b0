// The game lists and the checksums a verdict needs:
//   LoadShippedLists:   parsing the lists built into the program (the first run of a build);
//   LoadShippedListsCached: the same lists as every later run takes them, from the cache;
//   DatFolder100MB:     a DAT folder of 40 lists, 100 MB in all: read and parsed once (fresh), then
//                       as every later run finds it (cached, unchanged);
//   HostileList:        lists made to stall a parser, each loaded once in a child process of its
//                       own: wall time and that process's peak memory;
//   HashBlock:          CRC-32, MD5, SHA-1 and SHA-256 of one 1024-byte dump block;
//   IdentifyFile:       zorvi-dump identify's work on a 2560 KB image in normal bit order (one
//                       pass, all four checksums and the verdict; an image in US or unclear order
//                       is hashed a second time, bits reversed).
// The lists here are made up by the benchmark (names "Bench Game N", checksums from a counter):
// they stand for the size and shape of real lists, not for any game.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "catalog/game_db.h"
#include "catalog/identify_file.h"
#include "catalog/image_hashes.h"

namespace {

using namespace zorvi;

void LoadShippedLists(benchmark::State& state)
{
    std::size_t entries = 0;
    for (auto _ : state) {
        GameDatabase db;
        db.load_shipped();
        entries = db.entry_count();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(LoadShippedLists)->Unit(benchmark::kMillisecond);

// As every run after the first finds them: from the cache.
void LoadShippedListsCached(benchmark::State& state)
{
    QTemporaryDir root;
    const QString cache = QDir(root.path()).filePath(QStringLiteral("built-in.cache"));
    GameDatabase().load_shipped(cache);
    std::size_t entries = 0;
    for (auto _ : state) {
        GameDatabase db;
        db.load_shipped(cache);
        entries = db.entry_count();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(LoadShippedListsCached)->Unit(benchmark::kMillisecond);

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A No-Intro-like clrmamepro list of `bytes` or a little more, its entries numbered from `first`.
QByteArray made_up_list(int number, qsizetype bytes, unsigned* next)
{
    QByteArray text = "clrmamepro (\n\tname \"Bench List " + QByteArray::number(number) + "\"\n\tversion \"1\"\n)\n\n";
    char line[512];
    while (text.size() < bytes) {
        const unsigned n = (*next)++;
        std::snprintf(
            line, sizeof line,
            "game (\n\tname \"Bench Game %u (World)\"\n\tregion \"World\"\n\trom ( name \"Bench Game %u (World).pce\" "
            "size 524288 crc %08X md5 %032X sha1 %040X )\n)\n\n",
            n, n, n * 2654435761u, n, n);
        text += line;
    }
    return text;
}

// 40 lists of 2.5 MB in a folder; a first run reads them and writes the cache, the others find it.
void DatFolder100MB(benchmark::State& state)
{
    const bool cached = state.range(0) == 1;
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("dat"));
    const QString cache = QDir(root.path()).filePath(QStringLiteral("cache/dat-folder.cache"));
    QDir().mkpath(folder);
    unsigned next = 0;
    qint64 total = 0;
    for (int i = 0; i < 40; ++i) {
        const QByteArray list = made_up_list(i, 2500 * 1024, &next);
        total += list.size();
        if (!write_file(QDir(folder).filePath(QStringLiteral("bench-%1.dat").arg(i)), list)) {
            state.SkipWithError("cannot write the lists");
            return;
        }
    }
    std::size_t entries = 0;
    if (cached) {
        GameDatabase first;
        first.load_folder(folder, cache);
    }
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            QFile::remove(cache);
            state.ResumeTiming();
        }
        GameDatabase db;
        db.load_folder(folder, cache);
        entries = db.entry_count();
        benchmark::DoNotOptimize(db.has_entry(524288, 12345));
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["MB"] = static_cast<double>(total) / 1e6;
}
BENCHMARK(DatFolder100MB)->Arg(0)->Arg(1)->ArgNames({"cached"})->Unit(benchmark::kMillisecond)->Iterations(5);

enum class Hostile {
    quotes_1mb,           // one line of empty quoted texts, 1 MB
    quotes_4mb,           // the same, 4 MB
    attributes_80k,       // one XML element with 80,000 attributes
    tokens_60mb,          // 60 MB of two-letter clrmamepro tokens in one block
    bad_entries_60mb,     // 60 MB of clrmamepro entries with a bad CRC-32
    good_entries_60mb,    // 60 MB of tiny whole entries (past the most a list may hold)
    xml_bad_entries_60mb, // 60 MB of Logiqx entries with a bad CRC-32
    xml_bad_entries_8mb,  // the same, as large as an XML list may be
};

QByteArray hostile_list(Hostile kind)
{
    switch (kind) {
    case Hostile::quotes_1mb:
    case Hostile::quotes_4mb: {
        const int megabytes = kind == Hostile::quotes_1mb ? 1 : 4;
        return "game ( " + QByteArray("a \"\" ").repeated((megabytes << 20) / 7) + ")\n";
    }
    case Hostile::attributes_80k: {
        QByteArray text = "<?xml version=\"1.0\"?>\n<datafile>\n<game";
        for (int i = 0; i < 80000; ++i)
            text += " a" + QByteArray::number(i) + "=\"1\"";
        return text + "/>\n</datafile>\n";
    }
    case Hostile::tokens_60mb: {
        QByteArray text = "game (\n";
        text.reserve(60 << 20);
        const QByteArray tokens = QByteArray("a b ").repeated(16);
        while (text.size() < (60 << 20))
            text += tokens + '\n';
        return text + ")\n";
    }
    case Hostile::bad_entries_60mb:
    case Hostile::good_entries_60mb: {
        const QByteArray entry = kind == Hostile::bad_entries_60mb
                                     ? "game ( name \"x\" rom ( name \"x.pce\" size 8192 crc XYZ ) )\n"
                                     : "game ( name \"x\" rom ( name \"x.pce\" size 8192 crc 1234ABCD ) )\n";
        return entry.repeated((60 << 20) / entry.size());
    }
    case Hostile::xml_bad_entries_60mb:
    case Hostile::xml_bad_entries_8mb: {
        const int megabytes = kind == Hostile::xml_bad_entries_60mb ? 60 : 8;
        const QByteArray entry = "<game name=\"x\"><rom name=\"x.pce\" size=\"8192\" crc=\"XYZ\"/></game>\n";
        const QByteArray head = "<?xml version=\"1.0\"?>\n<datafile>\n";
        const QByteArray tail = "</datafile>\n";
        return head + entry.repeated(((megabytes << 20) - head.size() - tail.size()) / entry.size()) + tail;
    }
    }
    return {};
}

// Loads one hostile list in a child process: the parent's memory stays out of the child's peak
// (only what the child touches counts beyond the pages they share at the start).
void HostileList(benchmark::State& state)
{
    const auto kind = static_cast<Hostile>(state.range(0));
    QTemporaryDir root;
    const QString path = QDir(root.path()).filePath(QStringLiteral("hostile.dat"));
    if (!write_file(path, hostile_list(kind))) {
        state.SkipWithError("cannot write the list");
        return;
    }
    double peak_mb = 0;
    double cpu_ms = 0;
    std::size_t messages = 0;
    for (auto _ : state) {
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe_ends[0]);
            GameDatabase db;
            db.load_file(path);
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            const long cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
            const long report[3] = {usage.ru_maxrss, static_cast<long>(db.messages().size()), cpu_ms};
            const bool written = ::write(pipe_ends[1], report, sizeof report) == static_cast<ssize_t>(sizeof report);
            ::_exit(written ? 0 : 1);
        }
        ::close(pipe_ends[1]);
        long report[3] = {0, 0, 0};
        const bool got = ::read(pipe_ends[0], report, sizeof report) == static_cast<ssize_t>(sizeof report);
        ::close(pipe_ends[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!got) {
            state.SkipWithError("the child did not report");
            return;
        }
        peak_mb = static_cast<double>(report[0]) / 1024.0;
        messages = static_cast<std::size_t>(report[1]);
        cpu_ms = static_cast<double>(report[2]);
    }
    state.counters["child_cpu_ms"] = cpu_ms;
    state.counters["peak_MB"] = peak_mb;
    state.counters["messages"] = static_cast<double>(messages);
}
BENCHMARK(HostileList)
    ->DenseRange(0, 7)
    ->ArgNames({"kind"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void HashBlock(benchmark::State& state)
{
    std::vector<unsigned char> block(1024);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(i * 37);
    ImageHasher hasher;
    for (auto _ : state)
        hasher.add(block.data(), block.size());
    benchmark::DoNotOptimize(hasher.finish());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}
BENCHMARK(HashBlock)->Unit(benchmark::kMicrosecond);

void IdentifyFile(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("image.pce"));
    {
        std::vector<char> bytes(2621440);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
        bytes[0x1FFF] = static_cast<char>(0xE3); // a reset vector in normal order: the image is read one way
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0) {
            state.SkipWithError("cannot write the test file");
            return;
        }
    }
    GameDatabase db;
    db.load_shipped();
    for (auto _ : state)
        benchmark::DoNotOptimize(identify_file(path, db));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2621440);
}
BENCHMARK(IdentifyFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
