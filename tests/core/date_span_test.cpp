// The span of dates a chart can be calculated for, against the tables that serve it.

#include "chart_fixture.h"
#include "core/date_span.h"
#include "core/time_calendar.h"
#include "platform/runtime_error.h"
#include "test_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmorak {
namespace {

using testing::ChartFixture;

TEST(DateSpan, TheStatedDatesAreTheSpansJulianDays) {
    const ServedDate& first = kFirstServedDate;
    const ServedDate& last = kLastServedDate;
    EXPECT_EQ(julian_day(first.day, first.month, first.year, first.calendar, 0.0), kFirstServedJulianDay);
    EXPECT_EQ(julian_day(last.day, last.month, last.year, last.calendar, 1.0), kEndServedJulianDay);
    EXPECT_TRUE(julian_day_served(kFirstServedJulianDay));
    EXPECT_FALSE(julian_day_served(kFirstServedJulianDay - 1e-6));
    EXPECT_TRUE(julian_day_served(kEndServedJulianDay - 1e-6));
    EXPECT_FALSE(julian_day_served(kEndServedJulianDay));
    EXPECT_FALSE(julian_day_served(std::numeric_limits<double>::quiet_NaN()));
}

// A day is named in the calendar the window that names it reads its dates in, whatever
// the century: "G" Gregorian, any other letter Julian, as the date boxes take the letter.
TEST(DateSpan, AJulianDayIsNamedInTheCalendarOfTheWindowThatNamesIt) {
    const struct {
        double jd;
        const char* calendar;
        const char* text;
    } days[] = {
        {kFirstServedJulianDay, "J", "16 September -3001 (3002 BC, Julian calendar)"},
        {kFirstServedJulianDay, "G", "22 August -3001 (3002 BC, Gregorian calendar)"},
        {kEndServedJulianDay - 0.25, "G", "9 October 3002 (Gregorian calendar)"},
        {kEndServedJulianDay - 0.25, "J", "18 September 3002 (Julian calendar)"},
        {2299160.5, "G", "15 October 1582 (Gregorian calendar)"},
        {2299160.5, "J", "5 October 1582 (Julian calendar)"},
        {2299160.4, "J", "4 October 1582 (Julian calendar)"},
        {2299160.4, "G", "14 October 1582 (Gregorian calendar)"},
        {2299160.4, "", "4 October 1582 (Julian calendar)"},
    };
    for (const auto& day : days) EXPECT_EQ(julian_day_date_text(day.jd, day.calendar), day.text) << day.jd;
    EXPECT_EQ(date_span_text("J"),
              "16 September -3001 (3002 BC, Julian calendar) to 18 September 3002 (Julian calendar), Universal Time");
    EXPECT_EQ(date_span_text("G"),
              "22 August -3001 (3002 BC, Gregorian calendar) to 9 October 3002 (Gregorian calendar), Universal Time");
}

// The slot of a Universal Time instant at 0 degrees of longitude.
ChartSlotColumns slot_at(double jd) {
    const char* calendar = jd < 2299160.5 ? "J" : "G";
    const CalendarDate date = jd_to_date(jd, calendar);
    const double whole = std::floor(date.day);
    const double seconds = (date.day - whole) * 86400.0;
    testing::EventSpec spec{static_cast<int>(whole), date.month, date.year, 0, 0, 51.5, 0.0, "Z", 0.0, 0.0, calendar};
    ChartSlotColumns slot = testing::slot_of(spec);
    slot[21] = std::to_string(std::floor(seconds));
    slot[22] = std::to_string(std::round((seconds - std::floor(seconds)) * 1000.0));
    return slot;
}

// Every body the tables give, apparent positions, with the motion pass.
struct TablesChart : ChartFixture {
    TablesChart() {
        inputs.tabulated_tables = testing::built_tabulated_tables();
        inputs.chiron = 1;
        inputs.asteroids = -1;
        inputs.quaoar = inputs.sedna = -1;
    }
};

TEST(DateSpan, ChartsAtBothEndsCalculateAndAnInstantOutsideIsRefusedBeforeAnythingIsCalculated) {
    if (testing::built_tabulated_tables() == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    TablesChart f;
    for (const double jd : {kFirstServedJulianDay, kEndServedJulianDay - 0.001 / 86400.0}) {  // 23:59:59.999
        calculate_chart(f.state, slot_at(jd), -1, f.inputs);
        EXPECT_NEAR(f.state.time.chart_julian_day, jd, 2e-8);
    }
    // A day outside, and years far outside that no window lets through: refused with
    // no fatal message, and the last chart stays as it was.
    const double last_chart = f.state.time.chart_julian_day;
    const double last_sun = f.state.position_lists.geo_longitudes[1];
    for (const double jd : {kFirstServedJulianDay - 1.0, kEndServedJulianDay + 1.0, kFirstServedJulianDay - 40000.0,
                            kEndServedJulianDay + 365250.0}) {
        EXPECT_THROW(calculate_chart(f.state, slot_at(jd), -1, f.inputs), ChartDateRefused) << jd;
        EXPECT_THROW(calculate_chart(f.state, slot_at(jd), 0, f.inputs), ChartDateRefused) << jd;
        EXPECT_TRUE(f.messages.shown().empty()) << jd;
        EXPECT_EQ(f.state.time.chart_julian_day, last_chart);
        EXPECT_EQ(f.state.position_lists.geo_longitudes[1], last_sun);
    }
}

}  // namespace
}  // namespace velmorak
