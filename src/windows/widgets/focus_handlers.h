#pragma once
// A control's own handlers for getting and losing the focus inside its window. The
// focus moving to another window (a message box, the error list) or to a list's own
// drop-down is no leaving: the control is still being edited.

#include <QObject>

#include <functional>

class QWidget;

namespace velmorak {

class FocusHandlers : public QObject {
public:
    // Either handler may be empty. The handlers live as long as the control.
    // window_focus_in: the focus the control gets as its window becomes active counts
    // as getting it (for fields that must know the text they held when the user came in).
    static void attach(QWidget* control, std::function<void()> got_focus, std::function<void()> lost_focus,
                       bool window_focus_in = false);

    // Gives the control the focus back once the current event is over (after a refusal),
    // with a box's text selected.
    static void take_focus_back(QWidget* control);
    // True while the focus is on its way back to another refused box of the control's
    // window: the control only lets it pass and checks nothing, so two refused boxes
    // never hand the focus and their messages back and forth. The lost-focus handler
    // is not called then; windows that watch the focus themselves ask this.
    static bool focus_returning_elsewhere(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusHandlers(QWidget* control, std::function<void()> got_focus, std::function<void()> lost_focus,
                  bool window_focus_in);
    std::function<void()> got_focus_;
    std::function<void()> lost_focus_;
    bool window_focus_in_;
};

}  // namespace velmorak
