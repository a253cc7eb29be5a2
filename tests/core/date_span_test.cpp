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

// Every body the tables give, apparent positions, with the motion pass.
bool chart_calculates(double jd) {
    ChartFixture f;
    f.inputs.tabulated_tables = testing::built_tabulated_tables();
    f.inputs.chiron = 1;
    f.inputs.asteroids = -1;
    f.inputs.quaoar = f.inputs.sedna = -1;
    const CalendarDate date = jd_to_date(jd, jd < 2299160.5 ? "J" : "G");
    const double whole = std::floor(date.day);
    const double seconds = (date.day - whole) * 86400.0;
    testing::EventSpec spec{static_cast<int>(whole), date.month, date.year, 0, 0, 51.5, 0.0, "Z", 0.0, 0.0,
                            jd < 2299160.5 ? "J" : "G"};
    ChartSlotColumns slot = testing::slot_of(spec);
    slot[21] = std::to_string(std::floor(seconds));
    slot[22] = std::to_string(std::round((seconds - std::floor(seconds)) * 1000.0));
    try {
        calculate_chart(f.state, slot, -1, f.inputs);
    } catch (const FatalError& e) {
        EXPECT_EQ(e.text().substr(0, 5), "QZ14-");
        return false;
    }
    EXPECT_NEAR(f.state.time.chart_julian_day, jd, 2e-8);
    return true;
}

TEST(DateSpan, ChartsAtBothEndsCalculateAndADayOutsideTheTablesCannotServe) {
    if (testing::built_tabulated_tables() == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    EXPECT_TRUE(chart_calculates(kFirstServedJulianDay));
    EXPECT_TRUE(chart_calculates(kEndServedJulianDay - 0.001 / 86400.0));  // 23:59:59.999
    EXPECT_FALSE(chart_calculates(kFirstServedJulianDay - 1.0));
    EXPECT_FALSE(chart_calculates(kEndServedJulianDay + 1.0));
}

}  // namespace
}  // namespace velmorak
