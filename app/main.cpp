#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLocale>
#include <QTranslator>

#include "app/gui.h"
#include "app/program_icon.h"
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

// Reads --device, --help and --version. Returns false when the program should end now, with
// *exit_code set.
bool parse_command_line(const QApplication& app, std::optional<std::string>* device, int* exit_code)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Copies the ROM of a PC Engine / TurboGrafx-16 HuCard into a file through the USB cartridge reader."));
    const QCommandLineOption device_option(
        QStringLiteral("device"),
        QStringLiteral("The reader: ftdi, ftdi:N, ftdi:serial=XXXX, tty:PATH or sim:[OPTIONS] (default: "
                       "$ZORVI_DEVICE, else ftdi). zorvi-dump list shows the connected readers."),
        QStringLiteral("ADDRESS"));
    parser.addOption(device_option);
    const QCommandLineOption help_option = parser.addHelpOption();
    const QCommandLineOption version_option = parser.addVersionOption();
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "zorvi-dumper: %s\nTry 'zorvi-dumper --help'.\n", qPrintable(parser.errorText()));
        *exit_code = exit_usage;
        return false;
    }
    if (parser.isSet(help_option)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        *exit_code = 0;
        return false;
    }
    if (parser.isSet(version_option)) {
        std::printf("zorvi-dumper %s\n", zorvi::program_version);
        *exit_code = 0;
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "zorvi-dumper: unexpected argument %s\nTry 'zorvi-dumper --help'.\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        *exit_code = exit_usage;
        return false;
    }
    if (parser.isSet(device_option)) {
        const std::string address = parser.value(device_option).toStdString();
        std::string why;
        if (!zorvi::parse_device_address(address, zorvi::system_clock(), &why)) {
            std::fprintf(stderr, "zorvi-dumper: bad device address \"%s\": %s\nTry 'zorvi-dumper --help'.\n",
                         address.c_str(), why.c_str());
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
    zorvi::device_backends() = {zorvi::ftdi_backend(), zorvi::tty_backend(), zorvi::sim_backend()};

    QApplication app(argc, argv);
    // "plastique" is gone from Qt 6; asking for it keeps the default style.
    (void)QApplication::setStyle(QStringLiteral("plastique"));
    QCoreApplication::setOrganizationName(QStringLiteral("ZorviDumpProject"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvi Cart Dumper"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(zorvi::program_version));
    // Lets the desktop match the window to zorvi-dumper.desktop (icon, name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("zorvi-dumper"));
    // No codec to choose for tr(): Qt 6 reads every source text as UTF-8.

    std::optional<std::string> device;
    int exit_code = 0;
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
