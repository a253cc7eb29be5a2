#pragma once
// A chart context for the star band: the chart fixture at J2000 with no nutation,
// zodiac offset or aberration unless a test asks for them, colours of its own for the
// band's fields, and catalogue stars placed by their J2000 ecliptic coordinates.

#include "core/coordinates.h"
#include "display/chart_fixture.h"
#include "display/star_background.h"

#include <cmath>
#include <vector>

namespace velmorak::testing {

struct BandPoint {
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;  // a star symbol's radius
};

struct StarBandFixture : ChartFixture {
    static constexpr Colour kZodiacStars = 2001, kMegaStars = 2002, kConjunctStars = 2003;
    static constexpr Colour kEcliptic = 2004, kEquator = 2005, kHorizon = 2006, kMeridian = 2007;

    StarBandFixture() {
        auto& set = sources.colour_sets["Screen"];
        set["stars_in_zodiac"] = kZodiacStars;
        set["mega_stars"] = kMegaStars;
        set["stars_in_conjunction"] = kConjunctStars;
        set["ecliptic"] = kEcliptic;
        set["equator"] = kEquator;
        set["horizon"] = kHorizon;
        set["meridian"] = kMeridian;
        use_colours();
        display.world_view = "Geocentric";
        calculation.time.time_te = {0.0, 0.0, 0.0, 0.0};
        calculation.nutation_longitude = 0.0;
        calculation.zodiac_offset = 0.0;
        chart_sources.star_band.actual_position = true;
        chart_sources.star_band.magnitude_limit = 4.0f;
    }

    // A star at J2000 ecliptic longitude and latitude (degrees) in a slot of a group.
    void put_star(int group, int slot, double longitude, double latitude, float magnitude, float in_zodiac = 1.0f,
                  float hd = 0.0f) {
        const double e = kObliquityJ2000Degrees * kDegToRad;
        const double l = longitude * kDegToRad, b = latitude * kDegToRad;
        const double dec = std::asin(std::sin(b) * std::cos(e) + std::cos(b) * std::sin(e) * std::sin(l));
        double ra = std::atan2(std::sin(l) * std::cos(e) - std::tan(b) * std::sin(e), std::cos(l));
        if (ra < 0.0) ra += 2.0 * kPi;
        StarCatalogue& c = chart_sources.catalogue;
        c.star_coordinates(group, slot, 1) = ra;
        c.star_coordinates(group, slot, 2) = dec;
        c.star_catalogue(group, slot, kStarLongitude) = static_cast<float>(l);
        c.star_catalogue(group, slot, kStarLatitude) = static_cast<float>(b);
        c.star_catalogue(group, slot, kStarMagnitude) = magnitude;
        c.star_catalogue(group, slot, kStarInZodiac) = in_zodiac;
        c.star_catalogue(group, slot, kStarHdNumber) = hd;
        c.star_catalogue(group, slot, kStarAbsoluteMagnitude) = 10.0f;
    }

    // The symbols of one colour: ten lines each, the first of every pair starting at
    // one of its five points, which lie around its centre.
    std::vector<BandPoint> symbols(Colour colour) const {
        std::vector<RecordedCall> lines;
        for (const RecordedCall& call : chart.of("line")) {
            if (call.colour == colour) lines.push_back(call);
        }
        std::vector<BandPoint> found;
        for (std::size_t i = 0; i + 10 <= lines.size(); i += 10) {
            BandPoint p;
            for (std::size_t k = 0; k < 10; k += 2) {
                p.x += lines[i + k].args[0] / 5.0;
                p.y += lines[i + k].args[1] / 5.0;
            }
            p.size = std::hypot(lines[i].args[0] - p.x, lines[i].args[1] - p.y);
            found.push_back(p);
        }
        return found;
    }

    std::vector<RecordedCall> lines_of(Colour colour) const {
        std::vector<RecordedCall> found;
        for (const RecordedCall& call : chart.of("line")) {
            if (call.colour == colour) found.push_back(call);
        }
        return found;
    }

    // The band of the tests: centre (500, 400), R 300, inner 180, outer 291, unturned.
    void draw(double rotation = 0.0) { draw_star_background(context, 500, 400, 300, 180, 291, rotation); }
    static StarBandRadii radii() { return {300.0f, 180.0f, 291.0f}; }
};

}  // namespace velmorak::testing
