/*
 * Turns the positions of a pair's two sides into listing rows, one chart at a time.
 * collect_pair_rows() fixes what holds for the whole pair, then gives collect_listing_rows() a
 * callback that calculates both sides of a chart and passes them to make_aspect_row(). That
 * function takes the separation and, in an aspect listing, lets match_aspect() decide whether the
 * chart is kept and approach_mark() add the direction. Each row also receives the sort key by
 * which the rows can be ordered later.
 */
#include "listings/aspect_rows.h"

#include "common/slot_columns.h"
#include "core/angle_text.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "data/chart_slots.h"
#include "listings/event_columns.h"
#include "listings/listing_collection.h"
#include "platform/runtime_error.h"

#include <cmath>

namespace velmorak {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308238;

const std::vector<float>& orbs_of(const AspectSet& aspects, OrbClass orbs) {
    switch (orbs) {
        case OrbClass::Sun: return aspects.orbs_sun;
        case OrbClass::Moon: return aspects.orbs_moon;
        case OrbClass::Planets: break;
    }
    return aspects.orbs_planets;
}

template <typename T>
T element(const std::vector<T>& values, int k, T otherwise) {
    // Aspects are numbered from 1 and used directly as the index, so entry 0 of each vector
    // belongs to no aspect. A vector that is too short yields the fallback value instead of a read
    // past its end.
    return k >= 0 && static_cast<std::size_t>(k) < values.size() ? values[static_cast<std::size_t>(k)] : otherwise;
}

}  // namespace

OrbClass orb_class(const std::string& first_glyph, const std::string& second_glyph) {
    const std::string sun = glyph_text(glyph_bodies[0]);
    const std::string moon = glyph_text(glyph_bodies[1]);
    if (first_glyph == sun || second_glyph == sun) return OrbClass::Sun;
    if (first_glyph == moon || second_glyph == moon) return OrbClass::Moon;
    return OrbClass::Planets;
}

AspectMatch match_aspect(double separation_degrees, const AspectSet& aspects, OrbClass orbs) {
    const std::vector<float>& orb = orbs_of(aspects, orbs);
    // The first aspect within orb wins, even if a later one would be closer, so the order of the
    // set matters where orbs overlap.
    for (int k = 1; k <= aspects.aspect_count; ++k) {
        const float angle = element(aspects.aspect_angles, k, 0.0f);
        const float limit = element(orb, k, 0.0f);
        float deviation = static_cast<float>(separation_degrees - angle);
        if (std::fabs(deviation) <= limit) return {k, deviation, false};
        // Catches the same aspect on the other side of the circle. For an angle of 120 and an orb
        // of 8, a separation of 235 is 115 off at the first try, but 235 - 360 + 120 = -5 matches
        // here.
        deviation = static_cast<float>(separation_degrees - 360.0 + angle);
        if (std::fabs(deviation) <= limit) return {k, deviation, angle == 0.0f};
    }
    return {};
}

char approach_mark(float deviation, double first_motion, double second_motion) {
    if (first_motion == 0.0 || second_motion == 0.0) return ' ';
    // Brings a deviation of more than half a turn to its short way round: 350 becomes -10, which
    // reverses the sign tested below.
    if (deviation > 180.0f) deviation -= 360.0f;
    if (deviation < -180.0f) deviation += 360.0f;
    const char toward = static_cast<char>(glyph_points_f[1]);
    const char away = static_cast<char>(glyph_points_f[0]);
    const bool first_faster = first_motion > second_motion;
    // A positive deviation with the first side faster gives the toward mark, and either change
    // alone gives the other one. A deviation of exactly 0 is treated like a negative one.
    if (deviation > 0.0f) return first_faster ? toward : away;
    return first_faster ? away : toward;
}

bool make_aspect_row(const SideValues& first, const SideValues& second, OrbClass orbs, const AspectSet& aspects,
                     const AspectRowSettings& settings, ListingRow& row) {
    double separation = signed_difference_rad(first.longitude, second.longitude);
    // Brings the separation into one full turn counted upwards, so -10 degrees becomes 350, the
    // range match_aspect() works on.
    if (separation < 0.0) separation += kTwoPi;
    AspectMatch match;
    if (settings.aspects) {
        match = match_aspect(separation * kDegreesPerRadian, aspects, orbs);
        // The chart is dropped before anything is written, so row is left untouched.
        if (match.aspect == 0) return false;
        // Sorts before the conjunctions just above 0 degrees.
        if (match.across_zero) separation -= kTwoPi;
    }
    const float angle = element(aspects.aspect_angles, match.aspect, 0.0f);
    // Grouped rows sort by angle and then by closeness: for an angle of 90, deviations of 1 and -3
    // give the keys 91 and 93, so the more exact one comes first.
    row.sort_key = settings.aspects && settings.grouped ? static_cast<double>(angle + std::fabs(match.deviation))
                                                        : separation;
    row.first_retrograde = first.retrograde;
    row.second_retrograde = second.retrograde;
    row.first_position = format_zodiac_position_dm(first.longitude, settings.sign_mode);
    row.second_position = format_zodiac_position_dm(second.longitude, settings.sign_mode);
    row.separation = format_longitude_dms(separation);
    if (settings.aspects) {
        const std::string glyph = element(aspects.aspect_set_glyphs, match.aspect, std::string(" "));
        // The row holds a single character, so only the first one of the glyph text is kept, and a
        // blank stands in when there is none.
        row.aspect_glyph = glyph.empty() ? ' ' : glyph[0];
        row.orb = format_signed_deg_min(match.deviation);
        row.approach = approach_mark(match.deviation, first.motion, second.motion);
    }
    return true;
}

void collect_pair_rows(ListingEvents& events, PairCalculator& calculator, CalculationState& state,
                       const AspectSet& aspects, const AspectRowSettings& settings, ListingHost& host,
                       ListingRows& rows) {
    const ListingSide& a = calculator.first();
    const ListingSide& b = calculator.second();
    const bool with_angle = is_angle_glyph(a.glyph) || is_angle_glyph(b.glyph);
    const OrbClass orbs = orb_class(a.glyph, b.glyph);
    // The orb class and the angle test depend only on the pair, so they are worked out once above
    // and the callback uses them for each chart.
    collect_listing_rows(
        events, host, settings.date_options,
        [&](const ChartSlotColumns& slot, ListingRow& row) {
            // The angles of an event whose time is marked as doubtful are not listed.
            if (with_angle && is_version_mark(slot[slot_column::F_Version])) return ChartRow::none;
            SideValues first, second;
            // A chart that cannot be calculated is reported as left out, whereas a doubtful time
            // or a missing aspect gives none. The time test runs first, so such a chart does not
            // count as left out.
            if (!calculator.calculate(state, slot, first, second)) return ChartRow::left_out;
            return make_aspect_row(first, second, orbs, aspects, settings, row) ? ChartRow::added : ChartRow::none;
        },
        rows);
}

}  // namespace velmorak
