// Cart Info behind the window's button: what the console shows and what the settings box
// preselects.

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/console.h"
#include "app/result_panel.h"
#include "app/settings.h"
#include "card/cart_db.h"
#include "device/commands.h"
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
    EXPECT_TRUE(guitest::wait_until([&] { return !gui.cart_info_running(); }));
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
    EXPECT_EQ(lines,
              (device_lines + QStringList{"--Cartridge information--", "Title name: ", "1943 Kai",
                                          QString::fromUtf8("1943\u6539"), "Year: 1991", "Company: Naxat",
                                          "Size: 524288", "Card size: 512 KB", "System: PC Engine card", "<hr>"}));
    EXPECT_EQ(gui.settings_box->rom_size, 524288);
    EXPECT_EQ(gui.settings_box->rom_size_choice()->currentText(), QStringLiteral("512 KB"));
    EXPECT_FALSE(reader.port.is_open());
    EXPECT_TRUE(gui.idle());
}

TEST(CartInfo, UnknownCardGetsItsDetectedSizeAndSystemSelected)
{
    struct Case {
        const char* name;
        zorvi::HuCard card;
        QStringList detection;
        const char* size_item;
        const char* system_item;
    };
    auto us_card = *zorvi::make_synthetic_card(524288);
    us_card.set_bit_reversed(true);
    const Case cases[] = {
        {"384 KB",
         *zorvi::make_synthetic_card(393216),
         {"Card size: 384 KB (256 KB + 128 KB chips)", "System: PC Engine card"},
         "384 KB",
         "PCE"},
        {"US 512 KB", us_card, {"Card size: 512 KB", "System: TurboGrafx-16 (US) card"}, "512 KB", "TG16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zorvi::CartInfo unused;
        ASSERT_FALSE(zorvi::lookup_cartridge(c.card.rom().data(), &unused)) << "the synthetic card must be unknown";
        guitest::SimReader reader(c.card);
        TestGui gui(&reader.port);
        // An earlier card's size and a hand-picked system must not stay selected.
        gui.settings_box->setRomSizeBytes(1048576);
        gui.settings_box->sys_type_choice()->setCurrentIndex(c.system_item == QStringLiteral("PCE") ? 1 : 0);

        const QStringList lines = cart_info_lines(gui);
        // Running it twice prints the whole block twice: nothing is kept between runs.
        const QStringList again = cart_info_lines(gui);

        const QStringList expected = device_lines +
                                     QStringList{"--Cartridge information--", "Can not detected cartridge info", ""} +
                                     c.detection + QStringList{"<hr>"};
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(again, expected);
        EXPECT_EQ(gui.settings_box->rom_size_choice()->currentText(), QString::fromLatin1(c.size_item));
        EXPECT_EQ(gui.settings_box->sys_type_choice()->currentText(), QString::fromLatin1(c.system_item));
        EXPECT_EQ(gui.settings_box->system_choice(), zorvi::SystemChoice::automatic);
    }
}

TEST(CartInfo, EmptySlotIsSaidInPlainWords)
{
    zorvi::ReaderConfig config;
    config.slot = zorvi::SlotState::empty;
    guitest::SimReader reader(zorvi::make_demo_card(), config);
    TestGui gui(&reader.port);
    gui.settings_box->setRomSizeBytes(32768);

    const QStringList expected =
        device_lines + QStringList{"--Cartridge information--", "Can not detected cartridge info", "",
                                   "No card: the slot reads as one constant byte (0xFF). Insert a card and try again.",
                                   "<hr>"};
    EXPECT_EQ(cart_info_lines(gui), expected);
    EXPECT_EQ(gui.settings_box->rom_size, 32768) << "nothing was detected to select";
    // The panel says it once, beside what to do; the console line above has the why.
    EXPECT_EQ(gui.result_panel->headline(), QStringLiteral("No card"));
    EXPECT_EQ(gui.result_panel->name(), QString());
    EXPECT_EQ(gui.result_panel->next_step(),
              QStringLiteral("Insert a card, pushed fully into the slot, and try again."));
}

// The Tennokoe Bank is in no title table: its locked RAM shows where the ROM would mirror, and
// unlocking it tells. The card is named, its saves counted, and Backup RAM… pointed to; the RAM
// is locked again. A plain 128 KB card shows its mirror there and gets no write at all.
TEST(CartInfo, ATennokoeBankIsNamedAndPointsToBackupRam)
{
    {
        guitest::SimReader reader(zorvi::make_tennokoe_bank_card());
        TestGui gui(&reader.port);
        const QStringList lines = cart_info_lines(gui);
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines.contains(QStringLiteral("Can not detected cartridge info")));
        EXPECT_EQ(lines[lines.size() - 2],
                  QStringLiteral("This card is a Tennokoe Bank: its backup RAM holds 6 saves in four banks. Backup "
                                 "RAM… lists, saves and restores them."));
        EXPECT_EQ(gui.result_panel->headline(), QStringLiteral("Tennokoe Bank"));
        EXPECT_EQ(gui.result_panel->name(),
                  QStringLiteral("128 KB, PC Engine card; backup RAM: 6 saves in four banks"));
        EXPECT_TRUE(gui.result_panel->next_step().startsWith(QStringLiteral("Backup RAM…")));
        EXPECT_TRUE(reader.model->card().backup_ram_locked());
        EXPECT_EQ(reader.model->card().backup_ram(), zorvi::tennokoe_bank_ram()) << "looked at, not written";
        EXPECT_FALSE(reader.port.is_open());
    }
    {
        guitest::SimReader reader(*zorvi::make_synthetic_card(131072));
        TestGui gui(&reader.port);
        const QStringList lines = cart_info_lines(gui);
        EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("Tennokoe"))) << lines.join('\n').toStdString();
        EXPECT_EQ(gui.result_panel->headline(), QStringLiteral("A card the title table does not know"));
        for (const zorvi::ReceivedCommand& command : reader.commands())
            EXPECT_NE(command.command, zorvi::command_write_byte);
    }
}

TEST(CartInfo, FailedDeviceQueryPrintsWhatDidNotAnswerAndItsResult)
{
    {
        SCOPED_TRACE("no device");
        auto absent = guitest::make_absent_reader_port();
        TestGui gui(absent.get());
        gui.settings_box->setRomSizeBytes(32768);
        // Why, before the result line: the open's own reason.
        EXPECT_EQ(cart_info_lines(gui), (QStringList{"no reader attached", ">Error opening device.", "<hr>"}));
        EXPECT_EQ(gui.result_panel->kind(), ResultPanel::Kind::failed);
        EXPECT_TRUE(gui.result_panel->next_step().startsWith("Plug the reader in"))
            << gui.result_panel->next_step().toStdString();
        EXPECT_EQ(gui.settings_box->rom_size, 32768);
        EXPECT_TRUE(gui.idle());
    }
    {
        SCOPED_TRACE("status byte instead of a reply");
        zorvi::ReaderConfig config;
        config.faults.status_byte = 0xAA;
        guitest::SimReader reader(zorvi::make_demo_card(), config);
        TestGui gui(&reader.port);
        const QStringList lines = cart_info_lines(gui);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].contains("answered with the byte 0xAA")) << lines[0].toStdString();
        EXPECT_EQ(lines.mid(1), (QStringList{">Operation failure.", "<hr>"}));
        EXPECT_FALSE(reader.port.is_open());
        EXPECT_EQ(gui.settings_box->rom_size, 0);
    }
}
