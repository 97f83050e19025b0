// The settings box: the ROM size the user picks or Cart Info preselects.

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/settings.h"
#include "card/rom_size_table.h"

TEST(SettingsBox, StartsOnAutoDetectAndPce)
{
    Settings box(nullptr);

    EXPECT_EQ(box.title(), QStringLiteral("Settings"));
    EXPECT_EQ(box.rom_size, 0);
    EXPECT_EQ(box.rom_size_choice()->currentText(), QString::fromLatin1(zorvi::rom_size_table[0].label));
    EXPECT_EQ(box.sys_type_choice()->count(), 2);
    EXPECT_EQ(box.sys_type_choice()->itemText(1), QStringLiteral("TG16"));
    EXPECT_EQ(box.sys_type_choice()->currentText(), QStringLiteral("PCE"));
    EXPECT_EQ(box.system_choice(), zorvi::SystemChoice::automatic);
}

TEST(SettingsBox, SetRomSizeTakesTableRowsAndTreatsOutOfRangeAsAuto)
{
    Settings box(nullptr);
    box.setRomSizeBytes(131072); // shows "128 KB"

    struct Case {
        int rom_nr;
        int expected;
    };
    const int rows = int(zorvi::rom_size_table.size());
    for (const Case c : {Case{rows - 1, zorvi::rom_size_table[rows - 1].size}, Case{rows, 0}, Case{5, 393216},
                         Case{-1, 0}, Case{1, 16384}}) {
        box.setRomSize(c.rom_nr);
        EXPECT_EQ(box.rom_size, c.expected) << "rom_nr " << c.rom_nr;
        EXPECT_EQ(box.rom_size_choice()->currentText(), QStringLiteral("128 KB")) << "the shown item is not touched";
    }
}

TEST(SettingsBox, SetRomSizeBytesSelectsTheMatchingRowOrNothing)
{
    Settings box(nullptr);
    QSignalSpy activations(box.rom_size_choice(), &QComboBox::activated);

    box.setRomSizeBytes(786432);
    EXPECT_EQ(box.rom_size, 786432);
    EXPECT_EQ(box.rom_size_choice()->currentText(), QStringLiteral("768 KB"));

    box.setRomSizeBytes(65536); // no 64 KB row
    EXPECT_EQ(box.rom_size, 786432);
    EXPECT_EQ(box.rom_size_choice()->currentText(), QStringLiteral("768 KB"));

    box.setRomSizeBytes(0);
    EXPECT_EQ(box.rom_size, 0);
    EXPECT_EQ(box.rom_size_choice()->currentText(), QStringLiteral("AUTO DETECT"));

    EXPECT_EQ(activations.count(), 0) << "a choice made from code is not a user's choice";
}

// The size box offers every size of the size table, in its order, and picking one by hand (from
// the keyboard, as a user does) gives its byte count.
TEST(SettingsBox, OffersEverySizeAndPickingOneGivesItsBytes)
{
    Settings box(nullptr);
    box.show();
    QComboBox* sizes = box.rom_size_choice();
    ASSERT_EQ(sizes->count(), int(zorvi::rom_size_table.size()));

    QTest::keyClick(sizes, Qt::Key_End);
    QTest::keyClick(sizes, Qt::Key_Home);
    for (const zorvi::RomSizeEntry& row : zorvi::rom_size_table) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(sizes->currentText(), QString::fromLatin1(row.label));
        EXPECT_EQ(box.rom_size, row.size);
        QTest::keyClick(sizes, Qt::Key_Down);
    }
}

TEST(SettingsBox, SystemFollowsDetectionUntilTheUserPicksOne)
{
    Settings box(nullptr);
    box.show();
    QComboBox* systems = box.sys_type_choice();

    box.setSystem(zorvi::CardSystem::tg16);
    EXPECT_EQ(systems->currentText(), QStringLiteral("TG16"));
    EXPECT_EQ(box.system_choice(), zorvi::SystemChoice::automatic) << "shown by detection, not chosen";

    QTest::keyClick(systems, Qt::Key_Up);
    ASSERT_EQ(systems->currentText(), QStringLiteral("PCE"));
    EXPECT_EQ(box.system_choice(), zorvi::SystemChoice::pce);
    QTest::keyClick(systems, Qt::Key_Down);
    EXPECT_EQ(box.system_choice(), zorvi::SystemChoice::tg16);

    box.setSystem(zorvi::CardSystem::pce); // the next detection
    EXPECT_EQ(box.system_choice(), zorvi::SystemChoice::automatic);
}
