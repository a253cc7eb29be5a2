// The three kinds of run: what each prepares (the epoch slot, the method, the world
// view), where it starts, the step it takes, the moving chart it samples, and where
// its listing ends.

#include "run_fixture.h"

#include "biography/biography_kinds.h"
#include "core/angles.h"
#include "core/calculation_state.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmorak {
namespace {

using testing::RunFixture;

// The last argument is the fraction of a day, so 09:40 enters as 0.4028. The epoch below lies
// 282.519 days earlier, the span of chart time most of the expected values here are built on.
const double kBirth = julian_day(14, 3, 1987, "G", (9.0 + 40.0 / 60.0) / 24.0);
const double kEpoch = julian_day(4, 6, 1986, "G", (21.0 + 12.0 / 60.0) / 24.0);

// A prenatal run from the epoch to birth, mean projection, the first ratio.
void prenatal(RunFixture& f) {
    // Tests that need a different epoch, period or projection change the fixture after calling
    // this helper, since it overwrites all of these.
    f.store_epoch();
    BiographyParameters& p = f.run.parameters;
    // Options that exclude one another are switched on with -1 and off with 0. A test that picks
    // another direction or projection has to clear the one set here first.
    p.prenatal = p.eb = p.tr1 = p.linear_time = -1;
    f.run.biography_world_view = "Geocentric";
    f.period("14", "3", "1987", "14", "3", "1988");
}

TEST(PrenatalRun, AnEventWithoutAStoredEpochIsRefusedBeforeAnythingIsDrawn) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    prenatal(f);
    // Column 50 tells whether the event has a stored epoch. It is set back to "N" after the helper
    // has stored one, so the missing epoch is what this run is refused for.
    f.slots.columns(1)[50] = "N";
    PrenatalLifetimeKind kind;
    f.call(0, kind);
    // An assertion rather than an expectation, because the lines below read the last message and
    // need one to exist.
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().title, "BIOGRAPHY");
    EXPECT_EQ(f.messages.last().text, "This event has no stored epoch - calculate its epoch first");
    EXPECT_TRUE(f.writer.pages.empty());
    EXPECT_EQ(f.run.status, RunStatus::idle);
    EXPECT_TRUE(f.slots.columns(0)[1].empty()) << "no epoch slot made";
}

// An epoch stored before the tables' first day (for a birth inside them) is told as the
// epoch's, naming the dates the tables serve, before anything is drawn; the run said that
// the date of this event lay outside them.
TEST(PrenatalRun, AStoredEpochTheTablesDoNotServeIsToldAsTheEpochsBeforeAnythingIsDrawn) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    prenatal(f);
    // Columns 15 to 18 hold the birth date and calendar, 38 to 40 the epoch's day, month and year.
    // The birth, 1 May -3000, is inside the tables, while 1 August -3001 is 46 days before their
    // first day, 16 September.
    f.put_event({{15, "1"}, {16, "5"}, {17, "-3000"}, {18, "J"}, {38, "1"}, {39, "8"}, {40, "-3001"}});
    // The period starts at the birth, so its own dates give no cause for refusal.
    f.period("1", "5", "-3000", "1", "5", "-2990");
    PrenatalLifetimeKind kind;
    f.call(0, kind);
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().title, "BIOGRAPHY");
    EXPECT_EQ(f.messages.last().text,
              "This event's stored epoch lies outside the dates the planetary tables serve: 16 September -3001 (3002 "
              "BC, Julian calendar) to 18 September 3002 (Julian calendar), Universal Time. Its epoch chart cannot be "
              "calculated.");
    EXPECT_TRUE(f.writer.pages.empty());
    EXPECT_EQ(f.run.status, RunStatus::idle);
}

TEST(PrenatalRun, TheEpochSlotIsTheStoredEpochInTheRunsZoneAndNamesTheLaterPages) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    prenatal(f);
    // The zone counts hours west as positive, so 5 hours are taken from 21:12. It has to be set
    // before the first call, which makes the epoch slot.
    f.run.parameters.time_zone = "EST +5    +75";
    f.run.parameters.t_moon = f.run.parameters.t_sun = f.run.parameters.c_sun = f.run.parameters.c_moon = 1;
    f.run.parameters.ab = f.run.parameters.aspects = 1;
    f.period("14", "3", "1987", "14", "3", "1992");
    // Two rows fill a page, so a short listing already reaches the second page, whose heading
    // differs from the first.
    f.writer.rows_per_page = 2;
    PrenatalLifetimeKind kind;
    f.call(0, kind);
    f.call(3, kind);
    const auto& epoch = f.slots.columns(0);
    EXPECT_EQ(epoch[1], "Epoch");
    EXPECT_EQ(epoch[6], "London");
    EXPECT_EQ(epoch[15] + "/" + epoch[16] + "/" + epoch[17], "4/6/1986");
    EXPECT_EQ(epoch[19] + ":" + epoch[20], "16:12") << "21:12 Greenwich time read in EST";
    EXPECT_NEAR(f.run.epoch_julian_day, kEpoch, 1e-6);
    EXPECT_NEAR(f.run.radical_julian_day, kBirth, 1e-6);
    EXPECT_EQ(f.slots.columns(5)[17], "1986") << "the working slot is the epoch's";
    ASSERT_GE(f.writer.pages.size(), 2u);
    // The event in slot 1 heads the first page. The next is headed from slot 5, which holds the
    // epoch by then.
    EXPECT_EQ(f.writer.pages[0].heading_slot, 1);
    EXPECT_EQ(f.writer.pages[1].heading_slot, 5);
    // The first rows stand for the first days of the life, found just after the epoch.
    ASSERT_FALSE(f.writer.pages[0].rows.empty());
    const PhenomenonRecord& first = f.writer.pages[0].rows.front();
    EXPECT_GT(first.time, kEpoch);
    // Lifetime dates are counted from the birth and chart time from the epoch. At the first ratio
    // a row one day after the epoch stands for a date 93.58 days after the birth.
    EXPECT_NEAR(first.lifetime_time, (first.time - kEpoch) * f.run.time_ratio + kBirth, 1e-6);
}

TEST(PrenatalRun, StartsAtTheChartTimeOfTheLifetimeStartInTheRunsDirection) {
    struct Case {
        const char* what;
        std::int16_t BiographyParameters::*direction;
        bool true_projection;
        bool lifetime;
        const char* start_year;  // 14 March of that year
        double expected;         // run_start_time less the birth, as the ratio gives it below
    };
    // Seven years of life to 27.32166 days of chart time, or 93.58 lifetime days for each chart
    // day.
    const double r1 = 7.0 * 365.25 / 27.32166;
    // 3653 days, with the leap days of 1988, 1992 and 1996.
    const double ten_years = julian_day(14, 3, 1997, "G", 0.0) - julian_day(14, 3, 1987, "G", 0.0);
    const double epoch = kEpoch - kBirth;
    // Negative, -0.4028, because the period begins at 0h and the birth is at 09:40. Ten years on
    // is therefore 3652.597 lifetime days after the birth, and dividing by 93.58 gives 39.032
    // chart days.
    const double birth_day = julian_day(14, 3, 1987, "G", 0.0) - kBirth;  // 0h of the birth day
    // The first two starts fall before 09:40 on the birth day, are raised to the birth and so give
    // the epoch exactly. Ten years on gives -282.519 + 39.032 = -243.487 from the epoch, and
    // -39.032 or +39.032 when counted from the birth. A true projection begins a few days early,
    // but the lead is cut off at the epoch.
    const Case cases[] = {
        {"from the epoch, at the birth", &BiographyParameters::eb, false, false, "1987", epoch},
        {"a start before the birth is the birth", &BiographyParameters::eb, false, false, "1980", epoch},
        {"ten years on", &BiographyParameters::eb, false, false, "1997", epoch + (ten_years + birth_day) / r1},
        {"true, three days earlier", &BiographyParameters::eb, true, false, "1997",
         epoch + (ten_years + birth_day) / r1 - 3.0},
        {"true, never before the epoch", &BiographyParameters::eb, true, false, "1987", epoch},
        {"true against the lifetime sky, one day", &BiographyParameters::eb, true, true, "1997",
         epoch + (ten_years + birth_day) / r1 - 1.0},
        {"from the birth back to the epoch", &BiographyParameters::be, false, false, "1997",
         -(ten_years + birth_day) / r1},
        {"from the birth forward", &BiographyParameters::bf, false, false, "1997", (ten_years + birth_day) / r1},
    };
    for (const Case& c : cases) {
        RunFixture f;
        VELMORAK_OPEN_RUN(f);
        prenatal(f);
        BiographyParameters& p = f.run.parameters;
        // The helper has already chosen this direction. Without clearing it, the cases that run
        // from the birth would have two directions set at once.
        p.eb = 0;
        p.*(c.direction) = -1;
        // The true projection replaces the mean one, so both options change together.
        if (c.true_projection) {
            p.linear_time = 0;
            p.linear_angle = -1;
        }
        // This swaps the comparison with the prenatal sky for one with the lifetime sky, which
        // shortens the early start from three days to one.
        if (c.lifetime) {
            p.prenatal = 0;
            p.lifetime = -1;
        }
        f.period("14", "3", c.start_year, "15", "3", c.start_year);
        PrenatalLifetimeKind kind;
        f.call(0, kind);
        EXPECT_NEAR(f.run.run_start_time - kBirth, c.expected, 1e-6) << c.what;
        EXPECT_EQ(f.run.window.direction, c.direction == &BiographyParameters::be ? -1 : 1) << c.what;
        // For the 1980 start this shows that the lifetime start itself was raised to the birth,
        // not just the chart time derived from it.
        EXPECT_GE(f.run.lifetime_start, kBirth - 1.0) << c.what;
    }
}

TEST(PrenatalRun, TheWindowIsPlacedAgainOnceWhenItsNewestSampleFallsShortOfTheStart) {
    PrenatalLifetimeKind kind;
    BiographyRun run;
    run.window.direction = 1;
    run.time_ratio = 93.58;
    run.lifetime_start = 10000.0;
    run.run_start_time = 500.0;
    // Element 5 is the newest sample's lifetime date, and the shortfall is measured from it to the
    // lifetime start.
    run.window_lifetimes[5] = 10000.0 - 3.0;
    EXPECT_FALSE(kind.replace_window(run)) << "three days short is close enough";
    // A shortfall of 374.32 lifetime days is 4 chart days at this ratio. The window moves nine
    // tenths of that, 3.6 days, to 503.6.
    run.window_lifetimes[5] = 10000.0 - 93.58 * 4.0;
    ASSERT_TRUE(kind.replace_window(run));
    EXPECT_NEAR(run.run_time, 500.0 + 0.9 * 4.0, 1e-9);
    // The move goes in the run's direction and is counted from run_start_time, not from the
    // run_time of the call before. This gives 496.4, where counting on from 503.6 would give 500.
    run.window.direction = -1;
    ASSERT_TRUE(kind.replace_window(run));
    EXPECT_NEAR(run.run_time, 500.0 - 0.9 * 4.0, 1e-9);
}

TEST(PrenatalRun, ARowPastThePeriodEndsTheListing) {
    PrenatalLifetimeKind kind;
    // With the birth at 1000 and the epoch at 720, mode 1 ends at the birth and mode 3, running
    // back, at the epoch. Mode 2 ends as long after the birth as the epoch lies before it, 1000 +
    // 280 = 1280. A row exactly on the limit is still kept.
    BiographyRun run;
    run.radical_julian_day = 1000.0;
    run.epoch_julian_day = 720.0;
    const struct {
        std::int16_t mode;
        double time;
        bool ends;
    } cases[] = {{1, 1000.0, false}, {1, 1000.5, true}, {2, 1280.0, false},
                 {2, 1280.5, true},  {3, 720.0, false}, {3, 719.5, true}};
    for (const auto& c : cases) {
        run.prenatal_mode = c.mode;
        PhenomenonRecord row;
        row.time = c.time;
        EXPECT_EQ(kind.ends_run_at(run, row), c.ends) << "mode " << c.mode << " at " << c.time;
    }
}

TEST(WindowSteps, FollowTheComparisonTheViewAndTheMoonAndMercury) {
    struct Case {
        char kind;
        bool compare_prenatal;
        const char* view;
        // The one body box that is ticked, or null for none.
        std::int16_t BiographyParameters::*box;
        bool transit_transit;
        // Compared exactly, so each value has to be written as a float quotient; a double or a
        // rounded decimal could differ in the last bit.
        float expected;
    };
    using P = BiographyParameters;
    // Steps are in days of chart time. In a prenatal run set against the lifetime sky, that time
    // is stretched by the ratio: at 93.58, a step of 1/300 day already covers 0.31 of a lifetime
    // day.
    const Case cases[] = {
        {'B', true, "Lemnicentric", &P::c_moon, false, 1.0f / 300.0f},
        {'B', true, "Lemnicentric", nullptr, false, 1.0f},
        {'B', true, "Geocentric", &P::t_moon, false, 1.0f},
        {'B', false, "Heliocentric", &P::c_mercury, false, 1.0f / 50.0f},
        {'B', false, "Heliocentric", &P::t_moon, false, 1.0f / 20.0f},
        {'B', false, "Lemnicentric", &P::t_moon, false, 1.0f / 5000.0f},
        {'B', false, "Lemnicentric", &P::c_moon, false, 1.0f / 300.0f},
        {'B', false, "Lemnicentric", &P::t_mercury, false, 1.0f / 50.0f},
        {'B', false, "Lemnicentric", &P::c_mercury, false, 1.0f / 20.0f},
        {'B', false, "Tychonic", &P::c_moon, false, 1.0f / 300.0f},
        {'B', false, "Geo/Helio", &P::t_mercury, false, 1.0f / 50.0f},
        {'B', false, "Geocentric", nullptr, false, 1.0f / 30.0f},
        {'T', true, "Geocentric", nullptr, false, 2.0f},
        {'T', true, "Geocentric", &P::t_moon, false, 1.0f / 3.0f},
        {'T', true, "Geocentric", &P::c_moon, false, 2.0f},
        {'T', true, "Geocentric", &P::c_moon, true, 1.0f / 3.0f},
        {'T', true, "Heliocentric", &P::t_mercury, false, 2.0f},
        {'T', true, "Heliocentric", &P::t_moon, false, 5.0f},
        {'T', true, "Heliocentric", &P::c_mercury, true, 2.0f},
        {'T', true, "Lemnicentric", &P::t_moon, false, 1.0f / 50.0f},
        {'T', true, "Lemnicentric", nullptr, false, 2.0f},
        {'T', true, "Tychonic", &P::t_moon, false, 1.0f / 3.0f},
    };
    for (const Case& c : cases) {
        BiographyRun run;
        run.compare_prenatal = c.compare_prenatal;
        run.world_view = c.view;
        if (c.box != nullptr) run.parameters.*(c.box) = 1;
        // In the Geocentric transit cases a ticked c_moon leaves the step at 2 days until transits
        // are also compared with transits, when it drops to 1/3.
        run.parameters.transit_transit = c.transit_transit ? 1 : 0;
        const float step = c.kind == 'T' ? transit_window_step(run) : prenatal_window_step(run);
        EXPECT_EQ(step, c.expected) << c.kind << " " << c.view << " " << c.compare_prenatal;
    }
    // One degree a year steps a month; against the lifetime sky it steps as transits do.
    ProgressionsKind progressions;
    BiographyRun od;
    od.progression_method = "OD";
    od.world_view = "Geocentric";
    od.compare_prenatal = true;
    EXPECT_EQ(progressions.window_step(od), 30.0f);
    od.compare_prenatal = false;
    od.parameters.t_moon = 1;
    EXPECT_EQ(progressions.window_step(od), 1.0f / 3.0f);
    // The Moon box is still ticked from above. A secondary chart day stands for a year, so 1/300
    // day is about 1.2 days of life, and the step is a hundredth of the one just checked.
    od.progression_method = "Secondary";
    EXPECT_EQ(progressions.window_step(od), 1.0f / 300.0f);
}

TEST(ProgressionRun, StartsADayOfChartTimeAYearFromTheEventEitherWay) {
    ProgressionsKind kind;
    BiographyRun run;
    run.radical_julian_day = 2446868.9;
    run.period_start = run.radical_julian_day;
    run.time_ratio = 365.2422;
    // Thirty years of 365.25 days, divided by the ratio of 365.2422, come to 30.0006 chart days.
    // The tolerance below allows for that rounding.
    const double thirty_years = run.radical_julian_day + 10957.5;
    const struct {
        int direction;
        double lifetime_start;
        double expected;
    } cases[] = {{1, thirty_years, 30.0006}, {-1, thirty_years, -30.0006}, {1, run.radical_julian_day - 400.0, 0.0},
                 {-1, run.radical_julian_day - 400.0, 0.0}};
    for (const auto& c : cases) {
        // A backward run mirrors the offset about the event. A lifetime start before the event
        // gives no offset in either direction.
        run.window.direction = static_cast<std::int16_t>(c.direction);
        run.lifetime_start = c.lifetime_start;
        EXPECT_NEAR(kind.run_start_time(run) - run.radical_julian_day, c.expected, 5e-5) << c.direction;
    }
}

TEST(ProgressionRun, TheMovingChartIsProgressedOrDirected) {
    ProgressionsKind kind;
    BiographyRun run;
    CalculationState state;
    run.radical_julian_day = 2446868.9;
    // With both numbers at 3 there are bodies but no angles. Raising the count to 5 further down
    // adds rows 4 and 5 for the Ascendant and Midheaven.
    run.geo_rows.list_rows = run.geo_rows.count = 3;
    run.radical.longitudes[1] = 6.0;  // the radical Sun, near the end of the circle
    run.radical.longitudes[2] = 1.0;
    // A row without a place must not be marked as sampled. Sample n has bit n - 1 of the present
    // mask, so sample 3 is 0x04 and sample 5 is 0x10.
    run.radical.longitudes[3] = std::numeric_limits<double>::quiet_NaN();  // a body the event lacks
    run.window.times[3] = run.radical_julian_day;

    run.progression_method = "Solar Arc";
    state.position_lists.display_longitudes[1] = 6.0;
    kind.moving_chart(run, state, 3);
    EXPECT_EQ(run.first.geo[1].samples[3], 6.0) << "no arc at the event: the radical chart";
    EXPECT_EQ(run.first.geo[2].samples[3], 1.0);
    EXPECT_FALSE(run.first.geo[3].present & 0x04);
    // The moving Sun now stands at about 0.217, so the plain difference from 6.0 is about -5.78.
    // The arc has to be taken across 0 degrees as +0.5; otherwise every directed body would be
    // almost a circle out.
    state.position_lists.display_longitudes[1] = 6.0 + 0.5 - kTwoPi;  // the Sun past 0 degrees
    kind.moving_chart(run, state, 3);
    EXPECT_NEAR(run.first.geo[1].samples[3], 6.5, 1e-12) << "directed longitudes are not reduced";
    EXPECT_NEAR(run.first.geo[2].samples[3], 1.5, 1e-12);

    run.progression_method = "OD";
    // One year after the event. The Sun left in the state would still give an arc of 0.5, so the
    // expected single degree shows that this method takes its arc from the time.
    run.window.times[4] = run.radical_julian_day + 365.2422;
    kind.moving_chart(run, state, 4);
    EXPECT_NEAR(run.first.geo[2].samples[4], 1.0 + kDegToRad, 1e-12) << "one degree a year";

    run.progression_method = "Secondary";
    run.geo_rows.count = 5;
    // Six hours of sidereal time put the Midheaven at 90 degrees whatever the obliquity, and at
    // the event's own moment nothing is added to it. That makes the expected value exactly a
    // quarter circle.
    run.base_sidereal_time = 6.0;
    run.base_latitude = 51.5;
    state.cos_obliquity = std::cos(23.44 * kDegToRad);
    state.sin_obliquity = std::sin(23.44 * kDegToRad);
    run.window.times[5] = run.radical_julian_day;
    kind.moving_chart(run, state, 5);
    EXPECT_NEAR(run.first.geo[5].samples[5], kPi / 2.0, 1e-12) << "the progressed Midheaven after the Ascendant";
    EXPECT_TRUE(run.first.geo[4].present & 0x10);
}

TEST(ProgressionRun, ABackwardSecondaryRunListsRisingLifetimeDatesAndItsAngles) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    BiographyParameters& p = f.run.parameters;
    p.pr_secondary = p.pr_backward = p.prenatal = p.geo = -1;
    p.t_sun = p.t_moon = p.t_mercury = p.t_venus = p.t_ascendant = p.t_mid_heaven = 1;
    p.t_mars = 1.0;
    p.c_sun = p.c_moon = p.c_mercury = p.c_venus = p.c_mars = p.c_ascendant = p.c_mid_heaven = 1;
    p.pr_event = p.pr_progressed = p.aspects = 1;
    // The period begins about 2.8 years after the birth and ends about 43.8 years after it, so the
    // chart runs from about 2.8 to 43.8 days before the birth.
    f.period("1", "1", "1990", "31", "12", "2030");
    // With print set, the single call below carries the listing to its end, as the finished status
    // confirms.
    f.writer.print = true;
    ProgressionsKind kind;
    f.call(0, kind);
    EXPECT_EQ(f.run.status, RunStatus::finished);
    EXPECT_EQ(f.run.world_view, "Geocentric");
    const auto rows = f.writer.all_rows();
    ASSERT_GT(rows.size(), 20u);
    bool angle = false;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Going back in chart time still moves forward through life, so the two dates of
        // successive rows run in opposite directions. Rows that share a moment are allowed.
        EXPECT_GE(rows[i].lifetime_time, rows[i - 1].lifetime_time);
        EXPECT_LE(rows[i].time, rows[i - 1].time + 1e-9) << "chart time runs back";
        EXPECT_LT(rows[i].time, f.run.radical_julian_day);
        angle = angle || rows[i].name_1 == glyph_text(glyph_ascendant) || rows[i].name_1 == glyph_text(glyph_midheaven);
    }
    EXPECT_TRUE(angle) << "the progressed angles take part";
}

TEST(ProgressionRun, PrimaryIsRefusedAndAMissingMethodIsFatal) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    f.period("1", "1", "1990", "31", "12", "1991");
    f.run.parameters.pr_primary = f.run.parameters.pr_forward = -1;
    ProgressionsKind kind;
    f.call(0, kind);
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().title, "PROGRESSIONS");
    EXPECT_EQ(f.messages.last().text, "Primary progressions are not calculated");
    EXPECT_TRUE(f.writer.pages.empty());

    // The direction stays set but no method is left. The message is shown before the exception is
    // thrown, so it can still be read afterwards.
    f.run.parameters.pr_primary = 0;
    EXPECT_THROW(f.call(0, kind), FatalError);
    EXPECT_EQ(f.messages.last().title, "Fatal Error in DISPLAY PROGRESSIONS");
    EXPECT_EQ(f.messages.last().text, "QZ19-This is a fatal error. Please contact Wessikar");
}

TEST(ProgressionRun, TakesItsWorldViewFromTheViewOptions) {
    ProgressionsKind kind;
    using P = BiographyParameters;
    const std::pair<std::int16_t P::*, const char*> cases[] = {{&P::geo, "Geocentric"},
                                                              {&P::helio, "Heliocentric"},
                                                              {&P::geo_helio, "Geo/Helio"},
                                                              {&P::lemniscate, "Lemnicentric"},
                                                              {nullptr, "Tychonic"}};
    for (const auto& [option, view] : cases) {
        BiographyRun run;
        // Set to a view that differs from most of the expected ones, to show that a progression
        // does not take it over. With no view option set the result is Tychonic.
        run.biography_world_view = "Heliocentric";
        if (option != nullptr) run.parameters.*option = -1;
        EXPECT_EQ(kind.world_view(run), view);
    }
}

TEST(TransitRun, StartsThreeDaysBeforeTheStartAndListsFromItToTheEnd) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    BiographyParameters& p = f.run.parameters;
    p.t_sun = p.t_mercury = p.t_venus = 1;
    p.c_sun = p.c_mercury = p.c_venus = p.c_mars = 1;
    p.transit_event = p.aspects = p.signs = 1;
    f.period("1", "1", "2001", "31", "12", "2001");
    f.writer.print = true;
    TransitsKind kind;
    f.call(0, kind);
    EXPECT_EQ(f.run.run_start_time, julian_day(29, 12, 2000, "G", 0.0)) << "29 December 0h";
    EXPECT_EQ(f.run.window.step, 2.0f);
    // The whole year serves as the reference listing for the shorter run below.
    const auto year = f.writer.all_rows();
    ASSERT_GT(year.size(), 10u);
    EXPECT_GE(year.front().lifetime_time, f.run.lifetime_start);
    EXPECT_EQ(year.front().time, year.front().lifetime_time) << "listed under its own moment";

    // Ending on the day of a phenomenon after 0h leaves it and all later out.
    const PhenomenonRecord& cut = year[year.size() / 2];
    const CalendarDate day = jd_to_date(cut.time, "G");
    RunFixture g;
    ASSERT_TRUE(g.open());
    // The same boxes and the same start give the same windows, which is why the moments can be
    // compared exactly below.
    g.run.parameters = p;
    g.period("1", "1", "2001", std::to_string(static_cast<int>(day.day)).c_str(), std::to_string(day.month).c_str(),
             "2001");
    g.writer.print = true;
    g.call(0, kind);
    const auto part = g.writer.all_rows();
    const double end = julian_day(static_cast<std::int16_t>(day.day), day.month, 2001, "G", 0.0);
    std::size_t expected = 0;
    while (expected < year.size() && year[expected].lifetime_time <= end) ++expected;
    // The shorter listing has to be the exact beginning of the longer one. Its length is asserted
    // first, because the loop uses it to index both.
    ASSERT_EQ(part.size(), expected);
    for (std::size_t i = 0; i < part.size(); ++i) EXPECT_EQ(part[i].time, year[i].time);

    // A phenomenon before the start is never listed; one exactly at the start is.
    BiographyRun run;
    run.lifetime_start = 1000.0;
    // The event is placed long after the start, so a row at 1000 also shows that transits are not
    // held back until the event.
    run.radical_julian_day = 5000.0;
    PhenomenonRecord row;
    row.lifetime_time = 998.0;
    EXPECT_FALSE(kind.listed(run, row));
    row.lifetime_time = 1000.0;
    EXPECT_TRUE(kind.listed(run, row)) << "also before the event";
}

}  // namespace
}  // namespace velmorak
