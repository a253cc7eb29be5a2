// Linked with app/main.cpp into the program the start-up tests run: the program's own
// start-up, with each message box it shows written to the file named by
// VELMORAK_PROBE_REPORT ("message", its title and its text, one line each, a line break
// of the text written as "\n") and answered with its default button, as a user pressing
// Enter would. Every other window as it shows ("window", its title and the texts of its
// labels, a tab before each). Once the main window has been painted the probe writes
// "shown" and ends the process; a start that ends otherwise leaves no such line.

#include "main_window_shown.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void report(const std::string& line) {
    if (const char* path = std::getenv("VELMORAK_PROBE_REPORT")) std::ofstream(path, std::ios::app) << line << '\n';
}

std::string one_line(const QString& text) {
    std::string line;
    for (const char c : text.toStdString()) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

class MessageAnswerer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* box = qobject_cast<QMessageBox*>(object);
        if (auto* window = qobject_cast<QWidget*>(object); box == nullptr && window != nullptr && window->isWindow()) {
            std::string line = "window " + one_line(window->windowTitle());
            for (const QLabel* label : window->findChildren<QLabel*>()) line += "\t" + one_line(label->text());
            report(line);
            return false;
        }
        if (box == nullptr || box->property("velmorak_answered").toBool()) return false;
        box->setProperty("velmorak_answered", true);
        report("message " + one_line(box->windowTitle()) + "\t" + one_line(box->text()));
        velmorak::bench::answer_with_default_button(box);
        return false;
    }
};

void shown() {
    report("shown");
    std::fflush(nullptr);
    std::_Exit(0);
}

void install_probe() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new MessageAnswerer(application));
    velmorak::bench::run_when_main_window_shown(&shown);
}

}  // namespace

// Runs as the application object is made, before main() goes on to the start-up.
Q_COREAPP_STARTUP_FUNCTION(install_probe)
