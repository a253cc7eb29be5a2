/*
 * Builds a window with a command menu, progress strip, status line and drawing page, and turns
 * what the user does into signals without running anything itself. A run needs both set_running,
 * which locks the menu and sets the flag closeEvent reads, and show_progress, which resets the bar
 * and switches Cancel. A request to close becomes one of those signals too, chosen by whether a
 * run is going on.
 */
#include "windows/similars_display_window.h"

#include "windows/page_window_parts.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

SimilarsDisplayWindow::SimilarsDisplayWindow() {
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
    auto* central = new QWidget(this);
    const ProgressStrip strip = make_progress_strip(central, "events_compared");
    strip_ = strip.strip;
    progress_ = strip.bar;
    cancel_ = strip.cancel;
    // The strip and the status line keep their room, so the page keeps its size (a
    // new size would clear the drawing) whether a run goes on or not.
    cancel_->setEnabled(false);
    status_ = new QLabel(central);
    status_->setObjectName("status");
    status_->setMinimumHeight(status_->fontMetrics().height() + 4);
    view_ = new SurfaceView(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip_);
    layout->addWidget(status_);
    // The stretch of 1 gives the page all the height the strip and status line leave.
    layout->addWidget(view_, 1);
    setCentralWidget(central);
    connect(cancel_, &QPushButton::clicked, this, &SimilarsDisplayWindow::cancel);
    resize(1280, 900);
}

QAction* SimilarsDisplayWindow::action(const char* name) const {
    return findChild<QAction*>(QString::fromUtf8(name));
}

// The strip stays in place for either value. Cancel is enabled before it is given the focus,
// because a disabled widget cannot take it.
void SimilarsDisplayWindow::show_progress(bool visible) {
    progress_->setValue(0);
    cancel_->setEnabled(visible);
    if (visible) cancel_->setFocus();
}

// Whole percents, rounded down: 2 of 3 gives 66, and a total of zero gives 0. The bar is touched
// only when the percent changes, so frequent calls cost little.
void SimilarsDisplayWindow::set_progress(std::int64_t done, std::int64_t total) {
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    if (progress_->value() != percent) progress_->setValue(percent);
}

void SimilarsDisplayWindow::set_status(const QString& text) { status_->setText(text); }

void SimilarsDisplayWindow::set_running(bool running) {
    running_ = running;
    // These names must match the constructor's menu table: action() returns null for an unknown
    // name, and the result is used unchecked.
    for (const char* name : {"similars_print", "similars_continue", "similars_restart", "similars_window",
                             "similars_exit"}) {
        action(name)->setEnabled(!running);
    }
}

void SimilarsDisplayWindow::closeEvent(QCloseEvent* event) {
    // Ignored in both cases, so the window stays open until a receiver of the signal hides it.
    event->ignore();
    if (running_) {
        Q_EMIT cancel();
        return;
    }
    Q_EMIT exit_search();
}

}  // namespace velmorak
