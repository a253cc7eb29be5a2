/*
 * Remembers at each deactivation whether a dialog of this application took over, and reports the
 * next activation as new only if none did.
 */
#include "windows/widgets/activation_watch.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace velmorak {

bool ActivationWatch::is_new_activation(const QEvent& event) {
    if (event.type() == QEvent::WindowDeactivate) {
        left_for_dialog_ = qobject_cast<QDialog*>(QApplication::activeWindow()) != nullptr;
    } else if (event.type() == QEvent::WindowActivate) {
        const bool returning = left_for_dialog_;
        left_for_dialog_ = false;
        return !returning;
    }
    return false;
}

}  // namespace velmorak
