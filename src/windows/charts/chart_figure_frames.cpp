/*
 * Builds and runs two frames of the chart window: the planetary motion display and the search for
 * aspect figures. For the motion, the widgets are read into a MotionFrame, display_motion turns
 * that into a chart request, and draw_motion, registered as a page routine, does the drawing;
 * drawn_ is shared by the two. For the search, the buttons call pattern_, which in turn calls back
 * into this class to load events, calculate charts and show windows. Both jobs report through one
 * progress dialog, which step_progress makes when first needed and end_progress removes. The
 * frames must be built before their widgets can be read or set.
 */
#include "windows/charts/chart_figure_frames.h"

#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/chart_options.h"
#include "display/chart_page_context.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/charts/chart_drawings.h"
#include "windows/charts/chart_window.h"
#include "windows/events/error_list_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/events/event_search_model.h"
#include "windows/events/event_search_window.h"
#include "windows/shell/shell.h"
#include "windows/widgets/focus_handlers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmorak {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString q_figure_frames(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The position in this table is also the index into bodies_ and the ticks, and choose_view reaches
// the boxes by the value of MotionBody. The names, the captions below and that enumeration must
// therefore keep the same order.
constexpr std::array<const char*, kMotionBodies> kBodyNames = {
    "sun", "moon", "earth", "mercury", "venus", "mars", "jupiter", "saturn",
    "uranus", "neptune", "pluto", "chiron", "vesta", "juno", "ceres", "pallas",
};
constexpr std::array<const char*, kMotionBodies> kBodyCaptions = {
    "Sun", "Moon", "Earth", "Mercury", "Venus", "Mars", "Jupiter", "Saturn",
    "Uranus", "Neptune", "Pluto", "Chiron", "Vesta", "Juno", "Ceres", "Pallas",
};
// Day, month, year for the start, then the same for the end. Other code counts on this: row * 3 is
// a row's day field, and the index modulo 3 tells which part of the date a field holds.
constexpr std::array<const char*, 6> kDateNames = {"start_day", "start_month", "start_year",
                                                   "end_day",   "end_month",   "end_year"};

// A child widget does not paint its own background unless autoFillBackground is on, so without it
// the grey set in the palette would not show.
void grey_frame(QFrame& frame) {
    frame.setFrameShape(QFrame::Panel);
    frame.setAutoFillBackground(true);
    QPalette p = frame.palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    p.setColor(QPalette::WindowText, Qt::black);
    frame.setPalette(p);
}

QLabel* bold_label(const char* name, const char* text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Hands the widget back with its own type, so that it can be made, named and stored in one
// expression. The names are what control() looks widgets up by.
template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

// pattern_ receives this object as the one to call back. The page routine captures this as well,
// so the object must live as long as the shell may run that routine.
ChartFigureFrames::ChartFigureFrames(Shell& shell)
    : shell_(shell),
      pattern_(shell.program().chart_slots, shell.program().display, shell.program().chart_window,
               shell.program().calculation, *this) {
    shell_.page_routines()["display_planets_motion"] = [this](bool) { draw_motion(); };
    shell_.program().windows.register_window("pl_motion", [](const std::string&) {});
}

// Defaulted here, where QProgressDialog is a complete type, as deleting the dialog that progress_
// owns requires.
ChartFigureFrames::~ChartFigureFrames() = default;

void ChartFigureFrames::build(QFrame& motion, QFrame& pattern) {
    motion_ = &motion;
    pattern_frame_ = &pattern;
    build_motion(motion);
    build_pattern(pattern);
}

// ---- The planetary motion frame --------------------------------------------------------

void ChartFigureFrames::build_motion(QFrame& frame) {
    // Lays out the frame from top to bottom and keeps pointers to the widgets that are read or
    // changed later. The widgets belong to their Qt parents, so nothing here needs deleting by
    // hand.
    grey_frame(frame);
    auto* column = new QVBoxLayout(&frame);
    column->addWidget(bold_label("Label3", "Display Planetary Motion", &frame));
    date_header_ = named(new QLabel("Month Day  Year", &frame), "date_header");
    column->addWidget(date_header_);
    for (int row = 0; row < 2; ++row) {
        auto* line = new QWidget(&frame);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* caption = named(new QLabel(row == 0 ? "&From:" : "&To:", line), row == 0 ? "Label1" : "Label2");
        caption->setFixedWidth(40);
        layout->addWidget(caption);
        for (int k = 0; k < 3; ++k) {
            // Turns row and column into one index: the second row's third field is 1 * 3 + 2 = 5,
            // end_year.
            const int index = row * 3 + k;
            auto* edit = named(new QLineEdit(line), kDateNames[static_cast<std::size_t>(index)]);
            edit->setFixedWidth(k == 2 ? 60 : 40);
            edit->installEventFilter(this);
            dates_[static_cast<std::size_t>(index)] = edit;
            layout->addWidget(edit);
        }
        // The & in the caption makes a keyboard shortcut, which works only through a buddy: Alt+F
        // goes to field 0 and Alt+T to field 3.
        caption->setBuddy(dates_[static_cast<std::size_t>(row * 3)]);
        layout->addStretch();
        column->addWidget(line);
        (row == 0 ? start_row_ : end_row_) = line;
    }

    auto* grid = new QGridLayout;
    for (int k = 0; k < kMotionBodies; ++k) {
        auto* box = named(new QCheckBox(kBodyCaptions[static_cast<std::size_t>(k)], &frame),
                          kBodyNames[static_cast<std::size_t>(k)]);
        bodies_[static_cast<std::size_t>(k)] = box;
        grid->addWidget(box, k / 4, k % 4);
    }
    column->addLayout(grid);

    auto* views = new QGroupBox(&frame);
    auto* view_layout = new QGridLayout(views);
    const std::array<std::pair<const char*, const char*>, 4> view_names = {{
        {"motion_geo", "&Geocentric"},
        {"motion_hel", "&Heliocentric"},
        {"motion_lem", "&Lemnicentric"},
        {"motion_lem_3d", "Lemnicentric &3D"},
    }};
    auto* group = new QButtonGroup(views);
    for (int k = 0; k < 4; ++k) {
        auto* button = named(new QRadioButton(view_names[static_cast<std::size_t>(k)].second, views),
                             view_names[static_cast<std::size_t>(k)].first);
        group->addButton(button, k);
        views_[static_cast<std::size_t>(k)] = button;
        view_layout->addWidget(button, k / 2, k % 2);
        // The position k is cast to MotionView, so view_names must follow the order of that
        // enumeration. The clicked signal comes from the user's click and not from setChecked,
        // which is why set_motion_frame calls choose_view itself.
        connect(button, &QRadioButton::clicked, this,
                [this, k] { shell_.guarded([&] { choose_view(static_cast<MotionView>(k)); }); });
    }
    column->addWidget(views);

    rot_text_ = named(new QLabel("To see the lemniscates adjust the X,Y and Z axes, especially the Y axis.", &frame),
                      "Rot_text");
    rot_text_->setWordWrap(true);
    column->addWidget(rot_text_);
    auto* rotations = new QHBoxLayout;
    const std::array<const char*, 3> rot_names = {"rot_x", "rot_y", "rot_z"};
    const std::array<const char*, 3> rot_captions = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k) {
        auto* combo = named(new QComboBox(&frame), rot_names[static_cast<std::size_t>(k)]);
        combo->setEditable(true);
        // Offers 0, 10, 20 and so on up to 90; as the box is editable, other texts can be typed,
        // and motion_frame takes them as they stand.
        for (int degrees = 0; degrees <= 90; degrees += 10) combo->addItem(QString::number(degrees));
        combo->setToolTip(QString("Rotation about the %1 axis in degrees").arg(rot_captions[static_cast<std::size_t>(k)]));
        auto* label = new QLabel(rot_captions[static_cast<std::size_t>(k)], &frame);
        label->setBuddy(combo);
        rot_labels_[static_cast<std::size_t>(k)] = label;
        rotations_[static_cast<std::size_t>(k)] = combo;
        rotations->addWidget(label);
        rotations->addWidget(combo);
    }
    rotations->addStretch();
    column->addLayout(rotations);
    auto* hint = named(new QLabel("Distances are not to scale and for best results only select a few planets.", &frame),
                       "label4");
    hint->setWordWrap(true);
    column->addWidget(hint);
    auto* display = named(new QPushButton("&DISPLAY", &frame), "display_motion");
    // In a dialog, an auto-default button would be pressed by Enter in one of the date fields.
    display->setAutoDefault(false);
    connect(display, &QPushButton::clicked, this, [this] { shell_.guarded([&] { display_motion(); }); });
    column->addWidget(display);

    const QDate today = QDate::currentDate();
    // Comes last because set_motion_frame writes to the fields, boxes, view buttons and rotation
    // boxes, which must exist by then.
    set_motion_frame(default_motion_frame(today.day(), today.month(), today.year()));
    frame.adjustSize();
}

// Reads the widgets into a plain value. Dates and angles are passed on as the texts typed, with no
// check here, and the view keeps the default of MotionFrame should no button be checked.
MotionFrame ChartFigureFrames::motion_frame() const {
    MotionFrame f;
    std::array<std::string*, 6> texts = {&f.start_day, &f.start_month, &f.start_year,
                                         &f.end_day,   &f.end_month,   &f.end_year};
    for (std::size_t k = 0; k < 6; ++k) *texts[k] = dates_[k]->text().toStdString();
    for (std::size_t k = 0; k < bodies_.size(); ++k) f.ticks[k] = bodies_[k]->isChecked();
    for (std::size_t k = 0; k < views_.size(); ++k)
        if (views_[k]->isChecked()) f.view = static_cast<MotionView>(k);
    f.rot_x = rotations_[0]->currentText().toStdString();
    f.rot_y = rotations_[1]->currentText().toStdString();
    f.rot_z = rotations_[2]->currentText().toStdString();
    return f;
}

// The counterpart of motion_frame, using the same order of the six date texts.
void ChartFigureFrames::set_motion_frame(const MotionFrame& f) {
    const std::array<const std::string*, 6> texts = {&f.start_day, &f.start_month, &f.start_year,
                                                     &f.end_day,   &f.end_month,   &f.end_year};
    for (std::size_t k = 0; k < 6; ++k) dates_[k]->setText(q_figure_frames(*texts[k]));
    for (std::size_t k = 0; k < bodies_.size(); ++k) bodies_[k]->setChecked(f.ticks[k]);
    views_[static_cast<std::size_t>(f.view)]->setChecked(true);
    rotations_[0]->setCurrentText(q_figure_frames(f.rot_x));
    rotations_[1]->setCurrentText(q_figure_frames(f.rot_y));
    rotations_[2]->setCurrentText(q_figure_frames(f.rot_z));
    // Must follow the lines above: choose_view starts by reading the frame back from the widgets,
    // so calling it earlier would work on the old ticks.
    choose_view(f.view);
}

// Passes the current frame to choose_motion_view, then writes back the ticks and shows or hides
// the controls as it answers. Dates and angles are not written back, so what the user typed stays.
// Mercury, Venus and Mars are not touched by the show calls and remain visible in each view.
void ChartFigureFrames::choose_view(MotionView view) {
    MotionFrame f = motion_frame();
    const MotionViewControls shown = choose_motion_view(f, view);
    for (std::size_t k = 0; k < bodies_.size(); ++k) bodies_[k]->setChecked(f.ticks[k]);
    using enum MotionBody;
    auto show = [&](MotionBody body, bool visible) { bodies_[static_cast<std::size_t>(body)]->setVisible(visible); };
    show(sun, shown.sun);
    show(moon, shown.moon);
    show(earth, shown.earth);
    for (MotionBody body : {jupiter, saturn, uranus, neptune, pluto, chiron, vesta, juno, ceres, pallas})
        show(body, shown.jupiter_to_pallas);
    rot_text_->setVisible(shown.rotations);
    for (std::size_t k = 0; k < 3; ++k) {
        rotations_[k]->setVisible(shown.rotations);
        rot_labels_[k]->setVisible(shown.rotations);
    }
    // Hidden controls leave their space behind until the frame is sized again.
    if (motion_) motion_->adjustSize();
}

// Puts the day and month fields in the order of the date format. Only their places in the layout
// change: dates_ keeps day, month, year, so reading and checking the fields do not depend on the
// order shown. Before the frame is built there is no header and the call does nothing.
void ChartFigureFrames::order_date_fields(bool day_first, std::string_view header) {
    if (!date_header_) return;
    date_header_->setText(q_figure_frames(header));
    for (int row = 0; row < 2; ++row) {
        auto* layout = static_cast<QHBoxLayout*>((row == 0 ? start_row_ : end_row_)->layout());
        QLineEdit* day = dates_[static_cast<std::size_t>(row * 3)];
        QLineEdit* month = dates_[static_cast<std::size_t>(row * 3 + 1)];
        // The layout holds caption, two fields, year and stretch. With both fields taken out, the
        // year moves up to place 1; putting them back at 1 and 2 pushes it to 3 again.
        // removeWidget neither deletes nor hides the fields.
        layout->removeWidget(day);
        layout->removeWidget(month);
        layout->insertWidget(1, day_first ? day : month);
        layout->insertWidget(2, day_first ? month : day);
        // The tab order does not follow the layout, so it is set to match: first field, second
        // field, then the year.
        QWidget::setTabOrder(day_first ? day : month, day_first ? month : day);
        QWidget::setTabOrder(day_first ? month : day, dates_[static_cast<std::size_t>(row * 3 + 2)]);
    }
}

void ChartFigureFrames::focus_start_day() {
    if (dates_[0]) dates_[0]->setFocus();
}

// Watches the six date fields: entering one selects its text, leaving one checks it. The event is
// passed on in either case, so the field still handles its own focus.
bool ChartFigureFrames::eventFilter(QObject* watched, QEvent* event) {
    for (std::size_t k = 0; k < dates_.size(); ++k) {
        if (watched != dates_[k]) continue;
        QLineEdit* edit = dates_[k];
        if (event->type() == QEvent::FocusIn) {
            // Deferred until the events at hand are done, since the mouse click that brought the
            // focus is handled afterwards and would clear the selection. With edit as the timer's
            // context, nothing runs if the field is destroyed first.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        } else if (event->type() == QEvent::FocusOut && edit->isVisible() &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // Checked when the user leaves the field within the window, not when another
            // window (a message, the progress of a drawing) comes in front.
            // Only a refused text keeps the focus.
            if (FocusHandlers::focus_returning_elsewhere(edit)) break;
            // Both rows share one set of checks: field 4, end_month, gives 4 % 3 = 1, the same as
            // start_month.
            const auto field = static_cast<MotionDateField>(k % 3);
            // Starts as false, so that a check which ends in an error inside guarded does not hold
            // the user in the field.
            bool refused = false;
            shell_.guarded([&] {
                refused = motion_date_field_refused(field, edit->text().toStdString(), shell_.program().messages);
            });
            if (refused) FocusHandlers::take_focus_back(edit);
        }
        break;
    }
    return QObject::eventFilter(watched, event);
}

// step_progress lets the windows handle events in the middle of a drawing, so a second press of
// DISPLAY can arrive here before the first has finished. running_, which draw_motion sets, turns
// it away.
void ChartFigureFrames::display_motion() {
    // One drawing at a time: the window stays as it is while a chart is drawn.
    if (running_) return;
    Program& p = shell_.program();
    // The namespace is spelled out because the member of the same name hides the free function;
    // the other calls written this way below need it for the same reason.
    velmorak::display_motion(motion_frame(), p.display, p.chart_window, *this, drawn_);
}

// Runs when the output driver calls for display_planets_motion. The calculation context is a local
// declared before the drawing, so it outlives the inputs that point into it.
void ChartFigureFrames::draw_motion() {
    Program& p = shell_.program();
    ChartCalculationContext calculation = chart_calculation_context(p);
    MotionDrawing drawing{shell_.chart_drawings().context(), chart_inputs(calculation), {}};
    drawing.progress = [this](double done) { return step_progress(done, "Drawing the planetary motion chart ..."); };
    running_ = true;
    try {
        display_planets_motion(drawing, drawn_);
    } catch (...) {
        // Both must be undone before the error goes on: with running_ left true, DISPLAY would do
        // nothing from then on, and the progress dialog would stay up.
        running_ = false;
        end_progress();
        throw;
    }
    running_ = false;
    end_progress();
}

// Shows how far a job has come, done running from 0 to 1, and returns false once the user has
// cancelled. The first call of a job makes the dialog, and the label counts only then; later calls
// move the bar of the one already there.
bool ChartFigureFrames::step_progress(double done, const char* label) {
    if (!progress_) {
        QWidget* parent = motion_ ? motion_->window() : nullptr;
        progress_ = std::make_unique<QProgressDialog>(label, "&Cancel", 0, 1000, parent);
        progress_->setObjectName("progress");
        progress_->setWindowTitle("VELMORAK");
        progress_->setWindowModality(Qt::ApplicationModal);
        // Jobs expected to end within 400 milliseconds do not bring the dialog up.
        progress_->setMinimumDuration(400);
        // With these two on, the dialog would reset and hide itself on reaching 1000, while the
        // job may still have work to do. Taking it down is left to end_progress.
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->setValue(0);
        // An invalid timer makes the step below run on the first call of each job instead of
        // waiting 50 milliseconds.
        since_.invalidate();
    }
    // The windows' events (Cancel among them) run about twenty times a second.
    if (!since_.isValid() || since_.elapsed() >= 50) {
        // A done of 0.25 puts the bar at 250 of 1000; values outside 0 to 1 are held to the ends.
        progress_->setValue(static_cast<int>(std::clamp(done, 0.0, 1.0) * 1000.0));
        QCoreApplication::processEvents();
        // Started after the events have run, so the time they took does not count and the job gets
        // its full 50 milliseconds before the next pause.
        since_.start();
    }
    return !progress_->wasCanceled();
}

// May be called with no dialog there. Destroying it, not just hiding it, gives the next job its
// own label and a Cancel that has not been pressed.
void ChartFigureFrames::end_progress() {
    if (!progress_) return;
    progress_->hide();
    progress_.reset();
}

// ---- The aspect-figure frame -----------------------------------------------------------

void ChartFigureFrames::build_pattern(QFrame& frame) {
    grey_frame(frame);
    auto* column = new QVBoxLayout(&frame);
    auto* details = new QGroupBox("Event details", &frame);
    auto* detail_column = new QVBoxLayout(details);
    ap_event_ = named(new QLabel(details), "ap_event");
    ap_firstname_ = named(new QLabel(details), "ap_firstname");
    ap_surname_ = named(new QLabel(details), "ap_surname");
    for (QLabel* label : {ap_event_, ap_firstname_, ap_surname_}) detail_column->addWidget(label);
    column->addWidget(details);

    // A reference to the search's own choices, not a copy: the star and allowance buttons below
    // write straight into it, and their closures keep the reference, so pattern_ must outlive the
    // frame's buttons.
    PatternFrame& choices = pattern_.frame();
    // Makes a titled box of radio buttons, numbered from 0 in the order listed, and calls chosen
    // with the number of the one clicked. The button numbered checked starts out on, but that does
    // not call chosen, so pattern_ begins with its own starting choices, not with what is set
    // here.
    auto option_group = [&](const char* title, std::initializer_list<std::pair<const char*, const char*>> options,
                            int columns, int checked, const std::function<void(int)>& chosen) {
        auto* box = new QGroupBox(title, &frame);
        auto* grid = new QGridLayout(box);
        auto* group = new QButtonGroup(box);
        int k = 0;
        for (const auto& [name, caption] : options) {
            auto* button = named(new QRadioButton(caption, box), name);
            group->addButton(button, k);
            grid->addWidget(button, k / columns, k % columns);
            if (k == checked) button->setChecked(true);
            // chosen and k are copied into the closure, as the loop counter and the caller's
            // function are gone by the time of a click.
            if (chosen) connect(button, &QRadioButton::clicked, this, [this, chosen, k] { shell_.guarded([&] { chosen(k); }); });
            ++k;
        }
        column->addWidget(box);
        return box;
    };
    option_group("Select Chart Type", {{"ap_standard", "Standard"}, {"ap_star", "Star Chart"}}, 2, 1,
                 [this](int k) { pattern_.choose_chart_type(k == 0 ? PatternChartType::standard : PatternChartType::star); });
    // The number is cast to PatternView, so the four entries must stay in the order of that
    // enumeration.
    option_group("Select World View",
                 {{"ap_geo", "Geocentric"}, {"ap_helio", "Heliocentric"}, {"ap_lemni", "Lemnicentric"}, {"ap_her", "Tychonic"}},
                 2, 0, [this](int k) { pattern_.choose_view(static_cast<PatternView>(k)); });

    auto* orb_box = new QGroupBox("Select search orb", &frame);
    auto* orb_layout = new QVBoxLayout(orb_box);
    auto* orb = named(new QComboBox(orb_box), "ap_search_orb");
    for (std::string_view text : search_orb_texts()) orb->addItem(q_figure_frames(text));
    orb->setCurrentText("2 degs");
    orb->setToolTip("Orb for all the planets etc. ");
    // textActivated answers to a choice by the user, so the starting text set above does not reach
    // choose_orb.
    connect(orb, &QComboBox::textActivated, this,
            [this](const QString& text) { pattern_.choose_orb(text.toStdString()); });
    orb_layout->addWidget(orb);
    column->addWidget(orb_box);

    auto* stars = option_group("No sides to aspect star",
                               {{"ap_star_1", "Conj"}, {"ap_star2", "Opp"}, {"ap_star3", "3"}, {"ap_star_4", "4"},
                                {"ap_star5", "5"}, {"ap_star6", "6"}, {"ap_star7", "7"}, {"ap_star8", "8"},
                                {"ap_star_9", "9"}, {"ap_star_kite", "Kite"}, {"ap_none", "None"}},
                               4, 10, [&choices](int k) {
                                   // Set on each click, so choosing anything other than Kite turns
                                   // the kite off again.
                                   choices.figure.kite = k == 9;
                                   // Buttons 0 to 8 stand for 1 to 9 points: Conj gives 1, Opp
                                   // gives 2, and the button marked 9 is number 8 and gives 9.
                                   // Kite leaves star_points as it was, and None sets it to 0.
                                   if (k < 9) choices.figure.star_points = k + 1;
                                   if (k == 10) choices.figure.star_points = 0;
                               });
    stars->findChild<QRadioButton*>("ap_star_kite")->setToolTip("A figure made up of two aspects of 30 degs and two of 150.");
    // The button's number is itself the count of points that may be empty: Complete is 0, -1 is 1
    // and -2 is 2.
    auto* allowance = option_group("For stars of 5 or more sides",
                                   {{"ap_complete", "Complete"}, {"ap_minus_1", "-1"}, {"ap_minus_2", "-2"}}, 3, 0,
                                   [&choices](int k) { choices.figure.empty_points = k; });
    allowance->findChild<QRadioButton*>("ap_complete")->setToolTip("All points of the aspect star must have a planet, asc. etc.");
    allowance->findChild<QRadioButton*>("ap_minus_1")->setToolTip("One of the aspect star points may not have a planet");
    allowance->findChild<QRadioButton*>("ap_minus_2")->setToolTip("Two points of the aspect star may not have a planet");

    auto* browse = new QHBoxLayout;
    auto* back = named(new QPushButton("SEARCH &BACKWARDS", &frame), "ap_back");
    auto* forward = named(new QPushButton("SEARCH &FORWARDS", &frame), "ap_forward");
    for (QPushButton* b : {back, forward}) {
        b->setAutoDefault(false);
        browse->addWidget(b);
    }
    connect(back, &QPushButton::clicked, this, [this] { shell_.guarded([&] { pattern_.search(false); }); });
    connect(forward, &QPushButton::clicked, this, [this] { shell_.guarded([&] { pattern_.search(true); }); });
    column->addLayout(browse);

    auto* copy = new QGroupBox("Copy to Event Number", &frame);
    auto* copy_row = new QHBoxLayout(copy);
    for (int n = 1; n <= 4; ++n) {
        auto* button = new QPushButton(QString::number(n), copy);
        button->setObjectName(QString("ap_%1").arg(n));
        button->setAutoDefault(false);
        button->setToolTip(QString("Make the event shown event %1 of the main window").arg(n));
        connect(button, &QPushButton::clicked, this, [this, n] { shell_.guarded([&] { pattern_.copy_to_event(n); }); });
        copy_row->addWidget(button);
    }
    column->addWidget(copy);
    auto* leave = named(new QPushButton("E&XIT", &frame), "ap_exit");
    leave->setAutoDefault(false);
    connect(leave, &QPushButton::clicked, this, [this] { shell_.guarded([&] { pattern_.exit(); }); });
    column->addWidget(leave);
    frame.adjustSize();
}

// Finds a widget by its object name, looking in the motion frame first and then in the search
// frame. Gives nullptr when neither has it or the frames are not built yet.
QWidget* ChartFigureFrames::control(const char* name) const {
    for (QFrame* frame : {motion_, pattern_frame_}) {
        if (!frame) continue;
        if (auto* found = frame->findChild<QWidget*>(QString::fromUtf8(name))) return found;
    }
    return nullptr;
}

bool ChartFigureFrames::enter_pattern_search(std::vector<std::string> bookmarks, int selected) {
    // The frame lives on the chart window, made here if it is not there yet.
    shell_.chart_window();
    return pattern_.enter(std::move(bookmarks), selected);
}

// Loads an event into a slot by way of the entry window's state. The bookmark is set first,
// because the store's calls are not given it. If the record is refused, the method returns false
// before anything is stored in the slot. Slot 0 is the event being browsed; slots 1 to 4 come from
// the copy buttons.
bool ChartFigureFrames::load_event_into_slot(const std::string& bookmark, int slot, bool tell) {
    Program& p = shell_.program();
    p.entry_window.event_bookmark = bookmark;
    std::string consequence;
    if (tell) {
        // With slot 2 the message says that the event was not copied to event 2; with slot 0, that
        // it is not shown on the chart window.
        consequence = (slot == 0 ? std::string("It is not shown on the chart window.")
                                 : "The event was not copied to event " + std::to_string(slot) + ".") +
                      " Put these right in the event window (EDIT EVENT of the event search) before the event is used.";
    }
    if (!shell_.store().show_current_event_record(consequence)) return false;
    // The event browsed takes no description of its own.
    p.entry_window.aspect_pattern_mode = slot == 0;
    // The mode must hold for this one store alone. It is cleared on the way out of an error too,
    // otherwise the next event stored would be treated as one being browsed.
    try {
        shell_.store().store_event_in_slot(slot);
    } catch (...) {
        p.entry_window.aspect_pattern_mode = false;
        throw;
    }
    p.entry_window.aspect_pattern_mode = false;
    return true;
}

// Returns true when loading may go on, and false when an edit still stands, in which case the
// entry window is left in front.
bool ChartFigureFrames::settle_entry_edits() {
    // The question and a refusal of the save stand over the window holding the edit: a box
    // stands over the window in use, and as it closes the desktop gives the focus back to
    // the window it stood over. Over the chart window, that focus came back after the edit's
    // window had been brought forward, and the chart window, drawing its event again as it
    // is activated, took the front and the keys.
    if (shell_.program().entry_window.event_changed) bring_entry_window_forward();
    if (settle_entry_edit_before_loading(shell_.store())) return true;
    // The edit to put right, or to save again as the refusal told, is shown where it is, in
    // front with the keys; the chart window keeps the event it showed.
    bring_entry_window_forward();
    return false;
}

void ChartFigureFrames::bring_entry_window_forward() {
    EventEntryWindow& entry = shell_.entry_window();
    entry.show_window();
    // The window in use at once, not once the desktop has answered the activation: the box
    // that follows stands over it. The box last typed in takes the focus again.
    QApplication::setActiveWindow(&entry);
}

// The wording follows the count: 1 gives "it holds" and "shows it", 3 gives "they hold" and "shows
// each".
void ChartFigureFrames::tell_passed_over(int count) {
    shell_.program().messages.show(
        "VELMORAK",
        counted(count, "event", "events") + " of the list passed over: " + (count == 1 ? "it holds" : "they hold") +
            " what the program cannot use. EDIT EVENT of the event search shows " + (count == 1 ? "it" : "each") +
            " with what to put right.",
        MessageIcon::Information, MessageButtons::Ok);
}

// A line past the end leaves the selection alone, as the list may be shorter than the bookmarks
// being searched: with 5 lines, 5 and above are ignored.
void ChartFigureFrames::select_list_line(int line) {
    EventSearchWindow& search = shell_.event_search_window();
    if (line < search.search_list()->count()) search.search_list()->setCurrentRow(line);
}

void ChartFigureFrames::apply_display_options() { shell_.apply_display_options(); }

void ChartFigureFrames::load_chart_options() {
    Program& p = shell_.program();
    velmorak::load_chart_options(p.chart_options, p.current_option_set);
}

// Reads the set that the current option set names at the time of the call, so a change to the
// options has to come first to count.
void ChartFigureFrames::read_aspect_set() {
    Program& p = shell_.program();
    velmorak::read_aspect_set(p.aspect_set, p.messages, p.current_option_set.current_aspect_set);
}

// The switches are set before the calculation, as the star analysis pages do, so that this chart
// does not run with those an earlier one left behind.
void ChartFigureFrames::calculate_chart(int slot) {
    Program& p = shell_.program();
    set_chart_switches(p.calculation, true);
    ChartCalculationContext context = chart_calculation_context(p);
    velmorak::calculate_chart(context, p.chart_slots, static_cast<std::int16_t>(slot), -1);
}

// The labels exist once the search frame is built; a call before that is ignored.
void ChartFigureFrames::show_event_labels(const PatternEventLabels& labels) {
    if (!ap_event_) return;
    ap_event_->setText(q_figure_frames(labels.event));
    ap_firstname_->setText(q_figure_frames(labels.first_name));
    ap_surname_->setText(q_figure_frames(labels.surname));
}

void ChartFigureFrames::hide_search_window() { shell_.event_search_window().hide(); }

void ChartFigureFrames::show_search_window() { shell_.event_search_window().open(); }

void ChartFigureFrames::show_chart_window() { shell_.show_chart_window(); }

void ChartFigureFrames::hide_chart_window() { shell_.hide_chart_window(); }

void ChartFigureFrames::show_main_window() { shell_.show_main_window(); }

// Turns the count into a share: 30 of 120 is 0.25. The cast keeps the division from being done in
// whole numbers, and a search with nothing to look at counts as done instead of dividing by zero.
// False tells the search that the user has cancelled.
bool ChartFigureFrames::search_progress(int looked_at, int to_look_at) {
    return step_progress(to_look_at > 0 ? static_cast<double>(looked_at) / to_look_at : 1.0,
                         "Searching the events for the figure ...");
}

// Has to follow a search, cancelled or not: a dialog left behind would pass its label and its
// pressed Cancel on to the next job.
void ChartFigureFrames::search_done() { end_progress(); }

void ChartFigureFrames::load_colour_sets() { shell_.load_colour_sets(); }

void ChartFigureFrames::screen_display() { shell_.screen_display(); }

void ChartFigureFrames::show_errors(const std::vector<std::string>& lines) { shell_.error_list().show_errors(lines); }

void ChartFigureFrames::load_planetary_motion_options() {
    Program& p = shell_.program();
    velmorak::load_planetary_motion_options(p.chart_options, p.current_option_set);
}

}  // namespace velmorak
