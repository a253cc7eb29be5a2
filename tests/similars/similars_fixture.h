#pragma once
// What the similar-chart tests share: chart states with chosen longitudes, the
// choices of a search, an aspect set held in memory and a sink that records lines.

#include "core/chart_pipeline.h"
#include "core/constant_tables.h"
#include "data/aspect_set.h"
#include "similars/similar_comparisons.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velmorak::testing {

inline constexpr double kRadians = 0.017453292519943295;

// Body box indexes of a panel.
namespace box {
inline constexpr int sun = 0, earth = 1, moon = 2, node = 3, perigee = 4, mercury = 5, venus = 6, mars = 7,
                     jupiter = 8, saturn = 9, uranus = 10, neptune = 11, pluto = 12, chiron = 13, vesta = 14,
                     juno = 15, ceres = 16, pallas = 17, stars = 18;
}

// A chart state whose geocentric list holds the given bodies (glyph code to degrees)
// and whose cusps are 0, 30, .., 330 degrees unless given.
inline CalculationState geo_chart(const std::map<GlyphCode, double>& degrees) {
    CalculationState state;
    set_start_glyphs(state.position_lists);
    PositionLists& p = state.position_lists;
    p.geo_count = 0;
    for (const auto& [code, longitude] : degrees) {
        ++p.geo_count;
        p.geo_glyphs[static_cast<std::size_t>(p.geo_count)] = glyph_text(code);
        p.geo_longitudes[static_cast<std::size_t>(p.geo_count)] = longitude * kRadians;
    }
    for (int k = 1; k <= 12; ++k) state.houses.house_cusps[static_cast<std::size_t>(k)] = (k - 1) * 30.0 * kRadians;
    state.houses.houses_in_use = "Equal";
    state.chiron_table_ok = -1;
    state.asteroid_table_ok = -1;
    return state;
}

// An aspect set of (angle, orb for every class) pairs; the glyph of aspect k is "k".
inline AspectSet aspect_set_of(const std::vector<std::pair<float, std::array<float, 5>>>& aspects) {
    AspectSet set;
    set.aspect_set_name = "Test";
    set.aspect_count = static_cast<std::int16_t>(aspects.size());
    set.aspect_angles = {0.0f};
    set.aspect_set_glyphs = {""};
    set.orbs_sun = set.orbs_moon = set.orbs_planets = set.orbs_elements = set.orbs_stars = {0.0f};
    int k = 0;
    for (const auto& [angle, orbs] : aspects) {
        set.aspect_angles.push_back(angle);
        set.aspect_set_glyphs.push_back(std::to_string(++k));
        set.orbs_sun.push_back(orbs[0]);
        set.orbs_moon.push_back(orbs[1]);
        set.orbs_planets.push_back(orbs[2]);
        set.orbs_elements.push_back(orbs[3]);
        set.orbs_stars.push_back(orbs[4]);
    }
    return set;
}

// Records the findings of one compared chart; each line as its cells' texts.
struct RecordingSink : ResultSink {
    int found_count = 0;
    std::vector<std::vector<std::string>> lines;
    std::vector<bool> named;
    void found() override { ++found_count; }
    void line(const ResultLine& line) override {
        std::vector<std::string> texts;
        for (const ResultCell& cell : line.cells) texts.push_back(cell.text);
        lines.push_back(texts);
        named.push_back(line.with_name);
    }
};

inline std::string g(GlyphCode code) { return glyph_text(code); }

}  // namespace velmorak::testing
