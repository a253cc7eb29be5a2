/*
 * Builds the window for a printed series of predictive charts and runs the print. Entries live
 * twice, in the widgets and in model_: take_entries copies the texts into the model, show_entries
 * writes the model back, and the check boxes write to it when toggled. open starts a fresh set,
 * activate fits the layout to the program options, and print_charts checks the entries, fills the
 * chart slots and calls the shell's screen_display. run_series, registered as a page routine,
 * draws the pages and reports back through pages_printed_, refused_ and series_cancelled_.
 */
#include "windows/biography/predictive_print_window.h"
#include "windows/shell/window_fit.h"

#include "common/event_time.h"
#include "common/slot_columns.h"
#include "core/messages.h"
#include "core/time_calendar.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/option_values.h"
#include "data/place_editor.h"
#include "display/canvas.h"
#include "windows/events/atlas_window.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/events/error_list_window.h"
#include "windows/events/place_window.h"
#include "windows/shell/shell.h"
#include "windows/widgets/kept_room.h"
#include "windows/widgets/unit_captions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace velmorak {

namespace {

QString q_predictive_print(const std::string& text) { return QString::fromStdString(text); }

// Each check box: its frame, caption and the choice it stands for.
struct CheckRow {
    const char* name;
    const char* caption;
    // The frame names decide the place in the window, to the last space: "Time Direction" lies
    // under the progressions, "Time Direction " with a trailing space under the biography.
    // Trimming it would merge two frames.
    const char* frame;
    // Gives a reference to the choice, so the same row serves to write it on a toggle and to read
    // it in show_entries. A plain function pointer suffices because the lambdas capture nothing.
    bool& (*choice)(PredictivePrintModel&);
};

#define VELMORAK_CHOICE(field) [](PredictivePrintModel& m) -> bool& { return m.choices.field; }
#define VELMORAK_RATIO(k) [](PredictivePrintModel& m) -> bool& { return m.choices.ratios[k]; }
// Rows appear within their frames in this order, and an inner frame is made when its first row
// comes up. The toggle handlers keep pointers to the rows, so the table has to outlive the window.
const CheckRow kChecks[] = {
    {"geo", "Geocentric", "For all predictive charts", VELMORAK_CHOICE(geo)},
    {"hermetic", "Tychonic", "For all predictive charts", VELMORAK_CHOICE(hermetic)},
    {"lemniscate", "Lemnicentric", "Tarviklogical Biography and ", VELMORAK_CHOICE(lemniscate)},
    {"geo_helio", "Geo/Helio", "Tarviklogical Biography and ", VELMORAK_CHOICE(geo_helio)},
    {"helio", "Heliocentric", "Tarviklogical Biography and ", VELMORAK_CHOICE(helio)},
    {"transit", "Transit Chart", "Transits", VELMORAK_CHOICE(transit)},
    {"progression", "Normal", "Progressions", VELMORAK_CHOICE(progression)},
    {"transit_to_progression", "Transits of Prog. Chart", "Progressions", VELMORAK_CHOICE(transit_to_progression)},
    {"secondary", "Secondary", "Progression Type", VELMORAK_CHOICE(secondary)},
    {"solar_arc", "Solar Arc", "Progression Type", VELMORAK_CHOICE(solar_arc)},
    {"od", "OD (one degree)", "Progression Type", VELMORAK_CHOICE(od)},
    {"forward", "Forward", "Time Direction", VELMORAK_CHOICE(forward)},
    {"backward", "Backward", "Time Direction", VELMORAK_CHOICE(backward)},
    {"prenatal", "PRENATAL", "Tarviklogical Biography", VELMORAK_CHOICE(prenatal)},
    {"lifetime", "LIFETIME", "Tarviklogical Biography", VELMORAK_CHOICE(lifetime)},
    {"birth", "Birth Chart", "Compare with", VELMORAK_CHOICE(birth)},
    {"epoch", "Epoch Chart", "Compare with", VELMORAK_CHOICE(epoch)},
    {"ab", "Prenatal (lifetime only)", "Compare with", VELMORAK_CHOICE(ab)},
    {"eb", "Epoch to Birth", "Time Direction ", VELMORAK_CHOICE(eb)},
    {"be", "Birth to Epoch", "Time Direction ", VELMORAK_CHOICE(be)},
    {"bf", "Birth forward", "Time Direction ", VELMORAK_CHOICE(bf)},
    {"tr1", "Lunar Month = 7 years", "Time Ratio prenatal/actual", VELMORAK_RATIO(0)},
    {"tr2", "10 Lunar Months = 71.6 years", "Time Ratio prenatal/actual", VELMORAK_RATIO(1)},
    {"tr3", "Synodic Month = 7 years", "Time Ratio prenatal/actual", VELMORAK_RATIO(2)},
    {"tr4", "9 Synodic Months = 71.6 years", "Time Ratio prenatal/actual", VELMORAK_RATIO(3)},
    {"tr5", "9 Solar Months = 71.6 years", "Time Ratio prenatal/actual", VELMORAK_RATIO(4)},
    {"linear_time", "mean (linear)", "Time Projection", VELMORAK_CHOICE(linear_time)},
    {"linear_angle", "True", "Time Projection", VELMORAK_CHOICE(linear_angle)},
};
#undef VELMORAK_CHOICE
#undef VELMORAK_RATIO

// The text boxes: name, width in characters, tooltip.
struct BoxRow {
    const char* name;
    // The maximum length in characters; it also picks the pixel width.
    int width;
    const char* tip;
};
const BoxRow kDateBoxes[] = {{"start_day", 2, "Day of the month"}, {"start_month", 2, "Month 1 to 12"},
                             {"start_year", 6, "Year: 0 and negative years are allowed"}};
const BoxRow kTimeBoxes[] = {{"start_hour", 2, "Hour"}, {"start_min", 2, "Minutes"}, {"start_sec", 2, "Seconds"},
                             {"start_am_pm", 2, "am or pm"}};
// The order is that of the coordinates in a PlaceAnswer and of the grid, four boxes for latitude
// and then four for longitude; take_place fills them by index.
const BoxRow kPlaceBoxes[] = {{"lat_deg", 2, "Latitude degrees 0 to 90"}, {"lat_ns", 1, "N or S"},
                              {"lat_min", 2, "Latitude minutes"},         {"lat_sec", 2, "Latitude seconds"},
                              {"long_deg", 3, "Longitude degrees 0 to 180"}, {"long_ew", 1, "E or W"},
                              {"long_min", 2, "Longitude minutes"},       {"long_sec", 2, "Longitude seconds"}};

// Words are matched to captions by position, with runs of spaces skipped. "Hour Mins" against
// three captions sets two and leaves the third as it was; surplus words are dropped.
void set_caption_words(const std::vector<QLabel*>& captions, const std::string& heading) {
    const QStringList words = q_predictive_print(heading).split(' ', Qt::SkipEmptyParts);
    for (std::size_t k = 0; k < captions.size() && k < static_cast<std::size_t>(words.size()); ++k)
        captions[k]->setText(words[static_cast<qsizetype>(k)]);
}

}  // namespace

PredictivePrintWindow::PredictivePrintWindow(Shell& shell) : shell_(shell) {
    setObjectName("predictive_print");
    setWindowTitle("PRINT PREDICTIVE CHARTS");
    installEventFilter(this);
    auto* grid = new QGridLayout(scrolling_window_body(this));
    auto frame = [this](const std::string& name, QWidget* parent) {
        auto* box = new QGroupBox(q_predictive_print(name), parent);
        box->setObjectName(q_predictive_print(name));
        // Keyed by title. A later setObjectName, as with "frame_ab", does not change the key.
        frames_[name] = box;
        return box;
    };
    auto line = [this](const BoxRow& row, QWidget* parent) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(row.name);
        box->setToolTip(row.tip);
        // Qt cuts longer text at this limit whether it is typed or set, so a place name from a
        // look-up is held to 30 characters.
        box->setMaxLength(row.width);
        box->setFixedWidth(row.width > 3 ? 72 : 44);
        box->installEventFilter(this);
        boxes_[row.name] = box;
        // The way back from a widget to its name, which eventFilter needs to choose the field
        // check.
        box_names_[box] = row.name;
        return box;
    };
    auto label = [this](const char* name, const char* text, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        labels_[name] = l;
        return l;
    };

    // Date, time and zone.
    QGroupBox* date = frame("Date", this);
    auto* date_grid = new QGridLayout(date);
    date_grid->addWidget(label("label_dmy", "Day  Month Year", date), 0, 0, 1, 3);
    for (int k = 0; k < 3; ++k) date_grid->addWidget(line(kDateBoxes[k], date), 1, k);
    for (int k = 0; k < 3; ++k) date_grid->addWidget(line(kTimeBoxes[k], date), 3, k);
    // Row 2 lies between the date in row 1 and the time in row 3. The boxes have to exist by now,
    // as their pointers are handed over.
    time_captions_ = add_unit_captions(*date_grid, 2,
                      {{"Hour", boxes_["start_hour"]}, {"Mins", boxes_["start_min"]}, {"Secs", boxes_["start_sec"]}});
    date_grid->addWidget(label("label_am_pm", "am/pm", date), 2, 3);
    date_grid->addWidget(line(kTimeBoxes[3], date), 3, 3);
    date_grid->addWidget(label("Label5", "Time Zone", date), 4, 0, 1, 2);
    time_zone_ = new QComboBox(date);
    time_zone_->setObjectName("time_zone");
    for (const std::string& zone : biography_time_zones()) time_zone_->addItem(q_predictive_print(zone));
    date_grid->addWidget(time_zone_, 5, 0, 1, 4);
    grid->addWidget(date, 0, 0);

    // The check boxes, each in its frame.
    QGroupBox* views = frame("World view", this);
    auto* views_layout = new QVBoxLayout(views);
    QGroupBox* transits = frame("Transits", this);
    auto* transits_layout = new QVBoxLayout(transits);
    QGroupBox* progressions = frame("Progressions", this);
    auto* progressions_layout = new QVBoxLayout(progressions);
    QGroupBox* biography = frame("Tarviklogical Biography", this);
    biography->setObjectName("frame_ab");
    auto* biography_layout = new QGridLayout(biography);
    std::map<std::string, QGroupBox*> inner;
    // Returns the frame of a row, making it on first use. Null means that the row belongs directly
    // in one of the outer frames "Transits", "Progressions" or "Tarviklogical Biography".
    auto inner_frame = [&](const char* name) -> QGroupBox* {
        if (inner.count(name)) return inner[name];
        const std::string n = name;
        QWidget* parent = n == "For all predictive charts" || n == "Tarviklogical Biography and " ? views
                          : n == "Transits"                                                        ? transits
                          : n == "Progressions" || n == "Progression Type" || n == "Time Direction"
                              ? progressions
                              : biography;
        // The null is entered in inner too, so the next row with this name returns at the top, and
        // it counts in the grid row worked out below.
        if (n == "Transits" || n == "Progressions" || n == "Tarviklogical Biography") return inner[name] = nullptr;
        QGroupBox* box = frame(n, parent);
        new QVBoxLayout(box);
        inner[name] = box;
        // The biography frames take grid row inner.size() + 1, which grows with each new frame and
        // stays clear of row 0, where type_row stands: "Compare with" is the eighth entry and goes
        // to row 9.
        if (parent == views) views_layout->addWidget(box);
        else if (parent == progressions) progressions_layout->addWidget(box);
        else biography_layout->addWidget(box, static_cast<int>(inner.size()) + 1, 0, 1, 3);
        return box;
    };
    QWidget* type_row = new QWidget(biography);
    auto* type_layout = new QHBoxLayout(type_row);
    biography_layout->addWidget(type_row, 0, 0, 1, 3);
    for (const CheckRow& row : kChecks) {
        QGroupBox* box = inner_frame(row.frame);
        QWidget* parent = box != nullptr ? static_cast<QWidget*>(box)
                          : std::string(row.frame) == "Transits" ? transits
                          : std::string(row.frame) == "Progressions" ? progressions
                                                                        : type_row;
        auto* check = new QCheckBox(row.caption, parent);
        check->setObjectName(row.name);
        checks_[row.name] = check;
        const CheckRow* r = &row;
        // The model is current as soon as a box is toggled, so take_entries has no need to read
        // the check boxes.
        connect(check, &QCheckBox::toggled, this, [this, r](bool on) { r->choice(model_) = on; });
        if (box != nullptr) box->layout()->addWidget(check);
        else if (parent == transits) transits_layout->addWidget(check);
        else if (parent == progressions) progressions_layout->addWidget(check);
        else type_layout->addWidget(check);
    }
    views_layout->addWidget(new QLabel("transits only", views));
    // "Primary" is shown but not offered: its charts are not calculated.
    auto* primary = new QCheckBox("Primary", frames_["Progression Type"]);
    // It is in neither kChecks nor checks_, so show_entries and the model take no notice of it.
    primary->setObjectName("primary");
    primary->setEnabled(false);
    frames_["Progression Type"]->layout()->addWidget(primary);

    // The transit place.
    auto* same = new QCheckBox("Different location to event", transits);
    same->setObjectName("same_location");
    // Listed in checks_ but not in kChecks: its handler also shows the place frame, and
    // show_entries treats it apart.
    checks_["same_location"] = same;
    transits_layout->addWidget(same);
    QGroupBox* place = frame("Location for Transit Chart", transits);
    place->setObjectName("frame_place");
    auto* place_grid = new QGridLayout(place);
    place_grid->addWidget(new QLabel("Place for Transit Chart", place), 0, 0, 1, 4);
    auto* name = line({"transit_place", 30, "Place for Transit Chart"}, place);
    name->setFixedWidth(220);
    place_grid->addWidget(name, 1, 0, 1, 4);
    auto* look_up = new QPushButton("Atlas…", place);
    look_up->setObjectName("place");
    place_grid->addWidget(look_up, 1, 4);
    place_grid->addWidget(new QLabel("Lat", place), 3, 0);
    place_grid->addWidget(new QLabel("Long", place), 4, 0);
    // Four boxes to a row: k = 5, long_ew, goes to row 3 + 5 / 4 = 4 and column 1 + 5 % 4 = 2.
    for (int k = 0; k < 8; ++k) place_grid->addWidget(line(kPlaceBoxes[k], place), 3 + k / 4, 1 + k % 4);
    place_captions_ = add_unit_captions(*place_grid, 2,
                      {{"Degs", boxes_["lat_deg"]}, {"Min", boxes_["lat_min"]}, {"Sec", boxes_["lat_sec"]}});
    // The transit chart's own place shows only while it is asked for; hidden, its frame
    // keeps its room, so nothing else moves when the box is ticked or cleared.
    keep_room_when_hidden(*place);
    transits_layout->addWidget(place);
    place->setVisible(false);
    connect(same, &QCheckBox::toggled, this, [this, place](bool on) {
        model_.same_location = on;
        place->setVisible(on);
    });
    connect(look_up, &QPushButton::clicked, this, [this] { look_up_place(); });

    grid->addWidget(views, 0, 1);
    grid->addWidget(transits, 1, 0);
    grid->addWidget(progressions, 1, 1);
    grid->addWidget(biography, 0, 2, 2, 1);
    auto* note = new QLabel("NOTE: These options are inclusive so if you were to select all the World Views and all "
                            "the Tarviklogical Biography options you would get almost 900 charts. Select carefully.",
                            this);
    note->setObjectName("Label6");
    note->setWordWrap(true);
    grid->addWidget(note, 2, 0, 1, 3);
    auto* bar = new QHBoxLayout;
    print_ = new QPushButton("PRINT CHARTS", this);
    print_->setObjectName("print_predictive");
    print_->setDefault(true);
    cancel_ = new QPushButton("CANCEL", this);
    cancel_->setObjectName("cancel");
    cancel_->setShortcut(Qt::Key_Escape);
    bar->addWidget(print_);
    bar->addWidget(cancel_);
    grid->addLayout(bar, 3, 0, 1, 3);
    connect(print_, &QPushButton::clicked, this, [this] { print_charts(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });

    // Receives the answer of either look-up window. Without deliver the boxes keep their texts,
    // but the window comes back all the same.
    auto take_place = [this](const PlaceAnswer& answer) {
        if (answer.deliver) {
            boxes_["transit_place"]->setText(q_predictive_print(answer.place));
            for (int k = 0; k < 8; ++k) boxes_[kPlaceBoxes[k].name]->setText(q_predictive_print(answer.coordinates[static_cast<std::size_t>(k)]));
        }
        // Back from its own look-up the window keeps its entries and focus.
        returning_from_lookup_ = true;
        // The flag has to be set before the window is shown: the activation that follows runs
        // activate, which would otherwise lay the window out again and move the focus.
        show();
        raise();
        activateWindow();
    };
    shell.place_window().set_receiver(place_target::predictive_print, take_place);
    shell.place_atlas_window().set_receiver(place_target::predictive_print, take_place);
    shell.set_return_window(ReturnTarget::predictive_print, [this] { show(); });
    // The shell holds this routine under its name; print_charts does not call run_series directly
    // and sees from pages_printed_ whether it ran. The lambda holds this, so the window must exist
    // whenever it is called.
    shell.page_routines()["print_predictive"] = [this](bool) { run_series(); };
}

// Without an options record the clock is the 24-hour one; recordset is tested first, so the option
// is not read from a missing record.
bool PredictivePrintWindow::twelve_hour_clock() const {
    const ProgramOptions& o = shell_.program().program_options;
    return o.recordset && o.option_clock_format();
}

// The defaults have to reach the widgets before activate runs, because activate begins with
// take_entries and would otherwise read the texts of the last use back into the model. The direct
// call fits the layout even if no activation event arrives; a second run gives the same layout.
void PredictivePrintWindow::open() {
    model_.load(twelve_hour_clock());
    show_entries();
    show();
    raise();
    activateWindow();
    activate();
}

void PredictivePrintWindow::activate() {
    // One activation uses the flag up; the next one lays the window out again.
    if (returning_from_lookup_) {
        returning_from_lookup_ = false;
        return;
    }
    // Typed texts are saved first, because show_entries below writes the model over the boxes.
    take_entries();
    Program& p = shell_.program();
    const ProgramOptions& o = p.program_options;
    PredictiveOptionsRead read;
    if (o.recordset) {
        read.option_date_format = o.option_date_format();
        read.option_time_input_secs = o.option_time_input_secs();
        read.option_clock_format = o.option_clock_format();
        read.option_lat_long_secs = o.option_lat_long_secs();
    }
    const bool has_epoch = p.chart_slots.at(slot_column::F_epoch_exists, p.chart_slots.active_slot) == "Y";
    const PredictiveLayout layout = model_.activate(read, has_epoch);
    // Comes after model_.activate, so that seconds it has set to "0" reach their boxes.
    show_entries();
    labels_["label_dmy"]->setText(q_predictive_print(layout.label_dmy));
    auto* date_grid = static_cast<QGridLayout*>(frames_["Date"]->layout());
    QLineEdit* first = boxes_[layout.day_first ? "start_day" : "start_month"];
    QLineEdit* second = boxes_[layout.day_first ? "start_month" : "start_day"];
    // Adding a widget that is already in the grid moves it, so day and month change places without
    // new boxes; the tab order is set to match.
    date_grid->addWidget(first, 1, 0);
    date_grid->addWidget(second, 1, 1);
    setTabOrder(first, second);
    setTabOrder(second, boxes_["start_year"]);
    // The captions take the heading's words in order; "Secs" is shown with its box.
    set_caption_words(time_captions_, layout.label_hms);
    boxes_["start_sec"]->setVisible(layout.seconds_shown);
    labels_["label_am_pm"]->setVisible(layout.am_pm_shown);
    boxes_["start_am_pm"]->setVisible(layout.am_pm_shown);
    frames_["Tarviklogical Biography"]->setVisible(layout.biography_shown);
    set_caption_words(place_captions_, layout.label_dms);
    boxes_["lat_sec"]->setVisible(layout.place_seconds_shown);
    boxes_["long_sec"]->setVisible(layout.place_seconds_shown);
    first->setFocus();
}

void PredictivePrintWindow::take_entries() {
    for (const auto& [name, box] : boxes_) model_.texts[name] = box->text().toStdString();
    model_.texts["time_zone"] = time_zone_->currentText().toStdString();
}

void PredictivePrintWindow::show_entries() {
    for (const auto& [name, box] : boxes_) box->setText(q_predictive_print(model_.text(name)));
    // The list is not editable, so a text that is not among its entries leaves the selection
    // unchanged.
    time_zone_->setCurrentText(q_predictive_print(model_.text("time_zone")));
    for (const CheckRow& row : kChecks) {
        // Signals are held back, since the value comes from the model and the handler would only
        // store it again.
        const QSignalBlocker block(checks_[row.name]);
        checks_[row.name]->setChecked(row.choice(model_));
    }
    checks_["same_location"]->setChecked(model_.same_location);
    // Set outright, because setChecked sends no signal when the state stays the same, and the
    // handler then does not run.
    frames_["Location for Transit Chart"]->setVisible(model_.same_location);
}

// Selects, checks and corrects the text boxes and lays the window out on activation. No event is
// swallowed: each goes on to the base class.
bool PredictivePrintWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto found = box_names_.find(watched);
    // A box being destroyed is no longer a line edit: its last events pass by.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (found != box_names_.end() && box != nullptr) {
        if (event->type() == QEvent::FocusIn) {
            // Delayed until the event in hand is done: a mouse press that brings the focus would
            // set the cursor and clear the selection. With box as context the call lapses if the
            // box is destroyed.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut && isVisible()) {
            std::string text = box->text().toStdString();
            const bool refused = check_predictive_field(found->second, text, twelve_hour_clock(),
                                                        shell_.program().messages);
            // Written back even on refusal, as the check may have changed it: letters raised to
            // upper case, or 12 turned into 0.
            box->setText(q_predictive_print(text));
            // The focus is still moving while FocusOut is handled, so it is taken back once that
            // change is over.
            if (refused) QTimer::singleShot(0, box, [box] { box->setFocus(); });
        }
    } else if (watched == this && event->type() == QEvent::WindowActivate) {
        activate();
    }
    return QWidget::eventFilter(watched, event);
}

void PredictivePrintWindow::look_up_place() {
    Program& p = shell_.program();
    // The boxes are read first, because the typed place is handed on to the look-up.
    take_entries();
    returning_from_lookup_ = true;
    bool atlas = false;
    try {
        // The atlas is chosen when there is an options record with pc_atlas set; a field whose
        // reading throws counts as off, and the place window is used.
        atlas = p.chart_options.recordset && option_flag(p.chart_options.field("pc_atlas"));
    } catch (const std::exception&) {
        atlas = false;
    }
    if (atlas) shell_.place_atlas_window().ask_for_place(place_target::predictive_print, model_.text("transit_place"));
    else shell_.place_window().ask_for_place(place_target::predictive_print, model_.text("transit_place"));
}

// True is returned when the series ran to its end. A refused check, a cancelled print dialog or a
// cancelled series gives false and leaves the window open with its entries.
bool PredictivePrintWindow::print_charts() {
    take_entries();
    Program& p = shell_.program();
    ChartSlots& slots = p.chart_slots;
    const std::string calendar = slots.at(slot_column::F_gj, slots.active_slot);
    const bool has_epoch = slots.at(slot_column::F_epoch_exists, slots.active_slot) == "Y";
    const std::vector<std::string> lines = check_predictive_input(model_, calendar.empty() ? "G" : calendar, has_epoch);
    if (!lines.empty()) {
        shell_.error_list().show_errors(lines);
        const ProgramOptions& o = p.program_options;
        boxes_[!o.recordset || o.option_date_format() ? "start_day" : "start_month"]->setFocus();
        return false;
    }
    // Filled once the check has passed, so refused entries leave slots 8 to 11 untouched. The
    // header text below reads slot 9 and needs this done first.
    build_predictive_slots(slots, model_, twelve_hour_clock());
    const ProgramOptions& o = p.program_options;
    DateClockTextOptions text_options;
    if (o.recordset) text_options = {o.option_date_format(), o.option_clock_format(), o.option_time_output_secs()};
    p.predictive_options.transit_place_text = predictive_moment_text(slots, text_options);
    p.display.chart_key = "predictive";
    p.display.print_to_printer = true;
    shell_.load_colour_sets();
    p.chart_window.flags.adjust_time_allowed = false;
    p.chart_window.chart_popup_allowed = false;
    p.display.return_window = "predictive_print";
    // -1 stands for a series that never started: run_series sets 0 as it begins, so a cancelled
    // print dialog can be told from a series with no page printed yet.
    pages_printed_ = -1;
    refused_ = 0;
    series_cancelled_ = false;
    {
        // However the run ends, the document ends with the pages drawn.
        struct Finish {
            Canvas& canvas;
            ~Finish() { finish_printing(canvas); }
        } finish{shell_.canvas()};
        shell_.screen_display();
    }
    if (pages_printed_ < 0 || series_cancelled_) {
        // The print dialog or the series was cancelled: the window stays with its
        // entries, so that the choices can be narrowed and printed again.
        show();
        raise();
        return false;
    }
    // Only the model is cleared here; the check box itself catches up when activate next calls
    // show_entries.
    model_.same_location = false;
    hide();
    return true;
}

void PredictivePrintWindow::run_series() {
    Program& p = shell_.program();
    ChartSlots& slots = p.chart_slots;
    const bool has_epoch = slots.at(slot_column::F_epoch_exists, slots.active_slot) == "Y";
    const std::vector<PredictivePage> pages = predictive_pages(model_.choices, has_epoch);
    read_aspect_set(p.aspect_set, p.messages, p.current_option_set.current_aspect_set);
    ChartCalculationContext calculation = chart_calculation_context(p);
    QProgressDialog progress("", "CANCEL", 0, static_cast<int>(pages.size()), this);
    progress.setWindowTitle("PRINT PREDICTIVE CHARTS");
    // The series holds the chart slots and the print job until it ends: nothing else of
    // the program may start meanwhile.
    progress.setWindowModality(Qt::ApplicationModal);
    // Zero drops Qt's waiting time, so CANCEL is at hand from the first page.
    progress.setMinimumDuration(0);
    cancel_requested_ = false;
    connect(&progress, &QProgressDialog::canceled, this, [this] { cancel_requested_ = true; });
    pages_printed_ = 0;
    Canvas& canvas = shell_.canvas();
    // The callbacks are given by position, in the order the context expects, and refer to locals
    // of this method, so they must not be used after it returns.
    PredictiveSeriesContext context{
        slots,
        p.chart_request,
        p.predictive_options,
        [&slots](std::int16_t slot) { return event_julian_day(event_time_fields(slots.columns(slot))); },
        [&] {
            // The value is read from the shared calculation state, so the chart of the active
            // event has to be calculated immediately before.
            calculate_chart(calculation, slot_table(slots), slots.active_slot, 0);
            return p.calculation.time.time_te[0];
        },
        [&](double jd) {
            // The pair copies the two longitudes, so a later calculation for another date does not
            // alter them.
            calculate_positions(calculation, jd);
            const auto& longitudes = p.calculation.position_lists.geo_longitudes;
            return std::pair{longitudes[1], longitudes[2]};
        },
        [&](const PredictivePage& page) {
            // The world view and the display area are set before the drawing routine, which is
            // found by name as "display_" plus the page's chart key. The page is ended and counted
            // after it, whether or not a routine was found.
            p.display.world_view = page.world_view;
            set_display_area(canvas);
            const auto routine = shell_.page_routines().find("display_" + page.chart_key);
            if (routine != shell_.page_routines().end() && routine->second) routine->second(false);
            print_new_page(canvas);
            ++pages_printed_;
        },
        [&](int page, int count) {
            progress.setLabelText(QString("page %1 of %2").arg(page).arg(count));
            // page counts from 1, so the bar shows the pages finished before it: page 1 of 12
            // stands at 0.
            progress.setValue(page - 1);
            // Processing events lets a click on CANCEL set the flag before it is returned; false
            // asks the series to stop.
            QApplication::processEvents();
            return !cancel_requested_;
        }};
    refused_ = print_predictive_series(context, model_.choices, pages);
    progress.setValue(static_cast<int>(pages.size()));
    // A cancel that comes when the last page is out does not count: 12 of 12 is a finished series,
    // 5 of 12 a cancelled one.
    series_cancelled_ = cancel_requested_ && pages_printed_ < static_cast<int>(pages.size());
    if (series_cancelled_)
        p.messages.show("PRINT PREDICTIVE CHARTS",
                        "Printing cancelled after " + std::to_string(pages_printed_) + " of " +
                            counted(static_cast<long long>(pages.size()), "page", "pages") +
                            ": the pages printed so far make the document.",
                        MessageIcon::Information, MessageButtons::Ok);
    if (refused_ > 0)
        p.messages.show("PRINT PREDICTIVE CHARTS",
                        std::to_string(refused_) +
                            (refused_ == 1 ? " biography chart was" : " biography charts were") +
                            " left out: the true projection found no prenatal moment for it",
                        MessageIcon::Information, MessageButtons::Ok);
}

// The window is hidden, not destroyed, so the callbacks it gave the shell can still be called;
// open loads fresh entries next time.
void PredictivePrintWindow::cancel() {
    model_.same_location = false;
    hide();
}

void PredictivePrintWindow::closeEvent(QCloseEvent* event) {
    // The close box does what CANCEL does.
    cancel();
    event->accept();
}

// Looks up without adding: an unknown name gives null, where operator[] would enter an empty
// pointer.
QLineEdit* PredictivePrintWindow::box(const std::string& name) const {
    const auto found = boxes_.find(name);
    return found == boxes_.end() ? nullptr : found->second;
}

QCheckBox* PredictivePrintWindow::check(const std::string& name) const {
    const auto found = checks_.find(name);
    return found == checks_.end() ? nullptr : found->second;
}

// The name is the title the frame was made with, "Tarviklogical Biography" and not "frame_ab".
QGroupBox* PredictivePrintWindow::frame(const std::string& name) const {
    const auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second;
}

}  // namespace velmorak
