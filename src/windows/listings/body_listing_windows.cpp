/*
 * Binds tick boxes to bools in a choices object, with a shared base window that two listing
 * windows fill with their own bodies and elements. Each constructor makes its frames, adds the
 * boxes with add_box(), calls make_buttons(), lays everything out and ends with refresh(). From
 * then on a user's click writes through the stored pointer, while refresh() copies the bools and
 * the option set's state to the boxes under the refreshing_ flag. Opening clears the ticks, and
 * each activation refreshes again.
 */
#include "windows/listings/body_listing_windows.h"
#include "windows/shell/window_fit.h"

#include "data/chart_options.h"
#include "windows/events/error_list_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {

// The length is passed because a string_view need not end in a zero.
QString q_body_listing(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// gap() and end_frame() cast the layout of a frame to QVBoxLayout without a check, so they may be
// given only frames whose layout is of that kind, as made here.
QGroupBox* frame(QWidget* parent, const char* title) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(1);
    return box;
}

// The wider gap before a group of a frame's boxes.
void gap(QWidget* frame) { static_cast<QVBoxLayout*>(frame->layout())->addSpacing(8); }

// Call this after the last box: the stretch pushes the boxes to the top, and a box added later
// would land below it.
void end_frame(QWidget* frame) { static_cast<QVBoxLayout*>(frame->layout())->addStretch(1); }

// Bodies before which a frame leaves a wider gap.
bool gap_before(std::string_view box) {
    // Matching on the ending lets one test serve names that carry a prefix for their view.
    return box.ends_with("chiron") || box.ends_with("vesta");
}

}  // namespace

// ---- Shared

BodyBoxesWindow::BodyBoxesWindow(const CurrentOptionSet& options, std::string data_folder, HandlerGuard guard)
    : ToolWindow(std::move(guard)), options_(options), data_folder_(std::move(data_folder)) {}

// The address of tick is kept in boxes_ and in the handler, so the bool must not move or go away
// while the window lives; a container holding it must not reallocate. If a name comes twice,
// by_name_ keeps the first box, though both are still refreshed.
QCheckBox* BodyBoxesWindow::add_box(QWidget* frame, std::string_view name, std::string_view caption, bool& tick,
                                    BodyOption option) {
    auto* check = new QCheckBox(q_body_listing(caption), frame);
    check->setObjectName(q_body_listing(name));
    frame->layout()->addWidget(check);
    boxes_.push_back({check, &tick, option});
    by_name_.emplace(std::string(name), check);
    bool* bound = &tick;
    connect(check, &QCheckBox::toggled, this, [this, bound](bool on) {
        if (!refreshing_) *bound = on;
    });
    return check;
}

// Must run before a constructor places the buttons, since the layouts fetch them through button().
void BodyBoxesWindow::make_buttons() {
    auto* display = named_button(this, "display", "&DISPLAY");
    auto* print = named_button(this, "print", "&PRINT");
    auto* exit = named_button(this, "exit", "E&XIT");
    connect(display, &QPushButton::clicked, this, &BodyBoxesWindow::display_requested);
    connect(print, &QPushButton::clicked, this, &BodyBoxesWindow::print_requested);
    connect(exit, &QPushButton::clicked, this, &BodyBoxesWindow::exit_window);
    display->setDefault(true);
}

// A box whose body is off in the option set is greyed but still shows its tick, and the bool
// behind it is left unchanged.
void BodyBoxesWindow::refresh() {
    refreshing_ = true;
    for (const Box& b : boxes_) {
        b.check->setChecked(*b.tick);
        b.check->setEnabled(body_option_on(b.option, options_));
    }
    refreshing_ = false;
}

void BodyBoxesWindow::activate() {
    // Without the picture the window stays plain.
    set_window_background(*this, data_folder_ + "/back_colour.jpg");
    refresh();
}

// Gives null for a name that add_box() never received.
QCheckBox* BodyBoxesWindow::box(const std::string& name) const {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : found->second;
}

// Searches all descendants by object name, so it works both before and after the layouts give the
// buttons a new parent.
QPushButton* BodyBoxesWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromUtf8(name));
}

// Calls button() without a null check, so make_buttons() must have run before.
void BodyBoxesWindow::set_running(bool running) {
    for (const char* name : {"print", "display", "exit"}) button(name)->setEnabled(!running);
}

// ---- PLANETARY LISTINGS

PlanetaryListingWindow::PlanetaryListingWindow(PlanetaryChoices& choices, const CurrentOptionSet& options,
                                               std::string data_folder, HandlerGuard guard)
    : BodyBoxesWindow(options, std::move(data_folder), std::move(guard)), choices_(choices) {
    setObjectName("listing_planetary");
    setWindowTitle("PLANETARY LISTINGS");
    QGroupBox* frames[] = {frame(this, "GEOCENTRIC "), frame(this, "HELIOCENTRIC"), frame(this, "LEMNICENTRIC")};
    const auto bodies = planetary_bodies();
    // Body k is tied to choices_.bodies[k], so the table and the ticks must keep the same order,
    // and there must be a tick for each body.
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        const ListedBody& b = bodies[k];
        // A view other than the two named falls into the lemnicentric frame, so a misspelt view
        // would show up there.
        QGroupBox* f = b.view == "Geocentric" ? frames[0] : b.view == "Heliocentric" ? frames[1] : frames[2];
        // The gap has to go in before the box, as the layout stacks items in the order they are
        // added.
        if (gap_before(b.box) || b.box == "geo_sun" || b.box == "moon_node") gap(f);
        add_box(f, b.box, b.caption, choices_.bodies[k], b.option);
    }
    for (QGroupBox* f : frames) end_frame(f);
    make_buttons();
    // DISPLAY and PRINT under the heliocentric frame, EXIT under the lemnicentric one.
    auto* middle = new QVBoxLayout;
    middle->addWidget(frames[1], 1);
    middle->addWidget(button("display"));
    middle->addWidget(button("print"));
    auto* right = new QVBoxLayout;
    right->addWidget(frames[2], 1);
    right->addWidget(button("exit"));
    auto* columns = new QHBoxLayout(scrolling_window_body(this));
    columns->addWidget(frames[0]);
    columns->addLayout(middle);
    columns->addLayout(right);
    refresh();
}

// The ticks are cleared in the choices first; refresh() then brings the boxes into line.
void PlanetaryListingWindow::open() {
    choices_.clear_ticks();
    refresh();
}

// ---- HELIOCENTRIC ELEMENTS LISTINGS

std::string elements_kind_text(const AspectPairChoices& kind) {
    // Grouping is mentioned only with aspects: aspects and grouped give "Listing: Aspect listing,
    // aspects grouped (chosen on ...", while separations with grouped still set give just
    // "Planetary separations listing".
    std::string text = kind.aspects() ? "Aspect listing" : "Planetary separations listing";
    if (kind.aspects() && kind.grouped) text += ", aspects grouped";
    return "Listing: " + text + " (chosen on the aspect pairs window, Listings > "
                             "\"List aspects or separations for selected events\")";
}

ElementsListingWindow::ElementsListingWindow(ElementsChoices& choices, const AspectPairChoices& kind,
                                             const CurrentOptionSet& options, std::string data_folder,
                                             HandlerGuard guard)
    : BodyBoxesWindow(options, std::move(data_folder), std::move(guard)), choices_(choices), kind_choice_(kind) {
    setObjectName("listings_elements");
    setWindowTitle("HELIOCENTRIC ELEMENTS LISTINGS");
    auto* aspecting = new QGroupBox("ASPECTING PLANETS", this);
    auto* elements = new QGroupBox("HELIOCENTRIC ELEMENTS", this);
    QGroupBox* geocentric = frame(aspecting, "GEOCENTRIC");
    QGroupBox* heliocentric = frame(aspecting, "HELIOCENTRIC");
    QGroupBox* nodes = frame(elements, "NODES");
    QGroupBox* perihelia = frame(elements, "PERIHELIONS");
    const auto bodies = aspecting_bodies();
    // The index again ties body to tick. Here there are two frames, and a view other than
    // "Geocentric" goes to the heliocentric one.
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        const ListedBody& b = bodies[k];
        QGroupBox* f = b.view == "Geocentric" ? geocentric : heliocentric;
        if (gap_before(b.box) || b.box == "sun" || b.box == "moon_node") gap(f);
        add_box(f, b.box, b.caption, choices_.bodies[k], b.option);
    }
    // The nodes start level with the second perihelion, the Earth having no node.
    static_cast<QVBoxLayout*>(nodes->layout())->addSpacing(QCheckBox("X").sizeHint().height() + 1);
    const auto listed = listed_elements();
    // Nodes and perihelia come from one list and share one index into choices_.elements, so the
    // column a box stands in has no effect on which tick it sets.
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const ListedElement& e = listed[k];
        QGroupBox* f = e.node ? nodes : perihelia;
        if (gap_before(e.box)) gap(f);
        add_box(f, e.box, e.caption, choices_.elements[k], e.option);
    }
    for (QGroupBox* f : {geocentric, heliocentric, nodes, perihelia}) end_frame(f);
    auto* aspecting_columns = new QHBoxLayout(aspecting);
    aspecting_columns->addWidget(geocentric);
    // Top alignment keeps this frame at its own height instead of stretching it to that of the
    // geocentric frame beside it.
    aspecting_columns->addWidget(heliocentric, 0, Qt::AlignTop);
    auto* element_columns = new QHBoxLayout(elements);
    element_columns->addWidget(nodes);
    element_columns->addWidget(perihelia);

    make_buttons();
    // The label gets no text here; activate() fills it in, so it is empty until the window is
    // first activated.
    kind_ = new QLabel(this);
    kind_->setObjectName("kind");
    kind_->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("exit"));
    buttons->addStretch(1);
    auto* right_buttons = new QVBoxLayout;
    right_buttons->addWidget(button("display"));
    right_buttons->addWidget(button("print"));
    buttons->addLayout(right_buttons);
    auto* right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(kind_);
    right->addWidget(elements, 1);
    auto* columns = new QHBoxLayout(scrolling_window_body(this));
    columns->addWidget(aspecting);
    columns->addLayout(right);
    refresh();
}

void ElementsListingWindow::open() {
    choices_.clear_ticks();
    refresh();
}

// The listing kind is chosen in another window and may have changed since, so its text is built
// anew on each activation, after the base class has set the background and refreshed the boxes.
void ElementsListingWindow::activate() {
    BodyBoxesWindow::activate();
    kind_->setText(QString::fromStdString(elements_kind_text(kind_choice_)));
}

}  // namespace velmorak
