#pragma once
// The shared error list "PLEASE CORRECT THE FOLLOWING ERRORS": every whole-window
// check lists its faults here, one line each, and waits until the user presses OK.

#include "core/messages.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCloseEvent;
class QListWidget;
class QPushButton;

namespace velmorak {

// Where a whole-window check reports its faults. show_errors returns after the user
// has read them; with no lines it shows nothing.
class ErrorReport {
public:
    virtual ~ErrorReport() = default;
    virtual void show_errors(const std::vector<std::string>& lines) = 0;
};

class ErrorListWindow : public QDialog, public ErrorReport {
    Q_OBJECT
public:
    ErrorListWindow(Messages& messages, std::string data_folder, QWidget* parent = nullptr);

    // Replaces the list with the lines and, when there is at least one, shows the
    // window modally until OK (or Escape).
    void show_errors(const std::vector<std::string>& lines) override;

    QListWidget* list_of_errors() const { return list_of_errors_; }
    QPushButton* ok_button() const { return event_errors_ok_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Messages& messages_;
    std::string data_folder_;
    QListWidget* list_of_errors_;
    QPushButton* event_errors_ok_;
};

// The background picture of a window from a file; a missing or unreadable file
// leaves the window as it is.
void set_window_background(QWidget& window, const std::string& file);

// A close the user asks through the window system is refused with a message and
// ignored; true when the event was such a close. A close the program asks passes.
bool refuse_user_close(Messages& messages, const QWidget& window, QCloseEvent& event);

// For a window whose close box leaves as its EXIT does: a close the user asks through
// the window system runs `leave` instead; true when the event was such a close.
bool leave_on_user_close(QCloseEvent& event, const std::function<void()>& leave);

// A push button with its control name.
QPushButton* named_button(QWidget* parent, const char* name, const char* caption);

}  // namespace velmorak
