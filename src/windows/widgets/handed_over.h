#pragma once
// A window that hands the user over to what it starts (a biography's pages, a chart)
// hides as that takes the screen. What it started may be refused after all: a refusal
// told in a box (the Draconic zodiac without a Moon's node, a biography that cannot
// start where it was asked to), an error the program goes on after. Then the window
// comes back as the box is answered, whatever other window of the program is open, so
// that the user goes on from where the refused command was given.

#include <functional>

class QWidget;

namespace velmorak {

class WindowSurface;

// Hides the window for as long as it lives; as it ends, however that is (an error
// leaving it too), shows the window again unless what it started took the screen.
class HandedOver {
public:
    // What it started takes the screen by drawing on the surface's window: it is taken
    // once the surface is shown (a drawing begins on it) while the handover lasts.
    HandedOver(QWidget& window, WindowSurface& drawn_on);
    // What it started ends by showing another window (the main window after a print):
    // it is taken where that window is shown as the handover ends.
    HandedOver(QWidget& window, const QWidget& shown_after);
    ~HandedOver();
    HandedOver(const HandedOver&) = delete;
    // What it started was refused after it had taken the screen (a window it drew on is
    // put away by its caller): the window comes back all the same.
    void refused() { refused_ = true; }
    HandedOver& operator=(const HandedOver&) = delete;

private:
    QWidget& window_;
    WindowSurface* drawn_on_ = nullptr;
    std::function<void()> surface_shown_;
    const QWidget* shown_after_ = nullptr;
    bool drawn_ = false;
    bool refused_ = false;
};

}  // namespace velmorak
