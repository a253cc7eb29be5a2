#pragma once
// What the two paged result windows, LISTINGS DISPLAY and SIMILARS DISPLAY, are built
// of: the page's drawing surface under a strip with the progress bar and Cancel and a
// line for what a run left to say, the menu bar's commands found by name, and the
// signals of the commands both offer. Each window adds its own commands, its own way
// of showing the strip and the line, and what its close box does.

#include "display/surface_view.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <initializer_list>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;

namespace velmorak {

class PagedDisplayWindow : public QMainWindow {
    Q_OBJECT
public:
    SurfaceView& view() { return *view_; }
    QAction* action(const char* name) const;
    QProgressBar* progress() const { return progress_; }
    QPushButton* cancel_button() const { return cancel_; }
    QLabel* status() const { return status_; }

    // The bar moved to done of total.
    void set_progress(std::int64_t done, std::int64_t total);

    // The page's surface, cleared to background, the window shown maximized when a
    // page is first drawn on it.
    WindowSurface& page_surface(Colour background);
    // Continue, Restart, Print and Cancel each call their own function.
    void on_page_commands(std::function<void()> continue_page, std::function<void()> restart,
                          std::function<void()> print_listing, std::function<void()> cancel);

Q_SIGNALS:
    void print_listing();
    void continue_page();
    void restart();
    void cancel();

protected:
    // The strip's bar takes the object name bar_name.
    explicit PagedDisplayWindow(const char* bar_name);
    // While a run goes on the named commands are disabled: only Cancel is offered.
    void set_running(bool running, std::initializer_list<const char*> commands);

    SurfaceView* view_ = nullptr;
    QWidget* strip_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* status_ = nullptr;
    bool running_ = false;
};

}  // namespace velmorak
