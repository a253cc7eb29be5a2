#pragma once
// A window's own activations told from its coming back after a message box or
// another dialog it opened, which is no new activation.

class QEvent;

namespace velmorak {

class ActivationWatch {
public:
    // Given every event of the window: true for an activation to answer.
    bool is_new_activation(const QEvent& event);

private:
    bool left_for_dialog_ = false;  // deactivated by a message box or the error list
};

}  // namespace velmorak
