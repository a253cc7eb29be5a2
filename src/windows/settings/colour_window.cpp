// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "windows/shell/program.h"
#include "windows/settings/colour_window.h"
#include "windows/events/error_list_window.h"
#include "windows/settings/settings_widgets.h"
#include "windows/shell/window_fit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace velmorak {

namespace {

// A string_view need not end in a null, so its length is passed along with the data.
QString q_colour(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The miniature chart, in pixels (12 twips each): a 300-pixel chart square inside a
// ring of sign rectangles 40 pixels deep, the inner square of 134 pixels at its centre.
constexpr int kRing = 40;
// With the ring on both sides the whole widget measures 2 * 40 + 300 = 380 pixels each way.
constexpr int kChart = 300;
// Centred in the chart square, it leaves a band of (300 - 134) / 2 = 83 pixels on each side, which
// holds the bodies and the inside sign glyphs.
constexpr int kInner = 134;
// A third of the chart's side: three sign rectangles fit along each of the four sides, and the
// 40-pixel corners of the ring stay empty.
constexpr int kSide = 100;

// Where each sign's rectangle lies, Aries in the middle of the left side and the signs
// following anticlockwise; and where its glyph inside the chart lies.
struct SignPlace {
    // Relative to the whole miniature, unlike the point below, because the rectangle is a child of
    // the outer widget.
    QRect ring;
    QPoint inside;  // relative to the chart square
};
// build_miniature_chart() walks this table with running counters, so its order has to match the
// order of the sign swatches. Leo, for example, starts at x = 40 + 2 * 100 = 240 and y = 40 + 300
// = 340, the last rectangle of the bottom side.
const SignPlace kSignPlaces[12] = {
    {{0, kRing + kSide, kRing, kSide}, {4, 137}},                    // Aries
    {{0, kRing + 2 * kSide, kRing, kSide}, {4, 237}},                // Taurus
    {{kRing, kRing + kChart, kSide, kRing}, {37, 270}},              // Gemini
    {{kRing + kSide, kRing + kChart, kSide, kRing}, {137, 270}},     // Cancer
    {{kRing + 2 * kSide, kRing + kChart, kSide, kRing}, {237, 270}}, // Leo
    {{kRing + kChart, kRing + 2 * kSide, kRing, kSide}, {270, 237}}, // Virgo
    {{kRing + kChart, kRing + kSide, kRing, kSide}, {270, 137}},     // Libra
    {{kRing + kChart, kRing, kRing, kSide}, {270, 37}},              // Scorpio
    {{kRing + 2 * kSide, 0, kSide, kRing}, {237, 4}},                // Sagittarius
    {{kRing + kSide, 0, kSide, kRing}, {137, 4}},                    // Capricorn
    {{kRing, 0, kSide, kRing}, {37, 4}},                             // Aquarius
    {{0, kRing, kRing, kSide}, {4, 37}},                             // Pisces
};

// The bodies' places in the band between the two squares: a row above and below the
// inner square, a column on either side of it.
QPoint body_place(int k) {
    // Six places per row, 35 pixels apart: k = 0 lies at x = 45 and k = 5 at x = 220. The lower
    // row repeats them, so k = 6 is back at x = 45.
    if (k < 6) return {45 + 35 * k, 42};
    if (k < 12) return {45 + 35 * (k - 6), 232};
    // Three places go down the left side, at y = 95, 135 and 175; from k = 15 on the right side
    // takes the same heights.
    if (k < 15) return {42, 95 + 40 * (k - 12)};
    return {232, 95 + 40 * (k - 15)};
}

QPushButton* swatch_button(QWidget* parent, std::string_view name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(q_colour(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The error hook holds the ErrorReport by reference, so that object must outlive the commands run
// here. The order of the body matters: samples_ gets its full size before build() stores into it
// by index, and refresh() needs the finished widgets.
ColourWindow::ColourWindow(Program& program, ErrorReport& errors, std::function<void()> leave, QWidget* parent)
    : SettingsWindow(program, "COLOURS", parent),
      model_(program, {[&errors](const std::vector<std::string>& lines) { errors.show_errors(lines); },
                       std::move(leave)}) {
    // Kept in a function object, so the way a colour is asked for can be replaced without touching
    // click(). A cancelled dialog returns an invalid QColor, which becomes an empty optional and
    // leaves the swatch as it was.
    ask_colour = [this](std::int32_t current, const QString& title) -> std::optional<std::int32_t> {
        const QColor chosen = QColorDialog::getColor(to_qcolor(current), this, title);
        if (!chosen.isValid()) return std::nullopt;
        return from_qcolor(chosen);
    };
    samples_.assign(colour_swatches().size(), nullptr);
    build();
    refresh();
}

// Works in two passes over the swatch table. The first makes the backgrounds, the bodies and the
// aspects; the second adds the sign glyphs, whose parents are the ring rectangles of the first
// pass. The places are fixed pixels, not a layout, so the widget has a fixed size.
QWidget* ColourWindow::build_miniature_chart(QWidget* parent) {
    auto* chart = new QWidget(parent);
    chart->setObjectName("miniature_chart");
    chart->setFixedSize(2 * kRing + kChart, 2 * kRing + kChart);
    const auto& swatches = colour_swatches();
    // Finds the two square backgrounds by control name, wherever they stand in the table. A name
    // missing from the table makes at() throw.
    std::map<std::string_view, int> index;
    for (std::size_t i = 0; i < swatches.size(); ++i) index[swatches[i].control] = static_cast<int>(i);

    // Makes a coloured area with a small button in its top left corner, and the button is what
    // opens the colour choice. Storing the area in samples_ under the swatch index is what lets
    // refresh() colour it.
    auto background = [&](int i, QWidget* on, const QRect& where) {
        const ColourSwatch& s = swatches[static_cast<std::size_t>(i)];
        auto* fill = new ColourFill(on);
        fill->setObjectName(q_colour(s.sample));
        fill->setGeometry(where);
        auto* button = swatch_button(fill, s.control, {});
        button->setGeometry(1, 1, 11, 18);
        connect(button, &QPushButton::clicked, this, [this, i] { click(i); });
        samples_[static_cast<std::size_t>(i)] = fill;
        return fill;
    };
    // A glyph needs no button of its own, since the view itself reports the click. Its place is
    // relative to the widget it is put on.
    auto glyph = [&](int i, QWidget* on, const QRect& where) {
        const ColourSwatch& s = swatches[static_cast<std::size_t>(i)];
        auto* view = new GlyphView(s.glyph, q_colour(s.caption), on);
        view->setObjectName(q_colour(s.sample));
        view->setGeometry(where);
        view->setToolTip(q_colour(s.field));
        connect(view, &GlyphView::clicked, this, [this, i] { click(i); });
        samples_[static_cast<std::size_t>(i)] = view;
    };

    ColourFill* square = background(index.at("chart_background"), chart, {kRing, kRing, kChart, kChart});
    // (300 - 134) / 2 = 83, measured inside the chart square because the inner square is its
    // child.
    const int inner_at = (kChart - kInner) / 2;
    ColourFill* inner = background(index.at("inside_background"), square, {inner_at, inner_at, kInner, kInner});
    // Separate counters, so the kinds of swatch may be mixed in the table; what counts is the
    // order within one kind.
    int body = 0, aspect = 0, sign = 0;
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const ColourSwatch& s = swatches[i];
        const int k = static_cast<int>(i);
        switch (s.place) {
        case SwatchPlace::sign_ring:
            if (s.kind == SwatchKind::background) {
                const QRect& r = kSignPlaces[sign++].ring;
                ColourFill* fill = background(k, chart, r);
                fill->lower();
            }
            break;
        case SwatchPlace::body: glyph(k, square, {body_place(body++), QSize(26, 26)}); break;
        case SwatchPlace::aspect:
            // Four glyphs to a row, 33 pixels apart. Number 5 goes to column 1, row 1, at (36,
            // 36); the fourth column ends at 3 + 99 + 28 = 130, inside the 134 pixels.
            glyph(k, inner, {3 + 33 * (aspect % 4), 3 + 33 * (aspect / 4), 28, 28});
            ++aspect;
            break;
        default: break;
        }
    }
    // The sign glyphs: on their ring rectangles, and inside the chart next to them.
    sign = 0;
    int inside = 0;
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const ColourSwatch& s = swatches[i];
        if (s.kind != SwatchKind::glyph) continue;
        if (s.place == SwatchPlace::sign_ring) {
            const QRect r = kSignPlaces[sign].ring;
            // The sign backgrounds are the first twelve swatches, Aries to Pisces.
            QWidget* ring = samples_[static_cast<std::size_t>(sign)];
            // Centres the 26-pixel glyph and moves it 8 pixels along the longer side, away from
            // the corner button. A rectangle 40 wide and 100 high puts it at (7, 45), one 100 wide
            // and 40 high at (45, 7).
            glyph(static_cast<int>(i), ring, {(r.width() - 26) / 2 + (r.width() > r.height() ? 8 : 0),
                                               (r.height() - 26) / 2 + (r.height() > r.width() ? 8 : 0), 26, 26});
            ++sign;
        } else if (s.place == SwatchPlace::inside_sign) {
            // These glyphs sit on the chart square, not on the ring, and have their own counter
            // over the same table of places.
            glyph(static_cast<int>(i), square, {kSignPlaces[inside].inside, QSize(26, 26)});
            ++inside;
        }
    }
    return chart;
}

// Builds the set list, the panel with the open set's fields and the layouts around them. The
// miniature chart fills its part of samples_, and the loop over the swatches here adds the
// elements and the table glyphs under the same indexes.
void ColourWindow::build() {
    const auto& swatches = colour_swatches();

    auto* list_label = new QLabel("SELECT COLOUR SET TO EDIT", this);
    colour_sets_ = choice_list("COLOUR_SETS", "Names of existing colour sets", [this] { model_.fill_list(); },
                               [this](const std::string& name) { model_.choose(name); });
    list_label->setBuddy(colour_sets_);
    auto* new_set = command_button(this, "NEW_SET", "CREATE NEW COLOUR SET", "create a new colour set",
                                   [this] { model_.new_set(); });
    auto* exit = command_button(this, "exit", "EXIT", nullptr, [this] { model_.exit(); });

    panel_ = new QGroupBox(this);
    panel_->setObjectName("COLOUR_SET_FRAME");
    auto* name_label = new QLabel("NAME OF THE COLOUR SET", panel_);
    name_ = new QLineEdit(panel_);
    name_->setObjectName("colour_set_name");
    name_->setMaxLength(50);
    name_->setToolTip("Used to enter name of new colour set and edit an esting one - only if in brown");
    name_->setStyleSheet("QLineEdit:enabled { background: rgb(222, 184, 135); }");
    name_label->setBuddy(name_);
    // textEdited is emitted for the user's typing but not for setText(), so refresh() can write
    // the name without its coming back to the model.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.set_name(text.toStdString()); });
    auto* save = command_button(panel_, "save", "SAVE", nullptr, [this] { model_.save(); });
    delete_ = command_button(panel_, "delete", "DELETE", nullptr, [this] { model_.delete_set(); });
    QToolButton* info = info_button(panel_, "colour_info", "I colours.rtf");

    const auto& boxes = colour_flag_boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto* box = new QCheckBox(q_colour(boxes[i].caption), panel_);
        box->setObjectName(q_colour(boxes[i].control));
        const int k = static_cast<int>(i);
        // The position in colour_flag_boxes() is also the model's flag number and the slot in
        // flags_, so changing that table's order changes which flag a box sets.
        connect(box, &QCheckBox::clicked, this, [this, k](bool on) { model_.set_flag(k, on); });
        flags_[i] = box;
    }
    flags_[0]->setParent(this);  // "Display colours" is part of the set but never shown
    flags_[0]->hide();

    // The chart's and the tables' element swatches, and the tables' glyphs.
    auto* chart_frame = new QGroupBox("Select colours for the following in chart:", panel_);
    auto* chart_grid = new QGridLayout(chart_frame);
    auto* table_frame = new QGroupBox("Set colours for the following in tables:", panel_);
    auto* table_grid = new QGridLayout(table_frame);
    auto* glyph_frame = new QGroupBox("Glyph colours in tables", panel_);
    auto* glyph_grid = new QGridLayout(glyph_frame);
    glyph_grid->setSpacing(2);
    int chart_n = 0, table_n = 0, glyph_n = 0;
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const ColourSwatch& s = swatches[i];
        const int k = static_cast<int>(i);
        if (s.kind == SwatchKind::element) {
            QGroupBox* frame = s.place == SwatchPlace::chart_element ? chart_frame : table_frame;
            QGridLayout* grid = s.place == SwatchPlace::chart_element ? chart_grid : table_grid;
            // A reference, so the increment at the end of the branch advances the counter of the
            // frame that was picked.
            int& n = s.place == SwatchPlace::chart_element ? chart_n : table_n;
            auto* button = swatch_button(frame, s.control, q_colour(s.caption));
            auto* sample = new ColourFill(frame);
            sample->setObjectName(q_colour(s.sample));
            sample->setFixedSize(28, 18);
            connect(button, &QPushButton::clicked, this, [this, k] { click(k); });
            // Button and sample form a pair, and the chart frame puts two pairs in a row. Its
            // element 3 goes to row 1, with the button in grid column 2 and the sample in column
            // 3; the table frame has one pair per row.
            const int columns = s.place == SwatchPlace::chart_element ? 2 : 1;
            grid->addWidget(button, n / columns, (n % columns) * 2);
            grid->addWidget(sample, n / columns, (n % columns) * 2 + 1);
            samples_[i] = sample;
            ++n;
        } else if (s.place == SwatchPlace::table_glyph) {
            auto* view = new GlyphView(s.glyph, q_colour(s.caption), glyph_frame);
            view->setObjectName(q_colour(s.sample));
            view->setFixedSize(28, 28);
            view->setToolTip(q_colour(s.field));
            connect(view, &GlyphView::clicked, this, [this, k] { click(k); });
            // Twelve glyphs to a row: number 14 stands in row 1, column 2.
            glyph_grid->addWidget(view, glyph_n / 12, glyph_n % 12);
            samples_[i] = view;
            ++glyph_n;
        }
    }
    // Rounded up, so that an odd last swatch keeps its row to itself: 7 swatches use rows 0 to 3
    // and the check boxes start in row 4.
    const int chart_rows = (chart_n + 1) / 2;
    // Adding a box to this grid also moves it from the panel into the chart frame. The span of 4
    // covers both pairs of button and sample.
    chart_grid->addWidget(flags_[1], chart_rows, 0, 1, 4);
    chart_grid->addWidget(flags_[3], chart_rows + 1, 0, 1, 4);
    chart_grid->addWidget(flags_[4], chart_rows + 2, 0, 1, 4);

    auto* notes_chart = new QLabel(
        "The chart colours, above and left,  apply only to the inside of the circular and rectangular graphical charts.",
        panel_);
    notes_chart->setWordWrap(true);
    auto* notes_tables = new QLabel(
        "The in tables colours, right, apply to all tables, listings and headers. For display colour sets the background "
        "is dark blue and for print colour sets white. So chose you colours carefully",
        panel_);
    notes_tables->setWordWrap(true);

    auto* left = new QVBoxLayout;
    auto* name_row = new QHBoxLayout;
    name_row->addWidget(name_label);
    name_row->addWidget(name_, 1);
    left->addLayout(name_row);
    left->addWidget(build_miniature_chart(panel_), 0, Qt::AlignHCenter);
    left->addWidget(notes_chart);
    left->addWidget(flags_[2]);
    left->addWidget(flags_[5]);
    auto* commands = new QHBoxLayout;
    commands->addWidget(save);
    commands->addWidget(delete_);
    commands->addWidget(info);
    commands->addStretch();
    left->addLayout(commands);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(chart_frame);
    auto* tables_row = new QHBoxLayout;
    tables_row->addWidget(table_frame);
    tables_row->addWidget(notes_tables, 1);
    right->addLayout(tables_row);
    right->addWidget(glyph_frame);
    right->addStretch();
    auto* panel_layout = new QHBoxLayout(panel_);
    // The two columns were made without a parent; adding them here hands them to the panel's
    // layout, which then owns them.
    panel_layout->addLayout(left);
    panel_layout->addLayout(right, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(list_label);
    top->addWidget(colour_sets_, 1);
    top->addWidget(new_set);
    top->addWidget(exit);
    // At a large font an open set needs more room than a small screen has: the window grows
    // to the screen and its content scrolls.
    auto* layout = new QVBoxLayout(scrolling_window_body(this));
    layout->addLayout(top);
    layout->addWidget(panel_, 1);
    // With no set open the row of the set list stays at the top, whatever the height.
    layout->addStretch();
}

// Reads the colour from the widget, not from the model, so it tells what is on the screen. The
// cast relies on build() storing nothing but glyph views and colour fills in samples_; an index
// outside the table makes at() throw.
std::int32_t ColourWindow::shown_colour(int swatch) const {
    QWidget* sample = samples_.at(static_cast<std::size_t>(swatch));
    if (auto* glyph = qobject_cast<GlyphView*>(sample)) return glyph->colour();
    return static_cast<ColourFill*>(sample)->colour();
}

// Asks for a colour and hands the answer to pick(), which also accepts an empty one. With no
// ask_colour function set, a click does nothing.
void ColourWindow::click(int swatch) {
    if (!ask_colour) return;
    const ColourSwatch& s = colour_swatches().at(static_cast<std::size_t>(swatch));
    // The dialog always opens on the colour the swatch shows.
    pick(swatch, ask_colour(model_.colour(swatch), q_colour(s.field)));
}

void ColourWindow::pick(int swatch, std::optional<std::int32_t> colour) {
    // An empty optional means that the choice was cancelled: the model keeps its colour, and the
    // refresh merely shows the same state again.
    if (colour) model_.pick_colour(swatch, *colour);
    refresh();
}

// Copies the model to the widgets. One index serves the swatch table, the model's colours and
// samples_ alike, so the three must stay in the same order.
void ColourWindow::refresh() {
    syncing_ = true;
    setWindowTitle(QString::fromStdString(model_.caption));
    // With no set open an empty name is passed, so the list does not show the name of a set that
    // was open earlier.
    show_choices(colour_sets_, model_.set_list, model_.panel ? model_.set.Name : std::string());
    const auto& swatches = colour_swatches();
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const std::int32_t colour = model_.colour(static_cast<int>(i));
        if (auto* glyph = qobject_cast<GlyphView*>(samples_[i])) {
            glyph->set_colour(colour);
            // The other glyphs lie on areas that have swatches of their own; those in the table
            // frame get the background that the model gives for tables.
            if (swatches[i].place == SwatchPlace::table_glyph) glyph->set_background(model_.table_glyph_background);
        } else if (auto* fill = qobject_cast<ColourFill*>(samples_[i])) {
            fill->set_colour(colour);
        }
    }
    // setChecked() does not emit clicked, so the flags are not written back to the model.
    for (std::size_t i = 0; i < flags_.size(); ++i) flags_[i]->setChecked(model_.flag(static_cast<int>(i)));
    const QString name = QString::fromStdString(model_.set.Name);
    // While the user types, the box already holds the model's name; writing it again would throw
    // the cursor to the end.
    if (name_->text() != name) name_->setText(name);
    name_->setEnabled(model_.name_enabled);
    delete_->setVisible(model_.delete_visible);
    // The window grows to hold an open set; the size it had with none open is kept for
    // its next opening.
    if (model_.panel && panel_->isHidden() && isVisible()) size_without_set_ = size();
    // Comes after the size was noted, because the test above needs the panel's state from before
    // this change.
    panel_->setVisible(model_.panel);
    syncing_ = false;
    // Last, since a disabled or hidden control cannot take the focus.
    hand_focus(*this, model_.focus);
}

// Hands the device to the model, then restores the size noted by refresh() before a set was first
// shown. Until that has happened the noted size is invalid, and the window keeps the size it has.
void ColourWindow::open(std::int16_t device) {
    command([&] { model_.open(device); });
    // Opened with no set, the window comes up at its own size, not at the size of the set
    // it last held (the layout first lets go of the hidden set's room).
    if (size_without_set_.isValid()) {
        // Layout requests normally wait for the event loop. Delivering them now and then
        // activating the layout drops the hidden panel's minimum size, which could otherwise hold
        // the window larger than the size asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);  // the content's first
        layout()->activate();
        resize(size_without_set_);
    }
    show();
    raise();
    activateWindow();
}

bool ColourWindow::leave_on_close() {
    // Closing the window runs the same model command as the EXIT button, so both ways out follow
    // the same rules.
    command([this] { model_.exit(); });
    return true;
}

}  // namespace velmorak
