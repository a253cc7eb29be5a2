// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "windows/shell/program.h"
#include "windows/events/import_window.h"

#include "windows/events/error_list_window.h"
#include "windows/widgets/folder_file_chooser.h"
#include "windows/widgets/marked_rows.h"
#include "windows/shell/window_fit.h"
#include "windows/shell/shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>

namespace velmorak {

namespace {

QString q_import(const std::string& s) { return QString::fromStdString(s); }

// Builds a sunken, read-only field for text that the program sets and the user can't type into. It
// fills its own background, so what the window paints behind it doesn't show through the text.
QLabel* import_frame_label(QWidget* parent, const char* name) {
    auto* label = new MarkedLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(200);
    label->setAutoFillBackground(true);
    return label;
}

constexpr const char* kInstructions =
    "Every valid birth of the chosen file is imported into the currently selected events table.\n\n"
    "First use the birth-data collection's own filter to export the births you want into a database "
    "file. Then create or choose the events table they are to go into (SELECT on the main window) "
    "before you come here. You need the password of the collection's file.\n\n"
    "Births already in the table are passed over, so you can import several files into one table. "
    "The closing message counts the births imported and names every record passed over, with the "
    "reason.\n\n"
    "After one import you can import another file into the same table, or leave with EXIT to choose "
    "another table.";

}  // namespace

// Builds the widgets and ties them to model_. The chooser, the password box and the group box each
// write into the model as they change, so import_file() never reads a widget. The database and
// table labels stay empty here, and activate() fills them when the window is shown.
ImportWindow::ImportWindow(Shell& shell) : shell_(shell) {
    setObjectName("ADB");
    setWindowTitle(kImportWindowCaption);

    chooser_ = new FolderFileChooser({"*.mdb"}, this);
    chooser_->setObjectName("adb_files");
    chooser_->set_captions("Select the required Folder", "Select required database to import");
    chooser_->folder_tree()->setToolTip("The folder of the file exported from the birth-data collection");
    chooser_->file_list()->setToolTip("Click the file of births to import");

    adb_db_ = import_frame_label(this, "adb_db");
    adb_db_->setToolTip("The birth-data file that IMPORT reads");
    adb_pwd_ = new QLineEdit(this);
    adb_pwd_->setObjectName("adb_pwd");
    // The password is typed unseen, as any password.
    adb_pwd_->setEchoMode(QLineEdit::Password);
    adb_pwd_->setToolTip("The password of the birth-data file; leave it empty when the file has none");
    adb_group_ = new QLineEdit(this);
    adb_group_->setObjectName("adb_group");
    // The box stops taking characters at this width. The tooltip below states the limit as plain
    // text, so a change to kImportGroupWidth needs the tooltip changed with it.
    adb_group_->setMaxLength(kImportGroupWidth);
    adb_group_->setToolTip("Optional: a group name (up to 20 characters) given to every imported event");
    sel_db_ = import_frame_label(this, "sel_db");
    sel_db_->setToolTip("The events database the births are added to");
    sel_table_ = import_frame_label(this, "sel_table");
    sel_table_->setToolTip("The events table the births are added to");
    auto* info = new QTextBrowser(this);
    info->setObjectName("adbinfo");
    info->setPlainText(kInstructions);
    auto* import = named_button(this, "import", "IMPORT");
    import->setToolTip("Import the births of the chosen file into the selected events table");
    auto* exit = named_button(this, "exit", "EXIT");
    exit->setToolTip("Leave and go back to the main window");

    auto* file_frame = new QGroupBox("Selected birth data file", this);
    auto* file_layout = new QGridLayout(file_frame);
    file_layout->addWidget(adb_db_, 0, 0, 1, 2);
    auto* password_label = new QLabel("Password of the birth data file :", file_frame);
    password_label->setBuddy(adb_pwd_);
    file_layout->addWidget(password_label, 1, 0);
    file_layout->addWidget(adb_pwd_, 1, 1);
    auto* group_label = new QLabel("Optional Group name :", file_frame);
    group_label->setBuddy(adb_group_);
    file_layout->addWidget(group_label, 2, 0);
    file_layout->addWidget(adb_group_, 2, 1);

    auto* target = new QGroupBox("Currently selected Velmorak database and table", this);
    auto* target_layout = new QVBoxLayout(target);
    target_layout->addWidget(sel_db_);
    target_layout->addWidget(sel_table_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(import);
    buttons->addWidget(exit);
    auto* right = new QVBoxLayout;
    right->addWidget(file_frame);
    right->addWidget(target);
    // The stretch gives the instructions the spare height, while the two frames and the buttons
    // keep their natural size.
    right->addWidget(info, 1);
    right->addLayout(buttons);
    // The folder and file choice beside the import's frames is wider than a small screen at a
    // large font: the content scrolls rather than the window growing off the screen.
    auto* columns = new QHBoxLayout(scrolling_window_body(this));
    columns->setContentsMargins(window_layout_margins(*this));
    // Stretch 3 to 2: at the starting width of 1000 the chooser gets roughly 600 and the right
    // side roughly 400, less margins and spacing, unless a minimum size asks for more.
    columns->addWidget(chooser_, 3);
    columns->addLayout(right, 2);
    resize(1000, 620);

    connect(chooser_, &FolderFileChooser::file_chosen, this, [this](const QString& name) {
        // The file is kept with its folder: going to another folder afterwards does
        // not make IMPORT look for the name there.
        model_.folder = chooser_->folder();
        model_.adb_db = name.toStdString();
        adb_db_->setText(name);
        // Asked for after both the folder and the name are stored, so the tooltip follows the new
        // choice and not the one before.
        adb_db_->setToolTip(q_import(model_.file_path()));
    });
    // textChanged also fires when code sets the text, so the model agrees with the box however the
    // text got there.
    connect(adb_pwd_, &QLineEdit::textChanged, this, [this](const QString& text) { model_.adb_pwd = text.toStdString(); });
    connect(adb_group_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_.adb_group = text.toStdString(); });
    connect(import, &QPushButton::clicked, this, [this] { import_file(); });
    connect(exit, &QPushButton::clicked, this, [this] { leave(); });
}

// Searches the child widgets at any depth by object name. The result is null when no button bears
// the name, so a caller must use a name given in the constructor.
QPushButton* ImportWindow::button(const char* object_name) const {
    return findChild<QPushButton*>(QString::fromUtf8(object_name));
}

// The starting folder is set at the first call alone; later calls leave the chooser where the user
// left it. The labels are filled by way of show(), whose show event calls activate().
void ImportWindow::open() {
    if (!opened_) {
        opened_ = true;
        const Program& p = shell_.program();
        std::string folder = p.events.db_path;
        // Drops one closing separator but keeps a path that is nothing else: with '/' as the
        // separator, "/data/events/" becomes "/data/events" and "/" stays "/".
        if (!folder.empty() && folder.size() > 1 && folder.back() == kFolderSeparator) folder.pop_back();
        // With no active database folder, or one the chooser refuses, the data folder is shown
        // instead.
        if (folder.empty() || !chooser_->set_folder(folder)) chooser_->set_folder(p.data_folder);
    }
    show();
    raise();
    activateWindow();
    chooser_->file_list()->setFocus();
}

void ImportWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    activate();
}

// Copies the active database and table from the program's events into the model, then into the
// labels. It runs at each show event and again at the start of an import, so it must bear being
// repeated.
void ImportWindow::activate() {
    set_window_background(*this, (std::filesystem::path(shell_.program().data_folder) / "back_colour.jpg").string());
    model_.activate(shell_.program().events);
    sel_db_->setText(q_import(model_.sel_db));
    sel_table_->setText(q_import(model_.sel_table));
}

void ImportWindow::import_file() {
    // The active table may have changed since the window was shown, so the model and labels are
    // brought up to date before any birth is written.
    activate();
    // The progress window is made with the first record imported: the file's and the
    // password's messages come before it, and it never opens over them.
    std::unique_ptr<QProgressDialog> progress;
    // Called back during the import with the records done and the total. It answers false once
    // Cancel was pressed. It captures locals by reference, which holds because the import runs to
    // its end inside this method.
    const ImportProgress tell_progress = [&](std::size_t done, std::size_t total) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>("Importing birth records...", "Cancel", 0, 1, this);
            progress->setWindowTitle(kImportTitle);
            progress->setWindowModality(Qt::WindowModal);
            // Qt opens the progress window only if it expects the work to take longer than these
            // 300 milliseconds, so a short import doesn't flash it up.
            progress->setMinimumDuration(300);
            // It closes when the last record is done, before the closing message.
            progress->setAutoReset(true);
            progress->setAutoClose(true);
        }
        // The maximum goes first. The dialog starts with a range of 0 to 1, so with 250 records a
        // first value of 1 set before the maximum would count as complete and reset the dialog.
        progress->setMaximum(static_cast<int>(total));
        progress->setValue(static_cast<int>(done));
        if (on_progress) on_progress(*progress);
        // Lets a waiting click on Cancel be handled before the flag is read on the next line.
        QApplication::processEvents();
        return !progress->wasCanceled();
    };
    shell_.guarded([&] { import_births(model_, shell_.program().events, shell_.program().messages, tell_progress); });
    // An import that stops before its last record doesn't reach the automatic close, so the window
    // is closed here. The pointer is null when no record was reported.
    if (progress) progress->close();
}

void ImportWindow::leave() {
    hide();
    shell_.show_main_window();
}

// A close that the helper reports as dealt with goes no further; any other takes Qt's usual
// course.
void ImportWindow::closeEvent(QCloseEvent* event) {
    if (leave_on_user_close(*event, [this] { leave(); })) return;
    QWidget::closeEvent(event);
}

}  // namespace velmorak
