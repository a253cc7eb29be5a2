#pragma once
// A window that hands the user over to what it starts (a biography's pages, a chart)
// hides as that takes the screen. What it started may show no window after all: a
// refusal told in a box (the Draconic zodiac without a Moon's node), a search that found
// nothing, an error the program goes on after. Then the window comes back, so that no
// box leaves the program without a window to go on from.

class QWidget;

namespace velmorak {

// Hides the window for as long as it lives; as it ends, however that is (an error
// leaving it too), shows the window again where no window of the program is shown.
class HandedOver {
public:
    explicit HandedOver(QWidget& window);
    ~HandedOver();
    HandedOver(const HandedOver&) = delete;
    HandedOver& operator=(const HandedOver&) = delete;

private:
    QWidget& window_;
};

// Whether a window of the program is shown (a top-level window or dialog; a menu or a
// tip is no window to go on from).
bool program_window_shown();

}  // namespace velmorak
