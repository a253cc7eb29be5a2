/*
 * Builds the export form and passes its contents to the model, which decides whether a run may
 * start. START copies the widgets into the model's entries and, if the model reports a running
 * export, begin_run() of the base class takes over; the stepping and the Cancel path reach the
 * model through the overrides in the header. show_running() switches the form between entry and
 * export, and show_progress() refreshes the bar and the day count. Leaving a year box triggers a
 * check that must stay quiet while a run is going or when the user is on the way to EXIT.
 */
#include "windows/ephemeris/ephemeris_export_window.h"
#include "windows/shell/window_fit.h"

#include "common/field_validators.h"
#include "windows/events/error_list_window.h"
#include "windows/widgets/focus_handlers.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmorak {

namespace {

// Makes a captioned group box under the given object name. The parent owns it, so callers keep the
// plain pointer only for laying out.
QGroupBox* frame(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

EphemerisExportWindow::EphemerisExportWindow(EphemerisExportServices services, std::string data_folder)
    : model_(std::move(services)), data_folder_(std::move(data_folder)) {
    setObjectName("EPHEMERIS_TO_FILE");
    setWindowTitle(kEphemerisExportCaption);
    // Set on the window, the bold font is inherited by the child widgets made below.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    auto* years = frame(this, "Frame2", "ENTER THE START AND FINISH YEAR FOR THE EPHEMERIS");
    start_year_ = new QLineEdit(years);
    start_year_->setObjectName("start_year");
    start_year_->setMaxLength(6);
    start_year_->setToolTip("First year; 0 and negative years are allowed (-35 is 36BC)");
    end_year_ = new QLineEdit(years);
    end_year_->setObjectName("end_year");
    end_year_->setMaxLength(6);
    end_year_->setToolTip("Last year; the ephemeris ends on 31 December of this year");
    auto* calendar = frame(years, "Frame5", "SELECT REQUIRED CALENDAR");
    // The two radio buttons exclude each other because they share the calendar frame as parent, so
    // reading gregorian_ alone is enough to know the calendar.
    gregorian_ = new QRadioButton("&Gregorian", calendar);
    gregorian_->setObjectName("gregorian");
    gregorian_->setChecked(true);
    julian_ = new QRadioButton("&Julian", calendar);
    julian_->setObjectName("julian");
    auto* calendar_row = new QHBoxLayout(calendar);
    calendar_row->addWidget(gregorian_);
    calendar_row->addWidget(julian_);
    auto* years_grid = new QVBoxLayout(years);
    auto* start_row = new QHBoxLayout;
    auto* start_label = new QLabel("&Start year", years);
    start_label->setBuddy(start_year_);
    start_row->addWidget(start_label);
    start_row->addWidget(start_year_);
    auto* end_row = new QHBoxLayout;
    auto* end_label = new QLabel("&End year", years);
    end_label->setBuddy(end_year_);
    end_row->addWidget(end_label);
    end_row->addWidget(end_year_);
    years_grid->addLayout(start_row);
    years_grid->addLayout(end_row);
    years_grid->addWidget(calendar);

    auto* note_frame = frame(this, "Frame3", "");
    auto* note = new QLabel(QString("The files will be saved in the data folder %1, which holds the program's other "
                                    "databases.")
                                .arg(QString::fromStdString(data_folder_)),
                            note_frame);
    note->setObjectName("Label4");
    note->setWordWrap(true);
    (new QVBoxLayout(note_frame))->addWidget(note);

    auto* name_frame = frame(this, "Frame6", "ENTER THE FILE NAME");
    file_name_ = new QLineEdit("EPHEMERIS", name_frame);
    file_name_->setObjectName("file_name");
    // The box limits only the length. The text is handed to the model as typed, and its faults are
    // reported when START is pressed.
    file_name_->setMaxLength(30);
    auto* name_column = new QVBoxLayout(name_frame);
    name_column->addWidget(file_name_);
    auto* name_note = new QLabel("FILE NAME - only letters and digits are accepted", name_frame);
    name_note->setWordWrap(true);
    name_column->addWidget(name_note);

    start_ = named_button(this, "start", "START");
    start_->setDefault(true);
    exit_ = named_button(this, "cancel", "EXIT");
    stop_ = named_button(this, "stop_export", "Cancel");
    stop_->setToolTip("Stop the export; no file is made");
    // Cancel, the bar and the status text take part in the layout from the start but stay hidden
    // until show_running(true).
    stop_->hide();
    ephem_done_ = new QProgressBar(this);
    ephem_done_->setObjectName("ephem_done");
    ephem_done_->setRange(0, 100);
    ephem_done_->hide();
    status_ = new QLabel(this);
    status_->setObjectName("export_status");
    status_->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(years);
    left->addWidget(note_frame);
    auto* right = new QVBoxLayout;
    right->addWidget(name_frame);
    right->addWidget(start_);
    right->addWidget(exit_);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ephem_done_, 1);
    bottom->addWidget(status_);
    bottom->addWidget(stop_);
    auto* layout = new QVBoxLayout(scrolling_window_body(this));
    layout->addLayout(top);
    layout->addLayout(bottom);

    setTabOrder(start_year_, end_year_);
    setTabOrder(end_year_, gregorian_);
    setTabOrder(gregorian_, julian_);
    setTabOrder(julian_, file_name_);
    setTabOrder(file_name_, start_);
    setTabOrder(start_, exit_);

    // A year field takes a whole number (a minus sign first only); an empty one may be left.
    for (QLineEdit* year : {start_year_, end_year_}) {
        FocusHandlers::attach(
            year,
            [year] { QTimer::singleShot(0, year, [year] { year->selectAll(); }); },
            [this, year] { year_left(year); });
    }
    connect(start_, &QPushButton::clicked, this, [this] { guarded([this] { start_clicked(); }); });
    connect(exit_, &QPushButton::clicked, this, [this] { leave(); });
    connect(stop_, &QPushButton::clicked, this, [this] { stop_run(); });
    resize(720, 330);
}

void EphemerisExportWindow::year_left(QLineEdit* year) {
    // When a run starts, show_running() disables the year boxes, and a disabled box loses the
    // focus. Without this test that loss would count as leaving the box and could raise a message
    // over the export.
    if (model_.running()) return;
    // EXIT leaves whatever the boxes hold, so going to it checks nothing.
    if (QApplication::focusWidget() == exit_) return;
    // A true result means the text was refused and the user told, so the focus goes back to the
    // box. The second argument lets an empty box pass.
    if (check_not_blank_field(year->text().toStdString(), true, model_.messages()))
        FocusHandlers::take_focus_back(year);
}

void EphemerisExportWindow::open() {
    set_window_background(*this, data_folder_ + "/sun_moon.jpg");
    show();
    raise();
    activateWindow();
    // Each opening begins at the first year. The entries themselves are not touched, which keeps
    // what the user typed earlier.
    start_year_->setFocus();
}

void EphemerisExportWindow::start_clicked() {
    // The model checks its own entries and not the widgets, so all of them must be copied before
    // start(). On refused or declined nothing else happens, and the form stays ready for
    // correction.
    model_.entries.start_year = start_year_->text().toStdString();
    model_.entries.end_year = end_year_->text().toStdString();
    model_.entries.gregorian = gregorian_->isChecked();
    model_.entries.file_name = file_name_->text().toStdString();
    if (model_.start() == EphemerisExportModel::Start::running) begin_run();
}

void EphemerisExportWindow::show_progress() {
    // Both values come from the run, for example "250 of 600 days" after the first batch of a
    // 600-day span.
    ephem_done_->setValue(model_.progress());
    status_->setText(QString("%1 of %2 days").arg(model_.days_written()).arg(model_.days_total()));
}

void EphemerisExportWindow::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad's Enter count alike, which is why the keypad modifier is masked out.
    // With Shift, Ctrl or Alt held the key goes to the base class.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* command = qobject_cast<QPushButton*>(QApplication::focusWidget());
        // A focused button of this window presses itself; a text box, a radio button or no focus
        // at all means START. During a run the focus is put on Cancel, so Enter stops the export.
        QPushButton* pressed = command != nullptr && command->window() == this ? command : start_;
        // click() is used only on a visible, enabled button, so Enter cannot start a second run
        // while START is disabled. The event is accepted either way and does not travel on.
        if (pressed->isVisible() && pressed->isEnabled()) pressed->click();
        event->accept();
        return;
    }
    SteppedRunWindow::keyPressEvent(event);
}

void EphemerisExportWindow::show_running(bool running) {
    // The bar is emptied on both changes, so a new run does not open with the last one's
    // percentage.
    ephem_done_->setValue(0);
    ephem_done_->setVisible(running);
    status_->setVisible(running);
    status_->clear();
    stop_->setVisible(running);
    start_->setEnabled(!running);
    exit_->setEnabled(!running);
    // The entries were read at START, so edits during a run would not reach it; the boxes are
    // locked until it ends.
    for (QWidget* entry : std::initializer_list<QWidget*>{start_year_, end_year_, gregorian_, julian_, file_name_}) {
        entry->setEnabled(!running);
    }
    if (running) {
        stop_->setFocus();
    } else {
        // This must follow the enabling above, since a disabled button cannot take the focus.
        start_->setFocus();
    }
}

}  // namespace velmorak
