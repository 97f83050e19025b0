#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "dump/dump_plan.h"
#include "dump/image_pass.h"
#include "dump/rom_dump.h"
#include "device/commands.h"
#include "sim/demo_cards.h"
#include "support/sim_reader.h"

namespace zorvi {
namespace {

using test::card_of_size;
using test::head;
using test::read_file;

using Progress = std::vector<std::pair<int, int>>;

struct DumpRun {
    int result = 0;
    std::vector<std::uint8_t> file;
    Progress progress;
};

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

// Over a full-speed bridge (the model with link timing) a block is 16 whole packets, 992 bytes,
// and none runs from one chip or bank into the next: the last block before each boundary is cut
// short there. The file is the same.
TEST_F(RomDumpTest, BlocksOfWholePacketsStopAtEveryChipAndBankBoundary)
{
    struct Case {
        const char* name;
        HuCard card;
        DumpPlan plan;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> windows; // card addresses a read stays in
    };
    const Case cases[] = {
        {"32 KB", card_of_size(0x8000), plan(0x8000), {{0, 0x8000}}},
        {"384 KB", card_of_size(0x60000), plan(0x60000, CardLayout::split_384k), {{0, 0x40000}, {0x80000, 0xA0000}}},
        {"bank-switched, first three 512 KB", make_bank_switched_card(), plan(0x180000, CardLayout::bank_switched),
         {{0, 0x80000}, {0x80000, 0x100000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SimReader reader(c.card, ReaderFaults{}, true);
        const DumpRun run = dump(reader, c.plan);
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.file == head(reader.rom(), static_cast<std::size_t>(c.plan.size)));
        long total = 0;
        for (const ReceivedCommand& read : reader.commands()) {
            if (read.command != command_read_block)
                continue;
            total += read.length;
            const std::uint32_t end = read.address + read.length;
            bool inside = false;
            bool at_boundary = false;
            for (const auto& [from, to] : c.windows) {
                inside = inside || (read.address >= from && end <= to);
                at_boundary = at_boundary || end == to;
            }
            EXPECT_TRUE(inside) << std::hex << read.address << " + " << std::dec << read.length;
            EXPECT_TRUE(read.length == 992 || at_boundary) << std::hex << read.address << " + " << std::dec
                                                            << read.length;
        }
        EXPECT_EQ(total, c.plan.size);
    }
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

TEST_F(RomDumpTest, CancelKeepsTheBlocksConfirmedSoFar)
{
    // Early, later, and while the last block is being read: all end cancelled. Blocks whose run
    // the link has not yet confirmed in step are not kept.
    for (const int cancel_after : {3 * 1024, 0x9000, 0x20000}) {
        SCOPED_TRACE(cancel_after);
        test::SimReader reader(card_of_size(0x20000));
        const DumpRun run = dump(reader, plan(0x20000), cancel_after);
        EXPECT_EQ(run.result, 15);
        const std::size_t run_bytes = blocks_per_checkpoint * 1024;
        const std::size_t confirmed = static_cast<std::size_t>(cancel_after - 1) / run_bytes * run_bytes;
        EXPECT_EQ(run.file, head(reader.rom(), confirmed));
        EXPECT_EQ(run.progress.back(), std::make_pair(cancel_after, 0x20000));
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

TEST_F(RomDumpTest, AShortBlockIsReadAgainAndTheImageComesOutWhole)
{
    for (const long short_block : {0L, 5L}) {
        SCOPED_TRACE(short_block);
        ReaderFaults faults;
        faults.short_block = short_block;
        test::SimReader reader(card_of_size(0x8000), faults);
        const DumpRun run = dump(reader, plan(0x8000));
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.file == reader.rom());
    }
}

TEST_F(RomDumpTest, AStreamThatSlipsGivesTheExactImage)
{
    // A stray byte after a block (also the first and the last) and a doubled answer to a
    // bank-select write: each would shift every later byte of the image by one. With link
    // timing the stray byte lands after the block it follows has been taken.
    struct Case {
        const char* name;
        bool bank_card;
        std::optional<long> extra_byte_after_block;
        std::optional<long> double_write_answer;
    };
    const Case cases[] = {
        {"extra byte after a block", false, 3, {}},
        {"extra byte after the first block", false, 0, {}},
        {"extra byte after the last block", false, 31, {}},
        {"doubled write answer", true, {}, 7},
        {"doubled first write answer", true, {}, 0},
    };
    for (const Case& c : cases) {
        for (const bool link_timing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (link_timing ? ", timed" : ""));
            ReaderFaults faults;
            faults.extra_byte_after_block = c.extra_byte_after_block;
            faults.double_write_answer = c.double_write_answer;
            test::SimReader reader(c.bank_card ? make_bank_switched_card() : card_of_size(0x8000), faults,
                                   link_timing);
            const DumpRun run =
                dump(reader, plan(0x8000, c.bank_card ? CardLayout::bank_switched : CardLayout::linear));
            EXPECT_EQ(run.result, 1);
            EXPECT_TRUE(run.file == head(reader.rom(), 0x8000));
        }
    }
}

TEST_F(RomDumpTest, ReaderThatDoesNotAnswerNeverGivesASuccessfulDump)
{
    ReaderFaults silent;
    silent.silent = true;
    ReaderFaults stalled;
    stalled.stall_after_blocks = 4;
    for (const ReaderFaults& faults : {silent, stalled}) {
        // On the bank-switched card the select write is what goes unanswered first.
        for (const bool bank_card : {false, true}) {
            SCOPED_TRACE(std::string(faults.silent ? "silent" : "stalled") + (bank_card ? ", bank card" : ""));
            test::SimReader reader(bank_card ? make_bank_switched_card() : card_of_size(0x8000), faults);
            const DumpRun run =
                dump(reader, plan(0x8000, bank_card ? CardLayout::bank_switched : CardLayout::linear));
            EXPECT_EQ(run.result, -1) << "a reader that stops answering is a time-out";
            EXPECT_TRUE(run.file.empty()) << "blocks of a run never confirmed are not written";
        }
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
    // The first run of blocks is written once the link has confirmed it in step.
    EXPECT_EQ(progress.back(), std::make_pair(0x8000, 0x8000));
    EXPECT_EQ(loop_reads(reader).size(), 32u);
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
