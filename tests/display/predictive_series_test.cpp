/*
 * Checks the predictive series at its separate stages: which pages a set of choices yields and in
 * what order, which moment a progressed chart is cast for, where a biography chart's moment falls,
 * and which two slots such a chart compares. The page tests need no chart data, since a page list
 * follows from the choices and a flag for an epoch. The progression test runs the printing loop
 * with a drawing callback that records the moment instead of drawing. The moment tests call the
 * solver directly, first against plain arithmetic and then against Sun and Moon longitudes from
 * the Swiss Ephemeris.
 */
#include "display/predictive_series.h"

#include "common/event_time.h"
#include "common/slot_columns.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"

#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <algorithm>
#include <map>

namespace velmorak {
namespace {

// Gives the largest page list the tests work from. A test that wants less switches flags off in
// its own copy, so a new choice that adds pages belongs here too, and the totals below then change
// with it.
PredictiveChoices everything() {
    PredictiveChoices c;
    c.geo = c.hermetic = c.lemniscate = c.geo_helio = c.helio = true;
    c.transit = c.progression = c.transit_to_progression = true;
    c.secondary = c.solar_arc = c.od = c.forward = c.backward = true;
    c.prenatal = c.lifetime = c.birth = c.epoch = c.ab = true;
    c.eb = c.be = c.bf = true;
    c.ratios = {true, true, true, true, true};
    c.linear_time = c.linear_angle = true;
    return c;
}

// Pins both the totals and the order, because the pages print in list order. The totals split into
// biography and other pages: without an epoch the geocentric view has 13 pages, so 92 of its 105
// are biography pages, and the heliocentric 93 are 1 + 92. Geo/Helio doubles that to 186.
TEST(PredictiveSeriesPages, EveryTickableBoxGivesEachViewItsPagesInPrintOrder) {
    const std::vector<PredictivePage> pages = predictive_pages(everything(), true);
    std::map<std::string, int> per_view;
    for (const PredictivePage& page : pages) ++per_view[page.world_view];
    EXPECT_EQ(per_view["Geocentric"], 105);
    EXPECT_EQ(per_view["Tychonic"], 105);
    EXPECT_EQ(per_view["Lemnicentric"], 93);
    EXPECT_EQ(per_view["Geo/Helio"], 186);
    EXPECT_EQ(per_view["Heliocentric"], 93);
    EXPECT_EQ(pages.size(), 582u);

    // Geocentric first: the transit, the progressions (Normal, then Transits of Prog.),
    // the prenatal and then the lifetime biography charts.
    EXPECT_EQ(pages[0].kind, 'T');
    EXPECT_EQ(pages[1].kind, 'P');
    EXPECT_EQ(pages[1].progression_method, "Secondary");
    EXPECT_EQ(pages[1].direction, 1);
    EXPECT_EQ(pages[2].direction, -1);
    EXPECT_EQ(pages[3].progression_method, "Solar Arc");
    // Three methods in two directions fill pages 1 to 6, so the second kind of progression page
    // starts at 7 and, with six more, the biography charts start at 13.
    EXPECT_EQ(pages[7].kind, 'Q');
    EXPECT_EQ(pages[13].kind, 'B');
    EXPECT_TRUE(pages[13].prenatal);
    EXPECT_EQ(pages[13].comparison, 2);
    EXPECT_EQ(pages[13].time_direction, 1);
    EXPECT_EQ(pages[13].projection, 1);
    EXPECT_EQ(pages[14].projection, 2);
    EXPECT_EQ(pages[15].ratio_kind, 2);
    // The last two geocentric pages compare the birth and the epoch in real time.
    EXPECT_EQ(pages[103].comparison, 2);
    EXPECT_EQ(pages[103].ratio_kind, 0);
    EXPECT_EQ(pages[104].comparison, 3);
    EXPECT_EQ(pages[105].world_view, "Tychonic");

    // Geo/Helio draws each chart twice, geocentric outside first.
    const auto geo_helio = std::find_if(pages.begin(), pages.end(),
                                        [](const PredictivePage& p) { return p.world_view == "Geo/Helio"; });
    // Stops the test here if the view is absent, since the iterator is dereferenced next.
    ASSERT_NE(geo_helio, pages.end());
    EXPECT_EQ(geo_helio->chart_key, "geo_helio_double");
    EXPECT_EQ((geo_helio + 1)->chart_key, "helio_geo_double");
}

// Compares page counts alone, for choices that rule pages out. A progression needs a geocentric or
// Tychonic view, and a biography page needs an epoch.
TEST(PredictiveSeriesPages, LeaveOutWhatTheChoiceOrTheEventCannotGive) {
    struct Case {
        const char* what;
        PredictiveChoices choices;
        bool has_epoch;
        std::size_t pages;
    };
    PredictiveChoices progressions_elsewhere;
    // The geocentric view is switched off explicitly, leaving two views that give a transit page
    // each and no progression: 2 pages.
    progressions_elsewhere.geo = false;
    progressions_elsewhere.helio = progressions_elsewhere.lemniscate = true;
    progressions_elsewhere.progression = progressions_elsewhere.transit = true;
    // The view and the forward direction are not set here, so the expected two pages, one forward
    // and one backward, rest on the defaults of the choices.
    PredictiveChoices od_both;
    od_both.progression = true;
    od_both.secondary = false;
    od_both.od = true;
    od_both.backward = true;
    PredictiveChoices biography = everything();
    PredictiveChoices nothing_ticked;
    PredictiveChoices no_view = everything();
    no_view.geo = no_view.hermetic = no_view.lemniscate = no_view.geo_helio = no_view.helio = false;
    // In the row without an epoch the sum follows the views: 13 geocentric, 13 Tychonic, 1
    // lemniscate, 2 Geo/Helio and 1 heliocentric page.
    const Case cases[] = {
        {"progressions outside geocentric and Tychonic", progressions_elsewhere, true, 2},
        {"OD forward and backward", od_both, true, 2},
        {"no epoch: no biography pages", biography, false, 13 + 13 + 1 + 2 + 1},
        {"the defaults alone", nothing_ticked, true, 0},
        {"no world view", no_view, true, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(predictive_pages(c.choices, c.has_epoch).size(), c.pages) << c.what;
}

// The progressed chart of each page is cast for the moment of its type, read from slot
// 11 as the page is drawn (the outer wheel and its header): for "OD" the chosen moment
// itself, forward and backward alike; for "Secondary" and "Solar Arc" a day after the
// birth for each tropical year of life, or a day before it backward.
TEST(PredictiveSeriesProgressions, EachTypeCastsItsChartForItsOwnMomentInEitherDirection) {
    ChartSlots slots;
    slots.active_slot = 1;
    // The birth, 14 March 1987 at 12:00 GMT, and the chosen moment, 1 January 2024 at 18:30.
    const auto put = [&slots](std::int16_t slot, const char* day, const char* month, const char* year,
                              const char* hours, const char* mins) {
        namespace c = slot_column;
        slots.at(c::F_day, slot) = day;
        slots.at(c::F_month, slot) = month;
        slots.at(c::F_year, slot) = year;
        slots.at(c::F_gj, slot) = "G";
        slots.at(c::F_hours, slot) = hours;
        slots.at(c::F_mins, slot) = mins;
        for (const int column : {c::F_secs, c::F_msecs, c::F_med_deg, c::F_med_min, c::F_dst}) slots.at(column, slot) = "0";
        slots.at(c::F_lz, slot) = "Z";
        slots.at(c::F_med_ew, slot) = "W";
        slots.at(c::F_time_zone, slot) = "GMT";
    };
    put(1, "14", "3", "1987", "12", "0");
    put(9, "1", "1", "2024", "18", "30");
    // Reads the slot afresh at each call, through a reference. That lets the same function serve
    // the fixed slots 1 and 9 and slot 11, whose contents change from page to page.
    const auto julian_day = [&slots](std::int16_t slot) { return event_julian_day(event_time_fields(slots.columns(slot))); };
    DoubleChartRequest request;
    PredictiveOptions options;
    struct Drawn {
        std::string method;
        std::int16_t direction;
        double moment;
    };
    std::vector<Drawn> drawn;
    PredictiveSeriesContext c{slots, request, options, julian_day, [] { return 0.0; }, nullptr,
                              [&](const PredictivePage& page) {
                                  // The moment has to be taken during the callback: the pages
                                  // share slot 11, so after the loop it could no longer tell them
                                  // apart.
                                  drawn.push_back({page.progression_method, page.direction, julian_day(11)});
                              },
                              nullptr};
    PredictiveChoices choices;
    choices.progression = true;
    choices.secondary = choices.solar_arc = choices.od = true;
    choices.forward = choices.backward = true;
    // No epoch is passed, as progressions do not need one. Three methods in two directions in the
    // default view make the six records asserted below.
    print_predictive_series(c, choices, predictive_pages(choices, false));

    const double b = julian_day(1);
    const double t = julian_day(9);
    ASSERT_EQ(drawn.size(), 6u);
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.method + (d.direction == 1 ? " forward" : " backward"));
        // From birth to the chosen moment is about 13442.27 days, or 36.80 tropical years.
        // Secondary and Solar Arc charts therefore fall 36.80 days from the birth: about 20 April
        // 1987 forward and 5 February 1987 backward.
        const double expected = d.method == "OD" ? t : b + d.direction * (t - b) / 365.2422;
        EXPECT_NEAR(d.moment, expected, 1e-7);  // to the millisecond
    }
}

TEST(PredictiveSeriesPrenatalMoment, MeanProjectionMovesByTheRatioFromItsBase) {
    const double birth = 2446868.9;  // 14 March 1987
    const double epoch = birth - 283.0;
    // Seven years of life correspond to one sidereal month at ratio kind 1, so the expected shift
    // in each row is exactly 27.32166 days.
    const double lifetime = birth + 7.0 * 365.25;
    struct Case {
        const char* what;
        std::int16_t time_direction, direction;
        double expected;
    };
    // Time direction 1 counts from the epoch, while 2 and 3 count from the birth; the sign of the
    // shift comes from the direction field.
    const Case cases[] = {
        {"epoch to birth", 1, 1, epoch + 27.32166},
        {"birth to epoch", 3, -1, birth - 27.32166},
        {"birth forward", 2, 1, birth + 27.32166},
    };
    for (const Case& c : cases) {
        PrenatalMomentInputs in;
        in.birth = birth;
        in.epoch = epoch;
        in.lifetime = lifetime;
        in.time_direction = c.time_direction;
        in.direction = c.direction;
        in.ratio_kind = 1;
        in.time_ratio = biography_time_ratio(1, 26146.0);
        in.projection = 1;
        double moment = 0.0;
        ASSERT_TRUE(prenatal_moment(in, moment)) << c.what;
        EXPECT_NEAR(moment, c.expected, 1e-9) << c.what;
    }
    EXPECT_NEAR(precession_period_days(0.0), 26146.0, 1.0);
    // For kind 5 the ratio is the precession period in years divided by 0.75: 26146 / 365.25 /
    // 0.75 is about 95.45.
    EXPECT_NEAR(biography_time_ratio(5, 26146.0), 26146.0 / 365.25 / 0.75, 1e-12);
}

// Returns the ecliptic longitudes of the Sun and Moon in radians for a Universal Time Julian day.
// The Swiss Ephemeris call expects ephemeris time, hence the conversion first, and it writes the
// longitude in degrees to element 0.
std::pair<double, double> reference_sun_moon(double jd_ut) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    TimeArguments t;
    set_time_arguments(t, jd_ut);
    double sun[6], moon[6];
    char error[256] = "";
    swe_calc(t.jde, SE_SUN, SEFLG_SWIEPH, sun, error);
    swe_calc(t.jde, SE_MOON, SEFLG_SWIEPH, moon, error);
    return {sun[0] * kDegToRad, moon[0] * kDegToRad};
}

// Solves for the moment and then works backwards from it to the arc the body covered. The solver
// and the check use the same ephemeris function, so a difference comes from the solving and not
// from two sets of positions.
TEST(PredictiveSeriesPrenatalMoment, TrueProjectionFollowsTheMoonOrTheSunToTheLifetimeMoment) {
    const double birth = 2446868.9;
    const double epoch = birth - 283.0;
    // Half a turn is 180 * 3600 = 648000 arcseconds.
    constexpr double kArcsecond = kPi / 648000.0;
    struct Case {
        const char* what;
        int ratio_kind;
        std::int16_t time_direction, direction;
        double years;
    };
    const Case cases[] = {
        {"sidereal month, birth forward", 1, 2, 1, 30.0},
        {"sidereal month, epoch to birth", 1, 1, 1, 12.5},
        {"synodic month, birth to epoch", 3, 3, -1, 40.0},
        {"solar months, birth forward", 5, 2, 1, 80.0},
        {"solar months, birth to epoch", 5, 3, -1, 20.0},
    };
    const double precession = precession_period_days(-0.13);
    for (const Case& c : cases) {
        PrenatalMomentInputs in;
        in.birth = birth;
        in.epoch = epoch;
        in.lifetime = birth + c.years * 365.25;
        in.time_direction = c.time_direction;
        in.direction = c.direction;
        in.ratio_kind = c.ratio_kind;
        in.precession_period = precession;
        in.time_ratio = biography_time_ratio(c.ratio_kind, precession);
        in.projection = 2;
        in.sun_moon = reference_sun_moon;
        double moment = 0.0;
        ASSERT_TRUE(prenatal_moment(in, moment)) << c.what;
        // The arc the body moved from its reference place equals the lifetime's share
        // of the cycle, whole turns aside.
        const double base = c.time_direction == 1 ? epoch : birth;
        const auto [sun_ref, moon_ref] = reference_sun_moon(base);
        const auto [sun, moon] = reference_sun_moon(moment);
        double arc = 0.0, turns = 0.0;
        if (c.ratio_kind == 1) {
            arc = signed_difference_rad(moon, moon_ref);
            turns = c.years / 7.0;
        } else if (c.ratio_kind == 3) {
            // The synodic case follows the Moon's elongation from the Sun, so the arc is the
            // change in that elongation and not the Moon's own motion.
            arc = signed_difference_rad(signed_difference_rad(moon, sun), signed_difference_rad(moon_ref, sun_ref));
            turns = c.years / 7.0;
        } else {
            arc = signed_difference_rad(sun, sun_ref);
            turns = c.years * 365.25 / precession * 0.75;
        }
        // Whole turns are dropped because longitudes cannot show them. For 30 years, 30 / 7 =
        // 4.286 turns leaves 0.286, an arc of about 103 degrees.
        const double wanted = c.direction * 2.0 * kPi * (turns - std::floor(turns));
        EXPECT_LT(std::fabs(signed_difference_rad(arc, wanted)), 20.0 * kArcsecond)
            << c.what << ": " << signed_difference_rad(arc, wanted) / kArcsecond << "\"";
        // The moment lies where the mean projection puts it, within a few days.
        EXPECT_NEAR(moment, base + c.direction * (in.lifetime - birth) / in.time_ratio, 6.0) << c.what;
    }
}

// Time runs backwards here although the direction is forward. Three years before birth is 3/7 of a
// month, so the mean projection lies about 11.7 days before the birth.
TEST(PredictiveSeriesPrenatalMoment, ALifetimeMomentBeforeBirthEnds) {
    PrenatalMomentInputs in;
    in.birth = 2446868.9;
    in.epoch = in.birth - 283.0;
    in.lifetime = in.birth - 3.0 * 365.25;
    in.time_direction = 2;
    in.direction = 1;
    in.ratio_kind = 1;
    in.time_ratio = biography_time_ratio(1, 26146.0);
    in.projection = 2;
    in.sun_moon = reference_sun_moon;
    double moment = 0.0;
    prenatal_moment(in, moment);  // ends, found or not
    EXPECT_LT(moment, in.birth);
}

TEST(PredictiveSeriesPairs, SetTheInnerAndOuterChartsByComparison) {
    struct Case {
        bool prenatal;
        std::int16_t comparison;
        bool ok;
        std::int16_t first, second;
    };
    // The first slot is the passed 3 for comparison 2, and 0 for comparison 3. The second is 11
    // for a prenatal chart and 9 for a lifetime one. Comparison 1 pairs 11 with 9 and exists for
    // lifetime charts alone.
    const Case cases[] = {{true, 2, true, 3, 11}, {true, 3, true, 0, 11}, {true, 1, false, -1, 0},
                          {false, 1, true, 11, 9}, {false, 2, true, 3, 9}, {false, 3, true, 0, 9}};
    for (const Case& c : cases) {
        // These starting values match no accepted row, so an output left unwritten fails the test.
        std::int16_t first = -1, second = 0;
        EXPECT_EQ(biography_pair(c.prenatal, c.comparison, 3, first, second), c.ok);
        // A refused pair promises nothing about the two slots, so the numbers in that row are not
        // compared.
        if (!c.ok) continue;
        EXPECT_EQ(first, c.first) << c.prenatal << c.comparison;
        EXPECT_EQ(second, c.second) << c.prenatal << c.comparison;
    }
}

}  // namespace
}  // namespace velmorak
