// GoogleTest main for the window suites: one QApplication for the whole run, on whatever platform
// QT_QPA_PLATFORM names (offscreen under ctest).

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tavik_Setup"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
