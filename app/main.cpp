#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLocale>
#include <QTranslator>

#include "app/gui.h"
#include "app/program_icon.h"
#include "device/standard_fds.h"
#include "device/utf8_console.h"
#include "app/translation_loader.h"
#include "device/clock.h"
#include "device/device_address.h"
#include "device/device_backend.h"
#include "device/platform_backends.h"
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
    QCommandLineOption
        device(QStringLiteral("device"),
               QStringLiteral("The reader: %1 (default: $ZORVI_DEVICE, else ftdi). zorvi-dump list shows the connected "
                              "readers.")
                   .arg(QString::fromStdString(zorvi::describe_address_forms())),
               QStringLiteral("ADDRESS"));
    parser.addOption(device);
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    return {device, help, version};
}

// The options QGuiApplication and QApplication take themselves, and whether each takes a value:
// the window system removes them from the command line when it starts.
struct QtOption {
    const char* name;
    bool value;
};
constexpr QtOption qt_options[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"name", true},
    {"visual", true},
    {"ncols", true},
    {"cmap", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
    {"fn", true},
    {"font", true},
    {"bg", true},
    {"background", true},
    {"fg", true},
    {"foreground", true},
    {"btn", true},
    {"button", true},
};

// The command line without Qt's own options, as the window system will leave it.
QStringList without_qt_options(const QStringList& arguments)
{
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        QString word = arguments[i];
        bool taken = false;
        if (i > 0 && word.startsWith(QLatin1Char('-')) && !word.startsWith(QStringLiteral("--"))) {
            const QString bare = word.mid(1).section(QLatin1Char('='), 0, 0);
            for (const QtOption& option : qt_options) {
                if (bare == QLatin1String(option.name)) {
                    taken = true;
                    if (option.value && !word.contains(QLatin1Char('=')))
                        ++i;
                    break;
                }
            }
        }
        if (!taken)
            kept << word;
    }
    return kept;
}

// Reads the command line once, before the window system starts, so that --help, --version and a
// bad command line are answered without a display too. Qt's own options (-platform, -style ...)
// are left for the window system. Returns false when the program should end now, with
// *exit_code set.
bool read_command_line(int argc, char* argv[], std::optional<std::string>* device, int* exit_code)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(zorvi::program_version));
    QCommandLineParser parser;
    const Options options = add_options(parser);
    const bool parsed = parser.parse(without_qt_options(app.arguments()));
    *exit_code = 0;
    if (parser.isSet(options.help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return false;
    }
    if (parser.isSet(options.version)) {
        std::printf("zorvi-dumper %s\n", zorvi::program_version);
        return false;
    }
    QString wrong;
    if (!parsed) {
        wrong = parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        wrong = QStringLiteral("unexpected argument ") + parser.positionalArguments().constFirst();
    } else if (parser.isSet(options.device)) {
        const std::string address = parser.value(options.device).toStdString();
        if (const auto opener = zorvi::parse_device_address(address, zorvi::system_clock()))
            *device = address;
        else
            wrong = zorvi::message_text(opener.result.reason);
    }
    if (wrong.isEmpty())
        return true;
    std::fprintf(stderr, "zorvi-dumper: %s\nTry 'zorvi-dumper --help'.\n", qPrintable(wrong));
    *exit_code = exit_usage;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before any file or port is opened: a closed stdout must not become a dump or the reader.
    zorvi::ensure_standard_fds();
    zorvi::use_utf8_console();
    zorvi::SimModelShelf sim_models; // lives as long as the program
    zorvi::device_backends() = zorvi::platform_device_backends();
    zorvi::device_backends().push_back(zorvi::sim_backend(sim_models));
    int exit_code = 0;
    std::optional<std::string> device;
    if (!read_command_line(argc, argv, &device, &exit_code))
        return exit_code;

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZorviDumpProject"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvi Cart Dumper"));
    // Lets the desktop match the window to zorvi-dumper.desktop (icon, name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.zorvi_dumper"));
    // No codec to choose for tr(): Qt 6 reads every source text as UTF-8.

    QApplication::setWindowIcon(program_icon());

    EnglishPlurals english_plurals;
    QCoreApplication::installTranslator(&english_plurals);
    QTranslator translator;
    const QString program_dir = QCoreApplication::applicationDirPath();
    QString translation = install_translation(app, translator, program_dir);
    if (translation.isEmpty())
        translation = install_translation_for_locale(app, translator, QLocale::system(),
                                                     installed_translation_folders(program_dir));
    // Qt's own words (the file dialog, the question boxes' buttons) in the same language.
    QTranslator qt_translator;
    install_qt_translation(app, qt_translator, translation, qt_translation_folders(program_dir));

    Gui window;
    if (device)
        window.set_device_address(*device);
    window.show();
    window.startup_info(); // talks to the reader on its own thread; the window paints meanwhile
    return app.exec();
}
