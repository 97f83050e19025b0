#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLocale>
#include <QTranslator>

#include "app/gui.h"
#include "app/program_icon.h"
#include "device/standard_fds.h"
#include "app/translation_loader.h"
#include "device/clock.h"
#include "device/device_address.h"
#include "device/device_backend.h"
#include "device/ftdi_backend.h"
#include "device/tty_backend.h"
#include "program_version.h"
#include "sim/sim_device.h"

namespace {

constexpr int exit_usage = 2;

struct Options {
    QCommandLineOption device;
    QCommandLineOption help;
    QCommandLineOption version;
};

Options add_options(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Copies the ROM of a PC Engine / TurboGrafx-16 HuCard into a file through the USB cartridge reader."));
    QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("The reader: ftdi, ftdi:N, ftdi:serial=XXXX, tty:PATH or sim:[OPTIONS] (default: "
                       "$ZORVI_DEVICE, else ftdi). zorvi-dump list shows the connected readers."),
        QStringLiteral("ADDRESS"));
    parser.addOption(device);
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    return {device, help, version};
}

// Answers --help and --version before the window system starts, so that they work without a
// display too. Everything else waits for parse_command_line, once Qt has taken its own options
// (-platform, -style ...) off the command line.
bool answered_help_or_version(int argc, char* argv[], int* exit_code)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(zorvi::program_version));
    QCommandLineParser parser;
    const Options options = add_options(parser);
    (void)parser.parse(app.arguments()); // its errors are reported by the full reading
    *exit_code = 0;
    if (parser.isSet(options.help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return true;
    }
    if (parser.isSet(options.version)) {
        std::printf("zorvi-dumper %s\n", zorvi::program_version);
        return true;
    }
    return false;
}

// Reads the command line (--device). Returns false when the program should end now, with
// *exit_code set.
bool parse_command_line(const QApplication& app, std::optional<std::string>* device, int* exit_code)
{
    QCommandLineParser parser;
    const Options options = add_options(parser);
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "zorvi-dumper: %s\nTry 'zorvi-dumper --help'.\n", qPrintable(parser.errorText()));
        *exit_code = exit_usage;
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "zorvi-dumper: unexpected argument %s\nTry 'zorvi-dumper --help'.\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        *exit_code = exit_usage;
        return false;
    }
    if (parser.isSet(options.device)) {
        const std::string address = parser.value(options.device).toStdString();
        std::string why;
        if (!zorvi::parse_device_address(address, zorvi::system_clock(), &why)) {
            std::fprintf(stderr, "zorvi-dumper: %s\nTry 'zorvi-dumper --help'.\n", why.c_str());
            *exit_code = exit_usage;
            return false;
        }
        *device = address;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before any file or port is opened: a closed stdout must not become a dump or the reader.
    zorvi::ensure_standard_fds();
    zorvi::SimModelShelf sim_models; // lives as long as the program
    zorvi::device_backends() = {zorvi::ftdi_backend(), zorvi::tty_backend(), zorvi::sim_backend(sim_models)};
    int exit_code = 0;
    if (answered_help_or_version(argc, argv, &exit_code))
        return exit_code;

    QApplication app(argc, argv);
    // "plastique" is gone from Qt 6; asking for it keeps the default style.
    (void)QApplication::setStyle(QStringLiteral("plastique"));
    QCoreApplication::setOrganizationName(QStringLiteral("ZorviDumpProject"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvi Cart Dumper"));
    // Lets the desktop match the window to zorvi-dumper.desktop (icon, name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.zorvi_dumper"));
    // No codec to choose for tr(): Qt 6 reads every source text as UTF-8.

    std::optional<std::string> device;
    if (!parse_command_line(app, &device, &exit_code))
        return exit_code;

    QApplication::setWindowIcon(program_icon());

    QTranslator translator;
    const QString program_dir = QCoreApplication::applicationDirPath();
    if (install_translation(app, translator, program_dir).isEmpty())
        install_translation_for_locale(app, translator, QLocale::system(), installed_translation_folders(program_dir));

    Gui window;
    if (device)
        window.set_device_address(*device);
    window.show();
    window.startup_info(); // talks to the reader on its own thread; the window paints meanwhile
    return app.exec();
}
