// The Tennokoe Bank's own ROM dumps on automatic size, although its locked battery RAM reads 0xFF
// where a 128 KB card shows its mirror.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include <QTemporaryDir>

#include "card/card_detect.h"
#include "catalog/game_db.h"
#include "device/result.h"
#include "support/device_query.h"
#include "dump/dump_session.h"
#include "sim/demo_cards.h"
#include "support/sim_reader.h"

namespace zorvi {
namespace {

TEST(TennokoeRomDump, DetectionTellsItsSizeDespiteTheLockedRam)
{
    test::SimReader reader(make_tennokoe_bank_card());
    ASSERT_TRUE(reader.port.open_port().ok());
    const CardDetection d = detect_card(&reader.port);
    EXPECT_EQ(d.result.outcome, Outcome::success);
    EXPECT_EQ(d.size, 128 * 1024);
    EXPECT_EQ(d.layout, CardLayout::linear);
    EXPECT_TRUE(reader.model->card().backup_ram_locked());
}

TEST(TennokoeRomDump, AutoSizeWritesThe128KRomAndTheListNamesIt)
{
    QTemporaryDir folder;
    test::SimReader reader(make_tennokoe_bank_card());
    ASSERT_TRUE(reader.port.open_port().ok());
    DumpRequest request;
    request.file = folder.filePath("bank.pce").toStdString();
    request.verify = false;
    GameDatabase database;
    database.load_shipped();
    const std::atomic_bool cancel{false};
    const DumpOutcome out = run_dump_session(&reader.port, request, database, {}, cancel);
    ASSERT_TRUE(out.result.ok()) << out.result;
    EXPECT_EQ(test::read_file(request.file), reader.rom());
    EXPECT_EQ(out.size, 128 * 1024);
    EXPECT_EQ(out.hashes.crc32, 0x3B3808BDu);
    // The model's ROM is synthetic: only its size and CRC-32 are the listed image's, so the list's
    // SHA-1 tells it apart, and the verdict says so by name.
    EXPECT_EQ(out.verdict.game_name, "Ten no Koe Bank (Japan)");
    EXPECT_EQ(out.verdict.kind, Verdict::Kind::differs);
}

} // namespace
} // namespace zorvi
