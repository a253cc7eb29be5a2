#pragma once
// A window the main window opens for a tool (the star catalogue, the star options,
// the fixed points): it answers its own activations, but not its coming back from a
// message box it showed; its EXIT first lets the field being edited be left, so the
// edit is stored; and a close through the window system leaves it as EXIT does.

#include "windows/widgets/activation_watch.h"

#include <QWidget>

#include <functional>

namespace velmorak {

// Runs a window's handler; a run-time error nobody handled ends the program there.
using HandlerGuard = std::function<void(const std::function<void()>&)>;

class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(HandlerGuard guard) : guard_(std::move(guard)) {}

    // The EXIT command.
    void exit_window();

Q_SIGNALS:
    void exited();
    // The information window should show this text file of the data folder.
    void information_requested(const QString& file);

protected:
    // Each new activation, also when the window is shown.
    virtual void activate() = 0;
    void guarded(const std::function<void()>& handler) { guard_(handler); }

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    HandlerGuard guard_;
    ActivationWatch activations_;
};

}  // namespace velmorak
