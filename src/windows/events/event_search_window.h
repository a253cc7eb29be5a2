#pragma once
// The "EVENT SEARCH WINDOW" (Ctrl+F on the main window, SEARCH FOR EVENT on the entry
// window): the index choice and the list of events on the left, the commands on the
// chosen line on the right. Its rules are EventSearchModel's.

#include "common/menu_state.h"
#include "windows/widgets/activation_watch.h"
#include "windows/events/event_search_model.h"

#include <QWidget>

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace velmorak {

class Shell;

class EventSearchWindow : public QWidget {
public:
    explicit EventSearchWindow(Shell& shell);

    // Shows the window (its activation reads the list afresh).
    void open();
    // The program opened another table or set the index: the list follows it, at once
    // when the window is on show, else when it is next shown.
    void index_set_by_program(const std::string& index);
    // The line commands as the menu state has them.
    void apply_menu_state(const MenuState& state);

    EventSearchModel& model() { return model_; }
    QComboBox* index_list() const { return index_name_; }
    QListWidget* search_list() const { return search_list_; }
    QGroupBox* copy_frame() const { return active_event_frame_; }
    QPushButton* button(const char* object_name) const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild(bool tell);
    void show_list();
    void copy_to_event(int slot);
    void display_search();
    void edit();
    void delete_event();

    Shell& shell_;
    EventSearchModel model_;
    ActivationWatch activations_;
    QComboBox* index_name_ = nullptr;
    QListWidget* search_list_ = nullptr;
    QGroupBox* active_event_frame_ = nullptr;
    bool filling_ = false;  // the program sets the index list
    bool just_shown_ = false;
};

}  // namespace velmorak
