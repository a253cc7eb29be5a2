#pragma once
// A window that runs a long job of its model in steps from the event loop, so that its
// progress shows and its Cancel is heard between steps: START (or ADD) begins the run,
// each step runs under the program's guard, Cancel and the close box stop it, and EXIT
// (or the close box when nothing runs) hides the window and goes back. The ephemeris
// export and the analysis database windows are built on it.

#include <QWidget>

#include <functional>

class QCloseEvent;

namespace velmorak {

class SteppedRunWindow : public QWidget {
public:
    // EXIT (and the close box when no run is under way): back to the window that opened it.
    std::function<void()> on_exit;
    // Runs a handler of the window; a run-time error nobody handled ends the program.
    std::function<void(const std::function<void()>&)> guarded = [](const std::function<void()>& f) { f(); };

protected:
    explicit SteppedRunWindow(QWidget* parent = nullptr) : QWidget(parent) {}

    // The model's run: whether one is under way, the next step (false once the run has
    // ended, finished or failed and told), and its cancel.
    virtual bool run_going() const = 0;
    virtual bool run_step() = 0;
    virtual void run_cancel() = 0;
    // Shows the controls of a run under way (progress, Cancel) or of a window at rest.
    virtual void show_running(bool running) = 0;
    // After a step that left more to do, and once the run has ended.
    virtual void show_progress() {}
    virtual void run_ended() {}

    // The model has started a run: the window shows it and steps it from the event loop.
    void begin_run();
    // Cancel: the window comes to rest and the model drops what the run made.
    void stop_run();
    // EXIT: nothing happens while a run is under way.
    void leave();
    void closeEvent(QCloseEvent* event) override;

private:
    void next_step();
};

}  // namespace velmorak
