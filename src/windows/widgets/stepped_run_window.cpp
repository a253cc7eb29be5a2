/*
 * Drives a run as a chain of zero-delay timers, each step queuing the next only once it has
 * returned, so the event loop can handle clicks and painting in between.
 */
#include "windows/widgets/stepped_run_window.h"

#include "windows/events/error_list_window.h"

#include <QCloseEvent>
#include <QTimer>

namespace velmorak {

void SteppedRunWindow::begin_run() {
    show_running(true);
    QTimer::singleShot(0, this, [this] { next_step(); });
}

void SteppedRunWindow::next_step() {
    // A step queued before a cancel still arrives, and stops here.
    if (!run_going()) return;
    bool more = false;
    guarded([&] { more = run_step(); });
    if (!more) {
        show_running(false);
        run_ended();
        return;
    }
    show_progress();
    QTimer::singleShot(0, this, [this] { next_step(); });
}

void SteppedRunWindow::stop_run() {
    guarded([this] {
        show_running(false);
        run_cancel();
    });
}

void SteppedRunWindow::leave() {
    if (run_going()) return;
    hide();
    if (on_exit) on_exit();
}

void SteppedRunWindow::closeEvent(QCloseEvent* event) {
    // The close box cancels a run first, then leaves as EXIT does.
    if (event->spontaneous() && run_going()) {
        show_running(false);
        run_cancel();
    }
    // The run is cancelled before this because leave does nothing while one is going.
    if (leave_on_user_close(*event, [this] { leave(); })) return;
    QWidget::closeEvent(event);
}

}  // namespace velmorak
