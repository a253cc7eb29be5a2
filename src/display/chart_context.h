#pragma once
// What the chart drawings work with: the canvas, the calculation they show, the
// chart slots, the option set and zodiac in force, and their own staging tables.

#include "common/zodiac_setup.h"
#include "core/calculation_state.h"
#include "core/date_text.h"
#include "data/chart_options.h"
#include "data/chart_slots.h"
#include "display/canvas.h"
#include "display/chart_points.h"
#include "display/glyph_placement.h"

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
};

class SimpleChartSources : public ChartSources {
public:
    bool lat_long_secs = false;
    DateClockTextOptions date_clock;
    bool lines = false;
    bool flow = false;
    bool option_lat_long_secs() const override { return lat_long_secs; }
    DateClockTextOptions date_clock_options() const override { return date_clock; }
    bool constellation_lines() const override { return lines; }
    bool flow_colours() const override { return flow; }
};

// The pairs of lists whose aspects a wheel's centre can show.
enum class AspectPairs { Geo, GeoHelio, Helio, Lemni, HelioNodes, HelioPerihelia };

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
    const ChartSlots& chart_slots;
    const CurrentOptionSet& option_set;
    const ZodiacState& zodiac;
    const std::string& aspect_set_name;
    ChartSources& sources;
    ChartDrawingState& drawing;
    // The chart of the event in a slot (with_motion True = -1), into `calculation`.
    std::function<void(std::int16_t slot, std::int16_t with_motion)> calculate_chart;
    // The aspect matrix of a pair of lists of the chart calculated last, as the aspect
    // lines read it. Unset: the centre shows no aspect lines.
    std::function<void(AspectPairs pairs, AspectFigure& figure)> aspect_figure;

    PlotSettings plot_settings() const {
        return {option_set.zodiac_direction, zodiac.sign_mode};
    }
};

}  // namespace velmorak
