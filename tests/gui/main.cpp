#include <QApplication>

#include <gtest/gtest.h>

#include "app/translation_loader.h"
#include "support/every_backend.h"
#include "support/private_home.h"

// The window tests need a QApplication for their whole run; without a display they draw on the
// offscreen platform (minimal on Windows, whose Qt has no offscreen platform).
int main(int argc, char** argv)
{
    // The window caches the game lists and keeps its settings (the Read ROM folder) in the home
    // folder: each run starts with one of its own, never the user's.
    zorvi::testing::use_private_home();
    zorvi::testing::use_build_plugins();
    // Set here, not by ctest, on Windows too: Wine keeps QT_ variables from Windows programs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", ZORVI_TEST_PLATFORM);
    QApplication app(argc, argv);
    // As the program does: English counted texts read "1 save", "2 saves".
    EnglishPlurals english_plurals;
    QCoreApplication::installTranslator(&english_plurals);
    zorvi::testing::use_every_backend();
    ::testing::InitGoogleTest(&argc, argv);
    return zorvi::testing::end_test_program(RUN_ALL_TESTS());
}
