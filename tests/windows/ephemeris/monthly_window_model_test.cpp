// The monthly window's rules: what each box takes as it is left, and the check PRINT
// runs on the whole period before a run may start.

#include "core/messages.h"
#include "windows/ephemeris/monthly_window_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorak {
namespace {

// Builds the fields from the four box texts in the order start month, start year, end month, end
// year, with the Gregorian letter unless a test gives another. The values stay text, so a test can
// hand over blanks, fractions or numbers out of range just as they would be typed. Fields not set
// here, such as the world view, keep their defaults.
MonthlyFields period(std::string sm, std::string sy, std::string em, std::string ey, std::string cal = "G") {
    MonthlyFields f;
    f.start_month = std::move(sm);
    f.start_year = std::move(sy);
    f.end_month = std::move(em);
    f.end_year = std::move(ey);
    f.g_j_monthly = std::move(cal);
    return f;
}

// These lines are compared whole, so the trailing space and the indent count. The later lines are
// indented by 13 spaces, the width of "START YEAR - "; the end-year block below uses 11 for "END
// YEAR - ".
const std::vector<std::string> kBlankStartYear = {"START YEAR - Cannot be left blank or with only spaces ",
                                                  "             0 and negative years are allowed",
                                                  "             NOTE: enter for example year -35 for 36BC"};
const std::vector<std::string> kBlankEndYear = {"END YEAR - Cannot be left blank or with only spaces ",
                                                "           0 and negative years are allowed",
                                                "           NOTE: enter for example year -35 for 36BC"};

// Appends the lists in the order given. A blank year gives three lines and a bad month one, so the
// all-blank case expects 1 + 3 + 1 + 3 = 8 lines in box order.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(MonthlyWindowCheck, EachFaultOfThePeriodHasItsLineInTheOrderOfTheBoxes) {
    struct Case {
        const char* what;
        MonthlyFields fields;
        std::vector<std::string> lines;
    };
    // An empty list means the period is accepted. December 2000 after January 2001 shows that the
    // year outweighs the month: 12 is greater than 1, yet the end is refused as earlier.
    const std::vector<Case> cases = {
        {"a year of months", period("1", "2000", "12", "2000"), {}},
        {"one month", period("7", "2000", "7", "2000"), {}},
        {"Julian, before Christ", period("3", "-35", "4", "-35", "J"), {}},
        {"all blank", period("", "", "", ""),
         joined({{"START MONTH - Invalid entry "}, kBlankStartYear, {"END MONTH - Invalid entry "}, kBlankEndYear})},
        {"month 13 and 0", period("13", "2000", "0", "2001"),
         {"START MONTH - Invalid entry ", "END MONTH - Invalid entry "}},
        {"blank end year only", period("1", "2000", "2", "  "), kBlankEndYear},
        {"end before start", period("2", "2000", "1", "2000"),
         {"END MONTH - The end month lies before the start month "}},
        {"end a year before", period("1", "2001", "12", "2000"),
         {"END MONTH - The end month lies before the start month "}},
        // Years far past what a 16-bit year holds compare as months in 32 bits.
        {"end beyond any year", period("1", "2000", "1", "70000"),
         {"END YEAR - The planetary tables serve the pages up to September 3002 "}},
        {"start before the tables", period("1", "-3001", "1", "2000"),
         {"START YEAR - The planetary tables serve the pages from September -3001 (3002 BC) on "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_monthly_entries(c.fields), c.lines) << c.what;
    }
}

// The months the refusals name are the outermost a run accepts: typed in, they pass,
// and the month beyond each is refused.
TEST(MonthlyWindowCheck, TheMonthsNamedInARefusalAreTheOuterLimitsOfARun) {
    for (const char* calendar : {"G", "J"}) {
        SCOPED_TRACE(calendar);
        // Both ends lie far outside the tables, so one call yields both refusals, the start's
        // first. The size is asserted because both lines are indexed below.
        const auto lines = check_monthly_entries(period("1", "-5000", "1", "9000", calendar));
        ASSERT_EQ(lines.size(), 2u);
        // Reads the month name and year that follow the marker: from "from September -3001 (3002
        // BC) on" it returns 9 and -3001. The marker has to occur in the line, and a space has to
        // follow the name.
        const auto month_of = [](const std::string& line, const std::string& after) {
            const std::size_t at = line.find(after) + after.size();
            std::string rest = line.substr(at);
            const std::string name = rest.substr(0, rest.find(' '));
            rest = rest.substr(rest.find(' ') + 1);
            const std::string year = rest.substr(0, rest.find(' '));
            static const char* names[] = {"", "January", "February", "March",     "April",   "May",      "June",
                                          "July", "August", "September", "October", "November", "December"};
            int month = 0;
            // The empty entry at index 0 makes the index equal the month number. A name that
            // matches nothing leaves 0, which the assertions on both months catch.
            for (int m = 1; m <= 12; ++m) {
                if (name == names[m]) month = m;
            }
            return std::pair<int, int>{month, std::stoi(year)};
        };
        const auto [first_month, first_year] = month_of(lines[0], "from ");
        const auto [last_month, last_year] = month_of(lines[1], "up to ");
        ASSERT_GT(first_month, 0);
        ASSERT_GT(last_month, 0);
        const auto text = [](int v) { return std::to_string(v); };
        // One period running from the first named month to the last must give no line at all, so
        // both limits are themselves inside the range.
        EXPECT_TRUE(check_monthly_entries(period(text(first_month), text(first_year), text(last_month),
                                                 text(last_year), calendar))
                        .empty());
        // Steps one month outwards and wraps at the turn of the year: before January comes 12 of
        // the previous year, after December comes 1 of the next. A first month of September -3001
        // gives August -3001.
        const int before = first_month == 1 ? 12 : first_month - 1;
        const int after = last_month == 12 ? 1 : last_month + 1;
        // The other end is January 2000, well inside the tables, so exactly one line can be put
        // down to the month just outside.
        EXPECT_EQ(check_monthly_entries(period(text(before), text(first_month == 1 ? first_year - 1 : first_year),
                                               "1", "2000", calendar))
                      .size(),
                  1u);
        EXPECT_EQ(check_monthly_entries(period("1", "2000", text(after),
                                               text(last_month == 12 ? last_year + 1 : last_year), calendar))
                      .size(),
                  1u);
    }
}

TEST(MonthlyWindowBoxes, TheBoxesRefuseWhatCannotBeAMonthAYearOrACalendar) {
    RecordingMessages messages;
    // A blank month may be left without a refusal here, although check_monthly_entries reports it
    // as invalid. Leaving the box is thus more lenient than the check on the whole period.
    EXPECT_FALSE(month_box_refused("", messages));
    EXPECT_FALSE(month_box_refused("12", messages));
    EXPECT_TRUE(month_box_refused("13", messages));
    EXPECT_TRUE(month_box_refused("x", messages));
    EXPECT_FALSE(year_box_refused("-35", messages));
    EXPECT_TRUE(year_box_refused("19a5", messages));

    // Starts as true so that the accepted letter has to set it to false; an untouched flag would
    // fail the test.
    bool refused = true;
    EXPECT_EQ(leave_calendar_box("j", messages, refused), "J");
    EXPECT_FALSE(refused);
    messages.clear();
    // A refused letter still comes back in upper case. The messages were cleared just before, so
    // the text checked below belongs to this refusal.
    EXPECT_EQ(leave_calendar_box("x", messages, refused), "X");
    EXPECT_TRUE(refused);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().text, "Enter G for Gregorian or J for Julian date");
}

TEST(MonthlyWindowRequest, TheRunTakesTheFieldsAsNumbersAndTheCalendarLetter) {
    // "2.6" must become 3, which shows rounding to the nearest whole month and not cutting off.
    // The small "g" must come out as "G", and the negative year keeps its sign.
    MonthlyFields f = period("2.6", "-35", "12", "1999", "g");
    f.world_view = "Heliocentric";
    f.phenomena = true;
    const MonthlyRequest r = monthly_request(f);
    EXPECT_EQ(r.start_month, 3);
    EXPECT_EQ(r.start_year, -35);
    EXPECT_EQ(r.end_month, 12);
    EXPECT_EQ(r.end_year, 1999);
    EXPECT_EQ(r.calendar, "G");
    EXPECT_EQ(r.world_view, "Heliocentric");
    EXPECT_TRUE(r.phenomena);
    EXPECT_EQ(monthly_request(period("1", "1", "1", "1", "J")).calendar, "J");
    EXPECT_EQ(monthly_chart_key(1), "monthly ephemeris");
    EXPECT_EQ(monthly_chart_key(2), "star calender");
}

}  // namespace
}  // namespace velmorak
