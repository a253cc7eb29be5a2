/*
 * Draws the star band of a chart wheel: sectors, ticks, great circles, sign marks, catalogue stars
 * with figure lines, and bodies. draw_star_background reads the settings once and builds one Band,
 * which carries the geometry, rotation, direction and aberration through the drawing steps. Star
 * and great circle positions pass through apparent_place into the current zodiac, while body
 * longitudes come from the position lists as they stand; Band::at then turns both into canvas
 * points. The chart must be calculated beforehand, because the Sun's place in the geocentric list
 * feeds the aberration. The steps run in a fixed order, so later ones draw over earlier ones.
 */
#include "display/star_background.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/coordinates.h"
#include "core/legacy_numeric.h"
#include "core/star_position.h"
#include "display/zodiac_ring.h"

#include <cmath>
#include <algorithm>
#include <array>
#include <vector>

namespace velmorak {

namespace {

// The latitude in radians, about 20.6 degrees, at which StarBandRadii::at_latitude reaches the
// outer radius.
constexpr float kLatitudeScale = 0.36f;
// Only the first 150 stars of each group are drawn.
constexpr int kDrawnSlots = 150;

// Colour keys by star group, group 1 first. Groups 13 and 14 have no entry, so draw_stars tests g
// <= 12 before indexing.
constexpr std::array<std::string_view, 12> kSignGlyphColours = {
    "aries_g", "Taurus_g", "Gemini_g", "Cancer_g", "Leo_g", "Virgo_g",
    "Libra_g", "Scorpio_g", "Sagitarius_g", "Capricorn_g", "Aquarius_g", "Pisces_g"};

// A canvas position kept in double; Band::line narrows it to float only when drawing.
struct Point {
    double x = 0.0;
    double y = 0.0;
};

// The annual aberration of a point of date, from the Sun's tropical longitude.
struct Aberration {
    // False when actual positions are chosen; add() then leaves the place as it was.
    bool apply = false;
    double t = 0.0;
    // The list longitude less the zodiac offset: a listed 1.2 with an offset of -0.4 gives 1.6
    // radians.
    double sun = 0.0;

    Aberration(const CalculationState& calculation, bool actual_position) : apply(!actual_position) {
        t = calculation.time.time_te[0];
        // The Sun of the list carries the zodiac offset; the aberration needs its
        // place against the equinox.
        sun = calculation.position_lists.geo_longitudes[1] - calculation.zodiac_offset;
    }

    void add(double& longitude, double& latitude) const {
        if (apply) add_annual_aberration(t, sun, longitude, latitude);
    }
};

// The apparent place of an ecliptic position of date, in the current zodiac.
StarPlace apparent_place(const CalculationState& calculation, const Aberration& aberration, double longitude,
                         double latitude) {
    // Aberration comes before the zodiac offset because its Sun longitude is free of that offset.
    // The parameters are copies, so the caller's values stay unchanged. The sum is not reduced to
    // one turn.
    aberration.add(longitude, latitude);
    return {longitude + calculation.nutation_longitude + calculation.zodiac_offset, latitude};
}

StarPlace star_place(const CalculationState& calculation, const Aberration& aberration, double right_ascension,
                     double declination, double pm_ra, double pm_dec) {
    // Proper motion enters here with the mean place; nutation, aberration and the zodiac offset
    // follow in apparent_place.
    const EclipticPlace mean =
        star_mean_place_of_date(calculation, StarJ2000{right_ascension, declination, pm_ra, pm_dec});
    return apparent_place(calculation, aberration, mean.longitude, mean.latitude);
}

// The geometry and the per-drawing values of one band.
struct Band {
    // Held by reference, so the context must outlive the Band.
    ChartContext& context;
    float cx, cy;
    StarBandRadii radii;
    // Radians added to a zodiac longitude to give its angle on the wheel.
    double rotation;
    // Multiplies the x offsets only, so a negative value mirrors the wheel left to right.
    double direction;
    Aberration aberration;

    StarPlace apparent(double longitude, double latitude) const {
        return apparent_place(context.calculation, aberration, longitude, latitude);
    }
    StarPlace star(const StarCatalogue& catalogue, int group, int slot) const {
        return star_place(context.calculation, aberration, catalogue.star_coordinates(group, slot, 1),
                          catalogue.star_coordinates(group, slot, 2),
                          catalogue.star_catalogue(group, slot, kStarPmRa),
                          catalogue.star_catalogue(group, slot, kStarPmDec));
    }
    // Expects an angle that already includes the rotation. At angle 0 the point is (cx + r, cy)
    // with direction 1 and (cx - r, cy) with direction -1.
    Point at(double wheel_angle, double latitude) const {
        const double r = radii.at_latitude(latitude);
        return {cx + direction * r * std::cos(wheel_angle), cy - r * std::sin(wheel_angle)};
    }
    // Adds the rotation itself, so pass it an unrotated place; a rotated one would be turned
    // twice.
    Point at(const StarPlace& place) const { return at(place.longitude + rotation, place.latitude); }

    // display_line takes both x values first and then both y values, not point by point.
    void line(const Point& a, const Point& b, Colour colour) const {
        display_line(context.canvas, static_cast<float>(a.x), static_cast<float>(b.x), static_cast<float>(a.y),
                     static_cast<float>(b.y), colour, 0);
    }
};

// A great circle given point by point as an equatorial position of date: each
// segment is drawn when `drawn` accepts the latitude of its end.
template <typename Equatorial, typename Drawn>
void great_circle(const Band& band, int first, int last, Colour colour, Equatorial equatorial, Drawn drawn) {
    const CalculationState& calculation = band.context.calculation;
    // Filled by the first pass, which draws nothing; points first to last therefore give last -
    // first segments.
    Point previous;
    for (int i = first; i <= last; ++i) {
        double ra = 0.0, dec = 0.0, longitude = 0.0, latitude = 0.0;
        equatorial(i, ra, dec);
        convert_equatorial_to_ecliptic(calculation, ra, dec, longitude, latitude);
        // The curve gets the same nutation, aberration and zodiac offset as the stars, so the two
        // stay in register.
        const StarPlace place = band.apparent(longitude, latitude);
        const Point p = band.at(place);
        // Only the segment's end is tested. The previous point moves on even when nothing is
        // drawn, so after a gap the curve resumes from the last rejected point instead of bridging
        // the gap with a chord.
        if (i > first && drawn(i, place.latitude)) band.line(previous, p, colour);
        previous = p;
    }
}

void draw_great_circles(const Band& band, const StarBandSettings& settings) {
    Canvas& canvas = band.context.canvas;
    const CalculationState& calculation = band.context.calculation;
    if (settings.display_ecliptic) {
        Colour colour = canvas.sources.colour("ecliptic");
        // The ecliptic has latitude 0 throughout, so a plain circle serves. It comes before the
        // world view test and is drawn in every view.
        display_circle(canvas, band.cx, band.cy, static_cast<float>(band.radii.ecliptic()), colour);
    }
    // The equator, horizon and meridian belong to the sky seen from the Earth.
    if (canvas.display.world_view != "Geocentric") return;
    if (settings.display_equator) {
        // 720 segments; point 721 closes the circle on point 1.
        great_circle(band, 1, 721, canvas.sources.colour("equator"),
                     [](int i, double& ra, double& dec) {
                         // Half-degree steps, from 0.5 degrees at point 1 to 360.5 at point 721.
                         // The equator needs no latitude test: it strays from the ecliptic by no
                         // more than the obliquity, about 23.4 degrees, which is inside the bound
                         // of band_curve_point_drawn.
                         ra = kTwoPi * i / 720.0;
                         dec = 0.0;
                     },
                     [](int, double) { return true; });
    }
    const double latitude = calculation.chart.place_latitude;
    auto horizontal = [&](double azimuth, double altitude, double& ra, double& dec) {
        convert_horizontal_to_equatorial(calculation, latitude, azimuth, altitude, ra, dec);
    };
    // Unlike the equator, the horizon can run to high ecliptic latitudes, where the radius would
    // leave the band, so segments ending there are dropped.
    if (settings.display_horizon) {
        // Azimuth from the north through the east, altitude 0.
        great_circle(band, 1, 721, canvas.sources.colour("horizon"),
                     [&](int i, double& ra, double& dec) { horizontal(kTwoPi * i / 720.0, 0.0, ra, dec); },
                     [](int, double beta) { return band_curve_point_drawn(beta); });
    }
    if (settings.display_meridian) {
        // From the nadir through the north and then the south point to the zenith.
        for (const double azimuth : {0.0, kPi}) {
            // Here the index is the altitude in degrees, giving one-degree segments. The two
            // halves meet at the nadir and the zenith, where the azimuth no longer matters.
            great_circle(band, -90, 90, canvas.sources.colour("meridian"),
                         [&](int a, double& ra, double& dec) { horizontal(azimuth, a * kTwoPi / 360.0, ra, dec); },
                         [](int a, double beta) { return a >= -89 && band_curve_point_drawn(beta); });
        }
    }
}

void draw_sign_boundaries_and_glyphs(const Band& band, const StarBandSettings& settings) {
    ChartContext& context = band.context;
    Canvas& canvas = context.canvas;
    const float ri = band.radii.inner, ro = band.radii.outer;
    // The glyphs' radius is a whole number just outside the inner circle: an inner radius of 200
    // gives 210.
    const double m = round_half_even(1.05 * ri);
    float font = ro / 400.0f;
    display_font_size(canvas, font);
    const bool lines = monochrome(canvas) || context.sources.constellation_lines();
    // Without an outer circle the boundary lines are short ticks over a fifth of the band: radii
    // 200 and 300 end them at 220.
    const double r_end = settings.outer_circle ? ro : ri + (ro - ri) / 5.0;
    // State shared with the rest of the canvas: the mode is 1 for each turned glyph and must be 0
    // again after the loop.
    GlyphPosition& gp = canvas.display.glyph_position;
    for (int k = 1; k <= 12; ++k) {
        // The boundaries are stored in degrees under indices 1 to 12, while the rotation is in
        // radians.
        const double theta = context.zodiac.sign_boundaries[k] * kPi / 180.0 + band.rotation;
        if (lines) {
            const double c = band.direction * std::cos(theta), s = std::sin(theta);
            // Drawn in the background colour, the line shows only over something already painted,
            // so the sign sectors must come first.
            band.line({band.cx + c * ri, band.cy - s * ri}, {band.cx + c * r_end, band.cy - s * r_end},
                      canvas.display.display_background);
        }
        const double phi = sign_middle_angle(context.zodiac, k, band.rotation);
        // The shift by ri / 30 is the same for x and y and is not mirrored with the direction.
        const float x = static_cast<float>(band.cx + band.direction * m * std::cos(phi) - ri / 30.0);
        const float y = static_cast<float>(band.cy - m * std::sin(phi) - ri / 30.0);
        gp.mode = 1;
        draw_turned_sign_glyph(context, band.cx, band.cy, m, phi, k, x, y);
    }
    gp.mode = 0;
}

// A body of the geocentric list the conjunction test looks at: a planet, the Sun,
// the Moon or another body of class 1.
struct ConjunctionBody {
    // The list longitude without the wheel rotation, which the conjunction test adds.
    double longitude;
    double latitude;
    Colour colour;
};

// The star and the far end of one of its figure lines are joined when they lie more
// than 3 u apart, each end pulled in by 1.5 u.
void join(const Band& band, Point p, Point q, Colour colour) {
    // One hundredth of the full radius. With a radius of 300, u is 3: lines up to 9 long are
    // skipped, and one 12 long loses 4.5 at each end and is drawn 3 long.
    const double u = band.radii.full / 100.0;
    const double distance = std::hypot(p.x - q.x, p.y - q.y);
    if (!(static_cast<float>(distance) > static_cast<float>(3.0 * u))) return;
    // The angle points from q to p, so subtracting the step from p and adding it to q moves both
    // ends towards each other.
    const double a = arc_tangent_2_single(static_cast<float>(p.y - q.y), static_cast<float>(p.x - q.x));
    const double dx = 1.5 * u * std::cos(a), dy = 1.5 * u * std::sin(a);
    band.line({p.x - dx, p.y - dy}, {q.x + dx, q.y + dy}, colour);
}

// Goes through the groups slot by slot: chooses the colour, draws the symbol, then the figure
// lines that start at that star. Lookups that do not change from star to star are prepared before
// the loop.
void draw_stars(const Band& band, const StarBandSettings& settings) {
    ChartContext& context = band.context;
    Canvas& canvas = context.canvas;
    const CalculationState& calculation = context.calculation;
    const StarCatalogue& catalogue = context.sources.star_catalogue();
    const PositionLists& lists = calculation.position_lists;

    const float limit = settings.magnitude_limit;
    // This is the last group drawn, not a selection: non_zodiac takes in group 13 whatever
    // ophiuchus says.
    int groups = 12;
    if (settings.ophiuchus) groups = 13;
    if (settings.non_zodiac) groups = 14;

    const Colour zodiac_colour = canvas.sources.colour("stars_in_zodiac");
    const Colour mega_colour = canvas.sources.colour("mega_stars");
    const Colour conjunction_colour = canvas.sources.colour("stars_in_conjunction");

    // The conjunction test: its orb in radians per star, and the bodies it looks at.
    const std::string orb_set = settings.conjunction_stars ? conjunction_orb_set(settings.conjunction_orb_set) : "";
    // Any other type measures longitude and latitude together.
    const bool by_longitude = settings.conjunction_orb_type == "Longitude";
    std::vector<ConjunctionBody> bodies;
    const std::string& view = canvas.display.world_view;
    // In other views the body list stays empty, and the conjunction test is skipped for every
    // star.
    if (view == "Geocentric" || view == "Tychonic") {
        for (int p = 1; p <= lists.geo_count && p <= kGeoSize; ++p) {
            Colour colour = 0;
            std::int16_t glyph_class = 0;
            get_glyph_class_colour(canvas, lists.geo_glyphs[p], colour, glyph_class);
            if (glyph_class == 1) bodies.push_back({lists.geo_longitudes[p], lists.geo_latitudes[p], colour});
        }
    }

    // The places of the drawn slots, computed once for the star and the lines that
    // end at it; a line to a star beyond them computes its end afresh.
    const bool figures = settings.constellation_figures;
    struct Slot {
        bool done = false;
        Point point;
    };
    // Left empty without figures, so place_of may be called only when figures are on.
    std::vector<Slot> places(figures ? static_cast<std::size_t>(kStarGroups) * kDrawnSlots : 0);
    auto place_of = [&](int g, int s) -> Point {
        if (s > kDrawnSlots) return band.at(band.star(catalogue, g, s));
        // Both numbers count from 1: group 2, slot 1 is element 150.
        Slot& slot = places[static_cast<std::size_t>(g - 1) * kDrawnSlots + static_cast<std::size_t>(s - 1)];
        if (!slot.done) {
            slot.point = band.at(band.star(catalogue, g, s));
            slot.done = true;
        }
        return slot.point;
    };
    // A slot that holds no star has no right ascension; a line never ends there.
    auto holds_star = [&](int g, int s) {
        // The range is tested first, so a line target outside the group never reaches the
        // catalogue.
        return s >= 1 && s <= kStarsPerGroup && catalogue.star_coordinates(g, s, 1) != 0.0;
    };
    // The stars of the drawn groups by their HD number, for the joins across groups.
    struct ByHd {
        long hd;
        int group;
        int slot;
        // Compares the number alone, so a search key with group and slot 0 finds every slot of
        // that number.
        bool operator<(const ByHd& other) const { return hd < other.hd; }
    };
    std::vector<ByHd> by_hd;
    if (figures) {
        for (int k = 1; k <= groups; ++k) {
            for (int j = 1; j <= kDrawnSlots; ++j) {
                // Magnitude plays no part here, so a line may end at a star too faint to be drawn
                // itself.
                const float hd = catalogue.star_catalogue(k, j, kStarHdNumber);
                if (hd > 0.0f) by_hd.push_back({std::lround(hd), k, j});
            }
        }
        // equal_range below needs this order; the stable sort keeps equal numbers in group and
        // slot order.
        std::stable_sort(by_hd.begin(), by_hd.end());
    }

    for (int g = 1; g <= groups; ++g) {
        // Figure lines use this colour too, whatever special colour their star receives.
        const Colour group_colour =
            settings.stars_as_glyphs && g <= 12 ? canvas.sources.colour(kSignGlyphColours[g - 1]) : zodiac_colour;
        for (int s = 1; s <= kDrawnSlots; ++s) {
            const float magnitude = catalogue.star_catalogue(g, s, kStarMagnitude);
            // A flag of 1 passes a star regardless of the limit. Others must be strictly brighter
            // than it, so with a limit of 4 a star of magnitude 4 is left out, and they need a
            // right ascension.
            if (catalogue.star_catalogue(g, s, kStarInZodiac) != 1.0f &&
                (magnitude >= limit || catalogue.star_coordinates(g, s, 1) == 0.0)) {
                continue;
            }
            Colour colour = group_colour;
            // Smaller magnitudes are brighter, so this picks stars of absolute magnitude -2 and
            // brighter. A conjunction found below replaces this colour.
            if (settings.mega_colours && catalogue.star_catalogue(g, s, kStarAbsoluteMagnitude) <= -2.0f) {
                colour = mega_colour;
            }
            const StarPlace place = band.star(catalogue, g, s);
            const double wheel_angle = place.longitude + band.rotation;
            const Point p = band.at(wheel_angle, place.latitude);
            // Stored as done so that lines from other stars reuse the point.
            if (figures) places[static_cast<std::size_t>(g - 1) * kDrawnSlots + static_cast<std::size_t>(s - 1)] = {true, p};

            if (!bodies.empty()) {
                // star_orb works in degrees. It receives 0 as every star's absolute magnitude, so
                // within a set the orb depends on the visual magnitude alone.
                const double orb = (orb_set.empty() ? 0.0 : star_orb(settings.orbs, orb_set, magnitude, 0.0f)) *
                                   kPi / 180.0;
                for (const ConjunctionBody& body : bodies) {
                    const double dl = signed_difference_rad(wheel_angle, body.longitude + band.rotation);
                    const double db = by_longitude ? 0.0 : signed_difference_rad(place.latitude, body.latitude);
                    // A flat distance, without scaling longitude by latitude: differences of 3 and
                    // 4 degrees give 5.
                    const double separation = by_longitude ? std::fabs(dl) : std::sqrt(dl * dl + db * db);
                    if (orb >= separation) {
                        // The first body in list order within the orb decides the colour, even if
                        // a later one is closer.
                        colour = settings.stars_as_planets ? body.colour : conjunction_colour;
                        break;
                    }
                }
            }
            draw_star_symbol(context, static_cast<float>(p.x), static_cast<float>(p.y),
                             star_symbol_radius(band.radii.full, magnitude), static_cast<float>(wheel_angle),
                             colour);

            if (!figures) continue;
            // Both columns name a slot in the same group; zero or less means no line.
            for (const int column : {kStarLineTo, kStarLineTo2}) {
                const float target = catalogue.star_catalogue(g, s, column);
                if (target <= 0.0f) continue;
                const int j = static_cast<int>(round_half_even(target));
                if (holds_star(g, j)) join(band, p, place_of(g, j), group_colour);
            }
            const float hd = catalogue.star_catalogue(g, s, kStarLineToHd);
            if (hd > 0.0f) {
                // A number held by several slots gives a line to each of them; join drops those
                // that would be too short.
                const auto [first, last] = std::equal_range(by_hd.begin(), by_hd.end(), ByHd{std::lround(hd), 0, 0});
                for (auto it = first; it != last; ++it) {
                    if (holds_star(it->group, it->slot)) join(band, p, place_of(it->group, it->slot), group_colour);
                }
            }
        }
    }
}

// Marks the bodies with small circles at their list places, without apparent_place. Views other
// than the geocentric, Tychonic and heliocentric draw none.
void draw_bodies(const Band& band, const StarBandSettings& settings) {
    ChartContext& context = band.context;
    Canvas& canvas = context.canvas;
    const PositionLists& lists = context.calculation.position_lists;
    const std::string& view = canvas.display.world_view;
    const bool geocentric = view == "Geocentric" || view == "Tychonic";
    if (!geocentric && view != "Heliocentric") return;
    // Clamped so that indices 1 to count stay within the lists.
    const int count = geocentric ? std::min<int>(lists.geo_count, kGeoSize) : std::min<int>(lists.helio_count, kHelioSize);
    const float radius = band.radii.full / 90.0f;
    for (int p = 1; p <= count; ++p) {
        const std::string& glyph = geocentric ? lists.geo_glyphs[p] : lists.helio_glyphs[p];
        Colour colour = 0;
        std::int16_t glyph_class = 0;
        get_glyph_class_colour(canvas, glyph, colour, glyph_class);
        // The lookup above is still needed for the glyph class, even when its colour is replaced
        // here.
        if (!settings.stars_as_glyphs) colour = canvas.sources.colour("stars_in_zodiac");
        if (glyph_class != 1) continue;
        const double longitude = geocentric ? lists.geo_longitudes[p] : lists.helio_longitudes[p];
        const double latitude = geocentric ? lists.geo_latitudes[p] : lists.helio_latitudes[p];
        const Point c = band.at(longitude + band.rotation, latitude);
        display_circle(canvas, static_cast<float>(c.x), static_cast<float>(c.y), radius, colour);
    }
}

}  // namespace

// Linear and unclamped, with south running inwards at the same slope. With the ecliptic at 250 and
// the outer radius at 300, a latitude of 0.18 gives 275 and -0.18 gives 225.
double StarBandRadii::at_latitude(double latitude) const {
    const double e = ecliptic();
    return e + (latitude / kLatitudeScale) * (outer - e);
}

// The same place that the band uses, for callers without a Band. The aberration values are read
// afresh on each call.
StarPlace catalogue_star_place(const CalculationState& calculation, double right_ascension, double declination,
                               double pm_ra, double pm_dec, bool actual_position) {
    return star_place(calculation, Aberration(calculation, actual_position), right_ascension, declination, pm_ra,
                      pm_dec);
}

float star_symbol_radius(float full_radius, float magnitude) {
    // The floor of 0.4 is reached at magnitude -2 and keeps the divisor from falling to zero for
    // still brighter values. With a full radius of 500, magnitude 0 gives 10, magnitude 5 gives 4,
    // and -2 or brighter gives 25.
    const double divisor = std::max(1.0 + 0.3 * magnitude, 0.4);
    return static_cast<float>((full_radius / 50.0) / divisor);
}

bool band_curve_point_drawn(double latitude) {
    // Both sides are compared as floats and the bound is exclusive. It lies beyond the 0.36
    // radians of the outer radius, so curves run a little past that circle before they stop.
    const float bound = static_cast<float>(25.0 * kPi / 180.0);
    return std::fabs(static_cast<float>(latitude)) < bound;
}

// Reduces each run of three sets to its first, so 5 becomes 4 and 9 becomes 7; any other choice
// passes unchanged.
std::string conjunction_orb_set(const std::string& chosen) {
    if (chosen == "2" || chosen == "3") return "1";
    if (chosen == "5" || chosen == "6") return "4";
    if (chosen == "8" || chosen == "9") return "7";
    return chosen;
}

// Angles are in radians and already include any rotation; the zodiac direction mirrors x as in
// Band::at.
void display_polar_line(ChartContext& context, float cx, float cy, float r1, float r2, float a1, float a2,
                        Colour colour) {
    const double d = context.option_set.zodiac_direction;
    display_line(context.canvas, static_cast<float>(cx + d * r1 * std::cos(a1)),
                 static_cast<float>(cx + d * r2 * std::cos(a2)), static_cast<float>(cy - r1 * std::sin(a1)),
                 static_cast<float>(cy - r2 * std::sin(a2)), colour, 0);
}

void draw_star_symbol(ChartContext& context, float x, float y, float radius, float rotation, Colour colour) {
    // Ten corners, the points at the radius and the inner corners between them, each
    // line from one corner to the next as display_polar_line would draw it.
    const float step = static_cast<float>(36.0 * kPi / 180.0);
    // Close to 0.382, the ratio of a regular five-pointed star, whose opposite edges lie in line.
    const float inner = 0.38f * radius;
    const double d = context.option_set.zodiac_direction;
    // These are the corners, not a centre. The eleventh repeats the first after 10 steps of 36
    // degrees and closes the outline.
    std::array<float, 11> cx{}, cy{};
    // The rotation is the star's wheel angle, so the first point stands at right angles to the
    // radius: for a star at angle 0 it points along the wheel's rim.
    float a = static_cast<float>(kHalfPi) + rotation;
    for (int k = 0; k <= 10; ++k) {
        // Even corners are the points and odd ones the notches between them.
        const double r = k % 2 == 0 ? radius : inner;
        cx[static_cast<std::size_t>(k)] = static_cast<float>(x + d * r * std::cos(a));
        cy[static_cast<std::size_t>(k)] = static_cast<float>(y - r * std::sin(a));
        a += step;
    }
    for (std::size_t k = 0; k < 10; ++k) {
        display_line(context.canvas, cx[k], cx[k + 1], cy[k], cy[k + 1], colour, 0);
    }
}

void draw_star_background(ChartContext& context, float cx, float cy, float full_radius, float inner_radius,
                          float outer_radius, double rotation) {
    const StarBandSettings settings = context.sources.star_band_settings();
    const CalculationState& calculation = context.calculation;
    // Built once per drawing, so all stars and curves share one Sun longitude and one rotation.
    const Band band{context,
                    cx,
                    cy,
                    {full_radius, inner_radius, outer_radius},
                    rotation,
                    static_cast<double>(context.option_set.zodiac_direction),
                    Aberration(calculation, settings.actual_position)};

    draw_sign_sectors(context, cx, cy, full_radius, inner_radius, rotation);
    if (settings.outer_circle) draw_degree_ticks(context, cx, cy, outer_radius, rotation, false);
    draw_degree_ticks(context, cx, cy, inner_radius, rotation, false);
    draw_great_circles(band, settings);
    draw_sign_boundaries_and_glyphs(band, settings);
    draw_stars(band, settings);
    // Last, so that the body circles lie over the stars.
    if (settings.planets) draw_bodies(band, settings);
}

}  // namespace velmorak
