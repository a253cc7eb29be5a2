#pragma once
// What the four settings editors (zodiacs, aspect sets, colour sets, program options)
// share as windows: a command runs on the window's model and the model is shown
// afterwards, a failure being told without ending the work; each new activation loads
// the background picture; a close asked of the window system is refused with a
// message (or leaves as EXIT does, where the editor says so); the lists of stored sets
// fill themselves as the window opens and as they get the focus, and run a choice; the
// information buttons ask
// for their text files.

#include "windows/widgets/activation_watch.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QToolButton;

namespace velmorak {

class Program;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(Program& program, const char* object_name, QWidget* parent = nullptr);

    QPushButton* button(const char* name) const;

Q_SIGNALS:
    // The information window should show this text file of the data folder.
    void information_requested(const QString& file);

protected:
    // Shows the model in the widgets.
    virtual void refresh() = 0;
    // Each new activation (the return from a message box or the error list is none),
    // after the background picture has been loaded.
    virtual void activated() {}
    // A close asked of the window system: false refuses it with "You can't close windows
    // in VELMORAK"; a window that leaves as EXIT does runs its EXIT here and says true.
    virtual bool leave_on_close() { return false; }

    // Runs a command of the model; a failure is told in a box titled "VELMORAK".
    void run(const std::function<void()>& command);
    // Runs it and shows the model afterwards.
    void command(const std::function<void()>& command);

    // A list of stored names: `fill` runs as the window opens and as the list gets the
    // focus, `choose` when the user picks an entry.
    QComboBox* choice_list(const char* name, const char* tooltip, std::function<void()> fill,
                           std::function<void(const std::string&)> choose);
    // Puts the entries into a list when they changed, and selects `text` among them
    // (none when it is not one of them).
    void show_choices(QComboBox* list, const std::vector<std::string>& entries, const std::string& text);
    QPushButton* command_button(QWidget* parent, const char* name, const QString& caption, const char* tooltip,
                                std::function<void()> action);
    // A box of the model: a text box selects its whole text as it gets the focus, then
    // `got` runs; `left` runs as the focus leaves it for another control of the window
    // (not while the program sets the widgets, nor inside another box's rule).
    void watch_box(QWidget* box, std::function<void()> got, std::function<void()> left);
    QToolButton* info_button(QWidget* parent, const char* name, const char* file);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Program& program_;
    bool syncing_ = false;  // the program is setting the widgets: no handler runs
    bool in_rule_ = false;  // a box's leave rule is running

private:
    ActivationWatch activations_;
    std::map<QObject*, std::function<void()>> list_fills_;
};

}  // namespace velmorak
