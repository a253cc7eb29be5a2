#include "windows/shell/program_application.h"

#include "platform/db/busy_wait.h"
#include "platform/runtime_error.h"
#include "windows/shell/escape_close.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include <cstdio>
#include <new>

namespace velmorak {

namespace {

Message message(int number, const std::string& description) {
    return Message{"VELMORAK", "Run-time error '" + std::to_string(number) + "':\n\n" + description,
                   MessageIcon::Critical, MessageButtons::Ok};
}

}  // namespace

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {
    db::set_wait_shown(&ProgramApplication::show_waiting);
    // A control laid out anew (a font chosen while its window is open) is painted where it
    // now stands, never moved by copying its pixels: on X11 the copy left a picture of a
    // moved frame drawn over its neighbours, the control itself standing elsewhere. Qt reads
    // this the first time a control moves, after the application is made.
    qputenv("QT_NO_FAST_MOVE", "1");
}

void ProgramApplication::show_waiting(bool waiting) {
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

ProgramApplication::~ProgramApplication() { db::set_wait_shown({}); }

ProgramApplication* ProgramApplication::instance() {
    return dynamic_cast<ProgramApplication*>(QCoreApplication::instance());
}

namespace {

// A window of its own (not a menu, a list's drop-down or a tooltip).
QWidget* own_window(QObject* receiver) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr || !widget->isWindow()) return nullptr;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) return nullptr;
    return widget;
}

// The list or spin box the widget is or lies in (its own line box), when the user is not
// in it: a wheel turned there is meant for the window, not for its choice.
QWidget* unfocused_chooser(QObject* receiver) {
    QWidget* chooser = nullptr;
    for (auto* w = qobject_cast<QWidget*>(receiver); w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) chooser = w;
    }
    if (chooser == nullptr || chooser->hasFocus() || chooser->isAncestorOf(QApplication::focusWidget())) return nullptr;
    return chooser;
}

// Hands a wheel turned over `chooser` (its place in `receiver`'s terms) to the widgets that
// hold the chooser, innermost first, as if the chooser had not taken it: the first that takes
// it (a scrolling area not at its end) scrolls. False when none takes it.
bool pass_wheel_on(QWidget& receiver, QWidget& chooser, const QWheelEvent& wheel) {
    QWidget* holder = chooser.parentWidget();
    QPointF at = receiver.mapTo(holder, wheel.position());
    for (QWidget* w = holder; w != nullptr; w = w->parentWidget()) {
        QWheelEvent passed(at, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(),
                           wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source(), wheel.pointingDevice());
        passed.setTimestamp(wheel.timestamp());
        QCoreApplication::sendEvent(w, &passed);
        if (passed.isAccepted()) return true;
        if (w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation)) break;
        at += w->pos();
    }
    return false;
}

}  // namespace

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
    // Each event handled, with all it sets off, is one action of the user's: it waits at most
    // once for a file another program holds (busy_wait.h).
    const db::UserAction action;
    try {
        if (event->type() == QEvent::Show) {
            if (QWidget* window = own_window(receiver)) window_sizes_.showing(*window);
        } else if (event->type() == QEvent::Resize) {
            if (QWidget* window = own_window(receiver)) window_sizes_.resized(*window);
        } else if (event->type() == QEvent::LayoutRequest) {
            // A window laid out anew (a font chosen while it is open) stays on its screen.
            if (QWidget* window = own_window(receiver)) {
                const bool handled = QApplication::notify(receiver, event);
                window_sizes_.laid_out(*window);
                return handled;
            }
        } else if (event->type() == QEvent::Wheel) {
            // A list or spin box changes its choice by the wheel only when the user is in it;
            // elsewhere the wheel scrolls the window, as the user turning it over the window meant.
            if (QWidget* chooser = unfocused_chooser(receiver)) {
                const bool taken =
                    pass_wheel_on(*static_cast<QWidget*>(receiver), *chooser, *static_cast<QWheelEvent*>(event));
                event->setAccepted(taken);
                return taken;
            }
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                   static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            // An Escape no widget took (a shortcut or a dialog's reject would have) leaves
            // the window by its close command.
            auto* widget = qobject_cast<QWidget*>(receiver);
            const bool handled = QApplication::notify(receiver, event);
            if (widget != nullptr && !event->isAccepted()) {
                if (QWidget* window = own_window(widget->window())) close_by_escape(*window);
            }
            return handled;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (escape_handler_) {
            escape_handler_(error);
        } else {
            std::fprintf(stderr, "%s\n", runtime_error_message(error).text.c_str());
            QCoreApplication::exit(EXIT_FAILURE);
        }
        return false;
    }
}

Message runtime_error_message(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeError& e) {
        return message(e.number(), e.description());
    } catch (const std::bad_alloc&) {
        return message(7, "Out of memory");
    } catch (const std::exception& e) {
        return message(51, std::string("Internal error: ") + e.what());
    } catch (...) {
        return message(51, "Internal error");
    }
}

}  // namespace velmorak
