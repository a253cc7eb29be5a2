#pragma once
// Which glyph a calculated chart lists each asteroid under, found by the asteroid's own
// position and by no table of glyphs: the heliocentric entry whose longitude is the one
// the asteroid's column of the asteroid table gives at the instant. A box, column or list
// entry named after an asteroid is held against this, so that the one named Vesta is
// shown to be Vesta whatever the program's own tables say.

#include "core/angles.h"
#include "core/chart_pipeline.h"
#include "core/messages.h"
#include "core/tabulated_bodies.h"
#include "core/test_data.h"

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>

namespace velmorak::testing {

// Each asteroid by its name, with its column of the asteroid table.
struct NamedAsteroid {
    const char* name;
    int column;
};
inline constexpr NamedAsteroid kNamedAsteroids[] = {{"Juno", asteroids_column::juno},
                                                    {"Vesta", asteroids_column::vesta},
                                                    {"Ceres", asteroids_column::ceres},
                                                    {"Pallas", asteroids_column::pallas}};

// The heliocentric longitude (radians, not reduced) of the asteroid of that column at the
// instant of the state's last calculation, straight from its column as the table gives it;
// none where the table does not serve the instant.
inline std::optional<double> asteroid_column_longitude(const CalculationState& state, TabulatedTables& tables,
                                                       int column) {
    Vector3 v{};
    try {
        if (!interpolate_tabulated(tables.asteroids, column, state.time.jde, v)) return std::nullopt;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
    return arc_tangent_2(v[1], v[0]) + state.zodiac_offset;
}

// The glyph of the heliocentric entry at that longitude; "" when there is none.
inline std::string helio_glyph_at(const CalculationState& state, double longitude) {
    const PositionLists& p = state.position_lists;
    for (int k = 1; k <= p.helio_count; ++k) {
        const double apart = std::remainder(p.helio_longitudes[static_cast<std::size_t>(k)] - longitude,
                                            2.0 * std::numbers::pi);
        if (std::fabs(apart) < 1e-9) return p.helio_glyphs[static_cast<std::size_t>(k)];
    }
    return "";
}

// Each asteroid's name with the glyph the calculation lists it under at the Universal
// Time Julian day jd (asteroids on); an asteroid its table does not serve is left out.
// The inputs need the outer-planet and asteroid tables.
inline std::map<std::string, std::string> asteroid_glyphs_by_position(CalculationState& state, ChartInputs inputs,
                                                                      double jd) {
    RecordingMessages messages;  // where the inputs name none: the tables' refusals are told here
    if (inputs.messages == nullptr) inputs.messages = &messages;
    inputs.asteroids = 1;
    inputs.parts = ChartParts{};
    state.calculation_switches = {-1, -1, -1, -1, 0, -1, 1};  // planets, Sun and Moon, every term
    calculate_positions(state, jd, inputs);
    std::map<std::string, std::string> glyphs;
    for (const NamedAsteroid& a : kNamedAsteroids) {
        const std::optional<double> longitude = asteroid_column_longitude(state, *inputs.tabulated_tables, a.column);
        if (longitude) glyphs[a.name] = helio_glyph_at(state, *longitude);
    }
    return glyphs;
}

// The same at J2000 over the tables of the test data folder; empty without them.
inline std::map<std::string, std::string> asteroid_glyphs_of_test_data() {
    ChartInputs inputs;
    inputs.tabulated_tables = built_tabulated_tables();
    if (inputs.tabulated_tables == nullptr) return {};
    CalculationState state;
    return asteroid_glyphs_by_position(state, inputs, 2451545.0);
}

}  // namespace velmorak::testing
