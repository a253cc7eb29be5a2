// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "windows/shell/program.h"
#include "windows/events/place_window.h"
#include "windows/events/error_list_window.h"
#include "windows/widgets/list_choice.h"
#include "windows/widgets/marked_rows.h"
#include "windows/shell/window_fit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmorak {

namespace {
using B = PlaceBox;

// The order is a contract: position i names boxes_[i], and the same i is cast to PlaceBox
// throughout. Latitude must fill positions 3 to 6 and longitude 7 to 10, because build() frames
// them by those numbers.
constexpr std::array<const char*, kPlaceBoxCount> kBoxNames = {
    "ll_place_name", "ll_region", "ll_country", "ll_lat_deg", "ll_lat_ns", "ll_lat_min",
    "ll_lat_sec", "ll_long_deg", "ll_long_ew", "ll_long_min", "ll_long_sec"};
}  // namespace

// editor_ works on model_, the same object that refresh() copies to the widgets: a command changes
// the model through the editor, and refresh() then shows it. The error callback holds a reference,
// so the ErrorReport must outlive this window. build() must come before refresh(), which uses the
// widgets it makes.
PlaceWindow::PlaceWindow(Program& program, ErrorReport& errors, QWidget* parent)
    : QWidget(parent, Qt::Window),
      program_(program),
      errors_(errors),
      editor_(model_, program.reference_databases, program.messages,
              [&errors](const std::vector<std::string>& lines) { errors.show_errors(lines); }) {
    setObjectName("LAT_LONG");
    setWindowTitle(kPlaceWindowCaption);
    build();
    refresh();
}

void PlaceWindow::ensure_loaded() {
    // The window is made before start-up opens the place database; its Load runs at
    // its first use.
    if (loaded_ || !program_.reference_databases.places_recordset) return;
    // Set before the load runs, so a load that fails is not tried again, and an activation
    // arriving meanwhile doesn't start a second one. The early return above leaves it false, so a
    // call made before the places are open is repeated later.
    loaded_ = true;
    run([this] { editor_.load(); });
    // No box takes more than its field in the places table holds.
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        // A width of zero or less sets no limit, and the box keeps Qt's own.
        const int width = editor_.box_width(static_cast<B>(i));
        if (width > 0) boxes_[i]->setMaxLength(width);
    }
}

void PlaceWindow::build() {
    // The search part.
    ll_search_heading_ = new QLabel(this);
    ll_search_heading_->setObjectName("ll_search_heading");
    ll_search_name_ = new QLineEdit(this);
    ll_search_name_->setObjectName("ll_search_name");
    ll_search_name_->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so refresh() can fill this box
    // without the syncing_ check that the other boxes need.
    connect(ll_search_name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.search.ll_search_name = text.toStdString(); });
    connect(ll_search_name_, &QLineEdit::returnPressed, this, &PlaceWindow::search);
    ll_search_index_ = new QComboBox(this);
    ll_search_index_->setObjectName("ll_search_index");
    ll_search_index_->addItems({"Place", "Country"});
    // This signal also fires when refresh() sets the index, and syncing_ keeps that from running
    // the command again. It is connected after addItems, so filling the combo doesn't run
    // choose_index either.
    connect(ll_search_index_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (syncing_) return;
        run([this, text] { editor_.choose_index(text.toStdString()); });
        refresh();
    });
    ll_search_list_ = new QListWidget(this);
    ll_search_list_->setObjectName("ll_search_list");
    fit_rows_to_marks(*ll_search_list_);
    ll_search_list_->setMinimumSize(360, 380);
    // The place highlighted, by a click or by the keys, is shown in the boxes; Enter picks
    // it as a double click does.
    ll_search_choice_ = new ListChoice(
        *ll_search_list_,
        [this](int row) {
            run([this, row] { editor_.show_row(row); });
            refresh();
        },
        false);
    // The order matters: the editor decides, refresh() shows the new model, and answer() comes
    // last because it may hide this window and hand the result to a receiver.
    connect(ll_search_list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int row = ll_search_list_->row(item);
        PlaceAnswer result;
        run([this, row, &result] { result = editor_.double_click(row); });
        refresh();
        answer(result);
    });
    // Enter on a row picks it as a double-click does.
    ll_search_list_->installEventFilter(this);

    // Each command button gets an object name, by which button() finds it, and runs its command on
    // a click.
    auto make_button = [this](const char* name, const char* caption,
                              const std::function<void()>& command) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, command);
        return button;
    };
    auto* ll_search = make_button("ll_search", "SEARCH", [this] { search(); });
    // Paging an empty list does nothing, without the hourglass.
    auto* down = make_button("ll_scroll_down", "SCROLL DOWN", [this] {
        run([this] { editor_.scroll_down(); }, !model_.search.ll_search_list.empty());
        refresh();
    });
    auto* up = make_button("ll_scroll_up", "SCROLLUP", [this] {
        run([this] { editor_.scroll_up(); }, !model_.search.ll_search_list.empty());
        refresh();
    });
    auto* previous = make_button("ll_previous", "PREVIOUS", [this] {
        run([this] { editor_.previous_place(); });
        refresh();
    });
    auto* next = make_button("ll_next", "NEXT", [this] {
        run([this] { editor_.next_place(); });
        refresh();
    });
    auto* new_place = make_button("ll_new_place", "ENTER NEW PLACE NAME", [this] {
        run([this] { editor_.new_place(); });
        refresh();
    });
    auto* save = make_button("ll_save_place_name", "SAVE PLACE NAME", [this] {
        run([this] { editor_.save_button(); });
        refresh();
    });
    ll_exit_ = make_button("ll_exit", "COPY TO CHART", [this] {
        PlaceAnswer result;
        run([this, &result] { result = editor_.copy_to_chart(); });
        refresh();
        answer(result);
    });
    auto* cancel = make_button("ll_cancel", "CANCEL", [this] {
        PlaceAnswer result;
        run([this, &result] { result = editor_.cancel(); });
        refresh();
        answer(result);
    });

    // The place boxes.
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        auto* line = new QLineEdit(this);
        line->setObjectName(kBoxNames[i]);
        // The filter selects the whole text when a box gains focus and runs the editor's leave_box
        // rule when it loses it.
        line->installEventFilter(this);
        const auto b = static_cast<B>(i);
        // textChanged fires for setText too. Without the syncing_ check, refresh() would send the
        // model's own text back through set_text while it is still filling the boxes.
        connect(line, &QLineEdit::textChanged, this, [this, b](const QString& text) {
            if (!syncing_) model_.set_text(b, text.toStdString());
        });
        boxes_[i] = line;
    }
    auto* place_label = new QLabel("Place Name", this);
    place_label->setObjectName("place_label");
    auto* region_label = new QLabel("Region [State, County]", this);
    region_label->setObjectName("region_label");
    auto* country_label = new QLabel("Country", this);
    country_label->setObjectName("country_label");
    // Puts four neighbouring boxes, starting at position first, into one captioned frame. They
    // become children of the frame, so hiding it hides all four.
    auto frame = [this](const char* name, const char* caption, std::size_t first) {
        auto* group = new QGroupBox(caption, this);
        group->setObjectName(name);
        auto* layout = new QHBoxLayout(group);
        for (std::size_t i = first; i < first + 4; ++i) {
            boxes_[i]->setParent(group);
            boxes_[i]->setMaximumWidth(56);
            layout->addWidget(boxes_[i]);
        }
        return group;
    };
    // From 3 the frame takes positions 3, 4, 5 and 6: degrees, north or south, minutes and
    // seconds. The longitude frame takes 7 to 10 in the same way.
    auto* lat_frame = frame("lat_frame", "Latitude", 3);
    auto* long_frame = frame("long_frame", "Longitude", 7);
    // Everything that model_.detail_shown shows or hides together. The latitude and longitude
    // boxes aren't listed, since they follow their frames.
    detail_group_ = {box(B::ll_place_name), box(B::ll_region), box(B::ll_country), lat_frame,
                     long_frame, place_label, region_label, country_label};

    auto* search_part = new QGridLayout;
    search_part->addWidget(ll_search_heading_, 0, 0, 1, 2);
    search_part->addWidget(ll_search_name_, 1, 0);
    search_part->addWidget(ll_search, 1, 1);
    search_part->addWidget(new QLabel("Search Index Name", this), 2, 0);
    search_part->addWidget(ll_search_index_, 3, 0);
    search_part->addWidget(new QLabel("List of Places", this), 4, 0);
    search_part->addWidget(ll_search_list_, 5, 0, 1, 2);
    auto* scrolls = new QHBoxLayout;
    scrolls->addWidget(up);
    scrolls->addWidget(down);
    search_part->addLayout(scrolls, 6, 0, 1, 2);

    auto* detail = new QGridLayout;
    detail->addWidget(place_label, 0, 0);
    detail->addWidget(box(B::ll_place_name), 0, 1);
    detail->addWidget(region_label, 1, 0);
    detail->addWidget(box(B::ll_region), 1, 1);
    detail->addWidget(country_label, 2, 0);
    detail->addWidget(box(B::ll_country), 2, 1);
    detail->addWidget(lat_frame, 3, 0, 1, 2);
    detail->addWidget(long_frame, 4, 0, 1, 2);
    // The name boxes keep room for a name to be read as it is typed, whatever the
    // search side takes.
    for (B name_box : {B::ll_place_name, B::ll_region, B::ll_country})
        box(name_box)->setMinimumWidth(box(name_box)->fontMetrics().averageCharWidth() * 24);
    detail->setColumnStretch(1, 1);
    auto* commands = new QGridLayout;
    commands->addWidget(previous, 0, 0);
    commands->addWidget(next, 0, 1);
    commands->addWidget(new_place, 1, 0, 1, 2);
    commands->addWidget(save, 2, 0, 1, 2);
    commands->addWidget(ll_exit_, 3, 0);
    commands->addWidget(cancel, 3, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(detail);
    right->addStretch();
    right->addLayout(commands);
    // The search beside the place's boxes and commands is wider than a small screen at a large
    // font: the content scrolls rather than the window growing off the screen.
    auto* top = new QHBoxLayout(scrolling_window_body(this));
    top->setContentsMargins(window_layout_margins(*this));
    top->addLayout(search_part, 1);
    top->addLayout(right, 1);

    // Each call places its second widget right after its first, so the calls form one chain and
    // must run in this order.
    QWidget::setTabOrder(ll_search_name_, ll_search);
    QWidget::setTabOrder(ll_search, ll_search_index_);
    QWidget::setTabOrder(ll_search_index_, ll_search_list_);
    QWidget::setTabOrder(ll_search_list_, up);
    QWidget::setTabOrder(up, down);
    // Carries the end of the chain through both loops: the place boxes follow the scroll buttons
    // in PlaceBox order, and the commands follow the last box.
    QWidget* last = down;
    for (QLineEdit* line : boxes_) {
        QWidget::setTabOrder(last, line);
        last = line;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{previous, next, new_place, save, ll_exit_, cancel}) {
        QWidget::setTabOrder(last, w);
        last = w;
    }
}

QPushButton* PlaceWindow::button(const char* object_name) const {
    return findChild<QPushButton*>(QString::fromUtf8(object_name));
}

// Runs an editor command and turns an ordinary exception into a message, so callers go on to
// refresh() even after a failure. A FatalError is passed on to the caller.
void PlaceWindow::run(const std::function<void()>& command, bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        command();
    } catch (const FatalError&) {
        // Override cursors are stacked, so the one set above must be taken off before the
        // exception leaves, or the wait pointer would stay over the whole application.
        if (busy) QApplication::restoreOverrideCursor();
        throw;
    } catch (const std::exception& e) {
        program_.messages.show("VELMORAK", e.what());
    }
    if (busy) QApplication::restoreOverrideCursor();
}

void PlaceWindow::search() {
    // Taken from the box once more, because text put there by code doesn't fire textEdited and so
    // wouldn't have reached the model.
    model_.search.ll_search_name = ll_search_name_->text().toStdString();
    run([this] { editor_.search(); }, true);
    refresh();
}

// Copies the model to the widgets, never the other way. syncing_ is on while the texts and rows
// are set, which keeps the change handlers from treating them as the user's input.
void PlaceWindow::refresh() {
    syncing_ = true;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const QString text = QString::fromStdString(model_.text(static_cast<B>(i)));
        // Setting even the same text would move the cursor and drop the selection and undo
        // history, so an unchanged box is left alone.
        if (boxes_[i]->text() != text) boxes_[i]->setText(text);
    }
    const QString name = QString::fromStdString(model_.search.ll_search_name);
    if (ll_search_name_->text() != name) ll_search_name_->setText(name);
    const QString index = QString::fromStdString(model_.ll_search_index);
    if (ll_search_index_->findText(index) >= 0) ll_search_index_->setCurrentText(index);
    ll_search_heading_->setText(QString::fromStdString(model_.ll_search_heading));
    // The list is rebuilt only when its rows changed: a click on a row must not pull
    // the row away under the list's own handling of the click.
    QStringList rows;
    for (const std::string& row : model_.search.ll_search_list) rows << QString::fromStdString(row);
    ll_search_choice_->show(rows, model_.shown_row());
    syncing_ = false;

    for (QWidget* w : detail_group_) w->setVisible(model_.detail_shown);
    // The seconds boxes lie inside the frames, so they are seen only when both detail_shown and
    // seconds_shown() hold.
    box(B::ll_lat_sec)->setVisible(model_.seconds_shown());
    box(B::ll_long_sec)->setVisible(model_.seconds_shown());
    ll_exit_->setVisible(model_.exit_visible);
    if (model_.focus) {
        QLineEdit* target = box(*model_.focus);
        // The request is used once; left in place, it would pull the focus back at each later
        // refresh.
        model_.focus.reset();
        // Waits for the event loop, because refresh() may be running inside the focus change that
        // made the request. With the box as context, the call is dropped if the box is destroyed
        // first.
        QTimer::singleShot(0, target, [target] { target->setFocus(Qt::OtherFocusReason); });
    }
}

// Carries out what the editor decided: hide this window, ask for the main window, then pass the
// answer to the receiver registered for its target. Hiding comes first, so the main window isn't
// asked for while this one is still in the way.
void PlaceWindow::answer(const PlaceAnswer& result) {
    if (result.hide_window) hide();
    // The main window, hidden while the places were edited, is shown again in front; a
    // window left open behind it (an event being entered) stays as it was.
    if (result.show_main_window) Q_EMIT main_window_requested();
    if (!result.deliver && !result.focus) return;
    const auto receiver = receivers_.find(result.target);
    // An answer for a target with no receiver, or with an empty one, is dropped without a message.
    if (receiver != receivers_.end() && receiver->second) receiver->second(result);
}

// A second call for the same target replaces its receiver.
void PlaceWindow::set_receiver(double target, std::function<void(const PlaceAnswer&)> receiver) {
    receivers_[target] = std::move(receiver);
}

// The editor takes the request before the window is shown, so the window comes up with the request
// already in its boxes. The activation that show() brings therefore runs after it.
void PlaceWindow::ask_for_place(double target, const std::string& own_place_text) {
    ensure_loaded();
    run([&] { editor_.ask_for_place(target, own_place_text); }, true);
    refresh();
    show();
    raise();
    activateWindow();
}

void PlaceWindow::open_for_maintenance() {
    ensure_loaded();
    show();
    raise();
    activateWindow();
    // Here the order is the reverse of ask_for_place: the window is shown first, so the activation
    // from its show event is done before the editor starts maintenance.
    run([this] { editor_.open_for_maintenance(); });
    refresh();
}

bool PlaceWindow::event(QEvent* e) {
    // Coming back from a message box or the error list is no new activation.
    if (activations_.is_new_activation(*e)) activate();
    return QWidget::event(e);
}

void PlaceWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    activate();
}

// Runs at each show event and each new activation, so it must bear repeating. The seconds option
// is read afresh every time, and a changed option takes effect the next time the user comes to the
// window.
void PlaceWindow::activate() {
    ensure_loaded();
    set_window_background(*this, program_.data_folder + "/sun_moon.jpg");
    bool seconds = false;
    try {
        // The recordset is checked before the option is read from it. With no recordset, or when
        // reading fails, the window works without seconds.
        seconds = program_.program_options.recordset && program_.program_options.option_lat_long_secs();
    } catch (const std::exception&) {
        seconds = false;
    }
    editor_.activate(seconds);
    refresh();
}

void PlaceWindow::closeEvent(QCloseEvent* e) {
    if (refuse_user_close(program_.messages, *this, *e)) return;
    QWidget::closeEvent(e);
}

// Handles the search box, the list and the place boxes in one filter. Returning true uses the
// event up; the focus events go on to the box, which needs them for its own handling.
bool PlaceWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ll_search_name_ && e->type() == QEvent::MouseButtonDblClick) {
        search();
        // Used up here, so the double click searches without also selecting a word in the box.
        return true;
    }
    if (watched == ll_search_list_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Covers both the main Enter key and the one on the keypad. With no current row, the key
        // goes on to the list as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ll_search_list_->currentItem()) {
            Q_EMIT ll_search_list_->itemDoubleClicked(ll_search_list_->currentItem());
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn) {
        // The selection is posted because a mouse click that brings the focus goes on to place the
        // cursor, which would undo a selection made at once.
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, line, [line] { line->selectAll(); });
    } else if (e->type() == QEvent::FocusOut && !in_rule_ && !syncing_) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another window or opening a popup, such as the box's context menu, isn't
        // leaving the box, so the rule doesn't run.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (std::size_t i = 0; i < boxes_.size(); ++i) {
                // The search box passes through here too, but it isn't among boxes_, so no rule
                // runs for it.
                if (boxes_[i] != watched) continue;
                // A message shown by the rule can move the focus again; the flag keeps that from
                // starting the rule a second time inside itself.
                in_rule_ = true;
                const bool back = editor_.leave_box(static_cast<B>(i));
                in_rule_ = false;
                // A true answer sends the user back to the box. Leaving ll_lat_deg, position 3,
                // with true sets the focus request to that box, and refresh() posts the move back
                // to it.
                if (back) model_.focus = static_cast<B>(i);
                refresh();
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace velmorak
