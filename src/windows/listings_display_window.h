#pragma once
// The window "LISTINGS DISPLAY", the destination "Listings" every screen listing
// draws its pages on. Its menu bar pages the listing (Continue: Next Page), starts it
// again (Restart: Beginning), prints it whole (Print), goes back to the listing's own
// window (Listing Menu) or leaves every listing window (Exit). A strip along its top
// shows the progress of a collection with its Cancel button.

#include "display/surface_view.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;

namespace velmorak {

class ListingsDisplayWindow : public QMainWindow {
    Q_OBJECT
public:
    ListingsDisplayWindow();

    SurfaceView& view() { return *view_; }
    QAction* action(const char* name) const;
    QProgressBar* progress() const { return progress_; }
    QPushButton* cancel_button() const { return cancel_; }
    QLabel* status() const { return status_; }

    // The progress strip shown or removed; its bar moved to done of total.
    void show_progress(bool visible);
    void set_progress(std::int64_t done, std::int64_t total);
    // A line of text under the menu bar ("" removes it).
    void set_status(const QString& text);
    // While a listing runs only Cancel is offered.
    void set_running(bool running);

Q_SIGNALS:
    void print_listing();
    void continue_page();
    void restart();
    void listing_menu();
    void exit_listings();
    void cancel();
    // The window took a new size: its page is to be drawn again.
    void redraw();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SurfaceView* view_ = nullptr;
    QWidget* strip_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* status_ = nullptr;
    bool running_ = false;
};

}  // namespace velmorak
