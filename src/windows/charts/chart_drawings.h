#pragma once
// The chart drawings in the running program: the wheels' context over the program's
// state, the chart calculation and aspect matrices behind it, and the routines the
// output driver calls by name.

#include "display/chart_context.h"
#include "display/output_drivers.h"
#include "display/prenatal_charts.h"
#include "display/vav_charts.h"
#include "windows/shell/program.h"

#include <memory>

namespace velmorak {

class ProgramChartDrawings : public ChartSources {
public:
    ProgramChartDrawings(Program& program, Canvas& canvas);
    ProgramChartDrawings(const ProgramChartDrawings&) = delete;
    ProgramChartDrawings& operator=(const ProgramChartDrawings&) = delete;

    ChartContext& context() { return context_; }
    ChartDrawingState& drawing() { return drawing_; }
    PrenatalContext& prenatal() { return prenatal_; }
    // Adds the single, star-zodiac, VAV and prenatal charts ("display_geo_chart" ...) to the
    // driver's routines.
    void add_routines(PageRoutines& routines);

    // ChartSources: read from the option records and the loaded colour set.
    bool option_lat_long_secs() const override;
    DateClockTextOptions date_clock_options() const override;
    bool constellation_lines() const override;
    bool flow_colours() const override;
    StarBandSettings star_band_settings() const override;
    const StarCatalogue& star_catalogue() const override;

private:
    // The two star analysis pages of the chart shown.
    void star_analysis(bool horizon);
    void calculate(std::int16_t slot, std::int16_t with_motion);
    void aspect_figure(AspectPairs pairs, AspectFigure& figure);

    Program& program_;
    ChartDrawingState drawing_;
    ChartContext context_;
    VavContext vav_;
    // The calculation context the prenatal charts' inputs point into, made afresh as
    // each drawing begins.
    std::unique_ptr<ChartCalculationContext> stepping_;
    PrenatalContext prenatal_;
};

}  // namespace velmorak
