/*
 * Turns the ticks of a search panel into parallel lists of body codes and orb classes, and reads
 * the longitudes of those bodies from a calculated chart. Entry i of codes, classes, longitudes
 * and held speaks of the same body, so the lists have to grow together and keep their order. The
 * chart parts that a list needs are gathered separately, before a chart is calculated for it. The
 * last functions work on an event's columns and give its epoch chart and its name.
 */
#include "similars/similar_bodies.h"

#include "core/chart_points.h"
#include "core/constant_tables.h"

#include <algorithm>

namespace velmorak {

// Each box takes its body's glyph from the glyph tables, the glyph the calculation lists
// that body under and the charts draw for it.
const std::array<BodyBox, kPanelBodyBoxes> kBodyBoxes = {{
    {"sun", "Sun", glyph_bodies[0], 1},
    {"earth", "Earth", glyph_bodies[10], 1},
    {"moon", "Moon", glyph_bodies[1], 2},
    {"nn", "Asc Node", glyph_moon_nodes[0], 4},
    {"perigee", "Perigee", glyph_moon_apsides[0], 4},
    {"mercury", "Mercury", glyph_bodies[2], 3},
    {"venus", "Venus", glyph_bodies[3], 3},
    {"mars", "Mars", glyph_bodies[4], 3},
    {"jupiter", "Jupiter", glyph_bodies[5], 3},
    {"saturn", "Saturn", glyph_bodies[6], 3},
    {"uranus", "Uranus", glyph_bodies[7], 3},
    {"neptune", "Neptune", glyph_bodies[8], 3},
    {"pluto", "Pluto", glyph_bodies[9], 3},
    {"chiron", "Chiron", glyph_chiron, 4},
    {"vesta", "Vesta", glyph_vesta, 4},
    {"juno", "Juno", glyph_juno, 4},
    {"ceres", "Ceres", glyph_ceres, 4},
    {"pallas", "Pallas", glyph_pallas, 4},
    {"stars", "Stars/FP", 0, kStarClass},
}};

const std::array<const char*, kPanelHouseBoxes> kHouseBoxCaptions = {"Asc", "2", "3",    "IC", "5",  "6",
                                                                     "Desc", "8", "9", "MC", "11", "12"};
// The codes stand in cusp order, so house_point_cusp gets the cusp number as the index plus one:
// "MC" at index 9 is cusp 10. The captions above differ from them at the first and seventh box.
const std::array<const char*, kPanelHouseBoxes> kHousePointCodes = {"AS", "2", "3", "IC", "5",  "6",
                                                                    "DE", "8", "9", "MC", "11", "12"};

SimilarsBodyList panel_body_list(const PanelTicks& ticks, std::span<const std::string> chart_star_glyphs) {
    SimilarsBodyList list;
    for (int b = 0; b < kPanelBodyBoxes; ++b) {
        if (!ticks.bodies[static_cast<std::size_t>(b)]) continue;
        const BodyBox& box = kBodyBoxes[static_cast<std::size_t>(b)];
        // The stars box carries glyph 0, so it is replaced by the chart's star glyphs before
        // glyph_text is reached; a chart without stars adds nothing.
        if (b == kStarsBox) {
            for (const std::string& glyph : chart_star_glyphs) {
                list.codes.push_back(glyph);
                list.classes.push_back(kStarClass);
            }
            continue;
        }
        list.codes.push_back(glyph_text(box.glyph));
        list.classes.push_back(box.body_class);
    }
    for (int h = 0; h < kPanelHouseBoxes; ++h) {
        if (!ticks.houses[static_cast<std::size_t>(h)]) continue;
        list.codes.emplace_back(kHousePointCodes[static_cast<std::size_t>(h)]);
        list.classes.push_back(kHousePointClass);
    }
    return list;
}

SimilarsBodyLists selected_body_lists(const PanelTicks& event, const PanelTicks& tables, bool same_bodies,
                              std::span<const std::string> chart_star_glyphs) {
    SimilarsBodyLists lists;
    lists.event = panel_body_list(event, chart_star_glyphs);
    // The copy makes entry i the same body in both lists, which the comparisons rely on when they
    // pair entry i with entry i alone.
    lists.table = same_bodies ? lists.event : panel_body_list(tables, chart_star_glyphs);
    return lists;
}

namespace {

// Gives the cusp number, 1 to 12, of a house-point code, and 0 for a code that is no house point.
int house_point_cusp(const std::string& code) {
    for (int h = 0; h < kPanelHouseBoxes; ++h) {
        if (code == kHousePointCodes[static_cast<std::size_t>(h)]) return h + 1;
    }
    return 0;
}

bool tabulated_body_served(const CalculationState& state, const std::string& code) {
    // The tables tested below belong to single glyphs, so a longer code passes at once.
    if (code.size() != 1) return true;
    const auto glyph = static_cast<GlyphCode>(code[0]);
    if (glyph == glyph_chiron) return state.chiron_table_ok != 0;
    if (std::find(glyph_asteroids.begin(), glyph_asteroids.end(), glyph) != glyph_asteroids.end())
        return state.asteroid_table_ok != 0;
    return true;
}

}  // namespace

std::string body_label(const std::string& code) {
    const int cusp = house_point_cusp(code);
    // Cusp 0 means a glyph; 1, 4, 7 and 10 are the angles, whose codes need no "H".
    if (cusp == 0 || cusp == 1 || cusp == 4 || cusp == 7 || cusp == 10) return code;
    return "H" + code;
}

bool uncertain_time_mark(const std::string& version) {
    return version == "?" || version == "!" || version == "+" || version == "=" || version == "#" ||
           version == "*";
}

void take_positions(const CalculationState& state, std::string_view view, const SimilarsBodyList& list,
                    SidePositions& positions) {
    const int n = list.size();
    // Both arrays are reset to the list's length, so nothing stays from the chart read before. A
    // body passed over below keeps longitude 0.0 with held false; readers have to test held,
    // because 0.0 is a real longitude too.
    positions.longitudes.assign(static_cast<std::size_t>(n), 0.0);
    positions.held.assign(static_cast<std::size_t>(n), false);
    const PositionLists& p = state.position_lists;
    const bool geocentric = view == "Geocentric" || view == "Tychonic";
    for (int i = 0; i < n; ++i) {
        const std::string& code = list.codes[static_cast<std::size_t>(i)];
        double& longitude = positions.longitudes[static_cast<std::size_t>(i)];
        if (list.classes[static_cast<std::size_t>(i)] == kHousePointClass) {
            if (!geocentric) continue;
            // The cusps are stored from entry 1, so "IC" reads entry 4.
            longitude = state.houses.house_cusps[static_cast<std::size_t>(house_point_cusp(code))];
            positions.held[static_cast<std::size_t>(i)] = true;
            continue;
        }
        if (!tabulated_body_served(state, code)) continue;
        std::int16_t index = 0;
        find_body_index(state, view, code, index);
        // Entries of the position lists count from 1; an index below that means no entry for this
        // body.
        if (index < 1) continue;
        const auto k = static_cast<std::size_t>(index);
        if (geocentric) {
            longitude = p.geo_longitudes[k];
        } else if (view == "Heliocentric") {
            longitude = p.helio_longitudes[k];
        } else if (view == "Lemnicentric") {
            longitude = p.lemni_longitudes[k];
        } else {
            continue;
        }
        positions.held[static_cast<std::size_t>(i)] = true;
    }
}

ChartParts parts_for_list(std::string_view view, const SimilarsBodyList& list) {
    // An empty list leaves the core as it is.
    ChartParts parts = kChartCore;
    for (int i = 0; i < list.size(); ++i) {
        const std::int16_t body_class = list.classes[static_cast<std::size_t>(i)];
        if (body_class == kHousePointClass) {
            parts.houses = true;
        } else if (body_class == kStarClass) {
            parts.stars_and_fixed_points = true;
            if (view == "Lemnicentric") parts.lemnicentric = true;
        } else {
            parts = combine(parts, chart_parts_for(view, list.codes[static_cast<std::size_t>(i)]));
        }
    }
    return parts;
}

ChartSlotColumns epoch_copy(const ChartSlotColumns& slot) {
    ChartSlotColumns epoch = slot;
    // Column 6 takes column 29 and column 17 takes column 40; the second run starts at 19, taking
    // column 41. Column 18 lies between the runs and keeps the event's value, hence the offsets 23
    // and 22.
    for (int k = 6; k <= 17; ++k) epoch[static_cast<std::size_t>(k)] = slot[static_cast<std::size_t>(k + 23)];
    for (int k = 19; k <= 22; ++k) epoch[static_cast<std::size_t>(k)] = slot[static_cast<std::size_t>(k + 22)];
    epoch[1] = "Epoch";
    epoch[23] = "GMT";
    epoch[24] = "Z";
    epoch[25] = "0";
    epoch[26] = "W";
    epoch[27] = "0";
    epoch[28] = "0";
    return epoch;
}

namespace {

// Empty text counts as blank too, since all_of holds where there are no characters; a tab does
// not.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace

std::string event_name_text(const ChartSlotColumns& slot) {
    std::string name = slot[1];
    // Column 2 comes last: "Birth" with columns 3 "Dr", 4 blank, 5 "Ann" and 2 "?" gives "Birth,
    // Dr, Ann, ?". A blank part drops its comma as well.
    for (int k : {3, 4, 5, 2}) {
        const std::string& part = slot[static_cast<std::size_t>(k)];
        if (!blank(part)) name += ", " + part;
    }
    return name;
}

}  // namespace velmorak
