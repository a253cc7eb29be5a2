/*
 * Builds a window of check boxes and turns their ticks into a ChartPrintChoices for the on_print
 * callback. The constructor files each box and frame in a map under its control name, and
 * activate, the show functions and choices() look them up there by the same name. These spellings
 * must agree exactly, case included: operator[] would insert a null pointer for an unknown name,
 * and at() would throw. activate is meant to run each time the window comes up, and resets the
 * ticks before it applies the visibility. The maps hold plain pointers; the widgets belong to
 * their Qt parents.
 */
#include "windows/charts/print_window.h"
#include "windows/shell/window_fit.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {
namespace {

// The chart boxes of the six frames (the birth and epoch boxes are not among them).
constexpr const char* kChartBoxes[] = {
    "Geo_standard",   "Geo_star",          "geo_compare",     "geo_harmonics",  "lemni_standard",
    "lemni_star",     "lemni_compare",     "lemni_harmonics", "helio_standard", "helio_star",
    "helio_triple",   "helio_compare",     "helio_harmonics", "geo_helio_standard", "geo_helio_star",
    "All_planets",    "hermetic_standard", "hermetic_star",   "hermetic_compare", "hermetic_harmonics"};

// The comparison pages, offered while a compared event is chosen.
constexpr const char* kCompareBoxes[] = {"geo_compare", "helio_compare", "hermetic_compare", "lemni_compare"};

}  // namespace

ChartPrintWindow::ChartPrintWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("CHART_PRINT");
    setWindowTitle("CHART PRINT OPTIONS");
    // Three frames side by side are wider than a small screen at a large font: the content
    // scrolls rather than the window growing off the screen.
    QWidget* body = scrolling_window_body(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(window_layout_margins(*this));
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    // The frame gets its own layout here, before any box is made, because add_box places a box in
    // its parent's layout. Adding the frame to the grid also moves it from the window to the
    // widget that carries the layout.
    auto add_frame = [&](const char* name, const char* caption, int row, int column) {
        auto* frame = new QGroupBox(caption, this);
        frame->setObjectName(name);
        frame->setLayout(new QVBoxLayout);
        frames_[name] = frame;
        grid->addWidget(frame, row, column);
        return frame;
    };
    QGroupBox* geo = add_frame("Frame1", "Geocentric", 0, 0);
    add_box(geo, "Geo_standard", "Standard");
    add_box(geo, "Geo_star", "Star");
    add_box(geo, "geo_compare", "Compare Chart");
    add_box(geo, "geo_harmonics", "Harmonics Chart");
    QGroupBox* lemni = add_frame("Frame3", "Lemnicentric", 0, 1);
    add_box(lemni, "lemni_standard", "Standard");
    add_box(lemni, "lemni_star", "Star");
    add_box(lemni, "lemni_compare", "Compare Chart");
    add_box(lemni, "lemni_harmonics", "Harmonics Chart");
    QGroupBox* helio = add_frame("Frame4", "Heliocentric", 0, 2);
    add_box(helio, "helio_standard", "Standard");
    add_box(helio, "helio_star", "Star");
    add_box(helio, "helio_triple", "Triple");
    add_box(helio, "helio_compare", "Compare Chart");
    add_box(helio, "helio_harmonics", "Harmonics Chart");
    QGroupBox* geo_helio = add_frame("geo_helio_frame", "Geo/Helio", 1, 0);
    add_box(geo_helio, "geo_helio_standard", "Standard");
    add_box(geo_helio, "geo_helio_star", "Star");
    QGroupBox* hermetic = add_frame("hermetic_frame", "Tychonic", 1, 1);
    add_box(hermetic, "hermetic_standard", "Standard");
    add_box(hermetic, "hermetic_star", "Star");
    add_box(hermetic, "hermetic_compare", "Compare Chart");
    add_box(hermetic, "hermetic_harmonics", "Harmonics Chart");
    QGroupBox* special = add_frame("Frame5", "Special", 1, 2);
    add_box(special, "All_planets", "All Planetary Systems");

    auto* sections = new QHBoxLayout;
    layout->addLayout(sections);
    // add_box first puts these two boxes in the column layout of body. Adding them to the sections
    // row then takes them out of it again, as Qt keeps a widget in one layout at a time, so they
    // end up side by side.
    add_box(body, "birth", "Birth Charts");
    add_box(body, "epoch", "Epoch Charts");
    sections->addWidget(boxes_["birth"]);
    sections->addWidget(boxes_["epoch"]);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    print_ = new QPushButton("PRINT CHARTS", this);
    print_->setObjectName("Print_charts");
    cancel_ = new QPushButton("CANCEL", this);
    cancel_->setObjectName("cancel");
    buttons->addWidget(print_);
    buttons->addWidget(cancel_);
    // The ticks are read at the moment of the click. The callback is tested first because calling
    // an empty std::function throws. The window does not close itself here; that is left to the
    // callbacks.
    connect(print_, &QPushButton::clicked, this, [this] {
        if (on_print) on_print(choices());
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (on_cancel) on_cancel();
    });
    load_background();
    // Gives a window that has not yet been activated the same starting ticks as activate: birth
    // alone.
    boxes_["birth"]->setChecked(true);
}

// Without a layout on the parent the box is still created and filed, but nothing positions it. A
// second box under the same name would replace the first in the map, so names must be unique
// across the frames.
QCheckBox* ChartPrintWindow::add_box(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    if (parent->layout() != nullptr) parent->layout()->addWidget(box);
    boxes_[name] = box;
    return box;
}

void ChartPrintWindow::load_background() {
    // The picture in the current folder, when there is one; without it the window
    // keeps its plain background.
    QPixmap picture;
    // The relative name is looked up in the process's current folder at each call. A failed load
    // returns before the palette is touched, so a picture set by an earlier call stays.
    if (!QFile::exists("sun_moon.jpg") || !picture.load("sun_moon.jpg")) return;
    QPalette palette = this->palette();
    // The picture becomes the brush of the Window role, which auto-fill paints behind the content;
    // a picture smaller than the window is repeated.
    palette.setBrush(QPalette::Window, QBrush(picture));
    setPalette(palette);
    setAutoFillBackground(true);
}

// Ticks from the previous visit are dropped here, so a batch has to be chosen afresh each time.
void ChartPrintWindow::activate(bool epoch_exists, bool geo_helio_option, bool comparing) {
    load_background();
    for (const char* name : kChartBoxes) boxes_[name]->setChecked(false);
    // Without a stored epoch both boxes are hidden, yet birth stays ticked and epoch unticked.
    // choices() reads the ticks and not the visibility, so it then reports the birth chart alone.
    boxes_["birth"]->setVisible(epoch_exists);
    boxes_["epoch"]->setVisible(epoch_exists);
    boxes_["birth"]->setChecked(true);
    boxes_["epoch"]->setChecked(false);
    show_geo_helio(geo_helio_option);
    show_compare(comparing);
}

// A hidden check box keeps its tick in Qt, and choices() would report it, hence the unticking.
// Showing the frame again leaves both boxes unticked.
void ChartPrintWindow::show_geo_helio(bool visible) {
    frames_["geo_helio_frame"]->setVisible(visible);
    if (!visible) {
        boxes_["geo_helio_standard"]->setChecked(false);
        boxes_["geo_helio_star"]->setChecked(false);
    }
}

// The four boxes sit in four different frames whose other boxes stay on show, so they are hidden
// one by one and not with a frame.
void ChartPrintWindow::show_compare(bool visible) {
    for (const char* name : kCompareBoxes) {
        boxes_[name]->setVisible(visible);
        // A page that cannot be seen is never printed.
        if (!visible) boxes_[name]->setChecked(false);
    }
}

ChartPrintChoices ChartPrintWindow::choices() const {
    // at() is used because this method is const and operator[] is not; a misspelt name throws
    // std::out_of_range and does not pass for an unticked box.
    auto on = [this](const char* name) { return boxes_.at(name)->isChecked(); };
    ChartPrintChoices c;
    c.geo_standard = on("Geo_standard");
    c.geo_star = on("Geo_star");
    c.geo_compare = on("geo_compare");
    c.geo_harmonics = on("geo_harmonics");
    c.lemni_standard = on("lemni_standard");
    c.lemni_star = on("lemni_star");
    c.lemni_compare = on("lemni_compare");
    c.lemni_harmonics = on("lemni_harmonics");
    c.helio_standard = on("helio_standard");
    c.helio_star = on("helio_star");
    c.helio_triple = on("helio_triple");
    c.helio_compare = on("helio_compare");
    c.helio_harmonics = on("helio_harmonics");
    c.geo_helio_standard = on("geo_helio_standard");
    c.geo_helio_star = on("geo_helio_star");
    c.all_planets = on("All_planets");
    c.hermetic_standard = on("hermetic_standard");
    c.hermetic_star = on("hermetic_star");
    c.hermetic_compare = on("hermetic_compare");
    c.hermetic_harmonics = on("hermetic_harmonics");
    c.birth = on("birth");
    c.epoch = on("epoch");
    return c;
}

// An unknown name gives a null pointer and leaves the map unchanged. Case matters: "Geo_star" is
// found, "geo_star" is not.
QCheckBox* ChartPrintWindow::box(const std::string& name) const {
    auto it = boxes_.find(name);
    return it == boxes_.end() ? nullptr : it->second;
}

QPushButton* ChartPrintWindow::button(const std::string& name) const {
    if (name == "Print_charts") return print_;
    if (name == "cancel") return cancel_;
    return nullptr;
}

// Takes the object name and not the caption: the frame titled "Lemnicentric" is found as "Frame3".
QGroupBox* ChartPrintWindow::frame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

}  // namespace velmorak
