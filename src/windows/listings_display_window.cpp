/*
 * Builds the page window for listings and turns its menu, Cancel button and resizing into signals,
 * leaving the work to whoever is connected. The owner reports back through set_running,
 * show_progress, set_progress and set_status. While running_ is set, the menu commands are
 * disabled, closing is ignored and resizes ask for no redraw.
 */
#include "windows/listings_display_window.h"

#include "windows/listing_windows_model.h"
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

ListingsDisplayWindow::ListingsDisplayWindow() {
    setObjectName("LISTINGS_DISPLAY");
    setWindowTitle(kListingsDisplayCaption);
    // The first text of each entry is the name by which action() finds it, and set_running repeats
    // these names, so both lists must change together.
    add_menu_commands<ListingsDisplayWindow>(*this, {
        {"print_listing", "&Print", QKeySequence::Print, &ListingsDisplayWindow::print_listing},
        {"continue", "&Continue: Next Page", QKeySequence(Qt::Key_PageDown), &ListingsDisplayWindow::continue_page},
        {"restart", "&Restart: Beginning", QKeySequence(Qt::CTRL | Qt::Key_Home), &ListingsDisplayWindow::restart},
        {"listing_menu", "&Listing Menu", QKeySequence(Qt::CTRL | Qt::Key_L), &ListingsDisplayWindow::listing_menu},
        {"exit", "E&xit", QKeySequence(Qt::Key_Escape), &ListingsDisplayWindow::exit_listings},
    });

    auto* central = new QWidget(this);
    const ProgressStrip strip = make_progress_strip(central, "listing_done");
    strip_ = strip.strip;
    progress_ = strip.bar;
    cancel_ = strip.cancel;
    strip_->hide();
    status_ = new QLabel(central);
    status_->setObjectName("status");
    status_->hide();
    view_ = new SurfaceView(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip_);
    layout->addWidget(status_);
    layout->addWidget(view_, 1);
    setCentralWidget(central);
    connect(cancel_, &QPushButton::clicked, this, &ListingsDisplayWindow::cancel);
    // Showing or hiding the strip or status line also changes the view's height, so during a
    // listing this would otherwise ask for a redraw in the middle of drawing.
    view_->on_resize = [this] {
        if (!running_) Q_EMIT redraw();
    };
    resize(1280, 900);
}

// Gives nullptr for an unknown name, and set_running uses the result unchecked.
QAction* ListingsDisplayWindow::action(const char* name) const {
    return findChild<QAction*>(QString::fromUtf8(name));
}

void ListingsDisplayWindow::show_progress(bool visible) {
    progress_->setValue(0);
    strip_->setVisible(visible);
    if (visible) cancel_->setFocus();
}

void ListingsDisplayWindow::set_progress(std::int64_t done, std::int64_t total) {
    // Multiplies before dividing, as whole numbers would give 0 for 3 / 8: 3 of 8 becomes 300 / 8
    // = 37. A total of 0 gives 0 percent.
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    if (progress_->value() != percent) progress_->setValue(percent);
}

void ListingsDisplayWindow::set_status(const QString& text) {
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
}

void ListingsDisplayWindow::set_running(bool running) {
    running_ = running;
    for (const char* name : {"print_listing", "continue", "restart", "listing_menu", "exit"}) {
        action(name)->setEnabled(!running);
    }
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
