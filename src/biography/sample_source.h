#pragma once
// The samples of a biography run: the positions of each sample's instant stored in the
// run's rows (matched by glyph), the window filled and slid one step at a time, and
// the charts a run stores at its start.

#include "biography/biography_driver.h"
#include "core/date_span.h"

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
    // The instants of Universal Time the planetary tables serve.
    ServedSpan span;
    // Whether an instant outside the span is told (below); a trial start tells nothing.
    bool tell = true;
};

// The span a run's instants keep to: the chart span (date_span.h) when there are
// tables, so that a run reaches every instant a chart can be calculated for and no
// other; the whole line when there are none; no instant when the outer-planet table
// holds too few records to interpolate in.
ServedSpan tabulated_span(TabulatedTables* tables);

// Fills all five samples, sample i at t0 + (i - 5) * direction * step, so that the
// newest lies at t0.
bool fill_first_samples(SampleSource& source, double t0);
// Slides the window by one step: t advances by direction * step and sample 5 lies at
// the new t.
// Both return false when an instant (a chart time, or a lifetime date whose sky the
// run compares) leaves the span. Unless the run has already listed its whole period,
// the user is told so: at the run's end ("No planetary tables beyond this date: the
// biography ends here") with the date up to which the run has listed everything (a
// period ending on or before it is complete); at its start with the first start date
// the tables serve a run of this kind and step from, and what kept it from starting:
// where its start itself lies outside them, that they begin after it ("The planetary
// tables begin after the start of the biography: it cannot start there"), or end
// before its first chart; where only the window reaching back from the start does, how
// many days of tables it needs before its start (after its first chart, for a chart
// time run backwards) and the day the tables begin (end).
bool add_next_interval(SampleSource& source, double& t);

// The first window of a run whose lifetime start, run_start_time and step are set:
// filled with its newest sample at run_start_time and, where the kind places it again
// nearer the start, filled again there. False as fill_first_samples.
bool fill_start_window(SampleSource& source);

// The run's lifetime start as its kind takes it, and the run_start_time that follows.
void place_run_start(const BiographyKind& kind, BiographyRun& run, double lifetime_start);

// Takes the lists the calculation left (the radical chart) as the run's rows, with
// their orb classes, and stores the chart and its house cusps.
void store_radical_chart(BiographyRun& run, const CalculationState& state,
                         std::span<const std::string> chart_star_glyphs);
// Stores a chart the calculation left on the run's rows, each body found by glyph; a
// row whose body the chart lacks holds NaN.
void store_chart_rows(const BiographyRun& run, const CalculationState& state, StoredChart& chart);

}  // namespace velmorak
