// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "windows/shell/program.h"
#include "windows/settings/aspect_window.h"
#include "windows/events/error_list_window.h"
#include "windows/settings/settings_widgets.h"
#include "windows/widgets/list_choice.h"
#include "windows/widgets/unit_captions.h"
#include "windows/widgets/marked_rows.h"
#include "windows/widgets/text_width.h"
#include "windows/shell/window_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

// One line of the orb grid: its caption, the two model boxes it edits and their tooltips. A null
// tip leaves the edit without a tooltip, because make_box tests the pointer before it uses it.
struct OrbRow {
    const char* label;
    AspectBox degs, mins;
    const char* degs_tip;
    const char* mins_tip;
};

// The order here is the order on the screen. build() numbers the rows from 1, as row 0 holds the
// unit captions, so these five entries fill rows 1 to 5 and the note about a zero orb lands in row
// 6.
constexpr OrbRow kOrbRows[] = {
    {"Sun/Earth", AspectBox::sun_degs, AspectBox::sun_mins, "Sun/earth orb to Moon and Planets - degree part",
     "Sun/Earth orb to Moon and Planets - minutes part"},
    {"Moon", AspectBox::moon_degs, AspectBox::moon_mins, "Moon to planets orb - degree part",
     "Moon to planets orb - minutes part"},
    {"Planets and houses ", AspectBox::planets_degs, AspectBox::planets_mins, "Planets and houses orbs - degree part",
     "Plnates and houses orb - minutes part"},
    {"Elements Asteroids and Parts ", AspectBox::elements_degs, AspectBox::elements_mins, nullptr, nullptr},
    {"Stars and Fixed Points", AspectBox::stars_degs, AspectBox::stars_mins,
     "Orb between stars and fixed points and other objects. degree part. Between stars and fixed points there are no orbs",
     "Orb between stars and fixed points and other objects. minutes part. Between stars and fixed points there are no "
     "orbs"},
};

}  // namespace

// The model's error hook holds the ErrorReport by reference, so that object must live as long as
// commands can run here. build() has to come before refresh(), which dereferences the widgets that
// build() creates.
AspectWindow::AspectWindow(Program& program, ErrorReport& errors, Hooks hooks, QWidget* parent)
    : SettingsWindow(program, "aspect", parent),
      model_(program, {[&errors](const std::vector<std::string>& lines) { errors.show_errors(lines); },
                       std::move(hooks.apply_display_options), std::move(hooks.leave)}) {
    setWindowTitle(kAspectWindowCaption);
    build();
    refresh();
}

// Creates the widgets once and ties them to the model; nothing is filled in here. What they show
// comes from refresh(), which copies the model's fields into them.
void AspectWindow::build() {
    // Makes the edit for one model box and files it in boxes_ under the box's enum value, where
    // box() looks it up. refresh() dereferences the entry of every box that aspect_boxes() lists,
    // so a box added to that table needs a call of this too.
    auto make_box = [this](AspectBox b, QWidget* parent, const char* tip) {
        const AspectBoxInfo& info = aspect_box_info(b);
        auto* edit = new QLineEdit(parent);
        // The name is passed with its length, so it need not end in a null. It is the same control
        // name that the model's leave() puts in its focus field to send the user back to a box.
        edit->setObjectName(QString::fromUtf8(info.control.data(), static_cast<int>(info.control.size())));
        edit->setMaxLength(info.width);
        if (tip) edit->setToolTip(tip);
        if (b != AspectBox::aspect_set_name) edit->setMaximumWidth(56);
        boxes_[static_cast<std::size_t>(b)] = edit;
        // textChanged is also emitted for setText(), so without the syncing_ test the texts
        // written by refresh() would come back to the model as if the user had typed them.
        connect(edit, &QLineEdit::textChanged, this, [this, b](const QString& text) {
            if (!syncing_) model_.type(b, text.toStdString());
        });
        // Stays empty for most boxes. The set name lists the set's aspects when it gains the
        // focus, and the digraph works out the glyph from the angle entered just before it.
        std::function<void()> got;
        if (b == AspectBox::aspect_set_name) got = [this] { model_.name_focus_in(); };
        if (b == AspectBox::asp_digraph) got = [this] { model_.digraph_focus_in(); };
        // The model's rules for a finished entry run when the focus leaves, not at each keystroke;
        // leave() answers true when the focus is to go back to the box.
        watch_box(edit, got, [this, b] { model_.leave(b); });
        // This filter is for the mouse press: the model counts a click in the minutes box as a
        // change even when no text is altered.
        if (b == AspectBox::angle_mins) edit->installEventFilter(this);
        return edit;
    };
    // The set choice, outside the frames.
    auto* choose_label = new QLabel("Name of Aspect / Orb Set to edit", this);
    // The first function rebuilds the model's list of stored set names, the second receives the
    // name that was picked.
    edit_aspect_ = choice_list("edit_aspect", "Select the aspect set you wish to edit", [this] { model_.fill_set_list(); },
                               [this](const std::string& name) { model_.choose_set(name); });
    choose_label->setBuddy(edit_aspect_);
    // Beside the list and the set's commands, it would make the row wider than the screen at a
    // large font, and EXIT with it.
    keep_caption_within_screen(*choose_label);
    auto* add_set = command_button(this, "add_aspect_set", "ADD NEW SET", "Click if you wish to add a new aspect set",
                                   [this] { model_.add_new_set(); });
    auto* exit = command_button(this, "exit_aspects", "EXIT", "Exit and return to main menu", [this] { model_.exit(); });
    QToolButton* info = info_button(this, "aspects", "I aspects.rtf");
    info->setToolTip("Hold mouse button down to view the standard aspects");

    // The set: its name and its aspects.
    aspect_set_frame_ = new QGroupBox("Aspects in selected SET", this);
    aspect_set_frame_->setObjectName("aspect_set_frame");
    auto* set_layout = new QVBoxLayout(aspect_set_frame_);
    auto* name_label = new QLabel("Name of Aspect / Orb Set", aspect_set_frame_);
    QLineEdit* name = make_box(AspectBox::aspect_set_name, aspect_set_frame_,
                               "either enter the name of the new aspect set or it displays the name of the currently "
                               "selected aspect set");
    name_label->setBuddy(name);
    auto* current = new QLabel("Current Aspects", aspect_set_frame_);
    current->setObjectName("Label22");
    auto* hint = new QLabel("EDIT ASPECT /            ORB           Click mouse on aspect you wish to delete or change its orb.",
                            aspect_set_frame_);
    hint->setObjectName("Label9");
    hint->setWordWrap(true);
    list_of_aspects_ = new QListWidget(aspect_set_frame_);
    list_of_aspects_->setObjectName("list_of_aspects");
    fit_rows_to_marks(*list_of_aspects_);
    list_of_aspects_->setToolTip("List of aspects for the current aspect set. Click on one to edit or delete");
    list_of_aspects_->installEventFilter(this);
    // The aspect highlighted, by a click or by the keys, is shown in the details; Enter
    // chooses it again.
    aspect_choice_ = new ListChoice(*list_of_aspects_, [this](int row) { choose_line(list_of_aspects_->item(row)->text()); });
    auto* add_aspect = command_button(aspect_set_frame_, "add_new_aspect", "ADD NEW ASPECT AND ASSOSCIATED ORBS",
                                      "Click to enter a new aspect for the current aspect set",
                                      [this] { model_.add_new_aspect(); });
    keep_caption_within_screen(*add_aspect);
    set_layout->addWidget(name_label);
    set_layout->addWidget(name);
    set_layout->addWidget(current);
    set_layout->addWidget(hint);
    // The stretch gives the list the frame's spare height, while the labels, the name box and the
    // button keep their own.
    set_layout->addWidget(list_of_aspects_, 1);
    set_layout->addWidget(add_aspect);

    // One aspect: its angle, digraph, glyph, aspectogram tick and orbs.
    aspect_frame_ = new QGroupBox("Aspect Details", this);
    aspect_frame_->setObjectName("aspect_frame");
    auto* details = new QGridLayout(aspect_frame_);
    details->addWidget(new QLabel("ANGLE", aspect_frame_), 0, 0);
    QLineEdit* angle_degs = make_box(AspectBox::angle_degs, aspect_frame_, "Aspect angle in degrees");
    QLineEdit* angle_mins = make_box(AspectBox::angle_mins, aspect_frame_, "Aspect angle in minutes");
    details->addWidget(angle_degs, 1, 1);
    details->addWidget(angle_mins, 1, 2);
    // Row 0 holds the captions above the two angle boxes, which is why those boxes start in row 1.
    add_unit_captions(*details, 0, {{"Degs", angle_degs}, {"Mins", angle_mins}});
    details->addWidget(new QLabel("DIGRAPH", aspect_frame_), 2, 0);
    details->addWidget(make_box(AspectBox::asp_digraph, aspect_frame_, "You must enter a digraph for each aspect"), 2, 1);
    sigil_ = new GlyphView(0, {}, aspect_frame_);
    sigil_->setObjectName("sigil");
    sigil_->setToolTip("Aspect glyph - if a standard aspect");
    sigil_->setFixedSize(40, 40);
    sigil_->set_colour(0);
    // The glyph spans rows 1 and 2, so it stands beside both the angle it is derived from and the
    // digraph.
    details->addWidget(sigil_, 1, 3, 2, 1);
    aspectogram_ = new QCheckBox("Include in Aspectogram", aspect_frame_);
    aspectogram_->setObjectName("aspectogram");
    // clicked is emitted for the user's action but not for setChecked(), so refresh() can set the
    // tick without a syncing_ test here.
    connect(aspectogram_, &QCheckBox::clicked, this,
            [this](bool on) { command([&] { model_.click_aspectogram(on ? 1 : 0); }); });
    details->addWidget(aspectogram_, 3, 0, 1, 4);

    auto* orbs = new QGroupBox("ORBS", aspect_frame_);
    orbs->setObjectName("orbs");
    auto* orb_grid = new QGridLayout(orbs);
    int row = 1;
    for (const OrbRow& r : kOrbRows) {
        orb_grid->addWidget(new QLabel(r.label, orbs), row, 0);
        QLineEdit* degs = make_box(r.degs, orbs, r.degs_tip);
        QLineEdit* mins = make_box(r.mins, orbs, r.mins_tip);
        orb_grid->addWidget(degs, row, 1);
        orb_grid->addWidget(mins, row, 2);
        // The unit captions are added once, aligned with the first row's boxes, and serve the
        // whole column below them.
        if (row == 1) add_unit_captions(*orb_grid, 0, {{"Degs", degs}, {"Mins", mins}});
        ++row;
    }
    orb_grid->addWidget(new QLabel("The aspect is ignored if the ORB is 0", orbs), row, 0, 1, 3);
    details->addWidget(orbs, 4, 0, 1, 4);
    auto* commands = new QHBoxLayout;
    commands->addWidget(command_button(aspect_frame_, "delete_aspect", "DELETE", "Click to delete the current aspect",
                                       [this] { model_.delete_aspect(); }));
    commands->addWidget(
        command_button(aspect_frame_, "save", "SAVE", "Save the current aspect", [this] { model_.save(); }));
    details->addLayout(commands, 5, 0, 1, 4);
    // The empty row 6 takes the spare height and keeps the rows above it packed at the top.
    details->setRowStretch(6, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(choose_label);
    top->addWidget(edit_aspect_, 1);
    top->addWidget(add_set);
    top->addWidget(info);
    top->addWidget(exit);
    auto* frames = new QHBoxLayout;
    frames->addWidget(aspect_set_frame_, 1);
    frames->addWidget(aspect_frame_, 1);
    // The set's row and the two frames side by side are wider than a small screen at a large
    // font: the content scrolls rather than the window growing off the screen.
    auto* layout = new QVBoxLayout(scrolling_window_body(this));
    layout->setContentsMargins(window_layout_margins(*this));
    layout->addLayout(top);
    layout->addLayout(frames, 1);
    resize(780, 560);
}

// Both the list's own choice and the space key end here. The line's text is passed, not its row,
// because the model reads the angle out of the text and looks the aspect up by it.
void AspectWindow::choose_line(const QString& line) {
    command([&] { model_.choose_aspect(line.toStdString()); });
}

// Copies the model to the widgets, never the other way. syncing_ is set while texts, lists and the
// tick are written, so that handlers which test it ignore those changes; visibility, glyph and
// focus follow.
void AspectWindow::refresh() {
    syncing_ = true;
    for (const AspectBoxInfo& info : aspect_boxes()) {
        const QString text = QString::fromStdString(aspect_box_text(model_.boxes, info.box));
        // setText() moves the cursor to the end and drops the selection and the undo history, so a
        // box that already holds the text is left alone; otherwise typing in the middle of a word
        // would be disturbed.
        if (box(info.box)->text() != text) box(info.box)->setText(text);
    }
    // The list shows the set in force, or the set chosen last, among its entries.
    show_choices(edit_aspect_, model_.set_list, model_.edit_aspect_text);
    // The list is rebuilt only when its lines changed: a click must not pull the line
    // away under the list's own handling of it.
    QStringList lines;
    // The lines keep the model's order, because chosen_line() is an index into list_of_aspects.
    for (const std::string& line : model_.list_of_aspects) lines << QString::fromStdString(line);
    aspect_choice_->show(lines, model_.chosen_line());
    aspectogram_->setChecked(model_.boxes.aspectogram != 0);
    syncing_ = false;

    aspect_set_frame_->setVisible(model_.aspect_set_frame);
    aspect_frame_->setVisible(model_.aspect_frame);
    aspectogram_->setVisible(model_.aspectogram_visible);
    // The text is empty after a new aspect is started, which gives 0. The cast keeps codes above
    // 127 positive where char is signed: byte 0xE0 becomes 224, not -32.
    const unsigned char glyph = model_.sigil.empty() ? 0 : static_cast<unsigned char>(model_.sigil[0]);
    // A space stands for no glyph, as the empty text does, so both reach the view as 0.
    sigil_->set_glyph(glyph == ' ' ? 0 : glyph);
    // Done after the frames are shown or hidden, because a control inside a hidden frame cannot
    // take the focus.
    hand_focus(*this, model_.focus);
}

// The model is opened before the window is shown, so that the user does not see the set that was
// open the last time. raise() and activateWindow() bring forward a window that is already on the
// screen.
void AspectWindow::open(const std::string& current_aspect_set) {
    command([&] { model_.open(current_aspect_set); });
    show();
    raise();
    activateWindow();
}

bool AspectWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) {
        // Asked only when another window of the program takes over: a message box, the
        // error list or the colour dialog are part of this window's own work.
        QTimer::singleShot(0, this, [this] {
            // Read from the zero timer because the window that takes over is not yet known while
            // the deactivation is being delivered. With this object as the timer's context, the
            // call is dropped if the window is destroyed first.
            QWidget* active = QApplication::activeWindow();
            // A null active window means that the focus went outside the program, for example to
            // another application. The visibility test covers a window that was hidden, as by
            // EXIT, before the timer fired.
            if (active == nullptr || active == this || qobject_cast<QDialog*>(active) || !isVisible()) return;
            command([this] { model_.deactivate(); });
        });
    }
    return SettingsWindow::event(e);
}

bool AspectWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == list_of_aspects_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Space chooses the current line again even though the highlight does not move, and the
        // key is consumed. With no current line it falls through to the list's normal handling.
        if (key == Qt::Key_Space && list_of_aspects_->currentItem()) {
            choose_line(list_of_aspects_->currentItem()->text());
            return true;
        }
    }
    // The press is not consumed, so the edit still places its cursor.
    if (watched == box(AspectBox::angle_mins) && e->type() == QEvent::MouseButtonPress) model_.click_angle_minutes();
    return SettingsWindow::eventFilter(watched, e);
}

}  // namespace velmorak
