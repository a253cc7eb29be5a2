// The window filled and slid on real positions: sample times in either direction, the
// rows of the radical chart found again by glyph in every instant, and the span the
// planetary tables serve.

#include "biography/sample_source.h"
#include "core/chart_fixture.h"
#include "biography/transit_like_kind.h"
#include "core/calculation_state.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/tabulated_bodies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmorak {
namespace {

struct Samples {
    testing::ChartFixture chart;
    BiographyRun run;
    TransitLikeKind kind{1.0f};

    Samples() {
        chart.inputs.moon_node = 1;
        // The event's chart carries the Ascendant and Midheaven; no instant does.
        chart.inputs.exclude_ascendant = false;
        chart.inputs.exclude_midheaven = false;
        calculate_chart(chart.state, testing::slot_of({14, 3, 1987, 9, 40, 51.5, -0.1167}), -1, chart.inputs);
        store_radical_chart(run, chart.state, {});
        run.compare_prenatal = true;
        run.window.step = 1.0f;
    }

    SampleSource source(ServedSpan span = {-1e9, 1e9}) {
        return SampleSource{run, kind, chart.state, chart.inputs, chart.messages, span};
    }
};

TEST(SampleWindowFill, PlacesTheNewestSampleAtTheStartInEitherDirectionAndSlidesOneStep) {
    for (const int direction : {1, -1}) {
        Samples s;
        s.run.window.direction = static_cast<std::int16_t>(direction);
        SampleSource source = s.source();
        const double t0 = 2451545.0;
        ASSERT_TRUE(fill_first_samples(source, t0));
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(s.run.window.times[k], t0 + (k - 5) * direction) << direction;
            EXPECT_EQ(s.run.window_lifetimes[k], s.run.window.times[k]);
        }
        const double old_second = s.run.window.times[2];
        const double old_sun_5 = s.run.first.geo[1].samples[5];
        double t = t0;
        ASSERT_TRUE(add_next_interval(source, t));
        EXPECT_EQ(t, t0 + direction);
        EXPECT_EQ(s.run.window.times[5], t);
        EXPECT_EQ(s.run.window.times[1], old_second);
        EXPECT_EQ(s.run.first.geo[1].samples[4], old_sun_5);
        // The Sun moves about a degree a day, forward in time.
        EXPECT_NEAR(std::remainder(s.run.first.geo[1].samples[5] - s.run.first.geo[1].samples[4], kTwoPi),
                    direction * 0.0172, 0.0012);
    }
}

TEST(SampleWindowFill, RowsFollowTheRadicalListAndABodyAnInstantLacksLeavesItsRowEmpty) {
    Samples s;
    const auto& rows = s.run.geo_rows;
    const std::string ascendant = glyph_text(glyph_ascendant);
    int ascendant_row = 0;
    for (int r = 1; r <= rows.count; ++r) {
        if (rows.glyphs[r] == ascendant) ascendant_row = r;
    }
    ASSERT_NE(ascendant_row, 0) << "the radical chart lists its Ascendant";
    SampleSource source = s.source();
    ASSERT_TRUE(fill_first_samples(source, 2451545.0));
    EXPECT_FALSE(s.run.first.geo[ascendant_row].complete());
    EXPECT_TRUE(std::isfinite(s.run.radical.longitudes[ascendant_row]));
    for (int r = 1; r <= 10; ++r) EXPECT_TRUE(s.run.first.geo[r].complete()) << r;
    // The Moon's node follows the bodies in both lists.
    const std::string node = glyph_text(glyph_moon_nodes[0]);
    for (int r = 11; r <= rows.count; ++r) {
        if (rows.glyphs[r] == node) {
            EXPECT_TRUE(s.run.first.geo[r].complete());
        }
    }
    for (int r = 1; r <= s.run.helio_rows.count; ++r) EXPECT_TRUE(s.run.first.helio[r].complete()) << r;

    // A radical list in another order: each row still gets its own body.
    std::swap(s.run.geo_rows.glyphs[3], s.run.geo_rows.glyphs[4]);
    ASSERT_TRUE(fill_first_samples(source, 2451545.0));
    const auto& lists = s.chart.state.position_lists;
    EXPECT_EQ(lists.display_glyphs[4], glyph_text(glyph_bodies[3]));
    EXPECT_EQ(s.run.first.geo[3].samples[5], lists.display_longitudes[4]) << "Venus's row";
    EXPECT_EQ(s.run.first.geo[4].samples[5], lists.display_longitudes[3]) << "Mercury's row";
}

TEST(SampleWindowFill, StopsAtAnInstantTheTablesDoNotServeNamingTheDateTheRunServes) {
    // A day a step from 1 January 2000, 12h: the fill reaches four days back, each step
    // one on. The message names the last day whose period (to that day's 0h) the run has
    // listed whole; before its first output pass has listed anything, that the run cannot
    // start there and the last start date from which a run of its step lists; or the
    // first start date whose window the tables serve, and what the start lacks; nothing
    // when the period is done.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        ServedSpan span;
        double listed_to, lifetime_start, lifetime_end, run_start_time;
        int steps;  // steps taken before the one refused; -1: the fill is refused
        const char* text;
    } runs[] = {
        // A transit run placed three days before its start lists from it once its newest
        // sample lies three steps past it: from 30 December at the latest.
        {"nothing listed yet: the start refused", {2451530.0, 2451546.5}, nan, 2451545.5, 2451560.5, 2451545.0, 1,
         "The biography from 2 January 2000 (Gregorian calendar) needs the planetary tables on 3 January 2000 "
         "(Gregorian calendar) before it lists anything, and they end on 2 January 2000 (Gregorian calendar): it "
         "cannot start there. The planetary tables serve the biography from a start on or before 30 December 1999 "
         "(Gregorian calendar)."},
        {"nothing listed yet, no start listing within the tables", {2451540.0, 2451546.5}, nan, 2451545.5,
         2451560.5, 2451545.0, 1,
         "The biography from 2 January 2000 (Gregorian calendar) needs the planetary tables on 3 January 2000 "
         "(Gregorian calendar) before it lists anything, and they end on 2 January 2000 (Gregorian calendar): it "
         "cannot start there."},
        {"listed up to 1 January, 4:48", {2451540.0, 2451546.5}, 2451544.7, 2451540.5, 2451560.5, 2451545.0, 1,
         "No planetary tables beyond this date: the biography ends here. The planetary tables serve the biography "
         "up to 1 January 2000 (Gregorian calendar)."},
        {"listed up to 0h of 1 January", {2451540.0, 2451546.5}, 2451544.5, 2451540.5, 2451560.5, 2451545.0, 1,
         "No planetary tables beyond this date: the biography ends here. The planetary tables serve the biography "
         "up to 1 January 2000 (Gregorian calendar)."},
        {"the period ends before what is listed", {2451540.0, 2451546.5}, 2451544.7, 2451540.5, 2451544.5,
         2451545.0, 1, ""},
        {"the period ends at 0h of 1 January, where the listing reached", {2451540.0, 2451546.5}, 2451544.5,
         2451540.5, 2451544.5, 2451545.0, 1, ""},
        // The start (6 January 0h) lies three days after the run's first chart, its window
        // four steps before that: seven days of tables before the start.
        {"the window's first sample before the tables, the start inside them", {2451542.0, 1e9}, nan, 2451547.5,
         2451560.5, 2451544.5, -1,
         "The biography needs the planetary tables for 7 days before its start, and they begin on 29 December 1999 "
         "(Gregorian calendar): it cannot start there. The planetary tables serve the biography from 6 January 2000 "
         "(Gregorian calendar) on."},
        {"the start itself before the tables", {2451542.0, 1e9}, nan, 2451541.5, 2451560.5, 2451538.5, -1,
         "The planetary tables begin after the start of the biography: it cannot start there. The planetary tables "
         "serve the biography from 6 January 2000 (Gregorian calendar) on."},
        {"no tables to interpolate in", {1e300, -1e300}, nan, 2451547.5, 2451560.5, 2451544.5, -1,
         "The planetary tables hold too few records to calculate from: the biography cannot start"},
    };
    for (const auto& run : runs) {
        Samples s;
        s.run.window.direction = 1;
        s.run.listed_to = run.listed_to;
        s.run.lifetime_start = s.run.typed_lifetime_start = run.lifetime_start;
        s.run.lifetime_end = run.lifetime_end;
        s.run.run_start_time = run.run_start_time;
        SampleSource source = s.source(run.span);
        double t = run.run_start_time;
        if (run.steps < 0) {
            EXPECT_FALSE(fill_first_samples(source, t)) << run.what;
        } else {
            ASSERT_TRUE(fill_first_samples(source, t)) << run.what;
            for (int i = 0; i < run.steps; ++i) ASSERT_TRUE(add_next_interval(source, t)) << run.what;
            EXPECT_FALSE(add_next_interval(source, t)) << run.what;
        }
        if (*run.text == '\0') {
            EXPECT_TRUE(s.chart.messages.shown().empty()) << run.what;
            continue;
        }
        ASSERT_EQ(s.chart.messages.shown().size(), 1u) << run.what;
        EXPECT_EQ(s.chart.messages.last().title, "BIOGRAPHY");
        EXPECT_EQ(s.chart.messages.last().text, run.text) << run.what;
    }

    // With tables the span is the chart span, whatever their records; without, the
    // whole line.
    TabulatedTables tables;
    tables.planets.loaded = true;
    for (int d = 0; d < 10; ++d) tables.planets.days.push_back(1000.0 + 10.0 * d);
    const ServedSpan with = tabulated_span(&tables);
    EXPECT_EQ(with.first, kFirstServedJulianDay);
    EXPECT_EQ(with.end, kEndServedJulianDay);
    const ServedSpan without = tabulated_span(nullptr);
    EXPECT_TRUE(without.holds(-1e12) && without.holds(1e12));
    tables.planets.days.resize(5);
    EXPECT_FALSE(tabulated_span(&tables).holds(2451545.0)) << "five records: nothing to interpolate in";
}

}  // namespace
}  // namespace velmorak
