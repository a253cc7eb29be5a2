#pragma once
// The biography run loop every kind of run shares. A call takes up the run as the
// request says (new run, restart, restart from a date, next page), steps the sample
// window along chart time, runs the detectors of the run's world view, maps each
// phenomenon to its lifetime date, sorts them and hands them to the page writer. It
// returns when a screen page is full, when the user cancels, or when the run ends.
//
// What differs between kinds (their charts, direction, time ratio, mapping, start,
// step and end test) sits behind BiographyKind; the page behind PhenomenaPageWriter;
// progress, yielding to the windows, cancel and menus behind BiographyHost.

#include "biography/biography_run.h"
#include "core/chart_pipeline.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmorak {

struct AspectSet;
struct ChartCalculationContext;
struct ChartSlots;
struct CalculationState;

struct BiographyContext;

class BiographyKind {
public:
    virtual ~BiographyKind() = default;
    // 'B' prenatal and lifetime, 'P' progressions and directions, 'T' transits.
    virtual char code() const = 0;

    // New run, before the radical chart: direction, compare_prenatal, prenatal mode,
    // ratios, charts of the kind's own (the epoch chart). False refuses the run (the
    // kind has told the user why); nothing else happens then.
    virtual bool prepare_run(BiographyRun& run, BiographyContext& context) = 0;
    // The world view of a new run; by default the one the window chose.
    virtual std::string world_view(const BiographyRun& run) const { return run.biography_world_view; }
    // New run, after the radical chart is stored: the kind's further copies, extra rows
    // and period_start.
    virtual void after_radical_chart(BiographyRun& run, BiographyContext& context) = 0;
    // The slot whose columns the working slot 5 receives (the heading of later pages).
    virtual std::int16_t heading_slot(const BiographyRun& run, std::int16_t biography_slot) const {
        (void)run;
        return biography_slot;
    }

    // Run start: lifetime_start as the kind takes it, then run_start_time.
    virtual void adjust_lifetime_start(BiographyRun& run) const { (void)run; }
    virtual double run_start_time(const BiographyRun& run) const = 0;
    // The chart time the run's lifetime start stands for: run_start_time is there or a
    // lead-in before it (after it, for a chart time run backwards).
    virtual double start_chart_time(const BiographyRun& run) const = 0;
    // The window step in days.
    virtual float window_step(const BiographyRun& run) const = 0;
    // After the first fill: a new run_time when the window must be placed again (once).
    virtual bool replace_window(BiographyRun& run) const {
        (void)run;
        return false;
    }

    // The moving chart of sample k after its positions are stored in run.first: the
    // kind's own rows (progressed angles) or directed longitudes.
    virtual void moving_chart(BiographyRun& run, const CalculationState& state, int k) const {
        (void)run;
        (void)state;
        (void)k;
    }
    // The lifetime date of a chart time; sample_index 1..5 names a sample of the
    // window at that time, 0 a time inside the window.
    virtual double lifetime_time(BiographyRun& run, double chart_time, std::int16_t sample_index) const = 0;

    // Listing: whether a row's chart time ends the run, and whether a row is listed.
    virtual bool ends_run_at(const BiographyRun& run, const PhenomenonRecord& row) const {
        (void)run;
        (void)row;
        return false;
    }
    virtual bool listed(const BiographyRun& run, const PhenomenonRecord& row) const {
        return !(row.lifetime_time < run.lifetime_start) && !(row.lifetime_time < run.radical_julian_day);
    }
    // The span the eclipses of the run are collected over; by default the one of
    // eclipse_span_of_run.
    virtual void eclipse_span(const BiographyRun& run, double& from, double& to) const;
};

// The chart-time span whose eclipses a run lists: the lifetime range itself when the
// run compares the sky on the lifetime dates (kind "T", and kinds "B" and "P" without
// compare_prenatal); for a progression the progressed time the lifetime range stands
// for; for a prenatal run the prenatal period (epoch to birth), or as long a span after
// the birth when it runs forward from the birth.
void eclipse_span_of_run(const BiographyRun& run, double& from, double& to);

class PhenomenaPageWriter {
public:
    virtual ~PhenomenaPageWriter() = default;
    // The column layout of a new run; false when the output format is none of those
    // offered (the run then shows "Illegal Output _Format" and stops).
    virtual bool set_up_columns(BiographyRun& run, KindValues& values, std::string_view output_format) = 0;
    // A new page: its heading for the event of slot heading_slot; first_page is the
    // first page of a run start (which also carries the printed sub-heading).
    virtual void begin_page(BiographyRun& run, KindValues& values, std::int16_t heading_slot, bool first_page) = 0;
    // Writes one row; returns true when the page is full after it.
    virtual bool write_phenomenon(BiographyRun& run, KindValues& values, PhenomenonRecord& row) = 0;
    // Printing: a full page breaks to a new sheet and the run goes on.
    virtual bool printing() const = 0;
    virtual void break_page() = 0;
    // Printing: why the run stopped before its period's end (the planetary tables cut
    // it), written where its rows stop. Nothing by default.
    virtual void write_note(BiographyRun& run, KindValues& values, const std::string& text) {
        (void)run;
        (void)values;
        (void)text;
    }
};

class BiographyHost {
public:
    virtual ~BiographyHost() = default;
    // The progress window: shown while a call runs.
    virtual void show_progress(bool visible) = 0;
    // The lifetime date reached and the percentage done.
    virtual void show_lifetime(const std::string& date_text) = 0;
    virtual void show_percent(std::int16_t percent) = 0;
    // Lets pending window events run (the cancel button among them).
    virtual void yield() = 0;
    // True once the user has cancelled the run.
    virtual bool cancel_requested() = 0;
    // Running true disables the commands that could start, print or page another run.
    virtual void set_biography_menus(bool running) = 0;
    // "Continue:Next Page".
    virtual void set_continue_enabled(bool enabled) = 0;
};

struct BiographyContext {
    ChartCalculationContext& calculation;
    ChartSlots& chart_slots;
    const AspectSet& aspect_set;
    PhenomenaPageWriter& writer;
    BiographyHost& host;
};

// Runs one call of the run as run.biography_state asks. A printed run that cannot start
// (its start refused by the planetary tables) draws nothing, not even its heading, so
// that no document is written for it.
void run_biography(BiographyRun& run, BiographyKind& kind, BiographyContext& context);

}  // namespace velmorak
