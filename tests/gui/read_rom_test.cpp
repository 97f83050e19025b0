// Read ROM behind the window's button: the save dialog, the file name, the device and file
// failures, the overwrite question, and whole, cancelled and interrupted dumps.

#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/console.h"
#include "app/result_panel.h"
#include "app/settings.h"
#include "app/read_flash_thread.h"
#include "gui_test_support.h"
#include "device/commands.h"
#include "catalog/image_hashes.h"
#include "sim/demo_cards.h"

using guitest::console_lines;
using guitest::read_file_bytes;
using guitest::TestGui;

namespace {

bool wait_for_dump_end(TestGui& gui)
{
    return guitest::wait_until([&] { return !gui.worker->isRunning() && gui.idle(); });
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray file_contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

long block_reads(zorvi::ReaderModel& model)
{
    long reads = 0;
    for (const zorvi::ReceivedCommand& command : model.received_commands())
        reads += command.command == 0xA0;
    return reads;
}

// Runs Read ROM with one dialog answer, waits until the dump (if one started) has ended, and
// returns the console lines it added.
QStringList read_rom(TestGui& gui, const QString& answer)
{
    const QStringList before = console_lines(gui.console);
    gui.save_answers.push_back(answer);
    gui.read_button->click();
    EXPECT_TRUE(wait_for_dump_end(gui));
    return console_lines(gui.console).mid(before.size());
}

// The lines of a dump up to its start line ("Reading data from Cartridge to file:" and the name).
QStringList start_lines(const QStringList& lines)
{
    const auto start = lines.indexOf(QStringLiteral("Reading data from Cartridge to file:"));
    return start < 0 ? QStringList() : lines.mid(0, start + 2);
}

// Whether a dump's lines end with the result, the verdict lines and the rule.
bool ends_with_success(const QStringList& lines)
{
    const auto result = lines.indexOf(QStringLiteral(">Success!"));
    return result >= 0 && result + 1 < lines.size() &&
           (lines[result + 1].startsWith(QStringLiteral("Unknown:")) ||
            lines[result + 1].startsWith(QStringLiteral("Verified"))) &&
           lines.back() == QStringLiteral("<hr>");
}

class ReadRom : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    QString path(const QString& name) const { return temp.filePath(name); }

    QTemporaryDir temp;
};

} // namespace

TEST_F(ReadRom, SuffixRuleNamesTheFileAndTheNextDialogStartsInItsFolder)
{
    struct Case {
        const char* chosen;
        const char* written;
    };
    // One name the rule completes, one it keeps, one in another folder: the rule's whole table is
    // the file naming's own test.
    const Case cases[] = {
        {"game", "game.pce"},
        {"game.PCE", "game.PCE"},
        {"dumps.bin/game", "dumps.bin/game"},
    };
    ASSERT_TRUE(QDir(temp.path()).mkdir("dumps.bin"));
    guitest::SimReader reader(*zorvi::make_synthetic_card(32768));
    TestGui gui(&reader.port);
    gui.settings_box->setRomSizeBytes(32768);

    QString expected_start_dir = first_dump_folder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const QString chosen = path(c.chosen);
        const QString written = path(c.written);

        const QStringList started = read_rom(gui, chosen);
        ASSERT_TRUE(wait_for_dump_end(gui));

        ASSERT_FALSE(gui.save_dialog_calls.empty());
        const TestGui::SaveDialogCall& dialog = gui.save_dialog_calls.back();
        EXPECT_EQ(dialog.caption, QStringLiteral("Read ROM to..."));
        EXPECT_EQ(dialog.filter, QStringLiteral("PCE Rom Dumps (*.pce)"));
        // A free name in the folder used last.
        EXPECT_EQ(QFileInfo(dialog.dir).path(), expected_start_dir);
        EXPECT_TRUE(QFileInfo(dialog.dir).fileName().startsWith(QStringLiteral("dump "))) << dialog.dir.toStdString();
        EXPECT_FALSE(QFile::exists(dialog.dir));

        EXPECT_EQ(start_lines(started), (QStringList{"Reading data from Cartridge to file:", written + "(32768)"}));
        EXPECT_TRUE(ends_with_success(started)) << started.join('\n').toStdString();
        EXPECT_EQ(read_file_bytes(written), reader.rom());
        expected_start_dir = QFileInfo(chosen).path();
    }
    EXPECT_TRUE(gui.overwrite_questions.isEmpty());
}

TEST_F(ReadRom, CancelledDialogDoesNothingButSendsTheNextDialogToDot)
{
    guitest::SimReader reader(*zorvi::make_synthetic_card(32768));
    TestGui gui(&reader.port);
    gui.settings_box->setRomSizeBytes(32768);
    read_rom(gui, path("first"));
    ASSERT_TRUE(wait_for_dump_end(gui));
    const auto commands_before = reader.model->received_commands().size();

    const QStringList lines = read_rom(gui, QString()); // the user cancels
    read_rom(gui, QString());

    EXPECT_TRUE(lines.isEmpty());
    ASSERT_EQ(gui.save_dialog_calls.size(), 3u);
    EXPECT_EQ(QFileInfo(gui.save_dialog_calls[1].dir).path(), temp.path());
    EXPECT_EQ(QFileInfo(gui.save_dialog_calls[2].dir).path(), QStringLiteral("."));
    EXPECT_EQ(reader.model->received_commands().size(), commands_before) << "no device access";
    EXPECT_TRUE(gui.idle());
}

TEST_F(ReadRom, WithoutDeviceNoFileIsCreatedOrEmptied)
{
    auto absent = guitest::make_absent_reader_port();
    TestGui gui(absent.get());
    write_file(path("keep.pce"), "earlier dump");

    for (const char* name : {"keep.pce", "fresh"}) {
        SCOPED_TRACE(name);
        gui.setProgress(5, 10);
        EXPECT_EQ(read_rom(gui, path(name)), (QStringList{"no reader attached", ">Error opening device.", "<hr>"}));
        EXPECT_TRUE(gui.save_dialog_calls.empty()) << "the missing reader is said before a name is asked for";
        EXPECT_TRUE(gui.idle());
        EXPECT_EQ(gui.progress->maximum(), 1);
        EXPECT_EQ(gui.progress->value(), 0);
    }
    EXPECT_EQ(file_contents(path("keep.pce")), QByteArray("earlier dump"));
    EXPECT_FALSE(QFile::exists(path("fresh")));
    EXPECT_FALSE(QFile::exists(path("fresh.pce")));
    EXPECT_FALSE(gui.worker->isFinished()) << "the worker was never started";
}

TEST_F(ReadRom, FileThatCannotBeCreatedIsReportedByTheDump)
{
    // A regular file in place of the folder: no one can create a file under it.
    write_file(path("not_a_folder"), "x");
    guitest::SimReader reader(zorvi::make_demo_card());
    TestGui gui(&reader.port);

    const QString chosen = path("not_a_folder/game");
    read_rom(gui, chosen);
    ASSERT_TRUE(wait_for_dump_end(gui));

    // The part file can't be created: nothing was started, and no file is left.
    const QStringList lines = console_lines(gui.console).mid(1);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("cannot create " + chosen + ".pce.part")) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1), (QStringList{">Error opening file.", "<hr>"}));
    EXPECT_FALSE(reader.port.is_open());
}

TEST_F(ReadRom, AsksBeforeTheSuffixRuleReplacesAnotherFile)
{
    guitest::SimReader reader(*zorvi::make_synthetic_card(32768));
    TestGui gui(&reader.port);
    gui.settings_box->setRomSizeBytes(32768);
    write_file(path("game.pce"), "earlier dump");

    // "game" becomes "game.pce", which the dialog never asked about. Keeping that file goes
    // back to the save dialog, with the same proposal; cancelling it then reads nothing.
    gui.overwrite_answer = false;
    EXPECT_TRUE(read_rom(gui, path("game")).isEmpty());
    EXPECT_EQ(gui.overwrite_questions, QStringList{path("game.pce")});
    ASSERT_EQ(gui.save_dialog_calls.size(), 2u) << "Keep the File asks for another name";
    EXPECT_EQ(gui.save_dialog_calls[1].dir, gui.save_dialog_calls[0].dir);
    EXPECT_EQ(file_contents(path("game.pce")), QByteArray("earlier dump"));
    EXPECT_FALSE(reader.port.is_open());
    EXPECT_EQ(block_reads(*reader.model), 0);
    EXPECT_TRUE(gui.idle());

    // Another name in that second dialog: the dump goes there, and the kept file stays.
    gui.save_answers.push_back(path("game"));
    read_rom(gui, path("game-beside"));
    ASSERT_TRUE(wait_for_dump_end(gui));
    EXPECT_EQ(gui.overwrite_questions.size(), 2);
    EXPECT_EQ(file_contents(path("game.pce")), QByteArray("earlier dump"));
    EXPECT_EQ(read_file_bytes(path("game-beside.pce")), reader.rom());

    gui.overwrite_answer = true;
    read_rom(gui, path("game"));
    ASSERT_TRUE(wait_for_dump_end(gui));
    EXPECT_EQ(gui.overwrite_questions.size(), 3);
    EXPECT_EQ(read_file_bytes(path("game.pce")), reader.rom());

    // The name the dialog itself confirmed is not asked about again.
    read_rom(gui, path("game.pce"));
    ASSERT_TRUE(wait_for_dump_end(gui));
    EXPECT_EQ(gui.overwrite_questions.size(), 3);
    // Nor is a new name.
    read_rom(gui, path("other"));
    ASSERT_TRUE(wait_for_dump_end(gui));
    EXPECT_EQ(gui.overwrite_questions.size(), 3);
}

// Cart Info, then Read ROM, then Read ROM again after scrolling up, in a window on screen: each
// time the result area shows up under the console, and the console's last line stays in sight.
TEST_F(ReadRom, TheConsoleShowsItsLastLineWhateverAppearsUnderIt)
{
    guitest::SimReader reader(zorvi::make_demo_card());
    TestGui gui(&reader.port);
    gui.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gui));
    QScrollBar* bar = gui.console->verticalScrollBar();
    const auto last_line_in_sight = [&](const char* after) {
        QCoreApplication::processEvents();
        SCOPED_TRACE(after);
        EXPECT_TRUE(gui.result_panel->isVisible());
        EXPECT_EQ(bar->value(), bar->maximum());
    };

    gui.info_button->click();
    ASSERT_TRUE(guitest::wait_until([&] { return !gui.cart_info_running(); }));
    last_line_in_sight("Cart Info");

    read_rom(gui, path("demo"));
    ASSERT_GT(bar->maximum(), 0) << "more lines than the console shows, or the test shows nothing";
    last_line_in_sight("Read ROM");
    EXPECT_TRUE(console_lines(gui.console).contains("Report: " + path("demo.txt")));

    // The user scrolls back up: the next operation's lines still show.
    bar->setValue(0);
    read_rom(gui, path("again"));
    last_line_in_sight("Read ROM after scrolling up");
}

TEST_F(ReadRom, CartInfoThenReadRomDumpsTheWholeCard)
{
    guitest::SimReader reader(zorvi::make_demo_card());
    TestGui gui(&reader.port);
    gui.info_button->click(); // shows 512 KB
    ASSERT_TRUE(guitest::wait_until([&] { return !gui.cart_info_running(); }));

    const QStringList before = console_lines(gui.console);
    gui.save_answers.push_back(path("demo"));
    gui.read_button->click();
    EXPECT_TRUE(gui.busy());
    EXPECT_FALSE(gui.settings_box->isEnabled()) << "size and system are locked during a dump";
    ASSERT_TRUE(wait_for_dump_end(gui));
    EXPECT_TRUE(gui.settings_box->isEnabled());
    // The dialog proposed the title Cart Info found.
    EXPECT_EQ(gui.save_dialog_calls.back().dir, first_dump_folder() + QStringLiteral("/1943 Kai.pce"));

    const QStringList lines = console_lines(gui.console).mid(before.size());
    EXPECT_EQ(start_lines(lines), (QStringList{"Reading data from Cartridge to file:", path("demo.pce") + "(524288)"}));
    EXPECT_TRUE(ends_with_success(lines)) << lines.join('\n').toStdString();
    // After the result: the verdict, the file, CRC-32 and SHA-1, the second reading, the report.
    const zorvi::ImageHashes h = zorvi::hash_image(reader.rom().data(), reader.rom().size());
    EXPECT_TRUE(
        lines.contains(QStringLiteral("CRC-32: %1  SHA-1: %2")
                           .arg(QString::fromStdString(zorvi::crc32_hex(h.crc32)), QString::fromStdString(h.sha1))));
    EXPECT_TRUE(lines.contains(QStringLiteral("Second reading: done, 0 block(s) needed re-reading")));
    EXPECT_TRUE(lines.contains("Report: " + path("demo.txt")));
    EXPECT_EQ(read_file_bytes(path("demo.pce")), reader.rom());
    EXPECT_EQ(gui.progress->value(), gui.progress->maximum()) << "the bar ends full after a complete dump";
    EXPECT_GT(gui.progress->maximum(), 0);
    EXPECT_FALSE(reader.port.is_open());
}

TEST_F(ReadRom, AutoDumpsTheDetectedCardAChosenSizeWinsWithAWarning)
{
    struct Case {
        const char* name;
        zorvi::HuCard card;
        int selected;
        QStringList before_start; // warning lines before the start line
        const char* line_end;
        const char* system_shown;
    };
    auto us_384k = *zorvi::make_synthetic_card(393216);
    us_384k.set_bit_reversed(true);
    const Case cases[] = {
        {"384 KB on auto", *zorvi::make_synthetic_card(393216), 0, {}, "(393216)", "PCE"},
        {"US 384 KB on auto", us_384k, 0, {}, "(393216)", "TG16"},
        {"256 KB chosen for a 384 KB card",
         *zorvi::make_synthetic_card(393216),
         262144,
         {"Warning: the card reads as 384 KB, but 256 KB is dumped as chosen."},
         "(262144)",
         "PCE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guitest::SimReader reader(c.card);
        TestGui gui(&reader.port);
        gui.settings_box->setRomSizeBytes(c.selected);
        QStringList systems_shown;
        QObject::connect(
            gui.worker, &zorvi::ReadFlashThread::dump_started, &gui,
            [&] { systems_shown << gui.settings_box->sys_type_choice()->currentText(); }, Qt::QueuedConnection);

        const QString name = path(QString::fromLatin1(c.name).replace(' ', '_'));
        const QStringList started = read_rom(gui, name);
        ASSERT_TRUE(wait_for_dump_end(gui));

        const QStringList start = start_lines(started);
        ASSERT_EQ(start.size(), c.before_start.size() + 2);
        EXPECT_EQ(start.mid(0, c.before_start.size()), c.before_start);
        EXPECT_TRUE(start.back().endsWith(c.line_end)) << start.back().toStdString();
        // The detected system was shown while the dump ran; after the result, the next card is
        // read as it is.
        EXPECT_NE(std::find(systems_shown.begin(), systems_shown.end(), QString::fromLatin1(c.system_shown)),
                  systems_shown.end());
        EXPECT_EQ(gui.settings_box->system_choice(), zorvi::SystemChoice::automatic);
        EXPECT_EQ(gui.settings_box->size_choice(), 0);
        const std::vector<std::uint8_t> dumped = read_file_bytes(name + ".pce");
        const std::vector<std::uint8_t>& rom = reader.rom();
        ASSERT_EQ(dumped.size(),
                  std::min<std::size_t>(rom.size(), static_cast<std::size_t>(c.selected ? c.selected : rom.size())));
        EXPECT_TRUE(std::equal(dumped.begin(), dumped.end(), rom.begin())) << "the image in normal order";
    }
}

TEST_F(ReadRom, SystemPickedByHandIsUsedWithAWarning)
{
    auto us_card = *zorvi::make_synthetic_card(131072);
    us_card.set_bit_reversed(true);
    guitest::SimReader reader(us_card);
    TestGui gui(&reader.port);
    gui.show();
    QComboBox* systems = gui.settings_box->sys_type_choice();
    systems->setFocus();
    QTest::keyClick(systems, Qt::Key_Down);
    QTest::keyClick(systems, Qt::Key_Up); // picked PCE by hand
    ASSERT_EQ(gui.settings_box->system_choice(), zorvi::SystemChoice::pce);

    const QStringList started = read_rom(gui, path("as_pce"));
    ASSERT_TRUE(wait_for_dump_end(gui));
    ASSERT_FALSE(started.isEmpty());
    EXPECT_EQ(started[0], "Warning: the card reads as a TurboGrafx-16 (US) card, but it is dumped as a PC Engine "
                          "card as chosen.");
    std::vector<std::uint8_t> as_stored = reader.rom();
    zorvi::reverse_bits(as_stored.data(), static_cast<int>(as_stored.size()));
    EXPECT_EQ(read_file_bytes(path("as_pce.pce")), as_stored) << "dumped in the order chosen";
}

// The window prints the reason the detection gives (each slot state's words are tested with the
// detection) and starts no dump.
TEST_F(ReadRom, NoCardFailsAndLeavesNoFile)
{
    zorvi::ReaderConfig config;
    config.slot = zorvi::SlotState::empty;
    guitest::SimReader reader(*zorvi::make_synthetic_card(262144), config);
    TestGui gui(&reader.port);
    gui.settings_box->setRomSizeBytes(262144); // a size chosen by hand does not get past it either

    EXPECT_EQ(read_rom(gui, path("nothing")),
              (QStringList{"No card: the slot reads as one constant byte (0xFF). Insert a card and try again.",
                           ">Operation failure.", "<hr>"}));
    EXPECT_FALSE(QFile::exists(path("nothing.pce")));
    EXPECT_FALSE(QFile::exists(path("nothing.pce.part")));
    EXPECT_FALSE(reader.port.is_open());
    EXPECT_TRUE(gui.idle());
}

TEST_F(ReadRom, CancelEndsTheDumpAfterTheCurrentBlock)
{
    guitest::SimReader reader(zorvi::make_demo_card(), zorvi::ReaderConfig{}, /*real_time=*/true);
    TestGui gui(&reader.port);

    gui.save_answers.push_back(path("cancelled"));
    gui.read_button->click();
    // Speed and time left once a second of data is in.
    ASSERT_TRUE(guitest::wait_until([&] { return gui.progress->text().contains(QStringLiteral("KiB/s")); }))
        << gui.progress->text().toStdString();
    EXPECT_TRUE(gui.progress->text().startsWith(QStringLiteral("Reading 1 of 2: ")))
        << gui.progress->text().toStdString();
    gui.cancel_button->click();
    ASSERT_TRUE(wait_for_dump_end(gui));

    const QStringList lines = console_lines(gui.console);
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{">Canceled.", "The dump is incomplete; what was read is in " + path("cancelled.pce.part"),
                           "<hr>"}));
    // The bar stays where the dump stopped.
    EXPECT_GT(gui.progress->value(), 0);
    EXPECT_LT(gui.progress->value(), gui.progress->maximum());
    EXPECT_TRUE(gui.progress->text().startsWith(QStringLiteral("Stopped at "))) << gui.progress->text().toStdString();
    EXPECT_EQ(gui.result_panel->kind(), ResultPanel::Kind::canceled);
    EXPECT_FALSE(reader.port.is_open());
    EXPECT_FALSE(QFile::exists(path("cancelled.pce"))) << "a cancelled dump never takes the name";
    const std::vector<std::uint8_t> dumped = read_file_bytes(path("cancelled.pce.part"));
    EXPECT_LT(dumped.size(), reader.rom().size());
    EXPECT_EQ(dumped.size() % 1024, 0u);
    ASSERT_LE(dumped.size(), reader.rom().size());
    EXPECT_TRUE(std::equal(dumped.begin(), dumped.end(), reader.rom().begin()));
}

TEST_F(ReadRom, ClosingTheWindowStopsTheDumpAndKeepsWhatWasRead)
{
    // Closed while blocks are coming in, and closed at once, perhaps before the worker's thread
    // has begun (when a single cancel request would be dropped).
    for (const bool after_first_block : {true, false}) {
        SCOPED_TRACE(after_first_block ? "after the first block" : "right after the start");
        guitest::SimReader reader(zorvi::make_demo_card(), zorvi::ReaderConfig{}, /*real_time=*/true);
        TestGui gui(&reader.port);
        gui.show();
        const QString name = after_first_block ? path("interrupted.pce") : path("stopped_early.pce");

        gui.save_answers.push_back(name);
        gui.read_button->click();
        if (after_first_block) {
            ASSERT_TRUE(guitest::wait_until([&] { return gui.progress->value() > 0; }));
            // Asked first: "no" keeps the window and the dump.
            gui.close_answer = false;
            EXPECT_FALSE(gui.close());
            EXPECT_EQ(gui.close_questions, 1);
            EXPECT_TRUE(gui.worker->isRunning());
            gui.close_answer = true;
        }
        gui.close();

        EXPECT_FALSE(gui.worker->isRunning()) << "closing waits for the worker";
        EXPECT_FALSE(reader.port.is_open());
        EXPECT_FALSE(QFile::exists(name)) << "a stopped dump never takes the name";
        const std::vector<std::uint8_t> dumped = read_file_bytes(name + ".part");
        EXPECT_LT(dumped.size(), reader.rom().size()) << "the dump was cancelled, not run to its end";
        EXPECT_EQ(dumped.size() % 1024, 0u);
        ASSERT_LE(dumped.size(), reader.rom().size());
        EXPECT_TRUE(std::equal(dumped.begin(), dumped.end(), reader.rom().begin()));
    }
}
