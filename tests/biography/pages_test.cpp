// The pages of a biography listing on the recording surface: the column layouts, the
// page heading and the printed run's opening block, the rows with their labels, ages
// and phenomenon texts, the move to the next column and page, and the page items.

#include "biography/phenomena_page.h"
#include "core/calculation_state.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/time_calendar.h"
#include "data/aspect_set.h"
#include "data/chart_options.h"
#include "data/chart_slots.h"
#include "display/canvas.h"
#include "display/recording_surface.h"
#include "biography/display_biography.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// Builds the one-byte string that the glyph texts are made of. Codes above 127 have to be narrowed
// to char, so the expected texts are compared byte for byte with what the page draws.
std::string g(int code) { return std::string(1, static_cast<char>(code)); }

// The fraction 9.5 / 24 is 09:30. Columns 15 to 20 of the chart slot spell out the same date,
// calendar and time as text, so change both together or the headings and the ages will speak of
// different moments.
const double kEvent = julian_day(14, 3, 1987, "G", 9.5 / 24.0);

// A biography window of 1000 x 800 twips and a printed page of 2000 x 3000, drawn in
// one colour; an event in slot 1 and a two-aspect set.
struct Pages {
    // Members are built in the order they are declared. The canvas is given display, sources and
    // messages, and the page is given the canvas, slots, aspects, options and state, so each has
    // to stay below what it is built from.
    RecordingMessages messages;
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingSurface ab{SurfaceKind::Window, 1000, 800};
    RecordingPrintControl printer{2000, 3000};
    Canvas canvas{display, sources, messages};
    ChartSlots slots;
    AspectSet aspects;
    CurrentOptionSet options;
    CalculationState state;
    BiographyRun run;
    KindValues& values = run.values_of('T');
    PhenomenaPage page{PhenomenaPageInputs{canvas, slots, aspects, options, state, true, {}}};

    Pages() {
        // The display keeps the addresses of this object's own window and printer. A copied Pages
        // would still draw on the surfaces of the one it was copied from, so each test uses its
        // fixture in place.
        display.surfaces.ab_display = &ab;
        display.surfaces.printer = &printer;
        display.display_destination = "AB";
        options.current_zodiac = "Tropical";
        run.kind_code = 'T';
        run.world_view = "Geocentric";
        run.radical_julian_day = kEvent;
        auto& s = slots.columns(1);
        // Pairs of column number and text. Columns 2, 3 and 5 are the version, the title and the
        // first name, which the heading tests overwrite. Columns 38 to 40 hold the same day, 4
        // June 1986, that the sub-heading test sets as the epoch.
        const std::pair<int, const char*> fields[] = {
            {2, ""},     {3, ""},    {4, "Holst"}, {5, "Imogen"}, {6, "London"}, {7, "51"},   {8, "N"},
            {9, "30"},   {10, "0"},  {11, "0"},    {12, "W"},     {13, "7"},     {14, "0"},   {15, "14"},
            {16, "3"},   {17, "1987"}, {18, "G"},  {19, "9"},     {20, "30"},    {21, "0"},   {23, "GMT"},
            {24, "Z"},   {25, "0"},  {26, "W"},    {27, "0"},     {28, "0"},     {29, "London"}, {38, "4"},
            {39, "6"},   {40, "1986"}, {41, "21"}, {42, "12"},    {43, "0"}};
        for (const auto& [c, v] : fields) s[static_cast<std::size_t>(c)] = v;
        aspects.aspect_set_name = "Standard";
        // Entry 0 of each list below is a filler, so a count of 2 means entries 1 and 2: the
        // conjunction CO at 0 degrees and the square SQ at 90. All lists have to keep the same
        // order and length.
        aspects.aspect_count = 2;
        aspects.aspect_angles = {0.0f, 0.0f, 90.0f};
        aspects.aspect_set_glyphs = {"", g(192), g(197)};
        aspects.aspect_digraphs = {"", "CO", "SQ"};
        aspects.orbs_sun = {0.0f, 8.0f, 6.0f};
        aspects.orbs_moon = {0.0f, 8.0f, 6.0f};
        aspects.orbs_planets = {0.0f, 6.0f, 5.0f};
        // The square's orb is 0 here on purpose: the sub-heading test expects an empty box for it.
        aspects.orbs_elements = {0.0f, 1.0f, 0.0f};
        aspects.orbs_stars = {0.0f, 1.0f, 0.0f};
    }

    // The layout of a run of this kind on the screen or on paper.
    bool layout(const char* format, char kind = 'T', bool paper = false) {
        // The order matters. The kind is stored first because kind_values() looks it up later, the
        // paper flag comes before the margins because it decides their percentages, and the
        // margins come before the columns because the column width is a share of the area between
        // them. The result is false for a format that is not accepted.
        run.kind_code = kind;
        display.print_to_printer = paper;
        set_biography_margins(canvas, paper ? 2000.0f : 1000.0f, paper ? 3000.0f : 800.0f);
        return page.set_up_columns(run, run.values_of(kind), format);
    }
    // Follows the kind of the latest layout() call, so a reference taken before a layout of
    // another kind belongs to the earlier kind.
    KindValues& kind_values() { return run.values_of(run.kind_code); }

    // Reads the window only. Text of a printed run is recorded on printer.paper, and tests of
    // paper have to look there.
    std::vector<RecordedCall> texts() const {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : ab.calls) {
            if (c.op == "text") out.push_back(c);
        }
        return out;
    }
    bool drew(const std::string& text) const {
        const auto t = texts();
        return std::any_of(t.begin(), t.end(), [&](const RecordedCall& c) { return c.text == text; });
    }
    // Gives the first match in drawing order, or null when the text was not drawn. The pointer
    // leads into the recorded calls, so use it before drawing more or clearing the surface.
    const RecordedCall* find(const std::string& text) const {
        for (const RecordedCall& c : ab.calls) {
            if (c.op == "text" && c.text == text) return &c;
        }
        return nullptr;
    }

    // An aspect of Mars to the radical Sun at a chart time.
    static PhenomenonRecord aspect(double time) {
        // The longitudes keep their defaults, which the full row shows as 0 degrees and 0 minutes.
        // Both times are equal, so the date and the age are worked out from one moment. The glyph
        // and code match entry 2 of the aspect set.
        PhenomenonRecord r;
        r.code = "B";
        r.time = r.lifetime_time = time;
        r.name_1 = g(165);
        r.name_2 = g(161);
        r.mark_1 = r.mark_2 = " ";
        r.aspect_glyph = g(197);
        r.aspect_code = "SQ";
        return r;
    }
    // The row is taken by value, so nothing done to it while writing reaches the caller's record.
    bool write(PhenomenonRecord row) { return page.write_phenomenon(run, kind_values(), row); }
};

TEST(BiographyEntry, MarginsLeaveOnePercentOnTheScreenAndFiveOnPaperWithMoreAtTheFoot) {
    Pages p;
    set_biography_margins(p.canvas, 1000.0f, 800.0f);
    // A reference, so the later checks see the paper margins without fetching the area again.
    const auto& a = p.display.drawing_area;
    EXPECT_EQ(a[area::left], 10.0f);
    EXPECT_EQ(a[area::right], 990.0f);
    EXPECT_EQ(a[area::top], 8.0f);
    EXPECT_EQ(a[area::bottom], 792.0f);
    p.display.print_to_printer = true;
    set_biography_margins(p.canvas, 2000.0f, 3000.0f);
    EXPECT_EQ(a[area::left], 100.0f);
    EXPECT_EQ(a[area::right], 1900.0f);
    EXPECT_EQ(a[area::top], 150.0f);
    // The foot leaves 225 of 3000 twips, which is 7.5 percent, against 150 or 5 percent at the
    // top.
    EXPECT_EQ(a[area::bottom], 2775.0f);
    EXPECT_EQ(a[area::page_bottom], 2775.0f) << "the saved copy";
}

TEST(PhenomenaColumns, TheFontAndTabsFollowTheCountAndTheKind) {
    struct Case {
        const char* format;
        char kind;
        float divisor;
        // The tabs are fractions of the column width, and 0 stands for a field the format has no
        // tab for. With four columns, for example, the age has none, and in the five-column case
        // of kind B the second date has gone as well.
        float time_tab, second_date_tab, age_tab, planet_1_tab, phenomenon_tab;
    } cases[] = {
        {"1 Column", 'B', 1200.0f, 0.09f, 0.18f, 0.42f, 0.53f, 0.75f},
        {"1 Column", 'T', 1200.0f, 0.09f, 0.0f, 0.16f, 0.33f, 0.62f},
        {"2 Columns", 'P', 730.0f, 0.04f, 0.14f, 0.0f, 0.45f, 0.80f},
        {"2 Columns", 'T', 730.0f, 0.13f, 0.0f, 0.0f, 0.27f, 0.63f},
        {"3 Columns", 'B', 450.0f, 0.06f, 0.22f, 0.0f, 0.0f, 0.72f},
        {"4 Columns", 'T', 400.0f, 0.22f, 0.0f, 0.0f, 0.0f, 0.45f},
        {"5 Columns", 'B', 250.0f, 0.14f, 0.0f, 0.0f, 0.0f, 0.45f},
        {"8 Columns", 'T', 250.0f, 0.14f, 0.0f, 0.0f, 0.0f, 0.45f},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so no tab or font size can be left over from the format
        // before.
        Pages p;
        ASSERT_TRUE(p.layout(c.format, c.kind)) << c.format;
        const PageState& page = p.kind_values().page;
        // The screen margins leave 990 - 10 = 980 twips. Two columns are therefore 490 wide, the
        // font is 490 / 730 = 0.67 points, and a time tab of 0.13 falls at 63.7 twips.
        const float width = 980.0f / static_cast<float>(output_format_columns(c.format));
        EXPECT_FLOAT_EQ(page.column_width, width) << c.format;
        EXPECT_FLOAT_EQ(p.ab.font_size, width / c.divisor) << c.format;
        // A point is 20 twips. In one column the font is 980 / 1200 = 0.817 points, so the line is
        // 1.15 * 20 * 0.817 * 0.85, or about 15.97 twips.
        EXPECT_FLOAT_EQ(page.line_height, static_cast<float>(1.15 * 20.0 * p.ab.font_size) * 0.85f) << c.format;
        EXPECT_FLOAT_EQ(page.tabs.time, c.time_tab * width) << c.format << " " << c.kind;
        EXPECT_FLOAT_EQ(page.tabs.second_date, c.second_date_tab * width) << c.format << " " << c.kind;
        EXPECT_FLOAT_EQ(page.tabs.age, c.age_tab * width) << c.format << " " << c.kind;
        EXPECT_FLOAT_EQ(page.tabs.planet_1, c.planet_1_tab * width) << c.format << " " << c.kind;
        EXPECT_FLOAT_EQ(page.tabs.phenomenon, c.phenomenon_tab * width) << c.format << " " << c.kind;
    }
    Pages p;
    // A count outside the accepted formats and an empty text are both refused rather than replaced
    // by a default layout.
    EXPECT_FALSE(p.layout("7 Columns"));
    EXPECT_FALSE(p.layout(""));
}

TEST(PageHeading, TitleAndNameShareALineWhenTheyFitAndThePageNumberStandsAtTheRight) {
    struct Case {
        char kind;
        const char* title;
        const char* version;
        const char* first_name;
        const char* name;
        bool two_lines;
    } cases[] = {
        {'T', "GEOCENTRIC TRANSITS of: ", "", "", "Holst", false},
        {'P', "Solar Arc directions of:", "2", "Imogen", "Holst, Imogen (Version 2)", false},
        {'B', "PRENATAL GEOCENTRIC Astrological Biography of: ", "", "Imogen Christiane Maria Theresia Gustava Adelheid Sophie",
         "Holst, Imogen Christiane Maria Theresia Gustava Adelheid Sophie", true},
    };
    for (const Case& c : cases) {
        Pages p;
        p.layout("1 Column", c.kind);
        // Both options are set for all three kinds, yet the title of kind T shows neither: solar
        // arc appears only in the title of kind P, and prenatal only in that of kind B.
        p.run.parameters.pr_solar_arc = -1;
        p.run.parameters.prenatal = -1;
        p.slots.columns(1)[2] = c.version;
        p.slots.columns(1)[5] = c.first_name;
        // A leftover item, so that the empty list after the heading shows that the heading cleared
        // it.
        p.run.page_items.push_back(PageItem{});
        float y = 8.0f;
        p.page.ab_heading(p.run, 1, y, 0.85f, 7);
        EXPECT_TRUE(p.run.page_items.empty()) << "a screen page starts without items";
        const RecordedCall* title = p.find(c.title);
        const RecordedCall* name = p.find(c.name);
        const RecordedCall* number = p.find("Page 7");
        ASSERT_TRUE(title && name && number) << c.title;
        // The heading moves down one line before it draws: with h about 15.97 and y starting at 8,
        // the title stands at about 23.97. In the two-line case the name takes the line below.
        const double h = 1.15 * 20.0 * p.ab.font_size * 0.85;
        EXPECT_NEAR(title->args[1], 8.0 + h, 1e-3);
        if (c.two_lines) {
            EXPECT_EQ(name->args[0], 10.0);
            EXPECT_NEAR(name->args[1], 8.0 + 2.0 * h, 1e-3);
        } else {
            // The recording surface counts half the font size for each character. At 0.817 points
            // that is 8.17 twips, so a title of 24 characters puts the name at about 10 + 196 =
            // 206.
            EXPECT_NEAR(name->args[0], 10.0 + 0.5 * 20.0 * p.ab.font_size * std::string(c.title).size(), 1e-3);
            EXPECT_EQ(name->args[1], title->args[1]);
        }
        EXPECT_EQ(number->args[1], name->args[1]) << "on the line just written";
        // "Page 7" has six characters, about 49 twips, so it starts near 941 to end at the right
        // margin of 990.
        EXPECT_NEAR(number->args[0] + 0.5 * 20.0 * p.ab.font_size * 6.0, 990.0, 1e-3) << "right-aligned";
        // y is passed in and out: it comes back one line below the last line written, whether the
        // heading took one line or two.
        EXPECT_NEAR(y, name->args[1] + h, 1e-3);
    }
    // A title in brackets before the name.
    Pages p;
    p.layout("1 Column");
    p.slots.columns(1)[3] = "Dr";
    float y = 8.0f;
    p.page.ab_heading(p.run, 1, y, 0.85f, 1);
    EXPECT_TRUE(p.drew("(Dr) Holst, Imogen"));
}

TEST(PageSubHeading, ThePrintedRunOpensWithItsPeriodBirthOptionsBodiesAndAspects) {
    struct Case {
        const char* view;
        std::vector<int> shown;
        std::vector<int> hidden;
    } cases[] = {
        {"Geocentric", {161, 162, 176}, {171}},
        {"Heliocentric", {171, 163}, {161, 162, 176}},
        {"Lemnicentric", {161, 171}, {176}},
    };
    for (const Case& c : cases) {
        Pages p;
        p.layout("1 Column", 'B', true);
        p.options.moon_node = 1;
        p.run.world_view = c.view;
        // The period is a whole year from Monday to Monday. A one-digit day is padded to two
        // places, hence the two spaces in "JAN  1,2001".
        p.run.lifetime_start = julian_day(1, 1, 2001, "G", 0.0);
        p.run.lifetime_end = julian_day(31, 12, 2001, "G", 0.0);
        p.run.epoch_julian_day = julian_day(4, 6, 1986, "G", 0.88);
        // Option buttons count as chosen at -1 and tick boxes at 1. The boxes for aspects and
        // retrograde motion each give a line below, while the eclipse box is left unticked and
        // must give none.
        p.run.parameters.eb = p.run.parameters.tr3 = p.run.parameters.linear_angle = -1;
        p.run.parameters.ab = p.run.parameters.aspects = p.run.parameters.retro = 1;
        p.run.parameters.t_sun = p.run.parameters.c_moon = 1;
        float y = 150.0f;
        p.page.ab_sub_heading(p.run, 1, "GMT", 0.0f, y, 0.85f);
        // This run is laid out for paper, so its calls are on the printer's page and the window
        // helpers would find nothing.
        const auto& paper = p.printer.paper;
        std::vector<std::string> texts;
        for (const RecordedCall& call : paper.calls) {
            if (call.op == "text") texts.push_back(call.text);
        }
        // Compares whole texts, so the leading spaces and the padding in the expected strings
        // count.
        const auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
        EXPECT_TRUE(has("from Mon, JAN  1,2001 to Mon, DEC 31,2001 GMT")) << c.view;
        EXPECT_TRUE(has("Saturday, MAR 14, 1987 Gregorian")) << c.view;
        EXPECT_TRUE(has("Time: 09:30, Time Zone GMT")) << c.view;
        EXPECT_TRUE(has("ZODIAC: Tropical"));
        EXPECT_TRUE(has("Prenatal time direction: EPOCH to BIRTH"));
        EXPECT_TRUE(has("Time ratio: Synodic lunar month=7 years"));
        EXPECT_TRUE(has("Time projection:  true (using actual position of SUN or MOON)"));
        EXPECT_TRUE(has("ASTROLOGICAL BIOGRAPHY"));
        EXPECT_FALSE(has("TRANSITS OF EPOCH CHART"));
        EXPECT_TRUE(has("    Aspects") && has("    Retrograde motion") && !has("    Sun and Moon Eclipses"));
        for (const int glyph : c.shown) EXPECT_TRUE(has(g(glyph))) << c.view << " shows " << glyph;
        for (const int glyph : c.hidden) EXPECT_FALSE(has(g(glyph))) << c.view << " hides " << glyph;
        // The Sun transiting and not aspected, where shown; a zero orb as an empty box.
        EXPECT_TRUE(has("  " + g(253))) << "the square has no elements orb";
        EXPECT_TRUE(has(" PLANETS:  Transiting   Aspected"));
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "at London, Latitude 51N30'0\", Longitude 0W7'0\""), 1)
            << "no epoch place line when the epoch place is the birth place";
        // The body table of the views with the Sun and Moon runs lower than the blocks
        // on its left: the heading ends below it.
        double table_bottom = 0.0;
        for (const RecordedCall& call : paper.calls) {
            // Picks out the body table: box glyphs standing alone to the right of x = 1000, the
            // middle of the paper. The empty orb box is drawn with two spaces before it and so
            // does not match.
            if (call.op == "text" && (call.text == g(254) || call.text == g(253)) && call.args[0] > 1000.0) {
                table_bottom = std::max(table_bottom, call.args[1]);
            }
        }
        EXPECT_GE(y, table_bottom) << c.view;
    }
}

TEST(PhenomenaRows, TheFirstRowOfAPageWritesTheHeadingsAMonthLabelAndItself) {
    Pages p;
    p.layout("1 Column", 'T');
    PageState& page = p.kind_values().page;
    // No heading is drawn here, so the test itself puts the writing position at the top left
    // margin. Without this the rows have no defined starting point to measure from.
    page.line_y = 8.0f;
    page.column_left = 10.0f;
    const float lh = page.line_height;
    // The time is 14:30 plus ten seconds. The seconds keep the moment clear of the minute
    // boundary, where a tiny rounding error in the Julian day could show 14:29.
    const double t = julian_day(5, 1, 2001, "G", (14.5 + 10.0 / 3600.0) / 24.0);
    p.write(Pages::aspect(t));
    // Three lines are used: the column headings, the month label and the row.
    EXPECT_NEAR(page.line_y, 8.0f + 3.0f * lh, 1e-3);
    EXPECT_EQ(p.find("Date of Transit")->args[1], p.find("Phenomena")->args[1]);
    EXPECT_TRUE(p.drew("Time from Event"));
    EXPECT_TRUE(p.drew("JAN 2001"));
    EXPECT_TRUE(p.drew(" 5 Fri")) << "a full row's day label carries the weekday";
    EXPECT_TRUE(p.drew("14:30"));
    // From 14 March 1987, 13 years reach 14 March 2000 and nine more months reach 14 December. The
    // 22 days left over are dropped.
    EXPECT_TRUE(p.drew("13y 9m"));
    EXPECT_TRUE(p.drew(g(165) + " " + g(197) + " " + g(161) + "B"));
    EXPECT_TRUE(p.drew(" 0" + g(209) + " 0 ")) << "positions with their marks";

    // The same day again: no labels; a new day of the month: the day label only.
    p.ab.clear();
    // Adding 0.2 day gives about 19:18 on the same date, so the row takes a single line and no
    // label.
    p.write(Pages::aspect(t + 0.2));
    EXPECT_NEAR(page.line_y, 8.0f + 4.0f * lh, 1e-3);
    EXPECT_FALSE(p.drew(" 5 Fri"));
    p.write(Pages::aspect(t + 1.0));
    EXPECT_TRUE(p.drew(" 6 Sat"));
    EXPECT_FALSE(p.drew("JAN 2001"));

    // A row already written draws nothing and records nothing.
    p.ab.clear();
    // The three rows above have already left items, so the count is compared with itself and not
    // with zero.
    const std::size_t items = p.run.page_items.size();
    PhenomenonRecord written = Pages::aspect(t + 2.0);
    written.code = "X";
    EXPECT_FALSE(p.write(written));
    EXPECT_TRUE(p.ab.calls.empty());
    EXPECT_EQ(p.run.page_items.size(), items);
}

TEST(PhenomenaRows, CompactRowsShowTheDayAndHourAndTheSecondDateOfPrenatalRuns) {
    Pages p;
    p.layout("4 Columns", 'B');
    p.run.compare_prenatal = true;
    PageState& page = p.kind_values().page;
    page.line_y = 8.0f;
    page.column_left = 10.0f;
    // The record's own time is the prenatal date and lifetime_time the later one. The two differ
    // here so that each label can be traced to its field.
    PhenomenonRecord row = Pages::aspect(julian_day(10, 6, 1986, "G", 14.5 / 24.0));
    row.code = "A";
    row.lifetime_time = julian_day(2, 9, 1988, "G", 0.3);
    p.write(row);
    EXPECT_TRUE(p.drew("Prenatal"));
    EXPECT_TRUE(p.drew("Lifetime Date"));
    EXPECT_TRUE(p.drew("JUN 1986")) << "the prenatal date first";
    EXPECT_TRUE(p.drew("10"));
    // The hour is cut, not rounded: 14:30 shows as 14.
    EXPECT_TRUE(p.drew("14"));
    EXPECT_TRUE(p.drew(" 2 SEP 1988") || p.drew("SEP  2,1988")) << "the lifetime date, without its hour in four columns";
    EXPECT_FALSE(p.drew("13y 9m")) << "no age";
    EXPECT_FALSE(p.drew(" 0" + g(209) + " 0 ")) << "no positions";
}

TEST(PhenomenaRows, AFullColumnMovesOnAndTheLastFullsThePage) {
    for (const char* format : {"8 Columns", "3 Columns"}) {
        Pages p;
        p.layout(format, 'T');
        PageState& page = p.kind_values().page;
        page.line_y = 8.0f;
        page.column_left = 10.0f;
        const int columns = output_format_columns(format);
        const float bottom = 792.0f;
        double t = julian_day(1, 1, 2001, "G", 0.0);
        int column_changes = 0;
        float last_left = page.column_left;
        bool full = false;
        int rows = 0;
        // The limit of 5000 only stops the test from running on if the page never fills. The count
        // is stepped after the filling row too, so it ends as the number of rows written.
        for (; rows < 5000 && !full; ++rows) {
            const float before = page.line_y;
            full = p.write(Pages::aspect(t));
            // Four rows fall on each day, so some rows bring a label line with them and others do
            // not. The column change is thus tested with uneven steps.
            t += 0.25;
            // The row's line: the next column comes after a row below three lines above
            // the foot, and only then.
            const float row_y = p.run.page_items.back().top;
            // After the last column the position returns to the first one, and full counts that as
            // a move as well.
            const bool moved = page.column_left != last_left || full;
            // In three columns the line is about 14.19 twips high, so the limit is 792 - 42.6 =
            // 749.4. A row at 749 stays in the column and one at 750 is its last.
            EXPECT_EQ(moved, row_y > bottom - 3.0f * page.line_height) << format << " row " << rows;
            EXPECT_GT(row_y, before);
            if (moved) {
                ++column_changes;
                last_left = page.column_left;
                if (!full) {
                    EXPECT_EQ(page.line_y, page.heading_line_y) << "the next column starts at the headings";
                }
            }
        }
        EXPECT_TRUE(full) << format;
        // Three columns give two moves to the right and then the full page, three changes in all.
        EXPECT_EQ(column_changes, columns) << format << ": full after the last column, not before";
        // A full page leaves the state at the first column, ready for the next page.
        EXPECT_EQ(page.current_column, 1);
        EXPECT_EQ(page.column_left, 10.0f);
        EXPECT_EQ(static_cast<int>(p.run.page_items.size()), rows);
        // The headings once a page, above the first column.
        const auto texts = p.texts();
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const RecordedCall& c) { return c.text == "Phenomena"; }),
                  1);
    }
}

TEST(PhenomenaRows, PageItemsKeepEachScreenRowsBoxMomentAndViewButNotPrintedOnes) {
    struct Case {
        const char* view;
        // Pointer to the option that has to be on for the view, or null where the view's name
        // alone is enough.
        std::int16_t BiographyParameters::*option;
        const char* name_2;
        // In Geo/Helio the last letter of name_2 tells which side the second body is on, and the
        // mark puts the other side first: "xG" gives HG and "xH" gives GH. Without a letter the
        // mark stays empty.
        const char* mark;
    } cases[] = {{"Geocentric", &BiographyParameters::geo, "x", "G"},
                 {"Geo/Helio", &BiographyParameters::geo_helio, "xG", "HG"},
                 {"Geo/Helio", &BiographyParameters::geo_helio, "xH", "GH"},
                 {"Geo/Helio", &BiographyParameters::geo_helio, "x", ""},
                 {"Lemnicentric", nullptr, "x", "L"},
                 {"Heliocentric", nullptr, "x", "H"},
                 {"Tychonic", nullptr, "x", ""}};
    for (const Case& c : cases) {
        Pages p;
        p.layout("2 Columns", 'T');
        p.run.world_view = c.view;
        if (c.option != nullptr) p.run.parameters.*(c.option) = -1;
        PageState& page = p.kind_values().page;
        page.line_y = 8.0f;
        page.column_left = 10.0f;
        PhenomenonRecord row = Pages::aspect(julian_day(1, 1, 2001, "G", 0.5));
        row.name_2 = c.name_2;
        p.write(row);
        ASSERT_EQ(p.run.page_items.size(), 1u);
        const PageItem& item = p.run.page_items[0];
        EXPECT_EQ(item.view, c.mark) << c.view << " " << c.name_2;
        EXPECT_EQ(item.left, 10.0f);
        // Two columns share 980 twips, so the box is 490 wide and covers the full column, not just
        // the text.
        EXPECT_EQ(item.right, 10.0f + 490.0f);
        // After a write line_y is still the line of that row, and the box reaches one line height
        // down from it.
        EXPECT_EQ(item.top, page.line_y);
        EXPECT_EQ(item.bottom, page.line_y + page.line_height);
        EXPECT_EQ(item.code, "B");
        EXPECT_EQ(item.time, row.time);
    }
    Pages printed;
    printed.layout("1 Column", 'T', true);
    // One item is put in beforehand. The count of 1 at the end then rules out both clearing by the
    // heading and adding by the row.
    printed.run.page_items.push_back(PageItem{});
    float y = 150.0f;
    printed.page.ab_heading(printed.run, 1, y, 0.85f, 1);
    printed.write(Pages::aspect(julian_day(1, 1, 2001, "G", 0.5)));
    EXPECT_EQ(printed.run.page_items.size(), 1u) << "a printed run neither adds items nor clears them";
}

TEST(PhenomenonTexts, EachCodeHasItsText) {
    // Starts each case from the same bodies and square, so the expected texts differ only by the
    // code and the fields set afterwards.
    const auto row = [](const char* code) {
        PhenomenonRecord r;
        r.code = code;
        r.name_1 = g(165);
        r.name_2 = g(161);
        r.aspect_glyph = g(197);
        r.aspect_code = "SQ";
        return r;
    };
    PhenomenonRecord a = row("A");
    EXPECT_EQ(phenomenon_text(a, true), g(165) + " " + g(197) + " " + g(161));
    // The qualifier's mark replaces one of the two spaces around the aspect. AE and AL put it
    // before the aspect, with glyphs 251 and 250, and SE puts glyph 250 after it.
    a.qualifier = "AE";
    EXPECT_EQ(phenomenon_text(a, true), g(165) + g(251) + g(197) + " " + g(161));
    a.qualifier = "SE";
    EXPECT_EQ(phenomenon_text(a, true), g(165) + " " + g(197) + g(250) + g(161));
    a.aspect_glyph = " ";
    a.qualifier = "AL";
    EXPECT_EQ(phenomenon_text(a, true), g(165) + g(250) + "SQ" + " " + g(161)) << "no glyph: the two letters";
    // Code E adds its letter after the bodies, while code A above adds nothing.
    EXPECT_EQ(phenomenon_text(row("E"), false), g(165) + " " + g(197) + " " + g(161) + "E");

    PhenomenonRecord recur = row("RB");
    recur.aspect_glyph = "R";
    // The angle is the first longitude less the second, cut to whole degrees: 100.7 - 10 = 90.7
    // gives 90.
    recur.longitude_1 = 100.7 * kDegToRad;
    recur.longitude_2 = 10.0 * kDegToRad;
    EXPECT_EQ(phenomenon_text(recur, true), g(165) + "R" + g(161) + "R B 90");
    EXPECT_EQ(phenomenon_text(recur, false), g(165) + "R" + g(161) + "R B") << "no angle in a compact row";
    recur.code = "RA";
    // Glyph F drops the R after the second body, and code RA prints no letter of its own where RB
    // prints B.
    recur.aspect_glyph = "F";
    // The difference is now -90.7 and shows as -90: it is cut towards zero, not down to -91.
    std::swap(recur.longitude_1, recur.longitude_2);
    EXPECT_EQ(phenomenon_text(recur, true), g(165) + "R" + g(161) + " -90");

    PhenomenonRecord station = row("R");
    station.station = "D";
    EXPECT_EQ(phenomenon_text(station, true), g(165) + " D");
    PhenomenonRecord ingress = row("IS");
    ingress.from = g(209);
    ingress.to = g(210);
    // TO and FROM choose the arrow between the two signs, 252 or 255. The code sets the ending:
    // SIGN in a full IS row, H in the compact IH row, and none for IC.
    ingress.qualifier = "TO";
    EXPECT_EQ(phenomenon_text(ingress, true), g(165) + " " + g(209) + g(252) + g(210) + " SIGN");
    ingress.qualifier = "FROM";
    ingress.code = "IH";
    EXPECT_EQ(phenomenon_text(ingress, false), g(165) + " " + g(209) + g(255) + g(210) + " H");
    ingress.code = "IC";
    EXPECT_EQ(phenomenon_text(ingress, true), g(165) + " " + g(209) + g(255) + g(210));
    PhenomenonRecord eclipse = row("M");
    // For eclipses the glyph field carries the type, which is added at the end. The first body of
    // the row, 165, is not shown: the text names 161 and 162, with 191 between them for code M and
    // 190 for code S.
    eclipse.aspect_glyph = "PN";
    EXPECT_EQ(phenomenon_text(eclipse, true), g(161) + " " + g(191) + " " + g(162) + "PN");
    eclipse.code = "S";
    eclipse.aspect_glyph = "AT";
    EXPECT_EQ(phenomenon_text(eclipse, true), g(161) + " " + g(190) + " " + g(162) + "AT");
}

TEST(PhenomenonAges, CountWholeYearsAndMonthsEitherSideOfTheEvent) {
    const struct {
        // Before the event the count runs backwards and the sign stands on the years alone. From
        // 20 March 1985 to the event is one year, eleven months and some days, so "-1y 11m"; four
        // days before it still gives "-0y 0m".
        double lifetime;
        const char* age;
    } cases[] = {
        {julian_day(14, 3, 1988, "G", 0.2), "0y 11m"},   // the birthday, before the birth hour
        {julian_day(14, 3, 1988, "G", 9.5 / 24.0), "0y 11m"},  // to the minute: a month is not yet complete
        {julian_day(14, 3, 1988, "G", 0.5), "1y 0m"},
        {julian_day(20, 8, 2021, "G", 0.0), "34y 5m"},
        {julian_day(20, 3, 1985, "G", 0.0), "-1y 11m"},
        {julian_day(20, 3, 1987, "G", 0.0), "0y 0m"},
        {julian_day(10, 3, 1987, "G", 0.0), "-0y 0m"},
        {kEvent, "0y 0m"},  // no day gone: the month count goes below 0
    };
    for (const auto& c : cases) EXPECT_EQ(age_text(c.lifetime, kEvent, "G"), c.age) << c.age;
}

}  // namespace
}  // namespace velmorak
