// The planetary data page (event block, nakshatras, world-view tables) and the
// harmonics pages, on the recording printer.

#include "page_fixture.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/date_text.h"
#include "display/harmonics.h"
#include "display/planetary_data_page.h"

namespace velmorak::testing {
namespace {

using DataPage = PageFixture;
using Harmonics = PageFixture;

// The expected values fit 28 equal arcs of 12°51'26", the third of them starting at 30°, and not
// the common 27 arcs of 13°20'. Asvini then starts at 4°17'9", so 10° lies 5°42'51" into it.
// Krittika ends at 42°51'26", which puts 42.9° (42°54') just inside Rohini.
TEST(Nakshatras, SiderealLongitudesFallInTheirNakshatras) {
    struct Case {
        double degrees;
        const char* name;
        const char* arc;  // format_longitude_dms of the arc run within it
    };
    // A boundary belongs to the arc it opens: 30° is Krittika with an arc of zero, while one
    // minute less is still Bharani. The literal for 10° is split after \xF8 because a hex escape
    // takes in all the hex digits that follow, so the 42 would become part of it.
    const Case cases[] = {
        {35.0, "Krittika", "   5\xF8 0\xF9 0\""},
        {30.0, "Krittika", "   0\xF8 0\xF9 0\""},
        {10.0, "Asvini", "   5\xF8" "42\xF9" "51\""},
        {29.0 + 59.0 / 60.0, "Bharani", ""},
        {42.9, "Rohini", ""},
    };
    for (const Case& c : cases) {
        const NakshatraPlace place = nakshatra_of(c.degrees * kDegToRad);
        // Numbers start at 1. The check has to stop the test, since a negative number cast to an
        // unsigned index would read far outside the table.
        ASSERT_GE(place.number, 1) << c.degrees;
        EXPECT_EQ(nakshatras[static_cast<std::size_t>(place.number)], c.name) << c.degrees;
        // An empty arc means that only the name is checked for this case.
        if (*c.arc != '\0') {
            EXPECT_EQ(format_longitude_dms(place.arc), c.arc) << c.degrees;
        }
    }
    // Two digits before the point and seven after, so distances below and above ten take up the
    // same number of characters.
    EXPECT_EQ(distance_text(1.0123), "01.0123000");
    EXPECT_EQ(distance_text(30.25), "30.2500000");
}

// Fills slot 1 and makes it the display slot, so the page prints this event. The title check
// relies on columns 1, 4 and 2, giving "Birth of Smith (Version 3)"; the time line relies on
// columns 19 to 21 for the clock, 25 to 27 for "0W0" and 28 for the two hours.
void fill_event(ChartSlots& slots) {
    auto& s = slots.columns(1);
    const std::pair<int, const char*> fields[] = {
        {1, "Birth: x"}, {2, "3"},  {4, "Smith"}, {5, ""},   {15, "1"},  {16, "1"},
        {17, "2000"},    {18, "G"}, {19, "12"},   {20, "00"}, {21, "00"}, {24, "M"},
        {25, "0"},       {26, "W"}, {27, "0"},    {28, "2"}};
    for (const auto& [column, text] : fields) s[static_cast<std::size_t>(column)] = text;
    slots.display_slot = 1;
}

// latitude_fraction is the leftmost place allowed for the latitude heading, as a share of the
// table's width. Under Lahiri it moves from 0.12 to 0.36, which leaves room for the nakshatra
// columns. Draconic gets none and keeps the tropical places.
struct DataPageCase {
    const char* zodiac;
    const char* world_view;
    const char* latitude_heading;
    double latitude_fraction;
    bool nakshatras;
};

TEST_F(DataPage, ColumnsFollowTheZodiacAndTheWorldView) {
    const DataPageCase cases[] = {
        {"Tropical", "Geocentric", "   LATITUDE", 0.12, false},
        {"Draconic", "Geocentric", "   LATITUDE", 0.12, false},
        {"Lahiri", "Geocentric", "   LATITUDE", 0.36, true},
        {"Tropical", "Lemnicentric", "   LATITUDE", 0.21, false},
        {"Tropical", "Heliocentric", "   LATITUDE", 0.21, false},
        {"Tropical", "Geo/Helio", "   LATITUDE", 0.21, false},
    };
    fill_event(slots);
    for (const DataPageCase& c : cases) {
        SCOPED_TRACE(std::string(c.zodiac) + " " + c.world_view);
        printer.paper.clear();
        page.current_zodiac = c.zodiac;
        display.world_view = c.world_view;
        display_planetary_data(page);
        const auto all = texts();
        const float left = display.drawing_area[area::page_left];
        const float extent = display.drawing_area[area::page_right] - left;
        const float x0 = left + 0.05f * extent;
        const float width = extent - 2.0f * x0;
        // The page is laid out in eighty equal rows, and the table's headings stand on row 7.
        const float row = (display.drawing_area[area::page_bottom] - display.drawing_area[area::page_top]) / 80.0f;
        std::size_t title = 0;
        while (title < all.size() && all[title].text.rfind("Birth", 0) != 0) ++title;
        // The time line is the third text after the title, so title + 3 must exist before it is
        // read.
        ASSERT_LT(title + 3, all.size());
        EXPECT_EQ(all[title].text, std::string("Birth of Smith (Version 3) - ") + c.world_view);
        EXPECT_EQ(all[title + 3].text, "Time: " + format_clock_time("12", "00", "00", {}) +
                                           ", Meridian 0W0, Daylight Saving Time 2 hours");
        bool found = false, nakshatra = false;
        for (const auto& t : all) {
            if (t.text == c.latitude_heading) {
                found = true;
                // At its place, or further right where the columns before it need the
                // room, in the page's font (a little smaller only where the sidereal
                // columns would run past the page): never shrunk to fit the places.
                EXPECT_GE(t.args[0], x0 + c.latitude_fraction * width - 0.5);
                EXPECT_GE(t.font_size, 0.9f * all[title].font_size);
                EXPECT_NEAR(t.args[1], display.drawing_area[area::page_top] + 7 * row, 0.5);
            }
            if (t.text == "     NAKSHATRA") nakshatra = true;
        }
        EXPECT_TRUE(found);
        // Compares both ways: the nakshatra heading must be missing outside the sidereal case as
        // well as present in it.
        EXPECT_EQ(nakshatra, c.nakshatras);
    }
    // One calculation for each of the six pages.
    EXPECT_EQ(calculations, 6);
}

TEST_F(DataPage, TheSiderealTimeIsShownWithinOneDay) {
    fill_event(slots);
    // Whole days are added or taken off first. 30.7614 less 24 is 6.7614 hours, or 6:45:41.
    // -1.3106 plus 24 is 22.6894 hours, or 22:41:21.84, shown as 22:41:22, so seconds are rounded
    // and not cut.
    const std::pair<double, const char*> cases[] = {{30.7614, "Sidereal Time   6:45:41, "},
                                                    {-1.3106, "Sidereal Time  22:41:22, "}};
    for (const auto& [hours, text] : cases) {
        printer.paper.clear();
        // The value survives until it is printed because the fixture's calculation hook only
        // counts its calls.
        calculation.time.local_sidereal_time = hours;
        display_planetary_data(page);
        int shown = 0;
        for (const auto& t : texts()) shown += t.text.rfind(text, 0) == 0 ? 1 : 0;
        EXPECT_EQ(shown, 1) << hours;
    }
}

TEST_F(DataPage, SiderealRowsNameTheNakshatraAndFixedPointsShowNoCoordinates) {
    fill_event(slots);
    PositionLists& p = calculation.position_lists;
    // Entries 1 to 10 are the bodies, and the two beyond the base count are split by
    // chart_star_count. Entry n is printed on row 7 + n, so the Sun is on row 8, the star on row
    // 18 and the fixed point on row 19.
    p.geo_count = 12;
    p.geo_base_count = 10;
    page.values.chart_star_count = 1;  // entry 11 a chart star, entry 12 a fixed point
    // 35° must come out as Krittika, which holds only if the page takes the longitude in the list
    // as already sidereal.
    p.geo_longitudes[1] = rad(35.0);
    page.current_zodiac = "Lahiri";
    display.world_view = "Geocentric";
    display_planetary_data(page);
    const float row = (display.drawing_area[area::page_bottom] - display.drawing_area[area::page_top]) / 80.0f;
    // Returns the texts in the order they were drawn, not sorted from left to right; the index of
    // the nakshatra's name below depends on that.
    auto row_texts = [&](int r) {
        std::vector<std::string> out;
        for (const auto& t : texts()) {
            if (std::abs(t.args[1] - (display.drawing_area[area::page_top] + r * row)) < 0.5) out.push_back(t.text);
        }
        return out;
    };
    const auto sun = row_texts(8);
    ASSERT_GE(sun.size(), 4u);
    EXPECT_EQ(sun[3], "Krittika");
    EXPECT_EQ(row_texts(8).size(), 10u);   // glyph, longitude, nakshatra x2, lat, RA, decl, az, alt, distance
    EXPECT_EQ(row_texts(18).size(), 9u);   // the chart star: no distance
    EXPECT_EQ(row_texts(19).size(), 4u);   // the fixed point: glyph, longitude, nakshatra
}

TEST_F(Harmonics, BodiesAreMultipliedByTheHarmonicAndWheelsFillFiveByFive) {
    PositionLists& p = calculation.position_lists;
    p.display_count = 2;
    p.display_longitudes[1] = rad(350.0);
    p.display_longitudes[2] = rad(12.5);
    std::vector<std::pair<float, float>> ring_centres;
    std::vector<std::array<float, 2>> placed;  // bodies 1 and 2 of each wheel
    hooks.draw_zodiac_ring = [&](float cx, float cy, float outer, float inner, double rotation) {
        ring_centres.emplace_back(cx, cy);
        EXPECT_FLOAT_EQ(inner, 0.7f * outer);
        EXPECT_EQ(rotation, 0.0);
    };
    // The bodies start at entry 41 of the point table, so with two bodies entry 43 must be empty.
    // The lists hold radians, but this table holds degrees.
    hooks.plot_planets = [&](const ChartPointTable& t, float, float, float radius, float font, double, int side) {
        EXPECT_EQ(t.chart_point_labels[41], g(161));
        EXPECT_TRUE(t.chart_point_labels[43].empty());
        EXPECT_FLOAT_EQ(font, 0.012f * radius);
        EXPECT_EQ(side, -1);
        placed.push_back({t.chart_point_longitudes[41], t.chart_point_longitudes[42]});
    };
    display.world_view = "Geocentric";
    display_geo_harmonics(page);
    // Must stop the test on a short list, since the checks below read up to index 24.
    ASSERT_EQ(placed.size(), 25u);
    // Harmonic n multiplies the longitude and drops full circles. For 350° the second gives 700 -
    // 360 = 340 and the fifth 1750 - 1440 = 310. For 12.5° the 25th gives 312.5, still within one
    // circle.
    EXPECT_NEAR(placed[0][0], 350.0f, 1e-3);
    EXPECT_NEAR(placed[1][0], 340.0f, 1e-3);
    EXPECT_NEAR(placed[4][0], 310.0f, 1e-3);
    EXPECT_NEAR(placed[24][1], 312.5f, 1e-3);

    const float left = display.drawing_area[area::left];
    const float top = display.drawing_area[area::top];
    const float width = display.drawing_area[area::right] - left;
    ASSERT_EQ(ring_centres.size(), 25u);
    // The corners of the grid and the step from the first row to the second. Wheels count from 1,
    // the recorded centres from 0.
    for (int k : {1, 5, 6, 21, 25}) {
        const HarmonicWheel w = harmonic_wheel(k, left, top, width);
        EXPECT_FLOAT_EQ(ring_centres[static_cast<std::size_t>(k - 1)].first, w.cx) << k;
        EXPECT_FLOAT_EQ(ring_centres[static_cast<std::size_t>(k - 1)].second, w.cy) << k;
    }
    EXPECT_EQ(harmonic_wheel(6, 0, 0, 1000).cx, harmonic_wheel(1, 0, 0, 1000).cx);
    EXPECT_GT(harmonic_wheel(6, 0, 0, 1000).cy, harmonic_wheel(5, 0, 0, 1000).cy);
    // For a width of 1000 the rows are 230 apart. Wheel 21 opens the fifth row: 920 + 172.5 =
    // 1092.5.
    EXPECT_EQ(harmonic_wheel(21, 0, 0, 1000).cy, 4 * 230.0f + 0.75f * 230.0f);

    // Title centred, then the labels " 1" .. " 25" centred over their wheels.
    const auto all = texts();
    EXPECT_EQ(all.at(0).text, "Geocentric Harmonics");
    const auto label = all.at(25);
    EXPECT_EQ(label.text, " 25");
    const HarmonicWheel w25 = harmonic_wheel(25, left, top, width);
    // A text is recorded by its left end, so half the width of the three characters of " 25" is
    // added to reach its centre.
    EXPECT_NEAR(label.args[0] + 20.0 * label.font_size * 0.8 * 3 / 2.0, w25.cx, 0.01);
    // The list is left at the 25th harmonic.
    EXPECT_NEAR(p.display_longitudes[2], 25 * rad(12.5), 1e-12);
}

}  // namespace
}  // namespace velmorak::testing

namespace velmorak::testing {
namespace {

// A chart window that, like the program's, takes the output back to the screen when
// it is shown.
struct ActivatingWindow : RecordingSurface {
    ActivatingWindow(DisplayState& d) : RecordingSurface(SurfaceKind::Window, 1000, 800), display(d) {}
    void show_and_clear() override {
        RecordingSurface::show_and_clear();
        // A page that shows this window while printing must set the flag again afterwards, or the
        // rest of its output would go to the screen.
        display.print_to_printer = false;
    }
    DisplayState& display;
};

TEST_F(DataPage, PrintedPageKeepsThePrinterAndNoTextRunsIntoTheNextColumn) {
    fill_event(slots);
    ActivatingWindow window(display);
    display.surfaces.chart_display = &window;
    for (const char* view : {"Geocentric", "Heliocentric", "Lemnicentric"}) {
        SCOPED_TRACE(view);
        printer.paper.clear();
        display.print_to_printer = true;
        display.world_view = view;
        display_planetary_data(page);
        EXPECT_TRUE(display.print_to_printer);
        EXPECT_EQ(window.of("text").size(), 0u);
        const float row = (display.drawing_area[area::page_bottom] - display.drawing_area[area::page_top]) / 80.0f;
        const float table_top = display.drawing_area[area::page_top] + 7 * row;
        // Groups the texts by rounded height, so that those of one table row are compared only
        // with each other.
        std::map<long, std::vector<RecordedCall>> rows;
        for (const auto& t : texts()) {
            if (t.args[1] >= table_top - 0.5) rows[std::lround(t.args[1])].push_back(t);
        }
        // Without enough rows the overlap checks below would pass on an almost empty page.
        ASSERT_GT(rows.size(), 5u);
        for (auto& [y, in_row] : rows) {
            // Once sorted by left end, comparing each text with its right-hand neighbour is enough
            // to find an overlap.
            std::sort(in_row.begin(), in_row.end(), [](const auto& a, const auto& b) { return a.args[0] < b.args[0]; });
            for (std::size_t k = 0; k + 1 < in_row.size(); ++k) {
                EXPECT_LE(text_right(in_row[k]), in_row[k + 1].args[0] + 0.01) << in_row[k].text;
            }
            EXPECT_LE(text_right(in_row.back()), display.drawing_area[area::page_right] + 0.01);
        }
    }
}

}  // namespace
}  // namespace velmorak::testing
