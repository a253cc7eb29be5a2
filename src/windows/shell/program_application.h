#pragma once
// The program's application object. Every event of every window passes through its
// notify(), the top of the event loop: an exception that a handler let escape is caught
// there and handed to the escape handler, which the shell sets to show the program's
// run-time error message and end the program in order. No exception ever reaches the
// window system's code (which would end the process without a word), and what the
// program saved before stays saved: its databases commit each change as it is made.
// There too each top-level window is fitted to its screen as it is shown and as it lays
// itself out anew, its size remembered for the rest of the run (window_fit.h), an Escape
// that no widget took leaves its window by the window's close command (escape_close.h), a
// wheel turned over a list or spin box that does not have the keyboard focus scrolls what
// holds it instead of changing its choice, and each event handled is one user's action,
// which waits at most once for a database file another program holds, with the busy
// pointer shown meanwhile (platform/db/busy_wait.h).

#include "core/messages.h"
#include "windows/shell/window_fit.h"

#include <QApplication>

#include <exception>
#include <functional>

namespace velmorak {

class ProgramApplication : public QApplication {
public:
    ProgramApplication(int& argc, char** argv);
    ~ProgramApplication() override;

    // The application object when it is a ProgramApplication, else nullptr.
    static ProgramApplication* instance();

    bool notify(QObject* receiver, QEvent* event) override;

    // While a user's action waits for another program's lock on a database, the busy
    // pointer (told by the database layer as the wait begins and ends).
    static void show_waiting(bool waiting);

    // What becomes of an escaped exception. Without one, the error is written to the
    // standard error stream and the event loop ends with a failure status.
    void set_escape_handler(std::function<void(std::exception_ptr)> handler) {
        escape_handler_ = std::move(handler);
    }

private:
    std::function<void(std::exception_ptr)> escape_handler_;
    WindowSizes window_sizes_;
};

// The program's run-time error message for an exception no handler dealt with:
// "Run-time error 'N':" and the description, titled "VELMORAK", critical icon, OK.
// A run-time error gives its own number; running out of memory 7 "Out of memory";
// any other exception 51 "Internal error" with what it says.
Message runtime_error_message(const std::exception_ptr& error);

}  // namespace velmorak
