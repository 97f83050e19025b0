// The window program's own options, and the reader they choose.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/console.h"
#include "gui_test_support.h"
#include "support/child_process.h"

using zorvi::testing::build_program;
using zorvi::testing::ProgramResult;
using zorvi::testing::run_program;

namespace {

ProgramResult run_window_program(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {build_program("zorvi-dumper")};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, {"QT_QPA_PLATFORM=offscreen"});
}

// The window as the program makes it, with its own port.
class PlainGui : public Gui {
public:
    using Gui::console;
};

} // namespace

TEST(WindowProgram, AnswersHelpVersionAndABadCommandLineWithoutOpeningAWindow)
{
    // --help and --version need no display (a terminal on a machine without one).
    const std::vector<std::string> no_display = {"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="};
    std::vector<std::string> argv = {build_program("zorvi-dumper"), "--version"};
    const ProgramResult version = run_program(argv, no_display);
    EXPECT_EQ(version.exit_code, 0) << version.err;
    EXPECT_EQ(version.out.rfind("zorvi-dumper ", 0), 0u) << version.out;

    argv.back() = "--help";
    const ProgramResult help = run_program(argv, no_display);
    EXPECT_EQ(help.exit_code, 0) << help.err;
    EXPECT_NE(help.out.find("--device <ADDRESS>"), std::string::npos) << help.out;

    const struct {
        std::vector<std::string> args;
        const char* said;
    } wrong[] = {
        {{"--device", "usb:0"}, "zorvi-dumper: Unknown device address \"usb:0\": use ftdi"},
        {{"--bogus"}, "Unknown option 'bogus'"},
        {{"extra"}, "unexpected argument extra"},
        {{"--device"}, "Missing value after '--device'"},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.said);
        const ProgramResult r = run_window_program(c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Try 'zorvi-dumper --help'."), std::string::npos) << r.err;
        // The same without a display: refused before the window system starts, never aborted.
        std::vector<std::string> bare = {build_program("zorvi-dumper")};
        bare.insert(bare.end(), c.args.begin(), c.args.end());
        const ProgramResult headless = run_program(bare, no_display);
        EXPECT_EQ(headless.exit_code, 2) << headless.err;
        EXPECT_NE(headless.err.find(c.said), std::string::npos) << headless.err;
    }
    // Qt's own options are left for the window system, not refused as unknown.
    std::vector<std::string> with_qt_option = {build_program("zorvi-dumper"), "-style", "fusion", "--bogus"};
    const ProgramResult qt_option = run_program(with_qt_option, no_display);
    EXPECT_EQ(qt_option.exit_code, 2);
    EXPECT_NE(qt_option.err.find("Unknown option 'bogus'"), std::string::npos) << qt_option.err;
    EXPECT_EQ(qt_option.err.find("style"), std::string::npos) << qt_option.err;
}

TEST(WindowProgram, TheDeviceOptionWinsOverTheEnvironment)
{
    const char* saved = std::getenv("ZORVI_DEVICE");
    const std::string restore = saved ? saved : "";
    qputenv("ZORVI_DEVICE", "tty:/nonexistent/port");

    PlainGui gui;
    gui.set_device_address("sim:firmware=0456");
    gui.startup_info();
    ASSERT_TRUE(guitest::wait_until([&] { return !gui.startup_check_running(); }));
    const QStringList lines = guitest::console_lines(gui.console);
    EXPECT_TRUE(lines.contains("Device firmware version: 04.56")) << lines.join('|').toStdString();

    if (saved)
        qputenv("ZORVI_DEVICE", restore.c_str());
    else
        qunsetenv("ZORVI_DEVICE");
}
