/*
 * Builds the search form from tables of controls and keeps it in step with a model that decides
 * what is chosen, shown and enabled. The constructor turns the tables into widgets filed by name
 * in maps, which refresh() and the lookup methods use later. Option buttons and text boxes hand
 * the user's input to the model and then call refresh(), which copies the model back into the
 * controls; check boxes write their choice straight into the model. Two flags keep these paths
 * apart: refreshing_ while the form is being filled, checking_ while a text box is being checked.
 * DISPLAY and PRINT only emit signals.
 */
#include "windows/listings/similars_window.h"

#include "core/messages.h"
#include "windows/shell/window_fit.h"
#include "windows/widgets/kept_room.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmorak {

namespace {

namespace c = similars_code;

// One option button. A click passes group and code to the model, and refresh() checks the button
// whose code equals the group's chosen one, so within a group the codes must differ. The frame
// must be a name from kFrames, because the constructor looks it up there.
struct RadioRow {
    const char* name;
    const char* caption;
    SimilarsGroup group;
    std::int16_t code;
    const char* frame;
    int x, y, width;  // twips inside the frame
};
// Every option button: its group's field stores its code.
constexpr RadioRow kRadios[] = {
    {"geo", "Geocentric", SimilarsGroup::world_view, c::geo, "world_view_frame", 120, 240, 1900},
    {"her", "Tychonic", SimilarsGroup::world_view, c::her, "world_view_frame", 120, 510, 1900},
    {"hel", "Heliocentric", SimilarsGroup::world_view, c::hel, "world_view_frame", 120, 780, 1900},
    {"lem", "Lemnicentric", SimilarsGroup::world_view, c::lem, "world_view_frame", 2040, 240, 2100},
    {"geo_hel", "Geocentric/Heliocentric", SimilarsGroup::world_view, c::geo_hel, "world_view_frame", 2040, 510, 2150},
    {"hel_geo", "Heliocentric/Geocentric", SimilarsGroup::world_view, c::hel_geo, "world_view_frame", 2040, 780, 2150},
    {"birth", "Normal (birth) chart only", SimilarsGroup::epoch, c::birth, "epoch_chart", 120, 240, 2450},
    {"epoch", "Epoch chart only", SimilarsGroup::epoch, c::epoch, "epoch_chart", 120, 510, 2450},
    {"both", "Both", SimilarsGroup::epoch, c::both, "epoch_chart", 120, 780, 2450},
    {"similar_planets", "Planets in similar positions", SimilarsGroup::comparison, c::similar_planets, "Frame1", 120,
     260, 4600},
    {"similar_angles", "Planets with similar angular separation", SimilarsGroup::comparison, c::similar_angles,
     "Frame1", 120, 515, 4600},
    {"similar_elements", "Planets in Heliocentric elements", SimilarsGroup::comparison, c::similar_elements,
     "Frame1", 120, 770, 4600},
    {"same_constellation", "Planets in same constellation, decan or house", SimilarsGroup::comparison,
     c::same_constellation, "Frame1", 120, 1025, 4600},
    {"similar_charts", "Similar charts", SimilarsGroup::comparison, c::similar_charts, "Frame1", 120, 1280, 4600},
    {"planets_same", "Comparing the same planets in both charts", SimilarsGroup::planets, 1, "positions", 120, 300,
     6400},
    {"planets_all", "Comparing different planets from each chart", SimilarsGroup::planets, 2, "positions", 120, 600,
     6400},
    {"angles_same", "Similar angles between the same planets in both charts", SimilarsGroup::angles, 1, "angles", 120,
     260, 4700},
    {"angles_all", "Similar angles between different planets", SimilarsGroup::angles, 2, "angles", 120, 560, 4700},
    {"elements_same", "With their own elements", SimilarsGroup::elements, 1, "elements", 120, 260, 3300},
    {"elements_all", "With elements of other planets", SimilarsGroup::elements, 2, "elements", 120, 560, 3300},
    {"same_same", "Same Planet in both charts", SimilarsGroup::same, 1, "constellation", 120, 300, 3400},
    {"same_all", "Different planets ", SimilarsGroup::same, 2, "constellation", 120, 600, 3400},
    {"similar_same_same", "Same planets in similar positions", SimilarsGroup::similar, c::same_same, "charts", 120,
     260, 3900},
    {"similar_same_orientation", "Same planets in similar orientation", SimilarsGroup::similar, c::same_orientation,
     "charts", 120, 560, 3900},
    {"similar_all_same", "Other planets in similar positions", SimilarsGroup::similar, c::all_same, "charts", 120,
     860, 3900},
    {"similar_all_orientation", "Other planets in similar orientation", SimilarsGroup::similar, c::all_orientation,
     "charts", 120, 1160, 3900},
};

struct FrameRow {
    const char* name;
    const char* caption;
    int left, top, width, height;
    std::int16_t comparison;  // the option frame of that comparison; 0 for the others
};
// The five frames with a comparison code share one rectangle at 5040, 1200. refresh() shows the
// one whose code is the model's frame_on_view, so they take turns in the same room; the three
// frames with code 0 are left alone.
constexpr FrameRow kFrames[] = {
    {"world_view_frame", "WORLD VIEW", 120, 0, 4215, 1095, 0},
    {"epoch_chart", "EPOCH CHART", 4560, 0, 2655, 1095, 0},
    {"Frame1", "SELECT THE REQUIRED OPTION", 120, 1200, 4815, 1575, 0},
    {"positions", "PLANETS IN SIMILAR POSITION", 5040, 1200, 6735, 1575, c::similar_planets},
    {"angles", "PLANETS WITH SIMILAR ANGULAR SEPARATION", 5040, 1200, 6735, 1575, c::similar_angles},
    {"elements", "PLANETS IN HELIOCENTRIC ELEMENTS", 5040, 1200, 6735, 1575, c::similar_elements},
    {"constellation", "PLANETS IN SAME CONSTELLATION, DECAN OR HOUSE", 5040, 1200, 6735, 1575, c::same_constellation},
    {"charts", "SIMILAR CHARTS", 5040, 1200, 6735, 1575, c::similar_charts},
};

// One check box with the choice it stands for. The member pointer serves both directions: the
// toggled handler writes through it and refresh() reads through it, so a new box of this kind
// needs only a new row.
struct CheckRow {
    const char* name;
    const char* caption;
    bool SimilarsChoices::*member;
    const char* frame;
    int x, y, width;
};
constexpr CheckRow kChecks[] = {
    {"complementary", "Include supplementary angles (180-angle)", &SimilarsChoices::complementary, "angles", 120, 1150,
     5200},
    {"elements_nodes", "Nodes", &SimilarsChoices::elements_nodes, "elements", 3600, 260, 1400},
    {"elements_apsides", "Apsides", &SimilarsChoices::elements_apsides, "elements", 3600, 560, 1400},
    {"nodes_square", "Squares to Nodes", &SimilarsChoices::nodes_square, "elements", 5000, 260, 1700},
    {"apsides_square", "Squares to Apsides", &SimilarsChoices::apsides_square, "elements", 5000, 560, 1700},
    {"in_constellation", "Constellation", &SimilarsChoices::in_constellation, "constellation", 5000, 260, 1650},
    {"in_decan", "Decan", &SimilarsChoices::in_decan, "constellation", 5000, 560, 1650},
    {"in_house", "House", &SimilarsChoices::in_house, "constellation", 5000, 860, 1650},
};

// One text box for two characters. With orb true, box says which orb value it edits; with orb
// false the box edits similar_hits and the value in box is not read.
struct TextRow {
    const char* name;
    const char* frame;
    int x, y;
    bool orb;
    SimilarsOrbBox box;
};
constexpr TextRow kTexts[] = {
    {"angles_orb_degs", "angles", 5200, 520, true, SimilarsOrbBox::angles_degs},
    {"angles_orb_mins", "angles", 5900, 520, true, SimilarsOrbBox::angles_mins},
    {"orb_elements_degs", "elements", 600, 1150, true, SimilarsOrbBox::elements_degs},
    {"orb_elements_mins", "elements", 1300, 1150, true, SimilarsOrbBox::elements_mins},
    {"similar_orb_degs", "charts", 4300, 560, true, SimilarsOrbBox::similar_degs},
    {"similar_orb_mins", "charts", 5000, 560, true, SimilarsOrbBox::similar_mins},
    {"similar_hits", "charts", 4300, 1160, false, SimilarsOrbBox::similar_degs},
};

// A fixed text inside a frame. Its name matters where refresh() looks the label up, as it does for
// angles_orb_text.
struct LabelRow {
    const char* name;
    const char* caption;
    const char* frame;
    int x, y, width;
};
constexpr LabelRow kLabels[] = {
    {"planets_aspect_text", "Using Aspect Set", "positions", 120, 960, 2000},
    {"angles_orb_text", " Orb Degs Mins", "angles", 5000, 260, 1700},
    {"Label2", "ORB  Degs  Mins", "elements", 120, 900, 2200},
    {"Label1", "Planets in same:", "constellation", 3700, 300, 1300},
    {"similar_orb_text", "Orb Degs Mins", "charts", 4300, 260, 2200},
    {"similar_hits_text", "Min. No. of hits", "charts", 4300, 860, 2200},
};

// The height of an option button: as high as the closest rows of options lie apart (the
// comparison frame's), so that no option is drawn over the one below it.
constexpr int kOptionHeightTwips = 255;

// Converts the four measures one by one, so the tables can stay in twips while the widgets get
// pixels.
QRect twips_rect(int left, int top, int width, int height) {
    return QRect(SimilarsWindow::pixels(left), SimilarsWindow::pixels(top), SimilarsWindow::pixels(width),
                 SimilarsWindow::pixels(height));
}

// Prefix and suffix frame a box's name on its panel: the third house box is "event_h3" on
// Panel::event and "tables_h3_2" on Panel::tables_2. build_panel() and refresh() must compose the
// names alike, since refresh() looks them up with at(), which throws on an unknown name.
const char* panel_prefix(Panel panel) { return panel == Panel::event || panel == Panel::event_2 ? "event_" : "tables_"; }
const char* panel_suffix(Panel panel) { return panel == Panel::event_2 || panel == Panel::tables_2 ? "_2" : ""; }

}  // namespace

SimilarsWindow::SimilarsWindow(SimilarsWindowModel& model, Messages& messages,
                               std::function<SimilarsDisplayInputs()> inputs, HandlerGuard guard)
    : ToolWindow(std::move(guard)), model_(model), messages_(messages), inputs_(std::move(inputs)) {
    setObjectName("SIMILARS");
    QFont small = font();
    small.setPointSizeF(8.0);
    setFont(small);
    // The form's parts stand in fixed places; on a screen smaller than the form (a large
    // desktop font) it scrolls.
    auto* body = new QVBoxLayout(scrolling_window_body(this));
    body->setContentsMargins(0, 0, 0, 0);
    form_ = new QWidget;
    form_->setFixedSize(pixels(11940), pixels(8700));
    body->addWidget(form_);
    resize(form_->size());

    // The frames come first because the controls below are made as their children and find them by
    // name in frames_.
    for (const FrameRow& f : kFrames) {
        auto* frame = new QGroupBox(QString::fromUtf8(f.caption), form_);
        frame->setObjectName(f.name);
        frame->setGeometry(twips_rect(f.left, f.top, f.width, f.height));
        frames_[f.name] = frame;
    }
    for (const RadioRow& r : kRadios) {
        auto* radio = new QRadioButton(QString::fromUtf8(r.caption), frames_.at(r.frame));
        radio->setObjectName(r.name);
        radio->setAutoExclusive(false);  // the model decides; a group may have none selected
        radio->setGeometry(twips_rect(r.x, r.y, r.width, kOptionHeightTwips));
        radios_[r.name] = radio;
        // Plain copies for the handler, which runs long after this loop has ended.
        const SimilarsGroup group = r.group;
        const std::int16_t code = r.code;
        // clicked comes only from the user, not from setChecked(), so refresh() can set the
        // buttons without choosing again. The inputs are fetched at each click, so the model
        // judges the choice by the present state. Without auto-exclusion a click on a checked
        // button turns it off in Qt; the refresh puts it back if the model still holds that code.
        connect(radio, &QRadioButton::clicked, this, [this, group, code] {
            guarded([&] {
                model_.choose(group, code, inputs_());
                refresh();
            });
        });
    }
    for (const CheckRow& k : kChecks) {
        auto* box = new QCheckBox(QString::fromUtf8(k.caption), frames_.at(k.frame));
        box->setObjectName(k.name);
        box->setGeometry(twips_rect(k.x, k.y, k.width, 270));
        boxes_[k.name] = box;
        bool SimilarsChoices::*member = k.member;
        // toggled also fires when refresh() calls setChecked(), hence the test: only a change by
        // the user may reach the model.
        connect(box, &QCheckBox::toggled, this, [this, member](bool on) {
            if (!refreshing_) model_.choices.*member = on;
        });
    }
    for (const LabelRow& l : kLabels) {
        auto* label = new QLabel(QString::fromUtf8(l.caption), frames_.at(l.frame));
        label->setObjectName(l.name);
        label->setGeometry(twips_rect(l.x, l.y, l.width, 270));
        labels_[l.name] = label;
    }
    for (const TextRow& t : kTexts) {
        auto* edit = new QLineEdit(frames_.at(t.frame));
        edit->setObjectName(t.name);
        edit->setMaxLength(2);
        edit->setGeometry(twips_rect(t.x, t.y, 600, 300));
        // The filter lets eventFilter() see the focus arrive and select the text of an orb box.
        edit->installEventFilter(this);
        texts_[t.name] = edit;
        // editingFinished comes on Enter as well as on leaving the box, so both ways lead to the
        // same check.
        if (t.orb) {
            const SimilarsOrbBox box = t.box;
            connect(edit, &QLineEdit::editingFinished, this, [this, box, edit] { orb_left(box, edit); });
        } else {
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { hits_left(edit); });
        }
    }
    aspect_sets_ = new QComboBox(frames_.at("positions"));
    aspect_sets_->setObjectName("planets_aspect_set");
    aspect_sets_->setGeometry(twips_rect(2200, 920, 2600, 330));
    aspect_sets_->installEventFilter(this);
    // activated is sent only for a choice by the user, so refilling the list in refresh() does not
    // report a new aspect set. The set is passed on by its text, not by its place in the list,
    // which may change when the entries are renewed.
    connect(aspect_sets_, &QComboBox::activated, this, [this](int) {
        guarded([&] { model_.leave_aspect_set(aspect_sets_->currentText().toStdString()); });
    });

    struct Command {
        const char* name;
        const char* caption;
        int left, top, width, height;
        void (SimilarsWindow::*signal)();
    };
    // A row without a signal is the exit button, which calls exit_window() instead of emitting
    // one.
    const Command commands[] = {{"list", "&DISPLAY", 7440, 120, 2535, 375, &SimilarsWindow::display_requested},
                                {"print", "&PRINT", 7440, 600, 2535, 375, &SimilarsWindow::print_requested},
                                {"exit", "E&XIT", 10200, 120, 1455, 855, nullptr}};
    for (const Command& command : commands) {
        auto* button = new QPushButton(QString::fromUtf8(command.caption), form_);
        button->setObjectName(command.name);
        button->setGeometry(twips_rect(command.left, command.top, command.width, command.height));
        if (command.signal != nullptr) {
            connect(button, &QPushButton::clicked, this, command.signal);
        } else {
            connect(button, &QPushButton::clicked, this, [this] { exit_window(); });
        }
    }
    for (Panel p : {Panel::event, Panel::event_2, Panel::tables, Panel::tables_2})
        build_panel(p, panel_prefix(p), panel_suffix(p));
}

// Makes one body panel: its instruction text, the body boxes and the group of house boxes. The
// panel's numeric value picks the names from the three lists below and the panel's entry in the
// model, so the lists must follow the order of Panel's values: event, tables, event_2, tables_2.
// The order in which the constructor builds the panels does not matter.
void SimilarsWindow::build_panel(Panel panel, const std::string& prefix, const std::string& suffix) {
    const auto index = static_cast<std::size_t>(panel);
    static constexpr const char* kPanelNames[] = {"event_planets", "tables_planets", "event_planets_2",
                                                  "tables_planets_2"};
    static constexpr const char* kTextNames[] = {"event_text", "tables_text", "event_text_2", "tables_text_2"};
    static constexpr const char* kHouseNames[] = {"event_houses", "tables_houses", "event_houses_2",
                                                  "tables_houses_2"};
    auto* frame = new QGroupBox(form_);
    frame->setObjectName(kPanelNames[index]);
    // All four panels start at the same place; refresh() moves each to the left position the model
    // gives it.
    frame->setGeometry(twips_rect(120, 2880, 2775, 5775));
    // The panels stand where the comparison and its choice of bodies put them: a click on
    // those choices moves a panel as a whole, its boxes with it.
    frame->setProperty(kPlacedByChoice, true);
    panels_[index] = frame;
    // The panel is filed twice: by number for refresh(), and by name so that frame() finds it like
    // the other frames.
    frames_[kPanelNames[index]] = frame;
    auto* text = new QLabel(frame);
    text->setObjectName(kTextNames[index]);
    text->setWordWrap(true);
    text->setGeometry(twips_rect(90, 230, 2600, 640));
    labels_[kTextNames[index]] = text;
    // Sun and Earth side by side, the Moon, the node and perigee side by side, then a column.
    int row = 0;
    for (int b = 0; b < kPanelBodyBoxes; ++b) {
        const BodyBox& body = kBodyBoxes[static_cast<std::size_t>(b)];
        // Boxes 1 and 4 stand to the right of the box before them and so do not start a new row.
        // Boxes 0 to 5 fall on rows 0, 0, 1, 2, 2 and 3, which puts box 5 at 920 + 3 * 270 = 1730
        // twips.
        const bool second_of_pair = b == 1 || b == 4;
        if (b > 0 && !second_of_pair) ++row;
        auto* box = new QCheckBox(QString::fromUtf8(body.caption), frame);
        const std::string name = prefix + body.name + suffix;
        box->setObjectName(QString::fromStdString(name));
        box->setGeometry(twips_rect(second_of_pair ? 900 : 60, 920 + row * 270, second_of_pair ? 1000 : 1000, 260));
        boxes_[name] = box;
        // The handler keeps the panel's number and the box's number by value; together they name
        // the one tick it writes.
        connect(box, &QCheckBox::toggled, this, [this, index, b](bool on) {
            if (!refreshing_) model_.choices.panels[index].bodies[static_cast<std::size_t>(b)] = on;
        });
    }
    auto* houses = new QGroupBox("HOUSES", frame);
    houses->setObjectName(kHouseNames[index]);
    houses->setGeometry(twips_rect(1900, 900, 820, 3750));
    house_frames_[index] = houses;
    frames_[kHouseNames[index]] = houses;
    for (int h = 0; h < kPanelHouseBoxes; ++h) {
        auto* box = new QCheckBox(QString::fromUtf8(kHouseBoxCaptions[static_cast<std::size_t>(h)]), houses);
        // Names count the houses from 1, the model's array from 0: box "h3" writes houses[2].
        const std::string name = prefix + "h" + std::to_string(h + 1) + suffix;
        box->setObjectName(QString::fromStdString(name));
        // Rows lie 290 twips apart and boxes are 270 high, so neighbours do not overlap; the third
        // box stands at 230 + 2 * 290 = 810.
        box->setGeometry(twips_rect(60, 230 + h * 290, 740, 270));
        boxes_[name] = box;
        connect(box, &QCheckBox::toggled, this, [this, index, h](bool on) {
            if (!refreshing_) model_.choices.panels[index].houses[static_cast<std::size_t>(h)] = on;
        });
    }
}

// Copies the whole state of the model into the controls. It is to be called after any change of
// the model that the form should show. refreshing_ stays set from the first line to the last, so
// the signals the controls send meanwhile do not write back to the model or start a check of a
// text box.
void SimilarsWindow::refresh() {
    refreshing_ = true;
    const SimilarsChoices& choices = model_.choices;
    // Every button is set, not just the chosen one, since Qt does not clear the others here. If no
    // code of a group matches the model's, the whole group stays unselected.
    for (const RadioRow& r : kRadios) radios_.at(r.name)->setChecked(model_.chosen(r.group) == r.code);
    radios_.at("similar_elements")->setEnabled(model_.similar_elements_enabled);
    radios_.at("epoch")->setEnabled(model_.epoch_enabled);
    for (const CheckRow& k : kChecks) boxes_.at(k.name)->setChecked(choices.*k.member);
    // Every control stands at its own place in its frame: one the rules hide leaves its
    // room empty and nothing else moves.
    boxes_.at("in_decan")->setVisible(model_.in_decan_visible);
    boxes_.at("in_house")->setVisible(model_.in_house_visible);
    labels_.at("angles_orb_text")->setVisible(model_.angles_orb_visible);
    for (const char* name : {"angles_orb_degs", "angles_orb_mins"})
        texts_.at(name)->setVisible(model_.angles_orb_visible);
    for (const TextRow& t : kTexts) {
        const std::string& value = t.orb ? model_.orb_text(t.box) : model_.choices.similar_hits;
        QLineEdit* edit = texts_.at(t.name);
        // Equal text is not set again, because setText() drops the selection and moves the cursor
        // to the end, which would disturb a box the user is in.
        if (edit->text().toStdString() != value) edit->setText(QString::fromStdString(value));
    }
    for (const FrameRow& f : kFrames) {
        if (f.comparison != 0) frames_.at(f.name)->setVisible(model_.frame_on_view == f.comparison);
    }
    // The list is rebuilt from the model each time, and the chosen set is then selected again by
    // its text.
    aspect_sets_->clear();
    for (const std::string& entry : model_.aspect_set_entries) aspect_sets_->addItem(QString::fromStdString(entry));
    aspect_sets_->setCurrentText(QString::fromStdString(choices.aspect_set));
    // setCurrentText() on a list that cannot be edited changes nothing when the text is not among
    // the entries, so another entry, or none, would be shown as chosen. In that case the chosen
    // set is added at the end and selected, and the form shows what the model holds.
    if (aspect_sets_->currentText().toStdString() != choices.aspect_set) {
        aspect_sets_->addItem(QString::fromStdString(choices.aspect_set));
        aspect_sets_->setCurrentText(QString::fromStdString(choices.aspect_set));
    }
    for (Panel p : {Panel::event, Panel::event_2, Panel::tables, Panel::tables_2}) {
        const auto index = static_cast<std::size_t>(p);
        const SimilarsPanelView& view = model_.panels[index];
        QGroupBox* frame = panels_[index];
        frame->setTitle(QString::fromStdString(view.heading));
        // Only the left edge follows the model; the top is the 2880 twips used in build_panel().
        frame->move(pixels(view.left), pixels(2880));
        frame->setVisible(view.visible);
        // The label is found through the panel's own name; the last branch stands for
        // "tables_planets_2".
        labels_.at(frame->objectName().toStdString() == "event_planets"     ? "event_text"
                   : frame->objectName().toStdString() == "tables_planets"  ? "tables_text"
                   : frame->objectName().toStdString() == "event_planets_2" ? "event_text_2"
                                                                            : "tables_text_2")
            ->setText(QString::fromStdString(view.instruction));
        for (int b = 0; b < kPanelBodyBoxes; ++b) {
            QCheckBox* box = boxes_.at(std::string(panel_prefix(p)) + kBodyBoxes[static_cast<std::size_t>(b)].name +
                                       panel_suffix(p));
            box->setVisible(view.body_visible[static_cast<std::size_t>(b)]);
            // The tick is set for hidden boxes too, so a body keeps its choice while its box is
            // out of view and shows it again later.
            box->setChecked(choices.panels[index].bodies[static_cast<std::size_t>(b)]);
        }
        house_frames_[index]->setVisible(view.houses_visible);
        for (int h = 0; h < kPanelHouseBoxes; ++h) {
            boxes_.at(std::string(panel_prefix(p)) + "h" + std::to_string(h + 1) + panel_suffix(p))
                ->setChecked(choices.panels[index].houses[static_cast<std::size_t>(h)]);
        }
    }
    refreshing_ = false;
}

// Disables the window as a whole, its EXIT button included, so the choices cannot change under a
// running search.
void SimilarsWindow::set_running(bool running) { setEnabled(!running); }

// Shows or hides the two mixed world views. The model is not touched, so a mixed view chosen
// earlier stays chosen there until another choice replaces it.
void SimilarsWindow::set_geo_hel_offered(bool offered) {
    radios_.at("geo_hel")->setVisible(offered);
    radios_.at("hel_geo")->setVisible(offered);
}

// Checks an orb box when it is left. The model either refuses the text with a message or takes it
// over; after that refresh() shows the value as the model keeps it, along with whatever else the
// new orb changed. A call that arrives during a refresh or another check is ignored.
void SimilarsWindow::orb_left(SimilarsOrbBox box, QLineEdit* edit) {
    if (checking_ || refreshing_) return;
    // Showing the message can take the focus from the box, which sends editingFinished again; the
    // flag stops the same text from being refused a second time.
    checking_ = true;
    guarded([&] {
        if (auto refused = model_.leave_orb_box(box, edit->text().toStdString(), inputs_())) {
            messages_.show(*refused);
            // The box keeps what was typed and has the focus again.
            QTimer::singleShot(0, edit, [edit] {
                edit->setFocus();
                edit->selectAll();
            });
        } else {
            refresh();
        }
    });
    checking_ = false;
}

// Works as orb_left() does, for the least number of hits: refused text stays in the box, which
// gets the focus back, and accepted text is shown again from the model. Both methods share
// checking_, so a message about one box does not set off the check of another.
void SimilarsWindow::hits_left(QLineEdit* edit) {
    if (checking_ || refreshing_) return;
    checking_ = true;
    guarded([&] {
        if (auto refused = model_.leave_hits_box(edit->text().toStdString(), inputs_())) {
            messages_.show(*refused);
            QTimer::singleShot(0, edit, [edit] {
                edit->setFocus();
                edit->selectAll();
            });
        } else {
            refresh();
        }
    });
    checking_ = false;
}

bool SimilarsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == aspect_sets_) {
            // Sent before the combo box itself handles the focus, so a receiver can renew the
            // entries before the user opens the list.
            Q_EMIT aspect_sets_wanted();
        } else if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->objectName() != "similar_hits") {
            // An orb box selects its whole text on entry.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
    }
    // The event is only observed: the base class decides, and the control still gets its focus
    // event.
    return ToolWindow::eventFilter(watched, event);
}

void SimilarsWindow::activate() { Q_EMIT activated(); }

// Gives null for an unknown name, so callers must test the result. The names include those
// composed in build_panel(), such as "event_h1". The lookups below for option buttons, text boxes,
// frames and labels work the same way on their own maps.
QCheckBox* SimilarsWindow::box(const std::string& name) const {
    const auto found = boxes_.find(name);
    return found == boxes_.end() ? nullptr : found->second;
}
QRadioButton* SimilarsWindow::radio(const std::string& name) const {
    const auto found = radios_.find(name);
    return found == radios_.end() ? nullptr : found->second;
}
QLineEdit* SimilarsWindow::text_box(const std::string& name) const {
    const auto found = texts_.find(name);
    return found == texts_.end() ? nullptr : found->second;
}
// The buttons are not kept in a map; Qt searches the window's children by object name, here
// "list", "print" or "exit", and gives null if there is none.
QPushButton* SimilarsWindow::button(const char* name) const { return findChild<QPushButton*>(QString::fromUtf8(name)); }
// Finds the frames of kFrames as well as the four panels and their house groups, which
// build_panel() files in the same map.
QGroupBox* SimilarsWindow::frame(const std::string& name) const {
    const auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second;
}
QLabel* SimilarsWindow::label(const std::string& name) const {
    const auto found = labels_.find(name);
    return found == labels_.end() ? nullptr : found->second;
}

}  // namespace velmorak
