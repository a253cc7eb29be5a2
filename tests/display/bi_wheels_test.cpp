// The bi-wheels and their header: ring radii and glyph sizes with and without an
// inner chart, which chart is calculated how, the centre, the side tables on paper,
// the ring labels, and the header's lines on the screen and on paper.

#include "display/bi_wheels.h"
#include "display/chart_fixture.h"

namespace velmorak::testing {
namespace {

using Routine = void (*)(BiWheelContext&);

// Replaces the calculation, aspect and side-table callbacks with recorders, so a test sees which
// charts a bi-wheel asks for, in what order, and where it places its tables. Slot 1 holds the
// inner chart and slot 2 the outer one; a test takes the inner chart away by setting
// first_chart_slot to -1.
struct BiWheel : ChartFixture {
    DoubleChartRequest request;
    PredictiveOptions predictive;
    // Declared after request and predictive, which it is built from. Tests change those two
    // between runs and expect the next run to follow the change.
    BiWheelContext bi{context, request, predictive, {}, {}};

    struct Calculation {
        int slot;
        int with_motion;
        bool progressed;
        // Copied at the moment of the call, because a routine may switch the view for one chart
        // and put it back before it returns.
        std::string view;
    };
    std::vector<Calculation> made;
    std::vector<AspectPairs> figures;
    struct Table {
        BiWheelTable table;
        float x, top, bottom, factor, right_limit;
    };
    std::vector<Table> tables;
    // The Ascendant each slot's chart has.
    std::map<int, double> ascendants{{1, 100.0}, {2, 200.0}};

    BiWheel() {
        // Slot 2 starts as a copy of the event in slot 1, so the two headers differ just in the
        // columns set afterwards. Date, time and place read the same for both events unless a test
        // changes them.
        slots.columns(2) = slots.columns(1);
        slots.at(1, 2) = "Transit: today";
        slots.at(4, 2) = "Jones";
        slots.first_chart_slot = 1;
        slots.second_chart_slot = 2;
        slots.predictive_slot = 1;
        request.double_chart_kind = "C";
        request.double_chart_flags = {true, true};
        // An Ascendant of 40 differs from the 100 and 200 of the two slots. A wheel turned by this
        // earlier chart would put the first sign glyph at 15 + 140 - 90 = 65 degrees, which none
        // of the tests expects.
        set_houses(40.0);  // the chart calculated before the bi-wheel
        // Takes the place of the counting callback set by ChartFixture. The houses change with the
        // slot, so whatever a wheel draws from the cusps depends on which chart was calculated
        // last. A slot missing from ascendants would get an entry of 0 degrees.
        context.calculate_chart = [this](std::int16_t slot, std::int16_t with_motion) {
            made.push_back({slot, with_motion, false, display.world_view});
            set_houses(ascendants[slot]);
        };
        // Records the target slot, not the first argument. The -1 for with_motion is a fixed
        // filler here, so it says nothing about how the progressed chart was asked for.
        bi.calculate_progressed_event = [this](std::int16_t, std::int16_t target) {
            made.push_back({target, -1, true, display.world_view});
            set_houses(ascendants[target]);
        };
        context.aspect_figure = [this](AspectPairs pairs, AspectFigure& figure) {
            figures.push_back(pairs);
            figure.dimension(10, 10);
        };
        bi.draw_side_table = [this](BiWheelTable table, float x, float top, float bottom, float factor,
                                    float right_limit) { tables.push_back({table, x, top, bottom, factor, right_limit}); };
        // A square of 800 gives the outer radius of 400 that the radius checks count on.
        prepare_area(display, 0, 800, 0, 800);
        display.world_view = "Geocentric";
    }
    // Empties the records before drawing, so the checks after a run see that run alone. Slots,
    // request, sources and options are left as they are, and a test that changes them has to set
    // them back itself.
    void run(Routine routine) {
        chart.clear();
        printer.paper.clear();
        made.clear();
        figures.clear();
        tables.clear();
        routine(bi);
    }
    std::vector<double> circles() const {
        std::vector<double> radii;
        for (const RecordedCall& c : chart.of("circle")) radii.push_back(c.args[2]);
        return radii;
    }
    // The size of the body glyphs around the rings.
    float glyph_size() const {
        // Takes the font size of the first call that drew this glyph. The 0 returned when it was
        // not drawn is what the check for a positive multiple catches.
        for (const RecordedCall& call : chart.calls) {
            if (call.text == glyph(165)) return call.font_size;
        }
        return 0.0f;
    }
    // The angle the first sign glyph of the zodiac ring is turned by.
    double aries_angle() const { return chart.of("turned_text").at(0).args[2]; }
};

// The inner radius as a share of the outer radius, and the glyph factor k, for a wheel with and
// without an inner chart. With a radius of 400, 0.62 gives 248 and 0.88 gives 352; the larger
// share appears just where the heliocentric and lemni wheels stand alone.
const struct {
    const char* name;
    Routine routine;
    float r_in_with, k_with, r_in_without, k_without;
} kWheels[] = {
    {"geo_double", display_geo_double, 0.62f, 0.0047f, 0.62f, 0.0038f},
    {"geo_helio_double", display_geo_helio_double, 0.62f, 0.0042f, 0.62f, 0.0038f},
    {"helio_double", display_helio_double, 0.62f, 0.0049f, 0.88f, 0.0047f},
    {"helio_geo_double", display_helio_geo_double, 0.62f, 0.0042f, 0.62f, 0.0038f},
    {"lemni_double", display_lemni_double, 0.62f, 0.005f, 0.88f, 0.005f},
};

TEST_F(BiWheel, RingsAndGlyphsFollowTheInnerRadiusWithAndWithoutAnInnerChart) {
    set_helio({10, 20, 30, 40, 50, 60, 70, 80, 90});
    PositionLists& l = calculation.position_lists;
    // The fixture fills the geocentric lists and set_helio the heliocentric ones, so the lemni
    // list borrows its glyphs from the geocentric list here.
    for (int k = 1; k <= 10; ++k) l.lemni_glyphs[k] = l.geo_glyphs[k];
    sources.keldra = 2;  // the centre circle and nothing in it
    const float R = 400.0f;
    // The glyphs' size is one fixed multiple of k x r_in in every bi-wheel.
    float multiple = 0.0f;
    for (const auto& w : kWheels) {
        for (const bool inner : {true, false}) {
            SCOPED_TRACE(std::string(w.name) + (inner ? " with" : " without") + " an inner chart");
            slots.first_chart_slot = inner ? 1 : -1;
            run(w.routine);
            const float r_in = (inner ? w.r_in_with : w.r_in_without) * R;
            const float k = inner ? w.k_with : w.k_without;
            const auto radii = circles();
            // The centre circle has 0.55 of the inner radius: 0.55 x 248 = 136.4, or 193.6 where
            // the inner radius is 352. The tolerance covers float rounding in the drawing code.
            EXPECT_NE(std::find_if(radii.begin(), radii.end(),
                                   [&](double r) { return std::fabs(r - 0.55 * r_in) < 0.01; }),
                      radii.end());
            // The first pass, geo_double with an inner chart, sets the multiple and so agrees with
            // itself; the nine passes after it are held against that value. If the glyph was not
            // drawn, the multiple stays 0 and the next check fails.
            if (multiple == 0.0f) multiple = glyph_size() / (k * r_in);
            EXPECT_GT(multiple, 0.0f);
            EXPECT_NEAR(glyph_size(), multiple * k * r_in, 1e-4);
            EXPECT_TRUE(figures.empty()) << "no aspects in centre mode 2";
            EXPECT_EQ(made.size(), inner ? 2u : 1u);
            EXPECT_EQ(made.back().slot, 2) << "the outer chart is calculated last";
        }
    }
}

TEST_F(BiWheel, OnlyTheGeocentricBiWheelMovesAProgressedChartFromItsRadix) {
    slots.at(1, 2) = "Progressed: 2001";
    // Stays at 7 for the whole test, so the later runs differ from the first one just by their
    // routine or by the label in slot 2.
    slots.predictive_slot = 7;
    run(display_geo_double);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FALSE(made[0].progressed);
    EXPECT_EQ(made[0].with_motion, -1);
    EXPECT_TRUE(made[1].progressed);
    // These wheels get the same slots and the same label, yet take the outer chart from the
    // ordinary calculation.
    for (Routine routine : {display_helio_double, display_lemni_double, display_geo_helio_double}) {
        run(routine);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_FALSE(made[1].progressed);
        EXPECT_EQ(made[0].with_motion, 0) << "the inner chart without its motion pass";
    }
    slots.at(1, 2) = "Progresse";  // shorter than the ten letters
    run(display_geo_double);
    EXPECT_FALSE(made[1].progressed);
}

TEST_F(BiWheel, TheCentreShowsTheAspectsOfTheRingsItJoins) {
    // The two mixed wheels use different pairs when they join two charts, but the same GeoHelio
    // pairs when one chart stands alone.
    const struct {
        Routine routine;
        AspectPairs with, without;
    } wheels[] = {
        {display_geo_double, AspectPairs::GeoTwoCharts, AspectPairs::Geo},
        {display_geo_helio_double, AspectPairs::GeoHelioTwoCharts, AspectPairs::GeoHelio},
        {display_helio_double, AspectPairs::HelioTwoCharts, AspectPairs::Helio},
        {display_helio_geo_double, AspectPairs::HelioGeoTwoCharts, AspectPairs::GeoHelio},
        {display_lemni_double, AspectPairs::LemniTwoCharts, AspectPairs::Lemni},
    };
    sources.keldra = 1;
    for (const auto& w : wheels) {
        slots.first_chart_slot = 1;
        run(w.routine);
        // Comparing the whole vector also checks that exactly one aspect figure was asked for in
        // the run.
        EXPECT_EQ(figures, std::vector<AspectPairs>{w.with});
        slots.first_chart_slot = -1;
        run(w.routine);
        EXPECT_EQ(figures, std::vector<AspectPairs>{w.without});
    }
    // Mode 0: no centre circle of its own and no aspects; the geocentric bi-wheel
    // still shows the outer chart's cusps, and its inner chart's.
    auto centre_circles = [&] {
        // Counts unfilled circles with the centre radius of 136.4. Other parts of the wheel may
        // draw a circle of that size too, so the test compares two counts instead of expecting
        // none.
        const auto all = chart.of("circle");
        return std::count_if(all.begin(), all.end(), [](const RecordedCall& c) {
            return !c.fill && std::fabs(c.args[2] - 0.55 * 0.62 * 400.0) < 0.01;
        });
    };
    slots.first_chart_slot = 1;
    // Mode 2 draws the centre circle without aspects, which makes it the count that mode 0 must
    // fall short of by one.
    sources.keldra = 2;
    run(display_geo_double);
    const auto with_circle = centre_circles();
    EXPECT_TRUE(figures.empty());
    sources.keldra = 0;
    run(display_geo_double);
    EXPECT_TRUE(figures.empty());
    EXPECT_EQ(centre_circles(), with_circle - 1);
    // The text is the label of the seventh cusp, drawn once for each chart whose cusps are shown.
    // Clearing double_chart_flags[1] takes away the outer chart's cusps and leaves one.
    EXPECT_EQ(drawn_texts(chart)[" 7"], 2);
    request.double_chart_flags[1] = false;
    run(display_geo_double);
    EXPECT_EQ(drawn_texts(chart)[" 7"], 1) << "only the inner chart's cusps";
}

TEST_F(BiWheel, WithoutAnInnerChartTheWheelTurnsByTheOuterChartsAscendantWhenItsCuspsAreShown) {
    slots.first_chart_slot = -1;
    for (Routine routine : {display_geo_double, display_geo_helio_double}) {
        run(routine);
        // Aries' glyph at 15 degrees, turned by 180 - 200 degrees: 15 - 20 - 90 + 360.
        EXPECT_EQ(aries_angle(), 265.0);
        request.double_chart_flags[1] = false;
        run(routine);
        EXPECT_EQ(aries_angle(), 285.0) << "unturned";
        // The flag outlives the run, so it has to be set again before the next routine is tried
        // with the cusps shown.
        request.double_chart_flags[1] = true;
    }
    // With an inner chart every ring turns by the inner chart's Ascendant (geocentric)
    // or not at all.
    slots.first_chart_slot = 1;
    run(display_geo_double);
    // The inner Ascendant of 100 turns the ring by 180 - 100 = 80 degrees. The result of 5 is
    // already positive, so no 360 is added.
    EXPECT_EQ(aries_angle(), 15.0 + 80.0 - 90.0);
    run(display_geo_helio_double);
    EXPECT_EQ(aries_angle(), 285.0);
}

TEST_F(BiWheel, RingLabelsNameTheirRings) {
    const struct {
        Routine routine;
        bool tychonic;
        const char *inner, *outer;
    } wheels[] = {
        {display_geo_double, false, "Geocentric", "Geocentric"},
        {display_geo_double, true, "Geocentric", "Tychonic"},
        {display_geo_helio_double, false, "Heliocentric", "Geocentric"},
        {display_helio_geo_double, false, "Geocentric", "Heliocentric"},
        {display_helio_double, false, "Heliocentric", "Heliocentric"},
        {display_lemni_double, false, "Lemnicentric", "Lemnicentric"},
    };
    for (const auto& w : wheels) {
        // Set anew for each row, so the Tychonic row does not carry over into the rows after it.
        // That view changes the outer label and leaves the inner one Geocentric.
        request.tychonic_view = w.tychonic;
        run(w.routine);
        EXPECT_EQ(drawing.double_chart_views[0], w.inner);
        EXPECT_EQ(drawing.double_chart_views[1], w.outer);
        // A label that was not drawn counts as 0 in the map, so this catches a missing label as
        // well as a repeated one.
        EXPECT_EQ(drawn_texts(chart)[std::string("Inner ") + w.inner], 1);
        EXPECT_EQ(drawn_texts(chart)[std::string("Outer ") + w.outer], 1);
    }
    // The Tychonic outer chart is calculated in its view, which then comes back.
    request.tychonic_view = true;
    run(display_geo_double);
    EXPECT_EQ(made[0].view, "Geocentric");
    EXPECT_EQ(made[1].view, "Tychonic");
    EXPECT_EQ(display.world_view, "Geocentric");
}

TEST_F(BiWheel, TheScreenHeaderPutsTheOuterEventLeftAndTheInnerEventAgainstTheWheel) {
    // Column 18 holds the calendar. The inner event becomes Julian while slot 2 keeps its G, so a
    // date ending in J can come just from the inner event.
    slots.at(18, 1) = "J";
    slots.at(2, 2) = "2";
    // With kind M the zone line is put together from columns 25 to 28, here 5W0 DST:1. The inner
    // event keeps kind Z and shows its zone name GMT, so the two zone lines can be told apart.
    slots.at(24, 2) = "M";
    slots.at(25, 2) = "5";
    slots.at(26, 2) = "W";
    slots.at(27, 2) = "0";
    slots.at(28, 2) = "1";
    // The area is 800 wide and 700 high, so the height sets the radius. The wheel's square then
    // runs from 100 to 800 and not to the area's edge at 900, which is why the inner block must
    // end at 800.
    prepare_area(display, 100, 900, 0, 700);  // R = 350
    run(display_lemni_double);
    float size = 800.0f / 1400.0f;  // the header's font
    // The widths below are measured in the header's own font; with another size the computed right
    // edges would not match the drawn ones.
    display_font_size(canvas, size);
    float w = 0.0f, h = 0.0f;
    display_text_w_h(canvas, "X", 0.8f, w, h);
    std::map<std::string, std::pair<double, double>> at;  // text -> (left, right)
    for (const RecordedCall& call : chart.of("text")) {
        display_text_w_h(canvas, call.text, 0.8f, w, h);
        // A text drawn twice keeps its last place. The two events share some lines, such as the
        // time, so the lists below name lines that differ between them.
        at[call.text] = {call.args[0], call.args[0] + w};
    }
    // Outer block at the left edge: name line, label, event, date, time, zone.
    for (const char* line : {"Jones, Anna (Version 2)", "Outer Lemnicentric", "Transit", "5W0 DST:1"}) {
        ASSERT_TRUE(at.count(line)) << line;
        EXPECT_EQ(at[line].first, 100.0) << line;
    }
    // The inner block ends at the right of the wheel's square.
    for (const char* line : {"Smith, Anna", "Inner Lemnicentric", "Birth", "GMT"}) {
        ASSERT_TRUE(at.count(line)) << line;
        EXPECT_NEAR(at[line].second, 100.0 + 700.0, 0.01) << line;
    }
    bool julian = false;
    for (const auto& [text, place] : at) julian = julian || (text.size() > 2 && text.substr(text.size() - 2) == " J");
    EXPECT_TRUE(julian) << "the inner event's Julian date";
    // The wheel moves down by the name line only.
    EXPECT_NEAR(drawing.wheel_bounds.top, h, 0.01);
    EXPECT_NEAR(drawing.wheel_bounds.left, 100.0, 0.01);

    // Neither chart: nothing written, nothing moved.
    slots.first_chart_slot = -1;
    slots.second_chart_slot = -1;
    chart.clear();
    float y = 10.0f;
    display_double_header(bi, y, 800.0f);
    EXPECT_EQ(y, 10.0f);
    EXPECT_TRUE(chart.of("text").empty());
}

TEST(DoubleHeaderTexts, ZoneLineAndTitles) {
    ChartSlots slots;
    // A reference into the slots, so the changes made through it between the checks reach the
    // functions under test.
    auto& s = slots.columns(3);
    s[23] = "EST";
    s[25] = "75";
    s[26] = "W";
    s[27] = "0";
    s[28] = "1";
    const std::pair<const char*, const char*> zones[] = {{"L", "Local"}, {"Z", "EST"}, {"M", "75W0 DST:1"}};
    for (const auto& [kind, line] : zones) {
        s[24] = kind;
        EXPECT_EQ(double_header_zone_line(slots, 3), line) << kind;
    }
    s[3] = "Dr";
    s[4] = "Smith";
    // A blank first name drops out together with its comma, and the empty column 2 leaves out the
    // version. Filled in, they give a line such as Jones, Anna (Version 2).
    s[5] = " ";
    s[2] = "";
    EXPECT_EQ(double_header_name_line(slots, 3), "(Dr) Smith");

    PredictiveOptions p;
    // For kind B the flag chooses between Prenatal and Lifetime; for kind P false puts "Transits
    // of" in front. The OD titles do not follow the wording of the other methods, and an unknown
    // method gives an empty title, not an error.
    const struct {
        const char* kind;
        const char* method;
        bool own;
        const char* title;
    } titles[] = {
        {"B", "", true, "Prenatal Astrological Biography Chart"},
        {"B", "", false, "Lifetime Astrological Biography Chart"},
        {"C", "", false, "Comparison Chart"},
        {"T", "", false, "Transit Chart"},
        {"P", "Secondary", true, "Secondary Progressed Chart"},
        {"P", "Secondary", false, "Transits of Secondary Progressed Chart"},
        {"P", "Primary", true, "Primary Progressed Chart"},
        {"P", "Solar Arc", false, "Transits of Solar Arc Directions Chart"},
        {"P", "OD", true, "OD directions Chart"},
        {"P", "OD", false, "Transits of OD Directions"},
        {"P", "Tertiary", true, ""},
    };
    for (const auto& t : titles) {
        p.progression_method = t.method;
        p.prenatal_or_own_chart = t.own;
        EXPECT_EQ(double_chart_title(t.kind, p), t.title) << t.kind << t.method;
    }
}

TEST_F(BiWheel, ThePrintedHeaderTitlesTheChartAndWritesBothEventsSideBySide) {
    on_paper();
    prepare_area(display, 0, 1300, 0, 1800);
    request.double_chart_kind = "P";
    predictive.progression_method = "Solar Arc";
    predictive.prenatal_or_own_chart = true;
    predictive.transit_place_text = "1/JAN/2001 at 12:00";
    predictive.predictive_zone_text = "GMT";
    // The sign picks the wording: -1 is written as Backward.
    predictive.predictive_direction = -1;
    run(display_helio_double);
    std::map<std::string, int> texts = drawn_texts(printer.paper);
    EXPECT_EQ(texts["Solar Arc Directions Chart"], 1);
    EXPECT_EQ(texts["Lifetime Date: 1/JAN/2001 at 12:00, Time Zone: GMT - Time Direction: Backward"], 1);
    EXPECT_EQ(texts["Outer - Heliocentric"], 1);
    EXPECT_EQ(texts["Inner - Heliocentric"], 1);
    EXPECT_EQ(texts["Zodiac: Tropical"], 1) << "no house system between two heliocentric rings";
    EXPECT_EQ(texts[" Aspect set: Standard"], 1);
    EXPECT_EQ(slots.display_slot, 1) << "the header ends on the inner chart";

    // Either ring geocentric: the house system leads the zodiac line.
    run(display_geo_helio_double);
    EXPECT_EQ(drawn_texts(printer.paper)["House System: Placidus, Zodiac: Tropical"], 1);

    // The flag for the own chart is still true from above, which gives the Prenatal title. The
    // three values below are codes the header turns into words, so the drawn text will not contain
    // them as numbers.
    request.double_chart_kind = "B";
    predictive.prenatal_time_direction = 3;
    predictive.time_ratio = 4.0;
    predictive.time_projection = 2;
    run(display_lemni_double);
    texts = drawn_texts(printer.paper);
    EXPECT_EQ(texts["Prenatal Astrological Biography Chart"], 1);
    EXPECT_EQ(texts["Prenatal time direction: Birth to Epoch - Time ratio: 9 synodic months=71.6 years"], 1);
    EXPECT_EQ(texts["Time projection:  true (using actual position of SUN or MOON)"], 1);

    // An unknown kind, unlike an unknown progression method, ends in a message followed by
    // FatalError.
    request.double_chart_kind = "X";
    EXPECT_THROW(run(display_geo_double), FatalError);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().title, "Fatal Error in DOUBLE HEADER");
    EXPECT_NE(messages.last().text.find("QZ61"), std::string::npos);
}

TEST_F(BiWheel, PrintedGeocentricAndHeliocentricBiWheelsPlaceTheirSideTables) {
    on_paper();
    prepare_area(display, 0, 1000, 0, 1400);
    // The line height has to be measured before it is read, since the expected table positions are
    // worked out from it.
    measure_text_line_height(canvas);
    const float tlh = display.text_line_height;
    run(display_geo_double);
    ASSERT_EQ(tables.size(), 3u);
    const WheelBounds b = drawing.wheel_bounds;
    const float H = b.bottom - b.top;
    EXPECT_NEAR(b.bottom - b.top, 2.0f * 0.75f * 500.0f, 0.01) << "the wheel shrinks to make room";
    EXPECT_EQ(tables[0].table, BiWheelTable::double_positions);
    EXPECT_NEAR(tables[0].top, b.top - tlh, 0.01);
    // The 10 is the number of bodies set by the fixture. With a wheel height of 750 the table is
    // 750 x 0.385 = 288.75 high, and each further body adds 0.015 of the wheel's height.
    EXPECT_NEAR(tables[0].bottom, tables[0].top + H * (0.4f + 0.015f * (10 - 11)), 0.01);
    EXPECT_EQ(tables[1].table, BiWheelTable::houses);
    EXPECT_NEAR(tables[1].top, tables[0].bottom + 0.5f * tlh, 0.01);
    EXPECT_LE(tables[1].bottom, b.bottom);
    EXPECT_EQ(tables[2].table, BiWheelTable::geo_cross_aspects);
    EXPECT_EQ(tables[2].top, b.bottom);
    EXPECT_EQ(tables[2].bottom, 1400.0f);
    for (const Table& t : tables) {
        EXPECT_EQ(t.x, 0.0f);
        EXPECT_EQ(t.factor, 0.75f);
    }
    // The wheel stands at the right edge.
    for (const RecordedCall& c : printer.paper.of("circle")) EXPECT_NEAR(c.args[0], 1000.0 - 375.0, 0.01);
    // Each table keeps left of the wheel's outer circle beside its rows; the grid below
    // the wheel has the page's width.
    const float cx = 1000.0f - 375.0f, cy = b.top + 375.0f, R = 375.0f;
    for (const Table& t : tables) {
        // The vertical distance from the wheel's centre to the nearest row of the table, 0 if the
        // table spans the centre. The ring's left side at that height is cx - sqrt(R² - dy²): 625
        // - 375 = 250 for dy = 0, and 625 - 300 = 325 for dy = 225. From dy = R on, the table is
        // clear of the wheel and may use the full 1000.
        const float dy = cy >= t.top && cy <= t.bottom ? 0.0f : std::min(std::fabs(t.top - cy), std::fabs(t.bottom - cy));
        const float ring = dy >= R ? 1000.0f : cx - std::sqrt(R * R - dy * dy);
        EXPECT_LE(t.right_limit, ring) << static_cast<int>(t.table);
        // The limit must also come within 0.02 x 375 = 7.5 of the circle, so a table cannot pass
        // by being needlessly narrow.
        EXPECT_GT(t.right_limit, ring - 0.02f * R) << static_cast<int>(t.table);
    }
    EXPECT_LT(tables[1].right_limit, cx - R + 0.02f * R) << "the houses table stands beside the wheel's middle";
    EXPECT_EQ(tables[2].right_limit, 1000.0f);

    run(display_helio_double);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].table, BiWheelTable::helio_double_positions);
    EXPECT_EQ(tables[1].table, BiWheelTable::helio_cross_aspects);
    EXPECT_EQ(tables[1].bottom, 1400.0f);

    for (Routine routine : {display_geo_helio_double, display_lemni_double}) {
        run(routine);
        EXPECT_TRUE(tables.empty());
    }
    // The inner chart is still there, so the Tychonic view alone takes the tables away; the last
    // run then does the same by removing the inner chart.
    request.tychonic_view = true;
    run(display_geo_double);
    EXPECT_TRUE(tables.empty()) << "a Tychonic comparison keeps the full size";
    request.tychonic_view = false;
    slots.first_chart_slot = -1;
    run(display_geo_double);
    EXPECT_TRUE(tables.empty());
}

}  // namespace
}  // namespace velmorak::testing
