#include "windows/widgets/focus_handlers.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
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
    new FocusHandlers(control, std::move(got_focus), std::move(lost_focus), window_focus_in);
}

void FocusHandlers::take_focus_back(QWidget* control) {
    QPointer<QWidget> target(control);
    QTimer::singleShot(0, control, [target] {
        if (target && target->isVisible()) target->setFocus(Qt::OtherFocusReason);
    });
}

bool FocusHandlers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool window_focus = reason == Qt::ActiveWindowFocusReason &&
                                  !(window_focus_in_ && event->type() == QEvent::FocusIn);
        if (!window_focus && reason != Qt::PopupFocusReason) {
            const auto& handler = event->type() == QEvent::FocusIn ? got_focus_ : lost_focus_;
            if (handler) handler();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmorak
