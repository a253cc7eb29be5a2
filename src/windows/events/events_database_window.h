#pragma once
// The window "OPEN AND CREATE EVENT DATABASES AND TABLES" (SELECT on the main
// window): the folder and its events databases on the left, the chosen database's
// tables in the middle, the new database and table boxes on the right. Its rules are
// EventsDatabaseModel's; this class shows them.

#include "windows/events/events_database_model.h"

#include <QWidget>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmorak {

class FolderFileChooser;
class ListChoice;
class Shell;

class EventsDatabaseWindow : public QWidget {
public:
    explicit EventsDatabaseWindow(Shell& shell);

    // The SELECT command: a fresh opening at the active database's folder.
    void open();

    EventsDatabaseModel& model() { return model_; }
    FolderFileChooser& chooser() const { return *chooser_; }
    QListWidget* table_list() const { return table_list_; }
    QLineEdit* new_database_name() const { return new_database_name_; }
    QLineEdit* new_table_name() const { return new_table_name_; }
    QLabel* sel_file() const { return sel_file_; }
    QLabel* sel_table() const { return sel_table_; }
    QGroupBox* frame_database() const { return frame_database_; }
    QGroupBox* frame_table() const { return frame_table_; }
    QPushButton* button(const char* object_name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs a rule of the model and shows the result.
    void run(const std::function<void()>& rule);
    // run, with the busy pointer until it is done.
    void run_busy(const std::function<void()>& rule);
    void refresh();
    void leave();

    Shell& shell_;
    EventsDatabaseModel model_;
    FolderFileChooser* chooser_ = nullptr;
    QLabel* sel_file_ = nullptr;
    QLabel* sel_table_ = nullptr;
    QListWidget* table_list_ = nullptr;
    ListChoice* table_choice_ = nullptr;
    QGroupBox* frame_database_ = nullptr;
    QGroupBox* frame_table_ = nullptr;
    QLineEdit* new_database_name_ = nullptr;
    QLineEdit* new_table_name_ = nullptr;
};

}  // namespace velmorak
