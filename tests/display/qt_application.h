#pragma once
// The one Qt application of the display test program.

#include <QApplication>

namespace velmorak::testing {

// Made on first use and never destroyed: tearing Qt down in the exit handlers crashes
// once a widget has been shown.
inline QApplication& test_application() {
    static int argc = 1;
    static char name[] = "tests_display";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance()
                                   ? static_cast<QApplication*>(QApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}

}  // namespace velmorak::testing
