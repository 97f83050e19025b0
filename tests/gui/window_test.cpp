// The main window: start-up texts, the start-up device check, result reports, the progress bar,
// the port it keeps, its layout and the About button.

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

#include "app/about.h"
#include "app/program_icon.h"
#include "app/console.h"
#include "app/settings.h"
#include "gui_test_support.h"
#include "sim/demo_cards.h"

using guitest::console_lines;
using guitest::TestGui;

namespace {

const QString startup_line = QStringLiteral("Zorvi PC Engine Cartridge Dumper version 1.0 Build 151203 started.");

void expect_progress_at_rest(const QProgressBar* bar)
{
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 0);
}

} // namespace

TEST(Window, StartsWithTitleAndStartupLineAndNoSeparator)
{
    auto absent = guitest::make_absent_reader_port();
    TestGui gui(absent.get());

    EXPECT_EQ(gui.windowTitle(), QStringLiteral("Zorvi PC Engine Cartridge Dumper 1.0 Build 151203"));
    EXPECT_EQ(console_lines(gui.console), QStringList{startup_line});
    EXPECT_TRUE(gui.idle());
    expect_progress_at_rest(gui.progress);
    EXPECT_EQ(gui.ports_made, 0) << "the port is made by the start-up check, not by the window";
}

// Starts the start-up check and waits for its result.
void run_startup_check(TestGui& gui)
{
    gui.startup_info();
    ASSERT_TRUE(guitest::wait_until([&] { return !gui.startup_check_running(); }));
}

TEST(Window, StartupWithoutDeviceReportsNotFoundWithTheReasonAndStaysUsable)
{
    auto absent = guitest::make_absent_reader_port();
    TestGui gui(absent.get());

    run_startup_check(gui);

    // The reason is the one the port gave for its failed open.
    EXPECT_EQ(console_lines(gui.console),
              (QStringList{startup_line, "Device not found!", "no reader attached", "<hr>"}));
    EXPECT_TRUE(gui.idle());
    EXPECT_FALSE(absent->is_open());
}

TEST(Window, StartupWithASilentReaderSaysItDidNotAnswer)
{
    zorvi::ReaderConfig config;
    config.faults.silent = true;
    guitest::SimReader reader(zorvi::make_demo_card(), config);
    // Every reading of the manual clock moves it on, so the port's time-out passes without a wait.
    reader.clock.set_tick(std::chrono::milliseconds(1));
    TestGui gui(&reader.port);

    run_startup_check(gui);

    const QStringList lines = console_lines(gui.console);
    ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
    EXPECT_EQ(lines[1], "Device not found!");
    EXPECT_TRUE(lines[2].contains("no reader answered")) << lines[2].toStdString();
    EXPECT_TRUE(gui.idle());
}

TEST(Window, AnswersWhileTheStartupCheckWaitsAndKeepsThePortToIt)
{
    // A reader whose open takes until the test lets it go.
    std::atomic_bool release{false};
    std::atomic_bool opening{false};
    zorvi::USBPortWin slow_port(
        [&]() -> zorvi::Expected<std::unique_ptr<zorvi::Transport>> {
            opening = true;
            while (!release)
                QThread::msleep(1);
            return zorvi::failed(zorvi::Outcome::device_open_error, {"gone", {}});
        },
        &zorvi::system_clock());
    TestGui gui(&slow_port);
    gui.show();

    gui.startup_info();
    ASSERT_TRUE(guitest::wait_until([&] { return opening.load(); }));
    // The window's own thread is free: its events run while the reader is being asked.
    bool timer_ran = false;
    QTimer::singleShot(0, [&] { timer_ran = true; });
    EXPECT_TRUE(guitest::wait_until([&] { return timer_ran; }, 5000));
    EXPECT_TRUE(gui.startup_check_running());
    EXPECT_FALSE(gui.info_button->isEnabled()) << "Cart Info would use the port the check holds";
    EXPECT_FALSE(gui.read_button->isEnabled());

    release = true;
    ASSERT_TRUE(guitest::wait_until([&] { return !gui.startup_check_running(); }));
    EXPECT_EQ(console_lines(gui.console), (QStringList{startup_line, "Device not found!", "gone", "<hr>"}));
    EXPECT_TRUE(gui.idle());
}

// The firmware line is the one Cart Info prints (its digits are tested there).
TEST(Window, StartupWithDevicePrintsTheFirmwareVersion)
{
    zorvi::ReaderConfig config;
    config.firmware = {0x01, 0x23};
    guitest::SimReader reader(zorvi::make_demo_card(), config);
    TestGui gui(&reader.port);

    run_startup_check(gui);

    EXPECT_EQ(console_lines(gui.console),
              (QStringList{startup_line, "Device connected", "Device firmware version: 01.23", "<hr>"}));
    EXPECT_FALSE(reader.port.is_open());
    EXPECT_TRUE(gui.idle());
}

// The window shows the result line the core gives (each outcome's line is tested with the
// result type), after the reason when there is one.
TEST(Window, PrintResultShowsWhyThenTheResultLineAndReturnsToIdle)
{
    using zorvi::Outcome;
    struct Case {
        zorvi::Result result;
        QStringList lines; // before the separator
    };
    const Case cases[] = {
        {{Outcome::success, {}}, {">Success!"}},
        {{Outcome::timeout, {"The reader stopped answering at %1.", {"0x40000"}}},
         {"The reader stopped answering at 0x40000.", ">Timeout!"}},
    };
    auto absent = guitest::make_absent_reader_port();
    TestGui gui(absent.get());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(' ').toStdString());
        gui.setEnabledButtons(false);
        gui.setProgress(3072, 4096);
        const QStringList before = console_lines(gui.console);

        gui.print_result(c.result);

        const QStringList expected = before + c.lines + QStringList{"<hr>"};
        EXPECT_EQ(console_lines(gui.console), expected);
        expect_progress_at_rest(gui.progress);
        EXPECT_TRUE(gui.idle());
    }
}

// A result printed while the user has scrolled back up still shows: the console follows its last
// line.
TEST(Window, ConsoleFollowsItsLastLine)
{
    Console console;
    console.resize(400, 120);
    console.show();
    for (int i = 0; i < 100; ++i)
        console.print(QStringLiteral("line %1").arg(i));
    QScrollBar* bar = console.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);

    console.print(QStringLiteral(">Success!"));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(Window, SetProgressAndButtonStates)
{
    auto absent = guitest::make_absent_reader_port();
    TestGui gui(absent.get());

    // The bar shows the share of the job that is done.
    gui.setProgress(131072, 524288);
    ASSERT_GT(gui.progress->maximum(), 0);
    EXPECT_NEAR(static_cast<double>(gui.progress->value()) / gui.progress->maximum(), 0.25, 0.01);
    gui.setProgress(524288, 524288);
    EXPECT_EQ(gui.progress->value(), gui.progress->maximum());
    EXPECT_TRUE(gui.progress->format().startsWith(QStringLiteral("Reading: "))) << gui.progress->format().toStdString();

    gui.setEnabledButtons(false);
    EXPECT_TRUE(gui.busy());
    EXPECT_TRUE(gui.about_button->isEnabled());
    gui.setEnabledButtons(true);
    EXPECT_TRUE(gui.idle());
}

TEST(Window, CreatePortMakesOnePortAndKeepsIt)
{
    auto absent = guitest::make_absent_reader_port();
    TestGui gui(absent.get());

    zorvi::USBPortWin* first = gui.create_port();
    zorvi::USBPortWin* second = gui.create_port();

    EXPECT_EQ(first, absent.get());
    EXPECT_EQ(second, first);
    EXPECT_EQ(gui.ports_made, 1);
}

TEST(Window, ColumnsStandSettingsAndLogoThenButtonsThenConsoleAndProgress)
{
    auto absent = guitest::make_absent_reader_port();
    TestGui gui(absent.get());
    gui.show();
    ASSERT_TRUE(guitest::wait_until([&] { return gui.isVisible(); }));

    auto rect_of = [&](const QWidget* w) { return QRect(w->mapTo(&gui, QPoint(0, 0)), w->size()); };
    const QRect settings = rect_of(gui.settings_box);
    const QRect logo = rect_of(gui.logo);
    const QRect info = rect_of(gui.info_button);
    const QRect read = rect_of(gui.read_button);
    const QRect about = rect_of(gui.about_button);
    const QRect console = rect_of(gui.console);
    const QRect bar = rect_of(gui.progress);
    const QRect cancel = rect_of(gui.cancel_button);

    EXPECT_FALSE(gui.logo->pixmap().isNull());

    // Left column: settings over the logo.
    EXPECT_LE(settings.bottom(), logo.top());
    // Middle column: the three buttons top to bottom, right of the left column.
    for (const QRect& button : {info, read, about})
        EXPECT_GT(button.left(), std::max(settings.right(), logo.right()));
    EXPECT_LT(info.bottom(), read.top());
    EXPECT_LT(read.bottom(), about.top());
    // Right column: the console over the progress bar, Cancel at the bar's right.
    for (const QRect& right : {console, bar})
        EXPECT_GT(right.left(), std::max({info.right(), read.right(), about.right()}));
    EXPECT_LE(console.bottom(), bar.top());
    EXPECT_GT(cancel.left(), bar.right());
}

TEST(Window, EachAboutClickShowsAFreshModalDialog)
{
    auto absent = guitest::make_absent_reader_port();
    TestGui gui(absent.get());
    gui.show();

    std::vector<QObject*> seen;
    auto close_when_shown = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            auto* dialog = qobject_cast<About*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isModal());
            EXPECT_EQ(dialog->parentWidget(), &gui);
            seen.push_back(dialog);
            dialog->close(); // as the window's own close control does
        });
    };

    close_when_shown();
    gui.about_button->click();
    close_when_shown();
    gui.about_button->click();

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(gui.findChildren<About*>().isEmpty()) << "each dialog is destroyed after it closes";
}

TEST(Window, ProgramIconIsBuiltInAtEveryThemeSize)
{
    // The pictures are resources of the window library: a missing or unlinked one leaves the
    // window without an icon.
    const QIcon icon = program_icon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const QPixmap picture = icon.pixmap(size);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), size);
        // The corner is the transparent margin, the middle the card: a drawing, not an empty image.
        EXPECT_NE(picture.toImage().pixel(size / 2, size / 2), picture.toImage().pixel(0, 0));
    }
}
