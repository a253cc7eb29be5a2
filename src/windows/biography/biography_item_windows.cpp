/*
 * Builds the restart date window and the item window of a listed biography page, and passes their
 * button clicks to callbacks given by the owner. Boxes, and the item window's text labels and
 * buttons, are filed in maps under their object names, and later methods find them there, so the
 * names must match on both sides. Boxes are checked one at a time as the focus leaves them, by an
 * event filter. The item window takes its contents from show_labels and gives the typed place back
 * through new_place. A close event goes to refuse_user_close, not to the cancel or exit callback.
 */
#include "windows/biography/biography_item_windows.h"

#include "common/field_validators.h"
#include "core/messages.h"
#include "display/qt_fonts.h"
#include "windows/events/error_list_window.h"
#include "windows/shell/window_fit.h"
#include "windows/widgets/unit_captions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmorak {

namespace {

QString q_biography_item(const std::string& text) { return QString::fromStdString(text); }

QPushButton* bold_button(const char* name, const char* caption, const char* tip, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    QFont font = b->font();
    font.setBold(true);
    b->setFont(font);
    return b;
}

// A line of the chart glyph font: the phenomenon as the page lists it.
class GlyphLine : public QWidget {
public:
    // A plain QWidget has no size hint of its own, so without this minimum the layout could
    // squeeze the line to nothing.
    explicit GlyphLine(QWidget* parent) : QWidget(parent) { setMinimumSize(360, 26); }
    void set_text(std::string text) {
        text_ = std::move(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(palette().color(QPalette::WindowText));
        QtFonts::instance().draw(painter, FontKind::Symbol, text_, 4.0, 3.0, 18.0, false);
    }

private:
    std::string text_;
};

}  // namespace

// ---- field checks ------------------------------------------------------------------

void FieldChecks::add(QLineEdit* box, Check check, bool upper_case) {
    // A check returns true to refuse a text. Boxes are keyed by pointer, so adding the same box
    // again replaces its check.
    box->installEventFilter(this);
    boxes_[box] = {std::move(check), upper_case};
}

// Only watches: the result is the base class's, so the box still handles its own focus events.
// Leaving a box in a window that is already hidden checks nothing, so a half-typed field brings no
// message then.
bool FieldChecks::eventFilter(QObject* watched, QEvent* event) {
    const auto found = boxes_.find(watched);
    // A box being destroyed is no longer a line edit: its last events pass by.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (found != boxes_.end() && box != nullptr) {
        if (event->type() == QEvent::FocusIn) {
            // Postponed because the mouse press that brings the focus is handled after this event
            // and would clear the selection again. With the box as context, the call is dropped if
            // the box is destroyed first.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut && window_->isVisible()) {
            // Raised before the check, so a typed "n" is tested and kept as "N".
            if (found->second.upper_case) box->setText(box->text().toUpper());
            // The focus is still on its way to another widget here, so taking it back has to wait
            // until the event loop runs again.
            if (found->second.check(box->text().toStdString()))
                QTimer::singleShot(0, box, [box] { box->setFocus(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- ab_options ----------------------------------------------------------------------

BiographyRestartWindow::BiographyRestartWindow(Messages& messages, std::function<void()> restart,
                                               std::function<void()> cancel)
    : messages_(messages) {
    setObjectName("ab_options");
    setWindowTitle("RESTART FROM A LIFETIME DATE");
    auto* layout = new QGridLayout(this);
    label_dmy_ = new QLabel("Day  Month Year", this);
    label_dmy_->setObjectName("label_dmy");
    layout->addWidget(label_dmy_, 0, 0, 1, 3);
    auto* checks = new FieldChecks(this);
    const char* const boxes[3][2] = {
        {"ab_day", "Enter restart day"}, {"ab_month", "Enter restart month"}, {"ab_year", "Enter restart year"}};
    for (int k = 0; k < 3; ++k) {
        auto* box = new QLineEdit(this);
        box->setObjectName(boxes[k][0]);
        box->setToolTip(boxes[k][1]);
        box->setMaxLength(k == 2 ? 6 : 2);
        box->setFixedWidth(k == 2 ? 64 : 40);
        boxes_[boxes[k][0]] = box;
        layout->addWidget(box, 1, k);
    }
    checks->add(boxes_["ab_day"], [this](const std::string& t) { return check_day_field(t, true, messages_); });
    checks->add(boxes_["ab_month"], [this](const std::string& t) { return check_month_field(t, true, messages_); });
    // On leaving, the year is tested only for being blank; whether the three boxes form a date is
    // a matter for the restart callback.
    checks->add(boxes_["ab_year"], [this](const std::string& t) { return check_not_blank_field(t, true, messages_); });
    restart_ = bold_button("restart", "RESTART", "Click to restart listing with the above date", this);
    cancel_ = bold_button("ab_cancel", "CANCEL", "Cancel restart ", this);
    cancel_->setShortcut(Qt::Key_Escape);
    restart_->setDefault(true);
    layout->addWidget(restart_, 2, 0, 1, 2);
    layout->addWidget(cancel_, 2, 2);
    connect(restart_, &QPushButton::clicked, this, std::move(restart));
    connect(cancel_, &QPushButton::clicked, this, std::move(cancel));
    // Enter in a date box restarts as RESTART does (its date is checked there).
    for (const auto& [name, box] : boxes_)
        connect(box, &QLineEdit::returnPressed, restart_, &QPushButton::click);
}

void BiographyRestartWindow::activate(bool option_date_format) {
    const RestartLayout layout_for = restart_layout(option_date_format);
    label_dmy_->setText(q_biography_item(layout_for.label_dmy));
    auto* grid = static_cast<QGridLayout*>(layout());
    QLineEdit* first = boxes_[layout_for.day_first ? "ab_day" : "ab_month"];
    QLineEdit* second = boxes_[layout_for.day_first ? "ab_month" : "ab_day"];
    // Adding a box that already lies in the grid moves it out of its old cell, so activate can be
    // called again with the other date format.
    grid->addWidget(first, 1, 0);
    grid->addWidget(second, 1, 1);
    // The tab order has to be moved along with the cells, or Tab would still go day, month, year
    // in a month-first window.
    setTabOrder(first, second);
    setTabOrder(second, boxes_["ab_year"]);
    first->setFocus();
}

QLineEdit* BiographyRestartWindow::box(const std::string& name) const {
    const auto found = boxes_.find(name);
    return found == boxes_.end() ? nullptr : found->second;
}

void BiographyRestartWindow::closeEvent(QCloseEvent* event) { refuse_user_close(messages_, *this, *event); }

// ---- ab_events -----------------------------------------------------------------------

BiographyItemWindow::BiographyItemWindow(Messages& messages, Commands commands) : messages_(messages) {
    setObjectName("ab_events");
    setWindowTitle("EVENT");
    // Wider than a very small screen (a desktop at three times its text): it scrolls.
    auto* layout = new QVBoxLayout(scrolling_window_body(this));
    layout->setContentsMargins(window_layout_margins(*this));
    // Creates a label and files it under its name in one step, as show_labels writes to each of
    // them through that map.
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        labels_[name] = l;
        return l;
    };
    QFont heading = font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    for (const char* name : {"ab_event_1", "ab_event_2"}) {
        QLabel* l = label(name);
        l->setFont(heading);
        layout->addWidget(l);
    }
    auto* glyphs = new GlyphLine(this);
    glyphs->setObjectName("ab_event_3");
    // GlyphLine is known only in this file, so the member holds a more general pointer that
    // show_labels casts back.
    glyph_line_ = glyphs;
    layout->addWidget(glyphs);
    auto* moment = new QGridLayout;
    const char* const rows[3][2] = {{"Date", "ab_date"}, {"Time", "ab_time"}, {"Time Meridian", "ab_meridian"}};
    for (int r = 0; r < 3; ++r) {
        moment->addWidget(new QLabel(rows[r][0], this), r, 0);
        moment->addWidget(label(rows[r][1]), r, 1);
    }
    layout->addLayout(moment);

    different_place_ = new QCheckBox("Different  place for the event", this);
    different_place_->setObjectName("different_place");
    different_place_->setToolTip("Select to change the place the event took place");
    layout->addWidget(different_place_);
    frame_place_ = new QGroupBox("NEW PLACE FOR EVENT", this);
    frame_place_->setObjectName("frame_place");
    auto* place_grid = new QGridLayout(frame_place_);
    auto* globe = bold_button("place", "Atlas…", "Click to enter the atlas", frame_place_);
    auto* name = new QLineEdit(frame_place_);
    name->setObjectName("new_place");
    name->setToolTip("Enter the place where the event took place - or the first two or three letters and click on "
                     "the globe to enter the atlas");
    name->setMaxLength(30);
    boxes_["new_place"] = name;
    place_grid->addWidget(globe, 0, 0);
    place_grid->addWidget(name, 0, 1, 1, 4);
    auto* checks = new FieldChecks(this);
    struct Box {
        const char* name;
        const char* tip;
        // Counts characters, not pixels: it becomes the box's maximum length.
        int width;
        bool upper;
        std::function<bool(const std::string&)> check;
    };
    // The checks live on after the constructor and use the Messages object through this reference,
    // so that object must outlive the window.
    Messages& m = messages_;
    // Each row is in screen order, which is also the order of the slot columns: degrees, side,
    // minutes, seconds.
    const Box place_boxes[2][4] = {
        {{"lat_deg", "Latitude in degrees", 2, false, [&m](const std::string& t) { return check_latitude_degrees_field(t, true, m); }},
         {"lat_ns", "Enter \"N\" or \"S\" for north or south", 1, true, [&m](const std::string& t) { return check_north_south_field(t, true, m); }},
         {"lat_min", "Latitude minutes", 2, false, [&m](const std::string& t) { return check_minutes_field(t, true, m); }},
         {"lat_sec", "Latitude seconds", 2, false, [&m](const std::string& t) { return check_minutes_field(t, true, m); }}},
        {{"long_deg", "Longitude degs - 0 to 180 only", 3, false, [&m](const std::string& t) { return check_longitude_degrees_field(t, true, m); }},
         {"long_ew", "Enter \"W\" or \"E\" for west or east", 1, true, [&m](const std::string& t) { return check_east_west_field(t, true, m); }},
         {"long_min", "Longitude minutes", 2, false, [&m](const std::string& t) { return check_minutes_field(t, true, m); }},
         {"long_sec", "Longitude seconds", 2, false, [&m](const std::string& t) { return check_minutes_field(t, true, m); }}}};
    for (int r = 0; r < 2; ++r) {
        place_grid->addWidget(new QLabel(r == 0 ? "Lat:" : "Long:", frame_place_), r + 2, 0);
        for (int k = 0; k < 4; ++k) {
            const Box& b = place_boxes[r][k];
            auto* box = new QLineEdit(frame_place_);
            box->setObjectName(b.name);
            box->setToolTip(b.tip);
            box->setMaxLength(b.width);
            box->setFixedWidth(44);
            boxes_[b.name] = box;
            checks->add(box, b.check, b.upper);
            place_grid->addWidget(box, r + 2, k + 1);
        }
    }
    // Row 1 was left free for the captions, between the name in row 0 and the coordinates in rows
    // 2 and 3. The column of N/S and W/E gets none.
    add_unit_captions(*place_grid, 1,
                      {{"Degs", boxes_["lat_deg"]}, {"Mins", boxes_["lat_min"]}, {"Secs", boxes_["lat_sec"]}});
    // Never refuses; the name is registered only so that its text is selected when it gets the
    // focus.
    checks->add(name, [](const std::string&) { return false; });
    layout->addWidget(frame_place_);
    frame_place_->setVisible(false);
    connect(different_place_, &QCheckBox::toggled, frame_place_, &QWidget::setVisible);

    auto* bar = new QHBoxLayout;
    const char* const command_rows[3][3] = {{"ab_display", "DISPLAY", "Click to display the event"},
                                            {"ab_save", "SAVE", "Click to save the event in the current event table"},
                                            {"ab_exit", "EXIT", "Exit and return to display listing"}};
    for (const auto& row : command_rows) {
        QPushButton* b = bold_button(row[0], row[1], row[2], this);
        commands_[row[0]] = b;
        bar->addWidget(b);
    }
    commands_["ab_display"]->setDefault(true);
    commands_["ab_exit"]->setShortcut(Qt::Key_Escape);
    layout->addLayout(bar);
    connect(commands_["ab_display"], &QPushButton::clicked, this, commands.display);
    connect(commands_["ab_save"], &QPushButton::clicked, this, commands.save);
    connect(commands_["ab_exit"], &QPushButton::clicked, this, commands.exit);
    connect(globe, &QPushButton::clicked, this, commands.place);
}

// Refreshes the window for another item. The tick and the typed place are left as they are, so a
// place entered for one item still applies to the next until it is unticked.
void BiographyItemWindow::show_labels(const BiographyItemLabels& labels) {
    frame_place_->setVisible(different_place_->isChecked());
    labels_["ab_event_1"]->setText(q_biography_item(labels.view_name));
    labels_["ab_event_2"]->setText(q_biography_item(labels.kind_name));
    // The text goes on without conversion to QString, since GlyphLine draws it in the symbol font.
    // The cast holds because the constructor puts a GlyphLine there.
    static_cast<GlyphLine*>(glyph_line_)->set_text(labels.text);
    labels_["ab_date"]->setText(q_biography_item(labels.date));
    labels_["ab_time"]->setText(q_biography_item(labels.time));
    labels_["ab_meridian"]->setText(q_biography_item(labels.meridian));
    commands_["ab_save"]->setVisible(labels.save_visible);
}

// Null means the biography event's place stays. Otherwise the pointer leads to a member that the
// next call overwrites, so it is to be used at once or copied, and not kept beyond the window's
// life.
const ItemPlace* BiographyItemWindow::new_place() {
    if (!different_place_->isChecked()) return nullptr;
    // The order is that of slot columns 6 to 14: new_place goes to 6, lat_deg to 7, long_deg to
    // 11, long_sec to 14.
    const char* const names[9] = {"new_place", "lat_deg", "lat_ns",  "lat_min", "lat_sec",
                                  "long_deg",  "long_ew", "long_min", "long_sec"};
    for (std::size_t k = 0; k < 9; ++k) place_[k] = boxes_[names[k]]->text().toStdString();
    return &place_;
}

// Coordinates come in the order of new_place() without the name. Setting the texts runs no field
// check, since the checks hang on focus events, and a name over 30 characters is cut by the box's
// maximum length.
void BiographyItemWindow::set_place(const std::string& place, const std::array<std::string, 8>& coordinates) {
    boxes_["new_place"]->setText(q_biography_item(place));
    const char* const names[8] = {"lat_deg", "lat_ns", "lat_min", "lat_sec", "long_deg", "long_ew", "long_min",
                                  "long_sec"};
    for (std::size_t k = 0; k < 8; ++k) boxes_[names[k]]->setText(q_biography_item(coordinates[k]));
}

// A change of state sends toggled, which hides the place frame; the typed texts stay in their
// boxes.
void BiographyItemWindow::untick_different_place() { different_place_->setChecked(false); }

std::string BiographyItemWindow::new_place_text() const { return boxes_.at("new_place")->text().toStdString(); }

QLabel* BiographyItemWindow::label(const std::string& name) const {
    const auto found = labels_.find(name);
    return found == labels_.end() ? nullptr : found->second;
}

QLineEdit* BiographyItemWindow::box(const std::string& name) const {
    const auto found = boxes_.find(name);
    return found == boxes_.end() ? nullptr : found->second;
}

QPushButton* BiographyItemWindow::command(const std::string& name) const {
    const auto found = commands_.find(name);
    return found == commands_.end() ? nullptr : found->second;
}

void BiographyItemWindow::closeEvent(QCloseEvent* event) { refuse_user_close(messages_, *this, *event); }

}  // namespace velmorak
