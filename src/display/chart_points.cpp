/*
 * Turns house cusps and body lists into the labels and wheel angles of one ring. The add functions
 * choose the entries and labels, and all of them store through ChartPointTable::set, which checks
 * the entry and converts radians to degrees. They overwrite entries but do not clear the table, so
 * it has to be cleared before another ring is filled or labels of a longer list would remain.
 * House cusps and geocentric bodies can share a table, while heliocentric and lemnicentric bodies
 * start at entry 1 and would overwrite the cusps.
 */
#include "display/chart_points.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"

namespace velmorak {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308238;
constexpr double kAngleCuspTolerance = 0.001;

bool is_chart_star(const std::string& glyph, const std::array<std::string, 8>& stars) {
    for (const std::string& star : stars) {
        // Unused star slots are empty and are passed over, otherwise a body with an empty glyph
        // would count as a chart star.
        if (!star.empty() && star == glyph) return true;
    }
    return false;
}

}  // namespace

void ChartPointTable::clear() {
    for (std::string& label : chart_point_labels) label.clear();
    chart_point_longitudes.fill(0.0f);
}

float wheel_degrees(double value, double rotation) {
    // The sum is reduced after the rotation is added: 6.0 + 1.0 radians is about 401.07 degrees
    // and becomes 41.07.
    float degrees = static_cast<float>(modulo_360((value + rotation) * kDegreesPerRadian));
    // A value just below a full turn must not round up to 360 in single precision.
    if (degrees >= 360.0f || degrees < 0.0f) degrees = 0.0f;
    return degrees;
}

void ChartPointTable::set(int entry, std::string label, double value, double rotation) {
    // The entry is checked before either array is written, so label and longitude are changed as a
    // pair.
    check_list_entry(entry, kChartPointCount);
    chart_point_labels[entry] = std::move(label);
    chart_point_longitudes[entry] = wheel_degrees(value, rotation);
}

std::string element_label(const std::string& body_glyph, std::uint8_t mark) {
    return body_glyph + glyph_text(mark);
}

void add_house_points(ChartPointTable& table, const Houses& houses, double rotation) {
    if (houses.houses_in_use == "None") return;
    if (houses.houses_in_use == "Asc. MC only") {
        for (int k : {1, 4, 7, 10}) table.set(k, " ", houses.house_cusps[k], rotation);
        return;
    }
    // The limit of 12 keeps cusps out of entry 13, where the geocentric bodies begin.
    for (int k = 1; k <= houses.house_count && k <= 12; ++k) {
        table.set(k, " ", houses.house_cusps[k], rotation);
    }
}

void add_geocentric_points(ChartPointTable& table, const PositionLists& lists,
                           const Houses& houses, double rotation, bool with_angles) {
    for (int k = 1; k <= lists.geo_count && k <= kGeoSize; ++k) {
        table.set(chart_band::geo_bodies + k, lists.geo_glyphs[k], lists.geo_longitudes[k],
                  rotation);
    }
    if (!with_angles) return;
    const auto& cusp = houses.house_cusps;
    // An angle needs a letter only when neither cusp of its axis marks the place. With the
    // Ascendant at 1.0 and cusp 1 at 1.0005 the distance is 0.0005, within the tolerance, and no
    // "A" is set.
    auto away_from = [&](double point, int a, int b) {
        return angular_distance_rad(point, cusp[a]) > kAngleCuspTolerance &&
               angular_distance_rad(point, cusp[b]) > kAngleCuspTolerance;
    };
    const double asc = houses.ascendant;
    // Adding half a turn can pass a full circle; the stored angle is reduced again in
    // wheel_degrees.
    const double dsc = houses.ascendant + kPi;
    const double mc = houses.midheaven;
    const double ic = houses.midheaven + kPi;
    if (away_from(asc, 1, 7)) table.set(chart_band::ascendant, "A", asc, rotation);
    if (away_from(dsc, 1, 7)) table.set(chart_band::descendant, "D", dsc, rotation);
    if (away_from(mc, 10, 4)) table.set(chart_band::midheaven, "M", mc, rotation);
    if (away_from(ic, 10, 4)) table.set(chart_band::imum_coeli, "I", ic, rotation);
}

void add_heliocentric_points(ChartPointTable& table, const PositionLists& lists,
                             double rotation, std::int16_t helio_elem,
                             const std::array<std::string, 8>& chart_star_glyphs) {
    const int count = lists.helio_count < kHelioSize ? lists.helio_count : kHelioSize;
    for (int k = 1; k <= count; ++k) {
        table.set(k, lists.helio_glyphs[k], lists.helio_longitudes[k], rotation);
    }
    if (helio_elem <= 0) return;
    // glyph_points_a: perihelion, aphelion, ascending node, descending node.
    for (int k = 1; k <= count; ++k) {
        const std::string& glyph = lists.helio_glyphs[k];
        // Chart stars keep the body entry written by the loop above and miss only the orbital
        // points.
        if (is_chart_star(glyph, chart_star_glyphs)) continue;
        // The Earth, entry 1, has no nodes because its own orbit defines the ecliptic, but it
        // still gets its apsides.
        if (k >= 2) {
            // The same k is offset into each band, so body 2 fills entries 37, 72, 107 and 142.
            // Only one node and one apsis are listed per body; the opposite point lies half a turn
            // away.
            table.set(chart_band::ascending_nodes + k, element_label(glyph, glyph_points_a[2]),
                      lists.helio_nodes[k], rotation);
            table.set(chart_band::descending_nodes + k, element_label(glyph, glyph_points_a[3]),
                      lists.helio_nodes[k] + kPi, rotation);
        }
        table.set(chart_band::perihelia + k, element_label(glyph, glyph_points_a[0]),
                  lists.helio_perihelia[k], rotation);
        table.set(chart_band::aphelia + k, element_label(glyph, glyph_points_a[1]),
                  lists.helio_perihelia[k] + kPi, rotation);
    }
}

void add_lemnicentric_points(ChartPointTable& table, const PositionLists& lists,
                             double rotation) {
    const int count = lists.lemni_count < kLemniSize ? lists.lemni_count : kLemniSize;
    for (int k = 1; k <= count; ++k) {
        table.set(k, lists.lemni_glyphs[k], lists.lemni_longitudes[k], rotation);
    }
}

}  // namespace velmorak
