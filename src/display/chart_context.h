#pragma once
// What the chart drawings work with: the canvas, the calculation they show, the
// chart slots, the option set and zodiac in force, and their own staging tables.

#include "common/zodiac_setup.h"
#include "core/calculation_state.h"
#include "core/date_text.h"
#include "core/orbs.h"
#include "data/chart_options.h"
#include "data/chart_slots.h"
#include "data/star_catalogue.h"
#include "display/canvas.h"
#include "display/chart_points.h"
#include "display/glyph_placement.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {

// The left, right, top and bottom of the square that holds the wheel drawn last;
// the chart pages place their tables around it.
struct WheelBounds {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// The drawings' own tables, kept between the drawing of a wheel and the pages that
// go on from it.
struct ChartDrawingState {
    ChartPointTable chart_points;
    PlotSlots plot;
    WheelBounds wheel_bounds;
    // The labels of a bi-wheel's inner (0) and outer (1) ring, for its header.
    std::array<std::string, 2> double_chart_views;
};

// How the star band of the star-zodiac charts is drawn: the stored star options and
// program options, and the star flags of the loaded colour set. A drawing reads them
// once, when it begins.
struct StarBandSettings {
    // Great circles; the equator, horizon and meridian only in the geocentric view.
    bool display_ecliptic = false;
    bool display_equator = false;
    bool display_horizon = false;
    bool display_meridian = false;
    bool actual_position = true;  // true places; otherwise annual aberration is added
    bool mega_colours = false;    // stars of absolute magnitude -2 or brighter stand out
    // Stars in conjunction with a body take a conjunction colour.
    bool conjunction_stars = false;
    std::string conjunction_orb_set = "1";             // "1" to "9"
    std::string conjunction_orb_type = "Longitude";    // else longitude and latitude
    StarOrbOptions orbs;
    // The star options' star-zodiac switches.
    bool outer_circle = false;      // degree scale on the outer radius, long sign lines
    float magnitude_limit = 0.0f;   // stars outside the basic star zodiac must be brighter
    bool ophiuchus = false;         // the stars of Ophiuchus too
    bool non_zodiac = false;        // Ophiuchus and the other stars near the ecliptic
    bool constellation_figures = false;  // the lines joining the stars of a figure
    bool planets = false;           // the bodies as small circles at their latitude
    std::string star_zodiac_width;  // "1" (widest band) to "5"
    // Flags of the loaded colour set.
    bool stars_as_glyphs = false;   // stars in their sign's glyph colour, bodies in theirs
    bool stars_as_planets = false;  // a conjunct star in the colour of its body
};

// Option values the drawings read at the moment of use.
class ChartSources {
public:
    virtual ~ChartSources() = default;
    virtual bool option_lat_long_secs() const = 0;
    virtual DateClockTextOptions date_clock_options() const = 0;
    // Flags of the loaded colour set.
    virtual bool constellation_lines() const = 0;
    virtual bool flow_colours() const = 0;
    virtual StarBandSettings star_band_settings() const = 0;
    // The star catalogue in memory.
    virtual const StarCatalogue& star_catalogue() const = 0;
};

class SimpleChartSources : public ChartSources {
public:
    bool lat_long_secs = false;
    DateClockTextOptions date_clock;
    bool lines = false;
    bool flow = false;
    StarBandSettings star_band;
    StarCatalogue catalogue;
    bool option_lat_long_secs() const override { return lat_long_secs; }
    DateClockTextOptions date_clock_options() const override { return date_clock; }
    bool constellation_lines() const override { return lines; }
    bool flow_colours() const override { return flow; }
    StarBandSettings star_band_settings() const override { return star_band; }
    const StarCatalogue& star_catalogue() const override { return catalogue; }
};

// The pairs of lists whose aspects a wheel's centre can show: of the chart
// calculated last, or of the inner chart (first_chart_slot) against the outer chart
// (second_chart_slot) of a bi-wheel, which calculates both charts, the outer last.
enum class AspectPairs {
    Geo, GeoHelio, Helio, Lemni, HelioNodes, HelioPerihelia,
    GeoTwoCharts,
    GeoHelioTwoCharts,  // the outer chart's geocentric list against the inner chart's heliocentric list
    HelioGeoTwoCharts,  // the inner chart's geocentric list against the outer chart's heliocentric list
    HelioTwoCharts, LemniTwoCharts,
};

// What the aspect lines read of an aspect matrix: the longitudes (degrees) of the
// first list (i = 1..first_count) and the second (j = 1..second_count), and for
// every pair the aspect-figure glyph, empty where the pair is not in the figure.
struct AspectFigure {
    int first_count = 0;
    int second_count = 0;
    std::vector<float> first_longitudes{0.0f};   // element 0 unused
    std::vector<float> second_longitudes{0.0f};  // element 0 unused
    std::vector<std::string> glyphs;             // (j - 1) * first_count + (i - 1)

    void dimension(int first, int second);
    const std::string& glyph(int j, int i) const;
    std::string& glyph(int j, int i);
};

struct ChartContext {
    Canvas& canvas;
    CalculationState& calculation;
    // The bi-wheels' printed header moves display_slot; the VAV charts force options
    // of the set while they calculate and have it reloaded when they end.
    ChartSlots& chart_slots;
    CurrentOptionSet& option_set;
    const ZodiacState& zodiac;
    const std::string& aspect_set_name;
    ChartSources& sources;
    ChartDrawingState& drawing;
    // The chart of the event in a slot (with_motion True = -1), into `calculation`.
    std::function<void(std::int16_t slot, std::int16_t with_motion)> calculate_chart;
    // The aspect matrix of a pair of lists of the chart calculated last, as the aspect
    // lines read it. Unset: the centre shows no aspect lines.
    std::function<void(AspectPairs pairs, AspectFigure& figure)> aspect_figure;
    // Sets up the zodiac the option set names (its signs, sign mode and sidereal
    // reference) and shows the option set in the main window's lists. Unset: the
    // zodiac state stays as it is.
    std::function<void()> apply_display_options{};

    PlotSettings plot_settings() const {
        return {option_set.zodiac_direction, zodiac.sign_mode};
    }
};

}  // namespace velmorak
