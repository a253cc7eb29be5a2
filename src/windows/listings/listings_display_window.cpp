/*
 * Turns the menu of the listings window into signals and does no listing work itself. The owner
 * connected to them runs the listing, calls set_running() around it and drives the strip through
 * show_progress(). While the inherited running_ flag is set, the window neither asks for a redraw
 * nor lets itself be closed.
 */
#include "windows/listings/listings_display_window.h"

#include "windows/listings/listing_windows_model.h"
#include "windows/widgets/page_window_parts.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace velmorak {

ListingsDisplayWindow::ListingsDisplayWindow() : PagedDisplayWindow("listing_done") {
    setObjectName("LISTINGS_DISPLAY");
    setWindowTitle(kListingsDisplayCaption);
    add_menu_commands<ListingsDisplayWindow>(*this, {
        {"print_listing", "&Print", QKeySequence::Print, &ListingsDisplayWindow::print_listing},
        {"continue", "&Continue: Next Page", QKeySequence(Qt::Key_PageDown), &ListingsDisplayWindow::continue_page},
        {"restart", "&Restart: Beginning", QKeySequence(Qt::CTRL | Qt::Key_Home), &ListingsDisplayWindow::restart},
        {"listing_menu", "&Listing Menu", QKeySequence(Qt::CTRL | Qt::Key_L), &ListingsDisplayWindow::listing_menu},
        {"exit", "E&xit", QKeySequence(Qt::Key_Escape), &ListingsDisplayWindow::exit_listings},
    });
    strip_->hide();
    status_->hide();
    // A resize during a run is dropped: showing the strip can itself change the view's size while
    // a page is being made.
    view_->on_resize = [this] {
        if (!running_) Q_EMIT redraw();
    };
}

void ListingsDisplayWindow::show_progress(bool visible) {
    progress_->setValue(0);
    strip_->setVisible(visible);
    if (visible) cancel_->setFocus();
}

void ListingsDisplayWindow::set_status(const QString& text) {
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
}

void ListingsDisplayWindow::set_running(bool running) {
    // These names must match the ones given to the menu commands in the constructor, or a command
    // would not be switched with the rest.
    PagedDisplayWindow::set_running(running, {"print_listing", "continue", "restart", "listing_menu", "exit"});
}

void ListingsDisplayWindow::closeEvent(QCloseEvent* event) {
    // A listing under way is cancelled with its Cancel button, not by closing.
    if (running_) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace velmorak
