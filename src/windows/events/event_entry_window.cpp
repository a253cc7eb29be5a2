// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "windows/shell/program.h"
#include "common/menu_state.h"
#include "common/seconds_display.h"
#include "data/entry_window_check.h"
#include "data/event_options.h"
#include "data/event_store.h"
#include "data/locked_files.h"
#include "data/option_values.h"
#include "data/atlas_lookup.h"
#include "windows/events/event_entry_window.h"
#include "windows/events/error_list_window.h"
#include "windows/events/place_window.h"
#include "windows/widgets/text_width.h"
#include "windows/widgets/unit_captions.h"
#include "windows/shell/window_fit.h"
#include "windows/events/zone_table_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

using C = EntryControl;

constexpr std::array<const char*, 29> kEventKinds = {
    "Birth", "Death", "Epoch", "Test", "Today", "Historic Event", "Battle", "War",
    "Coronation", "Earthquake", "Tornado", "Accident", "Baptism", "Conception", "Ordenation",
    "Storm", "Marriage", "Divorce", "Engagement", "Separation", "Trial", "Kindergarten",
    "School", "University", "Job", "Retired", "Move", "House", "Imprisoned"};

// The first entry is blank, so the user can go back to no title.
constexpr std::array<const char*, 16> kTitles = {
    "", "Mr", "Ms", "Dr", "Professor", "King", "Queen", "Pope", "Prince", "Princess",
    "Emperor", "Empress", "Bishop", "Archbishop", "Cardinal", "Sultan"};

// The zone list: no zone, then standard, daylight and war-time names of each zone.
constexpr std::array<const char*, 97> kZoneItems = {
    "",
    "GMT", "GMD", "GMW", "WAT", "WAD", "WAW", "AZT", "AZD", "AZW", "BZT", "BZD", "BZW",
    "AST", "ADT", "AWT", "EST", "EDT", "EWT", "CST", "CDT", "CWT", "MST", "MDT", "MWT",
    "PST", "PDT", "PWT", "YST", "YDT", "YWT", "AHT", "AHD", "AHW", "NAT", "NAD", "NAW",
    "NZT", "NZD", "NZW", "Z11", "11D", "11W", "GST", "GSD", "GSW", "JST", "JSD", "JSW",
    "CCT", "CCD", "CCW", "SST", "SSD", "SSW", "R5T", "R5D", "R5W", "R4T", "R4D", "R4W",
    "R3T", "R3D", "R3W", "BGT", "BGD", "BGW", "EET", "EED", "EEW", "CET", "CED", "CEW",
    "NFT", "NFD", "NFW", "HST", "HSD", "HSW", "KET", "KED", "KEW", "IRT", "IRD", "IRW",
    "INT", "IND", "INW", "NST", "NSD", "NSW", "SAT", "SAD", "SAW", "OZT", "OZD", "OZW"};

// The fields in the order Tab walks them (day before month).
constexpr std::array<C, 32> kTabOrder = {
    C::inp_event, C::inp_version, C::inp_title, C::inp_firstname, C::inp_surname, C::inp_place,
    C::INP_DAY, C::INP_MONTH, C::INP_YEAR, C::INP_GJ, C::inp_hours, C::inp_mins, C::inp_secs,
    C::inp_am_pm, C::inp_lz, C::inp_med_deg, C::inp_med_ew, C::inp_med_min, C::inp_time_zone,
    C::inp_dst, C::inp_lat_deg, C::inp_lat_ns, C::inp_lat_min, C::inp_lat_sec, C::inp_long_deg,
    C::inp_long_ew, C::inp_long_min, C::inp_long_sec, C::inp_source, C::inp_group,
    C::inp_reference, C::inp_comments};

// Writes when the text differs, because setting a line edit clears its selection and undo history
// and moves the cursor to the end. A null box or a widget of another kind is passed over.
void set_box_text(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        if (line->text() != text) line->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        if (combo->currentText() != text) combo->setEditText(text);
    }
}

// The editor that holds the text: the box itself, or the inner editor of an editable combo. Null
// for another kind of widget.
QLineEdit* line_edit_of(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line;
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->lineEdit();
    return nullptr;
}

}  // namespace

// What the event store asks of the windows: the entry window's own parts here, the
// rest passed on to the main window.
class EventEntryWindow::Hooks : public EventStoreHooks {
public:
    // `main` may be null when the window runs without a main window. The calls passed on then do
    // nothing, and local_now() takes the time from local_date_time_now() instead.
    Hooks(EventEntryWindow& window, EventStoreHooks* main) : window_(window), main_(main) {}
    void show_events_database_caption(const std::string& c) override {
        if (main_) main_->show_events_database_caption(c);
    }
    void show_events_table_caption(const std::string& c) override {
        if (main_) main_->show_events_table_caption(c);
    }
    void show_index_name(const std::string& index) override {
        if (main_) main_->show_index_name(index);
    }
    // The main window goes first: refresh_menu_state() reads the menu state that the main window's
    // run has just worked out, and in the other order this window would show the state before it.
    void set_chart_menus() override {
        if (main_) main_->set_chart_menus();
        window_.refresh_menu_state();
    }
    void apply_display_options() override {
        if (main_) main_->apply_display_options();
    }
    void build_event_description(int slot) override {
        if (main_) main_->build_event_description(slot);
    }
    // The store can ask for the check as well as the buttons, so both go through the same method
    // and the same error list.
    bool validate_event_entry() override { return window_.validate_event_entry(); }
    // A hidden window holds no box being typed in.
    bool leave_focused_box() override { return !window_.isVisible() || window_.leave_focused_box(); }
    void set_busy(bool busy) override {
        if (main_) main_->set_busy(busy);
    }
    void show_entry_window() override { window_.show_window(); }
    void hide_entry_window() override { window_.hide(); }
    LocalDateTime local_now() override { return main_ ? main_->local_now() : local_date_time_now(); }

private:
    EventEntryWindow& window_;
    EventStoreHooks* main_;
};

// The presence of main hooks also settles where the menu state comes from: with them
// refresh_menu_state() reads the program's, without them the window works out its own.
EventEntryWindow::EventEntryWindow(Program& program, ErrorReport& errors,
                                   EventStoreHooks* main_hooks, QWidget* parent)
    : QWidget(parent, Qt::Window),
      program_(program),
      model_(program.entry_window),
      errors_(errors),
      options_(std::make_unique<ProgramOptionsEventOptions>(program.program_options)),
      hooks_(std::make_unique<Hooks>(*this, main_hooks)),
      menu_state_(std::make_unique<MenuState>()),
      shared_menus_(main_hooks != nullptr) {
    // Made after the options and hooks, which it is handed by reference. build() must then run
    // before the two refreshes, because they reach for the boxes, the group boxes and DELETE EVENT
    // that it creates.
    store_ = std::make_unique<EventStore>(program.events, program.chart_slots, model_, *options_,
                                          *hooks_, program.messages, program.data_folder);
    setObjectName("INPUT_CHART");
    setWindowTitle(kCaption);
    build();
    refresh_menu_state();
    refresh_boxes();
}

// Defined here because Hooks is a complete type in this file and not in the header, and deleting
// it needs the complete type.
EventEntryWindow::~EventEntryWindow() = default;

// ---------------------------------------------------------------- building

QLineEdit* EventEntryWindow::line_box(C control, const char* name, const char* tooltip) {
    auto* line = new QLineEdit(this);
    line->setObjectName(name);
    // No box takes more than its field in the event table holds.
    line->setMaxLength(entry_box_width(control));
    if (tooltip) line->setToolTip(QString::fromUtf8(tooltip));
    // The position in boxes_ is the control's number, the same one that the model's texts use.
    // refresh_boxes(), eventFilter() and leave_focused_box() all go from box to control and back
    // by it.
    boxes_[index(control)] = line;
    connect(line, &QLineEdit::textChanged, this,
            [this, control](const QString& text) { box_text_changed(control, text); });
    // The filter is how the window learns that the box gains or loses the focus; the leaving rules
    // hang on it.
    line->installEventFilter(this);
    return line;
}

QComboBox* EventEntryWindow::combo_box(C control, const char* name, const char* tooltip) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->setEditable(true);
    // A text typed by the user and not in the list is accepted as it stands, and Enter does not
    // add it to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(entry_box_width(control));
    if (tooltip) combo->setToolTip(QString::fromUtf8(tooltip));
    boxes_[index(control)] = combo;
    connect(combo, &QComboBox::editTextChanged, this,
            [this, control](const QString& text) { box_text_changed(control, text); });
    // The combo itself is watched and not its inner editor, because eventFilter() compares the
    // watched object with the entries of boxes_, and those hold the combo.
    combo->installEventFilter(this);
    return combo;
}

QToolButton* EventEntryWindow::info_button(const char* name, const char* file) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    // Without focus a click on the button does not leave the box being typed in, so no leaving
    // rule runs just because the user wants to read a help text. Tab passes the button by for the
    // same reason.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    const QString text_file = QString::fromUtf8(file);
    // All the information buttons open the window that belongs to the command des_version; what
    // differs is the text file. The signal follows for receivers that show the text themselves.
    connect(button, &QToolButton::clicked, this, [this, text_file] {
        program_.windows.open(window_of_command("des_version"), text_file.toStdString());
        Q_EMIT information_requested(text_file);
    });
    return button;
}

// Makes each group in turn: first its boxes, which register themselves in boxes_, then their
// places in the grid through box(). A box starts as a child of the window, and the group's layout
// takes it over. The flag syncing_ stays set to the end, so that box_text_changed() passes nothing
// to the model meanwhile.
void EventEntryWindow::build() {
    // Filling the lists sets the combos' texts; that is no edit of the event.
    syncing_ = true;
    auto label = [](const char* text, QWidget* parent) {
        return new QLabel(QString::fromUtf8(text), parent);
    };

    // Person or historical event.
    auto* person = new QGroupBox("Person or Historical Event", this);
    auto* pg = new QGridLayout(person);
    auto* event = combo_box(C::inp_event, "inp_event",
                            "Enter or select event type. It must be \"Birth\" if you want to "
                            "calculate the prenatal epoch");
    for (const char* kind : kEventKinds) event->addItem(kind);
    auto* title = combo_box(C::inp_title, "inp_title",
                            "Enter or select a title for the person - optional");
    for (const char* t : kTitles) title->addItem(t);
    line_box(C::inp_version, "inp_version",
             "If you want to calculate a chart for the same person using different dates or "
             "times you can enter a version number or letter");
    line_box(C::inp_surname, "inp_surname", "Enter the Surname or name for the event");
    line_box(C::inp_firstname, "inp_firstname", "Enter the first name - optional");
    pg->addWidget(label("Event", person), 0, 0);
    pg->addWidget(event, 0, 1);
    pg->addWidget(label("Version", person), 0, 2);
    pg->addWidget(box(C::inp_version), 0, 3);
    pg->addWidget(info_button("des_version", "I version.rtf"), 0, 4);
    pg->addWidget(label("Title", person), 0, 5);
    pg->addWidget(title, 0, 6);
    pg->addWidget(label("First Name", person), 1, 0);
    pg->addWidget(box(C::inp_firstname), 1, 1);
    pg->addWidget(label("Surname", person), 1, 2);
    pg->addWidget(box(C::inp_surname), 1, 3, 1, 4);

    // Place, latitude and longitude.
    auto* where = new QGroupBox(this);
    auto* wg = new QGridLayout(where);
    line_box(C::inp_place, "inp_place",
             "Enter the place name or the first few characters and then click on the world "
             "symbol to access the atlas");
    place_ = new QToolButton(where);
    place_->setObjectName("place");
    place_->setText(QString::fromUtf8("\xF0\x9F\x8C\x90"));  // globe with meridians
    place_->setFont(QFont("Symbola", 14));
    place_->setToolTip("Click to access the built in atlas of places with longitudes and latitudes");
    connect(place_, &QToolButton::clicked, this, &EventEntryWindow::place_lookup);
    line_box(C::inp_lat_deg, "inp_lat_deg", "Place latitude in degrees");
    line_box(C::inp_lat_ns, "inp_lat_ns", "Enter \"N\" or \"S\" for north or south");
    line_box(C::inp_lat_min, "inp_lat_min", "Place latitude minutes");
    line_box(C::inp_lat_sec, "inp_lat_sec", "Place latitude seconds");
    line_box(C::inp_long_deg, "inp_long_deg", "Place longitude in degrees - 0 to 180");
    line_box(C::inp_long_ew, "inp_long_ew", "Enter \"W\" or \"E\" for west or east");
    line_box(C::inp_long_min, "inp_long_min", "Place longitude minutes");
    line_box(C::inp_long_sec, "inp_long_sec", "place longitude seconds");
    wg->addWidget(label("Place Name", where), 0, 0);
    wg->addWidget(box(C::inp_place), 0, 1, 1, 4);
    wg->addWidget(place_, 0, 5);
    wg->addWidget(label("Latitude:", where), 2, 0);
    wg->addWidget(label("Longitude", where), 3, 0);
    const std::array<C, 4> lat = {C::inp_lat_deg, C::inp_lat_ns, C::inp_lat_min, C::inp_lat_sec};
    const std::array<C, 4> lon = {C::inp_long_deg, C::inp_long_ew, C::inp_long_min, C::inp_long_sec};
    // Both arrays run in the same order, so one index places a latitude box above its longitude
    // partner: i = 1 puts the N/S box and the E/W box both in column 2.
    for (int i = 0; i < 4; ++i) {
        box(lat[i])->setMaximumWidth(56);
        box(lon[i])->setMaximumWidth(56);
        wg->addWidget(box(lat[i]), 2, 1 + i);
        wg->addWidget(box(lon[i]), 3, 1 + i);
    }
    // Row 1 was left free for these captions. They are tied to the latitude boxes, and the
    // longitude boxes below share the same columns.
    lat_long_captions_ = add_unit_captions(
        *wg, 1, {{"Degs", box(C::inp_lat_deg)}, {"Mins", box(C::inp_lat_min)}, {"Secs", box(C::inp_lat_sec)}});

    // Date, clock time and its kind.
    auto* when = new QGroupBox(this);
    // Kept as a member because activate() moves the day and month boxes within this grid later.
    date_layout_ = new QGridLayout(when);
    line_box(C::INP_DAY, "INP_DAY", "Event day");
    line_box(C::INP_MONTH, "INP_MONTH", "Event month");
    line_box(C::INP_YEAR, "INP_YEAR",
             "Enter the year. Dates BC are counted with a year 0: 1 BC = 0, 2 BC = -1, "
             "3 BC = -2");
    line_box(C::INP_GJ, "INP_GJ", "Enter \"G\" for Gregorian dates and \"J\" for Julian dates");
    line_box(C::inp_hours, "inp_hours", "Event hour");
    line_box(C::inp_mins, "inp_mins", "Event minutes");
    line_box(C::inp_secs, "inp_secs", "Event seconds");
    line_box(C::inp_am_pm, "inp_am_pm", "Enter am or pm");
    line_box(C::inp_lz, "inp_lz",
             "Enter \"Z\" for zone time, \"M\" for meridian time - used for non standard zones "
             "and DST times or \"L\" for local time");
    auto* zone = combo_box(C::inp_time_zone, "inp_time_zone", "Zone time");
    for (const char* z : kZoneItems) zone->addItem(z);
    line_box(C::inp_med_deg, "inp_med_deg", "Enter time meridian in degrees - 0 to 180");
    line_box(C::inp_med_ew, "inp_med_ew", "Enter \"W\" or \"E\" for west or east");
    line_box(C::inp_med_min, "inp_med_min", "Time meridian minutes");
    line_box(C::inp_dst, "inp_dst", "Enter daylight saving time in hours and decimal hours");
    for (C c : {C::INP_DAY, C::INP_MONTH, C::INP_GJ, C::inp_hours, C::inp_mins, C::inp_secs,
                C::inp_am_pm, C::inp_lz, C::inp_med_deg, C::inp_med_ew, C::inp_med_min, C::inp_dst})
        box(c)->setMaximumWidth(56);
    box(C::INP_YEAR)->setMaximumWidth(80);
    // A year of four figures, BC too, whole at any font.
    keep_width_for_text(*qobject_cast<QLineEdit*>(box(C::INP_YEAR)), QStringLiteral("-0000"));
    label_dmy_ = label("Day  Month Year ", when);
    label_dmy_->setObjectName("label_dmy");
    label_am_pm_ = label("am/pm", when);
    label_am_pm_->setObjectName("label_am_pm");
    auto* label_lz = label("L/M/Z", when);
    label_lz->setObjectName("label_lz");
    label_time_zone_ = label("Time Zone", when);
    label_time_zone_->setObjectName("label_time_zone");
    label_med_ = label("S.T. Meridian", when);
    label_med_->setObjectName("label_med");
    label_dst_ = label("DST", when);
    label_dst_->setObjectName("label_dst");
    time_zones_ = info_button("time_zones", "I time_zones.rtf");
    zone_table_opener_ = new QToolButton(when);
    zone_table_opener_->setObjectName("zone_table");
    zone_table_opener_->setText("Zones...");
    zone_table_opener_->setToolTip("Show the table of world time zones");
    connect(zone_table_opener_, &QToolButton::clicked, this, &EventEntryWindow::show_zone_table);

    date_layout_->addWidget(label_dmy_, 0, 1, 1, 3);
    // Day before month is the starting order; activate() exchanges columns 1 and 2 when the date
    // format option asks for the month first.
    date_layout_->addWidget(box(C::INP_DAY), 1, 1);
    date_layout_->addWidget(box(C::INP_MONTH), 1, 2);
    date_layout_->addWidget(box(C::INP_YEAR), 1, 3);
    date_layout_->addWidget(label("G/J", when), 0, 4);
    date_layout_->addWidget(box(C::INP_GJ), 1, 4);
    date_layout_->addWidget(label("Date", when), 1, 0);
    date_layout_->addWidget(label_am_pm_, 2, 4);
    date_layout_->addWidget(label("Time", when), 3, 0);
    date_layout_->addWidget(box(C::inp_hours), 3, 1);
    date_layout_->addWidget(box(C::inp_mins), 3, 2);
    date_layout_->addWidget(box(C::inp_secs), 3, 3);
    date_layout_->addWidget(box(C::inp_am_pm), 3, 4);
    time_captions_ = add_unit_captions(
        *date_layout_, 2, {{"Hour", box(C::inp_hours)}, {"Mins", box(C::inp_mins)}, {"Secs", box(C::inp_secs)}});
    date_layout_->addWidget(label_lz, 4, 0);
    date_layout_->addWidget(box(C::inp_lz), 4, 1);
    date_layout_->addWidget(info_button("LMZ", "I lmz.rtf"), 4, 2);
    // Rows 5, 6 and 7 hold the zone, the meridian and the daylight saving time. apply_layout()
    // shows or hides each of these rows as a whole, so a control added to one of them must be
    // added there too.
    date_layout_->addWidget(label_time_zone_, 5, 0);
    date_layout_->addWidget(box(C::inp_time_zone), 5, 1, 1, 2);
    date_layout_->addWidget(time_zones_, 5, 3);
    date_layout_->addWidget(zone_table_opener_, 5, 4);
    date_layout_->addWidget(label_med_, 6, 0);
    date_layout_->addWidget(box(C::inp_med_deg), 6, 1);
    date_layout_->addWidget(box(C::inp_med_ew), 6, 2);
    date_layout_->addWidget(box(C::inp_med_min), 6, 3);
    date_layout_->addWidget(label_dst_, 7, 0);
    date_layout_->addWidget(box(C::inp_dst), 7, 1);

    // Source, group, reference and comments.
    auto* notes = new QGroupBox("Comments", this);
    auto* ng = new QGridLayout(notes);
    line_box(C::inp_source, "inp_source", "Enter the sourse for the event - optional");
    combo_box(C::inp_group, "inp_group", "Select or enter a group name for the event - optional");
    line_box(C::inp_reference, "inp_reference", "Enter a reference for the event  - optional");
    line_box(C::inp_comments, "inp_comments", "Enter any comments for the event  - optional");
    ng->addWidget(label("Source", notes), 0, 0);
    ng->addWidget(box(C::inp_source), 0, 1);
    ng->addWidget(info_button("sources", "I sources.rtf"), 0, 2);
    ng->addWidget(label("Group", notes), 1, 0);
    ng->addWidget(box(C::inp_group), 1, 1);
    ng->addWidget(info_button("groups", "I groups.rtf"), 1, 2);
    ng->addWidget(label("Reference", notes), 2, 0);
    ng->addWidget(box(C::inp_reference), 2, 1);
    ng->addWidget(label("Comments", notes), 3, 0);
    ng->addWidget(box(C::inp_comments), 3, 1, 1, 2);

    // The stored prenatal epoch.
    epoch_ = new QGroupBox("Epoch (GMT)", this);
    epoch_->setObjectName("epoch");
    auto* eg = new QGridLayout(epoch_);
    struct EpochBox { C control; const char* name; int row; int column; };
    // Row and column are the place in the group's grid; column 0 is kept for the captions, which
    // are added by row below.
    const std::array<EpochBox, 18> epoch_boxes = {{
        {C::inp_epoch_place, "inp_epoch_place", 0, 1},
        {C::inp_epoch_lat_deg, "inp_epoch_lat_deg", 1, 1},
        {C::inp_epoch_lat_ns, "inp_epoch_lat_ns", 1, 2},
        {C::inp_epoch_lat_min, "inp_epoch_lat_min", 1, 3},
        {C::inp_epoch_lat_sec, "inp_epoch_lat_sec", 1, 4},
        {C::inp_epoch_long_deg, "inp_epoch_long_deg", 2, 1},
        {C::inp_epoch_long_ew, "inp_epoch_long_ew", 2, 2},
        {C::inp_epoch_long_min, "inp_epoch_long_min", 2, 3},
        {C::inp_epoch_long_sec, "inp_epoch_long_sec", 2, 4},
        {C::inp_epoch_day, "inp_epoch_day", 3, 1},
        {C::inp_epoch_month, "inp_epoch_month", 3, 2},
        {C::inp_epoch_year, "inp_epoch_year", 3, 3},
        {C::inp_epoch_hours, "inp_epoch_hours", 4, 1},
        {C::inp_epoch_mins, "inp_epoch_mins", 4, 2},
        {C::inp_epoch_secs, "inp_epoch_secs", 4, 3},
        {C::inp_moon_on_asc, "inp_moon_on_asc", 5, 1},
        {C::inp_epoch_months, "inp_epoch_months", 6, 1},
        {C::inp_epoch_moon_type, "inp_epoch_moon_type", 7, 1},
    }};
    for (const EpochBox& e : epoch_boxes) {
        // The box is registered like the others, so refresh_boxes() fills it from the model; being
        // read-only stops the user's typing, not a text set by the program. It moves into the
        // group so that hiding the group hides it too.
        QLineEdit* line = line_box(e.control, e.name, nullptr);
        line->setParent(epoch_);
        // The epoch is the epoch calculation's result, shown here, never typed.
        line->setReadOnly(true);
        // The place name spans columns 1 to 4, the width of the four coordinate boxes beneath it.
        eg->addWidget(line, e.row, e.column, 1, e.control == C::inp_epoch_place ? 4 : 1);
    }
    const std::array<const char*, 8> epoch_labels = {"Place", "Latitude", "Longitude", "Date",
                                                     "Time", "Epoch Moon on", "No. Months",
                                                     "Month"};
    // The captions are matched to the boxes by row number alone: row 5 is "Epoch Moon on" beside
    // inp_moon_on_asc. A row put in between must be added to both lists.
    for (int row = 0; row < 8; ++row) eg->addWidget(label(epoch_labels[row], epoch_), row, 0);

    // The record buttons.
    input_db_options_ = new QGroupBox("Database", this);
    input_db_options_->setObjectName("input_db_options");
    auto* dg = new QGridLayout(input_db_options_);
    struct RecordButton { const char* name; const char* caption; const char* tip; void (EventEntryWindow::*command)(); };
    // The order here is the order in the column from top to bottom. DELETE EVENT must stay first,
    // because the loop below takes the button at index 0 as the one that is hidden when there is
    // no stored event.
    const std::array<RecordButton, 6> record_buttons = {{
        {"delete_event", "DELETE EVENT", "Delete the currently selected event.", &EventEntryWindow::delete_event},
        {"add_event", "ADD EVENT", "Add the event to the current event table", &EventEntryWindow::add_event},
        {"save_event", "SAVE EVENT", "save the event to the current event table", &EventEntryWindow::save_event},
        {"search_record", "SEARCH FOR EVENT", "Search for an event in the current event table", &EventEntryWindow::search_record},
        {"next_event", "NEXT EVENT", "display the next event from current event table", &EventEntryWindow::next_event},
        {"previous_event", "PREVIOUS EVENT", "Display the previous event in the current event table", &EventEntryWindow::previous_event},
    }};
    for (std::size_t i = 0; i < record_buttons.size(); ++i) {
        // b refers to an array that is gone once build() returns, so the click handler takes a
        // copy of the method pointer and not the reference.
        const RecordButton& b = record_buttons[i];
        auto* button = new QPushButton(b.caption, input_db_options_);
        button->setObjectName(b.name);
        button->setToolTip(b.tip);
        button->setAutoDefault(false);
        // Every record button works on the active table: without an events database it says so.
        connect(button, &QPushButton::clicked, this, [this, command = b.command] {
            if (store_->events_database_open()) (this->*command)();
        });
        // One column of buttons keeps the window narrow enough for a small screen.
        dg->addWidget(button, static_cast<int>(i), 0);
        if (i == 0) delete_event_ = button;
    }
    // DELETE EVENT keeps its room while hidden, so that when a stored event brings it
    // back the buttons below stay where the pointer left them.
    QSizePolicy keep = delete_event_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    delete_event_->setSizePolicy(keep);

    auto* copy = new QGroupBox("Copy to Event Number ", this);
    auto* cg = new QHBoxLayout(copy);
    // One number serves as caption, as the end of the object name (store1 to store4, which
    // set_tab_order() looks up) and as the slot handed to store(). It is captured by value, so
    // each button keeps its own.
    for (int slot = 1; slot <= 4; ++slot) {
        auto* button = new QPushButton(QString::number(slot), copy);
        button->setObjectName(QString("store%1").arg(slot));
        button->setMinimumWidth(32);
        button->setMaximumWidth(56);
        button->setToolTip(QString("copy the current event to Event %1 and exit to the main chart "
                                   "window for calculating charts etc. ").arg(slot));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, slot] { store(slot); });
        cg->addWidget(button);
    }
    auto* exit = new QPushButton("EXIT", this);
    exit->setObjectName("inp_exit");
    exit->setToolTip("Exit to main chart window");
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &EventEntryWindow::exit_window);

    auto* left = new QVBoxLayout;
    left->addWidget(person);
    left->addWidget(where);
    left->addWidget(notes);
    auto* middle = new QVBoxLayout;
    middle->addWidget(when);
    middle->addWidget(epoch_);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(input_db_options_);
    right->addWidget(copy);
    right->addWidget(exit);
    right->addStretch();
    // The groups were made as children of the window. Placing them in this widget's layout moves
    // them under it, so that they scroll together.
    auto* content = new QWidget(this);
    auto* top = new QHBoxLayout(content);
    top->addLayout(left, 3);
    top->addLayout(middle, 2);
    top->addLayout(right, 1);
    // On a screen too small for it the window scrolls its content.
    auto* window_layout = new QVBoxLayout(this);
    window_layout->setContentsMargins(0, 0, 0, 0);
    window_layout->addWidget(scrolling_content(content, this));
    // It opens at the size its content asks for, as far as the screen allows.
    resize(content->sizeHint());

    // Done last, because the chain looks the buttons up by name and they must all exist by then.
    set_tab_order(true);
    syncing_ = false;
}

// Rebuilds the whole focus chain for the date order in force. activate() calls it each time the
// window comes to the front, so it must be possible to run it again and again.
void EventEntryWindow::set_tab_order(bool day_first) {
    std::vector<QWidget*> chain;
    for (C c : kTabOrder) {
        // c is a copy, so the table keeps its order. With the month first, the pair INP_DAY,
        // INP_MONTH comes out as INP_MONTH, INP_DAY; the "else" keeps a day just turned into a
        // month from being turned back.
        if (!day_first && c == C::INP_DAY) c = C::INP_MONTH;
        else if (!day_first && c == C::INP_MONTH) c = C::INP_DAY;
        chain.push_back(box(c));
    }
    // After the 32 fields come the two tool buttons that take the focus and then the push buttons.
    // The information buttons are left out, as they take no focus.
    chain.push_back(place_);
    chain.push_back(zone_table_opener_);
    for (const char* name : {"delete_event", "add_event", "save_event", "search_record",
                             "next_event", "previous_event", "store1", "store2", "store3",
                             "store4", "inp_exit"})
        chain.push_back(button(name));
    // Each call links one neighbour to the next, so the pairs must be given from the front: the 45
    // widgets need 44 links.
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Finds push buttons alone; a tool button, such as the globe or an information button, gives null
// here.
QPushButton* EventEntryWindow::button(const char* object_name) const {
    return findChild<QPushButton*>(QString::fromUtf8(object_name));
}

QWidget* EventEntryWindow::place_button() const { return place_; }
QWidget* EventEntryWindow::zone_table_button() const { return zone_table_opener_; }

// ---------------------------------------------------------------- model and boxes

bool EventEntryWindow::option(bool (ProgramOptions::*flag)() const) const {
    // Without an options record, or when the field cannot be read, the flag counts as off. The
    // window then opens with the month first, without am/pm and without the seconds of the clock
    // time.
    if (!program_.program_options.recordset) return false;
    try {
        return (program_.program_options.*flag)();
    } catch (const std::exception&) {
        return false;
    }
}

// Read afresh for each rule, so a changed option holds from the next box that is left. The clock
// comes from the program options and the atlas from the chart options, two records that can be
// missing independently of each other.
EntryRuleOptions EventEntryWindow::rule_options() const {
    EntryRuleOptions options;
    options.twelve_hour_clock = option(&ProgramOptions::option_clock_format);
    if (program_.chart_options.recordset) {
        try {
            // An atlas field that cannot be read counts as no atlas, and place_lookup() then takes
            // the way through the place window.
            options.pc_atlas = option_flag(program_.chart_options.field("pc_atlas"));
        } catch (const std::exception&) {
            options.pc_atlas = false;
        }
    }
    return options;
}

void EventEntryWindow::box_text_changed(C control, const QString& text) {
    // A text that refresh_boxes() writes comes from the model already; taken as typed, it would
    // mark the event as changed although the user did nothing.
    if (syncing_) return;
    // Typed text only marks the event changed: the zone typed is checked as its box is
    // left, letter by letter it would be no zone yet.
    model_.type_text(control, text.toStdString());
    // Whether the seconds are on show depends on their texts as well as on the option, so typing
    // there can change it.
    if (control == C::inp_lat_sec || control == C::inp_long_sec) show_seconds_boxes();
}

// Runs the zone rule at once instead of waiting for the box to be left. The rule writes its
// results into the model, so the boxes are filled again afterwards, and a refused zone gets the
// focus back.
void EventEntryWindow::zone_written() {
    const FieldRuleOutcome outcome = time_zone_written(model_, rule_options(), program_.messages);
    refresh_boxes();
    if (outcome.return_focus) focus_box(C::inp_time_zone);
}

// The way from the model to the boxes, the opposite of box_text_changed(). It ends with syncing_
// cleared whatever it was before, so do not call it within a stretch that has set the flag and
// still needs it.
void EventEntryWindow::refresh_boxes() {
    syncing_ = true;
    for (std::size_t i = 0; i < kEntryControlCount; ++i) {
        // A control of the model that has no box in this window has a null entry and is passed
        // over.
        if (boxes_[i]) set_box_text(boxes_[i], QString::fromStdString(model_.texts[i]));
    }
    syncing_ = false;
    show_seconds_boxes();
}

void EventEntryWindow::show_seconds_boxes() {
    // Both seconds boxes share one answer, so latitude and longitude keep the same columns. The
    // option is the copy that activate() took, and the texts come from the model and not from the
    // boxes.
    const bool seconds =
        seconds_on_show(lat_long_secs_, model_.text(C::inp_lat_sec), model_.text(C::inp_long_sec));
    box(C::inp_lat_sec)->setVisible(seconds);
    box(C::inp_long_sec)->setVisible(seconds);
}

// Shows or hides the record buttons, DELETE EVENT and the epoch group. It depends on the bookmark
// and on whether an epoch exists, so it must run again after a save, a step or any other change to
// these.
void EventEntryWindow::refresh_menu_state() {
    // With a main window its menu run (program.menu_state) decides; alone, the window
    // works out its own three controls from the same rule.
    const MenuState* state = &program_.menu_state;
    if (!shared_menus_) {
        MenuInputs inputs;
        inputs.db_name = program_.events.db_name;
        inputs.db_table = program_.events.db_table;
        inputs.event_bookmark = model_.event_bookmark;
        inputs.entry_epoch_exists = model_.epoch_exists;
        inputs.active_slot = program_.chart_slots.active_slot;
        // This is the free function that works out the state, not the hook of the same name. The
        // hook calls refresh_menu_state() again, and using it here would never end.
        set_chart_menus(inputs, *menu_state_);
        state = menu_state_.get();
    }
    input_db_options_->setVisible(state->input_db_options.visible);
    delete_event_->setVisible(state->delete_event.visible);
    epoch_->setVisible(state->epoch.visible);
    // Commands whose windows are not built yet are greyed.
    for (const char* name : {"des_version", "groups", "LMZ", "sources", "time_zones"}) {
        // Looked up as a general button because these five are tool buttons, which button() does
        // not find.
        if (QWidget* command = findChild<QAbstractButton*>(QString::fromUtf8(name)))
            command->setEnabled(command_built(name, program_.windows));
    }
}

// Each flag covers one row of the date group with its caption and its helpers. Hiding leaves the
// texts in the model, so a value that was filled in before is still there when its row returns.
void EventEntryWindow::apply_layout(const LmzLayout& layout) {
    for (QWidget* w : {static_cast<QWidget*>(label_time_zone_), box(C::inp_time_zone),
                       static_cast<QWidget*>(time_zones_), static_cast<QWidget*>(zone_table_opener_)})
        w->setVisible(layout.zone);
    for (QWidget* w : {static_cast<QWidget*>(label_med_), box(C::inp_med_deg), box(C::inp_med_ew),
                       box(C::inp_med_min)})
        w->setVisible(layout.meridian);
    label_dst_->setVisible(layout.dst);
    box(C::inp_dst)->setVisible(layout.dst);
}

// The move is queued and happens after the caller has returned, so code that follows a call must
// not count on the box having the focus yet. The box is also the timer's context: if it is
// destroyed first, nothing runs.
void EventEntryWindow::focus_box(C control) {
    QWidget* target = box(control);
    if (!target) return;
    // After the current focus change has finished.
    QTimer::singleShot(0, target, [target] { target->setFocus(Qt::OtherFocusReason); });
}

// Carries out what a leaving rule decided: texts first, then the rows on show, then the focus. A
// refused box comes before the rule's next box, so that the user cannot move on past a fault.
void EventEntryWindow::apply_outcome(C field, const FieldRuleOutcome& outcome) {
    refresh_boxes();
    if (outcome.layout) apply_layout(*outcome.layout);
    if (outcome.return_focus) {
        focus_box(field);
    } else if (outcome.next_focus) {
        focus_box(*outcome.next_focus);
    }
}

// Watches the boxes and runs the rule of each one as the focus leaves it. The event is passed on
// in each case, so the box still handles it in its normal way.
bool EventEntryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return QWidget::eventFilter(watched, event);
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus taken by another window (a message box, the error list) is no leaving.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QWidget::eventFilter(watched, event);
    for (std::size_t i = 0; i < kEntryControlCount; ++i) {
        if (boxes_[i] != watched) continue;
        const auto control = static_cast<C>(i);
        if (event->type() == QEvent::FocusIn) {
            // The selection waits until the event is finished, because the mouse click that gave
            // the focus would otherwise set the cursor afterwards and clear it.
            if (selects_text_on_focus(control)) {
                if (QLineEdit* line = line_edit_of(boxes_[i]))
                    QTimer::singleShot(0, line, [line] { line->selectAll(); });
            }
        } else if (!in_rule_ && !syncing_) {
            // The rule is handed the messages and may show one. The flag keeps a focus change
            // during that time from starting a second rule inside the first.
            in_rule_ = true;
            const FieldRuleOutcome outcome =
                leave_entry_field(model_, control, rule_options(), program_.messages);
            in_rule_ = false;
            // By now in_rule_ is clear, so the focus move that this may queue counts as an
            // ordinary one: the box it takes the focus from goes through its own leaving rule.
            apply_outcome(control, outcome);
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- showing

void EventEntryWindow::show_model() {
    // Brings the window in line with the model without showing it or bringing it to the front.
    refresh_boxes();
    refresh_menu_state();
}

// activate() is called outright, because a window that is visible and active already gets neither
// a show event nor a new activation. For a hidden window it runs from showEvent() too, which does
// no harm, as it can be repeated.
void EventEntryWindow::show_window() {
    refresh_boxes();
    refresh_menu_state();
    show();
    raise();
    activateWindow();
    activate();
}

bool EventEntryWindow::event(QEvent* e) {
    // Coming back from a message box or the error list is no new activation.
    if (activations_.is_new_activation(*e)) activate();
    return QWidget::event(e);
}

// Covers a plain show() by other code, which does not pass through show_window().
void EventEntryWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    activate();
}

// Fits the window to the options in force: seconds, date order, clock and the rows of the date
// group. It runs at each activation, so an option changed in another window takes effect when the
// user returns.
void EventEntryWindow::activate() {
    set_window_background(*this, "back_colour.jpg");
    // The clock step below works on the model and could leave the event marked as changed. The
    // mark is put back at the end, since a display setting is no edit of the user's.
    const bool changed = model_.event_changed;

    // Kept in a member because show_seconds_boxes() also runs while the user types, when the
    // options need not be read again.
    lat_long_secs_ = option(&ProgramOptions::option_lat_long_secs);
    show_seconds_boxes();

    const bool day_first = option(&ProgramOptions::option_date_format);
    label_dmy_->setText(day_first ? "Day  Month Year" : "Month Day  Year");
    // Both boxes leave the grid before either is put back, because each takes the cell of the
    // other. With the month first, the month goes to column 1 and the day to column 2, under the
    // caption "Month Day  Year".
    date_layout_->removeWidget(box(C::INP_DAY));
    date_layout_->removeWidget(box(C::INP_MONTH));
    date_layout_->addWidget(box(C::INP_DAY), 1, day_first ? 1 : 2);
    date_layout_->addWidget(box(C::INP_MONTH), 1, day_first ? 2 : 1);
    set_tab_order(day_first);

    const bool twelve_hour = option(&ProgramOptions::option_clock_format);
    // This changes the model; the boxes get the result from refresh_boxes() below, which must
    // therefore come after it.
    apply_clock_on_activation(model_, twelve_hour);
    label_am_pm_->setVisible(twelve_hour);
    box(C::inp_am_pm)->setVisible(twelve_hour);

    const bool clock_seconds = option(&ProgramOptions::option_time_input_secs);
    // Hidden by the option alone, whatever the box holds, unlike the seconds of the coordinates.
    // The text stays in the model.
    box(C::inp_secs)->setVisible(clock_seconds);

    // The event in the model may have changed since the last activation, so the rows follow its
    // letter in inp_lz now.
    apply_layout(switch_lmz_fields(model_.text(C::inp_lz)));
    refresh_boxes();
    refresh_menu_state();
    model_.event_changed = changed;

    // A request that is used up once. A step or a refused save sets it before show_window(); if it
    // stayed set, each return from another window would pull the focus back to the first box.
    if (model_.focus_first_field) {
        focus_box(C::inp_event);
        model_.focus_first_field = false;
    }
}

// The close box is refused so that the user leaves by EXIT, where a changed event is offered for
// saving first.
void EventEntryWindow::closeEvent(QCloseEvent* e) {
    if (refuse_user_close(program_.messages, *this, *e)) return;
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- commands

bool EventEntryWindow::leave_focused_box() {
    // Runs the leaving rule for a box that still holds the focus, as when a command starts without
    // the focus having moved. False means that the box was refused and the command must stop.
    // Within a running rule there is nothing more to check, so the answer is true.
    QWidget* focused = focusWidget();
    if (focused == nullptr || in_rule_ || syncing_) return true;
    for (std::size_t i = 0; i < kEntryControlCount; ++i) {
        QWidget* b = boxes_[i];
        // The focus may be on a part inside the box, such as a combo's editor, so a box that
        // contains the focused widget counts as well.
        if (b == nullptr || (b != focused && !b->isAncestorOf(focused))) continue;
        const auto control = static_cast<C>(i);
        in_rule_ = true;
        const FieldRuleOutcome outcome = leave_entry_field(model_, control, rule_options(), program_.messages);
        in_rule_ = false;
        // The focus stays where it is, or goes back to a refused box; the rule's next box
        // is for a user moving on, not for a save.
        refresh_boxes();
        if (outcome.layout) apply_layout(*outcome.layout);
        if (outcome.return_focus) focus_box(control);
        return !outcome.return_focus;
    }
    // The focus is on something else, such as a button, so the last box was dealt with when it was
    // left.
    return true;
}

// The gate before an event is saved or copied to a slot. False means that something was refused,
// and the user has been shown the list if the faults came from the window check.
bool EventEntryWindow::validate_event_entry() {
    // The box holding the focus is left first: a zone typed there fills its meridian and
    // saving (or is refused) before the window's event is checked and used.
    if (!leave_focused_box()) return false;
    // The check fills some empty boxes with placeholders.
    const std::vector<std::string> lines = check_entry_window(model_, rule_options().twelve_hour_clock);
    // Done before the list appears, so the boxes behind it already show the placeholders that the
    // check wrote.
    refresh_boxes();
    if (lines.empty()) return true;
    errors_.show_errors(lines);
    return false;
}

// Saves the event as a new record by taking the bookmark away first, so that the store has no
// existing record to write to.
void EventEntryWindow::add_event() {
    const bool valid = validate_event_entry();
    const std::string kept = model_.event_bookmark;
    model_.event_bookmark.clear();
    bool written = false;
    if (valid) written = store_->save_event();
    // When the check fails or nothing is written, the bookmark is still empty and the old one
    // returns, so a later SAVE EVENT goes to the record it belonged to. When the store has set a
    // new bookmark, that one stays.
    if (model_.event_bookmark.empty()) model_.event_bookmark = kept;
    refresh_boxes();
    hooks_->set_chart_menus();
    // Only a record really written makes the window unchanged.
    if (written) model_.event_changed = false;
}

// Unlike add_event(), this leaves the bookmark in place, so an event read from the table goes back
// to its own record. If the save fails, the event stays marked as changed and will be offered
// again.
void EventEntryWindow::save_event() {
    if (!validate_event_entry()) return;
    if (store_->save_event()) model_.event_changed = false;
    // The boxes show what was saved (an epoch that could not be used is gone); a new event
    // saved has a record now, and DELETE EVENT with it.
    refresh_boxes();
    hooks_->set_chart_menus();
}

// When nothing was deleted the window stays as it is. The change mark is cleared last, because an
// emptied form is no edit to be saved.
void EventEntryWindow::delete_event() {
    if (!store_->delete_entry_event()) return;
    store_->clear_input_form();
    focus_box(C::inp_event);
    model_.event_changed = false;
}

void EventEntryWindow::step_event(bool forward) {
    // The box in use is left first, so that what its rule fills in belongs to the event before the
    // question about saving is asked.
    if (!leave_focused_box()) return;
    bool ok = true;
    store_->save_changed_event_prompt(false, ok);
    // The event has to stay, so it is shown again with the focus in the first box and the
    // recordset has not moved.
    if (!ok) {
        model_.focus_first_field = true;
        model_.new_event_mode = false;
        show_window();
        return;
    }
    // Without an open event table there is nothing to step through.
    db::Recordset* rs = program_.events.events_recordset.get();
    if (!rs) return;
    try {
        if (forward) {
            // A step past the end goes back to the last record. In a table of three, NEXT EVENT on
            // the third reaches the end and shows the third again; PREVIOUS EVENT on the first
            // does the same at the other end.
            rs->move_next();
            if (rs->eof()) rs->move_last();
        } else {
            rs->move_previous();
            if (rs->bof()) rs->move_first();
        }
        // An empty table has no record to show: the window stays as it is.
        if (rs->eof() || rs->bof()) return;
        // The bookmark moves along with the record on show; left behind, it would tie the new
        // texts to the record shown before.
        model_.event_bookmark = store_->current_bookmark();
        store_->show_current_event_record();
    } catch (const FatalError&) {
        // A fatal error goes on to the caller; the handlers below are for failures after which the
        // window can stay in use.
        throw;
    } catch (const RuntimeError& e) {
        // Another program's lock on the file is told, naming it; the window stays as it is.
        if (is_lock(e)) {
            program_.messages.show("VELMORAK",
                                   std::string("The ") + (forward ? "next" : "previous") + " event cannot be read.\n\n" +
                                       locked_events_database_text(program_.events.table_file()),
                                   MessageIcon::Information, MessageButtons::Ok);
        }
        return;
    } catch (const std::exception&) {
        return;
    }
    // Must follow the new bookmark, because DELETE EVENT and the epoch group depend on the record
    // now shown.
    hooks_->set_chart_menus();
    model_.focus_first_field = true;
    model_.new_event_mode = false;
    show_window();
    // Cleared at the very end: activate() puts back the mark it found, and a record just read has
    // not been edited.
    model_.event_changed = false;
}

void EventEntryWindow::next_event() { step_event(true); }
void EventEntryWindow::previous_event() { step_event(false); }

// Asks about a changed event in the same way as a step does, then leaves the search itself to the
// receiver of the signal.
void EventEntryWindow::search_record() {
    if (!leave_focused_box()) return;
    bool ok = true;
    store_->save_changed_event_prompt(false, ok);
    if (ok) {
        Q_EMIT search_requested();
        // The user has saved the edit or given it up by now, so it is not offered a second time.
        model_.event_changed = false;
    } else {
        model_.focus_first_field = true;
        model_.new_event_mode = false;
        show_window();
    }
}

// Copies the event in the window to a chart slot from 1 to 4. It passes two checks: the one on the
// boxes, then the store's own on values without a box.
void EventEntryWindow::store(int slot) {
    if (!validate_event_entry()) return;
    // The stored epoch and milliseconds have no box the check reads: an event read from a
    // table holding what they may not is listed too, and not copied.
    if (const std::vector<std::string> faults = store_->entry_event_faults(); !faults.empty()) {
        errors_.show_errors(faults);
        return;
    }
    store_->store_event_in_slot(slot);
    // Sent after the slot is filled, so a receiver can use the event in it straight away.
    Q_EMIT event_stored(slot);
}

// The box in use must be accepted and the question about a changed event answered before the
// window goes. If either stops it, the window stays open with its texts.
void EventEntryWindow::exit_window() {
    if (!leave_focused_box()) return;
    bool ok = true;
    store_->save_changed_event_prompt(true, ok);
    if (ok) {
        // An edit still marked as changed is one the user chose not to save: it goes
        // with the window, so the next New, search or step does not offer it again.
        model_.event_changed = false;
        hide();
        model_.shown = false;
        // Sent when the window is already hidden and the model says so, so a receiver that brings
        // up another window finds this one gone.
        Q_EMIT exited();
    } else {
        // The window was not hidden on this path, so moving the focus is enough.
        focus_box(C::inp_event);
    }
}

// There are three ways to look a place up: the atlas when its option is on, otherwise the attached
// place window, and without one a signal. The last two carry the place text from the model as the
// search name; the atlas signal carries nothing.
void EventEntryWindow::place_lookup() {
    if (rule_options().pc_atlas) {
        Q_EMIT atlas_lookup_requested();
        return;
    }
    if (place_window_) {
        place_window_->ask_for_place(place_target::event_entry, model_.text(C::inp_place));
    } else {
        Q_EMIT place_lookup_requested(QString::fromStdString(model_.text(C::inp_place)));
    }
}

// Keeps a plain pointer and does not own the place window. The receiver in turn holds a pointer to
// this window, so both must live as long as a look-up can still be answered.
void EventEntryWindow::attach_place_window(PlaceWindow& place_window) {
    place_window_ = &place_window;
    place_window.set_receiver(place_target::event_entry, [this](const PlaceAnswer& answer) {
        // The next box depends on how the place was chosen: L/M/Z after a copy, the day after a
        // double click, and the place box in other cases.
        C focus = C::inp_place;
        if (answer.focus == PlaceAnswerFocus::after_copy) focus = C::inp_lz;
        if (answer.focus == PlaceAnswerFocus::after_double_click) focus = C::INP_DAY;
        // Nothing to deliver: the boxes keep their texts, and just the window and the focus come
        // back.
        if (!answer.deliver) {
            activateWindow();
            focus_box(focus);
            return;
        }
        PlaceHandOver place;
        place.place = answer.place;
        place.coordinates = answer.coordinates;
        activateWindow();
        receive_place(place, focus);
    });
}

// syncing_ is left clear on purpose, so each text that differs travels through box_text_changed()
// into the model and marks the event as changed. A text equal to the old one sends nothing.
void EventEntryWindow::receive_place(const PlaceHandOver& place, EntryControl focus) {
    // Written as typed, so each box's change rule runs.
    set_box_text(box(C::inp_place), QString::fromStdString(place.place));
    // The order must match that of the coordinates handed over: index 1 goes to the N/S box, index
    // 4 to the longitude degrees and index 5 to the E/W box.
    const std::array<C, 8> coordinates = {C::inp_lat_deg, C::inp_lat_ns, C::inp_lat_min,
                                          C::inp_lat_sec, C::inp_long_deg, C::inp_long_ew,
                                          C::inp_long_min, C::inp_long_sec};
    for (std::size_t i = 0; i < coordinates.size(); ++i)
        set_box_text(box(coordinates[i]), QString::fromStdString(place.coordinates[i]));
    focus_box(focus);
}

// Applies the writes in the order given, and the order matters: the zone rule runs in the middle
// of the loop, so a meridian written after the zone replaces the one the rule filled in. Earlier
// writes are in the model by then and survive its refresh.
void EventEntryWindow::receive_writes(const std::vector<EntryWrite>& writes, EntryControl focus) {
    for (const EntryWrite& write : writes) {
        set_box_text(box(write.control), QString::fromStdString(write.text));
        // The zone written fills its meridian at once, also when it was there already.
        if (write.control == C::inp_time_zone) zone_written();
    }
    // Done after the loop, because the letter in inp_lz may be among the writes and decides which
    // rows are on show.
    apply_layout(switch_lmz_fields(model_.text(C::inp_lz)));
    focus_box(focus);
}

// Made at the first request and kept, so later clicks bring the same table to the front. As a
// child of this window it is deleted with it.
void EventEntryWindow::show_zone_table() {
    if (!zone_table_) zone_table_ = new ZoneTableWindow(this);
    zone_table_->show();
    zone_table_->raise();
    zone_table_->activateWindow();
}

}  // namespace velmorak
