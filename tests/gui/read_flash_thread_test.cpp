#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/read_flash_thread.h"
#include "sim/demo_cards.h"
#include "support/sim_reader.h"

namespace zorvi {
namespace {

// What the worker emitted, in order: progress as (done, total), then the end.
struct Emission {
    bool is_end;
    int a;
    int b;
};

class ReadFlashThreadTest : public ::testing::Test {
protected:
    ReadFlashThreadTest() : reader(*make_synthetic_card(0x8000))
    {
        // Direct connections: the slots run on the worker's thread, in emission order, and
        // wait() orders everything they recorded before the checks.
        QObject::connect(
            &worker, &ReadFlashThread::set_progress, &worker,
            [this](int done, int total) {
                emissions.push_back({false, done, total});
                if (cancel_after && done == cancel_after)
                    worker.canceled();
            },
            Qt::DirectConnection);
        QObject::connect(
            &worker, &ReadFlashThread::ended, &worker,
            [this] {
                emissions.push_back({true, 0, 0});
            },
            Qt::DirectConnection);
    }

    void start_and_wait(std::int32_t rom_size, const QString& name = QStringLiteral("dump.pce"))
    {
        ASSERT_TRUE(reader.port.open_port().ok());
        worker.port = &reader.port;
        worker.database = std::make_shared<const GameDatabase>(); // no lists: every card is unknown
        worker.request.file = dir.filePath(name).toStdString();
        worker.request.rom_size = rom_size;
        worker.start();
        ASSERT_TRUE(worker.wait(QDeadlineTimer(60000)));
    }

    // The run's result, checked to be reported once, after every progress report.
    std::optional<Outcome> only_result() const
    {
        EXPECT_FALSE(emissions.empty());
        for (std::size_t i = 0; i + 1 < emissions.size(); ++i)
            EXPECT_FALSE(emissions[i].is_end) << "end emitted at " << i << " of " << emissions.size();
        if (emissions.empty() || !emissions.back().is_end)
            return std::nullopt;
        return worker.outcome.result.outcome;
    }

    QTemporaryDir dir;
    test::SimReader reader;
    ReadFlashThread worker;
    std::vector<Emission> emissions;
    int cancel_after = 0;
};

TEST_F(ReadFlashThreadTest, CompleteDumpEmitsProgressThenOneSuccess)
{
    start_and_wait(0x8000);
    EXPECT_EQ(only_result(), Outcome::success);
    // A report per block of each reading (an unknown card is read twice), then the result.
    EXPECT_EQ(emissions.size(), 2u * 32u + 1u);
    EXPECT_TRUE(reader.port.is_open()) << "the port is its opener's to close";
    EXPECT_TRUE(worker.outcome.complete());
    EXPECT_EQ(worker.outcome.file, worker.request.file);
}

TEST_F(ReadFlashThreadTest, LeftOverCancelRequestIsDroppedAtStart)
{
    worker.canceled();
    EXPECT_TRUE(worker.cancel_requested);
    start_and_wait(0x8000);
    EXPECT_EQ(only_result(), Outcome::success);
}

TEST_F(ReadFlashThreadTest, CancelSlotStopsTheRun)
{
    cancel_after = 2048;
    start_and_wait(0x8000);
    EXPECT_EQ(only_result(), Outcome::canceled);
    EXPECT_EQ(emissions.size(), 3u);
    // Stopped before its first run of blocks reached the file: no part file is named or left.
    EXPECT_EQ(worker.outcome.part_file, "");
    EXPECT_FALSE(std::filesystem::exists(worker.request.file + ".part"));
}

TEST_F(ReadFlashThreadTest, AFileThatCannotBeCreatedIsReportedOnce)
{
    start_and_wait(0x8000, QStringLiteral("no-such-folder/dump.pce"));
    EXPECT_EQ(only_result(), Outcome::file_open_error);
    EXPECT_EQ(emissions.size(), 1u);
}

} // namespace
} // namespace zorvi
