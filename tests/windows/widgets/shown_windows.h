#pragma once
// The windows of the running program on screen, and the window a command of the main
// window opens beside it, as a user opens it from its menu.

#include "windows/shell/main_window.h"
#include "windows/shell/shell.h"
#include "windows/shell/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <set>

namespace velmorak::test {

// The top-level windows and dialogs shown (a menu or a tip is none).
inline std::set<QWidget*> shown_windows() {
    std::set<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog)) shown.insert(widget);
    }
    return shown;
}

// The commands of the main window's menus that open a window of their own beside it:
// Events - New's event window, the event search window, Help - Information.
inline constexpr const char* kWindowsBeside[] = {"chart_new", "chart_search_db", "help_info"};

// Triggers the main window's command and returns the window it showed; nullptr where it
// showed none.
inline QWidget* open_beside(Shell& shell, const char* command) {
    const std::set<QWidget*> before = shown_windows();
    QAction* action = shell.main_window().findChild<QAction*>(command);
    if (action == nullptr) return nullptr;
    action->trigger();
    settle();
    for (QWidget* window : shown_windows()) {
        if (!before.contains(window)) return window;
    }
    return nullptr;
}

}  // namespace velmorak::test
