#pragma once
// What the paged result windows (listings, similar charts, phenomena) are built of:
// their command row in the menu bar, each command with its name, caption and key, and
// the strip with the progress bar and Cancel shown while a page is worked out.

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>

#include <initializer_list>

class QProgressBar;
class QPushButton;
class QWidget;

namespace velmorak {

// A command of the menu bar: triggering it emits the window's signal.
template <class Window>
struct MenuCommand {
    const char* name;
    const char* caption;
    QKeySequence key;
    void (Window::*signal)();
};

template <class Window>
void add_menu_commands(Window& window, std::initializer_list<MenuCommand<Window>> commands) {
    for (const MenuCommand<Window>& command : commands) {
        QAction* action = window.menuBar()->addAction(QString::fromUtf8(command.caption));
        action->setObjectName(command.name);
        action->setShortcut(command.key);
        QObject::connect(action, &QAction::triggered, &window, command.signal);
    }
}

struct ProgressStrip {
    QWidget* strip = nullptr;
    QProgressBar* bar = nullptr;  // named bar_name, without its text
    QPushButton* cancel = nullptr;  // named "cancel"
};

// The progress bar and Cancel side by side in a thin strip of `parent`.
ProgressStrip make_progress_strip(QWidget* parent, const char* bar_name);

}  // namespace velmorak
