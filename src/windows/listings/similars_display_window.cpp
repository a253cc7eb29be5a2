/*
 * Offers the search's paging commands as signals and shows the progress of a run, leaving the
 * search itself to whoever is connected. Unlike the listings window, it keeps the strip in place
 * and only switches Cancel on and off, so a run does not change the size of the page.
 */
#include "windows/listings/similars_display_window.h"

#include "windows/widgets/page_window_parts.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace velmorak {

SimilarsDisplayWindow::SimilarsDisplayWindow() : PagedDisplayWindow("events_compared") {
    setObjectName("similars_display");
    setWindowTitle(kSimilarsDisplayCaption);
    add_menu_commands<SimilarsDisplayWindow>(*this, {
        {"similars_print", "&Print", QKeySequence::Print, &SimilarsDisplayWindow::print_listing},
        {"similars_continue", "&Continue: next page", QKeySequence(Qt::Key_PageDown),
         &SimilarsDisplayWindow::continue_page},
        {"similars_restart", "&Restart: from beginning", QKeySequence(Qt::CTRL | Qt::Key_Home),
         &SimilarsDisplayWindow::restart},
        {"similars_window", "&Similars ", QKeySequence(Qt::CTRL | Qt::Key_S), &SimilarsDisplayWindow::back_to_search},
        {"similars_exit", "E&xit", QKeySequence(Qt::Key_Escape), &SimilarsDisplayWindow::exit_search},
    });
    // The strip and the status line keep their room, so the page keeps its size (a
    // new size would clear the drawing) whether a run goes on or not.
    cancel_->setEnabled(false);
    // Room for one line of text plus 4 pixels is held even while the status is empty.
    status_->setMinimumHeight(status_->fontMetrics().height() + 4);
}

void SimilarsDisplayWindow::show_progress(bool visible) {
    progress_->setValue(0);
    cancel_->setEnabled(visible);
    if (visible) cancel_->setFocus();
}

void SimilarsDisplayWindow::set_status(const QString& text) { status_->setText(text); }

void SimilarsDisplayWindow::set_running(bool running) {
    PagedDisplayWindow::set_running(
        running, {"similars_print", "similars_continue", "similars_restart", "similars_window", "similars_exit"});
}

void SimilarsDisplayWindow::closeEvent(QCloseEvent* event) {
    // The event is refused in both cases, so the close box only sends a signal; hiding the window
    // is left to the receiver of exit_search. During a run the first click cancels, and a further
    // one after the run has ended leaves.
    event->ignore();
    if (running_) {
        Q_EMIT cancel();
        return;
    }
    Q_EMIT exit_search();
}

}  // namespace velmorak
