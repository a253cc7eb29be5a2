#pragma once
// The test program's application on a 1024 x 768 screen, as a user's desktop sets it up: at its
// normal text size, or with its text made 1.5, 2 or 3 times as large before the program starts
// (the desktop's dots per inch; Qt then draws everything that many times as large, so the
// program lays its windows out on a screen of 1024 / scale x 768 / scale of its own pixels,
// with margins, boxes and scroll bars as large as the text). And as the window system is as a
// window first shows: no frame around it yet, so each window must leave room for the frame
// and title bar the window system will add (kWindowFrameAllowance).
//
// The offscreen platform takes its screen from a configuration file; ctest runs each test in
// a process of its own, so the application is made here, for the test that asks first.

#include "windows/shell/shell_fixture.h"
#include "support/scratch_folders.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmorak::test {

inline constexpr int kSmallScreenWidth = 1024;
inline constexpr int kSmallScreenHeight = 768;

// False when another test of this process made the application first, on another screen.
inline bool small_screen_application(double desktop_scale = 1.0) {
    const int dpi = static_cast<int>(std::lround(96 * desktop_scale));
    if (QApplication::instance() != nullptr) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return std::lround(screen->logicalDotsPerInch()) * screen->devicePixelRatio() == dpi &&
               std::lround(screen->geometry().width() * screen->devicePixelRatio()) == kSmallScreenWidth;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::string(platform) == "offscreen") {
        // The process's own file: a test of another process never reads it half written.
        const std::filesystem::path config =
            scratch_folder("velmorak_screen_", "offscreen") / ("screen_" + std::to_string(dpi) + ".json");
        QFile file(QString::fromStdString(config.string()));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(QStringLiteral(R"({"windowFrameMargins": false, "screens": [{"name": "small", "x": 0, "y": 0,)"
                                      R"( "width": %1, "height": %2, "logicalDpi": %3, "logicalBaseDpi": 96,)"
                                      R"( "dpr": 1}]})")
                           .arg(kSmallScreenWidth)
                           .arg(kSmallScreenHeight)
                           .arg(dpi)
                           .toUtf8());
            file.close();
        }
        const std::string value = "offscreen:configfile=" + config.string();
        setenv("QT_QPA_PLATFORM", value.c_str(), 1);
    }
    test_application();
    return true;
}

}  // namespace velmorak::test

// The walk needs its screen, so a process of its own (as ctest runs each test).
#define VELMORAK_ON_A_SMALL_SCREEN(desktop_scale)                                                     \
    if (!::velmorak::test::small_screen_application(desktop_scale))                                   \
    GTEST_SKIP() << "another test of this process made the application on another screen; run this " \
                    "test alone (ctest runs each test in a process of its own)"
