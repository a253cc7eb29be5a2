/*
 * Lays out the search window and turns clicks, keys and showings into calls on the model, which
 * holds the lines and the chosen line. Data runs one way: a read fills the model, then show_list()
 * copies its lines into the list widget, so a widget row number is also the model's line number.
 * The filling_ flag mutes the widget signals while the program itself changes them. Commands that
 * touch the table run inside shell_.guarded(), and the results they leave in the model then decide
 * which window is shown.
 */
#include "windows/events/event_search_window.h"

#include "data/event_search_list.h"
#include "windows/charts/chart_figure_frames.h"
#include "windows/events/error_list_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/shell/main_window.h"
#include "windows/widgets/marked_rows.h"
#include "windows/shell/shell.h"
#include "windows/shell/window_fit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

// The model is given references into the shell's program data, so the shell must outlive this
// window.
EventSearchWindow::EventSearchWindow(Shell& shell)
    : shell_(shell),
      model_(shell.store(), shell.program().events, shell.program().entry_window, shell.program().chart_slots,
             shell.program().messages) {
    setObjectName("CHART_SEARCH");
    setWindowTitle(kEventSearchCaption);

    index_name_ = new QComboBox(this);
    index_name_->setObjectName("Index_Name");
    // Filled before currentTextChanged is connected: the first item added becomes the current one,
    // and that signal would otherwise read the table during construction.
    for (std::string_view index : kEventIndexes)
        index_name_->addItem(QString::fromUtf8(index.data(), static_cast<int>(index.size())));
    index_name_->setToolTip("The order of the list: by name, event, place or date");
    auto* index_caption = new QLabel("Search &Index", this);
    index_caption->setBuddy(index_name_);
    auto* search_cancel = named_button(this, "search_cancel", "CANCEL");
    auto* search_edit = named_button(this, "search_edit", "EDIT EVENT");
    search_list_ = new QListWidget(this);
    search_list_->setObjectName("search_list");
    search_list_->setUniformItemSizes(true);  // long lists lay out at once
    fit_rows_to_marks(*search_list_);
    search_list_->installEventFilter(this);
    auto* list_caption = new QLabel("&LIST OF EVENTS", this);
    list_caption->setBuddy(search_list_);

    active_event_frame_ = new QGroupBox("Copy to Event Number", this);
    active_event_frame_->setObjectName("active_event_frame");
    auto* numbers = new QHBoxLayout(active_event_frame_);
    for (int n = 1; n <= 4; ++n) {
        auto* button = new QPushButton(QString::number(n), active_event_frame_);
        button->setObjectName(QString("event_%1").arg(n));
        button->setFixedWidth(40);
        button->setToolTip(QString("Copy the chosen event into event %1 of the main window").arg(n));
        // The number is captured by value, as each button must keep its own slot after the loop
        // has ended.
        connect(button, &QPushButton::clicked, this, [this, n] { copy_to_event(n); });
        numbers->addWidget(button);
    }
    auto* aspect_pattern = named_button(this, "aspect_pattern", "DISPLAY SEARCH");
    aspect_pattern->setToolTip("Browse the events of the list on the chart window, or search them for an aspect figure");
    auto* search_delete = named_button(this, "search_delete", "DELETE EVENT");

    auto* top = new QHBoxLayout;
    auto* index_column = new QVBoxLayout;
    index_column->addWidget(index_caption);
    index_column->addWidget(index_name_);
    top->addLayout(index_column);
    top->addWidget(search_cancel);
    top->addWidget(search_edit);
    top->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(list_caption);
    left->addWidget(new QLabel("Single click to select, double click to edit", this));
    left->addWidget(search_list_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(active_event_frame_);
    right->addWidget(aspect_pattern);
    right->addStretch();
    right->addWidget(search_delete);
    // Its two columns are wider than a small screen at a large font: the content scrolls.
    auto* columns = new QHBoxLayout(scrolling_window_body(this));
    columns->setContentsMargins(window_layout_margins(*this));
    columns->addLayout(left, 2);
    columns->addLayout(right, 1);
    resize(900, 600);

    // A read that fails leaves the model emptied, so the redraw that follows shows no lines rather
    // than those of the former index.
    connect(index_name_, &QComboBox::currentTextChanged, this, [this](const QString& index) {
        if (filling_) return;
        shell_.guarded([&] { model_.choose_index(index.toStdString(), true); });
        show_list();
    });
    // A line is chosen when it is selected (a click or the arrow keys), not when the
    // list merely gets the focus.
    connect(search_list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_) return;
        const auto selected = search_list_->selectedItems();
        model_.choose_line(selected.isEmpty() ? -1 : search_list_->row(selected.front()));
        shell_.set_chart_menus();
    });
    connect(search_list_, &QListWidget::itemDoubleClicked, this, [this] { edit(); });
    connect(search_cancel, &QPushButton::clicked, this, &QWidget::hide);
    connect(search_edit, &QPushButton::clicked, this, [this] { edit(); });
    connect(search_delete, &QPushButton::clicked, this, [this] { delete_event(); });
    connect(aspect_pattern, &QPushButton::clicked, this, [this] { display_search(); });
}

// Finds a button by its object name and gives null for an unknown one, so the names used in
// apply_menu_state() must stay the same as those given in the constructor.
QPushButton* EventSearchWindow::button(const char* object_name) const {
    return findChild<QPushButton*>(QString::fromUtf8(object_name));
}

// Reads nothing itself: show() on a hidden window sends the Show event, and event() reads the list
// there. When the window is already on show, a new activation does it instead.
void EventSearchWindow::open() {
    set_window_background(*this, shell_.program().data_folder + "/sun_moon.jpg");
    show();
    raise();
    activateWindow();
    search_list_->setFocus();
}

void EventSearchWindow::index_set_by_program(const std::string& index) {
    // Without the flag, the change of text would count as the user's choice and read the table
    // with messages on. The reading below follows the model's stored index, not this argument, and
    // show_list() then sets the combo box to that index.
    filling_ = true;
    index_name_->setCurrentText(QString::fromStdString(index));
    filling_ = false;
    // Hidden, the list is read when the window is next shown. On show it follows the
    // table at once; the window that opened the table tells of an empty one.
    if (isVisible()) rebuild(false);
}

void EventSearchWindow::rebuild(bool tell) {
    shell_.guarded([&] {
        // The old lines leave both the model and the widget before the read, since the read may
        // open a message box and they would still stand behind it.
        model_.empty_list();
        show_list();
        model_.rebuild(tell);
    });
    show_list();
}

void EventSearchWindow::show_list() {
    // Setting the index text below could otherwise start choose_index(), which leads back here.
    filling_ = true;
    search_list_->clear();
    QStringList lines;
    lines.reserve(static_cast<int>(model_.lines().size()));
    for (const std::string& line : model_.lines()) lines << QString::fromStdString(line);
    search_list_->addItems(lines);
    search_list_->setCurrentRow(-1);
    index_name_->setCurrentText(QString::fromStdString(model_.index()));
    filling_ = false;
    // The selection handler was muted while the list was filled, so the model is told here that no
    // line is chosen.
    model_.choose_line(-1);
    shell_.set_chart_menus();
}

void EventSearchWindow::apply_menu_state(const MenuState& s) {
    active_event_frame_->setVisible(s.active_event_frame.visible);
    button("aspect_pattern")->setVisible(s.aspect_pattern.visible);
    button("search_edit")->setVisible(s.search_edit.visible);
    button("search_delete")->setVisible(s.search_delete.visible);
}

void EventSearchWindow::copy_to_event(int slot) {
    // Slots 2 to 4 hide the window before the copy, slot 1 only once it has succeeded: a failed
    // copy to event 1 leaves the list on show.
    if (slot != 1) hide();
    bool done = false;
    shell_.guarded([&] {
        done = model_.copy_to_event(slot);
        if (done) shell_.apply_display_options();
    });
    if (!done) {
        // A file another program holds was told: nothing was loaded, and no window opens.
        if (model_.refused()) return;
        // Unsaved edits of the entry window to put right first, or the event itself, its
        // faults told.
        shell_.entry_window().show_window();
        // A faulty event was only just loaded, so the entry window holds no edit of the user's.
        // When unsettled edits stopped the copy instead, the flag is left alone and they still
        // count as unsaved.
        if (model_.faulty()) shell_.program().entry_window.event_changed = false;
        return;
    }
    if (slot == 1) hide();
    shell_.show_main_window();
}

void EventSearchWindow::display_search() {
    // The chosen event on the chart window with the aspect-figure frame, once the entry
    // window's edits are settled.
    bool put_right = false;
    shell_.guarded([&] {
        put_right = !model_.display_search([this](const std::vector<std::string>& bookmarks, int line) {
            shell_.chart_figures().enter_pattern_search(bookmarks, line);
        });
    });
    // Unsaved edits of the entry window to put right first: shown there, this window staying.
    if (put_right) shell_.entry_window().show_window();
}

void EventSearchWindow::edit() {
    // Tested before hiding, so that the command without a chosen line leaves the window where it
    // is.
    if (model_.chosen_line() < 0) return;
    hide();
    bool done = false;
    shell_.guarded([&] {
        done = model_.edit();
        shell_.set_chart_menus();
    });
    if (model_.refused()) return;
    shell_.entry_window().show_window();
    // Cleared after a load, also of an event with faults. When the load was stopped by unsettled
    // edits, done is false and they stay marked as changed.
    if (done) shell_.program().entry_window.event_changed = false;
}

void EventSearchWindow::delete_event() {
    shell_.guarded([&] { model_.delete_event(); });
    // Redrawn whatever the outcome: after a No the same lines come back, but the chosen line is
    // dropped.
    show_list();
}

bool EventSearchWindow::event(QEvent* e) {
    // Each showing and each later activation reads the list afresh; the activation that
    // follows a showing, and the return from a message box, do not.
    if (e->type() == QEvent::Show) {
        rebuild(true);
        // For example, opening the window reads once here; the activation that follows finds the
        // flag set, skips its read and clears it, and the next new activation reads again.
        just_shown_ = true;
    } else if (activations_.is_new_activation(*e)) {
        if (!just_shown_) rebuild(true);
        just_shown_ = false;
    } else if (e->type() == QEvent::Hide) {
        just_shown_ = false;
    }
    return QWidget::event(e);
}

void EventSearchWindow::closeEvent(QCloseEvent* e) {
    // Returns before the base handler, which would accept the close. CANCEL only hides the window
    // and does not pass through here.
    if (refuse_user_close(shell_.program().messages, *this, *e)) return;
    QWidget::closeEvent(e);
}

bool EventSearchWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == search_list_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return and keypad Enter act as a double click. Returning true keeps the key from the
        // list widget; with no line chosen the key goes on to it as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && model_.chosen_line() >= 0) {
            edit();
            return true;
        }
        if (key == Qt::Key_Delete && model_.chosen_line() >= 0) {
            delete_event();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace velmorak
