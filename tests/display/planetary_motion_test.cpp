// The planetary motion chart on the recording surface: the time step, the positions
// stepped through, the marks and segments of each body, the frame of each view, the
// plotting distances, the 3-D rotation and a cancelled drawing.

#include "core/time_calendar.h"
#include "display/chart_fixture.h"
#include "display/planetary_motion.h"

#include <cmath>

namespace velmorak::testing {
namespace {

using enum MotionBody;

// The flags are indexed by the body's enum value. MotionTicks{} clears the array first, so an
// empty list gives a period with no body ticked, which the frame test relies on.
MotionTicks ticks_of(std::initializer_list<MotionBody> bodies) {
    MotionTicks t{};
    for (MotionBody b : bodies) t[static_cast<std::size_t>(b)] = true;
    return t;
}

// Dates are given as day, month, year, the start before the end. The casts narrow to 16 bits
// without a check. Fields not set here, such as rot_y, keep the defaults of MotionSettings.
MotionSettings period(MotionView view, std::initializer_list<MotionBody> bodies, int d1, int m1, int y1, int d2,
                      int m2, int y2) {
    MotionSettings s;
    s.view = view;
    s.ticks = ticks_of(bodies);
    s.start_day = static_cast<std::int16_t>(d1);
    s.start_month = static_cast<std::int16_t>(m1);
    s.start_year = static_cast<std::int16_t>(y1);
    s.end_day = static_cast<std::int16_t>(d2);
    s.end_month = static_cast<std::int16_t>(m2);
    s.end_year = static_cast<std::int16_t>(y2);
    return s;
}

// Fixture for whole drawings: draw() runs one chart, then lines_in() and marks() pick the recorded
// calls apart by colour and by circle radius.
struct MotionChart : ChartFixture {
    MotionChart() {
        prepare_area(display, 0, 1000, 0, 800);  // R = 400, centre (400, 400)
        // An arbitrary colour that the 3-D frame test looks for as the fill of its disc. It is put
        // into the set before use_colours() is called.
        sources.colour_sets["Screen"]["chart_background"] = 77;
        use_colours();
        set_start_glyphs(calculation.position_lists);
    }

    // Clears the recorder first, so the queries below see the latest drawing alone. Without a
    // progress argument the drawing gets an empty function.
    MotionOutcome draw(const MotionSettings& s, std::function<bool(double)> progress = {}) {
        chart.clear();
        MotionDrawing drawing{context, ChartInputs{}, std::move(progress)};
        return display_planets_motion(drawing, s);
    }
    // Returns copies in recorded order, so a test can hold one drawing's lines and compare them
    // with those of a later draw(), which clears the recorder.
    std::vector<RecordedCall> lines_in(Colour colour) const {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : chart.of("line"))
            if (c.colour == colour) out.push_back(c);
        return out;
    }
    // Start and end marks are recognised by their radius of exactly 15, the third argument of a
    // circle call. This keeps out frame circles such as the 3-D disc, whose radius is 400.
    std::vector<RecordedCall> marks() const {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : chart.of("circle"))
            if (c.args[2] == 15.0) out.push_back(c);
        return out;
    }
    static constexpr double kR = 400.0;
    // Pixels per unit of plotting distance: 0.9 * 400 / 2.2 is about 163.64, so a distance of 2.2
    // would land at 360, nine tenths of the radius.
    static constexpr double kScale = 0.9 * kR / 2.2;
};

// The smallest step among the ticked bodies wins: the Moon with Jupiter gives 0.4 day, the Sun
// with Saturn 1 day. With nothing ticked the step stays at 10 days.
TEST(MotionStep, FollowsTheFastestTickedBodyWhateverTheView) {
    const struct {
        std::initializer_list<MotionBody> bodies;
        double step;
    } cases[] = {
        {{}, 10.0},           {{jupiter, pluto, chiron}, 10.0}, {{vesta}, 10.0},   {{mars}, 1.0},
        {{earth}, 1.0},       {{sun, saturn}, 1.0},             {{mercury}, 1.0},  {{venus}, 1.0},
        {{moon}, 0.4},        {{moon, jupiter}, 0.4},
    };
    for (const auto& c : cases) EXPECT_EQ(motion_step_days(ticks_of(c.bodies)), c.step);
}

// An empty result means the view has no place for the body, such as the Earth seen from itself. In
// the rows d is the body's distance, b an angle in radians and p the expected plotting distance;
// ds, the Sun's distance, is the same for every row.
TEST(MotionPlottingDistance, FollowsEachViewsTableAndLeavesOutTheBodiesAViewCannotShow) {
    const double ds = 0.98;
    const struct {
        MotionView view;
        MotionBody body;
        double d, b;
        std::optional<double> p;
    } cases[] = {
        {MotionView::geocentric, sun, 0.98, 0.0, 0.98},
        {MotionView::geocentric, moon, 0.0025, 0.0, 0.5},
        {MotionView::geocentric, earth, 1.0, 0.0, std::nullopt},
        {MotionView::geocentric, mars, 1.98, 0.0, 0.98 + 0.5},
        {MotionView::geocentric, jupiter, 5.2, 0.0, 1.7},
        {MotionView::geocentric, pluto, 41.0, 0.0, 2.0},
        {MotionView::geocentric, chiron, 10.98, 0.0, 0.98 + 0.6},
        {MotionView::geocentric, ceres, 2.98, 0.0, 0.98 + 0.36},
        {MotionView::heliocentric, sun, 1.0, 0.0, std::nullopt},
        {MotionView::heliocentric, moon, 1.0, 0.0, std::nullopt},
        {MotionView::heliocentric, earth, 1.0, 0.0, 0.3},
        {MotionView::heliocentric, saturn, 10.0, 0.0, 1.7},
        {MotionView::heliocentric, pluto, 40.0, 0.0, 1.8},
        {MotionView::lemnicentric, moon, 1.0, 0.0, std::nullopt},
        {MotionView::lemnicentric, mars, 2.0, 0.0, 1.4},
        {MotionView::lemnicentric_3d, mars, 2.0, 0.0, 1.8},
        {MotionView::lemnicentric, venus, 1.0, std::acos(0.5), 0.45},
        {MotionView::lemnicentric_3d, uranus, 20.0, 0.0, 1.7},
        {MotionView::lemnicentric, juno, 2.0, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        const std::optional<float> p = motion_plotting_distance(c.view, c.body, c.d, ds, c.b);
        // Stops the test when one side has a value and the other has none, so that *c.p below is
        // read only when it exists.
        ASSERT_EQ(p.has_value(), c.p.has_value()) << static_cast<int>(c.view) << " " << static_cast<int>(c.body);
        if (p) { EXPECT_NEAR(*p, *c.p, 1e-5) << static_cast<int>(c.view) << " " << static_cast<int>(c.body); }
    }
}

TEST(MotionBodies, AreKnownByTheirListGlyphs) {
    const struct {
        GlyphCode glyph;
        std::optional<MotionBody> body;
    } cases[] = {
        {glyph_bodies[0], sun},   {glyph_bodies[1], moon},       {glyph_bodies[4], mars},
        {glyph_bodies[10], earth}, {glyph_chiron, chiron},      {glyph_ceres, ceres},
        {glyph_pallas, pallas}, {glyph_vesta, vesta}, {glyph_juno, juno},
        {glyph_sedna, std::nullopt},  {glyph_quaoar, std::nullopt},
    };
    // The lookup takes the glyph's text, not its code. A glyph of a body that the motion chart
    // does not offer, such as Sedna, must give an empty result rather than some default body.
    for (const auto& c : cases) EXPECT_EQ(motion_body_of_glyph(glyph_text(c.glyph)), c.body) << c.glyph;
}

// Even a period of no length takes a second position one step later, so there is a segment to draw
// and the two marks sit on its two ends.
TEST_F(MotionChart, EndOnTheStartDateDrawsTwoPositionsOneSegmentAndACircleAtEachEnd) {
    const MotionOutcome out = draw(period(MotionView::geocentric, {jupiter}, 1, 1, 2000, 1, 1, 2000));
    EXPECT_EQ(out.steps, 2);
    EXPECT_EQ(display.drawing_area[area::radius], 400.0f);
    const auto segments = lines_in(field("jupiter"));
    const auto circles = marks();
    ASSERT_EQ(segments.size(), 1u);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0].colour, field("jupiter"));
    EXPECT_EQ(circles[0].args[0], segments[0].args[0]);
    EXPECT_EQ(circles[0].args[1], segments[0].args[1]);
    EXPECT_EQ(circles[1].args[0], segments[0].args[2]);
    EXPECT_EQ(circles[1].args[1], segments[0].args[3]);

    // The start lies where Jupiter stands at 0h on the start date, 1.7 + 0.08 (d - 5.2)
    // scaled from the centre, longitude 90 degrees straight up.
    CalculationState state;
    // A separate state, calculated here without the chart, gives the expected position
    // independently of the drawing.
    set_start_glyphs(state.position_lists);
    state.calculation_switches = {-1, -1, -1, 0, -1, 0, 3};
    double jd = julian_day(1, 1, 2000, "G", 0.0);
    calculate_positions(state, jd, ChartInputs{});
    const PositionLists& l = state.position_lists;
    int e = 1;
    while (l.geo_glyphs[e] != glyph_text(glyph_bodies[5])) ++e;
    // At a distance of 5.2 the plotting distance is 1.7, about 278 pixels from the centre; at 4.2
    // it is 1.62, about 265 pixels.
    const double p = 1.7 + 0.08 * (l.geo_distances[e] - 5.2);
    EXPECT_NEAR(circles[0].args[0], 400.0 + kScale * p * std::cos(l.geo_longitudes[e]), 0.05);
    // The sine is subtracted because y grows downwards on the surface.
    EXPECT_NEAR(circles[0].args[1], 400.0 - kScale * p * std::sin(l.geo_longitudes[e]), 0.05);

    // A clockwise zodiac mirrors the chart about the vertical through the centre.
    option_set.zodiac_direction = -1;
    draw(period(MotionView::geocentric, {jupiter}, 1, 1, 2000, 1, 1, 2000));
    // The centre is at x = 400, so a point at x mirrors to 800 - x: 500 becomes 300. The old
    // circles are copies and survive the second drawing.
    EXPECT_NEAR(marks()[0].args[0], 800.0 - circles[0].args[0], 0.01);
    EXPECT_NEAR(marks()[0].args[1], circles[0].args[1], 0.01);
}

// 2000 is a leap year: 31 + 29 + 31 days lead to 1 April and nine more to the 10th, which makes
// the 100 days.
TEST_F(MotionChart, StepsUntilTheDynamicalTimeReachesTheEndDate) {
    // 100 days at 10 days: positions at day 0, 10, ... 100 (day 100 plus Delta T is past
    // the end), so 11 positions, 10 segments per body.
    EXPECT_EQ(draw(period(MotionView::heliocentric, {jupiter, saturn}, 1, 1, 2000, 10, 4, 2000)).steps, 11);
    EXPECT_EQ(lines_in(field("jupiter")).size(), 10u);
    EXPECT_EQ(lines_in(field("saturn")).size(), 10u);
    // Two bodies with a start and an end circle each.
    EXPECT_EQ(marks().size(), 4u);
    // Jupiter's path moves on: its segments join end to start.
    const auto segments = lines_in(field("jupiter"));
    // Equality is exact, not within a tolerance: each segment must start from the very point where
    // the last one ended, or the path would show gaps.
    for (std::size_t k = 1; k < segments.size(); ++k) {
        EXPECT_EQ(segments[k].args[0], segments[k - 1].args[2]);
        EXPECT_EQ(segments[k].args[1], segments[k - 1].args[3]);
    }
}

TEST_F(MotionChart, ATickedBodyTheViewCannotShowDrawsNothingButStillSetsTheStep) {
    // The Moon alone in the heliocentric view: 2 days at 0.4 day are 6 positions.
    const MotionOutcome out = draw(period(MotionView::heliocentric, {moon}, 1, 1, 2000, 3, 1, 2000));
    // Positions at 0, 0.4, 0.8, 1.2, 1.6 and 2.0 days. The step is the Moon's although no Moon is
    // drawn.
    EXPECT_EQ(out.steps, 6);
    EXPECT_TRUE(marks().empty());
    EXPECT_TRUE(lines_in(field("moon")).empty());
    // The Sun in the heliocentric view and the Earth in the geocentric view alike.
    draw(period(MotionView::heliocentric, {sun}, 1, 1, 2000, 3, 1, 2000));
    EXPECT_TRUE(marks().empty());
    draw(period(MotionView::geocentric, {earth}, 1, 1, 2000, 3, 1, 2000));
    EXPECT_TRUE(marks().empty());
}

TEST_F(MotionChart, EachViewDrawsItsFrameAndTheCentreCross) {
    // No body: the ring (or the 3-D disc) and the cross only.
    draw(period(MotionView::geocentric, {}, 1, 1, 2000, 1, 2, 2000));
    // The sign glyphs may be recorded as plain, rotated or turned text, so any one of the three is
    // enough.
    EXPECT_FALSE(chart.of("text").empty() && chart.of("rotated_text").empty() && chart.of("turned_text").empty())
        << "the ring's sign glyphs";
    EXPECT_TRUE(marks().empty());
    const auto cross = lines_in(display.display_background);
    // Other lines may share the background colour, so the cross is taken as the last two. The size
    // check also keeps the unsigned subtraction below from wrapping.
    ASSERT_GE(cross.size(), 2u);
    const RecordedCall& upright = cross[cross.size() - 2];
    const RecordedCall& across = cross[cross.size() - 1];
    // Both strokes reach 5 pixels to either side of the centre (400, 400). The comparison also
    // fixes their direction: bottom to top, then right to left.
    EXPECT_EQ(upright.args, (std::vector<double>{400, 405, 400, 395}));
    EXPECT_EQ(across.args, (std::vector<double>{405, 400, 395, 400}));

    draw(period(MotionView::lemnicentric_3d, {}, 1, 1, 2000, 1, 2, 2000));
    const auto circles = chart.of("circle");
    ASSERT_FALSE(circles.empty());
    EXPECT_EQ(circles[0].args, (std::vector<double>{400, 400, 400}));
    EXPECT_EQ(circles[0].fill, 77);
    EXPECT_TRUE(chart.of("rotated_text").empty() && chart.of("turned_text").empty()) << "no ring in 3-D";
    // Drawing sets the world view of the shared display, and the 3-D view leaves the same name
    // there as the flat lemnicentric one.
    EXPECT_EQ(display.world_view, "Lemnicentric");
    draw(period(MotionView::heliocentric, {}, 1, 1, 2000, 1, 2, 2000));
    EXPECT_EQ(display.world_view, "Heliocentric");
}

TEST_F(MotionChart, TheThreeDViewAtNoRotationIsTheLemnicentricPlaneWithMarsFurtherOut) {
    draw(period(MotionView::lemnicentric, {mars, venus}, 1, 1, 2000, 1, 1, 2000));
    const auto plane = marks();
    draw(period(MotionView::lemnicentric_3d, {mars, venus}, 1, 1, 2000, 1, 1, 2000));
    const auto turned = marks();
    ASSERT_EQ(plane.size(), 4u);
    ASSERT_EQ(turned.size(), 4u);
    for (std::size_t k = 0; k < plane.size(); ++k) {
        // Mars at distance 2 is plotted at 1.4 in the plane and 1.8 in 3-D, a ratio of 0.9 / 0.7;
        // Venus keeps its distance. The ratio applies to offsets from the centre, hence the 400
        // taken off both sides. Marks are paired by index, so both views must draw their bodies in
        // the same order.
        const double factor = plane[k].colour == field("mars") ? 0.9 / 0.7 : 1.0;
        EXPECT_NEAR(turned[k].args[0] - 400.0, factor * (plane[k].args[0] - 400.0), 0.05) << k;
        EXPECT_NEAR(turned[k].args[1] - 400.0, factor * (plane[k].args[1] - 400.0), 0.05) << k;
    }
    // Turned about the Y axis the paths move across and keep their height.
    MotionSettings s = period(MotionView::lemnicentric_3d, {mars, venus}, 1, 1, 2000, 1, 1, 2000);
    // Only this angle changes from the drawing held in turned, so any shift of the first mark
    // comes from the turn about Y.
    s.rot_y = 50.0f;
    draw(s);
    EXPECT_GT(std::abs(marks()[0].args[0] - turned[0].args[0]), 1.0);
    EXPECT_NEAR(marks()[0].args[1], turned[0].args[1], 0.01);
}

// At 10 days a step the century would take some 3,650 positions, so a cancel at the second report
// leaves most of the path undrawn.
TEST_F(MotionChart, ACancelledDrawingKeepsWhatItDrewAndEndsWithoutEndMarks) {
    std::vector<double> reported;
    const MotionOutcome out = draw(period(MotionView::geocentric, {jupiter}, 1, 1, 1900, 1, 1, 2000),
                                   [&](double done) {
                                       reported.push_back(done);
                                       // True lets the drawing go on and false cancels it: the
                                       // first report returns true, the second false, and no third
                                       // may follow.
                                       return reported.size() < 2;
                                   });
    EXPECT_TRUE(out.cancelled);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_GT(reported[1], reported[0]);
    EXPECT_LT(reported[1], 0.2);
    // The count of steps covers the positions reached before the cancel, so the segments are still
    // one fewer than the steps.
    EXPECT_EQ(lines_in(field("jupiter")).size(), static_cast<std::size_t>(out.steps - 1));
    EXPECT_EQ(marks().size(), 1u) << "the start circle only";
}

}  // namespace
}  // namespace velmorak::testing
