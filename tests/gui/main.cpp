#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "support/every_backend.h"

// The window tests need a QApplication for their whole run; without a display they draw on the
// offscreen platform.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The window remembers the Read ROM folder in its settings: keep a test run's apart from
    // the user's, and start each run without one.
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    zorvi::testing::use_every_backend();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
