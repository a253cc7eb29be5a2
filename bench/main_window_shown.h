#pragma once
// The hook a probe program (app/main.cpp linked with a probe) uses to act inside the
// running program: it watches every event of the application for the first paint of the
// main window (or a widget on it) and, once the paint of the whole window is over, runs
// the probe's step.

#include "windows/shell/main_window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmorak::bench {

class MainWindowShown : public QObject {
public:
    MainWindowShown(void (*then)(), QObject* parent) : QObject(parent), then_(then) {}

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            const auto* widget = qobject_cast<QWidget*>(object);
            if (widget != nullptr && dynamic_cast<velmorak::MainWindow*>(widget->window()) != nullptr) {
                seen_ = true;
                // Queued: the paint of the whole window finishes first.
                QMetaObject::invokeMethod(QCoreApplication::instance(), then_, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void (*then_)();
    bool seen_ = false;
};

// Lets every event the last step queued run: key handling, timers due now, repaints.
inline void settle() {
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Ends a probe that could not take its path, saying why under the probe's name; the exit
// code tells the benchmark the figure is not to be taken.
[[noreturn]] inline void give_up(const char* probe, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", probe, why.c_str());
    std::fflush(nullptr);
    std::_Exit(3);
}

// Answers a message box as a user pressing Enter would: once the box is shown, its default
// button (its first where it has none) is clicked.
inline void answer_with_default_button(QMessageBox* box) {
    QMetaObject::invokeMethod(
        box,
        [box] {
            QAbstractButton* button = box->defaultButton();
            if (button == nullptr && !box->buttons().isEmpty()) button = box->buttons().front();
            if (button != nullptr) button->click();
        },
        Qt::QueuedConnection);
}

// Answers each message box as it shows, with its default button (answer_with_default_button);
// `told`, where given, is told the box's text first.
class MessageAnswerer : public QObject {
public:
    explicit MessageAnswerer(QObject* parent, void (*told)(const QString& text) = nullptr)
        : QObject(parent), told_(told) {}
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(object);
        if (event->type() != QEvent::Show || box == nullptr) return false;
        if (told_) told_(box->text());
        answer_with_default_button(box);
        return false;
    }

private:
    void (*told_)(const QString& text);
};

// Runs `then` once the main window has first been painted. Called from the probe's
// Q_COREAPP_STARTUP_FUNCTION, as the application object is made.
inline void run_when_main_window_shown(void (*then)()) {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new MainWindowShown(then, application));
}

// Installs the walk of a probe that acts by keys: each message box the walk meets is named on
// standard error under `probe` and answered with its default button, and `walk` runs once the
// main window has first been painted. Called from the probe's Q_COREAPP_STARTUP_FUNCTION; one
// probe a process.
inline void install_walk(const char* probe, void (*walk)()) {
    static const char* name = nullptr;
    name = probe;
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new MessageAnswerer(application, [](const QString& text) {
        std::fprintf(stderr, "%s: a message: %s\n", name, text.toUtf8().constData());
    }));
    run_when_main_window_shown(walk);
}

}  // namespace velmorak::bench
