#include "core/chart_stars.h"

#include "core/coordinates.h"
#include "core/legacy_numeric.h"

#include <cmath>

namespace velmorak {

void add_chart_stars(CalculationState& state, const ChartStarsView& stars, bool actual_position) {
    auto& p = state.position_lists;
    const double t = state.time.time_te[0];
    const double e = 0.016708617 - 0.000042037 * t - 0.0000001236 * t * t;
    const double pi = (102.93735 + 1.71953 * t + 0.00046 * t * t) * kDegToRad;
    const double k = 20.49552 * 4.848136811095355e-6;
    for (int i = 1; i <= stars.chart_star_count; ++i) {
        const auto& coordinates = (*stars.chart_star_coordinates)[i];
        const auto& data = (*stars.chart_star_data)[i];
        const double right_ascension = coordinates[1] + static_cast<double>(data[3]) * t * 100.0;
        const double declination = coordinates[2] + static_cast<double>(data[4]) * t * 100.0;
        double l = 0.0;
        double b = 0.0;
        convert_equatorial_to_ecliptic_j2000(right_ascension, declination, l, b);
        precess_ecliptic_from_j2000(state, l, b);
        check_list_entry(p.geo_count + 1, kGeoSize);
        ++p.geo_count;
        double dl = 0.0;
        double db = 0.0;
        if (!actual_position) {
            // The Sun's longitude from the true equinox, whatever the zodiac.
            const double sun = p.geo_longitudes[1] - state.true_equinox_zodiac_offset;
            dl = (-k * std::cos(sun - l) + e * k * std::cos(pi - l)) / std::cos(b);
            db = -k * std::sin(b) * (std::sin(sun - l) - e * std::sin(pi - l));
        }
        const std::string& glyph = (*stars.chart_star_glyphs)[i];
        p.geo_longitudes[p.geo_count] = l + dl + geocentric_frame_shift(state) + state.zodiac_offset;
        p.geo_latitudes[p.geo_count] = b + db;
        p.geo_glyphs[p.geo_count] = glyph;
        check_list_entry(p.display_count + 1, kDisplaySize);
        ++p.display_count;
        p.display_longitudes[p.display_count] = p.geo_longitudes[p.geo_count];
        p.display_glyphs[p.display_count] = glyph;
        check_list_entry(p.helio_count + 1, kHelioSize);
        ++p.helio_count;
        p.helio_longitudes[p.helio_count] = l + state.zodiac_offset;
        p.helio_latitudes[p.helio_count] = b;
        p.helio_glyphs[p.helio_count] = glyph;
        check_list_entry(p.lemni_count + 1, kLemniSize);
        ++p.lemni_count;
        p.lemni_longitudes[p.lemni_count] = l + state.zodiac_offset;
        p.lemni_latitudes[p.lemni_count] = b;
        p.lemni_glyphs[p.lemni_count] = glyph;
    }
}

}  // namespace velmorak
