/*
 * Runs the search for an epoch date from a birth, from the choice of its options to the saving of
 * a found date, and asks for the day span of a prenatal chart. EpochWindows holds the options, the
 * results and the colour marks; the windows pass their commands to it and read the state back in
 * refresh(). calculate_epoch() must fill the birth slot before search() can list dates from it,
 * and the result lines are repainted after each search. From the result lines the user can draw a
 * chart, shift the birth time and search again, or save a candidate into the active event. The
 * prenatal window shares the shell and the chart display but takes no part in the search.
 */
#include "windows/biography/epoch_windows.h"

#include "biography/epoch_saving.h"
#include "data/aspect_set.h"
#include "data/chart_options.h"
#include "data/option_values.h"
#include "data/option_views.h"
#include "display/qt_fonts.h"
#include "display/surface_view.h"
#include "windows/charts/chart_window.h"
#include "windows/events/atlas_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/events/error_list_window.h"
#include "windows/shell/main_window.h"
#include "windows/events/place_window.h"
#include "windows/shell/shell.h"
#include "windows/shell/window_fit.h"
#include "windows/widgets/handed_over.h"
#include "windows/widgets/kept_room.h"
#include "windows/widgets/unit_captions.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

namespace velmorak {

namespace {

// The length is handed over because a string_view need not end in a zero byte.
QString q_epoch(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Gives a style sheet colour: {255, 192, 128} becomes "rgb(255,192,128)".
QString colour_style(const RgbColour& c) { return QString("rgb(%1,%2,%3)").arg(c[0]).arg(c[1]).arg(c[2]); }

constexpr RgbColour kWindowBlue{0, 0, 128};
constexpr RgbColour kFrameBack{255, 192, 128};
constexpr RgbColour kFrameText{192, 64, 0};

// The palette is copied, changed and set again, as Qt hands it out read-only. The auto fill makes
// Qt paint the Window colour before the widget's own painting.
void dark_blue_background(QWidget& window) {
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(kWindowBlue[0], kWindowBlue[1], kWindowBlue[2]));
    window.setPalette(palette);
}

// The style sheet reaches the frame's children too, so radio buttons and nested group boxes take
// these colours without a style of their own. Labels and line edits are not named in the selector;
// where they need the frame's text colour they set it themselves.
QGroupBox* options_frame(const char* name, const char* caption, QWidget* parent) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QString("QGroupBox, QRadioButton { background: %1; color: %2; }")
                             .arg(colour_style(kFrameBack), colour_style(kFrameText)));
    return frame;
}

QLabel* white_label(const char* name, const char* caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setStyleSheet("color: white; font-weight: bold;");
    return label;
}

}  // namespace

// ---- Result line ---------------------------------------------------------------------

EpochLineLabel::EpochLineLabel(QWidget* parent) : QWidget(parent) {
    // A plain QWidget takes no focus by default. StrongFocus lets Tab and a click reach the line,
    // which keyPressEvent() needs to receive Return and Space.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(24);
}

// The text is painted by hand, so a screen reader finds none on the widget; the accessible name
// supplies it, turned by text_string() from the form that the symbol font draws.
void EpochLineLabel::set_line(const std::string& text) {
    text_ = text;
    setAccessibleName(QtFonts::text_string(text));
    updateGeometry();
    update();
}

void EpochLineLabel::set_colour(const RgbColour& colour) {
    colour_ = colour;
    update();
}

QSize EpochLineLabel::sizeHint() const { return {640, 24}; }

void EpochLineLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark shows as a bar of its full colour; the text stands on a light tint of it.
    const RgbColour tint = readable_background(colour_);
    painter.fillRect(rect(), QColor(tint[0], tint[1], tint[2]));
    // A white line gets no bar, but its text starts at the same x as on a marked line, so the six
    // results stay aligned whatever their colours.
    if (colour_ != kLabelWhite) painter.fillRect(QRect(0, 0, kMarkBarWidth, height()), QColor(colour_[0], colour_[1], colour_[2]));
    painter.setPen(Qt::black);
    const QtFonts& fonts = QtFonts::instance();
    const double em = 14.0;
    const double y = (height() - fonts.height(FontKind::Symbol, em)) / 2.0;
    fonts.draw(painter, FontKind::Symbol, text_, kMarkBarWidth + 4.0, y, em, true);
    if (hasFocus()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // A pen one pixel wide draws the right and bottom edges one pixel beyond the rectangle's
        // size, so without the -1 both would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// A click counts on release and only inside the line, so the user can still drag off it to change
// their mind. This matters because a click on a candidate starts the saving of it.
void EpochLineLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) Q_EMIT clicked();
}

// Gives the keyboard the same command as the mouse. The three keys end here; other keys go to the
// base class, so that they can still travel on to the parent.
void EpochLineLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- EPOCH OPTIONS WINDOW ------------------------------------------------------------

EpochOptionsWindow::EpochOptionsWindow(EpochWindows& owner) : owner_(owner) {
    // EpochWindows makes this window in its own initialiser list, while it is still being built
    // itself. The constructor therefore only keeps the reference and captures it for later clicks;
    // calling the owner here would reach members that may not exist yet.
    setObjectName("Epoch_options");
    setWindowTitle(kEpochOptionsCaption);
    dark_blue_background(*this);
    // Taller and wider than a small screen at a large font: the content scrolls.
    auto* top = new QVBoxLayout(scrolling_window_body(this));
    top->setContentsMargins(window_layout_margins(*this));

    auto* frame1 = options_frame("Frame1", "Length of epoch to nearest number of lunar months", this);
    auto* month_row = new QHBoxLayout(frame1);
    // The loop offers 6 to 12 months, and the count is also the key in months_, by which refresh()
    // finds the button to check. A model count outside that range leaves all seven unchecked.
    for (int m = 6; m <= 12; ++m) {
        auto* button = new QRadioButton(QString::number(m), frame1);
        button->setObjectName(QString("epoch_%1").arg(m));
        QFont font = button->font();
        font.setBold(true);
        font.setPointSize(12);
        button->setFont(font);
        months_[m] = button;
        month_row->addWidget(button);
        // toggled comes from the button that goes off as well as from the one that goes on; the
        // test passes on just the new choice, so one change makes one call.
        connect(button, &QRadioButton::toggled, this, [this, m](bool on) {
            if (on) owner_.choose_months(m);
        });
    }
    top->addWidget(frame1);

    auto* frame3 = options_frame("Frame3", "LUNAR MONTHS", this);
    auto* kind_row = new QHBoxLayout(frame3);
    sidereal_ = new QRadioButton("Sidereal (normal)", frame3);
    sidereal_->setObjectName("Sidereal_month");
    synodic_ = new QRadioButton("Synodic ", frame3);
    synodic_->setObjectName("Synodic_month");
    kind_row->addWidget(sidereal_);
    kind_row->addWidget(synodic_);
    // The owner answers this with refresh(), which sets these same two buttons. That does not come
    // back here, because refresh() blocks their signals while it does so.
    connect(sidereal_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) owner_.choose_sidereal(true);
    });
    connect(synodic_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) owner_.choose_sidereal(false);
    });
    top->addWidget(frame3);

    auto* frame2 = options_frame("Frame2", "LOCATION OF EPOCH", this);
    auto* place_layout = new QVBoxLayout(frame2);
    auto* place_row = new QHBoxLayout;
    same_ = new QRadioButton("Same as birth", frame2);
    same_->setObjectName("same_as_birth");
    different_ = new QRadioButton("Different to birth", frame2);
    different_->setObjectName("different_to_birth");
    place_row->addWidget(same_);
    place_row->addWidget(different_);
    place_layout->addLayout(place_row);
    // This pair listens to clicked and not to toggled: refresh() sets both buttons without
    // blocking their signals, and setChecked() emits toggled but never clicked. With toggled, a
    // refresh would call the owner, which refreshes again.
    connect(same_, &QRadioButton::clicked, this, [this] { owner_.choose_same_place(true); });
    connect(different_, &QRadioButton::clicked, this, [this] { owner_.choose_same_place(false); });

    place_frame_ = new QGroupBox("Epoch location when different to birth", frame2);
    place_frame_->setObjectName("place_frame");
    auto* grid = new QGridLayout(place_frame_);
    // The boxes are made from the table and stored under their EpochBox value. This has to come
    // before the first call of box() further down, which reads boxes_.
    for (const EpochBoxInfo& info : kEpochBoxes) {
        auto* box = new QLineEdit(place_frame_);
        box->setObjectName(q_epoch(info.name));
        box->setMaxLength(info.max_length);
        box->setStyleSheet(QString("color: %1;").arg(colour_style(kFrameText)));
        // The place name may take the free width. A box for a single character is 28 pixels wide,
        // the other coordinate boxes 44.
        if (info.box != EpochBox::epoch_place) box->setFixedWidth(info.max_length == 1 ? 28 : 44);
        // The filter sends the box's focus changes through eventFilter(), which selects the text
        // on entry and checks it on leaving.
        box->installEventFilter(this);
        boxes_[static_cast<std::size_t>(info.box)] = box;
    }
    place_ = new QPushButton("Look up…", place_frame_);
    place_->setObjectName("place");
    place_->setToolTip("Look up the epoch place");
    // look_up_place() reads the place name from the model, not from the box, so what was typed has
    // to be stored first.
    connect(place_, &QPushButton::clicked, this, [this] {
        take_texts();
        owner_.look_up_place();
    });
    auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(caption, place_frame_);
        l->setObjectName(name);
        l->setStyleSheet(QString("color: %1;").arg(colour_style(kFrameText)));
        return l;
    };
    grid->addWidget(label("Label1", "Place"), 0, 0);
    grid->addWidget(box(EpochBox::epoch_place), 0, 1, 1, 4);
    grid->addWidget(place_, 0, 5);
    grid->addWidget(label("Label2", "Latitude"), 2, 0);
    grid->addWidget(label("Label3", "Longitude"), 3, 0);
    // Both rows run degrees, direction letter, minutes, seconds. The loop below adds 2 to the row
    // and 1 to the column: rows[1][2], the longitude minutes, goes to grid row 3, column 3.
    const EpochBox rows[2][4] = {
        {EpochBox::epoch_lat_deg, EpochBox::epoch_lat_ns, EpochBox::epoch_lat_min, EpochBox::epoch_lat_sec},
        {EpochBox::epoch_long_deg, EpochBox::epoch_long_ew, EpochBox::epoch_long_min, EpochBox::epoch_long_sec}};
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 4; ++k) grid->addWidget(box(rows[r][k]), r + 2, k + 1);
    }
    // The captions are tied to the latitude boxes alone; the longitude boxes stand in the same
    // grid columns, so one set serves both rows.
    for (QLabel* caption : add_unit_captions(*grid, 1,
                                             {{"Degs", box(EpochBox::epoch_lat_deg)},
                                              {"Min", box(EpochBox::epoch_lat_min)},
                                              {"Sec", box(EpochBox::epoch_lat_sec)}}))
        caption->setStyleSheet(QString("color: %1;").arg(colour_style(kFrameText)));
    keep_room_when_hidden(*place_frame_);
    place_layout->addWidget(place_frame_);
    top->addWidget(frame2);

    auto* buttons = new QHBoxLayout;
    calculate_ = new QPushButton("CALCULATE EPOCH", this);
    calculate_->setObjectName("calculate_epoch");
    calculate_->setDefault(true);
    exit_ = new QPushButton("EXIT", this);
    exit_->setObjectName("exit_epoch_options");
    buttons->addWidget(calculate_);
    buttons->addStretch();
    buttons->addWidget(exit_);
    top->addLayout(buttons);
    // calculate_epoch() checks and uses the model's texts, so the boxes are copied into it first.
    // Otherwise an edit in a box that still has the focus could be missed.
    connect(calculate_, &QPushButton::clicked, this, [this] {
        take_texts();
        owner_.calculate_epoch();
    });
    connect(exit_, &QPushButton::clicked, this, [this] { owner_.exit_epoch_options(); });
}

// Copies the texts as they stand, without the check that leave_epoch_box() makes when a box loses
// the focus. calculate_epoch() checks the fields afterwards.
void EpochOptionsWindow::take_texts() {
    for (const EpochBoxInfo& info : kEpochBoxes) owner_.options().box(info.box) = box(info.box)->text().toStdString();
}

// Writes the model to the widgets, never the other way, so text not yet taken into the model is
// overwritten. in_check_ is held throughout: hiding the place frame can take the focus from a box,
// and the flag keeps eventFilter() from checking that box and storing its text in the middle of
// the refresh.
void EpochOptionsWindow::refresh() {
    const EpochOptionsModel& m = owner_.options();
    in_check_ = true;
    for (auto& [count, button] : months_) {
        // Without the blocker, checking a button here would call choose_months() as if the user
        // had picked it.
        const QSignalBlocker block(button);
        // Qt refuses to uncheck the checked button of an exclusive group, so the exclusiveness is
        // lifted for the moment of setting. This also allows the state with no button checked.
        button->setAutoExclusive(false);
        button->setChecked(count == m.months.count);
        button->setAutoExclusive(true);
        const bool red = count == m.red_month_option;
        // Of 9 and 10, the one that is not red is set back to black: with red option 10 the 9
        // turns black, with red option 9 the 10 does. The other buttons keep their style.
        const bool black = count == (m.red_month_option == 10 ? 9 : 10);
        if (red || black) button->setStyleSheet(red ? "color: rgb(255,0,0);" : "color: rgb(0,0,0);");
    }
    {
        // Here the group may stay exclusive, since one of the two ends up checked either way.
        // Going from sidereal to synodic, Qt ignores the first setChecked(false), and checking
        // synodic then unchecks sidereal.
        const QSignalBlocker a(sidereal_);
        const QSignalBlocker b(synodic_);
        sidereal_->setChecked(m.months.sidereal);
        synodic_->setChecked(!m.months.sidereal);
    }
    same_->setChecked(m.same_as_birth);
    different_->setChecked(!m.same_as_birth);
    // The epoch's own place shows only while it differs from the birth's; hidden, its
    // frame keeps its room, so the commands below it stay where they are.
    place_frame_->setVisible(!m.same_as_birth);
    // A box is written only where its text differs, because setText() moves the cursor to the end
    // and drops the selection and the undo steps.
    for (const EpochBoxInfo& info : kEpochBoxes) {
        const QString text = q_epoch(m.box(info.box));
        if (box(info.box)->text() != text) box(info.box)->setText(text);
    }
    in_check_ = false;
}

// The background is set again at each activation, and the event still goes to the base class,
// which does Qt's own work for it.
bool EpochOptionsWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) set_window_background(*this, owner_.background());
    return QWidget::event(e);
}

void EpochOptionsWindow::closeEvent(QCloseEvent* event) { refuse_user_close(owner_.messages(), *this, *event); }

// Selects a box's text on entry and checks it on leaving. The event is never swallowed: it goes on
// to the base class in both cases, so the line edit still handles its own focus change.
bool EpochOptionsWindow::eventFilter(QObject* watched, QEvent* event) {
    for (const EpochBoxInfo& info : kEpochBoxes) {
        QLineEdit* field = box(info.box);
        if (watched != field) continue;
        if (event->type() == QEvent::FocusIn) {
            // A click that brings the focus also places the cursor afterwards, which would undo a
            // selection made now. The zero timer runs once the pending events are handled; with
            // the field as its context it does not fire if the field is gone.
            QTimer::singleShot(0, field, [field] { field->selectAll(); });
        } else if (event->type() == QEvent::FocusOut && isVisible() && !in_check_) {
            // leave_epoch_box() works on this copy and may change it, for which reason it is
            // compared with the field's text below. in_check_ covers the call because a message
            // shown by the check can itself move the focus, which would start a second check.
            std::string text = field->text().toStdString();
            in_check_ = true;
            const bool refused = leave_epoch_box(info.box, text, owner_.messages());
            in_check_ = false;
            // The focus is on its way to another widget at this moment. Setting it back is put off
            // until that change is complete, or it would be overridden.
            if (refused) QTimer::singleShot(0, field, [field] { field->setFocus(); });
            if (q_epoch(text) != field->text()) field->setText(q_epoch(text));
            // The text goes to the model even when it was refused, so a later refresh() shows what
            // the user typed and not an older value.
            owner_.options().box(info.box) = text;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- EPOCH CALCULATION WINDOW --------------------------------------------------------

EpochDatesWindow::EpochDatesWindow(EpochWindows& owner) : owner_(owner) {
    setObjectName("Epoch_dates");
    setWindowTitle(kEpochDatesCaption);
    dark_blue_background(*this);
    // Taller and wider than a small screen at a large font: the content scrolls.
    auto* top = new QVBoxLayout(scrolling_window_body(this));
    top->setContentsMargins(window_layout_margins(*this));
    auto* grid = new QGridLayout;
    // Runs in step with kEpochResultLines. A null entry means that the line stands under the
    // caption before it, so Ascendant and Descendant each head two lines.
    const char* captions[6][2] = {{"Label4", "Birth Date"}, {"Label_lunar_months", "-10 Sidereal Months"},
                                  {"Label2", "Ascendant"},  {nullptr, nullptr},
                                  {"Label3", "Descendant"}, {nullptr, nullptr}};
    // The row counter moves on for a caption and for a line: the birth takes rows 0 and 1, the
    // lunar months 2 and 3, the Ascendant caption row 4 with its lines in 5 and 6, the Descendant
    // caption row 7 with its lines in 8 and 9.
    int row = 0;
    for (int k = 0; k < 6; ++k) {
        const EpochResultLine& line = kEpochResultLines[k];
        if (captions[k][0] != nullptr) {
            QLabel* caption = white_label(captions[k][0], captions[k][1], this);
            // This caption is kept because refresh() replaces its text with the months that were
            // really searched.
            if (k == 1) label_lunar_months_ = caption;
            grid->addWidget(caption, row++, 0, 1, 2);
        }
        auto* label = new EpochLineLabel(this);
        label->setObjectName(q_epoch(line.label));
        // The birth line is not a candidate to choose: it takes no focus, and its clicked signal
        // is left unconnected below. Its DISP button works like the others.
        if (line.slot == kEpochBirthSlot) label->setFocusPolicy(Qt::NoFocus);
        lines_[std::string(line.label)] = label;
        grid->addWidget(label, row, 0);
        auto* disp = new QPushButton("DISP", this);
        disp->setObjectName(q_epoch(line.disp_button));
        buttons_[std::string(line.disp_button)] = disp;
        grid->addWidget(disp, row++, 1);
        const int slot = line.slot;
        connect(disp, &QPushButton::clicked, this, [this, slot] { owner_.display_line(slot); });
        if (slot != kEpochBirthSlot)
            connect(label, &EpochLineLabel::clicked, this, [this, slot] { owner_.choose_line(slot); });
    }
    top->addLayout(grid);

    auto* middle = new QHBoxLayout;
    auto* frame1 = options_frame("Frame1", "Apply Birth Time Correction", this);
    auto* correction = new QHBoxLayout(frame1);
    // Both buttons call the same command and differ only in the sign of the direction. It is
    // copied into a plain int so that the lambda holds its own value after the loop has moved on.
    for (const auto& [name, caption, direction] :
         {std::tuple{"backward", "BACKWARD", -1}, std::tuple{"forward", "FORWARD", 1}}) {
        auto* button = new QPushButton(caption, frame1);
        button->setObjectName(name);
        buttons_[name] = button;
        correction->addWidget(button);
        const int d = direction;
        connect(button, &QPushButton::clicked, this, [this, d] { owner_.correct_birth_time(d); });
    }
    middle->addWidget(frame1);
    auto* frame2 = options_frame("Frame2", "To save Epoch date (and new birth time if corrected)", this);
    auto* save_layout = new QVBoxLayout(frame2);
    auto* label6 = new QLabel("Click on the field with the desired  Epoch date (not the Birth date field)", frame2);
    label6->setObjectName("Label6");
    label6->setWordWrap(true);
    save_layout->addWidget(label6);
    middle->addWidget(frame2, 1);
    top->addLayout(middle);

    auto* frame3 = options_frame("Frame3", "Ajust Birth Time Manually", this);
    auto* steps = new QGridLayout(frame3);
    steps->setSpacing(2);
    // Twelve buttons to a row: number 13, counted from 0, goes to row 1, column 1. The step's name
    // is copied into the lambda, and step_birth_time() finds the step by it at the click.
    for (std::size_t k = 0; k < kEpochTimeSteps.size(); ++k) {
        const EpochTimeStep& step = kEpochTimeSteps[k];
        auto* button = new QPushButton(q_epoch(step.caption), frame3);
        button->setObjectName(q_epoch(step.name));
        button->setMinimumWidth(64);
        buttons_[std::string(step.name)] = button;
        steps->addWidget(button, static_cast<int>(k / 12), static_cast<int>(k % 12));
        const std::string name(step.name);
        connect(button, &QPushButton::clicked, this, [this, name] { owner_.step_birth_time(name); });
    }
    top->addWidget(frame3);

    auto* bottom = new QHBoxLayout;
    auto* options = new QPushButton("EPOCH OPTIONS", this);
    options->setObjectName("epoch_opt");
    auto* cancel = new QPushButton("CANCEL", this);
    cancel->setObjectName("cancel");
    buttons_["epoch_opt"] = options;
    buttons_["cancel"] = cancel;
    bottom->addWidget(options);
    bottom->addStretch();
    bottom->addWidget(cancel);
    top->addLayout(bottom);
    connect(options, &QPushButton::clicked, this, [this] { owner_.show_epoch_options_again(); });
    connect(cancel, &QPushButton::clicked, this, [this] { owner_.cancel_epoch_dates(); });
}

// Returns null for a label that the result table does not hold. refresh() uses the pointer without
// a test, so the names it writes out must stay the same as those in kEpochResultLines.
EpochLineLabel* EpochDatesWindow::line(std::string_view label) const {
    const auto found = lines_.find(label);
    return found == lines_.end() ? nullptr : found->second;
}

QPushButton* EpochDatesWindow::button(std::string_view name) const {
    const auto found = buttons_.find(name);
    return found == buttons_.end() ? nullptr : found->second;
}

void EpochDatesWindow::refresh() {
    const EpochResults& r = owner_.results();
    label_lunar_months_->setText(q_epoch(r.months_caption));
    for (int k = 0; k < 6; ++k) line(kEpochResultLines[k].label)->set_line(r.texts[static_cast<std::size_t>(k + 1)]);
    const std::array<RgbColour, 4> colours = candidate_colours(r.rule_candidate, owner_.close_marks());
    for (int k = 0; k < 4; ++k) line(kEpochResultLines[k + 2].label)->set_colour(colours[static_cast<std::size_t>(k)]);
    // White means no mark, so these two lines are painted without a bar.
    line("original_birth")->set_colour(kLabelWhite);
    line("no_lunar_months")->set_colour(kLabelWhite);
}

bool EpochDatesWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) set_window_background(*this, owner_.background());
    return QWidget::event(e);
}

void EpochDatesWindow::closeEvent(QCloseEvent* event) { refuse_user_close(owner_.messages(), *this, *event); }

// ---- Prenatal selection ----------------------------------------------------------------

PrenatalSelectedWindow::PrenatalSelectedWindow(EpochWindows& owner) : owner_(owner) {
    setObjectName("Prenatal_Selected");
    setWindowTitle(kPrenatalSelectedCaption);
    dark_blue_background(*this);
    // Taller and wider than a small screen at a large font: the content scrolls.
    auto* top = new QVBoxLayout(scrolling_window_body(this));
    top->setContentsMargins(window_layout_margins(*this));
    top->addWidget(white_label("Label1", "Enter the required time span for the chart", this));
    auto* row = new QHBoxLayout;
    // Three characters are allowed, so a day can be 999 at most. What the text says is not checked
    // here but by check_prenatal_range() when DISPLAY is pressed.
    auto day_box = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setMaxLength(3);
        box->setFixedWidth(60);
        box->setStyleSheet("background: white; font-weight: bold; font-size: 10pt;");
        return box;
    };
    start_day_ = day_box("start_day");
    end_day_ = day_box("end_day");
    row->addWidget(white_label("Label2", "Start Day", this));
    row->addWidget(start_day_);
    row->addSpacing(24);
    row->addWidget(white_label("Label3", "End Day", this));
    row->addWidget(end_day_);
    row->addStretch();
    top->addLayout(row);
    QLabel* explanation = white_label(
        "Label4",
        "The chart will be displayed from the start day until the end day or birthday which ever is the sooner.",
        this);
    explanation->setWordWrap(true);
    top->addWidget(explanation);
    auto* buttons = new QHBoxLayout;
    display_ = new QPushButton("DISPLAY", this);
    display_->setObjectName("display");
    display_->setDefault(true);
    cancel_ = new QPushButton("CANCEL", this);
    cancel_->setObjectName("cancel");
    buttons->addWidget(display_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    top->addLayout(buttons);
    // Nothing is copied to a model first: display_prenatal_range() reads the two boxes itself.
    connect(display_, &QPushButton::clicked, this, [this] { owner_.display_prenatal_range(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { owner_.cancel_prenatal_range(); });
    resize(520, 180);
}

bool PrenatalSelectedWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) set_window_background(*this, owner_.background());
    return QWidget::event(e);
}

void PrenatalSelectedWindow::closeEvent(QCloseEvent* event) {
    // Its close box leaves as CANCEL does.
    if (!leave_on_user_close(*event, [this] { owner_.cancel_prenatal_range(); })) QWidget::closeEvent(event);
}

// ---- The windows together ---------------------------------------------------------------

EpochWindows::EpochWindows(Shell& shell)
    : shell_(shell),
      options_window_(std::make_unique<EpochOptionsWindow>(*this)),
      dates_window_(std::make_unique<EpochDatesWindow>(*this)),
      prenatal_window_(std::make_unique<PrenatalSelectedWindow>(*this)) {
    // Both look-up windows answer to the same method, under the target that look_up_place() names
    // when it asks. The lambdas hold a plain pointer to this object, so it has to exist whenever
    // an answer arrives.
    shell_.place_window().set_receiver(place_target::epoch_options,
                                       [this](const PlaceAnswer& answer) { receive_place(answer); });
    shell_.place_atlas_window().set_receiver(place_target::epoch_options,
                                             [this](const PlaceAnswer& answer) { receive_place(answer); });
}

EpochWindows::~EpochWindows() = default;

Messages& EpochWindows::messages() { return shell_.program().messages; }

std::string EpochWindows::background() const { return shell_.program().data_folder + "/" + kEpochBackground; }

// The options are preset anew from the active chart slot at each opening, so choices from an
// earlier visit do not stay. The model is filled before refresh(), and the widgets before the
// window shows.
void EpochWindows::open_epoch_options() {
    shell_.guarded([&] {
        Program& p = shell_.program();
        const std::int16_t active = p.chart_slots.active_slot;
        options_.preset(epoch_options_preset(p.chart_slots, active));
        options_.preset_place(p.chart_slots.columns(active));
        shell_.main_window().hide();
        options_window_->refresh();
        options_window_->show();
        options_window_->raise();
        options_window_->activateWindow();
        options_window_->calculate_button()->setFocus();
    });
}

// No refresh is needed: the button that the user clicked already shows the choice.
void EpochWindows::choose_months(int months) { options_.months.count = months; }

// The model may adjust more than the kind of month, such as the count or the red option, so the
// buttons are brought up to date from it.
void EpochWindows::choose_sidereal(bool sidereal) {
    options_.choose_sidereal(sidereal);
    options_window_->refresh();
}

void EpochWindows::choose_same_place(bool same) {
    // The refresh comes before the focus is set, because it shows or hides the place frame, and a
    // box in a hidden frame cannot take the focus at once.
    options_.same_as_birth = same;
    options_window_->refresh();
    if (same)
        options_window_->calculate_button()->setFocus();
    else
        options_window_->box(EpochBox::epoch_place)->setFocus();
}

void EpochWindows::look_up_place() {
    Program& p = shell_.program();
    // The atlas is used only where the chart options are loaded and their "pc_atlas" field can be
    // read as set. With no options, or a field that raises an error, the place window is asked
    // instead.
    bool atlas = false;
    if (p.chart_options.recordset) {
        try {
            atlas = option_flag(p.chart_options.field("pc_atlas"));
        } catch (const std::exception&) {
            atlas = false;
        }
    }
    const std::string& own = options_.box(EpochBox::epoch_place);
    if (atlas)
        shell_.place_atlas_window().ask_for_place(place_target::epoch_options, own);
    else
        shell_.place_window().ask_for_place(place_target::epoch_options, own);
}

void EpochWindows::receive_place(const PlaceAnswer& answer) {
    // An answer that delivers nothing leaves the options as they were; the window still comes back
    // to the front below.
    if (answer.deliver) {
        options_.box(EpochBox::epoch_place) = answer.place;
        // The eight coordinates go to boxes 1 to 8, so coordinates[0] lands in boxes[1]. Their
        // order must match that of the boxes, as nothing is matched by name.
        for (int k = 0; k < 8; ++k) options_.boxes[static_cast<std::size_t>(k + 1)] = answer.coordinates[static_cast<std::size_t>(k)];
        // A place that was looked up is meant to be used. Without this, refresh() would hide it
        // and the search would start from the birth place.
        options_.same_as_birth = false;
    }
    options_window_->refresh();
    options_window_->show();
    options_window_->raise();
    options_window_->activateWindow();
    options_window_->calculate_button()->setFocus();
}

// Lists the epoch dates for the birth time now in the slots and writes them to results_. The first
// search, the corrections and the manual steps share it, so they work by the same settings. False
// means that the search failed; the caller tells the user.
bool EpochWindows::search() {
    Program& p = shell_.program();
    ChartCalculationContext calculation = chart_calculation_context(p);
    // The search is geocentric whichever view the user has chosen for charts.
    calculation.world_view = "Geocentric";
    EpochSearchContext context{p.calculation, chart_inputs(calculation), date_text_options(p.program_options),
                               p.chart_options.sign_mode};
    return list_epoch_dates(context, p.chart_slots, options_.months, results_);
}

void EpochWindows::show_epoch_dates() {
    dates_window_->refresh();
    dates_window_->show();
    dates_window_->raise();
    dates_window_->activateWindow();
}

void EpochWindows::calculate_epoch() {
    shell_.guarded([&] {
        // The place fields count only when the epoch has its own place; for the birth place,
        // leftovers in the hidden boxes must not stop the search. On a fault the window is still
        // open and the focus goes to its first box.
        if (!options_.same_as_birth) {
            const std::vector<std::string> faults = check_epoch_fields(options_);
            if (!faults.empty()) {
                shell_.error_list().show_errors(faults);
                options_window_->box(EpochBox::epoch_place)->setFocus();
                return;
            }
        }
        options_window_->hide();
        Program& p = shell_.program();
        load_chart_options(p.chart_options, p.current_option_set);
        // Fills the birth slot that search() starts from. The corrections and steps change that
        // slot afterwards, so a new calculation also sets the birth time back.
        prepare_epoch_birth_slot(p.chart_slots, options_);
        // Marks from an earlier correction belong to other dates and would colour the new
        // candidates wrongly.
        marks_ = {};
        shell_.set_busy(true);
        const bool found = search();
        // The busy state ends before a message can appear, so the user does not have to answer it
        // under a busy display.
        shell_.set_busy(false);
        if (!found) {
            messages().show(kEpochSearchTitle, kEpochSearchFailed, MessageIcon::Exclamation, MessageButtons::Ok);
            options_window_->show();
            options_window_->raise();
            return;
        }
        show_epoch_dates();
    });
}

void EpochWindows::exit_epoch_options() {
    options_window_->hide();
    // The options can also be opened from the dates window, which then stays visible behind them.
    // In that case leaving returns to it, and the main window stays hidden.
    if (!dates_window_->isVisible()) shell_.show_main_window();
}

// Tells the user and returns true when the line's moment, or that of the birth, cannot be
// calculated from the tables. The first fault ends the loop, so there is one message even when the
// slot asked about is the birth itself and is listed twice.
bool EpochWindows::line_outside_tables(int slot) {
    const Program& p = shell_.program();
    // The birth of a double chart is a moment of the search too.
    for (const int shown : {slot, kEpochBirthSlot}) {
        if (const auto line = epoch_line_outside_tables(p.chart_slots.columns(shown))) {
            shell_.error_list().show_errors({*line});
            return true;
        }
    }
    return false;
}

void EpochWindows::choose_line(int slot) {
    shell_.guarded([&] {
        // Checked before anything changes: on a refusal the dates window stays open and another
        // line can be chosen.
        if (line_outside_tables(slot)) return;
        Program& p = shell_.program();
        const std::int16_t active = p.chart_slots.active_slot;
        const std::int16_t epoch_slot = static_cast<std::int16_t>(active + ChartSlots::kEpochOffset);
        // Full copies, taken before save_epoch_choice() writes, since a refused save has to put
        // both the event and its epoch back.
        const SlotColumns kept_event = p.chart_slots.columns(active);
        const SlotColumns kept_epoch = p.chart_slots.columns(epoch_slot);
        save_epoch_choice(p.chart_slots, slot, results_.months);
        dates_window_->hide();
        shell_.set_chart_menus();
        shell_.build_event_description(active);
        shell_.show_slot_in_input_form(active);
        // The choice was made by the program and not typed in the form, so the flag is set by
        // hand; the prompt that follows saves changed events.
        p.entry_window.event_changed = true;
        bool ok = true;
        shell_.store().save_changed_event_prompt(false, ok);
        if (!ok) {
            // The save was refused (and told): the panel goes back to what the table holds,
            // and the choice stays in the entry window's boxes, shown in front of the main
            // window, where the refusal's advice (SAVE EVENT once a lock is gone, a key field
            // to change for a duplicate, the faults listed) is followed. A duplicate clears
            // the event's changed flag as a save does; any other refusal leaves it set, so
            // the next step that would drop the choice asks about it again.
            p.chart_slots.columns(active) = kept_event;
            // The epoch goes back together with the event, or the slot would pair the old birth
            // with the new epoch. The menus and the description were built from the choice and are
            // therefore built again.
            p.chart_slots.columns(epoch_slot) = kept_epoch;
            shell_.set_chart_menus();
            shell_.build_event_description(active);
        }
        shell_.show_main_window();
        if (!ok) shell_.entry_window().show_window();
    });
}

// Draws the birth alone as a single chart, and any other line as a double chart with the birth
// first and the line's moment second. Callers check the tables first, as display_line() does.
void EpochWindows::show_chart(int slot) {
    Program& p = shell_.program();
    if (slot == kEpochBirthSlot) {
        p.chart_slots.display_slot = static_cast<std::int16_t>(slot);
        p.display.chart_key = "geo1";
    } else {
        p.chart_slots.first_chart_slot = kEpochBirthSlot;
        p.chart_slots.second_chart_slot = static_cast<std::int16_t>(slot);
        p.chart_request.double_chart_flags = {true, true};
        p.chart_request.double_chart_kind = "C";
        p.display.chart_key = "geo_double";
    }
    // Every line, the birth too, is drawn as a geocentric chart.
    p.display.world_view = "Geocentric";
    p.chart_request.tychonic_view = false;
    p.display.print_to_printer = false;
    shell_.load_colour_sets();
    read_aspect_set(p.aspect_set, p.messages, p.current_option_set.current_aspect_set);
    // The chart shows a moment of the search, so adjusting its time and its popup are switched
    // off.
    p.chart_window.flags.adjust_time_allowed = false;
    p.chart_window.chart_popup_allowed = false;
    // Names the window to go back to from the chart. It has to be set before screen_display(), as
    // do the other settings above.
    p.display.return_window = "epoch_dates";
    shell_.screen_display();
}

void EpochWindows::display_line(int slot) {
    shell_.guarded([&] {
        if (!line_outside_tables(slot)) show_chart(slot);
    });
}

void EpochWindows::correct_birth_time(int direction) {
    shell_.guarded([&] {
        Program& p = shell_.program();
        load_chart_options(p.chart_options, p.current_option_set);
        // The correction shifts the birth time through this host and searches again through its
        // callback, so it works on the same slot and results as the window.
        EpochCorrectionHost host{p.chart_slots.columns(kEpochBirthSlot), results_.differences, [this] { return search(); }};
        shell_.set_busy(true);
        // The search writes the differences into the results the host reads.
        const EpochCorrectionOutcome outcome = birth_time_correction(direction, correction_, host);
        shell_.set_busy(false);
        // The marks are stored before the window is refreshed, which colours the candidates. The
        // refresh comes even when the correction failed, because its searches may have changed the
        // results; the message then appears over the current lines.
        marks_ = outcome.marks;
        show_epoch_dates();
        if (!outcome.corrected)
            messages().show(outcome.title, outcome.message, MessageIcon::Exclamation, MessageButtons::Ok);
    });
}

// Moves the birth time by the step of the named button and searches again. A name without a step
// does nothing.
void EpochWindows::step_birth_time(std::string_view button) {
    const EpochTimeStep* step = find_epoch_time_step(button);
    if (step == nullptr) return;
    shell_.guarded([&] {
        Program& p = shell_.program();
        SlotColumns& birth = p.chart_slots.columns(kEpochBirthSlot);
        // birth is a reference into the slots, so the old time has to be copied here, before the
        // step changes it.
        const SlotColumns before = birth;
        add_to_event_time(birth, step->step);
        shell_.set_busy(true);
        const bool found = search();
        if (!found) {
            // The step is taken back, with the results of the time before it.
            birth = before;
            // The failed search may have left results_ partly filled, so the lines are listed
            // again for the restored time before they are shown.
            search();
        }
        shell_.set_busy(false);
        // The marks describe the last automatic correction and do not apply once the time is moved
        // by hand.
        marks_ = {};
        show_epoch_dates();
        if (!found) messages().show(kEpochSearchTitle, kEpochSearchFailed, MessageIcon::Exclamation, MessageButtons::Ok);
    });
}

// Only refreshed and not preset, so the choices of the present search are still there. The dates
// window stays open behind, which exit_epoch_options() looks for.
void EpochWindows::show_epoch_options_again() {
    options_window_->refresh();
    options_window_->show();
    options_window_->raise();
    options_window_->activateWindow();
}

void EpochWindows::cancel_epoch_dates() {
    dates_window_->hide();
    shell_.show_main_window();
}

void EpochWindows::open_prenatal_selected() {
    prenatal_window_->show();
    prenatal_window_->raise();
    prenatal_window_->activateWindow();
    prenatal_window_->start_day()->setFocus();
}

void EpochWindows::display_prenatal_range() {
    shell_.guarded([&] {
        const PrenatalDaysChecked range = check_prenatal_range(prenatal_window_->start_day()->text().toStdString(),
                                                         prenatal_window_->end_day()->text().toStdString(), messages());
        if (!range.ok) {
            // The check names the box at fault; its text is selected so that typing replaces it.
            QLineEdit* box = range.focus == PrenatalDayBox::start_day ? prenatal_window_->start_day()
                                                                       : prenatal_window_->end_day();
            box->setFocus();
            box->selectAll();
            return;
        }
        // The chart window takes over; a chart refused before it draws (the Draconic
        // zodiac without a Moon's node) brings this window back.
        const HandedOver handed_over(*prenatal_window_, shell_.chart_window().view().surface());
        // The object above acts over its lifetime, so it needs its name: a temporary would end on
        // its own line, before screen_display() has drawn anything.
        Program& p = shell_.program();
        read_aspect_set(p.aspect_set, p.messages, p.current_option_set.current_aspect_set);
        p.chart_request.prenatal_chart = false;
        p.chart_request.prenatal_start_day = range.start_day;
        p.chart_request.prenatal_end_day = range.end_day;
        p.chart_window.flags.adjust_time_allowed = false;
        p.chart_window.chart_popup_allowed = false;
        // Leaving the chart leads back to this window by its name, where another span can be
        // entered.
        p.display.return_window = "prenatal_selected";
        shell_.screen_display();
    });
}

void EpochWindows::cancel_prenatal_range() {
    // The window is let go: its next opening starts with empty days.
    prenatal_window_->start_day()->clear();
    prenatal_window_->end_day()->clear();
    prenatal_window_->hide();
    shell_.show_main_window();
}

}  // namespace velmorak
