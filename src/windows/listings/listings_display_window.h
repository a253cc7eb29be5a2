#pragma once
// The window "LISTINGS DISPLAY", the destination "Listings" every screen listing
// draws its pages on. Its menu bar pages the listing (Continue: Next Page), starts it
// again (Restart: Beginning), prints it whole (Print), goes back to the listing's own
// window (Listing Menu) or leaves every listing window (Exit). A strip along its top
// shows the progress of a collection with its Cancel button.

#include "windows/widgets/paged_display_window.h"

namespace velmorak {

class ListingsDisplayWindow : public PagedDisplayWindow {
    Q_OBJECT
public:
    ListingsDisplayWindow();

    // The progress strip shown or removed, its bar at 0.
    void show_progress(bool visible);
    // A line of text under the menu bar ("" removes it).
    void set_status(const QString& text);
    // While a listing runs only Cancel is offered.
    void set_running(bool running);

Q_SIGNALS:
    void listing_menu();
    void exit_listings();
    // The window took a new size: its page is to be drawn again.
    void redraw();

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace velmorak
