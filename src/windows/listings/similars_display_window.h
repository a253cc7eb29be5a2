#pragma once
// The window "SIMILARS DISPLAY", the destination "Similars" the similar-chart search
// draws its screen pages on. Its menu bar prints the whole listing (Print), shows the
// next page (Continue: next page), starts again (Restart: from beginning), goes back
// to the search window (Similars) or leaves the search (Exit). A strip along its top
// shows the progress of a run over the compared events with its Cancel button, and a
// line under it what the run left to say.

#include "windows/widgets/paged_display_window.h"

#include <cstdint>

namespace velmorak {

inline constexpr const char* kSimilarsDisplayCaption = "SIMILARS DISPLAY";

class SimilarsDisplayWindow : public PagedDisplayWindow {
    Q_OBJECT
public:
    SimilarsDisplayWindow();

    void show_progress(bool visible);
    // A line of text under the menu bar ("" removes it).
    void set_status(const QString& text);
    // While a run goes on only Cancel is offered.
    void set_running(bool running);

Q_SIGNALS:
    void back_to_search();
    void exit_search();

protected:
    // The close box acts as Exit; while a run goes on it cancels the run.
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace velmorak
