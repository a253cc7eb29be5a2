/*
 * Lets the user set what a star listing contains and writes each choice straight into the
 * StarPositionChoices it holds by reference, so there is nothing to collect at the end. refresh()
 * goes the other way and shows the stored choices. The position of a radio button in its array is
 * the value of its enum, in both directions, so the tables below and the enums must keep the same
 * order. PRINT and DISPLAY only emit signals, and the listing is left to whoever is connected to
 * them.
 */
#include "windows/stars/list_stars_window.h"
#include "windows/shell/window_fit.h"

#include "windows/events/error_list_window.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

// These stand in the order of StarListChoice, since the index is cast to that type. The mixed
// capitals matter, because radio() looks names up case-sensitively: "Star_group_2" but
// "star_group_3".
constexpr const char* kStarButtons[16] = {"all_stars",    "greek",        "star_charts",  "stars_in_charts",
                                          "Star_group_1", "Star_group_2", "star_group_3", "star_group_4",
                                          "star_group_5", "star_group_6", "star_group_7", "Star_group_8",
                                          "star_group_9", "star_group_10", "Star_group_11", "Star_group_12"};
constexpr const char* kStarCaptions[4] = {"&ALL", "All stars with &Greek letters", "The stars displayed in star charts",
                                          "The stars used in charts"};
// Each row holds the object name, then the caption; the row number is the StarMagnitudes value.
constexpr const char* kMagnitudeButtons[3][2] = {{"all_magnitudes", "All stars"},
                                                 {"selected_apparent_magnitudes", "Apparent magnitude"},
                                                 {"selected_absolute_magnitudes", "Absolute magnitude"}};
// The row number is the StarOrder value. A new row also needs a larger orders_ array and a higher
// loop bound in the constructor.
constexpr const char* kOrderButtons[10][2] = {
    {"number", "Constellation, star number "},
    {"longitude", "Star Longitude"},
    {"const_long", "Constellation, star longitude"},
    {"const_app_mag", "Constellation, visible magnitude"},
    {"const_abs_mag", "Constellation, absolute magnitude"},
    {"type_abs", "Spectral type, absolute magnitude"},
    {"class_abs", "Luminosity class, absolute magnitude"},
    {"type_class_abs", "Spectral type, luminosity class,absolute magnitude"},
    {"const_ly", "Constellation, distance"},
    {"abs_mag", "Absolute Magnitude"}};

// A QButtonGroup is exclusive by default, so checking one of its buttons unchecks the one checked
// before.
QRadioButton* radio_button(QWidget* parent, QButtonGroup* group, const char* name, const QString& caption) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    group->addButton(b);
    return b;
}

}  // namespace

ListStarsWindow::ListStarsWindow(StarPositionChoices& choices, std::string data_folder, HandlerGuard guard)
    : ToolWindow(std::move(guard)), choices_(choices), data_folder_(std::move(data_folder)) {
    setObjectName("list_only_stars");
    setWindowTitle(kListStarsCaption);

    auto* which = new QGroupBox("LIST THE FOLLOWING STARS", this);
    auto* which_grid = new QGridLayout(which);
    auto* which_group = new QButtonGroup(which);
    for (int k = 0; k < 16; ++k) {
        stars_[k] = radio_button(which, which_group, kStarButtons[k],
                                 k < 4 ? QString::fromUtf8(kStarCaptions[k]) : QString("Group %1").arg(k - 3));
        // The four fixed choices take rows 0 to 3, and the groups follow in two columns of six
        // from row 4. Index 4 (Group 1) goes to row 4, column 0; index 9 to row 9, column 0; index
        // 10 (Group 7) to row 4, column 1.
        which_grid->addWidget(stars_[k], k < 4 ? k : 4 + (k - 4) % 6, k < 4 ? 0 : (k - 4) / 6);
        connect(stars_[k], &QRadioButton::toggled, this, [this, k](bool on) {
            // One choice sends toggled twice, from the button going off and from the one going on;
            // only the latter carries the new value.
            if (on && !refreshing_) choices_.stars = static_cast<StarListChoice>(k);
        });
    }
    auto* mags = new QGroupBox("STAR MAGNITUDES", this);
    mags->setObjectName("magnitudes");
    auto* mags_column = new QVBoxLayout(mags);
    auto* mags_group = new QButtonGroup(mags);
    for (int k = 0; k < 3; ++k) {
        magnitudes_[k] = radio_button(mags, mags_group, kMagnitudeButtons[k][0], kMagnitudeButtons[k][1]);
        mags_column->addWidget(magnitudes_[k]);
        connect(magnitudes_[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on && !refreshing_) choices_.magnitudes = static_cast<StarMagnitudes>(k);
        });
    }
    limit_ = new QLineEdit(mags);
    limit_->setObjectName("max_magnitude");
    // Three characters hold "4.5" but not "12.5".
    limit_->setMaxLength(3);
    auto* limit_row = new QHBoxLayout;
    auto* limit_label = new QLabel("&Magnitudes less than", mags);
    limit_label->setBuddy(limit_);
    limit_row->addWidget(limit_label);
    limit_row->addWidget(limit_);
    mags_column->addLayout(limit_row);
    // textEdited is sent for typing but not for setText(), so refreshing_ needs no test. Each
    // keystroke is stored as it stands, so the text may be empty or half typed.
    connect(limit_, &QLineEdit::textEdited, this, [this](const QString& t) { choices_.max_magnitude = t.toStdString(); });

    auto* order = new QGroupBox("LISTING ORDER", this);
    auto* order_column = new QVBoxLayout(order);
    auto* order_group = new QButtonGroup(order);
    for (int k = 0; k < 10; ++k) {
        orders_[k] = radio_button(order, order_group, kOrderButtons[k][0], kOrderButtons[k][1]);
        order_column->addWidget(orders_[k]);
        connect(orders_[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on && !refreshing_) choices_.order = static_cast<StarOrder>(k);
        });
    }
    auto* year_box = new QGroupBox("SELECT  YEAR", this);
    auto* year_row = new QHBoxLayout(year_box);
    year_ = new QLineEdit(year_box);
    year_->setObjectName("year");
    year_->setMaxLength(5);
    auto* year_label = new QLabel("&Year", year_box);
    year_label->setBuddy(year_);
    year_row->addWidget(year_label);
    year_row->addWidget(year_);
    connect(year_, &QLineEdit::textEdited, this, [this](const QString& t) { choices_.year = t.toStdString(); });

    auto* print = named_button(this, "print", "&PRINT");
    auto* display = named_button(this, "display", "&DISPLAY");
    auto* exit = named_button(this, "exit", "E&XIT");
    connect(print, &QPushButton::clicked, this, &ListStarsWindow::print_requested);
    connect(display, &QPushButton::clicked, this, &ListStarsWindow::display_requested);
    connect(exit, &QPushButton::clicked, this, &ListStarsWindow::exit_window);
    display->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(mags);
    right->addWidget(year_box);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(display);
    buttons->addWidget(exit);
    right->addLayout(buttons);
    right->addStretch(1);
    auto* columns = new QHBoxLayout(scrolling_window_body(this));
    columns->addWidget(which);
    columns->addWidget(order);
    columns->addLayout(right);
    // This needs the three arrays and both text fields in place, and gives each button group its
    // first checked button.
    refresh();
}

// names[0] belongs to stars_[4], after the four fixed choices. An empty name brings back the
// numbered caption, "Group 1" for names[0].
void ListStarsWindow::set_group_names(const std::array<std::string, 12>& names) {
    for (int k = 0; k < 12; ++k) {
        const std::string& name = names[static_cast<std::size_t>(k)];
        stars_[4 + k]->setText(name.empty() ? QString("Group %1").arg(k + 1) : QString::fromStdString(name));
    }
}

// The three enum values serve as indexes without a check, so they must lie within 0 to 15, 0 to 2
// and 0 to 9. With refreshing_ set, the toggled handlers do not write back the value just read.
void ListStarsWindow::refresh() {
    refreshing_ = true;
    stars_[static_cast<std::size_t>(choices_.stars)]->setChecked(true);
    magnitudes_[static_cast<std::size_t>(choices_.magnitudes)]->setChecked(true);
    orders_[static_cast<std::size_t>(choices_.order)]->setChecked(true);
    year_->setText(QString::fromStdString(choices_.year));
    limit_->setText(QString::fromStdString(choices_.max_magnitude));
    refreshing_ = false;
}

// The radio buttons and text fields stay enabled and still write to choices_ while these three
// buttons are locked.
void ListStarsWindow::set_running(bool running) {
    for (const char* name : {"print", "display", "exit"}) button(name)->setEnabled(!running);
}

// findChild() searches nested widgets too, and gives nullptr when no child has both this name and
// this type.
QRadioButton* ListStarsWindow::radio(const char* name) const { return findChild<QRadioButton*>(name); }
QLineEdit* ListStarsWindow::field(const char* name) const { return findChild<QLineEdit*>(name); }
QPushButton* ListStarsWindow::button(const char* name) const { return findChild<QPushButton*>(name); }

// The controls are not refreshed here. They follow choices_ as the user works, but if other code
// changes it, that code has to call refresh().
void ListStarsWindow::activate() { set_window_background(*this, data_folder_ + "/sun_moon.jpg"); }

}  // namespace velmorak
