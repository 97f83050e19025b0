// The game lists and the checksums a verdict needs:
//   LoadShippedLists: parsing the lists built into the program (every command that judges does it
//                     once at start-up);
//   HashBlock:        CRC-32, MD5, SHA-1 and SHA-256 of one 1024-byte dump block;
//   IdentifyFile:     zorvi-dump identify's work on a 2560 KB image in normal bit order (one
//                     pass, all four checksums and the verdict; an image in US or unclear order
//                     is hashed a second time, bits reversed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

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
        entries = db.entries().size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(LoadShippedLists)->Unit(benchmark::kMillisecond);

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
