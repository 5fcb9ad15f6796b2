// Shared main for tests that need a Qt application object. Widgets need
// QApplication; CI runs with QT_QPA_PLATFORM=offscreen, which is also the
// default here so that a test started by hand needs no display.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
