/*
 * Builds the window for the five listing tables, turns its clicks into calls on the model and
 * copies the model's view back into the widgets. Button and chooser handlers go through run(),
 * which calls the rule under the handler guard and then refreshes, so the widgets hold no state of
 * their own that matters. The refreshing_ flag marks changes made by the program itself, so that
 * folder and table signals they set off are not taken for the user's choices.
 */
#include "windows/listings/listing_tables_window.h"

#include "windows/events/error_list_window.h"
#include "windows/widgets/folder_file_chooser.h"
#include "windows/widgets/list_choice.h"
#include "windows/widgets/marked_rows.h"
#include "windows/shell/window_fit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

QString q_listing_tables(const std::string& s) { return QString::fromStdString(s); }

QLabel* tables_frame_label(QWidget* parent, const QString& name) {
    auto* label = new MarkedLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAutoFillBackground(true);
    label->setMinimumWidth(300);
    return label;
}

}  // namespace

ListingTablesWindow::ListingTablesWindow(ListingTablesModel& model, std::string data_folder, HandlerGuard guard)
    : ToolWindow(std::move(guard)), model_(model), data_folder_(std::move(data_folder)) {
    setObjectName("Listing_tables");
    setWindowTitle(kListingTablesCaption);

    auto* slots_column = new QVBoxLayout;
    auto* top = new QLabel("Similars and listings of Planetary Phenomena will search the event tables you select below. ",
                           this);
    top->setWordWrap(true);
    slots_column->addWidget(top);
    // Tables count from 1 and the label arrays from 0: the pass for n = 3 fills element 2 and
    // makes the buttons "add_table_3" and "remove_3".
    for (int n = 1; n <= kListingTableCount; ++n) {
        const QString number = QString::number(n);
        auto* block = new QGridLayout;
        auto* title = new QLabel("TABLE " + number, this);
        table_labels_[static_cast<std::size_t>(n - 1)] = tables_frame_label(this, "table_" + number);
        folder_labels_[static_cast<std::size_t>(n - 1)] = tables_frame_label(this, "table_" + number + "_location");
        // The temporary byte arrays live until the call returns, so the pointers taken from them
        // are good only inside it.
        auto* add = named_button(this, ("add_table_" + number).toUtf8().constData(),
                                 ("ADD/CHANGE TABLE &" + number).toUtf8().constData());
        auto* remove = named_button(this, ("remove_" + number).toUtf8().constData(),
                                    ("REMOVE TABLE " + number).toUtf8().constData());
        block->addWidget(title, 0, 0);
        block->addWidget(table_labels_[static_cast<std::size_t>(n - 1)], 0, 1);
        block->addWidget(folder_labels_[static_cast<std::size_t>(n - 1)], 1, 0, 1, 2);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(remove);
        block->addLayout(buttons, 2, 0, 1, 2);
        slots_column->addLayout(block);
        // n is captured by value, so each button keeps its own table number after the loop has
        // moved on.
        connect(add, &QPushButton::clicked, this, [this, n] {
            std::string folder;
            run([&] { folder = model_.add(n); });
            // Moving the chooser to the folder can report a folder change. Passed on to the model,
            // that would clear the file and table add() has just chosen.
            refreshing_ = true;
            chooser_->set_folder(folder);
            chooser_->choose_file(model_.view().chosen_file);
            refreshing_ = false;
            refresh();
            // The keyboard goes straight to the file list, the next choice to make.
            chooser_->file_list()->setFocus();
        });
        connect(remove, &QPushButton::clicked, this, [this, n] { run([&] { model_.remove(n); }); });
    }
    slots_column->addStretch();
    auto* exit = named_button(this, "exit", "E&XIT");
    connect(exit, &QPushButton::clicked, this, &ListingTablesWindow::exit_window);

    select_frame_ = new QGroupBox(this);
    select_frame_->setObjectName("Select_table");
    chooser_ = new FolderFileChooser({"*.zod.mdb"}, select_frame_);
    chooser_->setObjectName("table_db");
    chooser_->set_captions("SELECT REQUIRED DIRECTORY", "SELECT REQUIRED DATABASE");
    table_list_ = new QListWidget(select_frame_);
    table_list_->setObjectName("table_name");
    fit_rows_to_marks(*table_list_);
    table_list_->setToolTip("Double-click a table, or choose it and press SELECT TABLE");
    auto* tables_caption = new QLabel("SELECT  REQUIRED TABLE", select_frame_);
    tables_caption->setBuddy(table_list_);
    auto* select = named_button(select_frame_, "select", "&SELECT TABLE");
    auto* frame_layout = new QVBoxLayout(select_frame_);
    // Spare height is shared three to one between the chooser and the table list; the caption and
    // the button take none.
    frame_layout->addWidget(chooser_, 3);
    frame_layout->addWidget(tables_caption);
    frame_layout->addWidget(table_list_, 1);
    frame_layout->addWidget(select);
    connect(chooser_, &FolderFileChooser::folder_changed, this, [this](const QString& folder) {
        if (!refreshing_) run([&] { model_.folder_changed(folder.toStdString()); });
    });
    connect(chooser_, &FolderFileChooser::file_chosen, this,
            [this](const QString& file) { run([&] { model_.choose_file(file.toStdString()); }); });
    // The model is called directly, without run(), so the list is not rebuilt while it is still
    // reporting its own change. Changes made by refresh() are skipped, because emptying the list
    // would otherwise overwrite the chosen table.
    connect(table_list_, &QListWidget::currentTextChanged, this, [this](const QString& table) {
        if (!refreshing_) model_.choose_table(table.toStdString());
    });
    // Both connections keep a copy of this lambda, so it may be a local of the constructor.
    auto choose_and_select = [this] { run([&] { model_.select(); }); };
    connect(select, &QPushButton::clicked, this, choose_and_select);
    connect(table_list_, &QListWidget::itemActivated, this, [this, choose_and_select](QListWidgetItem* item) {
        // The text is copied into the model before the rule runs, since the refresh that follows
        // may rebuild the list and delete the item.
        model_.choose_table(item->text().toStdString());
        choose_and_select();
    });

    auto* right = new QVBoxLayout;
    right->addWidget(select_frame_, 1);
    right->addWidget(exit, 0, Qt::AlignRight);
    // At a large font the five tables and the choice of a table beside them need more room
    // than a small screen has: the window keeps to the screen and its content scrolls.
    auto* columns = new QHBoxLayout(scrolling_window_body(this));
    // Equal stretch gives the five tables and the browsing side the same share of spare width.
    columns->addLayout(slots_column, 1);
    columns->addLayout(right, 1);
    resize(1100, 720);
}

// Searches the window's children by object name and gives null when no push button has that name.
QPushButton* ListingTablesWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromUtf8(name));
}

void ListingTablesWindow::open() {
    // The model is reset before the window appears, so it comes up with current labels and without
    // a browsing frame left over from the last visit.
    run([&] { model_.activate(); });
    show();
    raise();
    activateWindow();
}

// Only refreshes and does not call the model's activate(), so coming back from another window
// leaves a browsing in progress as it was.
void ListingTablesWindow::activate() {
    set_window_background(*this, data_folder_ + "/back_colour.jpg");
    refresh();
}

// The refresh comes after the guarded call, so it also shows what a rule that stopped early, such
// as select() without a chosen table, has left in the view.
void ListingTablesWindow::run(const std::function<void()>& rule) {
    guarded(rule);
    refresh();
}

void ListingTablesWindow::refresh() {
    const ListingTablesView& v = model_.view();
    for (int n = 1; n <= kListingTableCount; ++n) {
        table_label(n)->setText(q_listing_tables(v.table_labels[static_cast<std::size_t>(n - 1)]));
        folder_label(n)->setText(q_listing_tables(v.folder_labels[static_cast<std::size_t>(n - 1)]));
    }
    select_frame_->setVisible(v.select_frame);
    select_frame_->setTitle(q_listing_tables(v.select_caption));
    // Filling the list and setting its current row both emit currentTextChanged, which must not
    // reach the model here.
    refreshing_ = true;
    QStringList tables;
    for (const std::string& t : v.tables) tables << q_listing_tables(t);
    show_lines(*table_list_, tables);
    // The whole name has to match, so a table "Births" is not mistaken for "Births 2".
    const auto chosen = table_list_->findItems(q_listing_tables(v.chosen_table), Qt::MatchExactly);
    if (v.chosen_table.empty() || chosen.isEmpty()) {
        // Row -1 leaves no table marked, where the list might otherwise keep a current row the
        // model knows nothing of.
        table_list_->setCurrentRow(-1);
    } else {
        table_list_->setCurrentItem(chosen.front());
    }
    refreshing_ = false;
}

}  // namespace velmorak
