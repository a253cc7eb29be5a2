#pragma once
// The window "SIMILARS DISPLAY", the destination "Similars" the similar-chart search
// draws its screen pages on. Its menu bar prints the whole listing (Print), shows the
// next page (Continue: next page), starts again (Restart: from beginning), goes back
// to the search window (Similars) or leaves the search (Exit). A strip along its top
// shows the progress of a run over the compared events with its Cancel button, and a
// line under it what the run left to say.

#include "display/surface_view.h"

#include <QMainWindow>

#include <cstdint>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;

namespace velmorak {

inline constexpr const char* kSimilarsDisplayCaption = "SIMILARS DISPLAY";

class SimilarsDisplayWindow : public QMainWindow {
    Q_OBJECT
public:
    SimilarsDisplayWindow();

    SurfaceView& view() { return *view_; }
    QAction* action(const char* name) const;
    QPushButton* cancel_button() const { return cancel_; }
    QLabel* status() const { return status_; }

    void show_progress(bool visible);
    void set_progress(std::int64_t done, std::int64_t total);
    // A line of text under the menu bar ("" removes it).
    void set_status(const QString& text);
    // While a run goes on only Cancel is offered.
    void set_running(bool running);

Q_SIGNALS:
    void print_listing();
    void continue_page();
    void restart();
    void back_to_search();
    void exit_search();
    void cancel();

protected:
    // The close box acts as Exit; while a run goes on it cancels the run.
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
