#pragma once
// Points a chart carries besides the bodies: the part of fortune, the extra point,
// the user's fixed points, and the look-up of a list entry by its glyph.

#include "core/calculation_state.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmorak {

// Part of fortune into chart.part_of_fortune_longitude: ascendant + Moon - Sun by day
// (the ascendant at or ahead of the Sun by up to half a turn), ascendant - Moon + Sun
// by night. Not reduced.
void calculate_part_of_fortune(CalculationState& state);

// Extra point into chart.extra_point_longitude: ascendant + Chiron - the midpoint of
// Saturn and Uranus on the shorter arc. Chiron must be in the geocentric list.
void midpoint_sensitive_point(CalculationState& state);

// Index of the first entry of the world view's list whose glyph equals glyph, 0 when
// none (or for a view without a single list, such as "Geo/Helio").
void find_body_index(const CalculationState& state, std::string_view world_view, std::string_view glyph,
                     std::int16_t& index);

// One record of the fixed-points table as read. A Null field is unset.
struct FixedPointRecord {
    std::optional<double> active;
    std::optional<std::string> zodiac;
    std::optional<double> degs;
    std::optional<double> mins;
    std::optional<std::string> world_view;
    std::optional<std::string> sigil;
};

// Entries that the chart calculation still appends after the fixed points, so that
// the fixed points leave room for them.
struct ListReserve {
    int geo = 0;
    int display = 0;
    int helio = 0;
    int lemni = 0;
};

// Appends the active fixed points of the current zodiac to the lists of the chart's
// world view, in table order. A record with an unset degs, mins or sigil is skipped;
// a point that would not fit its list (less the reserve) is left out, and the chart
// goes on.
void add_fixed_points(CalculationState& state, std::span<const FixedPointRecord> records,
                      std::string_view current_zodiac, std::string_view world_view, const ListReserve& reserve);

}  // namespace velmorak
