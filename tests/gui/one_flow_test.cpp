// One flow per card in the window: every Read ROM looks at its own card, a hand choice the card
// contradicts is asked about before any block is read, the result has its own place, and Cart
// Info runs beside the window.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/console.h"
#include "app/read_flash_thread.h"
#include "app/result_panel.h"
#include "app/settings.h"
#include "catalog/game_db.h"
#include "catalog/image_hashes.h"
#include "gui_test_support.h"
#include "sim/demo_cards.h"
#include "support/sim_reader.h"

using guitest::read_file_bytes;
using guitest::TestGui;

namespace {

bool wait_for_dump_end(TestGui& gui)
{
    return guitest::wait_until([&] { return !gui.worker->isRunning() && gui.idle(); });
}

long image_block_reads(zorvi::ReaderModel& model)
{
    long reads = 0;
    for (const zorvi::ReceivedCommand& command : model.received_commands())
        reads += command.command == 0xA0 && command.length == 1024;
    return reads;
}

class OneFlow : public ::testing::Test {
protected:
    QString path(const QString& name) const { return temp.filePath(name); }

    void read_rom(TestGui& gui, const QString& name)
    {
        gui.save_answers.push_back(name);
        gui.read_button->click();
        ASSERT_TRUE(wait_for_dump_end(gui));
    }

    QTemporaryDir temp;
};

TEST_F(OneFlow, CartInfoOnOneCardDoesNotDecideTheNextCardsDump)
{
    guitest::SimReader reader(zorvi::make_demo_card()); // 512 KB
    TestGui gui(&reader.port);
    gui.info_button->click();
    ASSERT_TRUE(guitest::wait_until([&] { return !gui.cart_info_running(); }));
    ASSERT_EQ(gui.settings_box->rom_size_choice()->currentText(), QStringLiteral("512 KB"));

    // Another card goes into the slot; Read ROM reads that one, whole, and asks nothing.
    const zorvi::HuCard other = zorvi::test::card_of_size(0x40000);
    reader.model->change_card(other);
    read_rom(gui, path("second.pce"));
    EXPECT_TRUE(gui.conflict_questions.empty());
    EXPECT_TRUE(read_file_bytes(path("second.pce")) == other.rom());
    // After the result the settings are automatic again, and the next name is a free one.
    EXPECT_EQ(gui.settings_box->rom_size_choice()->currentText(), QStringLiteral("AUTO DETECT"));
    EXPECT_EQ(gui.settings_box->size_choice(), 0);
    gui.read_button->click(); // the user cancels the dialog
    ASSERT_EQ(gui.save_dialog_calls.size(), 2u);
    const QString proposed = QFileInfo(gui.save_dialog_calls.back().dir).fileName();
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("dump "))) << proposed.toStdString();
}

TEST_F(OneFlow, AHandPickTheCardContradictsIsAskedAboutBeforeAnyBlock)
{
    struct Case {
        const char* name;
        zorvi::ConflictAnswer answer;
        std::size_t file_size; // 0: no file
        ResultPanel::Kind result;
    };
    const Case cases[] = {
        {"dump as the card reads", zorvi::ConflictAnswer::as_detected, 0x40000, ResultPanel::Kind::unknown},
        // Its second half repeats its first, which a 1 MB card's image never does.
        {"dump as chosen", zorvi::ConflictAnswer::as_chosen, 0x100000, ResultPanel::Kind::suspect},
        {"cancel", zorvi::ConflictAnswer::cancel, 0, ResultPanel::Kind::canceled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guitest::SimReader reader(zorvi::test::card_of_size(0x40000));
        TestGui gui(&reader.port);
        gui.settings_box->setRomSizeBytes(0x100000); // 1 MB by hand for a 256 KB card
        gui.conflict_answer = c.answer;
        const QString name = path(QString::fromLatin1(c.name).replace(' ', '_') + ".pce");
        read_rom(gui, name);
        ASSERT_EQ(gui.conflict_questions.size(), 1u);
        EXPECT_EQ(gui.conflict_questions[0].detected_size, 0x40000);
        EXPECT_EQ(gui.conflict_questions[0].chosen_size, 0x100000);
        EXPECT_TRUE(gui.conflict_questions[0].size_differs);
        if (c.file_size == 0) {
            EXPECT_FALSE(QFile::exists(name));
            EXPECT_FALSE(QFile::exists(name + ".part"));
            EXPECT_EQ(image_block_reads(*reader.model), 2) << "only detection's two reads of the first block";
        } else {
            EXPECT_EQ(QFileInfo(name).size(), static_cast<qint64>(c.file_size));
        }
        EXPECT_EQ(gui.result_panel->kind(), c.result);
        if (c.result == ResultPanel::Kind::suspect) {
            ASSERT_EQ(gui.result_panel->warnings().size(), 1);
            EXPECT_TRUE(gui.result_panel->warnings()[0].startsWith(
                QStringLiteral("the image reads as 1024 KB, but its bytes from 0x0C0000 repeat those from 0x080000")))
                << gui.result_panel->warnings()[0].toStdString();
        }
    }
}

TEST_F(OneFlow, TheResultAreaSaysTheVerdictTheNameAndTheNextStep)
{
    // A listed card: the list is made from the card's own checksums (a made-up name).
    const zorvi::HuCard listed = zorvi::test::card_of_size(0x8000);
    const zorvi::ImageHashes h = zorvi::hash_image(listed.rom().data(), listed.rom().size());
    const std::string dat = "clrmamepro (\n\tname \"Fixture list\"\n\tversion \"7\"\n)\ngame (\n\tname \"Fixture "
                            "Game (Test)\"\n\trom ( name \"Fixture Game (Test).pce\" size 32768 crc " +
                            zorvi::crc32_hex(h.crc32) + " md5 " + h.md5 + " sha1 " + h.sha1 + " )\n)\n";
    // A card a list knows by its size and CRC-32 alone.
    const zorvi::HuCard crc_listed = zorvi::test::card_of_size(0x4000);
    const zorvi::ImageHashes crc_h = zorvi::hash_image(crc_listed.rom().data(), crc_listed.rom().size());
    const std::string crc_dat = "game ( name \"Fixture Card (Test)\" rom ( name \"Fixture Card (Test).pce\" size 16384 "
                                "crc " +
                                zorvi::crc32_hex(crc_h.crc32) + " ) )\n";
    auto database = std::make_shared<zorvi::GameDatabase>();
    ASSERT_TRUE(database->load_bytes(QByteArray::fromStdString(dat), QStringLiteral("fixture.dat")).ok());
    ASSERT_TRUE(database->load_bytes(QByteArray::fromStdString(crc_dat), QStringLiteral("crc-only.dat")).ok());
    zorvi::ReaderConfig stuck;
    stuck.faults.stuck_bit = 3;

    zorvi::ReaderConfig empty;
    empty.slot = zorvi::SlotState::empty;
    struct Case {
        const char* name;
        zorvi::HuCard card;
        zorvi::ReaderConfig config;
        ResultPanel::Kind kind;
        const char* headline;
        const char* in_name;
        const char* next_step;
        const char* colour;
        const char* warning; // the start of the one warning the area shows, or none
    };
    const Case cases[] = {
        {"verified",
         listed,
         {},
         ResultPanel::Kind::verified,
         "Verified",
         "Fixture Game (Test)",
         "known image, byte for byte",
         "#1a7f37",
         nullptr},
        {"matched by CRC-32 alone",
         crc_listed,
         {},
         ResultPanel::Kind::crc_match,
         "Matched by CRC-32 alone",
         "Fixture Card (Test)",
         "no SHA-1 or MD5 to prove every byte; both readings agreed",
         "#00796b",
         nullptr},
        {"unknown, read twice",
         zorvi::test::card_of_size(0x20000),
         {},
         ResultPanel::Kind::unknown,
         "Unknown",
         ".pce",
         "Not in the game lists; both readings agreed; the report has the checksums.",
         "#0b62a4",
         nullptr},
        {"suspect: a data line stuck", zorvi::test::card_of_size(0x20000), stuck, ResultPanel::Kind::suspect,
         "Suspect dump", ".pce", "likely not the card's true image", "#8e24aa", "data bit 3 is 0 in every byte"},
        {"no card", listed, empty, ResultPanel::Kind::failed, "Failed", "No card",
         "Insert a card, pushed fully into the slot, and try again.", "#c62828", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guitest::SimReader reader(c.card, c.config);
        TestGui gui(&reader.port);
        gui.worker->database = database;
        QStringList formats;
        QObject::connect(gui.progress, &QProgressBar::valueChanged, &gui, [&] { formats << gui.progress->format(); });
        read_rom(gui, path(QString::fromLatin1(c.name).replace(' ', '_').remove(':')));
        EXPECT_EQ(gui.result_panel->kind(), c.kind);
        EXPECT_EQ(gui.result_panel->headline(), QString::fromLatin1(c.headline));
        EXPECT_TRUE(gui.result_panel->name().contains(QString::fromLatin1(c.in_name)))
            << gui.result_panel->name().toStdString();
        EXPECT_TRUE(gui.result_panel->next_step().contains(QString::fromLatin1(c.next_step)))
            << gui.result_panel->next_step().toStdString();
        EXPECT_TRUE(gui.result_panel->isVisible() || !gui.isVisible());
        EXPECT_EQ(gui.result_panel->colour(), QString::fromLatin1(c.colour));
        if (c.warning) {
            ASSERT_EQ(gui.result_panel->warnings().size(), 1) << gui.result_panel->warnings().join('|').toStdString();
            EXPECT_TRUE(gui.result_panel->warnings()[0].startsWith(QString::fromLatin1(c.warning)));
        } else {
            EXPECT_TRUE(gui.result_panel->warnings().isEmpty()) << gui.result_panel->warnings().join('|').toStdString();
        }
        if (c.kind == ResultPanel::Kind::unknown) {
            // One bar for both readings: it never goes back, and it ends full.
            EXPECT_TRUE(formats.filter(QStringLiteral("Reading 1 of 2")).size() > 0)
                << formats.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(formats.filter(QStringLiteral("Reading 2 of 2")).size() > 0)
                << formats.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(gui.progress->value(), gui.progress->maximum());
        }
    }
}

TEST_F(OneFlow, CartInfoRunsBesideTheWindowAndTheButtonsFollowIt)
{
    guitest::SimReader reader(zorvi::make_demo_card());
    TestGui gui(&reader.port);
    gui.info_button->click();
    // The click came back at once: the talk with the reader is on a thread of its own, and its
    // end is reported through the window's event loop.
    ASSERT_TRUE(gui.cart_info_running());
    EXPECT_FALSE(gui.info_button->isEnabled());
    EXPECT_FALSE(gui.read_button->isEnabled());
    EXPECT_FALSE(gui.settings_box->isEnabled());
    EXPECT_EQ(gui.progress->maximum(), 0) << "a moving bar shows it is busy";
    gui.read_button->click(); // does nothing while Cart Info runs
    EXPECT_TRUE(gui.save_dialog_calls.empty());

    ASSERT_TRUE(guitest::wait_until([&] { return !gui.cart_info_running(); }));
    EXPECT_TRUE(gui.idle());
    EXPECT_EQ(gui.result_panel->kind(), ResultPanel::Kind::card);
    EXPECT_EQ(gui.result_panel->headline(), QStringLiteral("1943 Kai"));
}

} // namespace
