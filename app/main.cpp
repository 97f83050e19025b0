#include <QApplication>
#include <QTranslator>

#include "app/gui.h"
#include "device/standard_fds.h"
#include "app/translation_loader.h"
#include "device/device_backend.h"
#include "device/ftdi_backend.h"
#include "device/tty_backend.h"
#include "sim/sim_device.h"

int main(int argc, char* argv[])
{
    // Before any file or port is opened: a closed stdout must not become a dump or the reader.
    zorvi::ensure_standard_fds();
    zorvi::SimModelShelf sim_models; // lives as long as the program
    zorvi::device_backends() = {zorvi::ftdi_backend(), zorvi::tty_backend(), zorvi::sim_backend(sim_models)};

    QApplication app(argc, argv);
    // "plastique" is gone from Qt 6; asking for it keeps the default style.
    (void)QApplication::setStyle(QStringLiteral("plastique"));
    QCoreApplication::setOrganizationName(QStringLiteral("ZorviDumpProject"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvi Cart Dumper"));
    // No codec to choose for tr(): Qt 6 reads every source text as UTF-8.

    QTranslator translator;
    install_translation(app, translator, QCoreApplication::applicationDirPath());

    Gui window;
    window.show();
    window.startup_info(); // before the event loop, with the window already on screen
    return app.exec();
}
