/*
 * Lists the stars of a constellation or group and lets the user edit one of them through a
 * StarCatalogueEditor. A choice in either combo box makes the model fill its list and
 * refresh_list() show it; a selected row goes through show_line() to the model, and
 * refresh_frame() copies the star's details into the controls. Edits reach the model when a name
 * text loses the focus, at each keystroke in the line fields, and at once for ticks and the sigil.
 * Tables drive the controls, which are found again by name in boxes_ and by flag in flags_.
 * filling_ marks writes made by code.
 */
#include "windows/stars/star_database_window.h"

#include "display/chart_glyphs.h"
#include "stars/star_groups.h"
#include "windows/events/error_list_window.h"
#include "windows/shell/window_fit.h"
#include "windows/widgets/focus_handlers.h"
#include "windows/widgets/marked_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

QString q_star_database(const std::string& s) { return QString::fromStdString(s); }

// The frame's text boxes: the control, the detail it shows, its longest text (0: the
// field's own) and whether the user edits it.
struct Box {
    const char* name;
    // A pointer to member lets refresh_frame() read the value as d.*b.detail, with no separate
    // case for each box.
    std::string StarDetails::*detail;
    int max_length;
    bool editable;
};

// The name is both the object name and the key in boxes_. A new row here also needs a place in a
// row_of() call in build(), and an editable one needs an entry in the texts or lines table there,
// or its edits are not stored.
constexpr Box kBoxes[] = {
    {"star_number", &StarDetails::star_number, 0, false},
    {"star_greek_letter", &StarDetails::star_greek_letter, 0, false},
    {"star_greek_text", &StarDetails::star_greek_text, 0, false},
    {"star_constellation", &StarDetails::star_constellation, 0, false},
    {"internal_number", &StarDetails::internal_number, 0, false},
    {"star_name", &StarDetails::star_name, 40, true},
    {"hd_number", &StarDetails::hd_number, 0, false},
    {"hic_number", &StarDetails::hic_number, 0, false},
    {"star_name_meaning", &StarDetails::star_name_meaning, 50, true},
    {"star_description", &StarDetails::star_description, 60, true},
    {"star_line_to", &StarDetails::star_line_to, 3, true},
    {"star_line_to_2", &StarDetails::star_line_to_2, 3, true},
    {"star_line_to_hd", &StarDetails::star_line_to_hd, 6, true},
    {"star_ra_hours", &StarDetails::star_ra_hours, 0, false},
    {"star_ra_mins", &StarDetails::star_ra_mins, 0, false},
    {"star_ra_secs", &StarDetails::star_ra_secs, 0, false},
    {"star_dec_sign", &StarDetails::star_dec_sign, 0, false},
    {"star_dec_degs", &StarDetails::star_dec_degs, 0, false},
    {"star_dec_mins", &StarDetails::star_dec_mins, 0, false},
    {"star_dec_secs", &StarDetails::star_dec_secs, 0, false},
    {"star_magnitude", &StarDetails::star_magnitude, 0, false},
    {"star_absolute_magnitude", &StarDetails::star_absolute_magnitude, 0, false},
    {"star_distance", &StarDetails::star_distance, 0, false},
    {"star_luminosity", &StarDetails::star_luminosity, 0, false},
    {"spectral_type", &StarDetails::spectral_type, 5, false},
    {"luminosity_class", &StarDetails::luminosity_class, 5, false},
    {"star_pm_ra", &StarDetails::star_pm_ra, 0, false},
    {"star_pm_declination", &StarDetails::star_pm_declination, 0, false},
    {"star_longitude", &StarDetails::star_longitude, 0, false},
    {"star_latitude", &StarDetails::star_latitude, 0, false},
};

// The flag boxes: control, flag field, caption (the twelve user groups take their
// group names on activation).
struct Flag {
    const char* name;
    // This is the key in flags_ and the name passed to click_flag(); flag_value() must know it
    // too, or the box shows no tick.
    std::string_view flag;
    const char* caption;
};

constexpr Flag kFixedFlags[] = {
    {"star_in_zodiac", "in_zodiac", "Display in star zodiac"},
    {"star_selection_1", "sel_1", "Select to include star in charts. A maximum of 8 stars can be selected for this group"},
    {"star_selection_4", "sel_4", "Select to exclude star from all charts and analysis"},
};

// Position k goes with kUserGroupFlags[k], user_groups[k] and group_captions()[k], so the order
// must not change. The numbers in the names do not follow it: position 2, the third group, is
// "star_selection_2_1".
constexpr const char* kUserFlagBoxes[12] = {
    "star_selection_2",   "star_selection_3",   "star_selection_2_1", "star_selection_2_2",
    "star_selection_2_3", "star_selection_2_4", "star_selection_2_5", "star_selection_2_6",
    "star_selection_2_7", "star_selection_2_8", "star_selection_2_9", "star_selection_2_10"};

const QColor kReadOnlyTint(255, 224, 192);

// Converts one char at a time, so the text must consist of single-byte characters. An empty text
// stays empty.
QString greek_text(const std::string& latin) {
    QString text;
    for (const char c : latin) {
        const char32_t g = greek_letter(c);
        text += QString::fromUcs4(&g, 1);
    }
    return text;
}

// Finds the detail behind a flag's name. A name that matches none of the fixed flags or the twelve
// group flags gives false, with no error.
bool flag_value(const StarDetails& d, std::string_view flag) {
    if (flag == "in_zodiac") return d.in_zodiac;
    if (flag == "sel_1") return d.sel_1;
    if (flag == "sel_4") return d.sel_4;
    for (std::size_t k = 0; k < 12; ++k)
        if (kUserGroupFlags[k] == flag) return d.user_groups[k];
    return false;
}

}  // namespace

// The order matters: build() makes the combo boxes, load() runs before the model is asked for
// their items, and only then are they filled. The model is kept by reference and must outlive the
// window.
StarDatabaseWindow::StarDatabaseWindow(StarCatalogueEditor& model, std::string data_folder, HandlerGuard guard)
    : ToolWindow(std::move(guard)), model_(model), data_folder_(std::move(data_folder)) {
    setObjectName("star_database");
    setWindowTitle(kCaption);
    build();
    guarded([this] { model_.load(); });
    filling_ = true;
    for (const std::string& item : model_.constellation_items()) constellation_name_->addItem(q_star_database(item));
    for (const std::string& item : model_.group_items()) group_name_->addItem(q_star_database(item));
    // A combo box selects its first item as soon as one is added; -1 undoes that, so neither list
    // seems to have a choice made.
    constellation_name_->setCurrentIndex(-1);
    group_name_->setCurrentIndex(-1);
    filling_ = false;
    star_frame_->hide();
}

QLineEdit* StarDatabaseWindow::add_box(const char* name, int max_length, bool editable) {
    auto* box = new QLineEdit(star_frame_);
    box->setObjectName(name);
    if (max_length > 0) box->setMaxLength(max_length);
    box->setReadOnly(!editable);
    // Tab passes over a read-only box, but a click still lets the user select and copy its text.
    if (!editable) box->setFocusPolicy(Qt::ClickFocus);
    // Limits of 40, 50 and 60 pass this test; the line fields, with 3 and 6, are tinted although
    // they take input. A new editable box with a limit of 6 or less would be tinted as well.
    const bool white = editable && max_length > 6;  // the three name texts
    if (!white) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, kReadOnlyTint);
        box->setPalette(p);
    }
    boxes_[name] = box;
    return box;
}

void StarDatabaseWindow::build() {
    // The list beside the star's frame is wider than a small screen at a large desktop font:
    // the whole content scrolls, and the frame in its own area as before.
    auto* layout = new QHBoxLayout(scrolling_window_body(this));
    layout->setContentsMargins(window_layout_margins(*this));

    // Left: the two choices and the star list.
    auto* left = new QVBoxLayout;
    auto* constellation_label = new QLabel("Select the Required Constellation", this);
    constellation_label->setObjectName("constellation_label");
    constellation_name_ = new QComboBox(this);
    constellation_name_->setObjectName("constellation_name");
    constellation_name_->setMaxVisibleItems(20);
    constellation_label->setBuddy(constellation_name_);
    auto* group_label = new QLabel("or Select the Required Star Group", this);
    group_label->setObjectName("Label12");
    group_name_ = new QComboBox(this);
    group_name_->setObjectName("group_name");
    group_label->setBuddy(group_name_);
    auto* list_label = new QLabel("Click on the Star to Edit", this);
    list_label->setObjectName("star_label");
    star_list_ = new QListWidget(this);
    star_list_->setObjectName("star_list");
    fit_rows_to_marks(*star_list_);
    star_list_->setToolTip("list of stars in the selected constellation or group");
    star_list_->setMinimumWidth(300);
    list_label->setBuddy(star_list_);
    auto* exit = new QPushButton("E&XIT", this);
    exit->setObjectName("exit");
    left->addWidget(constellation_label);
    left->addWidget(constellation_name_);
    left->addWidget(group_label);
    left->addWidget(group_name_);
    left->addWidget(list_label);
    left->addWidget(star_list_, 1);
    left->addWidget(exit);
    // Stretch 2 here against 3 for the star frame shares out the width in that proportion.
    layout->addLayout(left, 2);

    // Right: the star frame.
    star_frame_ = new QGroupBox("Star Details - only the white fields can be edited", this);
    star_frame_->setObjectName("star_frame");
    auto* grid = new QGridLayout(star_frame_);
    // The boxes must exist before row_of() runs, because it only looks them up and places them.
    for (const Box& b : kBoxes) add_box(b.name, b.max_length, b.editable);
    // Puts a label in column 0 and the named boxes side by side in column 1. at() throws
    // std::out_of_range for a name that is not in kBoxes.
    auto row_of = [&](int row, const char* label, std::initializer_list<const char*> names) {
        grid->addWidget(new QLabel(label, star_frame_), row, 0);
        auto* line = new QHBoxLayout;
        for (const char* n : names) line->addWidget(boxes_.at(n));
        grid->addLayout(line, row, 1);
    };
    row_of(0, "STAR NAME AND IDENTIFICATION",
           {"star_number", "star_greek_letter", "star_greek_text", "star_constellation", "internal_number"});
    row_of(1, "Star Name", {"star_name"});
    row_of(2, "Henry Draper", {"hd_number"});
    row_of(3, "Hipparcos Num", {"hic_number"});
    row_of(4, "Meaning of Star Name", {"star_name_meaning"});
    row_of(5, "Star Description", {"star_description"});
    row_of(6, "Draw line to star number", {"star_line_to", "star_line_to_2"});
    row_of(7, "Draw line to HD star", {"star_line_to_hd"});
    row_of(8, "RA - Epoch 2000", {"star_ra_hours", "star_ra_mins", "star_ra_secs"});
    row_of(9, "Declination", {"star_dec_sign", "star_dec_degs", "star_dec_mins", "star_dec_secs"});
    row_of(10, "Magnitude", {"star_magnitude"});
    row_of(11, "Absolute Magnitude", {"star_absolute_magnitude"});
    row_of(12, "Distance in Light Years", {"star_distance"});
    row_of(13, "Luminosity", {"star_luminosity"});
    row_of(14, "Spectral Type", {"spectral_type"});
    row_of(15, "Luminosity Class", {"luminosity_class"});
    row_of(16, "Annual proper motion", {"star_pm_ra", "star_pm_declination"});
    row_of(17, "Last Calculated Long and Lat", {"star_longitude", "star_latitude"});
    for (const char* right : {"star_ra_hours", "star_ra_mins", "star_ra_secs", "star_dec_degs", "star_dec_mins",
                              "star_dec_secs", "star_magnitude", "star_pm_ra", "star_pm_declination",
                              "star_longitude", "star_latitude"})
        boxes_.at(right)->setAlignment(Qt::AlignRight);
    boxes_.at("star_dec_sign")->setAlignment(Qt::AlignCenter);

    // Rows 0 to 17 are taken by the row_of() calls above, so another such row means raising this
    // number. From here row counts on: in_zodiac 18, sel_1 19, the sigil 20, the groups' heading
    // 21, their boxes 22, sel_4 23 and the info button 24.
    int row = 18;
    for (const Flag& f : kFixedFlags) {
        auto* box = new QCheckBox(f.caption, star_frame_);
        box->setObjectName(f.name);
        flags_[std::string(f.flag)] = box;
    }
    grid->addWidget(flags_.at("in_zodiac"), row++, 0, 1, 2);
    grid->addWidget(flags_.at("sel_1"), row++, 0, 1, 2);
    star_glyph_ = new QComboBox(star_frame_);
    star_glyph_->setObjectName("star_glyph");
    // Each item shows the drawn glyph and carries the model's own code as its data. The handler
    // and refresh_frame() work with the data, not with the visible text.
    for (std::string_view glyph : kStarGlyphItems)
        star_glyph_->addItem(q_star_database(chart_glyph_text(glyph)), q_star_database(std::string(glyph)));
    auto* glyph_label = new QLabel("Select a different star sigil for each star in the group ", star_frame_);
    glyph_label->setBuddy(star_glyph_);
    grid->addWidget(glyph_label, row, 0);
    grid->addWidget(star_glyph_, row++, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel("Each star can belong to any of the following Star Groups", star_frame_), row++, 0, 1, 2);
    auto* groups = new QGridLayout;
    for (std::size_t k = 0; k < 12; ++k) {
        // The numbers 1 to 12 are provisional captions, replaced by the group names in activate().
        auto* box = new QCheckBox(QString::number(k + 1), star_frame_);
        box->setObjectName(kUserFlagBoxes[k]);
        flags_[std::string(kUserGroupFlags[k])] = box;
        // Three boxes go in a row: k = 4 lands in row 1, column 1, and k = 11 in row 3, column 2.
        groups->addWidget(box, static_cast<int>(k / 3), static_cast<int>(k % 3));
    }
    grid->addLayout(groups, row++, 0, 1, 2);
    grid->addWidget(flags_.at("sel_4"), row++, 0, 1, 2);
    auto* info = new QToolButton(star_frame_);
    info->setObjectName("star_info");
    info->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    info->setAutoRaise(true);
    // A click here leaves the focus in the text box being edited, so that box's leave handler does
    // not run.
    info->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(info, row, 1, Qt::AlignRight);
    // The frame keeps its room while it is hidden, so the list does not jump.
    QSizePolicy keep = star_frame_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    star_frame_->setSizePolicy(keep);
    // The frame is taller than a 1024 x 768 screen holds: it scrolls beside the list.
    layout->addWidget(scrolling_content(star_frame_, this), 3);

    // Handlers.
    connect(exit, &QPushButton::clicked, this, [this] { exit_window(); });
    connect(info, &QToolButton::clicked, this, [this] { Q_EMIT information_requested("I star_info.rtf"); });
    choose(constellation_name_, &StarCatalogueEditor::choose_constellation);
    choose(group_name_, &StarCatalogueEditor::choose_group);
    // A line chosen with the mouse or the keyboard (the list getting the focus chooses none).
    connect(star_list_, &QListWidget::itemSelectionChanged, this, [this] {
        const auto chosen = star_list_->selectedItems();
        if (!filling_ && !chosen.isEmpty()) show_line(star_list_->row(chosen.front()));
    });
    const std::pair<const char*, StarText> texts[] = {{"star_name", StarText::star_name},
                                                      {"star_name_meaning", StarText::star_name_meaning},
                                                      {"star_description", StarText::Description}};
    for (const auto& [name, field] : texts) {
        QLineEdit* box = boxes_.at(name);
        // The text is handed over when the box loses the focus, and the frame is then filled again
        // with what the model holds. field = field makes a copy because C++17 lambdas cannot
        // capture a structured binding by its plain name.
        FocusHandlers::attach(box, [box] { box->selectAll(); }, [this, box, field = field] {
            if (filling_ || !star_frame_->isVisible()) return;
            guarded([this, box, field] {
                model_.leave_text(field, box->text().toStdString());
                refresh_frame();
            });
        });
    }
    const std::pair<const char*, StarLine> lines[] = {{"star_line_to", StarLine::line_to},
                                                      {"star_line_to_2", StarLine::line_to_2},
                                                      {"star_line_to_hd", StarLine::line_to_hd}};
    for (const auto& [name, field] : lines) {
        QLineEdit* box = boxes_.at(name);
        connect(box, &QLineEdit::textEdited, this, [this, field = field](const QString& text) {
            // text is captured by reference, so guarded() has to run this handler before it
            // returns.
            guarded([this, field, &text] {
                // Only a false answer refills the frame, which puts the model's value back over
                // the typed one. Refilling after each accepted key would send the cursor to the
                // start of the box while the user is typing.
                if (!model_.change_line(field, text.toStdString())) refresh_frame();
            });
        });
    }
    connect(star_glyph_, qOverload<int>(&QComboBox::activated), this, [this](int) {
        guarded([this] {
            model_.choose_glyph(star_glyph_->currentData().toString().toStdString());
            refresh_frame();
        });
    });
    // This loop comes after the fixed and the group boxes have been put in flags_; a box added
    // later would get no handler.
    for (const auto& [flag, box] : flags_) {
        connect(box, &QCheckBox::clicked, this, [this, flag = flag](bool ticked) {
            guarded([this, flag, ticked] {
                // The box has already changed its tick when clicked arrives, so on a false answer
                // refresh_frame() sets it back to the model's state.
                if (!model_.click_flag(flag, ticked)) refresh_frame();
            });
        });
    }
    resize(1100, 760);
}

// A choice in either list fills the star list, with the busy pointer while it reads.
void StarDatabaseWindow::choose(QComboBox* list, void (StarCatalogueEditor::*fill)(const std::string&)) {
    connect(list, qOverload<int>(&QComboBox::activated), this, [this, list, fill](int) {
        // Qt keeps override cursors on a stack, so this call must be matched by the restore below;
        // a return in between would leave the busy pointer on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The inner handler takes the model itself: GCC reaches `this` of a lambda inside a
        // lambda through the outer closure, which the undefined-behaviour sanitizer then
        // takes for a window that is not there.
        guarded([model = &model_, list, fill] { (model->*fill)(list->currentText().toStdString()); });
        QApplication::restoreOverrideCursor();
        refresh_list();
    });
}

QLineEdit* StarDatabaseWindow::text_box(const char* name) const {
    const auto found = boxes_.find(name);
    return found == boxes_.end() ? nullptr : found->second;
}

// The key is the flag's name, such as "sel_1", not the object name "star_selection_1". An unknown
// flag gives nullptr.
QCheckBox* StarDatabaseWindow::flag_box(std::string_view flag) const {
    const auto found = flags_.find(flag);
    return found == flags_.end() ? nullptr : found->second;
}

// Rebuilding the rows drops the selection. The frame is only shown or hidden as the model says;
// its fields are not refilled until a row is chosen.
void StarDatabaseWindow::refresh_list() {
    filling_ = true;
    star_list_->clear();
    for (const std::string& line : model_.star_list()) star_list_->addItem(q_star_database(line));
    filling_ = false;
    star_frame_->setVisible(model_.star_frame_visible());
}

// The row is used as the star's index, which holds because refresh_list() adds the lines in the
// model's order. It must not be negative: -1 would become a huge std::size_t.
void StarDatabaseWindow::show_line(int row) {
    guarded([&] {
        model_.show_star(static_cast<std::size_t>(row));
        refresh_frame();
    });
}

void StarDatabaseWindow::refresh_frame() {
    filling_ = true;
    const StarDetails& d = model_.details();
    for (const Box& b : kBoxes) {
        QLineEdit* box = boxes_.at(b.name);
        const std::string& value = d.*b.detail;
        QString text = q_star_database(value);
        // string_view compares the characters; == on two const char* would compare addresses.
        if (std::string_view(b.name) == "star_greek_letter") text = greek_text(value);
        if (std::string_view(b.name) == "star_longitude" || std::string_view(b.name) == "star_latitude")
            text = q_star_database(chart_glyph_text(value));
        // Setting equal text again would still clear the box's undo history, so unchanged boxes
        // are left alone.
        if (box->text() != text) box->setText(text);
        // A text longer than its box then shows its beginning rather than its end.
        box->setCursorPosition(0);
    }
    // setChecked() does not send clicked, so these ticks do not go back to the model as edits.
    for (const auto& [flag, box] : flags_) box->setChecked(flag_value(d, flag));
    int glyph = star_glyph_->findData(q_star_database(d.star_glyph));
    if (glyph < 0) {
        // A glyph stored by other means is still shown.
        star_glyph_->addItem(q_star_database(chart_glyph_text(d.star_glyph)), q_star_database(d.star_glyph));
        glyph = star_glyph_->count() - 1;
    }
    star_glyph_->setCurrentIndex(glyph);
    star_frame_->setVisible(model_.star_frame_visible());
    filling_ = false;
}

void StarDatabaseWindow::activate() {
    set_window_background(*this, data_folder_ + "/back_colour.jpg");
    guarded([this] { model_.activate(); });
    // The captions are read after model_.activate() and again at each activation. The model must
    // supply at least twelve, in the order of kUserGroupFlags.
    for (std::size_t k = 0; k < 12; ++k)
        flags_.at(std::string(kUserGroupFlags[k]))->setText(q_star_database(model_.group_captions()[k]));
}

}  // namespace velmorak
