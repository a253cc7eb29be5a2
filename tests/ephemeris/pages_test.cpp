// Whole monthly ephemeris and star calendar runs of the test data folder drawn on a
// recording printer: how months share pages, the rows of a table, the motion marks
// of a real retrograde Mercury, the titles of years before Christ, the progress and
// CANCEL of a run; and the boxed lists and the wheel of the month's motion.

#include "offline_ephemeris.h"

#include "core/constant_tables.h"
#include "data/option_database.h"
#include "data/option_views.h"
#include "display/canvas.h"
#include "display/canvas_fixture.h"
#include "display/chart_context.h"
#include "ephemeris/ephemeris_page_parts.h"
#include "ephemeris/ephemeris_wheels.h"
#include "ephemeris/monthly_ephemeris.h"
#include "ephemeris/star_calendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace velmorak {
namespace {

class RecordingEphemerisHost : public EphemerisHost {
public:
    std::vector<int> percents;
    int yields = 0;
    int cancel_at = -1;  // the yield after which the user cancels; -1 never
    bool progress_visible = false;
    void show_progress(bool visible) override { progress_visible = visible; }
    void set_progress(int percent) override { percents.push_back(percent); }
    void yield() override { ++yields; }
    bool cancel_requested() override { return cancel_at >= 0 && yields > cancel_at; }
};

struct EphemerisPages : testing::CanvasFixture {
    testing::OfflineEphemeris ephemeris{messages};
    OfflineBiography& offline = ephemeris.offline;
    std::string aspect_set_name = "Standard";
    SimpleChartSources chart_sources;
    ChartDrawingState drawing;
    ChartContext wheels{canvas,     offline.calculation, offline.slots, offline.current, offline.zodiac,
                        aspect_set_name, chart_sources,  drawing,       {},              {}};
    RecordingEphemerisHost host;

    bool open(const std::string& world_view = "Geocentric") {
        if (!ephemeris.open(world_view)) return false;
        display.print_to_printer = true;
        return true;
    }

    // Runs the pages of a period to the recording printer and ends the document.
    void run(bool star_calendar, MonthlyRequest r) {
        offline.calculation_context->world_view = r.world_view;
        display.print_to_printer = true;
        pages_before = printer.pages_emitted;
        EphemerisContext context{wheels,
                                 *offline.calculation_context,
                                 offline.aspect_set,
                                 offline.chart_options,
                                 zodiac_table_lookup(offline.chart_options.zodiac_recordset.get()),
                                 offline.zodiac,
                                 offline.current,
                                 {},
                                 host};
        if (star_calendar) {
            display_star_calendar(context, r);
        } else {
            display_monthly_ephemeris(context, r);
        }
        finish_printing(canvas);
    }

    static MonthlyRequest period(int start_month, int start_year, int end_month, int end_year, bool phenomena = false,
                                 const char* calendar = "G") {
        MonthlyRequest r;
        r.start_month = start_month;
        r.start_year = start_year;
        r.end_month = end_month;
        r.end_year = end_year;
        r.phenomena = phenomena;
        r.calendar = calendar;
        return r;
    }

    const std::vector<RecordedCall>& calls() const { return printer.paper.calls; }
    // The pages of the last run's document.
    int pages() const { return printer.pages_emitted - pages_before; }
    int pages_before = 0;
    std::vector<const RecordedCall*> texts_containing(const std::string& part) const {
        std::vector<const RecordedCall*> out;
        for (const RecordedCall& c : calls()) {
            if (c.op == "text" && c.text.find(part) != std::string::npos) out.push_back(&c);
        }
        return out;
    }
    // The text at the left of the row of y whose text starts a day row ("21 MO").
    std::string day_at(double y) const {
        for (const RecordedCall& c : calls()) {
            if (c.op == "text" && c.args[1] == y && c.text.size() == 5 && c.text[2] == ' ') return c.text;
        }
        return "";
    }
};

#define VELMORAK_OPEN_PAGES(world_view) \
    if (!open(world_view)) GTEST_SKIP() << "no option.mdb or planet tables in VELMORAK_TEST_DATA (./test.sh builds them)"

TEST_F(EphemerisPages, MonthsShareAPageInTwosWithoutPhenomenaAndTakeOneEachWithThem) {
    VELMORAK_OPEN_PAGES("Geocentric");
    struct Case {
        MonthlyRequest r;
        std::size_t tables;
        int pages;
    };
    for (const Case& c : {Case{period(1, 2000, 1, 2000), 1, 1}, Case{period(1, 2000, 2, 2000), 2, 1},
                          Case{period(11, 2000, 1, 2001), 3, 2}, Case{period(1, 2000, 2, 2000, true), 2, 2}}) {
        printer.paper.calls.clear();
        run(false, c.r);
        EXPECT_EQ(texts_containing("Monthly Ephemeris for").size(), c.tables)
            << c.r.start_month << "/" << c.r.start_year << " " << c.r.phenomena;
        EXPECT_EQ(pages(), c.pages) << c.r.start_month << "/" << c.r.start_year << " " << c.r.phenomena;
    }
    // The period's last table is its last month, whole.
    EXPECT_EQ(texts_containing("FEBRUARY  2000").size(), 1u);
    EXPECT_EQ(texts_containing("29 TU").size(), 1u);
    EXPECT_TRUE(texts_containing("MARCH").empty());
}

// January 2000 begins on a Saturday: its Sundays are the 2nd, 9th, 16th, 23rd and
// 30th, each row ruled along its top, and no other day row is but the first, whose top
// is the rule under the heading.
TEST_F(EphemerisPages, EverySundayRowIsRuledAlongItsTop) {
    VELMORAK_OPEN_PAGES("Geocentric");
    run(false, period(1, 2000, 1, 2000));
    std::vector<std::string> ruled;
    for (const RecordedCall& c : calls()) {
        if (c.op != "line" || c.args[1] != c.args[3]) continue;
        const std::string day = day_at(c.args[1]);
        if (!day.empty()) ruled.push_back(day);
    }
    std::sort(ruled.begin(), ruled.end());
    EXPECT_EQ(ruled, (std::vector<std::string>{" 1 SA", " 2 SU", " 9 SU", "16 SU", "23 SU", "30 SU"}));
    EXPECT_EQ(texts_containing(" 1 SA").size(), 1u);
    EXPECT_EQ(texts_containing("31 MO").size(), 1u);
}

// Mercury turned retrograde at 12:50 UT on 21 February 2000 and direct at 16:40 on 14
// March: at 0 h the motion from the day before to the day after is first backwards on
// the 22nd ("R") and forwards again on 15 March ("D"); a table that begins during the
// retrograde marks its first row "R".
TEST_F(EphemerisPages, ARetrogradeMercuryIsMarkedWhereItTurnsAndOnTheFirstRow) {
    VELMORAK_OPEN_PAGES("Geocentric");
    run(false, period(2, 2000, 3, 2000));
    const std::string mercury = "   " + glyph_text(glyph_bodies[2]);
    const std::string venus = "   " + glyph_text(glyph_bodies[3]);
    double from = 0.0, to = 0.0;
    for (const RecordedCall& c : calls()) {
        if (c.op == "text" && c.text == mercury) from = c.args[0];
        if (c.op == "text" && c.text == venus) to = c.args[0];
    }
    ASSERT_LT(from, to);
    std::vector<std::string> marks;
    for (const RecordedCall& c : calls()) {
        if (c.op == "text" && (c.text == "R" || c.text == "D") && c.args[0] > from && c.args[0] < to) {
            marks.push_back(day_at(c.args[1]) + " " + c.text);
        }
    }
    // Each table marks its first row afresh.
    EXPECT_EQ(marks, (std::vector<std::string>{"22 TU R", " 1 WE R", "15 WE D"}));

    printer.paper.calls.clear();
    run(false, period(3, 2000, 3, 2000));
    marks.clear();
    for (const RecordedCall& c : calls()) {
        if (c.op == "text" && (c.text == "R" || c.text == "D") && c.args[0] > from && c.args[0] < to) {
            marks.push_back(day_at(c.args[1]) + " " + c.text);
        }
    }
    EXPECT_EQ(marks, (std::vector<std::string>{" 1 WE R", "15 WE D"}));
}

TEST_F(EphemerisPages, YearsBeforeChristAreTitledAsSuch) {
    VELMORAK_OPEN_PAGES("Geocentric");
    run(false, period(12, 0, 1, 1, false, "J"));
    EXPECT_EQ(texts_containing("DECEMBER  1 BC  Julian at 0 hours UT").size(), 1u);
    EXPECT_EQ(texts_containing("JANUARY  1  Julian").size(), 1u);
    printer.paper.calls.clear();
    run(true, period(3, -35, 3, -35, false, "J"));
    EXPECT_EQ(texts_containing("MARCH  36 BC  Julian").size(), 2u);  // both tables
}

TEST_F(EphemerisPages, ProgressRisesToTheEndAndCancelKeepsThePagesDrawn) {
    VELMORAK_OPEN_PAGES("Geocentric");
    run(false, period(1, 2000, 6, 2000));
    ASSERT_FALSE(host.percents.empty());
    EXPECT_TRUE(std::is_sorted(host.percents.begin(), host.percents.end()));
    EXPECT_GE(host.percents.back(), 80);
    EXPECT_FALSE(host.progress_visible);
    EXPECT_EQ(pages(), 3);

    printer.paper.calls.clear();
    host = {};
    host.cancel_at = 40;  // during the second month
    run(false, period(1, 2000, 6, 2000));
    EXPECT_EQ(texts_containing("Monthly Ephemeris for").size(), 2u);
    EXPECT_EQ(pages(), 1);
    EXPECT_FALSE(host.progress_visible);
}

TEST_F(EphemerisPages, TheStarCalendarDrawsBothTablesOfEveryMonthOnAPageOfItsOwn) {
    VELMORAK_OPEN_PAGES("Geocentric");
    run(true, period(1, 2001, 3, 2001));
    EXPECT_EQ(pages(), 3);
    EXPECT_EQ(texts_containing("SIDEREAL  GEOCENTRIC  LONGITUDES").size(), 3u);
    EXPECT_EQ(texts_containing("SIDEREAL  HELIOCENTRIC  LONGITUDES").size(), 3u);
    // The option set leaves the Moon's node out of charts; the table has its column.
    ASSERT_EQ(offline.current.moon_node, 0);
    const std::string node_heading = "   " + glyph_text(glyph_points_f[2]) + glyph_text(glyph_points_f[3]) +
                                     glyph_text(glyph_moon_nodes[0]);
    EXPECT_EQ(std::count_if(calls().begin(), calls().end(),
                            [&](const RecordedCall& c) { return c.op == "text" && c.text == node_heading; }),
              3);
}

// The star calendar's two tables and its boxed lists below them share one font, made
// small enough that the widest of them fits between the page's margins.
TEST_F(EphemerisPages, TheStarCalendarsTablesAndBoxesStayInsideThePage) {
    VELMORAK_OPEN_PAGES("Geocentric");
    run(true, period(1, 2001, 1, 2001));
    const double right = display.drawing_area[area::right];
    const double left = display.drawing_area[area::left];
    double widest = 0.0;
    for (const RecordedCall& c : calls()) {
        if (c.op != "line") continue;
        widest = std::max({widest, c.args[0], c.args[2]});
        EXPECT_GE(std::min(c.args[0], c.args[2]), left - 0.01);
    }
    EXPECT_LE(widest, right + 0.01);
    EXPECT_GT(widest, left + 0.9 * (right - left)) << "the widest table fills the page's width";
    // No text runs into the next one on its row (the recording surface gives each byte of
    // a text its font's width), nor past the right edge.
    std::map<double, std::vector<const RecordedCall*>> rows;
    for (const RecordedCall& c : calls()) {
        if (c.op == "text") rows[c.args[1]].push_back(&c);
    }
    auto end_of = [](const RecordedCall& c) {
        const double per = c.font == FontKind::Text ? RecordingSurface::kTextWidth : RecordingSurface::kSymbolWidth;
        return c.args[0] + static_cast<double>(c.text.size()) * per * c.font_size * 20.0;
    };
    int overlaps = 0;
    for (auto& [y, texts] : rows) {
        std::sort(texts.begin(), texts.end(), [](auto* a, auto* b) { return a->args[0] < b->args[0]; });
        for (std::size_t k = 0; k < texts.size(); ++k) {
            const double next = k + 1 < texts.size() ? texts[k + 1]->args[0] : right;
            if (end_of(*texts[k]) > next + 0.01) {
                ++overlaps;
                ADD_FAILURE() << "\"" << texts[k]->text << "\" at " << texts[k]->args[0] << ", " << y << " runs to "
                              << end_of(*texts[k]) << " past " << next;
            }
            if (overlaps > 5) return;
        }
    }
}

// ---- The boxed lists -------------------------------------------------------------

// A list of three columns of two places: entries of the month only, the day written
// once for entries of one day, an entry at 0 h of the 1st in the month it opens and
// one at 0 h of the next month's 1st kept for that month.
TEST_F(EphemerisPages, TheBoxedListPrintsTheMonthsEntriesAndKeepsLaterOnes) {
    const double start = 2451544.5;  // 1 January 2000
    const double next = start + 31.0;
    MonthPhenomena list{{start - 0.5, "old"}, {start, "first"}, {start + 4.25, "a"}, {start + 4.75, "b"},
                        {next, "later"}};
    EntryColumns columns;
    columns.row_height = 10.0f;
    columns.column_width = 100.0f;
    columns.capacity = {2, 2, 2};
    columns.text_offset = 20.0f;
    columns.time_offset = 60.0f;
    display.print_to_printer = false;
    EXPECT_EQ(print_month_entries(canvas, list, start, next, columns, "G", {}), 3);
    // Each entry is its day, its text and its clock time (written as the date options say).
    std::vector<std::string> drawn;
    for (const RecordedCall& c : chart.calls) {
        if (c.op == "text") drawn.push_back(c.text);
    }
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_EQ(drawn[0] + "|" + drawn[1] + "|" + drawn[3] + "|" + drawn[4] + "|" + drawn[6] + "|" + drawn[7],
              " 1|first| 5|a|  |b");
    EXPECT_NE(drawn[5], drawn[8]);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text, "later");
}

TEST_F(EphemerisPages, AMonthOverflowingItsBoxesSaysHowManyWereLeftOut) {
    const double start = 2451544.5;
    MonthPhenomena list;
    for (int k = 0; k < 9; ++k) list.push_back({start + k, "e" + std::to_string(k)});
    EntryColumns columns;
    columns.row_height = 10.0f;
    columns.column_width = 100.0f;
    columns.capacity = {3, 2};
    display.print_to_printer = false;
    EXPECT_EQ(print_month_entries(canvas, list, start, start + 31.0, columns, "G", {}), 5);
    std::vector<std::string> entries;
    for (const RecordedCall& c : chart.calls) {
        if (c.op == "text" && (c.text[0] == 'e' || c.text[0] == '+')) entries.push_back(c.text);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"e0", "e1", "e2", "e3", "+5 more"}));
}

// ---- The wheel of the month's motion ---------------------------------------------

// The lines a wheel draws beyond those of a wheel without tracks (start = end).
TEST_F(EphemerisPages, TheWheelTracksEveryBodyButTheMoonOneLineAStep) {
    VELMORAK_OPEN_PAGES("Geocentric");
    display.print_to_printer = false;
    const ChartInputs inputs = chart_inputs(*offline.calculation_context);
    const double start = 2451544.5;
    const auto lines = [&](double end, float step) {
        chart.calls.clear();
        draw_ephemeris_wheel(wheels, WheelView::geocentric, inputs, 100.0f, 500.0f, 100.0f, start, end, step);
        return static_cast<int>(std::count_if(chart.calls.begin(), chart.calls.end(),
                                              [](const RecordedCall& c) { return c.op == "line"; }));
    };
    const int none = lines(start, 1.0f);
    // Ten tracked entries of the display list, the Moon without a track.
    EXPECT_EQ(lines(start + 31.0, 1.0f) - none, 9 * 31);
    EXPECT_EQ(lines(start + 31.0, 0.0f) - none, 9);
    EXPECT_EQ(lines(start + 31.0, -1.0f) - none, 9);
}

}  // namespace
}  // namespace velmorak
