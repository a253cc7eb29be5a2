// Linked with app/main.cpp into the program the start-up tests run: the program's own
// start-up, with each message box it shows written to the file named by
// VELMORAK_PROBE_REPORT ("message", its title and its text, one line each, a line break
// of the text written as "\n") and answered with its default button, as a user pressing
// Enter would. Every other window as it shows ("window", its title and the texts of its
// labels, a tab before each). Once the main window has been painted the probe writes
// "shown" and ends the process; a start that ends otherwise leaves no such line.
// With VELMORAK_PROBE_CUT_SHORT naming a data file, the probe cuts that file of the data
// folder to half its size as the window naming the file's check closes, the check done:
// another program cutting the file short just after the start checked it.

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
#include <filesystem>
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

// The window that names each data file as the start checks it.
constexpr const char* kCheckWindowTitle = "VELMORAK - CHECKING DATA FILES";

class MessageAnswerer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Hide) cut_short_once_checked(object);
        if (event->type() != QEvent::Show) return false;
        auto* box = qobject_cast<QMessageBox*>(object);
        if (auto* window = qobject_cast<QWidget*>(object); box == nullptr && window != nullptr && window->isWindow()) {
            std::string line = "window " + one_line(window->windowTitle());
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                line += "\t" + one_line(label->text());
                if (window->windowTitle() == kCheckWindowTitle && !cut_short_.empty() &&
                    label->text().contains(QString::fromStdString("Checking " + cut_short_ + " for damage")))
                    checking_cut_short_ = true;
            }
            report(line);
            return false;
        }
        if (box == nullptr || box->property("velmorak_answered").toBool()) return false;
        box->setProperty("velmorak_answered", true);
        report("message " + one_line(box->windowTitle()) + "\t" + one_line(box->text()));
        velmorak::bench::answer_with_default_button(box);
        return false;
    }

private:
    // The check of the file to cut short has ended as its window closes: the file is cut
    // to half its size.
    void cut_short_once_checked(QObject* object) {
        const auto* window = qobject_cast<QWidget*>(object);
        if (!checking_cut_short_ || window == nullptr || window->windowTitle() != kCheckWindowTitle) return;
        checking_cut_short_ = false;
        // Only a file of the folder's own: a link may lead to the test data every test shares.
        std::error_code ignored;
        const bool own = std::filesystem::is_regular_file(std::filesystem::symlink_status(cut_short_, ignored));
        const auto size = std::filesystem::file_size(cut_short_, ignored);
        if (own && !ignored) std::filesystem::resize_file(cut_short_, size / 2, ignored);
        report("cut short " + cut_short_ + (!own || ignored ? " failed" : ""));
        cut_short_.clear();
    }

    std::string cut_short_ = std::getenv("VELMORAK_PROBE_CUT_SHORT") ? std::getenv("VELMORAK_PROBE_CUT_SHORT") : "";
    bool checking_cut_short_ = false;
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
