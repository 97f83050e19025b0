#include <QApplication>

#include <gtest/gtest.h>

#include "support/every_backend.h"

// The window tests need a QApplication for their whole run; without a display they draw on the
// offscreen platform.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zorvi::testing::use_every_backend();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
