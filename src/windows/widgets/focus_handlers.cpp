/*
 * Runs a control's callbacks from an event filter on its focus events, leaving out changes caused
 * by window switches or popups. A refused control gets the focus back through a zero timer; until
 * that has run, a property on its window names the control. The filter reads this property, so a
 * field the focus leaves on the way back does not run its lost-focus callback.
 */
#include "windows/widgets/focus_handlers.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace velmorak {

FocusHandlers::FocusHandlers(QWidget* control, std::function<void()> got_focus, std::function<void()> lost_focus,
                             bool window_focus_in)
    : QObject(control),
      got_focus_(std::move(got_focus)),
      lost_focus_(std::move(lost_focus)),
      window_focus_in_(window_focus_in) {
    control->installEventFilter(this);
}

void FocusHandlers::attach(QWidget* control, std::function<void()> got_focus, std::function<void()> lost_focus,
                           bool window_focus_in) {
    // The control becomes the QObject parent and deletes the filter with itself.
    new FocusHandlers(control, std::move(got_focus), std::move(lost_focus), window_focus_in);
}

namespace {
constexpr const char* kReturningTo = "velmorak_focus_returning_to";
}  // namespace

void FocusHandlers::take_focus_back(QWidget* control) {
    QPointer<QWidget> target(control);
    QPointer<QWidget> window(control->window());
    window->setProperty(kReturningTo, QVariant::fromValue(static_cast<QObject*>(control)));
    QTimer::singleShot(0, control, [target, window] {
        if (target && target->isVisible()) {
            target->setFocus(Qt::OtherFocusReason);
            // The refused text is selected, so that what is typed next replaces it.
            if (auto* line = qobject_cast<QLineEdit*>(target.data())) line->selectAll();
        }
        // Cleared only after setFocus, whose focus-out event on the field in between must still
        // find the property set.
        if (window) window->setProperty(kReturningTo, QVariant());
    });
}

bool FocusHandlers::focus_returning_elsewhere(const QWidget* control) {
    const QVariant target = control->window()->property(kReturningTo);
    return target.isValid() && target.value<QObject*>() != control;
}

bool FocusHandlers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window and back runs neither callback by default; with
        // window_focus_in_ set, coming back runs got_focus_, while leaving still runs nothing.
        const bool window_focus = reason == Qt::ActiveWindowFocusReason &&
                                  !(window_focus_in_ && event->type() == QEvent::FocusIn);
        // The focus passing through on its way back to another refused box is no leaving.
        const bool passing = event->type() == QEvent::FocusOut && watched->isWidgetType() &&
                             focus_returning_elsewhere(static_cast<QWidget*>(watched));
        if (!window_focus && !passing && reason != Qt::PopupFocusReason) {
            const auto& handler = event->type() == QEvent::FocusIn ? got_focus_ : lost_focus_;
            if (handler) handler();
        }
    }
    // The callback runs before the control handles the event; the base returns false, so the event
    // still reaches it.
    return QObject::eventFilter(watched, event);
}

}  // namespace velmorak
