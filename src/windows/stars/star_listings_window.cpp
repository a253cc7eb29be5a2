/*
 * Lets the user tick the bodies, the horizon and the grouping for the star aspect listings, and
 * writes each tick straight into a StarListingChoices that the caller owns. Data goes the other
 * way in refresh(), which sets the boxes from the choices while refreshing_ keeps their handlers
 * quiet. open() clears the choices first and then refreshes. PRINT and DISPLAY just emit signals,
 * so the listing is run by whoever is connected to them.
 */
#include "windows/stars/star_listings_window.h"
#include "windows/shell/window_fit.h"

#include "windows/events/error_list_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

// The length is passed on because a string_view need not end in a null character.
QString q_star_listings(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

constexpr const char* kHorizonBox = "horizon";
constexpr const char* kGroupedBox = "grouped";

}  // namespace

// The choices are held by reference, so the caller's object must outlive this window.
StarListingsWindow::StarListingsWindow(StarListingChoices& choices, std::string data_folder, HandlerGuard guard)
    : ToolWindow(std::move(guard)), choices_(choices), data_folder_(std::move(data_folder)) {
    setObjectName("listings_stars");
    setWindowTitle(kStarListingsCaption);

    auto* frames_row = new QHBoxLayout;
    std::map<std::string_view, QGridLayout*> grids;
    for (const char* view : {"Geocentric", "Heliocentric", "Lemnicentric"}) {
        auto* frame = new QGroupBox(q_star_listings(view).toUpper(), this);
        auto* grid = new QGridLayout(frame);
        grid->setVerticalSpacing(1);
        grids[view] = grid;
        frames_row->addWidget(frame);
    }
    // operator[] starts each frame's counter at 0, so a frame's boxes fill its rows without gaps
    // even if the bodies of several frames are mixed in the table.
    std::map<std::string_view, int> rows;
    const auto bodies = star_bodies();
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        const StarBody& body = bodies[b];
        // A body's view must be spelled exactly like one of the three frame names above, since
        // at() throws for any other.
        QGridLayout* grid = grids.at(body.view);
        auto* check = new QCheckBox(q_star_listings(body.caption), grid->parentWidget());
        check->setObjectName(q_star_listings(body.box));
        boxes_[std::string(body.box)] = check;
        grid->addWidget(check, rows[body.view]++, 0);
        // The captured index ties a box to its place in choices_.bodies, so that array must keep
        // the order of star_bodies().
        connect(check, &QCheckBox::toggled, this, [this, b](bool on) {
            if (!refreshing_) choices_.bodies[b] = on;
        });
    }
    // The stretch goes to the first row after the boxes, which keeps them together at the top when
    // the frames differ in length.
    for (auto& [view, grid] : grids) grid->setRowStretch(grid->rowCount(), 1);

    auto* horizon = new QCheckBox("&List stars on the Horizon", this);
    horizon->setObjectName(kHorizonBox);
    boxes_[kHorizonBox] = horizon;
    connect(horizon, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) choices_.horizon = on;
    });
    auto* grouped = new QCheckBox("Group Aspe&cts", this);
    grouped->setObjectName(kGroupedBox);
    grouped->setToolTip("Kept with the listing's choices; the star listings sort each star's rows by their key");
    boxes_[kGroupedBox] = grouped;
    connect(grouped, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) choices_.grouped = on;
    });
    auto* note = new QLabel(
        "Star listings uses the stars and orbs that have been selected in configuring the star options. Here you "
        "need only select the planets which aspect with those stars.",
        this);
    note->setWordWrap(true);

    auto* print = named_button(this, "print_star_listings", "&PRINT");
    auto* display = named_button(this, "display", "&DISPLAY");
    auto* exit = named_button(this, "exit_star_listings", "E&XIT");
    connect(print, &QPushButton::clicked, this, &StarListingsWindow::print_requested);
    connect(display, &QPushButton::clicked, this, &StarListingsWindow::display_requested);
    connect(exit, &QPushButton::clicked, this, &StarListingsWindow::exit_window);
    display->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(display);
    buttons->addWidget(exit);
    auto* column = new QVBoxLayout(scrolling_window_body(this));
    column->addLayout(frames_row, 1);
    column->addWidget(horizon);
    column->addWidget(grouped);
    column->addWidget(note);
    column->addLayout(buttons);
    refresh();
}

void StarListingsWindow::open(const CurrentOptionSet& options) {
    // The choices are overwritten in place because the listing shares this object. The boxes still
    // show the old ticks until refresh() runs at the end.
    choices_ = StarListingChoices{};
    for (const StarBody& body : star_bodies())
        boxes_.at(std::string(body.box))->setEnabled(body_option_on(body.enabled_by, options));
    refresh();
}

void StarListingsWindow::refresh() {
    // setChecked emits toggled when it changes a box, and the flag keeps the handlers from taking
    // that for a user's tick.
    refreshing_ = true;
    const auto bodies = star_bodies();
    for (std::size_t b = 0; b < bodies.size(); ++b) boxes_.at(std::string(bodies[b].box))->setChecked(choices_.bodies[b]);
    boxes_.at(kHorizonBox)->setChecked(choices_.horizon);
    boxes_.at(kGroupedBox)->setChecked(choices_.grouped);
    refreshing_ = false;
}

void StarListingsWindow::set_running(bool running) {
    // These names must match the object names given in the constructor: button() returns null for
    // an unknown name, and the result is used here without a test.
    for (const char* name : {"print_star_listings", "display", "exit_star_listings"}) button(name)->setEnabled(!running);
}

// Returns null for an unknown name, so callers must test the result.
QCheckBox* StarListingsWindow::box(const std::string& name) const {
    const auto found = boxes_.find(name);
    return found == boxes_.end() ? nullptr : found->second;
}

QPushButton* StarListingsWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromUtf8(name));
}

void StarListingsWindow::activate() { set_window_background(*this, data_folder_ + "/back_colour.jpg"); }

}  // namespace velmorak
