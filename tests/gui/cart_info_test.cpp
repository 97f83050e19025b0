// Cart Info behind the window's button: what the console shows and what the settings box
// preselects.

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/console.h"
#include "app/settings.h"
#include "cart/cart_db.h"
#include "gui_test_support.h"
#include "sim/demo_cards.h"

using guitest::console_lines;
using guitest::TestGui;

namespace {

// The console lines that Cart Info added.
QStringList cart_info_lines(TestGui& gui)
{
    const QStringList before = console_lines(gui.console);
    gui.info_button->click();
    return console_lines(gui.console).mid(before.size());
}

const QStringList device_lines = {"--Device information--", "Device firmware version: 01.23"};

} // namespace

TEST(CartInfo, KnownCardIsPrintedAndItsSizePreselected)
{
    guitest::SimReader reader(zorvi::make_demo_card()); // "1943 Kai", 512 KB
    TestGui gui(&reader.port);

    const QStringList lines = cart_info_lines(gui);

    // The title line's label ends in a line break, so label and title stand on two lines.
    EXPECT_EQ(lines, (device_lines + QStringList{"--Cartridge information--", "Title name: ", "1943 Kai",
                                                 QString::fromUtf8("1943\u6539"), "Year: 1991", "Company: Naxat",
                                                 "Size: 524288"}));
    EXPECT_EQ(gui.settings_box->rom_size, 524288);
    EXPECT_EQ(gui.settings_box->rom_size_choice()->currentText(), QStringLiteral("512 KB"));
    EXPECT_FALSE(reader.port.is_open());
    EXPECT_TRUE(gui.idle());
}

TEST(CartInfo, DuplicateChecksumGivesTheFirstRowWithoutJapaneseLine)
{
    guitest::SimReader reader(guitest::card_with_header_crc(262144, 0xBD7DBFCA));
    TestGui gui(&reader.port);

    const QStringList lines = cart_info_lines(gui);

    EXPECT_EQ(lines, (device_lines + QStringList{"--Cartridge information--", "Title name: ",
                                                 "Power League (All Star Version)", "Year: 19??", "Company: Hudson",
                                                 "Size: 262144"}));
    EXPECT_EQ(gui.settings_box->rom_size, 262144);
    EXPECT_EQ(gui.settings_box->rom_size_choice()->currentText(), QStringLiteral("256 KB"));
}

TEST(CartInfo, UnknownCardLeavesTheSelectionAlone)
{
    auto card = zorvi::make_synthetic_card(393216);
    ASSERT_TRUE(card);
    zorvi::CartInfo unused;
    ASSERT_FALSE(zorvi::lookup_cartridge(card->rom().data(), &unused)) << "the synthetic card must be unknown";
    guitest::SimReader reader(std::move(*card));
    TestGui gui(&reader.port);
    gui.settings_box->setRomSizeBytes(1048576);

    const QStringList lines = cart_info_lines(gui);
    // Running it twice prints the whole block twice: nothing is kept between runs.
    const QStringList again = cart_info_lines(gui);

    const QStringList expected =
        device_lines + QStringList{"--Cartridge information--", "Can not detected cartridge info", ""};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(gui.settings_box->rom_size, 1048576);
    EXPECT_EQ(gui.settings_box->rom_size_choice()->currentText(), QStringLiteral("1024 KB"));
}

TEST(CartInfo, FailedDeviceQueryPrintsOnlyItsResult)
{
    {
        SCOPED_TRACE("no device");
        auto absent = guitest::make_absent_reader_port();
        TestGui gui(absent.get());
        gui.settings_box->setRomSizeBytes(32768);
        EXPECT_EQ(cart_info_lines(gui), (QStringList{">Error opening device.", "<hr>"}));
        EXPECT_EQ(gui.settings_box->rom_size, 32768);
        EXPECT_TRUE(gui.idle());
    }
    {
        SCOPED_TRACE("status byte instead of a reply");
        zorvi::ReaderConfig config;
        config.faults.status_byte = 0xAA;
        guitest::SimReader reader(zorvi::make_demo_card(), config);
        TestGui gui(&reader.port);
        EXPECT_EQ(cart_info_lines(gui), (QStringList{">Operation failure.", "<hr>"}));
        EXPECT_FALSE(reader.port.is_open());
        EXPECT_EQ(gui.settings_box->rom_size, 0);
    }
}
