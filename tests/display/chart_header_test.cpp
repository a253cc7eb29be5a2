// The chart data header: its lines, and what it draws on paper and on the screen.

#include "display/chart_fixture.h"

#include <set>

namespace velmorak::testing {
namespace {

using ChartHeader = ChartFixture;

// The event name is cut at a colon only when at least two characters stand before it: "12:30"
// becomes "12", while "1:30", with its colon in second place, stays whole. Titles and first names
// made of blanks are left out like empty ones, and the view name is added only when show_view is
// true.
TEST_F(ChartHeader, TitleLine) {
    struct Case {
        const char* event;
        const char* title;
        const char* first;
        const char* version;
        bool show_view;
        const char* expected;
    } cases[] = {
        {"Birth", "  ", " ", "", false, "Birth of Smith"},
        {"Birth: twin A", "", "Anna", "", false, "Birth of Anna Smith"},
        {"Birth", "Dr", "Anna", "2", true, "Birth of (Dr) Anna Smith (V. 2) - Geocentric"},
        {"12:30", "", "", "", false, "12 of Smith"},
        {"1:30", "", "", "", false, "1:30 of Smith"},
        {"Ev", "", "", "", false, "Ev of Smith"},
    };
    for (const Case& c : cases) {
        // This has to be a reference, since the title function reads the same column back out of
        // slots.
        auto& e = slots.columns(1);
        e[1] = c.event;
        e[3] = c.title;
        e[5] = c.first;
        e[2] = c.version;
        EXPECT_EQ(chart_header_title(slots, 1, "Geocentric", c.show_view), c.expected);
    }
}

// Kinds Z and L ignore the daylight-saving field, though it holds "1" in both cases. Under M the
// amounts 0, 0.5 and blank add no text, 1 has a wording of its own, and 1.5 and 2 are written out
// as given.
TEST_F(ChartHeader, TimeLineByTimeKindAndDaylightSaving) {
    struct Case {
        const char* kind;
        const char* dst;
        const char* ending;
    } cases[] = {
        {"Z", "1", ", Time Zone GMT"},
        {"L", "1", ", Local Time"},
        {"M", "1", ", Meridian 0W0, One hour daylight saving time"},
        {"M", "2", ", Meridian 0W0, Daylight Saving Time 2 hours"},
        {"M", "1.5", ", Meridian 0W0, Daylight Saving Time 1.5 hours"},
        {"M", "0", ", Meridian 0W0"},
        {"M", "0.5", ", Meridian 0W0"},
        {"M", " ", ", Meridian 0W0"},
    };
    for (const Case& c : cases) {
        slots.at(24, 1) = c.kind;
        slots.at(28, 1) = c.dst;
        // The clock part is built with the same formatter and setting, so only the ending is
        // compared as literal text.
        EXPECT_EQ(chart_header_time_line(slots, 1, chart_sources.date_clock),
                  "Time: " + format_clock_time("14", "5", "0", chart_sources.date_clock) + c.ending)
            << c.kind << " " << c.dst;
    }
}

TEST_F(ChartHeader, DateAndPlaceLines) {
    struct Case {
        const char* calendar;
        const char* name;
    } cases[] = {{"G", "Gregorian"}, {"J", "Julian"}, {"g", "Julian"}, {"", "Julian"}};
    // Only a capital G counts as Gregorian; a small g and an empty field both fall to Julian.
    for (const Case& c : cases) {
        slots.at(18, 1) = c.calendar;
        EXPECT_EQ(chart_header_date_line(slots, 1, 4.0, chart_sources.date_clock),
                  std::string("Date: Thursday, MAR 15, 1990, ") + c.name);
    }
    // The date is unchanged but 7.0 gives Sunday, so the weekday comes from the argument and not
    // from the date. Fourteen characters cover just "Date: Sunday, ".
    EXPECT_EQ(chart_header_date_line(slots, 1, 7.0, chart_sources.date_clock).substr(0, 14),
              "Date: Sunday, ");
    EXPECT_EQ(chart_header_place_line(slots, 1, false),
              "At London, Latitude 51N30', Longitude 0W7'");
    EXPECT_EQ(chart_header_place_line(slots, 1, true),
              "At London, Latitude 51N30'10\", Longitude 0W7'20\"");
}

TEST_F(ChartHeader, DrawsOnlyOnPaperAndStepsDownByLevel) {
    float y = 100.0f;
    display_chart_header(context, y, 3, "Geocentric", 0, 1000, true);
    EXPECT_FLOAT_EQ(y, 100.0f);
    EXPECT_TRUE(chart.drawings().empty());
    EXPECT_TRUE(printer.paper.drawings().empty());

    on_paper();
    display.chart_scale = 10.0f;
    display.world_view = "Geocentric";
    calculation.houses.houses_in_use = "Placidus";
    // In hours: 0.2625 of an hour is 15.75 minutes, which gives the 13:15:45 expected below.
    calculation.time.local_sidereal_time = 13.2625;
    // Recorder: text lines are 1.15 em high, an em 20 twips per point, times 0.95.
    const float hT = 12.0f * 20.0f * 1.15f * 0.95f;
    const float h = 10.0f * 20.0f * 1.15f * 0.95f;
    struct Case {
        int level;
        bool show_view;
        float steps;
        int lines;
    } cases[] = {{1, true, 0, 1}, {2, true, 3, 4}, {3, false, 5, 5}, {3, true, 6, 6}};
    // With hT at 262.2 and h at 218.5, level 3 with the view ends at 100 + 262.2 + 6 * 218.5 =
    // 1673.2. Level 3 takes one more step than it has lines below the title, so steps and lines
    // are checked apart.
    for (const Case& c : cases) {
        printer.paper.clear();
        y = 100.0f;
        display_chart_header(context, y, c.level, "Geocentric", 0, 1000, c.show_view);
        EXPECT_NEAR(y, 100.0f + hT + c.steps * h, 0.01) << c.level;
        // Pieces of one line share their vertical position, so the set counts lines and not text
        // calls.
        std::set<double> rows;
        for (const RecordedCall& call : printer.paper.of("text")) rows.insert(call.args[1]);
        EXPECT_EQ(static_cast<int>(rows.size()), c.lines) << c.level;
    }
    // The last case: the person's name in the name colour, the house system on the
    // sidereal-time line, the zodiac line last.
    std::string all;
    // The bar marks where one text call ends, which lets the searches below also prove that the
    // name is drawn as a piece of its own.
    for (const RecordedCall& call : printer.paper.of("text")) {
        all += call.text + "|";
        if (call.text == "Anna Smith") {
            EXPECT_EQ(call.fore, sources.colour_sets["Paper"]["name_outside"]);
        }
    }
    EXPECT_NE(all.find("Birth of |Anna Smith| - Geocentric|"), std::string::npos) << all;
    EXPECT_NE(all.find("Sidereal Time  13:15:45|,  House System: Placidus|"), std::string::npos) << all;
    EXPECT_NE(all.find("Zodiac: Tropical, Aspect set: Standard|"), std::string::npos) << all;

    // Heliocentric: no house system; a sidereal zodiac adds the vernal point.
    printer.paper.clear();
    display.world_view = "Heliocentric";
    option_set.current_zodiac = "Fagan";
    y = 0;
    display_chart_header(context, y, 3, "Heliocentric", 0, 1000, true);
    all.clear();
    for (const RecordedCall& call : printer.paper.of("text")) all += call.text + "|";
    EXPECT_EQ(all.find("House System"), std::string::npos);
    EXPECT_NE(all.find("Sidereal Time  13:15:45, Vernal Point |"), std::string::npos) << all;
}

// The calculation keeps the sidereal time unreduced; the header shows it within one day.
TEST_F(ChartHeader, TheSiderealTimeIsShownWithinOneDay) {
    expect_sidereal_time_within_one_day(
        [this](float& y) { display_chart_header(context, y, 3, "Geocentric", 0, 1000, true); });
}

}  // namespace
}  // namespace velmorak::testing
