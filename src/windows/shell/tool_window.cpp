/*
 * Turns activation, showing and closing of a tool window into activate() calls and the exited()
 * signal.
 */
#include "windows/shell/tool_window.h"

#include <QCloseEvent>

namespace velmorak {

void ToolWindow::exit_window() {
    if (QWidget* focus = focusWidget()) focus->clearFocus();
    Q_EMIT exited();
}

bool ToolWindow::event(QEvent* e) {
    if (activations_.is_new_activation(*e)) activate();
    return QWidget::event(e);
}

void ToolWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    activate();
}

void ToolWindow::closeEvent(QCloseEvent* e) {
    if (e->spontaneous()) {
        // Ignored, the close leaves the window up; a close() called by the program is not
        // spontaneous and goes through.
        e->ignore();
        exit_window();
        return;
    }
    QWidget::closeEvent(e);
}

}  // namespace velmorak
