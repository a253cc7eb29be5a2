/*
 * Keeps the choices of the similars search and works out from them what the window may show. The
 * user's choices come in through choose and the leave_ methods, which change the choices, write
 * them with store_ and, except for the epoch and the aspect set, run similar_display; load fills
 * the choices from stored fields and ends in the same run. similar_display is the one place where
 * visibility is settled, in a fixed order: world view, optional bodies, comparison panels, then
 * the clearing of ticks whose boxes are hidden. The state the steps share is frame_on_view, which
 * comparison_rules sets and the next run of world_view_rules reads.
 */
#include "windows/listings/similars_window_model.h"

#include "core/legacy_numeric.h"
#include "data/option_values.h"
#include "platform/runtime_error.h"

#include <cmath>

namespace velmorak {

namespace {

namespace c = similars_code;

// Positions of these bodies in both body_visible and the ticks of a panel, so the two arrays must
// keep one order. The display rules never write positions 5 to 12, so those boxes keep the
// visibility they started with.
constexpr int kSun = 0, kEarth = 1, kMoon = 2, kNode = 3, kPerigee = 4, kChiron = 13, kStars = 18;
constexpr std::array<int, 4> kAsteroidBoxes = {14, 15, 16, 17};
// The first list and its second copy always take the same world view; the second is put on view
// only by the similar angles comparison, which works with two lists for a chart.
constexpr std::array<Panel, 2> kEventPanels = {Panel::event, Panel::event_2};
constexpr std::array<Panel, 2> kTablePanels = {Panel::tables, Panel::tables_2};

// The body panels each comparison puts on view, each at its Left (twips) with its
// instruction text: first the row for the same bodies in both charts, then the row for
// the others. The elements comparison shows no panel.
struct PanelPlace {
    // Also an index: similar_display turns a position in the panels array back into a Panel, so
    // the enumerators must follow the array's order.
    Panel panel;
    int left;
    const char* instruction;  // nullptr ends a row
};
// One row for a comparison and its choice of bodies. Slots left out of the initializer have a null
// instruction, which ends the row early; a row with all four slots filled ends with the array.
struct ComparisonPanels {
    std::int16_t comparison;
    bool same_bodies;
    std::array<PanelPlace, 4> panels;
};
// comparison_rules takes the first row that matches both keys, so a pair should stand here once.
// Left is in twips: 4440 centres nothing by itself but becomes pixel 341 through the window's
// division by 13, and 3120 becomes 240.
constexpr ComparisonPanels kComparisonPanels[] = {
    {c::similar_planets,
     true,
     {{{Panel::event, 4440, "SELECT THE PLANETS FOR THE PLANETS IN SIMILAR POSITIONS COMPARISON"}}}},
    {c::similar_planets,
     false,
     {{{Panel::event, 3120, "SELECT THE EVENT PLANETS FOR THE PLANETS IN SIMILAR POSITIONS COMPARISON"},
       {Panel::tables, 6160, "SELECT THE PLANETS FOR COMPARISON IN THE PLANETS IN SIMILAR POSITIONS COMPARISON"}}}},
    {c::similar_angles,
     true,
     {{{Panel::event, 3120, "SELECT THE FIRST PLANETS FOR THE PLANETS WITH SIMILAR ANGLES COMPARISON"},
       {Panel::event_2, 6160, "SELECT THE SECOND PLANETS FOR THE PLANETS WITH SIMILAR ANGLES COMPARISON"}}}},
    {c::similar_angles,
     false,
     {{{Panel::event, 120, "SELECT THE FIRST EVENT PLANETS FOR THE PLANETS WITH SIMILAR ANGLES COMPARISON"},
       {Panel::event_2, 3120, "SELECT THE SECOND EVENT PLANETS FOR THE PLANETS WITH SIMILAR ANGLES COMPARISON"},
       {Panel::tables, 6160, "SELECT THE FIRST PLANETS FOR COMPARISON IN THE PLANETS WITH SIMILAR ANGLES COMPARISON"},
       {Panel::tables_2, 9120,
        "SELECT THE SECOND PLANETS FOR COMPARISON IN THE PLANETS WITH SIMILAR ANGLES COMPARISON"}}}},
    {c::same_constellation,
     true,
     {{{Panel::event, 4440, "SELECT THE PLANETS FOR THE PLANETS IN THE SAME CONSTELLATION ETC."}}}},
    {c::same_constellation,
     false,
     {{{Panel::event, 3120, "SELECT THE EVENT PLANETS FOR THE PLANETS IN THE SAME CONSTELLATION ETC."},
       {Panel::tables, 6160, "SELECT THE PLANETS FOR COMPARISON IN THE PLANETS IN THE SAME CONSTELLATION ETC."}}}},
    {c::similar_charts, true, {{{Panel::event, 4440, "SELECT THE PLANETS FOR THE SIMILAR CHARTS COMPARISON"}}}},
    {c::similar_charts,
     false,
     {{{Panel::event, 3120, "SELECT THE EVENT PLANETS FOR THE SIMILAR CHARTS COMPARISON"},
       {Panel::tables, 6160, "SELECT THE PLANETS FOR COMPARISON THE SIMILAR CHARTS COMPARISON"}}}},
};

// Ties a button group to its stored field and to the member that holds its code, so that load,
// chosen and choose share one table. A new group needs a row here, or group_field answers with the
// first one.
struct GroupField {
    SimilarsGroup group;
    const char* field;
    std::int16_t SimilarsChoices::*member;
};
constexpr std::array<GroupField, 8> kGroups = {{
    {SimilarsGroup::world_view, "similars_world_view", &SimilarsChoices::world_view},
    {SimilarsGroup::epoch, "similars_epoch", &SimilarsChoices::epoch},
    {SimilarsGroup::comparison, "similars_option", &SimilarsChoices::comparison},
    {SimilarsGroup::planets, "similars_planets", &SimilarsChoices::planets},
    {SimilarsGroup::angles, "similars_angles", &SimilarsChoices::angles},
    {SimilarsGroup::elements, "similars_elements", &SimilarsChoices::elements},
    {SimilarsGroup::same, "similars_same", &SimilarsChoices::same},
    {SimilarsGroup::similar, "similars_similar", &SimilarsChoices::similar},
}};

// Each orb box keeps its number in a whole-number field, as other programs read it, and
// its text as typed (".9", "1.") in a text field beside it.
struct OrbField {
    SimilarsOrbBox box;
    const char* field;
    const char* typed_field;
    std::string SimilarsChoices::*member;
    // Picks the range in in_range and the wording of the error: 0 to 59 for minutes, 0 to 9 for
    // degrees.
    bool minutes;
    const char* fallback;  // a field without a value
};
constexpr std::array<OrbField, 6> kOrbs = {{
    {SimilarsOrbBox::similar_degs, "similars_similar_orb_degs", "similars_similar_orb_degs_text",
     &SimilarsChoices::similar_orb_degs, false, "2"},
    {SimilarsOrbBox::similar_mins, "similars_similar_orb_mins", "similars_similar_orb_mins_text",
     &SimilarsChoices::similar_orb_mins, true, "0"},
    {SimilarsOrbBox::angles_degs, "similars_angles_orb_degs", "similars_angles_orb_degs_text",
     &SimilarsChoices::angles_orb_degs, false, "1"},
    {SimilarsOrbBox::angles_mins, "similars_angles_orb_mins", "similars_angles_orb_mins_text",
     &SimilarsChoices::angles_orb_mins, true, "0"},
    {SimilarsOrbBox::elements_degs, "similars_orb_elements_degs", "similars_orb_elements_degs_text",
     &SimilarsChoices::orb_elements_degs, false, "1"},
    {SimilarsOrbBox::elements_mins, "similars_orb_elements_mins", "similars_orb_elements_mins_text",
     &SimilarsChoices::orb_elements_mins, true, "0"},
}};

const GroupField& group_field(SimilarsGroup group) {
    for (const GroupField& g : kGroups)
        if (g.group == group) return g;
    // A group without a row gets the world view entry, so a write for it would land in that field.
    return kGroups[0];
}
const OrbField& orb_field(SimilarsOrbBox box) {
    for (const OrbField& o : kOrbs)
        if (o.box == box) return o;
    return kOrbs[0];
}

// Reads the number at the start of a box's text. A failure of val becomes a number instead of an
// exception, so callers need only the range check to turn such text away.
double number_of(const std::string& text) {
    try {
        return val(text);
    } catch (const RuntimeError&) {
        // Still small enough for an int, so stored_orb can convert it without overflow.
        return 1e9;  // beyond every range
    }
}

Message orb_error(const char* text) { return Message{"ORB ERROR", text, MessageIcon::None, MessageButtons::Ok}; }

// What an orb box's text is stored as in its whole-number field: its number without the
// fraction, letters and blanks 0.
int stored_orb(const std::string& text) { return static_cast<int>(std::floor(number_of(text))); }

// Both ends are allowed and the fraction counts: 9 degrees passes but 9.5 does not, although its
// whole part is 9.
bool in_range(const OrbField& o, double value) {
    return o.minutes ? value >= 0.0 && value <= 59.0 : value >= 0.0 && value <= 9.0;
}

}  // namespace

std::string_view similars_field(SimilarsGroup group) { return group_field(group).field; }
std::string_view similars_field(SimilarsOrbBox box) { return orb_field(box).field; }

std::string SimilarsWindowModel::caption(std::int16_t similars_source) {
    return similars_source == 1
               ? "Comparing an event against the events selected looking for specified similarities"
               : "Comparing an event against a number of event tables looking for specified similarities";
}

void SimilarsWindowModel::load(const Field& field, const SimilarsDisplayInputs& inputs) {
    // A field without a value, or with one the start told as not taken, is read as a new
    // option record holds it: the first button, the orbs and hits of the boxes' defaults.
    for (const GroupField& g : kGroups) {
        const std::optional<double> code = option_value_or_none(field(g.field), OptionReading::integer);
        // to_int16 is applied only to a value that could be read; the code is not checked against
        // the buttons here, so the rules below test their own ranges.
        choices.*g.member = code ? to_int16(*code) : std::int16_t{1};
    }
    const db::Value set = field("similars_planets_aspect_set");
    choices.aspect_set = set.is_null() ? "Standard" : set.as_text();
    const auto box_text = [&](std::string_view name, const char* fallback) {
        const db::Value value = field(name);
        return option_value_or_none(value, OptionReading::integer) ? value.as_text() : std::string(fallback);
    };
    // An option record of an earlier version holds no typed texts: the boxes show the numbers.
    typed_texts_ = true;
    // The whole-number field decides and the typed text only refines it. With 0 stored and \".9\"
    // typed, the whole part of .9 is 0, so the box shows \".9\"; if the number has since become 3,
    // the box shows \"3\".
    for (const OrbField& o : kOrbs) {
        std::string& text = choices.*o.member;
        text = box_text(o.field, o.fallback);
        if (!typed_texts_) continue;
        db::Value typed;
        try {
            typed = field(o.typed_field);
        } catch (const RuntimeError& error) {
            // Only a missing field means a record without typed texts; other errors go on to the
            // caller. Once one is missing, the remaining boxes skip the lookup, and leave_orb_box
            // writes numbers alone.
            if (error.number() != error_number::item_not_found) throw;
            typed_texts_ = false;
            continue;
        }
        // The text as typed, where it is still the number stored beside it (another program
        // may have set the number alone) and a text the box takes.
        if (!typed.is_text()) continue;
        const std::string& typed_text = typed.as_text();
        const std::optional<double> stored = option_value_or_none(field(o.field), OptionReading::integer);
        if (stored && in_range(o, number_of(typed_text)) && stored_orb(typed_text) == *stored) text = typed_text;
    }
    choices.similar_hits = box_text("similars_similar_hits", "5");
    similar_display(inputs);
}

std::int16_t SimilarsWindowModel::chosen(SimilarsGroup group) const { return choices.*group_field(group).member; }

// Hands out the member itself, so a change made through this reference skips the range check, the
// write and the display run of leave_orb_box.
std::string& SimilarsWindowModel::orb_text(SimilarsOrbBox box) { return choices.*orb_field(box).member; }

void SimilarsWindowModel::choose(SimilarsGroup group, std::int16_t code, const SimilarsDisplayInputs& inputs) {
    const GroupField& g = group_field(group);
    choices.*g.member = code;
    store_({{g.field, db::Value(static_cast<int>(code))}});
    // The epoch choice affects no panel, frame or box, so nothing has to be worked out again.
    if (group == SimilarsGroup::epoch) return;
    similar_display(inputs);
    // The second run lets the mixed world views follow the frame the first put on view.
    if (group == SimilarsGroup::comparison) similar_display(inputs);
}

std::optional<Message> SimilarsWindowModel::leave_orb_box(SimilarsOrbBox box, const std::string& text,
                                                          const SimilarsDisplayInputs& inputs) {
    const OrbField& o = orb_field(box);
    // Refused text returns before anything changes: the choice and the stored fields keep their
    // last accepted values.
    if (!in_range(o, number_of(text)))
        return orb_error(o.minutes ? "Orb minutes must be between 0 and 59" : "Orb cannot be greater than 9 degrees");
    choices.*o.member = text;
    // The number and the text as typed go in one write.
    if (typed_texts_)
        store_({{o.field, db::Value(stored_orb(text))}, {o.typed_field, db::Value(text)}});
    else
        store_({{o.field, db::Value(stored_orb(text))}});
    similar_display(inputs);
    return std::nullopt;
}

std::optional<Message> SimilarsWindowModel::leave_hits_box(const std::string& text,
                                                           const SimilarsDisplayInputs& inputs) {
    std::int32_t hits = 0;
    // Text that gives no hits number leaves the earlier choice and the stored field as they were.
    if (!hits_from_text(text, hits))
        return Message{"HITS ERROR", "The minimum number of hits must be a whole number", MessageIcon::None,
                       MessageButtons::Ok};
    choices.similar_hits = text;
    store_({{"similars_similar_hits", db::Value(static_cast<int>(hits))}});
    similar_display(inputs);
    similar_display(inputs);
    return std::nullopt;
}

void SimilarsWindowModel::leave_aspect_set(const std::string& text) {
    choices.aspect_set = text;
    store_({{"similars_planets_aspect_set", db::Value(text)}});
}

// Rebuilds the list from the start, with None first. Only neighbouring repeats are dropped, so the
// names must come grouped: A, A, B gives None, A, B, while A, B, A would list A twice. An empty
// first name is skipped too, since previous starts empty.
void SimilarsWindowModel::fill_aspect_sets(const std::vector<std::string>& record_names) {
    aspect_set_entries = {"None"};
    std::string previous;
    for (const std::string& name : record_names) {
        if (name != previous) aspect_set_entries.push_back(name);
        previous = name;
    }
}

// Asks about the frame on view, not the comparison chosen, as the two differ until
// comparison_rules has run.
bool SimilarsWindowModel::same_bodies_on_view() const {
    return same_bodies_chosen(frame_on_view);
}

void SimilarsWindowModel::world_view_rules(const SimilarsDisplayInputs& inputs) {
    const std::int16_t view = choices.world_view;
    // A code outside the known views leaves headings, boxes and similar_elements_enabled as the
    // last run set them.
    if (view < c::geo || view > c::hel_geo) return;
    const bool node = inputs.moon_node >= 1, perigee = inputs.moon_peri >= 1;
    struct Side {
        const char* heading;
        bool sun, earth, moon, node, perigee, houses;
    };
    const Side geo{"GEOCENTRIC", true, false, true, node, perigee, true};
    const Side her{"TYCHONIC", true, false, true, node, perigee, true};
    const Side hel{"HELIOCENTRIC", false, true, false, false, false, false};
    const Side lem{"LEMNICENTRIC", true, true, false, false, false, false};
    auto apply = [&](Panel p, const Side& side) {
        SimilarsPanelView& panel = this->panel(p);
        panel.heading = side.heading;
        panel.body_visible[kSun] = side.sun;
        panel.body_visible[kEarth] = side.earth;
        panel.body_visible[kMoon] = side.moon;
        panel.body_visible[kNode] = side.node;
        panel.body_visible[kPerigee] = side.perigee;
        panel.houses_visible = side.houses;
    };
    // Geocentric is the start for both sides, so each mixed view replaces only one: geo_hel
    // changes the tables, hel_geo the event.
    const Side* event_side = &geo;
    const Side* table_side = &geo;
    switch (view) {
        case c::her: event_side = table_side = &her; break;
        case c::hel: event_side = table_side = &hel; break;
        case c::lem: event_side = table_side = &lem; break;
        case c::geo_hel: table_side = &hel; break;
        case c::hel_geo: event_side = &hel; break;
        default: break;
    }
    // Must be set before comparison_rules, which turns the elements comparison away when this is
    // false.
    similar_elements_enabled = view == c::hel;
    const bool mixed = view == c::geo_hel || view == c::hel_geo;
    if (mixed && same_bodies_on_view()) {
        // One list serves both charts: only the bodies both world views hold are offered.
        const Side both{view == c::geo_hel ? "GEOCENTRIC/HELIOCENTRIC" : "HELIOCENTRIC/GEOCENTRIC", false, false,
                        false, false, false, false};
        for (Panel p : kEventPanels) apply(p, both);
        return;
    }
    for (Panel p : kEventPanels) apply(p, *event_side);
    for (Panel p : kTablePanels) apply(p, *table_side);
}

void SimilarsWindowModel::comparison_rules() {
    std::int16_t comparison = choices.comparison;
    if (comparison < c::similar_planets || comparison > c::similar_charts) return;
    // The frame and panels already on view then stay, while choices.comparison still holds the
    // elements code.
    if (comparison == c::similar_elements && !similar_elements_enabled) return;
    frame_on_view = comparison;
    // The comparison's row for its choice of bodies puts its panels on view at their
    // Left; the panels it leaves out are hidden where they stand.
    for (SimilarsPanelView& p : panels) p.visible = false;
    // The elements comparison matches no row, so its panels all stay hidden after the loop.
    const bool same = same_bodies_chosen(comparison);
    for (const ComparisonPanels& row : kComparisonPanels) {
        if (row.comparison != comparison || row.same_bodies != same) continue;
        for (const PanelPlace& place : row.panels) {
            if (place.instruction == nullptr) break;
            SimilarsPanelView& p = panel(place.panel);
            p.visible = true;
            p.left = place.left;
            p.instruction = place.instruction;
        }
        break;
    }
    if (comparison == c::similar_angles) angles_orb_visible = true;
}

bool SimilarsWindowModel::same_bodies_chosen(std::int16_t comparison) const {
    switch (comparison) {
        case c::similar_planets: return choices.planets == 1;
        case c::similar_angles: return choices.angles == 1;
        case c::same_constellation: return choices.same == 1;
        // Two of the similar charts options use one list for both charts; the other comparisons
        // have a single code for it, 1.
        case c::similar_charts: return choices.similar == c::same_same || choices.similar == c::same_orientation;
        default: return false;
    }
}

// Goes by the visibility of each box, not of the panel, so a panel off view keeps the ticks of its
// offered boxes. A cleared tick does not return when its box is shown again.
void SimilarsWindowModel::untick_hidden() {
    for (std::size_t k = 0; k < panels.size(); ++k) {
        const SimilarsPanelView& view = panels[k];
        PanelTicks& ticks = choices.panels[k];
        for (int b = 0; b < kPanelBodyBoxes; ++b)
            if (!view.body_visible[static_cast<std::size_t>(b)]) ticks.bodies[static_cast<std::size_t>(b)] = false;
        if (!view.houses_visible) ticks.houses.fill(false);
    }
}

void SimilarsWindowModel::similar_display(const SimilarsDisplayInputs& inputs) {
    world_view_rules(inputs);
    // Decans need twelve equal signs.
    in_decan_visible = inputs.sign_mode;
    // Both the option and its table are needed; with either missing, the box is hidden and
    // untick_hidden clears its tick.
    const bool chiron = inputs.chiron == 1 && inputs.chiron_table_ok;
    const bool asteroids = inputs.asteroids == 1 && inputs.asteroid_table_ok;
    const bool stars = inputs.stars_in_charts == 1;
    for (std::size_t k = 0; k < panels.size(); ++k) {
        SimilarsPanelView& p = panels[k];
        p.body_visible[kChiron] = chiron;
        for (int a : kAsteroidBoxes) p.body_visible[static_cast<std::size_t>(a)] = asteroids;
        // The positions comparison compares no chart star of the compared charts.
        p.body_visible[kStars] =
            stars && !(static_cast<Panel>(k) == Panel::tables && choices.comparison == c::similar_planets);
    }
    comparison_rules();
    // Has to follow every change to body_visible and houses_visible above, or ticks for boxes just
    // hidden would survive.
    untick_hidden();
    if (!in_decan_visible) choices.in_decan = false;
    epoch_enabled = inputs.active_event_has_epoch;
    // Only the choice in memory changes. The stored field keeps its code, so a later load for an
    // event with an epoch takes it up again.
    if (!epoch_enabled && choices.epoch == c::epoch) choices.epoch = 0;
    // Under other frames the flag and the tick are left as they were, since the houses setting is
    // looked at only here.
    if (frame_on_view == c::same_constellation) {
        in_house_visible = inputs.houses_in_use != "Asc. MC only" && inputs.houses_in_use != "None";
        if (!in_house_visible) choices.in_house = false;
    }
}

}  // namespace velmorak
