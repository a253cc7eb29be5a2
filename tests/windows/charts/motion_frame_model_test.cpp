// The planetary motion frame's rules: the check of the period and bodies, the view
// buttons, the settings the drawing takes, and DISPLAY.

#include "windows/charts/motion_frame_model.h"

#include "support/named_dates.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmorak {
namespace {

using enum MotionBody;

// The dates go in as text because that is how the frame holds them, so the cases below can pass
// blanks and nonsense as a user could type them. The order is day, month, year for the start and
// then for the end. The view and the rotations keep what a new MotionFrame starts with.
MotionFrame frame(const char* d1, const char* m1, const char* y1, const char* d2, const char* m2, const char* y2,
                  std::initializer_list<MotionBody> bodies) {
    MotionFrame f;
    f.start_day = d1;
    f.start_month = m1;
    f.start_year = y1;
    f.end_day = d2;
    f.end_month = m2;
    f.end_year = y2;
    // A body's enum value is its index in ticks, so the order of MotionBody and the size of the
    // array have to agree.
    for (MotionBody b : bodies) f.ticks[static_cast<std::size_t>(b)] = true;
    return f;
}

// These texts are compared whole with what check_dates returns, so a change of a single letter on
// either side fails the cases that use them.
const std::string kMoonLine = "WITH THE MOON SELECTED THE MAXIMUM PERIOD IS 2 YEARS";
const std::string kHundredLine = "ONLY THE PLANETS FROM JUPITER CAN BE USED WITH PERIODS GREATER THAN 100 YEARS";
const std::string kThousandsLine = "THE MAXIMUM PERIOD IS 2000 YEARS";
const std::string kEarlierLine = "END DATE IS EARLIER THEN THE START DATE";

// Each limit is tried on its last accepted day and on the day after. With 2000 a leap year, 1
// January 2000 to 31 December 2001 is 366 + 364 = 730 days and passes with the Moon; one day more
// is refused. For Mars a century from 2000 has 25 leap days, 36500 + 25 = 36525, and 36526 is
// refused.
TEST(MotionCheckDates, RefusesEachFaultWithItsLinesAndPassesTheLimitsThemselves) {
    const std::vector<std::string> none;
    const struct {
        const char* what;
        MotionFrame f;
        // The whole answer in its order, empty where the frame passes. Ceres over more than 2000
        // years breaks two rules and gets both lines, the hundred-year one first, while Pluto over
        // the same period gets only the other.
        std::vector<std::string> lines;
    } cases[] = {
        {"730 days with the Moon", frame("1", "1", "2000", "31", "12", "2001", {moon}), none},
        {"731 days with the Moon", frame("1", "1", "2000", "1", "1", "2002", {moon}), {kMoonLine}},
        {"36525 days with Mars", frame("1", "1", "2000", "1", "1", "2100", {mars}), none},
        {"36526 days with Mars", frame("1", "1", "2000", "2", "1", "2100", {mars}), {kHundredLine}},
        {"1500 years, Jupiter to Chiron",
         frame("1", "1", "1000", "1", "1", "2500", {jupiter, saturn, uranus, neptune, pluto, chiron}), none},
        {"1500 years with Mars too", frame("1", "1", "1000", "1", "1", "2500", {jupiter, mars}), {kHundredLine}},
        {"over 2000 years", frame("1", "1", "-1", "2", "1", "2000", {pluto}), {kThousandsLine}},
        {"over 2000 years with Ceres", frame("1", "1", "-1", "2", "1", "2000", {ceres}),
         {kHundredLine, kThousandsLine}},
        {"29 February 1900", frame("29", "2", "1900", "1", "1", "1901", {mars}),
         {"START DATE - Invalid number of days for the month"}},
        {"29 February 2000", frame("29", "2", "2000", "1", "1", "2001", {mars}), none},
        {"31 April as the end", frame("1", "1", "2000", "31", "4", "2000", {mars}),
         {"END DATE - Invalid number of days for the month"}},
        {"blank start year", frame("1", "1", " ", "1", "1", "1", {mars}),
         {"START YEAR - Cannot be left blank or with only spaces ", "             0 and negative years are allowed",
          "             NOTE: enter for example year -35 for 36BC"}},
        {"blank start day", frame("", "1", "2000", "1", "1", "2001", {mars}), {"START DAY - Invalid entry "}},
        {"blank end month", frame("1", "1", "2000", "1", "", "2001", {mars}), {"END MONTH - Invalid entry "}},
        {"month 13", frame("1", "13", "2000", "1", "1", "2002", {mars}), {"START MONTH - Invalid entry "}},
        {"the same day", frame("5", "6", "2000", "5", "6", "2000", {mars}), {kEarlierLine}},
        {"end before start", frame("5", "6", "2000", "4", "6", "2000", {mars}), {kEarlierLine}},
    };
    for (const auto& c : cases) EXPECT_EQ(check_dates(c.f), c.lines) << c.what;
}

TEST(MotionCheckDates, RefusesDatesThePlanetaryTablesDoNotServe) {
    // Periods after, before and far beyond the dates served. They are a year or a century long
    // with Jupiter alone ticked, so neither the Moon's limit, the hundred-year rule nor the
    // 2000-year maximum accounts for the refusal.
    for (const MotionFrame& f : {frame("1", "1", "3002", "1", "1", "3003", {jupiter}),
                                 frame("1", "1", "-3100", "1", "1", "-3000", {jupiter}),
                                 frame("1", "1", "40000", "1", "1", "40001", {jupiter})}) {
        const std::vector<std::string> lines = check_dates(f);
        // Stops the test on an empty answer, since back() on an empty vector is undefined.
        ASSERT_FALSE(lines.empty()) << f.start_year;
        // rfind with position 0 can match only at the start, so this is a test of the prefix. The
        // dates that follow it are read in the next test.
        EXPECT_EQ(lines.back().rfind("THE PERIOD MUST LIE WITHIN THE DATES THE PLANETARY TABLES SERVE: ", 0), 0u);
    }
}

// The refusal names the dates in the calendar the frame reads its dates in (Gregorian),
// and, the last position drawn lying one step after the end date, the last end date the
// bodies ticked allow (a step of 0.4, 1 or 10 days): typed back, the first start and that
// end are taken, and the day before the one and the day after the other are refused with
// the same words.
TEST(MotionCheckDates, TheDatesTheRefusalNamesAreTakenBackAndTheDayBeyondEachIsRefused) {
    // Turns two dates into a frame's text fields and gives back the lines check_dates answers, so
    // that dates read from a message go in again as a user would type them.
    const auto period = [](const test::NamedDate& start, const test::NamedDate& end, MotionBody body) {
        MotionFrame f = frame("", "", "", "", "", "", {body});
        f.start_day = std::to_string(start.day);
        f.start_month = std::to_string(start.month);
        f.start_year = std::to_string(start.year);
        f.end_day = std::to_string(end.day);
        f.end_month = std::to_string(end.month);
        f.end_year = std::to_string(end.year);
        return check_dates(f);
    };
    const std::vector<std::string> taken;
    // Each body is ticked alone, because the last end date allowed depends on the bodies ticked.
    for (const MotionBody body : {moon, mars, jupiter}) {
        SCOPED_TRACE(static_cast<int>(body));
        // 1 January to 1 February 3003 is 31 days, within the limits on length for each of these
        // bodies, so the one line expected is about the tables' dates.
        const std::vector<std::string> refused = check_dates(frame("1", "1", "3003", "1", "2", "3003", {body}));
        ASSERT_EQ(refused.size(), 1u);
        // The message is read for its dates: the first is the earliest start, the second the
        // latest end. Both are indexed below, hence the ASSERT on their number.
        const std::vector<test::NamedDate> ends = test::named_dates(refused[0]);
        ASSERT_EQ(ends.size(), 2u) << refused[0];
        const test::NamedDate& first = ends[0];
        const test::NamedDate& last = ends[1];
        EXPECT_EQ(first.calendar, "G") << refused[0];
        EXPECT_EQ(last.calendar, "G") << refused[0];
        // Thirty days keep the period inside the Moon's two years, so only the outer dates decide.
        EXPECT_EQ(period(first, first.plus(30), body), taken);
        // Equality with the first refusal also shows that the words depend on the body and not on
        // the dates typed.
        EXPECT_EQ(period(first.plus(-1), first.plus(30), body), refused);
        EXPECT_EQ(period(last.plus(-30), last, body), taken);
        EXPECT_EQ(period(last.plus(-30), last.plus(1), body), refused);
    }
}

TEST(MotionViewButtons, ShowTheirBodiesAndUntickTheRest) {
    // The controls each view should show, beside the bodies it should untick. A body whose control
    // is hidden must lose its tick, or it would stay chosen with no box to clear it: the
    // geocentric view hides the earth and unticks it.
    const struct {
        MotionView view;
        MotionViewControls shown;
        std::vector<MotionBody> unticked;
    } cases[] = {
        {MotionView::geocentric, {true, true, false, true, false}, {earth}},
        {MotionView::heliocentric, {false, false, true, true, false}, {sun, moon}},
        {MotionView::lemnicentric, {true, false, true, true, false}, {moon}},
        {MotionView::lemnicentric_3d,
         {true, false, true, false, true},
         {moon, jupiter, saturn, uranus, neptune, pluto, chiron, vesta, juno, ceres, pallas}},
    };
    for (const auto& c : cases) {
        MotionFrame f;
        // All bodies start ticked, so a tick wrongly cleared shows up as well as one wrongly left.
        f.ticks.fill(true);
        // The call does two things: it changes the view and ticks in f, and returns which controls
        // to show.
        const MotionViewControls shown = choose_motion_view(f, c.view);
        EXPECT_EQ(f.view, c.view);
        // Comparing ties of the fields asks no equality operator of MotionViewControls.
        EXPECT_EQ(std::tie(shown.sun, shown.moon, shown.earth, shown.jupiter_to_pallas, shown.rotations),
                  std::tie(c.shown.sun, c.shown.moon, c.shown.earth, c.shown.jupiter_to_pallas, c.shown.rotations));
        for (int k = 0; k < kMotionBodies; ++k) {
            const auto body = static_cast<MotionBody>(k);
            const bool gone = std::find(c.unticked.begin(), c.unticked.end(), body) != c.unticked.end();
            EXPECT_EQ(f.ticks[static_cast<std::size_t>(k)], !gone) << static_cast<int>(c.view) << " body " << k;
        }
    }
    // Back from 3-D to the plane view: the outer bodies stay unticked.
    MotionFrame f;
    f.ticks.fill(true);
    // The 3-D view clears Saturn's tick, and the plane view then shows its control again without
    // restoring the tick. Mars, which neither view hides, keeps its own.
    choose_motion_view(f, MotionView::lemnicentric_3d);
    EXPECT_TRUE(choose_motion_view(f, MotionView::lemnicentric).jupiter_to_pallas);
    EXPECT_FALSE(ticked(f.ticks, saturn));
    EXPECT_TRUE(ticked(f.ticks, mars));
}

TEST(MotionSettingsFromTheFrame, RoundDatesAndReadARotationWithoutANumberAsZero) {
    // The day 3.6 must come out as 4, not cut to 3, and the negative years must keep their sign.
    MotionFrame f = frame("3.6", "2", "-35", "1", "3", "-34", {pluto});
    f.view = MotionView::lemnicentric_3d;
    f.rot_x = "x";
    f.rot_y = "50";
    f.rot_z = "12.5";
    const MotionSettings s = motion_settings(f);
    EXPECT_EQ(s.start_day, 4);
    EXPECT_EQ(s.start_year, -35);
    EXPECT_EQ(s.end_year, -34);
    // A rotation that is no number gives zero instead of an error. The values here are exact in
    // binary, so floats can be compared with plain equality.
    EXPECT_EQ(s.rot_x, 0.0f);
    EXPECT_EQ(s.rot_y, 50.0f);
    EXPECT_EQ(s.rot_z, 12.5f);
    EXPECT_EQ(s.view, MotionView::lemnicentric_3d);
    EXPECT_TRUE(ticked(s.ticks, pluto));
}

TEST(MotionDefaults, RunFromTodayToTheSameDayNextYearInTheGeocentricView) {
    // The arguments are day, month, year: 13 could not be a month, so a swap would show in the
    // texts below.
    const MotionFrame f = default_motion_frame(13, 12, 2026);
    EXPECT_EQ(f.start_day + "/" + f.start_month + "/" + f.start_year, "13/12/2026");
    EXPECT_EQ(f.end_day + "/" + f.end_month + "/" + f.end_year, "13/12/2027");
    EXPECT_EQ(f.view, MotionView::geocentric);
    EXPECT_EQ(std::count(f.ticks.begin(), f.ticks.end(), true), 0);
    EXPECT_EQ(f.rot_y, "0");
}

// Records the hooks in the order they are called, so a test can check the sequence as well as the
// calls.
struct LoggedDisplay : MotionFrameHooks {
    std::vector<std::string> log;
    std::vector<std::string> errors;
    // Not owned; it must point at the display under test before screen_display runs, which reads
    // through it.
    DisplayState* display = nullptr;
    void show_errors(const std::vector<std::string>& lines) override {
        errors = lines;
        log.push_back("errors");
    }
    void load_planetary_motion_options() override { log.push_back("options"); }
    void load_colour_sets() override { log.push_back("colours"); }
    // Logs the chart key as it stands at the moment of drawing, which proves the key was set
    // before the call and not after.
    void screen_display() override { log.push_back("display " + display->chart_key); }
};

TEST(MotionDisplay, DrawsOnlyAFrameThatPassesAndKeepsTheBareRingOtherwise) {
    DisplayState display;
    ChartWindowState window;
    // Set to true beforehand, so that finding them false at the end shows that display_motion
    // cleared them.
    window.flags.adjust_time_allowed = true;
    window.chart_popup_allowed = true;
    LoggedDisplay hooks;
    hooks.display = &display;
    MotionSettings drawn;

    // The frame starts under the motion chart's key, so the refusal has to put the bare ring's key
    // in its place.
    display.chart_key = "planets motion";
    EXPECT_FALSE(display_motion(frame("5", "6", "2000", "5", "6", "2000", {mars}), display, window, hooks, drawn));
    EXPECT_EQ(display.chart_key, "plan display");
    // Errors alone in the log: a refused frame loads no options or colours and draws nothing.
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"errors"}));
    EXPECT_EQ(hooks.errors, (std::vector<std::string>{kEarlierLine}));

    hooks.log.clear();
    display.print_to_printer = true;
    ASSERT_TRUE(display_motion(frame("5", "6", "2000", "5", "6", "2001", {mars}), display, window, hooks, drawn));
    // Options and colours have to be loaded before the screen is drawn.
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"options", "colours", "display planets motion"}));
    EXPECT_TRUE(window.motion_mode);
    EXPECT_FALSE(display.print_to_printer || window.flags.adjust_time_allowed || window.flags.aspect_pattern_mode ||
                 window.chart_popup_allowed);
    // The settings come back through the last argument, taken from the frame that passed.
    EXPECT_EQ(drawn.end_year, 2001);
    EXPECT_TRUE(ticked(drawn.ticks, mars));
}

// A blank field is not refused here, though check_dates refuses a blank day, month or year: this
// check judges a text typed in one field, the other the whole frame. A leading minus is taken for
// a year but not for a month, and a minus inside, as in 20-3, is refused.
TEST(MotionDateFields, OnlyATextTheFieldRefusesIsReportedAsRefused) {
    using F = MotionDateField;
    struct Case {
        F field;
        const char* text;
        bool refused;
    } cases[] = {
        {F::day, "", false},   {F::day, "31", false},  {F::day, "32", true},   {F::day, "1x", true},
        {F::month, "12", false}, {F::month, "13", true}, {F::month, "-1", true},
        {F::year, "2003", false}, {F::year, "-35", false}, {F::year, "20-3", true}, {F::year, "", false},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so a message from an earlier one cannot count for the
        // next.
        RecordingMessages messages;
        EXPECT_EQ(motion_date_field_refused(c.field, c.text, messages), c.refused) << c.text;
        EXPECT_EQ(messages.empty(), !c.refused) << c.text << ": a message exactly when refused";
    }
}

}  // namespace
}  // namespace velmorak
