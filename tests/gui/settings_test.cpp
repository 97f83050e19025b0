// The settings box: the ROM size the user picks or Cart Info preselects.

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/settings.h"

TEST(SettingsBox, StartsOnAutoDetectAndPce)
{
    Settings box(nullptr);

    EXPECT_EQ(box.title(), QStringLiteral("Settings"));
    EXPECT_EQ(box.rom_size, 0);
    QStringList items;
    for (int i = 0; i < box.rom_size_choice()->count(); ++i)
        items << box.rom_size_choice()->itemText(i);
    EXPECT_EQ(items, (QStringList{"AUTO DETECT", "16 KB", "32 KB", "128 KB", "256 KB", "384 KB", "512 KB", "768 KB",
                                  "1024 KB", "2560 KB"}));
    EXPECT_EQ(box.rom_size_choice()->currentText(), QStringLiteral("AUTO DETECT"));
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
    for (const Case c : {Case{9, 2621440}, Case{10, 0}, Case{5, 393216}, Case{-1, 0}, Case{1, 16384}, Case{2, 32768}}) {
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

TEST(SettingsBox, UserPickingAnItemSetsTheSize)
{
    Settings box(nullptr);
    box.show();
    QComboBox* sizes = box.rom_size_choice();

    for (int i = 0; i < 5; ++i)
        QTest::keyClick(sizes, Qt::Key_Down);
    ASSERT_EQ(sizes->currentText(), QStringLiteral("384 KB"));
    EXPECT_EQ(box.rom_size, 393216);

    QTest::keyClick(sizes, Qt::Key_Home);
    ASSERT_EQ(sizes->currentText(), QStringLiteral("AUTO DETECT"));
    EXPECT_EQ(box.rom_size, 0);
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
