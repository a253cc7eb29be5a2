#include "windows/shell/program_application.h"

#include "platform/db/busy_wait.h"
#include "platform/runtime_error.h"
#include "windows/shell/escape_close.h"

#include <QKeyEvent>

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
