/*
 * Stacks the progress strip, status line and drawing surface in one column, and passes the
 * window's command signals on to functions given from outside. A click on Cancel only emits the
 * window's cancel signal; what stops the work is the function attached through on_page_commands.
 * Menu commands are found by object name, so they must be added before they are looked up.
 */
#include "windows/widgets/paged_display_window.h"

#include "windows/widgets/page_window_parts.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

PagedDisplayWindow::PagedDisplayWindow(const char* bar_name) {
    auto* central = new QWidget(this);
    const ProgressStrip strip = make_progress_strip(central, bar_name);
    strip_ = strip.strip;
    progress_ = strip.bar;
    cancel_ = strip.cancel;
    status_ = new QLabel(central);
    status_->setObjectName("status");
    // A long note is laid over lines on a narrow screen rather than widening the window.
    status_->setWordWrap(true);
    view_ = new SurfaceView(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip_);
    layout->addWidget(status_);
    layout->addWidget(view_, 1);
    setCentralWidget(central);
    connect(cancel_, &QPushButton::clicked, this, &PagedDisplayWindow::cancel);
    resize(1280, 900);
}

QAction* PagedDisplayWindow::action(const char* name) const {
    return findChild<QAction*>(QString::fromUtf8(name));
}

void PagedDisplayWindow::set_progress(std::int64_t done, std::int64_t total) {
    // Multiplying before dividing keeps the percentage in whole numbers: 37 of 200 gives 3700 /
    // 200 = 18. A total of zero or less shows 0 rather than dividing by it.
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    if (progress_->value() != percent) progress_->setValue(percent);
}

WindowSurface& PagedDisplayWindow::page_surface(Colour background) {
    WindowSurface& surface = view_->surface();
    surface.set_background(background);
    surface.on_show = [this] {
        // A window already visible keeps the size the user gave it.
        if (!isVisible()) showMaximized();
    };
    return surface;
}

void PagedDisplayWindow::on_page_commands(std::function<void()> continue_page, std::function<void()> restart,
                                          std::function<void()> print_listing, std::function<void()> cancel) {
    // Connections add up, so a second call would leave the first functions attached and run both.
    connect(this, &PagedDisplayWindow::continue_page, this, std::move(continue_page));
    connect(this, &PagedDisplayWindow::restart, this, std::move(restart));
    connect(this, &PagedDisplayWindow::print_listing, this, std::move(print_listing));
    connect(this, &PagedDisplayWindow::cancel, this, std::move(cancel));
}

void PagedDisplayWindow::set_running(bool running, std::initializer_list<const char*> commands) {
    running_ = running;
    // Each name must match an existing action, as the lookup gives null for an unknown one.
    for (const char* name : commands) action(name)->setEnabled(!running);
}

}  // namespace velmorak
