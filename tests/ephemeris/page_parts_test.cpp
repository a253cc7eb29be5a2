// What the monthly pages write besides the phenomena: longitude cells, the years of
// the titles, month arithmetic across year 0, and the progress of a run.

#include "core/constant_tables.h"
#include "ephemeris/ephemeris_page_parts.h"
#include "ephemeris/ephemeris_run.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

std::string in_sign(const char* degrees, int sign, const char* minutes) {
    const std::string sep = glyph_text(glyph_points_f[2]);
    return std::string(degrees) + sep + glyph_text(sign_glyphs[static_cast<std::size_t>(sign)]) + sep + minutes;
}

// A column of one table: the sign is written on the first row and where it changes,
// blanks stand in its place otherwise; minutes are rounded, 29 59.6 carrying into the
// next sign.
TEST(EphemerisLongitude, TheSignIsWrittenOnTheFirstRowAndWhereItChanges) {
    struct Row {
        double degrees;
        int row;
        std::string text;
    };
    const std::vector<Row> column = {
        {5.2, 1, in_sign(" 5", 0, "12")},       {6.0, 2, " 6   " + std::string(" 0")},
        {29.0 + 59.6 / 60.0, 3, in_sign(" 0", 1, " 0")}, {31.5, 4, " 1   30"},
        {-0.1, 5, in_sign("29", 11, "54")},     {359.999, 6, in_sign(" 0", 0, " 0")},
    };
    std::string remembered;
    for (const Row& r : column) {
        SCOPED_TRACE(r.degrees);
        EXPECT_EQ(format_ephemeris_longitude(r.degrees * kDeg, r.row, remembered, true), r.text);
    }
    // A new table writes its first row in full though the sign is the same.
    EXPECT_EQ(format_ephemeris_longitude(0.2 * kDeg, 1, remembered, true), in_sign(" 0", 0, "12"));
}

TEST(EphemerisLongitude, WithoutSignsTheDegreesRunAroundTheCircle) {
    std::string remembered;
    EXPECT_EQ(format_ephemeris_longitude(5.2 * kDeg, 1, remembered, false), "    5 12");
    EXPECT_EQ(format_ephemeris_longitude(275.5 * kDeg, 2, remembered, false), "  275 30");
    EXPECT_EQ(format_ephemeris_longitude(-0.01 * kDeg, 3, remembered, false), "  359 59");
    EXPECT_EQ(widest_longitude_text(false).size(), std::string("  359 59").size());
}

TEST(EphemerisTitles, YearsBeforeOneAreCountedBeforeChrist) {
    for (const auto& [year, text] : std::vector<std::pair<int, std::string>>{
             {2000, "  2000"}, {1, "  1"}, {0, "  1 BC"}, {-35, "  36 BC"}, {-3000, "  3001 BC"}}) {
        EXPECT_EQ(title_year_text(year), text) << year;
    }
    EXPECT_EQ(title_calendar_text("G"), "  Gregorian");
    EXPECT_EQ(title_calendar_text("J"), "  Julian");
}

TEST(EphemerisMonths, MonthIndexesRunInTheOrderOfTimeAcrossYearZero) {
    std::int32_t previous = month_index(-3, 1) - 1;
    for (std::int32_t year = -3; year <= 2; ++year) {
        for (std::int32_t month = 1; month <= 12; ++month) {
            const std::int32_t index = month_index(year, month);
            EXPECT_EQ(index, previous + 1);
            EXPECT_EQ(year_of_month_index(index), year) << year << "/" << month;
            EXPECT_EQ(month_of_month_index(index), month) << year << "/" << month;
            previous = index;
        }
    }
    // December 1999 to January 2000, and the same in the Julian calendar, are a month apart.
    EXPECT_DOUBLE_EQ(first_of_next_month(1999, 12, "G"), first_of_month(2000, 1, "G"));
    EXPECT_DOUBLE_EQ(first_of_month(2000, 1, "G"), 2451544.5);
    EXPECT_DOUBLE_EQ(first_of_month(2000, 1, "J") - first_of_month(2000, 1, "G"), 13.0);
}

TEST(EphemerisRun, ProgressRunsFromTheFirstMonthToThirtyDaysAfterTheLast) {
    EXPECT_EQ(run_progress(100.0, 100.0, 130.0), 0);
    EXPECT_EQ(run_progress(130.0, 100.0, 130.0), 50);
    EXPECT_EQ(run_progress(160.0, 100.0, 130.0), 100);
    EXPECT_EQ(run_progress(200.0, 100.0, 130.0), 100);  // the window ahead of the last month
}

}  // namespace
}  // namespace velmorak
