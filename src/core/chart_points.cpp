/*
 * Works out chart points from longitudes already in the state, finds bodies in the lists by glyph,
 * and appends the user's fixed points. The two computed points need finished houses and geocentric
 * longitudes, and store radians that are not reduced to one turn. Appended fixed points stop short
 * of the end of a list by the caller's reserve, which keeps room for the entries that follow them.
 */
#include "core/chart_points.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"

namespace velmorak {

void calculate_part_of_fortune(CalculationState& state) {
    const auto& g = state.position_lists.geo_longitudes;
    const double ascendant = state.houses.ascendant;
    // The sign tells day from night: the Sun up to half a turn behind the Ascendant is above the
    // horizon. With Ascendant 100°, Sun 40° and Moon 200° the result is 100 + 200 - 40 = 260°;
    // with the Sun at 150° it is 100 - 200 + 150 = 50°.
    const double d = signed_difference_rad(ascendant, g[geo_entry::sun]);
    if (d >= 0.0) {
        state.chart.part_of_fortune_longitude = (ascendant + g[geo_entry::moon]) - g[geo_entry::sun];
    } else {
        state.chart.part_of_fortune_longitude = (ascendant - g[geo_entry::moon]) + g[geo_entry::sun];
    }
}

void midpoint_sensitive_point(CalculationState& state) {
    const auto& g = state.position_lists.geo_longitudes;
    // Half the signed difference added to Saturn gives the midpoint on the shorter arc: Saturn
    // 350° and Uranus 10° give 350 + 10 = 360°, where a plain average would give 180°.
    const double d = signed_difference_rad(g[geo_entry::uranus], g[geo_entry::saturn]);
    std::int16_t chiron = 0;
    find_body_index(state, "Geocentric", glyph_text(glyph_chiron), chiron);
    // The index is 0 when Chiron is not listed, so it is checked before it serves as a subscript.
    check_list_entry(chiron, kGeoSize);
    state.chart.extra_point_longitude = (state.houses.ascendant + g[chiron]) - (d / 2.0 + g[geo_entry::saturn]);
}

void find_body_index(const CalculationState& state, std::string_view world_view, std::string_view glyph,
                     std::int16_t& index) {
    // Stays 0 when the glyph is missing or the view is not one of the four below, "Geo/Helio"
    // included.
    index = 0;
    const auto& p = state.position_lists;
    const auto search = [&](const auto& glyphs, int count) {
        for (int i = 1; i <= count; ++i) {
            if (glyphs[i] == glyph) {
                index = static_cast<std::int16_t>(i);
                return;
            }
        }
    };
    if (world_view == "Geocentric" || world_view == "Tychonic") {
        search(p.geo_glyphs, p.geo_count);
    } else if (world_view == "Heliocentric") {
        search(p.helio_glyphs, p.helio_count);
    } else if (world_view == "Lemnicentric") {
        search(p.lemni_glyphs, p.lemni_count);
    }
}

namespace {

bool append_geo(PositionLists& p, double lon, const std::string& sigil, const ListReserve& reserve) {
    // The point needs room in both lists or enters neither, which keeps them in step. The callers
    // ignore the result, so a point that does not fit is left out without a message.
    if (p.geo_count + 1 > kGeoSize - reserve.geo || p.display_count + 1 > kDisplaySize - reserve.display) {
        return false;
    }
    ++p.geo_count;
    p.geo_longitudes[p.geo_count] = lon;
    p.geo_latitudes[p.geo_count] = 0.0;
    p.geo_glyphs[p.geo_count] = sigil;
    ++p.display_count;
    p.display_longitudes[p.display_count] = lon;
    p.display_glyphs[p.display_count] = sigil;
    return true;
}

bool append_helio(PositionLists& p, double lon, const std::string& sigil, const ListReserve& reserve) {
    if (p.helio_count + 1 > kHelioSize - reserve.helio) return false;
    ++p.helio_count;
    p.helio_longitudes[p.helio_count] = lon;
    p.helio_latitudes[p.helio_count] = 0.0;
    p.helio_glyphs[p.helio_count] = sigil;
    return true;
}

}  // namespace

void add_fixed_points(CalculationState& state, std::span<const FixedPointRecord> records,
                      std::string_view current_zodiac, std::string_view world_view, const ListReserve& reserve) {
    auto& p = state.position_lists;
    for (const FixedPointRecord& record : records) {
        if (!record.active || *record.active != 1.0) continue;
        if (!record.zodiac || *record.zodiac != current_zodiac) continue;
        // A point without a position or a sigil cannot be placed or drawn.
        if (!record.degs || !record.mins || !record.sigil) continue;
        // 15° 30′ becomes 15.5°, or 0.2705 radians. No zodiac offset is added, since the record
        // already belongs to the current zodiac.
        const double lon = (*record.degs + *record.mins / 60.0) * kDegToRad;
        const std::string& sigil = *record.sigil;
        const std::string_view view = record.world_view ? std::string_view(*record.world_view) : std::string_view();
        if (!view.empty() && view == world_view) {
            if (view == "Geocentric" || view == "Tychonic") {
                append_geo(p, lon, sigil, reserve);
            } else if (view == "Heliocentric") {
                append_helio(p, lon, sigil, reserve);
            } else if (view == "Lemnicentric") {
                if (p.lemni_count + 1 <= kLemniSize - reserve.lemni) {
                    ++p.lemni_count;
                    // Only lemnicentric points are counted here.
                    ++state.chart.fixed_point_count;
                    p.lemni_longitudes[p.lemni_count] = lon;
                    p.lemni_latitudes[p.lemni_count] = 0.0;
                    p.lemni_glyphs[p.lemni_count] = sigil;
                }
            }
        }
        // The combined view takes records of either kind. No point is added twice, because a
        // record's view cannot equal both "Geo/Helio" and one of these two.
        if (world_view == "Geo/Helio") {
            if (view == "Geocentric") {
                append_geo(p, lon, sigil, reserve);
            } else if (view == "Heliocentric") {
                append_helio(p, lon, sigil, reserve);
            }
        }
    }
}

}  // namespace velmorak
