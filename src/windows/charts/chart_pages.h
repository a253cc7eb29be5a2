#pragma once
// The chart pages in the running program: the side tables, layouts, harmonics, data
// and all-planets pages over the program's state, with the chart calculation, the
// aspect matrices and the wheels of the chart drawings behind them; and the batch
// printing of the chart print window.

#include "display/batch_printing.h"
#include "display/bi_wheels.h"
#include "display/calculation_aspect_grids.h"
#include "display/chart_context.h"
#include "display/chart_page_context.h"
#include "display/output_drivers.h"
#include "display/position_tables.h"
#include "windows/shell/program.h"

namespace velmorak {

class ProgramChartPages {
public:
    // wheels: the chart drawings' context the pages draw their wheels with.
    ProgramChartPages(Program& program, Canvas& canvas, ChartContext& wheels);
    ProgramChartPages(const ProgramChartPages&) = delete;
    ProgramChartPages& operator=(const ProgramChartPages&) = delete;

    ChartPageContext& page() { return page_; }
    BatchPageRoutines& batch_routines() { return routines_; }
    DoubleChartRequest& double_chart() { return program_.chart_request; }

    // The pages the output driver calls by routine name ("display_planetary_data",
    // "display_plan", "display_all_world_views", the bi-wheels "display_geo_double" ...).
    void add_routines(PageRoutines& routines);

    // The chart print window's PRINT CHARTS: the active event's pages, one job.
    void print_charts(const ChartPrintChoices& choices, OutputDriverWindows& windows);

    // Takes the zodiac, sign boundaries and date formats in force.
    void refresh_settings();

    // The two charts of a bi-wheel as its tables calculate them.
    TwoCharts two_charts();
    SideTableContext side_tables() { return page_.side_tables(); }
    AspectGridSource& aspect_grids() { return aspects_; }

private:
    void calculate(std::int16_t slot, bool with_motion);
    void draw_wheel(std::string_view routine);
    void spatial_view(SpatialView& view);
    void calculate_progressed(std::int16_t radix_slot, std::int16_t target_slot);
    void draw_bi_wheel_table(BiWheelTable table, float x, float top, float bottom, float factor, float right_limit);

    Program& program_;
    Canvas& canvas_;
    ChartContext& wheels_;
    CalculationAspectGrids aspects_;
    SideTableState tables_;
    ChartPageHooks hooks_;
    ChartPageContext page_;
    BatchPageRoutines routines_;
    BiWheelContext bi_wheels_;
};

}  // namespace velmorak
