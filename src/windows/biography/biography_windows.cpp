/*
 * Joins the biography's Qt windows to the window model, to the program's run data and to the
 * routine that lists the pages. A click or command first copies the typed texts into the model.
 * The owning class then applies the model's rules and refreshes the widgets, or checks the dates,
 * fills the shared run record and starts the listing. While a listing runs it calls back into the
 * owner for progress, button states and event processing. The page window, the restart window and
 * the item window all work on that same run record, so an index into its page items holds only
 * until the next listing.
 */
#include "windows/biography/biography_windows.h"
#include "windows/shell/window_fit.h"

#include "biography/display_biography.h"
#include "data/aspect_table.h"
#include "data/option_values.h"
#include "display/canvas.h"
#include "display/surface_view.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/events/error_list_window.h"
#include "windows/events/atlas_window.h"
#include "windows/widgets/focus_handlers.h"
#include "windows/widgets/handed_over.h"
#include "windows/widgets/kept_room.h"
#include "windows/shell/main_window.h"
#include "windows/events/place_window.h"
#include "windows/biography/predictive_print_window.h"
#include "data/entry_window_check.h"
#include "data/place_editor.h"
#include "windows/shell/shell.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>


namespace velmorak {

namespace {

QString q_biography(const std::string& text) { return QString::fromStdString(text); }

// In hexadecimal this is 400000; with blue in the third byte that gives blue 64 and no red or
// green.
constexpr Colour kPageBackground = 4194304;  // dark blue

// The controls of each frame in the order the window shows them.
const std::vector<std::pair<BiographyFrame, std::vector<const char*>>>& frame_controls() {
    using F = BiographyFrame;
    // Each string is either a key of labelled_groups() or the name of a control in the model.
    // add_controls looks for a group first and asks the model for the rest, so a new name has to
    // be known to one of the two.
    static const std::vector<std::pair<BiographyFrame, std::vector<const char*>>> frames = {
        {F::type, {"prenatal", "lifetime"}},
        {F::world_view, {"geo", "hermetic", "geo_helio", "helio", "lemniscate"}},
        {F::ab_parameters, {"Frame9", "ab", "birth_transits", "epoch_transits", "Frame4"}},
        {F::progression_parameters, {"pr_progressed", "pr_event", "Frame2", "Frame1"}},
        {F::transit_parameters, {"transit_transit", "transit_event"}},
        {F::contents, {"aspects", "orb", "recur", "houses", "signs", "constellations", "retro", "eclipses"}},
        {F::transiting,
         {"t_sun", "t_moon", "t_mercury", "t_venus", "t_mars", "t_jupiter", "t_saturn", "t_uranus", "t_neptune",
          "t_pluto", "t_node", "t_perigee", "t_earth", "t_chiron", "t_asteroids", "t_ascendant", "t_mid_heaven",
          "self"}},
        {F::radical,
         {"c_sun", "c_moon", "c_mercury", "c_venus", "c_mars", "c_jupiter", "c_saturn", "c_uranus", "c_neptune",
          "c_pluto", "c_node", "c_perigee", "c_ascendant", "c_mid_heaven", "c_earth", "c_helio_nodes",
          "c_helio_perihelions", "c_chiron", "c_asteroids", "c_parts", "c_stars"}},
    };
    return frames;
}

// The labelled groups inside the parameter frames: a name in a frame's list above (or in
// another group) that is found here stands for the group, with its caption and members.
struct LabelledGroup {
    // Serves both as the key that add_controls compares and as the object name of the group box it
    // creates.
    const char* name;
    const char* caption;
    // A member may itself be a group: "Frame4" contains "Frame8", which holds two options. The
    // nesting is followed by recursion, so a group must not contain itself, directly or through
    // another one.
    std::vector<const char*> members;
};
const std::vector<LabelledGroup>& labelled_groups() {
    static const std::vector<LabelledGroup> groups = {
        {"Frame9", "Time direction", {"eb", "be", "bf"}},
        {"Frame4", "Time ratio  prenatal / actual", {"Frame8", "tr1", "tr2", "tr3", "tr4", "tr5"}},
        {"Frame8", "Time Projection", {"linear_angle", "linear_time"}},
        {"Frame2", "Time Direction", {"pr_forward", "pr_backward"}},
        {"Frame1", "Progression Type", {"pr_secondary", "pr_solar_arc", "pr_od", "pr_primary"}},
    };
    return groups;
}

// The tips the window's controls show when the pointer rests on them.
const std::map<std::string, const char*>& control_tips() {
    // The keys are widget object names, and buttons, date fields and the aspect-set list share
    // this one table. A key that matches no widget has no effect.
    static const std::map<std::string, const char*> tips = {
        {"lifetime", "compare lifetime planets with prenatal ones"},
        {"prenatal", "compare prenatal planets"},
        {"recur", "searches for the repetition of the angular separation of two planets - only applies to the "
                  "transit option"},
        {"eclipses", "searches for the times of eclipses"},
        {"constellations", "searches for the times of ingresses into the constellations"},
        {"aspects", "search for the aspects in the currently selected aspect set - see above"},
        {"orb", "search for the time of entry and exit times for the aspects +- their orbs"},
        {"houses", "searches for the times of planetary ingresses into the selected houses"},
        {"retro", "searches for when the planet is stationary"},
        {"signs", "searches for the times of ingresses into the tropical signs"},
        {"aspect_set", "Aspect set for the aspect analysis"},
        {"start_day", "Lifetime start day"},
        {"start_month", "Lifetime start month"},
        {"start_year", "Lifetime start year"},
        {"end_day", "lifetime end day"},
        {"end_month", "lifetime end month"},
        {"end_year", "lifetime end year"},
    };
    return tips;
}

// A name without an entry simply leaves the widget without a tip, so callers can pass every name
// unchecked.
void set_tip(QWidget* control, const std::string& name) {
    const auto tip = control_tips().find(name);
    if (tip != control_tips().end()) control->setToolTip(QString::fromUtf8(tip->second));
}

// The page window's six commands in menu order.
const char* const kPageCommands[][2] = {
    {"ab_print", "Print"},
    {"ab_continue", "Continue:Next Page"},
    {"ab_restart", "Restart:Beginning"},
    {"ab_restart_new", "Restart:New-Lifedate"},
    {"ab_menu", "AB/Transit/Prog-Menu"},
    {"ab_cancel", "Exit"},
};

}  // namespace

// ---- BIOGRAPHY ----------------------------------------------------------------------

BiographySetupWindow::BiographySetupWindow(BiographyWindows& owner, BiographyWindowModel& model)
    : owner_(owner), model_(model) {
    // Widgets are created once here, without states or frame captions; refresh() fills those in
    // later. The model must already hold its controls, because add_controls asks it whether each
    // name is an option or a box.
    setObjectName("BIOGRAPHY");
    auto* grid = new QGridLayout(scrolling_window_body(this));

    // Dates, zone, aspect set and format.
    auto* entry = new QWidget(this);
    auto* entry_grid = new QGridLayout(entry);
    label_dmy_ = new QLabel(entry);
    entry_grid->addWidget(label_dmy_, 0, 1, 1, 3);
    // Index 0 is the row's label and 1 to 3 are object names. The same index is the grid column,
    // so k = 3 is the year in both senses.
    const char* const date_rows[2][4] = {{"Start Date", "start_day", "start_month", "start_year"},
                                         {"End Date", "end_day", "end_month", "end_year"}};
    for (int row = 0; row < 2; ++row) {
        entry_grid->addWidget(new QLabel(date_rows[row][0], entry), row + 1, 0);
        for (int k = 1; k <= 3; ++k) {
            auto* field = new QLineEdit(entry);
            field->setObjectName(date_rows[row][k]);
            // Five characters leave room for a sign and four digits, as in "-4712"; day and month
            // need two.
            field->setMaxLength(k == 3 ? 5 : 2);
            field->setFixedWidth(k == 3 ? 64 : 40);
            set_tip(field, date_rows[row][k]);
            field->installEventFilter(this);
            dates_[date_rows[row][k]] = field;
            // The reverse of dates_: the event filter is given only an object pointer and finds
            // the field's name through this map.
            date_names_[field] = date_rows[row][k];
            entry_grid->addWidget(field, row + 1, k);
        }
    }
    // The lists are editable, so their text may be something that is not an entry. That is why
    // take_texts reads the current text and not an index.
    auto combo = [entry](const char* name) {
        auto* box = new QComboBox(entry);
        box->setObjectName(name);
        box->setEditable(true);
        return box;
    };
    time_zone_ = combo("time_zone");
    for (const std::string& zone : biography_time_zones()) time_zone_->addItem(q_biography(zone));
    output_format_ = combo("output_format");
    for (const std::string& format : biography_output_formats()) output_format_->addItem(q_biography(format));
    aspect_set_ = combo("aspect_set");
    set_tip(aspect_set_, "aspect_set");
    // Leaving this list is what stores the chosen set; without the filter the name would reach the
    // model only through take_texts and would not be written to the option record.
    aspect_set_->installEventFilter(this);
    entry_grid->addWidget(new QLabel("TME ZONE", entry), 3, 0);
    entry_grid->addWidget(time_zone_, 3, 1, 1, 3);
    entry_grid->addWidget(new QLabel("ASPECT SET", entry), 4, 0);
    entry_grid->addWidget(aspect_set_, 4, 1, 1, 3);
    entry_grid->addWidget(new QLabel("OUTPUT FORMAT", entry), 5, 0);
    entry_grid->addWidget(output_format_, 5, 1, 1, 3);

    // All eight frames are built whatever the kind of run. Which of them show is decided by the
    // model and applied in refresh(), so a change of kind needs no new widgets.
    for (const auto& [frame, names] : frame_controls()) {
        auto* box = new QGroupBox(this);
        add_controls(box, names);
        frames_[frame] = box;
    }
    using F = BiographyFrame;
    // Left: dates and lists, the type, the transit parameters and the contents; then
    // the world views and the kind's parameters; then the two body frames.
    grid->addWidget(entry, 0, 0);
    grid->addWidget(frames_[F::type], 1, 0);
    grid->addWidget(frames_[F::transit_parameters], 2, 0);
    grid->addWidget(frames_[F::contents], 3, 0);
    grid->addWidget(frames_[F::world_view], 0, 1);
    // This frame and the progression frame share the same cells. They rely on the model showing
    // one at a time, since two visible frames here would lie on top of each other.
    grid->addWidget(frames_[F::ab_parameters], 1, 1, 3, 1);
    grid->addWidget(frames_[F::progression_parameters], 1, 1, 3, 1);
    grid->addWidget(frames_[F::transiting], 0, 2, 4, 1);
    grid->addWidget(frames_[F::radical], 0, 3, 4, 1);

    auto* commands = new QHBoxLayout;
    auto command = [this, commands](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
        commands->addWidget(b);
        return b;
    };
    display_ = command("display", "DISPLAY");
    print_ = command("print_ab", "PRINT");
    cancel_ = command("cancel", "CANCEL");
    display_->setDefault(true);
    // The model does not follow the typing, and the owner reads only the model, so the texts have
    // to be taken before the command runs. CANCEL takes nothing: the fields keep their text and
    // open() collects it the next time.
    connect(display_, &QPushButton::clicked, this, [this] {
        take_texts();
        owner_.display();
    });
    connect(print_, &QPushButton::clicked, this, [this] {
        take_texts();
        owner_.print();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { owner_.cancel(); });
    grid->addLayout(commands, 4, 0, 1, 4);
}

// Fills a box from a list of names and calls itself for each name that is a labelled group, which
// becomes a box inside the box. Every other name becomes a radio button or a check box, registered
// in buttons_ so that refresh() reaches it at any depth.
void BiographySetupWindow::add_controls(QGroupBox* box, const std::vector<const char*>& names) {
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(1);
    for (const char* name : names) {
        const auto group = std::find_if(labelled_groups().begin(), labelled_groups().end(),
                                        [name](const LabelledGroup& g) { return std::string_view(g.name) == name; });
        if (group != labelled_groups().end()) {
            auto* inner = new QGroupBox(QString::fromUtf8(group->caption), box);
            inner->setObjectName(group->name);
            add_controls(inner, group->members);
            layout->addWidget(inner);
            continue;
        }
        const BiographyControl& control = model_.control(name);
        QAbstractButton* button = nullptr;
        if (control.is_option()) {
            auto* radio = new QRadioButton(box);
            // Qt would otherwise treat all radio buttons under one parent as a single group, and
            // would refuse to uncheck the chosen one. The model's groups need not match the boxes,
            // and refresh() must be able to clear every button.
            radio->setAutoExclusive(false);  // the model keeps each group's one choice
            button = radio;
        } else {
            button = new QCheckBox(box);
        }
        button->setObjectName(name);
        set_tip(button, name);
        const std::string control_name = name;
        // A click re-runs the window's rules over what the boxes hold now: the texts
        // typed since are taken first, so the refresh after the rules writes them back
        // unchanged.
        connect(button, &QAbstractButton::clicked, this, [this, control_name] {
            take_texts();
            owner_.option_clicked(control_name);
        });
        keep_room_when_hidden(*button);
        // The key has to be the model's control name, because refresh() uses it to look up the
        // state to show.
        buttons_[name] = button;
        layout->addWidget(button);
    }
    // The stretch takes up the spare height, so the controls stay together at the top of a tall
    // frame.
    layout->addStretch();
}

// Gives null for an unknown name; the lookup adds nothing to the map, whose entries refresh() uses
// without a null check.
QAbstractButton* BiographySetupWindow::button(const std::string& name) const {
    const auto found = buttons_.find(name);
    return found == buttons_.end() ? nullptr : found->second;
}

QLineEdit* BiographySetupWindow::date_field(const std::string& name) const {
    const auto found = dates_.find(name);
    return found == dates_.end() ? nullptr : found->second;
}

// Copies the raw texts, with no check of their content; the date rules are applied later, by the
// field check and by start_run. Call it before anything that ends in refresh(), which would
// otherwise put the model's older texts over what was typed. The names must match those made in
// the constructor, since an unknown key would yield a null field.
void BiographySetupWindow::take_texts() {
    model_.start_day.text = dates_["start_day"]->text().toStdString();
    model_.start_month.text = dates_["start_month"]->text().toStdString();
    model_.start_year.text = dates_["start_year"]->text().toStdString();
    model_.end_day.text = dates_["end_day"]->text().toStdString();
    model_.end_month.text = dates_["end_month"]->text().toStdString();
    model_.end_year.text = dates_["end_year"]->text().toStdString();
    model_.time_zone = time_zone_->currentText().toStdString();
    model_.output_format = output_format_->currentText().toStdString();
    model_.aspect_set = aspect_set_->currentText().toStdString();
}

// The opposite direction to take_texts: everything shown is written from the model. It is called
// after the model's rules have run, so one click can change many controls at once.
void BiographySetupWindow::refresh() {
    setWindowTitle(q_biography(model_.caption));
    for (const auto& [name, button] : buttons_) {
        const BiographyControl& control = model_.control(name);
        const QSignalBlocker block(button);
        button->setText(q_biography(control.caption));
        // A chosen option holds -1 and a ticked box 1, so the test is for anything but zero.
        button->setChecked(control.state != 0);
        // A control the rules withdraw is hidden in its own room: nothing moves under the
        // mouse between two clicks.
        button->setVisible(control.visible);
        button->setEnabled(control.enabled);
        // Only these two options take their font size from the model; the rest keep the widget's
        // own font.
        if (name == "prenatal" || name == "lifetime") {
            QFont font = button->font();
            font.setBold(true);
            font.setPointSizeF(control.font_size);
            button->setFont(font);
        }
    }
    for (const auto& [frame, box] : frames_) {
        const BiographyFrameState& state = model_.frame(frame);
        box->setTitle(q_biography(state.caption));
        box->setVisible(state.visible);
    }
    label_dmy_->setText(q_biography(model_.label_dmy));
    // The day and month fields change places with the date format; so does the tab order.
    auto* grid = static_cast<QGridLayout*>(dates_["start_day"]->parentWidget()->layout());
    // The model expresses the date format as tab positions. With day 1 and month 2 the day goes to
    // column 1 and the month to 3 - 1 = 2; with the month first, the day goes to column 2 and the
    // month to 1. The year stays in column 3.
    const int day_column = model_.start_day.tab_index < model_.start_month.tab_index ? 1 : 2;
    // Adding a widget that the grid already holds moves it to the new cell, so repeated refreshes
    // leave no second copy.
    grid->addWidget(dates_["start_day"], 1, day_column);
    grid->addWidget(dates_["start_month"], 1, 3 - day_column);
    grid->addWidget(dates_["end_day"], 2, day_column);
    grid->addWidget(dates_["end_month"], 2, 3 - day_column);
    const char* const order[2][3] = {{"start_day", "start_month", "start_year"},
                                     {"start_month", "start_day", "start_year"}};
    const int o = day_column == 1 ? 0 : 1;
    // Each call places its second field directly after its first, so the calls build a chain and
    // depend on their order. With the month first the chain is start month, start day, start year,
    // end month, end day, end year.
    setTabOrder(dates_[order[o][0]], dates_[order[o][1]]);
    setTabOrder(dates_[order[o][1]], dates_[order[o][2]]);
    setTabOrder(dates_["start_year"], dates_[o == 0 ? "end_day" : "end_month"]);
    setTabOrder(dates_[o == 0 ? "end_day" : "end_month"], dates_[o == 0 ? "end_month" : "end_day"]);
    setTabOrder(dates_[o == 0 ? "end_month" : "end_day"], dates_["end_year"]);
    // A text is set only when it differs, because setting it moves the cursor to the end and drops
    // the selection in a field the user may be working in.
    for (auto [field, text] : {std::pair{dates_["start_day"], &model_.start_day.text},
                               {dates_["start_month"], &model_.start_month.text},
                               {dates_["start_year"], &model_.start_year.text},
                               {dates_["end_day"], &model_.end_day.text},
                               {dates_["end_month"], &model_.end_month.text},
                               {dates_["end_year"], &model_.end_year.text}})
        if (field->text() != q_biography(*text)) field->setText(q_biography(*text));
    if (time_zone_->currentText() != q_biography(model_.time_zone)) time_zone_->setCurrentText(q_biography(model_.time_zone));
    if (output_format_->currentText() != q_biography(model_.output_format))
        output_format_->setCurrentText(q_biography(model_.output_format));
    {
        // Emptying the list also empties its edit text, so the model's name is put back
        // afterwards, even when it is not among the entries. The blocker keeps these passing
        // changes from being signalled and ends with the braces.
        const QSignalBlocker block(aspect_set_);
        aspect_set_->clear();
        for (const std::string& name : model_.aspect_set_entries) aspect_set_->addItem(q_biography(name));
        aspect_set_->setCurrentText(q_biography(model_.aspect_set));
    }
}

// Puts the cursor in whichever field stands first on the start row; start_run uses it after a
// refused date.
void BiographySetupWindow::focus_first_date(bool day_first) {
    dates_[day_first ? "start_day" : "start_month"]->setFocus();
}

// Watches the date fields and the aspect-set list for two things: storing the aspect set when its
// list is left, and selecting or checking a date as the focus comes or goes.
bool BiographySetupWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == aspect_set_ && event->type() == QEvent::FocusOut) {
        // Every loss of focus stores the name, whatever its reason, unlike the date fields below.
        // The model is updated first because write_aspect_set reads the name from there.
        model_.aspect_set = aspect_set_->currentText().toStdString();
        owner_.write_aspect_set();
    }
    const auto date = date_names_.find(watched);
    // A field being destroyed is no longer a line edit: its last events pass by.
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (date != date_names_.end() && field != nullptr) {
        if (event->type() == QEvent::FocusIn) {
            // Selecting is put off until the current event is done, since the mouse press that
            // brought the focus would place the cursor and undo it. With the field as the timer's
            // context, the call is dropped if the field is destroyed first.
            QTimer::singleShot(0, field, [field] { field->selectAll(); });
        } else if (event->type() == QEvent::FocusOut && isVisible() &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                   !FocusHandlers::focus_returning_elsewhere(field)) {
            // Checked when the user leaves the field within the window, not when another
            // window (a message, the error list) comes in front.
            if (BiographyWindowModel::check_date_field(date->second, field->text().toStdString(),
                                                       owner_.messages()))
                FocusHandlers::take_focus_back(field);
        }
    }
    // The filter only observes: each event goes on to its widget, so normal focus handling and
    // drawing still take place.
    return QWidget::eventFilter(watched, event);
}

void BiographySetupWindow::closeEvent(QCloseEvent* event) {
    refuse_user_close(owner_.messages(), *this, *event);
}

// ---- ab_display ---------------------------------------------------------------------

namespace {

// Turns a press of any mouse button on the page into a call to the owner. It passes plain view
// pixels; page_clicked converts them to the surface's units.
class PageSurfaceView : public SurfaceView {
public:
    PageSurfaceView(BiographyWindows& owner, QWidget* parent) : SurfaceView(parent), owner_(owner) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        owner_.page_clicked(at.x(), at.y());
    }

private:
    BiographyWindows& owner_;
};

}  // namespace

BiographyPageWindow::BiographyPageWindow(BiographyWindows& owner) : owner_(owner) {
    // The six command buttons come from kPageCommands, and the connections further down find them
    // by name. A name used there but absent from the table would give a null button.
    setObjectName("ab_display");
    setWindowTitle("TARVIKLOGICAL BIOGRAPHY AND TRANSIT DISPLAY WINDOW");
    // The page and its commands keep one size, larger than a small screen (or than a screen
    // of 1024 pixels with the window's frame): they scroll in the window.
    auto* layout = new QVBoxLayout(scrolling_window_body(this));
    layout->setContentsMargins(window_layout_margins(*this));
    auto* bar = new QHBoxLayout;
    for (const auto& [name, caption] : kPageCommands) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        commands_[name] = b;
        bar->addWidget(b);
    }
    bar->addStretch();
    layout->addLayout(bar);
    view_ = new PageSurfaceView(owner, this);
    // The page keeps one size: a new size would lose the listed page, which cannot be
    // drawn again without running the page anew.
    view_->setFixedSize(1000, 680);
    layout->addWidget(view_, 1);

    // The progress of a running page ("AB_info"): the lifetime date reached, the part
    // done, and CANCEL, which stops the run at the next step.
    progress_ = new QWidget(this);
    progress_->setObjectName("AB_info");
    progress_->setToolTip("Click CANCEL to stop calculation and return to last Menu");
    auto* line = new QHBoxLayout(progress_);
    lifetime_ = new QLabel(progress_);
    done_ = new QProgressBar(progress_);
    done_->setRange(0, 100);
    cancel_ = new QPushButton("CANCEL", progress_);
    // Qt ignores the shortcut of a hidden button, so Escape cancels only while the progress line
    // is showing.
    cancel_->setShortcut(Qt::Key_Escape);
    line->addWidget(new QLabel("Click CANCEL to stop calculation and return to last Menu", progress_));
    line->addWidget(lifetime_);
    line->addWidget(done_, 1);
    line->addWidget(cancel_);
    progress_->hide();
    layout->addWidget(progress_);
    // The widget holding this layout takes the layout's preferred size, so it grows when the
    // progress line appears and shrinks when it goes; the page itself is not squeezed.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cancel_, &QPushButton::clicked, this, [this] { owner_.request_cancel(); });
    // The number is the state the listing starts in: 3 goes on to the next page, 1 starts again
    // from the beginning, and 2, used by restart_from_date, starts from a typed date. A new run or
    // a print of the whole listing uses 0.
    connect(commands_["ab_continue"], &QPushButton::clicked, this, [this] { owner_.page(3); });
    connect(commands_["ab_restart"], &QPushButton::clicked, this, [this] { owner_.page(1); });
    connect(commands_["ab_print"], &QPushButton::clicked, this, [this] { owner_.print_listing(); });
    connect(commands_["ab_menu"], &QPushButton::clicked, this, [this] { owner_.back_to_menu(); });
    connect(commands_["ab_cancel"], &QPushButton::clicked, this, [this] { owner_.exit(); });
    connect(commands_["ab_restart_new"], &QPushButton::clicked, this, [this] { owner_.open_restart(); });
}

// Gives null for a name that is no page command; set_biography_menus relies on this to pass over
// such items.
QPushButton* BiographyPageWindow::command(const std::string& name) const {
    const auto found = commands_.find(name);
    return found == commands_.end() ? nullptr : found->second;
}

void BiographyPageWindow::closeEvent(QCloseEvent* event) {
    refuse_user_close(owner_.messages(), *this, *event);
}

// ---- The windows together ---------------------------------------------------------

BiographyWindows::BiographyWindows(Shell& shell) : shell_(shell) {
    // The set-up window reads model_ while it is being built, and the page window must exist
    // before its surface can be referred to below.
    setup_ = std::make_unique<BiographySetupWindow>(*this, model_);
    page_ = std::make_unique<BiographyPageWindow>(*this);
    WindowSurface& surface = page_->view().surface();
    // The screen colour set is made for the dark blue of the chart pages.
    surface.set_background(kPageBackground);
    // The caption is looked up each time the page is shown, because the kind can differ from one
    // run to the next.
    surface.on_show = [this] {
        page_->setWindowTitle(q_biography(biography_page_caption(shell_.program().biography.biography_kind)));
        page_->show();
        page_->raise();
    };
    // The program gets a plain pointer to a surface that page_ owns, so the destructor has to
    // withdraw it.
    shell.program().display.surfaces.ab_display = &surface;
    restart_ = std::make_unique<BiographyRestartWindow>(
        messages(), [this] { restart_from_date(); }, [this] { cancel_restart(); });
    item_ = std::make_unique<BiographyItemWindow>(
        messages(), BiographyItemWindow::Commands{[this] { display_item(); }, [this] { save_item(); },
                                                  [this] { exit_item(); }, [this] { look_up_item_place(); }});
    // A chart drawn from the item window returns to it.
    shell.set_return_window(ReturnTarget::ab_events, [this] {
        item_->show();
        item_->raise();
    });
    // The item window comes back whether or not a place was chosen; only a delivered answer
    // changes its place. Both place windows get the same receiver because look_up_item_place may
    // ask either of them.
    auto take_place = [this](const PlaceAnswer& answer) {
        if (answer.deliver) item_->set_place(answer.place, answer.coordinates);
        item_->show();
        item_->raise();
        item_->activateWindow();
    };
    shell.place_window().set_receiver(place_target::ab_events, take_place);
    shell.place_atlas_window().set_receiver(place_target::ab_events, take_place);
}

BiographyWindows::~BiographyWindows() {
    Program& p = shell_.program();
    // Cleared only if it still points to this page's surface, so a surface registered by someone
    // else in the meantime is left alone.
    if (p.display.surfaces.ab_display == &page_->view().surface()) p.display.surfaces.ab_display = nullptr;
    if (predictive_) shell_.page_routines().erase("print_predictive");
}

Messages& BiographyWindows::messages() { return shell_.program().messages; }

// Copies what the model's rules read from the program, since the model has no access to it. It has
// to run before activate() and click(), which would otherwise work with the options of an earlier
// call.
void BiographyWindows::read_activation_inputs() {
    Program& p = shell_.program();
    model_.biography_kind = p.tools.biography_kind;
    model_.biography_period = p.tools.biography_period;
    const CurrentOptionSet& o = p.current_option_set;
    // The values are assigned by position, so their order must follow the fields of
    // BiographySwitches. Two neighbouring numbers swapped would still compile.
    model_.switches = {o.house_system, o.current_zodiac, o.moon_node, o.moon_peri, o.helio_elem,
                       o.chiron,       o.asteroids,      o.show_part_of_fortune, o.stars_in_charts};
    BiographyActivationInputs& in = model_.activation_inputs;
    in.option_date_format = p.program_options.recordset ? p.program_options.option_date_format() : true;
    // Cleared before anything can throw, so a failed read leaves an empty list and not the names
    // of an earlier opening.
    in.aspect_names.clear();
    try {
        if (p.chart_options.recordset) {
            // On an empty table the record set is at its end even after moving to the first
            // record, so the fields are read only when a record exists. A failure here also skips
            // the aspects table below, as both share one try block.
            p.chart_options.recordset->move_first();
            if (!p.chart_options.recordset->eof()) {
                in.aspect_set_biographies = option_text(p.chart_options.field("aspect_set_biographies"));
                in.aspect_set_transits = option_text(p.chart_options.field("aspect_set_transits"));
            }
        }
        if (p.aspect_set.aspects_recordset) in.aspect_names = aspect_set_list(*p.aspect_set.aspects_recordset);
    } catch (const std::exception&) {
        // No option record or aspects table: the list holds "None" and the name as it was.
    }
}

void BiographyWindows::open() {
    // What the user typed before the window was opened again stays.
    if (model_.loaded()) setup_->take_texts();
    // The order matters: the inputs are read first, the defaults are loaded on the first opening
    // only, and activate() then applies the rules to both. On that first opening the fields are
    // still blank, which is why nothing is taken from them.
    read_activation_inputs();
    if (!model_.loaded()) model_.load();
    model_.activate();
    // The rules may have changed the period. Without this copy the next read_activation_inputs
    // would bring the program's old value back into the model.
    shell_.program().tools.biography_period = model_.biography_period;
    setup_->refresh();
    setup_->show();
    setup_->raise();
    setup_->activateWindow();
}

// The options are read again at each click because they may have been changed elsewhere since the
// window opened. The button's handler has already taken the typed texts, so the refresh keeps
// them.
void BiographyWindows::option_clicked(const std::string& name) {
    read_activation_inputs();
    model_.click(name);
    shell_.program().tools.biography_period = model_.biography_period;
    setup_->refresh();
}

// One name is stored for both biographies and transits, so a later change of kind finds the same
// set. The current option set is updated after the try block and therefore also when storing
// failed.
void BiographyWindows::write_aspect_set() {
    Program& p = shell_.program();
    try {
        // A write option.mdb refuses is told by the record itself, and the set stands.
        if (p.chart_options.recordset)
            p.chart_options.store({{"aspect_set_biographies", db::Value(model_.aspect_set)},
                                   {"aspect_set_transits", db::Value(model_.aspect_set)}});
    } catch (const std::exception& error) {
        // The run still uses the chosen set; the user learns it was not kept.
        p.messages.show("ASPECT SET", std::string("The aspect set could not be stored: ") + error.what(),
                        MessageIcon::Exclamation);
    }
    p.current_option_set.current_aspect_set = model_.aspect_set;
}

// Checks the dates and then copies the window's choices into the shared run record. When a date is
// refused it returns false before changing the run, so an earlier listing stays as it was and the
// caller must not go on.
bool BiographyWindows::start_run(bool printing) {
    Program& p = shell_.program();
    const std::int16_t active = p.chart_slots.active_slot;
    const std::string calendar = p.chart_slots.slots[static_cast<std::size_t>(active)][18];
    // An empty calendar entry in the slot counts as "G", so the day limits can still be checked.
    const BiographyDateCheck check = model_.check_biography_dates(calendar.empty() ? "G" : calendar);
    if (!check.ok) {
        shell_.error_list().show_errors(check.errors);
        setup_->focus_first_date(model_.activation_inputs.option_date_format);
        return false;
    }
    BiographyRun& run = p.biography;
    run.parameters = model_.get_biography_parameters(p.program_options.preferences.option_geo_hel != 0);
    run.biography_kind = model_.biography_kind;
    // Remembers which slot the run belongs to. The item commands use this one, so choosing another
    // active slot later does not change what the listed items refer to.
    p.chart_slots.biography_slot = active;
    p.display.chart_key = "biog_transit";
    p.display.print_to_printer = printing;
    // The printer flag is set before the colour sets are loaded, here and in the other commands
    // that draw; keep that order.
    load_colour_sets(shell_.canvas());
    run.biography_state = 0;
    // Only a run on the screen records its start, which open_restart offers as the first proposal.
    // A print leaves the earlier proposal standing.
    if (!printing) {
        run.restart_day = model_.start_day.text;
        run.restart_month = model_.start_month.text;
        run.restart_year = model_.start_year.text;
    }
    p.current_option_set.current_aspect_set = model_.aspect_set;
    // Two views are kept. With the heliocentric view chosen, the display gets "Geocentric" and the
    // run gets "Heliocentric"; only Tychonic goes to both. With no view chosen, the run keeps the
    // one it had.
    p.display.world_view = model_.chart_world_view();
    const std::string view = model_.chosen_world_view();
    if (!view.empty()) run.biography_world_view = view;
    return true;
}

// The one path by which display, print and page changes reach the listing. The owner passes itself
// along to receive progress, menu and event calls, so the run record and the display settings must
// be complete before this is called.
void BiographyWindows::run_display() {
    Program& p = shell_.program();
    ChartCalculationContext calculation = chart_calculation_context(p);
    BiographyDisplay display{shell_.canvas(), calculation, p.chart_slots, p.aspect_set, *this, shell_};
    // Cleared so that a stop left from an earlier run does not end this one at once.
    listing_stop_ = false;
    try {
        display_biography(p.biography, display);
    } catch (...) {
        // If the listing throws, it may not have reported its own end. The page commands would
        // then stay disabled and the progress line visible, so both are put right before the error
        // goes on to the caller.
        set_biography_menus(false);
        show_progress(false);
        throw;
    }
}

void BiographyWindows::display() {
    if (!start_run(false)) return;
    // The new listing brings new items, and an index kept from the old page would pick an
    // unrelated one.
    selected_item_ = -1;
    // The page window takes over; a run refused before it draws (the Draconic zodiac
    // without a Moon's node), or refused at its start once its page was begun (the
    // planetary tables do not serve its start), brings this window back.
    HandedOver handed_over(*setup_, page_->view().surface());
    run_display();
    if (put_away_refused_page()) handed_over.refused();
}

// Reports whether the last run was refused at its start, and hides its page if so. The caller
// decides where the user goes next: display() hands back to the set-up window, while page() opens
// it afresh.
bool BiographyWindows::put_away_refused_page() {
    if (!shell_.program().biography.start_refused) return false;
    // Its box is answered: a page with a heading and nothing under it would read as a
    // period in which nothing happens.
    page_->hide();
    return true;
}

void BiographyWindows::print() {
    if (!start_run(true)) return;
    // The main window comes back once the print is done, or refused in a box; an error
    // the program goes on after brings this window back.
    const HandedOver handed_over(*setup_, shell_.main_window());
    run_display();
    print_new_page(shell_.canvas());
    finish_printing(shell_.canvas());
    shell_.show_main_window();
}

// Only hides the window; the typed texts stay in the fields, and open() takes them up again.
void BiographyWindows::cancel() {
    setup_->hide();
    shell_.show_main_window();
}

// Goes on with the run already in the program. The set-up window's choices are not read again, so
// edits made there count only after the next DISPLAY or PRINT.
void BiographyWindows::page(std::int16_t state) {
    Program& p = shell_.program();
    p.display.print_to_printer = false;
    load_colour_sets(shell_.canvas());
    p.biography.biography_state = state;
    p.display.chart_key = "biog_transit";
    run_display();
    // A restart refused at its start has cleared the pages it restarted: the set-up
    // window is where another start is typed.
    if (state != 3 && put_away_refused_page()) open();
}

void BiographyWindows::print_listing() {
    Program& p = shell_.program();
    // The print runs the listing from its start on paper; the screen's run is put back
    // afterwards as it stood (its place, its page layout and font, its items, whether it
    // can go on), so the pages on the screen go on from the one on show.
    struct ScreenRun {
        BiographyWindows& windows;
        BiographyRun& run;
        // A full copy, taken before the state is reset below. The reference beside it names the
        // live record that the print is about to change.
        const BiographyRun kept;
        const bool continue_enabled;
        // Runs when the function is left, also through an exception from the listing or the
        // printer, so the screen's run comes back in either case. The Continue state is restored
        // separately because it belongs to the window and not to the run record.
        ~ScreenRun() {
            run = kept;
            windows.shell_.program().display.print_to_printer = false;
            windows.set_continue_enabled(continue_enabled);
        }
    } screen{*this, p.biography, p.biography, continue_enabled_};
    p.display.chart_key = "biog_transit";
    p.display.print_to_printer = true;
    load_colour_sets(shell_.canvas());
    p.biography.biography_state = 0;
    run_display();
    print_new_page(shell_.canvas());
    finish_printing(shell_.canvas());
}

void BiographyWindows::back_to_menu() {
    page_->hide();
    open();
}

// Goes through exit_item() and not a plain hide, so that the different-place tick is cleared for
// the next item as well.
void BiographyWindows::exit() {
    page_->hide();
    exit_item();
    restart_->hide();
    shell_.show_main_window();
}

int BiographyWindows::page_clicked(int x, int y) {
    SurfaceView& view = page_->view();
    // Converts view pixels to surface units. If the surface were 2000 units wide on the 1000-pixel
    // view, the factor would be 2 and a click at x = 300 would be looked up at 600. A view without
    // width or height uses 1, which avoids dividing by zero.
    const float sx = view.width() > 0 ? view.surface().scale_width() / static_cast<float>(view.width()) : 1.0f;
    const float sy = view.height() > 0 ? view.surface().scale_height() / static_cast<float>(view.height()) : 1.0f;
    const int hit = hit_page_item(shell_.program().biography.page_items, static_cast<float>(x) * sx,
                                  static_cast<float>(y) * sy);
    // A click beside the items leaves the selection and the item window as they are.
    if (hit >= 0) {
        selected_item_ = hit;
        show_item();
    }
    return hit;
}

// ---- ab_options and ab_events --------------------------------------------------------

void BiographyWindows::open_restart() {
    Program& p = shell_.program();
    // The page's items go: the restart lists them anew.
    p.biography.page_items.clear();
    // With the list emptied, an old index would point past its end.
    selected_item_ = -1;
    restart_->box("ab_day")->setText(q_biography(p.biography.restart_day));
    restart_->box("ab_month")->setText(q_biography(p.biography.restart_month));
    restart_->box("ab_year")->setText(q_biography(p.biography.restart_year));
    restart_->show();
    restart_->raise();
    restart_->activateWindow();
    restart_->activate(p.program_options.recordset ? p.program_options.option_date_format() : true);
}

void BiographyWindows::restart_from_date() {
    Program& p = shell_.program();
    const std::string day = restart_->box("ab_day")->text().toStdString();
    const std::string month = restart_->box("ab_month")->text().toStdString();
    const std::string year = restart_->box("ab_year")->text().toStdString();
    const std::string calendar = p.chart_slots.at(slot_column::F_gj, p.chart_slots.active_slot);
    const BiographyDateCheck check = check_restart_date(day, month, year, calendar.empty() ? "G" : calendar);
    // A refused date leaves the restart window open with its text, and the run's stored start
    // unchanged. Only a date that passes is written to the run, where state 2 takes it from.
    if (!check.ok) {
        shell_.error_list().show_errors(check.errors);
        return;
    }
    p.biography.restart_day = day;
    p.biography.restart_month = month;
    p.biography.restart_year = year;
    restart_->hide();
    page(2);
}

void BiographyWindows::cancel_restart() { restart_->hide(); }

// Gathers what the item routines need about the selected item. It needs a valid selection: -1
// converts to the largest size value, and at() then throws instead of reading outside the list.
BiographyItemInputs BiographyWindows::item_inputs() const {
    const Program& p = shell_.program();
    const BiographyRun& run = p.biography;
    BiographyItemInputs in;
    in.item = run.page_items.at(static_cast<std::size_t>(selected_item_));
    in.kind = run.biography_kind;
    in.parameters = run.parameters;
    // The view recorded by the listing comes first; the view chosen in the set-up window serves
    // when that is empty.
    in.run_world_view = run.world_view.empty() ? run.biography_world_view : run.world_view;
    in.zone_hours = run.biography_zone_hours;
    in.calendar = run.biography_calendar;
    in.biography_slot = p.chart_slots.biography_slot;
    const ProgramOptions& o = p.program_options;
    if (o.recordset) in.date_options = {o.option_date_format(), o.option_clock_format(), o.option_time_output_secs()};
    return in;
}

void BiographyWindows::show_item() {
    const Program& p = shell_.program();
    // Covers both no selection and an index left over from a longer list; the window is hidden so
    // that it does not show an item that no longer exists.
    if (selected_item_ < 0 || static_cast<std::size_t>(selected_item_) >= p.biography.page_items.size()) {
        item_->hide();
        return;
    }
    // The labels are kept because display_item and save_item work from them later, so the chart or
    // saved moment matches what the window shows. They must be made before either command is used.
    item_labels_ = biography_item_labels(item_inputs(), messages());
    item_->show_labels(item_labels_);
    item_->show();
    item_->raise();
    item_->activateWindow();
}

// Builds the chart for the selected item and copies everything the display reads into the program.
// The call that draws comes last, since it takes its key, view, slots and colours from there.
void BiographyWindows::display_item() {
    Program& p = shell_.program();
    const BiographyItemInputs in = item_inputs();
    const BiographyItemChart chart = display_biography_item(p.chart_slots, in, item_labels_, item_->new_place(),
                                                            messages());
    ChartSlots& slots = p.chart_slots;
    slots.predictive_slot = chart.predictive_slot;
    slots.first_chart_slot = chart.first_chart_slot;
    slots.second_chart_slot = chart.second_chart_slot;
    // The cast to the base type assigns only that part of the chart request; whatever else the
    // full request holds is left unchanged.
    static_cast<DoubleChartRequest&>(p.chart_request) = chart.request;
    p.predictive_options = item_predictive_options(in, item_labels_, p.biography.progression_method,
                                                   p.biography.time_projection, p.biography.time_ratio_kind);
    p.display.chart_key = chart.chart_key;
    p.display.world_view = chart.world_view;
    p.display.print_to_printer = false;
    load_colour_sets(shell_.canvas());
    p.chart_window.flags.adjust_time_allowed = false;
    p.chart_window.chart_popup_allowed = false;
    // Names the item window as the place to return to; the return action set in the constructor
    // shows it again.
    p.display.return_window = "ab_events";
    shell_.screen_display();
}

bool BiographyWindows::save_item() {
    Program& p = shell_.program();
    const std::int16_t slot =
        biography_moment_slot(p.chart_slots, item_inputs(), item_labels_, item_->new_place(), messages());
    p.chart_slots.second_chart_slot = slot;
    // The entry window keeps what it showed: the moment passes through its buffer only.
    const EntryWindowModel kept = p.entry_window;
    // Restores the entry window on every way out, including refused input and exceptions. It
    // refers to the copy above, which is declared earlier and therefore outlives it.
    struct Restore {
        EntryWindowModel& model;
        const EntryWindowModel& kept;
        ~Restore() { model = kept; }
    } restore{p.entry_window, kept};
    shell_.store().show_slot_in_input_form(slot);
    const bool twelve = p.program_options.recordset && p.program_options.option_clock_format();
    // The moment goes through the same check as typed entries, with the clock format from the
    // options. If it finds faults, nothing is saved and the result is false.
    const std::vector<std::string> faults = check_entry_window(p.entry_window, twelve);
    if (!faults.empty()) {
        shell_.error_list().show_errors(faults);
        return false;
    }
    // The return value is worked out before the restoring destructor runs, so the save still finds
    // the moment in the entry window's buffer.
    return shell_.store().save_event(SaveAskedFrom::moment());
}

void BiographyWindows::exit_item() {
    item_->untick_different_place();
    item_->hide();
}

// Created at the first request and then kept, so later calls give the same window. The destructor
// uses its existence to decide whether the page routine has to be removed.
PredictivePrintWindow& BiographyWindows::predictive_print_window() {
    if (!predictive_) predictive_ = std::make_unique<PredictivePrintWindow>(shell_);
    return *predictive_;
}

void BiographyWindows::look_up_item_place() {
    Program& p = shell_.program();
    bool atlas = false;
    try {
        atlas = p.chart_options.recordset && option_flag(p.chart_options.field("pc_atlas"));
    } catch (const std::exception&) {
        // Any failure to read the option counts as having no atlas, so the user still gets the
        // ordinary place window.
        atlas = false;
    }
    if (atlas) {
        shell_.place_atlas_window().ask_for_place(place_target::ab_events, item_->new_place_text());
    } else {
        shell_.place_window().ask_for_place(place_target::ab_events, item_->new_place_text());
    }
}

void BiographyWindows::show_progress(bool visible) {
    if (visible) listing_stop_ = false;
    page_->progress()->setVisible(visible);
}

void BiographyWindows::show_lifetime(const std::string& date_text) { page_->lifetime()->setText(q_biography(date_text)); }

// The bar's range is 0 to 100, so the value is shown without conversion.
void BiographyWindows::show_percent(std::int16_t percent) { page_->done()->setValue(percent); }

// The listing runs in the window's own thread, so a click on CANCEL is handled only when this is
// called. Other clicks get in too, which is why the page's commands are switched off during a run:
// a second one could start inside the first.
void BiographyWindows::yield() { QApplication::processEvents(); }

void BiographyWindows::set_biography_menus(bool running) {
    // Kept so that set_continue_enabled, which may be called during the listing, knows whether the
    // button may be switched on yet.
    running_ = running;
    // Undoes one override cursor at the start as well as at the end of a run; Qt ignores the call
    // when none is set.
    QApplication::restoreOverrideCursor();
    for (const BiographyMenuItem& item : biography_menu_items()) {
        if (item.window == "ab_display") {
            // Continue needs two conditions, no run in progress and more to list, while the other
            // page commands need only the first. Main window items are only switched off in this
            // loop; the shell's own rules bring them back below.
            if (QPushButton* b = page_->command(std::string(item.item)))
                b->setEnabled(!running && (item.item != "ab_continue" || continue_enabled_));
        } else if (item.window == "Chart" && running) {
            if (auto* action = shell_.main_window().findChild<QAction*>(QString::fromUtf8(item.item.data(), static_cast<int>(item.item.size()))))
                action->setEnabled(false);
        }
    }
    // Once the page is listed the main window's items follow its own menu rules again.
    if (!running) {
        shell_.set_chart_menus();
        shell_.main_window().refresh_tool_commands();
    }
}

// The wish is stored even when it cannot take effect. If a listing passes true while running, the
// button stays off until set_biography_menus(false) reads the stored value and switches it on.
void BiographyWindows::set_continue_enabled(bool enabled) {
    continue_enabled_ = enabled;
    page_->command("ab_continue")->setEnabled(enabled && !running_);
}

}  // namespace velmorak
