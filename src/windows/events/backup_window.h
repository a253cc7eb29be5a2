#pragma once
// The window "BACKUP USERS FILES" (BACKUP USER FILES on the main window): the database
// files of the data folder that a backup copies, and the buttons that make the backup
// and leave. A backup closes the program's databases, copies the files (see
// data_backup.h) and then runs the start-up sequence again, which opens them and
// shows the main window, whether the backup was made or not.

#include "data/data_backup.h"

#include <QWidget>

class QCloseEvent;
class QLabel;
class QListWidget;
class QPushButton;

namespace velmorak {

class Shell;

inline constexpr const char* kBackupCaption = "BACKUP USERS FILES";

class BackupWindow : public QWidget {
    Q_OBJECT
public:
    explicit BackupWindow(Shell& shell);

    // Lists the data folder's database files and shows the window.
    void open();

    QListWidget* file_list() const { return backup_files_; }
    QLabel* folder_label() const { return folder_label_; }
    QPushButton* button(const char* object_name) const;

    // How each file is copied; empty for a plain copy (tests make one fail).
    BackupCopy copy_file;

Q_SIGNALS:
    // A click on an information picture: the text file of the data folder to show.
    void information_requested(const QString& file);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void leave();

    Shell& shell_;
    QLabel* folder_label_ = nullptr;
    QListWidget* backup_files_ = nullptr;
};

}  // namespace velmorak
