#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cart/dump_plan.h"
#include "cart/rom_dump.h"
#include "device/commands.h"
#include "sim/demo_cards.h"
#include "support/sim_reader.h"

namespace zorvi {
namespace {

using Progress = std::vector<std::pair<int, int>>;

struct DumpRun {
    int result = 0;
    std::vector<std::uint8_t> file;
    Progress progress;
};

std::vector<std::uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

HuCard card_of_size(std::size_t size)
{
    auto card = make_synthetic_card(size);
    if (!card)
        throw std::runtime_error("no synthetic card of that size");
    return std::move(*card);
}

std::vector<std::uint8_t> head(const std::vector<std::uint8_t>& bytes, std::size_t length)
{
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size()))};
}

class RomDumpTest : public ::testing::Test {
protected:
    // Dumps into a fresh file; `cancel_after` bytes reported in progress requests a cancel.
    DumpRun dump(test::SimReader& reader, DumpPlan plan, std::optional<int> cancel_after = {})
    {
        EXPECT_TRUE(reader.port.open_port());
        const std::string path = dir.filePath(QStringLiteral("dump.pce")).toStdString();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        DumpRun run;
        std::atomic_bool cancel{false};
        run.result = dump_rom(
            &reader.port, file, plan,
            [&](int done, int total) {
                run.progress.emplace_back(done, total);
                if (cancel_after && done == *cancel_after)
                    cancel = true;
            },
            cancel);
        EXPECT_FALSE(reader.port.is_open());
        run.file = read_file(path);
        return run;
    }

    // The block reads of the loop, each with the bank-select address written right before it, or
    // -1 when there was none.
    static std::vector<std::pair<std::uint32_t, long>> loop_reads(const test::SimReader& reader)
    {
        const auto commands = reader.commands();
        std::vector<std::pair<std::uint32_t, long>> reads;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (commands[i].command != command_read_block)
                continue;
            const bool selected = i > 0 && commands[i - 1].command == command_write_byte;
            reads.emplace_back(commands[i].address, selected ? static_cast<long>(commands[i - 1].address) : -1L);
        }
        return reads;
    }

    QTemporaryDir dir;
};

DumpPlan plan(std::int32_t size, CardLayout layout = CardLayout::linear, CardSystem system = CardSystem::pce)
{
    return {size, layout, system};
}

TEST_F(RomDumpTest, PlainCardsGiveTheirRomWithoutSelectWrites)
{
    for (const std::size_t size : {std::size_t{0x8000}, std::size_t{0x40000}}) {
        SCOPED_TRACE(size);
        test::SimReader reader(card_of_size(size));
        const DumpRun run = dump(reader, plan(static_cast<std::int32_t>(size)));
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.file, reader.rom());
        const auto reads = loop_reads(reader);
        ASSERT_EQ(reads.size(), size / 1024);
        for (std::size_t i = 0; i < reads.size(); ++i) {
            EXPECT_EQ(reads[i].first, i * 1024);
            EXPECT_EQ(reads[i].second, -1);
        }
    }
}

TEST_F(RomDumpTest, UsCardIsWrittenInNormalOrder)
{
    HuCard card = card_of_size(0x60000);
    card.set_bit_reversed(true);
    test::SimReader reader(std::move(card));
    EXPECT_EQ(dump(reader, plan(0x60000, CardLayout::split_384k, CardSystem::tg16)).file, reader.rom());
}

// Detection, plan and dump together, as both programs run them on automatic size and system.
TEST_F(RomDumpTest, DetectedPlanDumpsEachCardAsItsImage)
{
    const auto us = [](HuCard c) {
        c.set_bit_reversed(true);
        return c;
    };
    const std::vector<std::pair<const char*, HuCard>> cards = {
        {"16 KB", card_of_size(0x4000)},
        {"768 KB", card_of_size(0xC0000)},
        {"US 256 KB", us(card_of_size(0x40000))},
        {"US 1 MB", us(card_of_size(0x100000))},
        {"Populous-style", make_populous_style_card()},
        {"US system card", make_system_card_3(true)},
    };
    for (const auto& [name, card] : cards) {
        SCOPED_TRACE(name);
        test::SimReader reader(card);
        ASSERT_TRUE(reader.port.open_port());
        const DumpPreparation prep = prepare_dump(&reader.port, 0, SystemChoice::automatic);
        ASSERT_EQ(prep.result, 1);
        const DumpRun run = dump(reader, prep.plan);
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.file == reader.rom());
    }
}

TEST_F(RomDumpTest, ProgressCountsEveryBlockThenOneOfOne)
{
    test::SimReader reader(card_of_size(0x8000));
    const DumpRun run = dump(reader, plan(0x8000));
    ASSERT_EQ(run.progress.size(), 33u);
    EXPECT_EQ(run.progress.front(), std::make_pair(1024, 0x8000));
    EXPECT_EQ(run.progress[31], std::make_pair(0x8000, 0x8000));
    EXPECT_EQ(run.progress.back(), std::make_pair(1, 1));
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(run.progress[i].first, static_cast<int>((i + 1) * 1024));
}

TEST_F(RomDumpTest, Card384KReadsItsLastPartFromTheUpperHalf)
{
    test::SimReader reader(card_of_size(0x60000));
    const DumpRun run = dump(reader, plan(0x60000, CardLayout::split_384k));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.file, reader.rom());
    const auto reads = loop_reads(reader);
    ASSERT_EQ(reads.size(), 384u);
    EXPECT_EQ(reads[0x40000 / 1024].first, 0x80000u);
    EXPECT_EQ(reads.back().first, 0x9FC00u);
}

TEST_F(RomDumpTest, BankCardGivesItsWholeRom)
{
    test::SimReader reader(make_bank_switched_card());
    const DumpRun run = dump(reader, plan(0x280000, CardLayout::bank_switched));
    EXPECT_EQ(run.result, 1);
    ASSERT_EQ(run.file.size(), 2621440u);
    EXPECT_TRUE(run.file == reader.rom());
    EXPECT_EQ(run.progress.front(), std::make_pair(1024, 2621440));
    EXPECT_EQ(run.progress[run.progress.size() - 2], std::make_pair(2621440, 2621440));

    const auto reads = loop_reads(reader);
    ASSERT_EQ(reads.size(), 2560u);
    EXPECT_EQ(reads[0].second, 0x1FF0);
    EXPECT_EQ(reads[0x100000 / 1024], std::make_pair(0x80000u, 0x1FF1L));
    EXPECT_EQ(reads.back(), std::make_pair(0xFFC00u, 0x1FF3L));
}

TEST_F(RomDumpTest, FirstHalfMegabyteOfTheBankCardSelectsBankZeroEveryBlock)
{
    test::SimReader reader(make_bank_switched_card());
    const DumpRun run = dump(reader, plan(0x80000, CardLayout::bank_switched));
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.file == head(reader.rom(), 0x80000));
    const auto reads = loop_reads(reader);
    ASSERT_EQ(reads.size(), 512u);
    for (std::size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].first, i * 1024);
        EXPECT_EQ(reads[i].second, 0x1FF0);
    }
}

TEST_F(RomDumpTest, CancelKeepsTheBlocksReadSoFar)
{
    // After the third block, and while the last block is being read: both end cancelled.
    for (const int cancel_after : {3 * 1024, 0x8000}) {
        SCOPED_TRACE(cancel_after);
        test::SimReader reader(card_of_size(0x8000));
        const DumpRun run = dump(reader, plan(0x8000), cancel_after);
        EXPECT_EQ(run.result, 15);
        EXPECT_EQ(run.file, head(reader.rom(), static_cast<std::size_t>(cancel_after)));
        EXPECT_EQ(run.progress.back(), std::make_pair(cancel_after, 0x8000));
    }
}

TEST_F(RomDumpTest, NoFileClosesThePortAndTouchesNothingElse)
{
    test::SimReader reader(card_of_size(0x8000));
    ASSERT_TRUE(reader.port.open_port());
    int progress_calls = 0;
    std::atomic_bool cancel{false};
    EXPECT_EQ(dump_rom(&reader.port, nullptr, plan(0x8000), [&](int, int) { ++progress_calls; }, cancel), -2);
    EXPECT_FALSE(reader.port.is_open());
    EXPECT_TRUE(reader.commands().empty());
    EXPECT_EQ(progress_calls, 0);
}

TEST_F(RomDumpTest, ShortBlockEndsWithTimeoutAndKeepsOnlyWholeBlocks)
{
    ReaderFaults faults;
    faults.short_block = 4; // the fifth block comes short
    test::SimReader reader(card_of_size(0x8000), faults);
    const DumpRun run = dump(reader, plan(0x8000));
    EXPECT_EQ(run.result, -1);
    EXPECT_EQ(run.file, head(reader.rom(), 4 * 1024));
    EXPECT_EQ(loop_reads(reader).size(), 5u); // nothing was read after the short block
}

TEST_F(RomDumpTest, ReaderThatDoesNotAnswerNeverGivesASuccessfulDump)
{
    ReaderFaults silent;
    silent.silent = true;
    ReaderFaults short_first;
    short_first.short_block = 0;
    for (const ReaderFaults& faults : {silent, short_first}) {
        test::SimReader reader(card_of_size(0x8000), faults);
        const DumpRun run = dump(reader, plan(0x8000));
        EXPECT_EQ(run.result, -1);
        EXPECT_TRUE(run.file.empty());
        EXPECT_EQ(run.progress, (Progress{{1024, 0x8000}})) << "the block is counted, never written";
    }
}

TEST_F(RomDumpTest, FullDiskEndsWithWriteError)
{
    test::SimReader reader(card_of_size(0x8000));
    ASSERT_TRUE(reader.port.open_port());
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full here";
    std::setvbuf(full, nullptr, _IONBF, 0); // every block reaches the device at once
    Progress progress;
    std::atomic_bool cancel{false};
    const int result = dump_rom(
        &reader.port, full, plan(0x8000), [&](int done, int total) { progress.emplace_back(done, total); }, cancel);
    EXPECT_EQ(result, -3);
    EXPECT_FALSE(reader.port.is_open());
    EXPECT_EQ(progress, (Progress{{1024, 0x8000}}));
    EXPECT_EQ(loop_reads(reader).size(), 1u);
}

TEST_F(RomDumpTest, WriteErrorWhenClosingTheFileIsNoSuccess)
{
    // The whole dump fits in the stream's buffer, so the disk refuses it only when the file closes.
    test::SimReader reader(card_of_size(0x8000));
    ASSERT_TRUE(reader.port.open_port());
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full here";
    std::vector<char> buffer(0x10000);
    std::setvbuf(full, buffer.data(), _IOFBF, buffer.size());
    std::atomic_bool cancel{false};
    EXPECT_EQ(dump_rom(&reader.port, full, plan(0x8000), nullptr, cancel), -3);
    EXPECT_FALSE(reader.port.is_open());
}

} // namespace
} // namespace zorvi
