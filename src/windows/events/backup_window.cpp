/*
 * Lists the database files of the data folder and hands the backup itself to the shell. open() is
 * the way in and rereads the folder at every call, so the text and the list match the disk at that
 * moment. From there BACKUP FILES hides the window and passes control to the shell, while EXIT and
 * the close box both end in leave(), which brings the main window back. A click on an information
 * picture emits a signal with a file name, and showing the text is left to the receiver.
 */
#include "windows/events/backup_window.h"

#include "common/file_patterns.h"
#include "windows/events/error_list_window.h"
#include "windows/shell/shell.h"
#include "windows/widgets/marked_rows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

// The parent owns the button. Auto-raise draws it flat until the pointer is over it, so it looks
// like a picture and not like a command.
QToolButton* information_picture(QWidget* parent, const char* name, const char* tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_MessageBoxInformation));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    return button;
}

}  // namespace

// Builds the controls once; the folder text and the file list stay empty until open() fills them.
// The window has no parent, so whoever makes it must delete it, and the shell must outlive it.
BackupWindow::BackupWindow(Shell& shell) : shell_(shell) {
    setObjectName("back_up");
    setWindowTitle(kBackupCaption);

    folder_label_ = new QLabel(this);
    folder_label_->setObjectName("backup_folder_text");
    folder_label_->setWordWrap(true);
    backup_files_ = new QListWidget(this);
    backup_files_->setObjectName("backup_files");
    fit_rows_to_marks(*backup_files_);
    backup_files_->setToolTip("This is the list of files that will be backed up");
    backup_files_->setSelectionMode(QAbstractItemView::NoSelection);
    auto* other_folders = new QLabel("All the files shown will be backed up. However if you are using another folder "
                                     "for any EVENT databases they will not be backed up and you must do so manually.",
                                     this);
    other_folders->setWordWrap(true);
    auto* create_backup = named_button(this, "create_backup", "BACKUP FILES");
    create_backup->setToolTip("Click to backup the Velmorak files");
    auto* exit = named_button(this, "exit", "EXIT");
    exit->setToolTip("Exit and return to main menu");
    auto* backup_info = information_picture(this, "backup_info", "More information on BACKUP");
    auto* restore_info = information_picture(this, "restore_info", "Information on restoring files");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(create_backup);
    buttons->addWidget(exit);
    buttons->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(backup_files_, 2);
    middle->addWidget(other_folders, 2);
    middle->addLayout(buttons, 1);
    auto* pictures = new QGridLayout;
    pictures->addWidget(backup_info, 0, 0);
    pictures->addWidget(new QLabel("More information on BACKUP", this), 0, 1);
    pictures->addWidget(restore_info, 1, 0);
    pictures->addWidget(new QLabel("Information on restoring files", this), 1, 1);
    pictures->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folder_label_);
    layout->addLayout(middle, 1);
    layout->addLayout(pictures);
    resize(760, 420);

    // The window hides before the backup starts, because the start-up sequence that follows shows
    // the main window. copy_file is read at the click, so a test can set it after the window is
    // built.
    connect(create_backup, &QPushButton::clicked, this, [this] {
        hide();
        shell_.back_up_data_files(copy_file);
    });
    connect(exit, &QPushButton::clicked, this, [this] { leave(); });
    connect(backup_info, &QToolButton::clicked, this, [this] { Q_EMIT information_requested("I backup.rtf"); });
    connect(restore_info, &QToolButton::clicked, this, [this] { Q_EMIT information_requested("I restore.rtf"); });
}

// Null when no push button has this name. The two information pictures are tool buttons and are
// not found here.
QPushButton* BackupWindow::button(const char* object_name) const {
    return findChild<QPushButton*>(QString::fromUtf8(object_name));
}

void BackupWindow::open() {
    const std::string& folder = shell_.program().data_folder;
    set_window_background(*this, folder + "/sun_moon.jpg");
    folder_label_->setText(
        QString("Use this option regularly to make backup copies of all your data files to your hard disk. Each time "
                "you use this option it will copy your files to a unique folder in %1 with the name BACKUP + the date "
                "+ the time. From time to time you can delete old BACKUP folders that you no longer require.")
            .arg(QString::fromStdString(folder)));
    // Without the clearing, a second opening would list the files twice.
    backup_files_->clear();
    for (const std::string& name : files_matching(folder, {"*.mdb"})) backup_files_->addItem(QString::fromStdString(name));
    show();
    // show() alone does not bring a window that is already visible to the front.
    raise();
    activateWindow();
}

void BackupWindow::leave() {
    hide();
    shell_.show_main_window();
}

// A close() called by the program is not spontaneous and goes on to Qt's own handling, without
// showing the main window.
void BackupWindow::closeEvent(QCloseEvent* event) {
    if (leave_on_user_close(*event, [this] { leave(); })) return;
    QWidget::closeEvent(event);
}

}  // namespace velmorak
