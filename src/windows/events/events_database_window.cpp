#include "windows/events/events_database_window.h"

#include "windows/events/error_list_window.h"
#include "windows/widgets/folder_file_chooser.h"
#include "windows/widgets/list_choice.h"
#include "windows/shell/shell.h"
#include "windows/widgets/marked_rows.h"
#include "windows/shell/window_fit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

QString q_events_database(const std::string& s) { return QString::fromStdString(s); }

QLabel* database_frame_label(QWidget* parent, const char* name) {
    auto* label = new MarkedLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(220);
    label->setAutoFillBackground(true);
    return label;
}

// A frame with a name box and its CREATE and CANCEL buttons.
QGroupBox* name_frame(QWidget* parent, const char* title, const char* frame_name, QLineEdit*& name_box,
                      const char* box_name, const char* create_name, const char* create_caption,
                      const char* cancel_name) {
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(frame_name);
    name_box = new QLineEdit(frame);
    name_box->setObjectName(box_name);
    auto* row = new QHBoxLayout;
    row->addWidget(named_button(frame, create_name, create_caption));
    row->addWidget(named_button(frame, cancel_name, "CANCEL"));
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(name_box);
    layout->addLayout(row);
    return frame;
}

}  // namespace

EventsDatabaseWindow::EventsDatabaseWindow(Shell& shell)
    : shell_(shell),
      model_(shell.store(), shell.program().events, shell.program().tools.saved_events_location,
             shell.program().messages) {
    setObjectName("DBOPEN");
    setWindowTitle(kEventsDatabaseCaption);

    chooser_ = new FolderFileChooser({"*.zod.mdb"}, this);
    chooser_->setObjectName("db_files");
    chooser_->set_captions("SELECT DIRECTORY", "SELECT DATABASE (click)");
    chooser_->file_list()->setToolTip("Click an events database to open it and list its tables");
    // Opening and checking a file is costly: a held key opens only the file it stops on.
    chooser_->file_choice().set_moves(ListChoice::Moves::when_keys_rest);

    sel_file_ = database_frame_label(this, "sel_file");
    sel_table_ = database_frame_label(this, "sel_table");
    table_list_ = new QListWidget(this);
    table_list_->setObjectName("table_list");
    fit_rows_to_marks(*table_list_);
    table_list_->setToolTip("Click a table to make it the active table of events");
    auto* tables_caption = new QLabel("SELECT TABLE (click)", this);
    tables_caption->setBuddy(table_list_);

    frame_database_ = name_frame(this, "ENTER THE NAME FOR THE NEW DATABASE", "frame_database", new_database_name_,
                                 "new_database_name", "create_new_database", "CREATE DATABASE", "cancel_database");
    frame_table_ = name_frame(this, "ENTER THE NAME FOR THE NEW TABLE", "frame_table", new_table_name_,
                              "new_table_name", "create_new_table", "CREATE TABLE", "cancel_new_table");
    auto* create_new_database = button("create_new_database");
    auto* cancel_database = button("cancel_database");
    auto* create_new_table = button("create_new_table");
    auto* cancel_new_table = button("cancel_new_table");

    auto* del_database = named_button(this, "del_database", "DELETE SELECTED DATABASE");
    auto* del_table = named_button(this, "del_table", "DELETE SELECTED TABLE");
    auto* create_db = named_button(this, "create_db", "CREATE A DATABASE");
    auto* create_table = named_button(this, "create_table", "CREATE A TABLE");
    auto* exit = named_button(this, "exit", "OPEN SELECTED TABLE");
    auto* cancel = named_button(this, "cancel", "EXIT");
    // EXIT goes back to what was in use: a line the keys highlighted is let go unchosen.
    acts_on_no_choice(*cancel);
    exit->setToolTip("Leave, keeping the chosen table as the active table of events");

    auto* left = new QVBoxLayout;
    left->addWidget(chooser_);
    auto* middle = new QVBoxLayout;
    middle->addWidget(new QLabel("SELECTED DATABASE", this));
    middle->addWidget(sel_file_);
    middle->addWidget(del_database);
    middle->addWidget(tables_caption);
    middle->addWidget(table_list_, 1);
    middle->addWidget(exit);
    middle->addWidget(cancel);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("SELECTED TABLE", this));
    right->addWidget(sel_table_);
    right->addWidget(del_table);
    right->addWidget(frame_database_);
    right->addWidget(frame_table_);
    right->addStretch();
    right->addWidget(create_table);
    right->addWidget(create_db);
    // The folder and file choice beside the tables is wider than a small screen at a large
    // font: the content scrolls rather than the window growing off the screen.
    auto* columns = new QHBoxLayout(scrolling_window_body(this));
    columns->setContentsMargins(window_layout_margins(*this));
    columns->addLayout(left, 3);
    columns->addLayout(middle, 2);
    columns->addLayout(right, 2);
    resize(1000, 640);

    connect(chooser_, &FolderFileChooser::folder_changed, this,
            [this](const QString& folder) { run([&] { model_.folder_changed(folder.toStdString()); }); });
    // Opening a file may wait for another program's lock: the busy pointer shows it.
    connect(chooser_, &FolderFileChooser::file_chosen, this,
            [this](const QString& file) { run_busy([&] { model_.choose_database(file.toStdString()); }); });
    // The table highlighted, by a click or by the keys, is the one chosen (by the keys once
    // they rest: opening it writes the option record).
    table_choice_ = new ListChoice(
        *table_list_,
        [this](int row) {
            const std::vector<std::string>& tables = model_.view().tables;
            if (row >= static_cast<int>(tables.size())) return;
            const std::string table = tables[static_cast<std::size_t>(row)];
            run_busy([&] { model_.choose_table(table); });
        },
        true, ListChoice::Moves::when_keys_rest);
    connect(create_db, &QPushButton::clicked, this, [this] {
        new_database_name_->clear();
        run([&] { model_.show_database_frame(true); });
        new_database_name_->setFocus();
    });
    connect(cancel_database, &QPushButton::clicked, this, [this] { run([&] { model_.show_database_frame(false); }); });
    auto make_database = [this] {
        run([&] {
            model_.create_database(new_database_name_->text().toStdString());
            chooser_->refresh();
        });
    };
    connect(create_new_database, &QPushButton::clicked, this, make_database);
    connect(new_database_name_, &QLineEdit::returnPressed, this, make_database);
    connect(create_table, &QPushButton::clicked, this, [this] {
        new_table_name_->clear();
        run([&] { model_.show_table_frame(true); });
        new_table_name_->setFocus();
    });
    connect(cancel_new_table, &QPushButton::clicked, this, [this] { run([&] { model_.show_table_frame(false); }); });
    auto make_table = [this] { run([&] { model_.create_table(new_table_name_->text().toStdString()); }); };
    connect(create_new_table, &QPushButton::clicked, this, make_table);
    connect(new_table_name_, &QLineEdit::returnPressed, this, make_table);
    connect(del_database, &QPushButton::clicked, this, [this] {
        run([&] {
            if (model_.delete_database()) chooser_->refresh();
        });
    });
    connect(del_table, &QPushButton::clicked, this, [this] { run([&] { model_.delete_table(); }); });
    connect(exit, &QPushButton::clicked, this, [this] {
        bool leaving = false;
        run([&] { leaving = model_.leave_with_choice(); });
        if (leaving) leave();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        chooser_->file_choice().let_go();
        table_choice_->let_go();
        run([&] { model_.leave_without_choice(); });
        leave();
    });
}

QPushButton* EventsDatabaseWindow::button(const char* object_name) const {
    return findChild<QPushButton*>(QString::fromUtf8(object_name));
}

void EventsDatabaseWindow::open() {
    set_window_background(*this, shell_.program().data_folder + "/sun_moon.jpg");
    std::string folder;
    run([&] { folder = model_.open(); });
    if (!chooser_->set_folder(folder)) chooser_->set_folder(shell_.program().data_folder);
    show();
    raise();
    activateWindow();
    chooser_->file_list()->setFocus();
}

void EventsDatabaseWindow::run(const std::function<void()>& rule) {
    // A line the keys highlighted is chosen first, so every rule acts on the lines shown
    // chosen; one refused leaves the rule undone.
    if (!chooser_->file_choice().settle() || !table_choice_->settle()) return;
    shell_.guarded(rule);
    // The commands that need an events table follow each choice at once.
    shell_.guarded([this] { shell_.set_chart_menus(); });
    refresh();
}

void EventsDatabaseWindow::run_busy(const std::function<void()>& rule) {
    const Shell::BusyWhile busy(shell_);
    run(rule);
}

void EventsDatabaseWindow::refresh() {
    const EventsDatabaseView& v = model_.view();
    sel_file_->setText(q_events_database(v.sel_file));
    sel_table_->setText(q_events_database(v.sel_table));
    button("del_database")->setVisible(v.del_database);
    button("del_table")->setVisible(v.del_table);
    frame_database_->setVisible(v.frame_database);
    frame_table_->setVisible(v.frame_table);
    button("cancel")->setToolTip(v.saved_pair ? "Leave, going back to the table that was active before"
                                               : "Leave, going back to the main window without an events database");
    QStringList tables;
    for (const std::string& t : v.tables) tables << q_events_database(t);
    table_choice_->show(tables, v.chosen_table);
    // The file marked is the chosen database, where the list shows its folder.
    chooser_->choose_file(chooser_->folder() == v.chosen_folder ? v.chosen_file : std::string());
}

void EventsDatabaseWindow::leave() {
    hide();
    shell_.show_main_window();
}

void EventsDatabaseWindow::closeEvent(QCloseEvent* event) {
    // The close box is refused, and the window stays as it was: a line the keys highlighted a
    // moment before is chosen first, as their rest would choose it, so the line highlighted is
    // the one the buttons act on. A choice refused or told (a file that does not open) is the
    // close's one message.
    if (event->spontaneous() && (!chooser_->file_choice().settle() || !table_choice_->settle())) {
        event->ignore();
        return;
    }
    if (refuse_user_close(shell_.program().messages, *this, *event)) return;
    QWidget::closeEvent(event);
}

}  // namespace velmorak
