#pragma once
// The samples of a biography run: the positions of each sample's instant stored in the
// run's rows (matched by glyph), the window filled and slid one step at a time, and
// the charts a run stores at its start.

#include "biography/biography_driver.h"

#include <span>
#include <string>

namespace velmorak {

class Messages;
struct TabulatedTables;

// What computing a sample needs: the run, its kind, the calculation and its inputs.
struct SampleSource {
    BiographyRun& run;
    const BiographyKind& kind;
    CalculationState& state;
    const ChartInputs& inputs;
    Messages& messages;
    // The span of Universal Time the planetary tables serve.
    double first_day;
    double last_day;
};

// The span of Universal Time the outer-planet tables can serve, less a margin for
// Delta T and light-time; the whole line when there are no tables.
void tabulated_span(TabulatedTables* tables, double& first_day, double& last_day);

// Fills all five samples, sample i at t0 + (i - 5) * direction * step, so that the
// newest lies at t0.
bool fill_first_samples(SampleSource& source, double t0);
// Slides the window by one step: t advances by direction * step and sample 5 lies at
// the new t.
// Both return false, having told the user, when an instant leaves the span the
// planetary tables serve ("No planetary tables beyond this date: the biography ends
// here").
bool add_next_interval(SampleSource& source, double& t);

// Takes the lists the calculation left (the radical chart) as the run's rows, with
// their orb classes, and stores the chart and its house cusps.
void store_radical_chart(BiographyRun& run, const CalculationState& state,
                         std::span<const std::string> chart_star_glyphs);
// Stores a chart the calculation left on the run's rows, each body found by glyph; a
// row whose body the chart lacks holds NaN.
void store_chart_rows(const BiographyRun& run, const CalculationState& state, StoredChart& chart);

}  // namespace velmorak
