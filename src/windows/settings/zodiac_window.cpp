// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "windows/shell/program.h"
#include "windows/settings/zodiac_window.h"
#include "windows/events/error_list_window.h"
#include "windows/settings/settings_widgets.h"
#include "windows/shell/window_fit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

// Indexed by sign - 1, as the signs are counted from 1 to 12.
constexpr const char* kSignLabels[12] = {"Aries", "Taurus",  "Gemini",     "Cancer",    "Leo",      "Virgo",
                                         "Libra", "Scorpio", "Sagitarius", "Capricorn", "Aquarius", "Pisces"};

// Lets the text boxes and the editable lists be treated alike; a widget of another kind, or null,
// gives an empty text.
QString box_text(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText();
    return {};
}

void set_box_text(QWidget* box, const QString& text) {
    // Typing leads through the model back to here by way of refresh(). Setting an equal text again
    // would send the cursor to the end, so a user correcting the middle of a box would lose the
    // place after each key.
    if (box_text(box) == text) return;
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->setText(text);
    if (auto* combo = qobject_cast<QComboBox*>(box)) combo->setEditText(text);
}

}  // namespace

// The error report is captured by reference and must outlive the window. build() comes before
// refresh(), which uses the widgets without testing for null.
ZodiacWindow::ZodiacWindow(Program& program, ErrorReport& errors, std::function<void()> leave, QWidget* parent)
    : SettingsWindow(program, "ZODIACS", parent),
      model_(program, {[&errors](const std::vector<std::string>& lines) { errors.show_errors(lines); },
                       std::move(leave)}) {
    setWindowTitle(kZodiacWindowCaption);
    build();
    refresh();
}

void ZodiacWindow::build() {
    // Makes a text box for one model field, named and limited in length by the field's table row,
    // and files it in boxes_ under the field's number, so each field should be built once.
    auto line = [this](ZodiacBox b) {
        const ZodiacBoxInfo& info = zodiac_box_info(b);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(info.control.data(), static_cast<int>(info.control.size())));
        edit->setMaxLength(info.width);
        boxes_[static_cast<std::size_t>(b)] = edit;
        connect(edit, &QLineEdit::textChanged, this, [this, b](const QString& text) {
            // Each change goes to the model, and the refresh that follows writes the model's text
            // back, so the model may alter what was typed. That write happens with syncing_ set
            // and does not come round again.
            if (!syncing_) command([&] { model_.type(b, text.toStdString()); });
        });
        // No rule runs as the box gets the focus; the text is merely selected. The model's rule
        // for the field runs when the focus leaves.
        watch_box(edit, {}, [this, b] { model_.leave(b); });
        return edit;
    };
    auto combo = [this](ZodiacBox b, const QStringList& items) {
        const ZodiacBoxInfo& info = zodiac_box_info(b);
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromUtf8(info.control.data(), static_cast<int>(info.control.size())));
        // Must come before lineEdit() is used below, as a list that is not editable has none.
        box->setEditable(true);
        // Return in the box would otherwise add the typed text to the offered entries.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(items);
        box->lineEdit()->setMaxLength(info.width);
        // Adding items to an empty list selects the first one; this clears it, so the field starts
        // without a value.
        box->setEditText("");
        boxes_[static_cast<std::size_t>(b)] = box;
        connect(box, &QComboBox::editTextChanged, this, [this, b](const QString& text) {
            if (!syncing_) command([&] { model_.type(b, text.toStdString()); });
        });
        watch_box(box, {}, [this, b] { model_.leave(b); });
        return box;
    };

    // Held until all widgets exist. Setting texts here emits change signals, and a command run
    // from one would refresh through pointers that are still null.
    syncing_ = true;
    auto* label1 = new QLabel("Select Existing Zodiac to Edit", this);
    label1->setObjectName("Label1");
    edit_zodiac_ = choice_list("Edit_zodiac", "", [this] { model_.fill_list(); },
                               [this](const std::string& name) { model_.choose(name); });
    label1->setBuddy(edit_zodiac_);
    auto* z_new = command_button(this, "z_new", "NEW", nullptr, [this] { model_.new_zodiac(); });
    auto* z_exit = command_button(this, "z_exit", "EXIT", nullptr, [this] { model_.exit(); });

    zodiac_frame_ = new QGroupBox("Sidereal Zodiac Details", this);
    zodiac_frame_->setObjectName("zodiac_frame");
    auto* details = new QGridLayout(zodiac_frame_);
    auto add_label = [this](const char* name, const char* text) {
        auto* label = new QLabel(text, zodiac_frame_);
        label->setObjectName(name);
        return label;
    };
    QLineEdit* name = line(ZodiacBox::z_name);
    QComboBox* defined = combo(ZodiacBox::z_defined, {"Epoch", "Star"});
    QComboBox* constellation = combo(ZodiacBox::z_constellation, {"Equal", "Unequal"});
    QComboBox* star = combo(ZodiacBox::z_star, {"Alcyone", "Aldebaran", "Pollux", "Regulus", "Spica", "Antares"});
    details->addWidget(add_label("Label25", "Name"), 0, 0);
    details->addWidget(name, 0, 1, 1, 3);
    details->addWidget(add_label("Label23", "Zodiac Defined by"), 1, 0);
    details->addWidget(defined, 1, 1);
    details->addWidget(add_label("Label24", "Constellations"), 1, 2);
    details->addWidget(constellation, 1, 3);
    l_star_ = add_label("l_star", "Star");
    details->addWidget(l_star_, 2, 0);
    details->addWidget(star, 2, 1);

    l_epoch_ = add_label("l_epoch", "Epoch");
    l_epoch_date_ = add_label("l_epoch_date", " dd    mm     yyyy        G/J");
    details->addWidget(l_epoch_, 3, 0);
    details->addWidget(l_epoch_date_, 3, 1, 1, 3);
    date_row_ = new QHBoxLayout;
    // Built day first; place_date_boxes() exchanges the first two boxes later and relies on them
    // being at the front of this row.
    for (ZodiacBox b : {ZodiacBox::z_day, ZodiacBox::z_month, ZodiacBox::z_year, ZodiacBox::z_gj}) {
        QLineEdit* edit = line(b);
        edit->setMaximumWidth(b == ZodiacBox::z_year ? 70 : 40);
        date_row_->addWidget(edit);
    }
    date_row_->addStretch();
    details->addLayout(date_row_, 4, 1, 1, 3);

    l_position_ = add_label("l_position", "Position in Zodiac");
    l_vp_ = add_label("l_vp", "Vernal Point");
    l_degs_ = add_label("l_degs", "degs   mins  secs");
    // This label and the next share one grid cell. Each has its own flag in the model's controls,
    // and they would overlap if both were shown.
    details->addWidget(l_position_, 5, 0);
    details->addWidget(l_vp_, 5, 0);
    details->addWidget(l_degs_, 5, 1, 1, 3);
    auto* position = new QHBoxLayout;
    for (ZodiacBox b : {ZodiacBox::z_deg, ZodiacBox::z_min, ZodiacBox::z_sec}) {
        QLineEdit* edit = line(b);
        edit->setMaximumWidth(50);
        position->addWidget(edit);
    }
    position->addStretch();
    details->addLayout(position, 6, 1, 1, 3);

    f_unequal_ = new QGroupBox("Constellation Boundaries", zodiac_frame_);
    f_unequal_->setObjectName("f_unequal");
    auto* signs = new QGridLayout(f_unequal_);
    for (int column = 0; column < 2; ++column) {
        auto* heading = new QLabel("degs   mins", f_unequal_);
        heading->setObjectName(column == 0 ? "Label21" : "Label22");
        // Each half of the table takes three columns (name, degrees, minutes), so the headings
        // start at columns 1 and 4 and span two.
        signs->addWidget(heading, 0, column * 3 + 1, 1, 2);
    }
    for (int sign = 1; sign <= 12; ++sign) {
        // Six signs to a half. Sign 8 gets row 7 % 6 + 1 = 2 and column 7 / 6 * 3 = 3: its name
        // stands in column 3, its degrees in 4 and its minutes in 5.
        const int row = (sign - 1) % 6 + 1;
        const int column = (sign - 1) / 6 * 3;
        auto* label = new QLabel(kSignLabels[sign - 1], f_unequal_);
        label->setObjectName(QString("Label%1").arg(7 + sign));
        signs->addWidget(label, row, column);
        for (bool minutes : {false, true}) {
            QLineEdit* edit = line(zodiac_sign_box(sign, minutes));
            // line() makes the box a child of the window; it is moved into the frame so that it
            // shows and hides with it.
            edit->setParent(f_unequal_);
            edit->setMaximumWidth(50);
            // Aries starts at the zodiac's origin.
            if (sign == 1) edit->setEnabled(false);
            signs->addWidget(edit, row, column + (minutes ? 2 : 1));
        }
    }
    details->addWidget(f_unequal_, 7, 0, 1, 4);

    z_save_ = command_button(zodiac_frame_, "z_save", "SAVE", nullptr, [this] { model_.save(); });
    z_delete_ = command_button(zodiac_frame_, "z_delete", "DELETE", nullptr, [this] { model_.delete_zodiac(); });
    auto* commands = new QHBoxLayout;
    commands->addWidget(z_save_);
    commands->addWidget(z_delete_);
    commands->addStretch();
    details->addLayout(commands, 8, 0, 1, 4);

    auto* top = new QHBoxLayout;
    top->addWidget(label1);
    top->addWidget(edit_zodiac_, 1);
    top->addWidget(z_new);
    top->addWidget(z_exit);
    // At a large font the choice of zodiac beside NEW and EXIT is wider than a small screen,
    // and the zodiac's details taller: the content scrolls.
    auto* layout = new QVBoxLayout(scrolling_window_body(this));
    layout->setContentsMargins(window_layout_margins(*this));
    layout->addLayout(top);
    layout->addWidget(zodiac_frame_);
    layout->addStretch();
    syncing_ = false;
    // Called last because the tab chain runs through every kind of box and ends at SAVE and
    // DELETE, which must exist by now. It also sets day_first_shown_, which refresh() compares.
    place_date_boxes(true);
}

void ZodiacWindow::place_date_boxes(bool day_first) {
    // Dates entered month first put the month box first, in the row and for the tab key.
    QWidget* day = box(ZodiacBox::z_day);
    QWidget* month = box(ZodiacBox::z_month);
    // Both are taken out before either goes back, so positions 0 and 1 are right whatever the old
    // order was, and the year and G/J boxes stay behind them.
    date_row_->removeWidget(day);
    date_row_->removeWidget(month);
    date_row_->insertWidget(0, day_first ? day : month);
    date_row_->insertWidget(1, day_first ? month : day);
    l_epoch_date_->setText(day_first ? " dd    mm     yyyy        G/J" : " mm    dd     yyyy        G/J");
    QWidget* first = day_first ? day : month;
    QWidget* second = day_first ? month : day;
    // The tab order differs from the layout: the name is drawn first but is reached third, after
    // the two choices.
    std::vector<QWidget*> order = {box(ZodiacBox::z_defined), box(ZodiacBox::z_constellation), box(ZodiacBox::z_name),
                                   box(ZodiacBox::z_star),    first,  second, box(ZodiacBox::z_year),
                                   box(ZodiacBox::z_gj),      box(ZodiacBox::z_deg), box(ZodiacBox::z_min),
                                   box(ZodiacBox::z_sec)};
    // Starts at 2, since the boxes of sign 1 are disabled and cannot take the focus.
    for (int sign = 2; sign <= 12; ++sign) {
        order.push_back(box(zodiac_sign_box(sign, false)));
        order.push_back(box(zodiac_sign_box(sign, true)));
    }
    order.push_back(z_save_);
    order.push_back(z_delete_);
    // Each call places one widget after its predecessor, so the pairs must be linked from front to
    // back. There are 11 + 22 + 2 = 35 widgets, hence 34 calls.
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    day_first_shown_ = day_first;
}

void ZodiacWindow::refresh() {
    // Keeps the change signals of the texts set below from being taken for typing and sent to the
    // model.
    syncing_ = true;
    for (const ZodiacBoxInfo& info : zodiac_boxes())
        set_box_text(box(info.box), QString::fromStdString(zodiac_box_text(model_.boxes, info.box)));
    syncing_ = false;
    show_choices(edit_zodiac_, model_.zodiac_list, model_.edit_zodiac_text);

    const ZodiacControls& c = model_.controls;
    // Visibility comes from the model alone. Hiding the frame hides the fields in it too, whatever
    // their own flags say.
    zodiac_frame_->setVisible(model_.zodiac_frame);
    box(ZodiacBox::z_name)->setEnabled(c.name_enabled);
    z_delete_->setVisible(c.delete_visible);
    f_unequal_->setVisible(c.unequal_frame);
    l_star_->setVisible(c.star);
    box(ZodiacBox::z_star)->setVisible(c.star);
    // The casts give the list's elements one common type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(l_epoch_), static_cast<QWidget*>(l_epoch_date_), box(ZodiacBox::z_day),
                       box(ZodiacBox::z_month), box(ZodiacBox::z_year), box(ZodiacBox::z_gj)})
        w->setVisible(c.epoch);
    l_position_->setVisible(c.position_label);
    l_vp_->setVisible(c.vernal_point_label);
    for (QWidget* w : {static_cast<QWidget*>(l_degs_), box(ZodiacBox::z_deg), box(ZodiacBox::z_min),
                       box(ZodiacBox::z_sec)})
        w->setVisible(c.position);
    z_save_->setVisible(c.save);
    // Rebuilding the row and the tab chain is done only when the order of the date has changed,
    // not at each key typed.
    if (model_.day_first != day_first_shown_) place_date_boxes(model_.day_first);
    // Comes after the visibility is settled, because the focus goes only to a control that is
    // visible and enabled. The model's request is emptied, so it acts once.
    hand_focus(*this, model_.focus);
}

void ZodiacWindow::open() {
    // The model is set up before the window appears. A failure here is told in a message, and the
    // window is still shown with what the model holds.
    command([this] { model_.open(); });
    show();
    raise();
    activateWindow();
}

}  // namespace velmorak
