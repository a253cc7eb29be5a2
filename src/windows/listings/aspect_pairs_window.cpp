/*
 * Builds a window of tick boxes from the table pair_boxes() and ties each box to a tick in the
 * caller's AspectPairChoices. A change by the user goes straight from the widget's toggled signal
 * into those choices, and refresh() carries them back to the widgets with refreshing_ set, so that
 * the handlers stay silent. open() clears the ticks and enables the boxes by option set, while
 * activate() resets the view. Display and print requests leave as signals, and set_running() locks
 * the buttons.
 */
#include "windows/listings/aspect_pairs_window.h"
#include "windows/shell/window_fit.h"

#include "windows/events/error_list_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

// The view carries its own length and need not end in a zero, so the size is passed along.
QString q_aspect_pairs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The row of a body in every frame, so a body stands at the same height in each;
// the rows left free make the gaps before the Sun, the Moon's node, Chiron and Vesta.
constexpr std::string_view kRows[] = {"asc",    "mh",      "",        "sun",   "moon",  "earth", "mercury",
                                      "venus",  "mars",    "jupiter", "saturn", "uranus", "neptune", "pluto",
                                      "",       "node",    "perigee", "",      "chiron", "",      "vesta",
                                      "juno",   "ceres",   "pallas"};

// Index of the key in kRows, so "sun" gives 3 and "chiron" 18. A key that is not listed gives 0,
// the row of "asc", so a new body needs its own entry in kRows.
int row_of(std::string_view key) {
    for (std::size_t k = 0; k < std::size(kRows); ++k)
        if (kRows[k] == key) return static_cast<int>(k);
    return 0;
}

// The object name set here is what radio() later searches for.
QRadioButton* radio_button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

// choices is kept by reference and must outlive the window. The widgets come first, then the
// layouts, then refresh(), which looks up the boxes and radio buttons by name.
AspectPairsWindow::AspectPairsWindow(AspectPairChoices& choices, std::string data_folder, HandlerGuard guard)
    : ToolWindow(std::move(guard)), choices_(choices), data_folder_(std::move(data_folder)) {
    setObjectName("listing_aspects");
    setWindowTitle(kAspectPairsCaption);

    struct Frame {
        PairFrame frame;
        const char* title;
        QGroupBox* box = nullptr;
        QGridLayout* grid = nullptr;
    };
    // A box finds its frame by using its PairFrame value as an index here, so the order must
    // follow the enum's values. The layout code below also picks the frames by position.
    Frame frames[] = {{PairFrame::Geocentric, "GEOCENTRIC OR TYCHONIC"},
                      {PairFrame::GeoHelio, "GEO - HELIOCENTRIC"},
                      {PairFrame::Heliocentric, "HELIOCENTRIC"},
                      {PairFrame::Lemnicentric, "LEMNICENTRIC"}};
    for (Frame& f : frames) {
        f.box = new QGroupBox(f.title, this);
        f.grid = new QGridLayout(f.box);
        f.grid->setVerticalSpacing(1);
    }
    // The view of the first frame.
    auto* geocentric = radio_button(frames[0].box, "geocentric", "&Geocentric");
    auto* hermetic = radio_button(frames[0].box, "hermetic", "&Hermetic");
    auto* views = new QButtonGroup(frames[0].box);
    views->addButton(geocentric);
    views->addButton(hermetic);
    frames[0].grid->addWidget(geocentric, 0, 0);
    frames[0].grid->addWidget(hermetic, 0, 1);
    // One connection serves both buttons: the group is exclusive, so choosing "hermetic" switches
    // this one off and stores false.
    connect(geocentric, &QRadioButton::toggled, this, [this](bool on) {
        if (!refreshing_) choices_.geocentric = on;
    });

    for (const PairBox& box : pair_boxes()) {
        Frame& f = frames[static_cast<int>(box.frame)];
        auto* check = new QCheckBox(q_aspect_pairs(box.caption), f.box);
        check->setObjectName(QString::fromStdString(box.name));
        boxes_[box.name] = check;
        // Below the view's two buttons in the first frame.
        const int first_row = box.frame == PairFrame::Geocentric ? 1 : 0;
        // Grid columns count from 0 and box.column from 1. A "moon" box in column 2 of the first
        // frame lands in grid row 1 + 4 = 5, column 1.
        f.grid->addWidget(check, first_row + row_of(box.key), box.column - 1);
        // The handler keeps this pointer, so the entries of pair_boxes() must stay in place as
        // long as the window lives.
        const PairBox* entry = &box;
        connect(check, &QCheckBox::toggled, this, [this, entry](bool on) {
            if (!refreshing_) pair_tick(choices_, *entry) = on;
        });
    }
    for (Frame& f : frames) {
        for (std::size_t k = 0; k < std::size(kRows); ++k) {
            // The comparison adds 1 in the first frame, whose row 0 holds the view buttons: the
            // empty entry 2 is grid row 3 there and row 2 in the others.
            if (kRows[k].empty()) f.grid->setRowMinimumHeight(static_cast<int>(k) + (f.frame == PairFrame::Geocentric), 8);
        }
        // The row after the last one takes up the spare height, which keeps the boxes close
        // together at the top.
        f.grid->setRowStretch(f.grid->rowCount(), 1);
    }

    auto* separations = radio_button(this, "seperations", "Planetary &separations listing");
    auto* aspects = radio_button(this, "aspects", "&Aspect listing");
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(separations);
    kinds->addButton(aspects);
    // As with the view, "seperations" needs no handler, because choosing it switches this button
    // off.
    connect(aspects, &QRadioButton::toggled, this, [this](bool on) {
        if (!refreshing_) choices_.kind = on ? AspectListingKind::Aspects : AspectListingKind::Separations;
    });
    grouped_ = new QCheckBox("Group Aspe&cts", this);
    grouped_->setObjectName("grouped");
    grouped_->setToolTip("With an aspect listing: the rows aspect by aspect, the most exact first");
    connect(grouped_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) choices_.grouped = on;
    });
    auto* print = named_button(this, "print", "&PRINT");
    auto* display = named_button(this, "display", "&DISPLAY");
    auto* exit = named_button(this, "exit", "E&XIT");
    connect(print, &QPushButton::clicked, this, &AspectPairsWindow::print_requested);
    connect(display, &QPushButton::clicked, this, &AspectPairsWindow::display_requested);
    connect(exit, &QPushButton::clicked, this, &AspectPairsWindow::exit_window);
    display->setDefault(true);

    auto* kind_column = new QVBoxLayout;
    kind_column->addWidget(separations);
    kind_column->addWidget(aspects);
    auto* choice_row = new QHBoxLayout;
    choice_row->addLayout(kind_column);
    choice_row->addWidget(grouped_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(display);
    buttons->addWidget(exit);
    auto* lower_frames = new QHBoxLayout;
    lower_frames->addWidget(frames[2].box);
    lower_frames->addWidget(frames[3].box);
    auto* right = new QVBoxLayout;
    right->addLayout(choice_row);
    right->addLayout(buttons);
    right->addLayout(lower_frames, 1);
    auto* columns = new QHBoxLayout(scrolling_window_body(this));
    columns->addWidget(frames[0].box);
    columns->addWidget(frames[1].box);
    columns->addLayout(right);
    refresh();
}

// clear_ticks() changes the choices and not the widgets, hence the refresh() at the end. at()
// would throw for a name without a box, but the constructor made one for each entry of the same
// table.
void AspectPairsWindow::open(const CurrentOptionSet& options) {
    choices_.clear_ticks();
    for (const PairBox& box : pair_boxes()) boxes_.at(box.name)->setEnabled(body_option_on(box.enabled_by, options));
    refresh();
}

void AspectPairsWindow::refresh() {
    refreshing_ = true;
    for (const PairBox& box : pair_boxes()) boxes_.at(box.name)->setChecked(pair_tick(choices_, box));
    // Qt ignores setChecked(false) on the checked button of an exclusive group. So both buttons of
    // a pair are set, and the one given true does the switching.
    radio("geocentric")->setChecked(choices_.geocentric);
    radio("hermetic")->setChecked(!choices_.geocentric);
    radio("aspects")->setChecked(choices_.aspects());
    radio("seperations")->setChecked(!choices_.aspects());
    grouped_->setChecked(choices_.grouped);
    refreshing_ = false;
}

// EXIT is locked too while a listing runs. The names must match existing buttons, since the
// pointer from button() is used without a check.
void AspectPairsWindow::set_running(bool running) {
    for (const char* name : {"print", "display", "exit"}) button(name)->setEnabled(!running);
}

QCheckBox* AspectPairsWindow::box(const std::string& name) const {
    const auto found = boxes_.find(name);
    return found == boxes_.end() ? nullptr : found->second;
}

// findChild searches the whole widget tree, so a button is still found after a layout has moved it
// into the scrolling body. An unknown name gives null.
QPushButton* AspectPairsWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromUtf8(name));
}

QRadioButton* AspectPairsWindow::radio(const char* name) const {
    return findChild<QRadioButton*>(QString::fromUtf8(name));
}

// The view is written directly into the choices, so refresh() must follow to move the radio
// buttons. Ticks, listing kind and grouping keep their values.
void AspectPairsWindow::activate() {
    set_window_background(*this, data_folder_ + "/sun_moon.jpg");
    choices_.geocentric = true;
    refresh();
}

}  // namespace velmorak
