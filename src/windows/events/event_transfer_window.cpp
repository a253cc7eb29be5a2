#include "windows/events/event_transfer_window.h"

#include "windows/events/error_list_window.h"
#include "windows/widgets/folder_file_chooser.h"
#include "windows/widgets/list_choice.h"
#include "windows/widgets/marked_rows.h"
#include "windows/shell/shell.h"
#include "windows/shell/window_fit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace velmorak {

namespace {

QLabel* wrapped(const char* text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The buttons between the sides: left caption and name, right caption and name.
struct ButtonPair {
    const char* left_name;
    const char* left_caption;
    const char* right_name;
    const char* right_caption;
};

constexpr ButtonPair kButtons[] = {
    {"copy_event_left", "<< COPY EVENT", "copy_event_right", "COPY EVENT >>"},
    {"move_event_left", "<< MOVE EVENT", "move_event_right", "MOVE EVENT >>"},
    {"delete_event_left", "<< DELETE EVENT", "delete_event_right", "DELETE EVENT >>"},
    {"copy_all_left", "<< COPY ALL", "copy_all_right", "COPY ALL >>"},
    {"move_all_left", "<< MOVE ALL", "move_all_right", "MOVE ALL >>"},
    {"delete_all_left", "<< DELETE ALL", "delete_all_right", "DELETE ALL >>"},
    {"delete_table_left", "<< DELETE TABLE", "delete_table_right", "DELETE TABLE >>"},
};

}  // namespace

EventTransferWindow::EventTransferWindow(Shell& shell)
    : shell_(shell),
      model_(shell.program().move_events_sides, shell.store(), shell.program().events, shell.program().entry_window,
             shell.program().chart_slots, shell.program().tools.saved_events_location, shell.program().messages) {
    setObjectName("Move_Events");
    setWindowTitle(kEventTransferCaption);
    for (Side side : {Side::left, Side::right}) build_side(side);

    auto* middle = new QGridLayout;
    int row = 0;
    for (const ButtonPair& pair : kButtons) {
        middle->addWidget(named_button(this, pair.left_name, pair.left_caption), row, 0);
        middle->addWidget(named_button(this, pair.right_name, pair.right_caption), row, 1);
        ++row;
    }
    auto* exit = named_button(this, "exit", "EXIT");
    // EXIT acts on no choice: a line the keys highlighted is let go unchosen.
    acts_on_no_choice(*exit);
    middle->setRowStretch(row++, 1);
    middle->addWidget(exit, row, 0, 1, 2);

    auto* columns = new QHBoxLayout;
    auto* left_column = new QVBoxLayout;
    auto* right_column = new QVBoxLayout;
    for (auto [side, column] : {std::pair{Side::left, left_column}, std::pair{Side::right, right_column}}) {
        column->addWidget(choosers_[index(side)], 3);
        column->addWidget(wrapped("SELECT THE TABLES WITH THE EVENTS TO BE MOVED/COPIED/DELETED", this));
        column->addWidget(tables_[index(side)], 1);
        column->addWidget(
            wrapped("LIST OF EVENTS THAT CAN BE MOVED,  COPIED OR DELETED (Double click on an event to copy it)", this));
        column->addWidget(events_[index(side)], 3);
    }
    columns->addLayout(left_column, 3);
    columns->addLayout(middle, 1);
    columns->addLayout(right_column, 3);
    // Two sides and the commands between them are wider than a small screen at a large font:
    // the content scrolls rather than the sides being squeezed over each other. The window is
    // designed larger than a small screen: its lists are squeezed to fit it, and only what
    // does not fit even so scrolls.
    auto* layout = new QVBoxLayout(scrolling_window_body(this, BodyHeight::least));
    layout->setContentsMargins(window_layout_margins(*this));
    layout->addWidget(wrapped("To move, copy or delete events you must first select a table from within a database in "
                              "both the left and right hand columns. You can then move or copy events from one table "
                              "to the other.",
                              this));
    layout->addLayout(columns, 1);
    resize(1280, 860);

    const auto connect_pair = [this](const char* left, const char* right, auto&& act) {
        connect(button(left), &QPushButton::clicked, this, [this, act] { act(Side::left); });
        connect(button(right), &QPushButton::clicked, this, [this, act] { act(Side::right); });
    };
    connect_pair("copy_event_left", "copy_event_right", [this](Side s) { run([&] { model_.copy_event(s); }); });
    connect_pair("move_event_left", "move_event_right", [this](Side s) { run([&] { model_.move_event(s); }); });
    connect_pair("delete_event_left", "delete_event_right", [this](Side s) { run([&] { model_.delete_event(s); }); });
    connect_pair("copy_all_left", "copy_all_right", [this](Side s) {
        run_all("Copying events", [&](const AllEventsRun& shown) { model_.copy_all(s, shown); });
    });
    connect_pair("move_all_left", "move_all_right", [this](Side s) {
        run_all("Moving events", [&](const AllEventsRun& shown) { model_.move_all(s, shown); });
    });
    connect_pair("delete_all_left", "delete_all_right", [this](Side s) { run([&] { model_.delete_all(s); }); });
    connect_pair("delete_table_left", "delete_table_right", [this](Side s) { run([&] { model_.delete_table(s); }); });
    connect(exit, &QPushButton::clicked, this, [this] { leave(); });
}

void EventTransferWindow::build_side(Side side) {
    auto* chooser = new FolderFileChooser({"*.zod.mdb"}, this);
    chooser->setObjectName(side == Side::left ? "databases_left" : "databases_right");
    chooser->set_captions("SELECT THE DIRECTORIES CONTAINING THE REQUIRED DATABASE/TABLE",
                          "SELECT THE DATABASES CONTAINING THE REQUIRED TABLES OF EVENTS TO BE MOVED/COPIED/DELETED");
    auto* tables = new QListWidget(this);
    tables->setObjectName(side == Side::left ? "tables_left" : "tables_right");
    auto* events = new QListWidget(this);
    events->setObjectName(side == Side::left ? "events_left" : "events_right");
    events->setUniformItemSizes(true);
    fit_rows_to_marks(*tables);
    fit_rows_to_marks(*events);
    choosers_[index(side)] = chooser;
    tables_[index(side)] = tables;
    events_[index(side)] = events;

    // Opening a file, checking it where it changed, and reading a table's events are costly:
    // a held key reads only the line it stops on.
    chooser->file_choice().set_moves(ListChoice::Moves::when_keys_rest);
    connect(chooser, &FolderFileChooser::file_chosen, this, [this, side, chooser](const QString& file) {
        // Opening a file may check it whole or wait for another program's lock: the busy
        // pointer shows it.
        const Shell::BusyWhile busy(shell_);
        run([&] {
            // A file that does not open is named on the side all the same, and the input that
            // chose it goes no further.
            if (!model_.choose_database(side, chooser->folder(), file.toStdString())) chooser->file_choice().refuse();
        });
    });
    // Back in the side's folder, its file is marked again.
    connect(chooser, &FolderFileChooser::folder_changed, this, [this, side] { show_side_file(side); });
    // The table highlighted, by a click or by the keys, is the side's table.
    table_choices_[index(side)] = new ListChoice(
        *tables,
        [this, side](int row) {
            const Shell::BusyWhile busy(shell_);
            run([&] { model_.choose_table(side, row); });
        },
        true, ListChoice::Moves::when_keys_rest);
    connect(events, &QListWidget::itemSelectionChanged, this, [this, side, events] {
        if (filling_) return;
        const auto selected = events->selectedItems();
        model_.choose_event(side, selected.isEmpty() ? -1 : events->row(selected.front()));
    });
    // A double click copies the event to the other side; it never moves.
    connect(events, &QListWidget::itemDoubleClicked, this, [this, side, events](QListWidgetItem* item) {
        model_.choose_event(side, events->row(item));
        run([&] { model_.copy_event(other_side(side)); });
    });
}

QPushButton* EventTransferWindow::button(const char* object_name) const {
    return findChild<QPushButton*>(QString::fromUtf8(object_name));
}

void EventTransferWindow::open() {
    set_window_background(*this, shell_.program().data_folder + "/back_colour.jpg");
    std::string folder;
    shell_.guarded([&] { folder = model_.open(); });
    for (Side side : {Side::left, Side::right})
        if (!chooser(side).set_folder(folder)) chooser(side).set_folder(shell_.program().data_folder);
    refresh();
    show();
    raise();
    activateWindow();
}

bool EventTransferWindow::choices_settled() {
    for (Side side : {Side::left, Side::right})
        if (!chooser(side).file_choice().settle() || !table_choices_[index(side)]->settle()) return false;
    return true;
}

void EventTransferWindow::run(const std::function<void()>& rule) {
    // A line the keys highlighted is chosen first, so every rule acts on the lines shown
    // chosen; one refused leaves the rule undone.
    if (!choices_settled()) return;
    shell_.guarded(rule);
    refresh();
}

void EventTransferWindow::run_all(const char* label, const std::function<void(const AllEventsRun&)>& rule) {
    // The progress window is made when the first event has gone across, so a run refused
    // before it begins (no table chosen, a side that does not open) shows none, and it is
    // gone, with the busy pointer, before the run's message is shown.
    std::unique_ptr<QProgressDialog> progress;
    bool busy = false;
    QElapsedTimer since_update;
    AllEventsRun shown;
    shown.begin = [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
    };
    shown.step = [&](long done, long total) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(label, "Cancel", 0, 100, this);
            progress->setObjectName("copy_done");
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(300);
            progress->setAutoReset(false);
            since_update.start();
        }
        // The window is drawn again a few dozen times a second, not at every event.
        if (since_update.elapsed() >= 40 || done == total) {
            progress->setValue(total > 0 ? static_cast<int>(done * 100 / total) : 100);
            QApplication::processEvents();
            since_update.restart();
        }
        return !progress->wasCanceled();
    };
    shown.end = [&] {
        progress.reset();
        if (busy) QApplication::restoreOverrideCursor();
        busy = false;
    };
    run([&] { rule(shown); });
    shown.end();
}

void EventTransferWindow::show_side_file(Side side) {
    chooser(side).choose_file(model_.file_shown_chosen(side, chooser(side).folder()));
}

void EventTransferWindow::refresh() {
    filling_ = true;
    for (Side side : {Side::left, Side::right}) {
        const SideView& v = model_.view(side);
        show_side_file(side);
        QStringList tables;
        for (const std::string& t : v.tables) tables << QString::fromStdString(t);
        table_choices_[index(side)]->show(tables, v.chosen_table);
        QStringList lines;
        lines.reserve(static_cast<int>(v.events.size()));
        for (const TransferLine& line : v.events) lines << QString::fromStdString(line.text);
        QListWidget* events = events_[index(side)];
        show_lines(*events, lines);
        events->setCurrentRow(v.chosen_event);
        if (v.chosen_event < 0) events->clearSelection();
    }
    filling_ = false;
}

void EventTransferWindow::leave() {
    // Leaving acts on no choice: a line the keys highlighted goes unchosen.
    for (Side side : {Side::left, Side::right}) {
        chooser(side).file_choice().let_go();
        table_choices_[index(side)]->let_go();
    }
    hide();
    shell_.guarded([&] { model_.leave(); });
    shell_.show_main_window();
}

void EventTransferWindow::closeEvent(QCloseEvent* event) {
    // The close box leaves as EXIT does: the active table comes back.
    if (leave_on_user_close(*event, [this] { leave(); })) return;
    QWidget::closeEvent(event);
}

}  // namespace velmorak
