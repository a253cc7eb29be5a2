#pragma once
// The samples of a biography run: the positions of each sample's instant stored in the
// run's rows (matched by glyph), the window filled and slid one step at a time, and
// the charts a run stores at its start.

#include "biography/biography_driver.h"
#include "core/date_span.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace velmorak {

class Messages;
struct TabulatedTables;

// How the planetary tables stopped a run.
enum class TablesStop {
    none,
    // The run cannot start where it was asked to: its first window reaches past the
    // tables, or it meets their end before it has listed anything from its start.
    start_refused,
    // The run stopped part-way, or once it had listed its whole period.
    run_cut,
};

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
    // Once an instant has left the span: how the tables stopped the run, and the words
    // the user was told (empty where nothing was told).
    TablesStop stop = TablesStop::none;
    std::string told = {};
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
// the user is told so, and where the run cannot start, the start date the tables serve
// a run of its kind and step from (found by starting it on other dates, placed as every
// run places its start, under either time projection):
// - at the run's end, once it has listed something from its start, "No planetary
//   tables beyond this date: the biography ends here", with the date up to which it
//   has listed everything (a period ending on or before it is complete);
// - at the run's end before it has listed anything from its start, that it cannot
//   start there: the date typed, the day its window needs beyond the tables' end (for
//   a chart time run backwards, before their first day), and the last start date from
//   which it lists;
// - at its start, where the start itself lies outside them, that the tables begin
//   after it; where only the window reaching back from the start does, how many days
//   of tables it needs before the date typed, or, where its window holds charts of
//   another time than the date typed (a progression, a prenatal sky), the date typed
//   and the day from which (up to which, for a chart time run backwards) the window
//   needs the tables; with the day the tables begin (end) and the first start date
//   served.
bool add_next_interval(SampleSource& source, double& t);

// The first window of a run whose lifetime start, run_start_time and step are set:
// filled with its newest sample at run_start_time and, where the kind places it again
// nearer the start, filled again there. False as fill_first_samples.
bool fill_start_window(SampleSource& source);

// The run's lifetime start as typed and as its kind takes it, and the run_start_time
// that follows.
void place_run_start(const BiographyKind& kind, BiographyRun& run, double lifetime_start);

// Whether the window has reached the run's lifetime start: its newest sample stands for
// a later date. The run detects from there on.
inline bool window_reached_start(const BiographyRun& run) { return run.window_lifetimes[5] > run.lifetime_start; }

// The first lifetime date a run's listing must reach before it lists anything: the first
// 0h after its lifetime start (a period ends at 0h of its end day, so no shorter listing
// holds a period whole), or the period's end where that comes first. Until its middle
// sample has reached it, a run only detects; from there on it lists at every second step.
// A run the tables stop before that has listed nothing and cannot start there, and one
// they stop later names a day after its start as the day up to which it lists whole.
inline double first_listing_end(const BiographyRun& run) {
    return std::min(std::floor(run.lifetime_start - 0.5) + 1.5, run.lifetime_end);
}
inline bool window_reached_first_listing(const BiographyRun& run) {
    return run.window_lifetimes[3] >= first_listing_end(run);
}

// Takes the lists the calculation left (the radical chart) as the run's rows, with
// their orb classes, and stores the chart and its house cusps.
void store_radical_chart(BiographyRun& run, const CalculationState& state,
                         std::span<const std::string> chart_star_glyphs);
// Stores a chart the calculation left on the run's rows, each body found by glyph; a
// row whose body the chart lacks holds NaN.
void store_chart_rows(const BiographyRun& run, const CalculationState& state, StoredChart& chart);

}  // namespace velmorak
