#pragma once
// The window "IMPORT BIRTHS (EVENTS) FROM A BIRTH DATA COLLECTION" (Events › Import
// Birth Data): the folder-and-file chooser of the exported file, the file's password
// and an optional group, the active events database and table the births go into, and
// IMPORT, which runs with progress and Cancel and ends with the count and the records
// passed over. The rules are ImportWindowModel's; this class shows them.
//
// The window is made once and hidden on EXIT (or its close box), so the folder, file,
// password and group stay for the next import of the run. The password box shows dots.

#include "data/import_window_model.h"

#include <QWidget>

#include <functional>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QShowEvent;

namespace velmorak {

class FolderFileChooser;
class Shell;

class ImportWindow : public QWidget {
    Q_OBJECT
public:
    explicit ImportWindow(Shell& shell);

    // The main window's command: shows the window in front (at first at the folder of
    // the active events database), naming the active database and table.
    void open();
    // IMPORT.
    void import_file();

    const ImportWindowModel& model() const { return model_; }
    FolderFileChooser& chooser() const { return *chooser_; }
    QLineEdit* password_box() const { return adb_pwd_; }
    QLineEdit* group_box() const { return adb_group_; }
    QLabel* chosen_file() const { return adb_db_; }
    QLabel* database_label() const { return sel_db_; }
    QLabel* table_label() const { return sel_table_; }
    QPushButton* button(const char* object_name) const;

    // Told after each record of an import, with the progress window shown (tests).
    std::function<void(QProgressDialog&)> on_progress;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void leave();

    Shell& shell_;
    ImportWindowModel model_;
    bool opened_ = false;
    FolderFileChooser* chooser_ = nullptr;
    QLabel* adb_db_ = nullptr;
    QLineEdit* adb_pwd_ = nullptr;
    QLineEdit* adb_group_ = nullptr;
    QLabel* sel_db_ = nullptr;
    QLabel* sel_table_ = nullptr;
};

}  // namespace velmorak
