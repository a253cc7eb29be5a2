// The prenatal charts on the recording surface: the stepping from the epoch to the
// birth, the tracks and their month ticks, the sectors, the chart point blocks, the
// three-dimensional view, the rectangular charts' marks and curves, the glyphs along
// a vertical scale, and the refusals of a period too long or a range that is empty.

#include "display/chart_fixture.h"
#include "display/prenatal_charts.h"

#include "common/event_time.h"
#include "common/slot_columns.h"
#include "core/angles.h"
#include "core/chart_pipeline.h"
#include "core/time_calendar.h"

#include <cmath>
#include <functional>
#include <set>

namespace velmorak::testing {
namespace {

using namespace slot_column;

double length(const RecordedCall& c) { return std::hypot(c.args[2] - c.args[0], c.args[3] - c.args[1]); }

struct Prenatal : ChartFixture {
    PrenatalContext prenatal{context, {}, {}, {}};
    bool sectors = false;
    // Longitude, latitude (degrees) and distance (AU) of entry k of a list at a day
    // after the epoch.
    std::function<double(int k, double day)> longitude = [](int k, double day) { return 30.0 * k + day; };
    std::function<double(int k, double day)> latitude = [](int, double) { return 0.0; };
    std::function<double(int k, double day)> distance = [](int, double) { return 1.0; };
    int geo_bodies = 10;
    double epoch_jd = 0.0;
    std::vector<int> levels;
    std::vector<double> days;

    Prenatal() {
        prenatal.prenatal_sectors = [this] { return sectors; };
        prenatal.calculate = [this](CalculationState& state, const ChartSlotColumns& slot, std::int16_t,
                                    const ChartInputs&) {
            const double jd = event_julian_day(event_time_fields(slot));
            set_time_arguments(state.time, jd);
            levels.push_back(state.calculation_switches.series_level);
            const double day = jd - epoch_jd;
            days.push_back(day);
            PositionLists& l = state.position_lists;
            l.geo_count = l.geo_base_count = static_cast<std::int16_t>(geo_bodies);
            for (int k = 1; k <= geo_bodies; ++k) {
                l.geo_glyphs[k] = glyph_text(k <= 10 ? glyph_bodies[k - 1] : static_cast<GlyphCode>(100 + k));
                l.geo_longitudes[k] = longitude(k, day) * kDegToRad;
                l.geo_latitudes[k] = latitude(k, day) * kDegToRad;
                l.geo_distances[k] = distance(k, day);
            }
            l.lemni_count = 10;
            l.helio_count = l.helio_base_count = 9;
            for (int k = 1; k <= 10; ++k) {
                l.lemni_glyphs[k] = glyph_text(lemni_glyphs_start[k]);
                l.lemni_longitudes[k] = longitude(k, day) * kDegToRad;
                l.lemni_latitudes[k] = latitude(k, day) * kDegToRad;
                l.lemni_distances[k] = distance(k, day);
            }
            for (int k = 1; k <= 9; ++k) {
                l.helio_glyphs[k] = glyph_text(helio_glyphs_start[k]);
                l.helio_longitudes[k] = longitude(k, day) * kDegToRad;
            }
            state.houses.ascendant = 5.0 * kDegToRad;
            state.chart.fixed_point_count = 0;
        };
        prepare_area(display, 0, 1000, 0, 800);
        display.drawable_width = 1000;
        display.drawable_height = 800;
        display.world_view = "Geocentric";
        use_colours();
        // The epoch: 1 June 1989, 0:00 Universal Time, in London.
        set_epoch("1", "6", "1989", "0", "0", "0");
    }

    void set_epoch(const char* day, const char* month, const char* year, const char* h, const char* m,
                   const char* s) {
        auto& e = slots.columns(1);
        e[F_epoch_place] = "London";
        e[F_epoch_lat_deg] = "51";
        e[F_epoch_lat_ns] = "N";
        e[F_epoch_lat_min] = "30";
        e[F_epoch_long_deg] = "0";
        e[F_epoch_long_ew] = "W";
        e[F_epoch_long_min] = "7";
        e[F_epoch_day] = day;
        e[F_epoch_month] = month;
        e[F_epoch_year] = year;
        e[F_epoch_hours] = h;
        e[F_epoch_mins] = m;
        e[F_epoch_secs] = s;
        e[F_epoch_exists] = "Y";
        prepare_prenatal_slot(slots, 1);
        epoch_jd = event_julian_day(event_time_fields(slots.columns(0)));
    }
    // The event itself, as Universal Time.
    void set_birth(const char* day, const char* month, const char* year, const char* h, const char* m) {
        auto& e = slots.columns(1);
        e[F_day] = day;
        e[F_month] = month;
        e[F_year] = year;
        e[F_hours] = h;
        e[F_mins] = m;
        e[F_secs] = "0";
    }

    std::vector<RecordedCall> lines_in(Colour colour) const {
        std::vector<RecordedCall> result;
        for (const RecordedCall& c : chart.of("line"))
            if (c.colour == colour) result.push_back(c);
        return result;
    }
    // Lines of a colour within a distance of the wheel's centre (leaving out the
    // glyph ticks at the ring).
    std::vector<RecordedCall> track(Colour colour, double within) const {
        std::vector<RecordedCall> result;
        for (const RecordedCall& c : lines_in(colour)) {
            if (std::hypot(c.args[0] - 400, c.args[1] - 400) < within &&
                std::hypot(c.args[2] - 400, c.args[3] - 400) < within)
                result.push_back(c);
        }
        return result;
    }
};

// ---- Set-up and bounds ---------------------------------------------------------------

TEST_F(Prenatal, TheSteppingSlotIsTheEventAtItsEpochAsUniversalTime) {
    auto& event = slots.columns(1);
    event[0] = "bookmark";
    event[F_epoch_secs] = "30";
    slots.columns(0)[0] = "kept";
    prepare_prenatal_slot(slots, 1);
    const auto& epoch = slots.columns(0);
    EXPECT_EQ(epoch[0], "kept");
    EXPECT_EQ(epoch[F_Surname], "Smith");
    EXPECT_EQ(epoch[F_Event], event[F_Event]);
    EXPECT_EQ(epoch[F_gj], "G");
    EXPECT_EQ(epoch[F_time_zone], "GMT");
    EXPECT_EQ(epoch[F_Place], "London");
    EXPECT_EQ(epoch[F_long_min], "7");
    EXPECT_EQ(epoch[F_day] + "/" + epoch[F_month] + "/" + epoch[F_year], "1/6/1989");
    EXPECT_EQ(epoch[F_secs], "30");
    EXPECT_EQ(epoch[F_lz] + epoch[F_med_deg] + epoch[F_med_ew] + epoch[F_med_min] + epoch[F_dst], "Z0W00");
    EXPECT_EQ(epoch[F_epoch_day], "1");
    // 15 March 1990 14:05 is 287 days and a little more after the epoch.
    EXPECT_NEAR(prenatal_period_days(slots, 1), 287.0 + (14 * 60 + 5 - 0.5) / 1440.0, 1e-6);
}

TEST_F(Prenatal, APeriodOver450DaysOrAnEmptyEpochIsRefusedBeforeAnythingIsDrawn) {
    const std::vector<std::function<void(PrenatalContext&)>> drawings = {
        display_prenatal_distances, display_prenatal_latitudes, display_lemni_prenatal_distances,
        [](PrenatalContext& c) { display_lemni_prenatal_3d(c, true); },
        [](PrenatalContext& c) { display_prenatal_chart(c, {}); },
        [](PrenatalContext& c) { display_prenatal_helio_chart(c, {}); },
        [](PrenatalContext& c) { display_prenatal_lemni_chart(c, {true, 0, 0}); }};
    struct Epoch {
        const char *day, *month, *year;
    };
    for (const Epoch epoch : {Epoch{"20", "12", "1988"}, Epoch{"", "", ""}}) {
        set_epoch(epoch.day, epoch.month, epoch.year, "", "", "");
        for (const auto& draw : drawings) {
            messages.clear();
            chart.clear();
            levels.clear();
            draw(prenatal);
            ASSERT_EQ(messages.shown().size(), 1u) << epoch.year;
            EXPECT_EQ(messages.last().title, "VELMORAK");
            EXPECT_EQ(messages.last().text, "The prenatal period of this event is longer than 450 days.");
            EXPECT_TRUE(chart.drawings().empty());
            EXPECT_TRUE(levels.empty());
        }
    }
    // 450 days are still drawn.
    set_epoch("20", "12", "1988", "14", "5", "0");
    messages.clear();
    display_prenatal_latitudes(prenatal);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(chart.of("line").empty());
}

TEST_F(Prenatal, ARectangularChartRefusesAnEmptyPartOfThePeriod) {
    const struct {
        const char* epoch_year;  // 1989: before the birth; 1990: after it
        PrenatalRange range;
        bool refused;
    } cases[] = {
        {"1990", {true, 0, 0}, true},       // epoch after the birth
        {"1989", {false, 287.6, 300}, true},  // starts after the birth
        {"1989", {false, 20, 20}, true},
        {"1989", {false, 20, 10}, true},
        {"1989", {false, 20, 21}, false},
        {"1989", {false, 287, 400}, false},  // the last hours before the birth
    };
    for (const auto& c : cases) {
        set_epoch("1", "6", c.epoch_year, "0", "0", "0");
        messages.clear();
        chart.clear();
        display_prenatal_chart(prenatal, c.range);
        if (c.refused) {
            ASSERT_EQ(messages.shown().size(), 1u) << c.range.start_day;
            EXPECT_EQ(messages.last().text, "The part of the prenatal period to be drawn is empty.");
            EXPECT_TRUE(chart.drawings().empty());
        } else {
            EXPECT_TRUE(messages.empty()) << c.range.start_day;
            EXPECT_FALSE(chart.drawings().empty());
        }
    }
}

// ---- Circular graphs ---------------------------------------------------------------------

TEST_F(Prenatal, TheDistanceGraphTakesOneHundredStepsAndTicksEveryTenth) {
    // 273 days 5 hours: more than 99 and at most 100 steps of a tenth of a month.
    set_birth("1", "3", "1990", "5", "0");
    display_prenatal_distances(prenatal);
    // The birth with motion, the samples at the coarse precision, the birth again in full.
    ASSERT_EQ(levels.size(), 103u);
    EXPECT_EQ(levels.front(), 1);
    EXPECT_EQ(levels.back(), 1);
    // The epoch, 99 steps, and the hundredth step that reaches the birth.
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 3), 101);
    EXPECT_NEAR(days[100], 99 * (2 + (17 * 3600 + 34 * 60 + 19) / 86400.0), 1e-6);

    const float s = 360.0f / 2.2f;
    const std::vector<RecordedCall> sun = track(field("sun"), 1.2 * s);
    std::vector<RecordedCall> ticks, steps;
    for (const RecordedCall& c : sun) (std::abs(length(c) - 0.02 * s) < 1e-3 ? ticks : steps).push_back(c);
    EXPECT_EQ(steps.size(), 100u);
    ASSERT_EQ(ticks.size(), 10u);
    // The last tick stands on the birth, at right angles to the last step, on its right.
    const RecordedCall& last = steps.back();
    const double birth = longitude(1, 273 + 5 / 24.0) * kDegToRad;
    EXPECT_NEAR(last.args[2], 400 + s * std::cos(birth), 1e-3);
    EXPECT_NEAR(last.args[3], 400 - s * std::sin(birth), 1e-3);
    EXPECT_NEAR(ticks.back().args[0], last.args[2], 1e-3);
    EXPECT_NEAR(ticks.back().args[1], last.args[3], 1e-3);
    const double along = (last.args[2] - last.args[0]) * (ticks.back().args[2] - ticks.back().args[0]) +
                         (last.args[3] - last.args[1]) * (ticks.back().args[3] - ticks.back().args[1]);
    EXPECT_NEAR(along, 0.0, 1e-3);
    const double cross = (last.args[2] - last.args[0]) * (ticks.back().args[3] - ticks.back().args[1]) -
                         (last.args[3] - last.args[1]) * (ticks.back().args[2] - ticks.back().args[0]);
    EXPECT_GT(cross, 0.0);  // y grows downwards: the right-hand side
    // Ticks on the Sun to Jupiter, none on Saturn; the Moon has no track at all.
    EXPECT_EQ(track(field("mercury"), 1.2 * s).size(), 110u);
    EXPECT_EQ(track(field("jupiter"), 300).size(), 110u);
    EXPECT_EQ(track(field("saturn"), 300).size(), 100u);
    EXPECT_TRUE(track(field("moon"), 340).empty());
    // No sectors unless asked for.
    for (const RecordedCall& c : chart.of("line")) EXPECT_NE(c.style, LineStyle::Dot);
}

TEST_F(Prenatal, TheSectorsDivideTheSunsArcFromTheEpochToTheBirth) {
    set_birth("1", "3", "1990", "5", "0");
    const double span = 273 + 5 / 24.0;
    // Epoch Sun at 300 degrees, birth Sun at 10: the arc runs forward through 0.
    longitude = [span](int k, double day) { return k == 1 ? 300.0 + 70.0 * day / span : 30.0 * k; };
    sectors = true;
    display_prenatal_distances(prenatal);
    std::vector<double> angles;
    for (const RecordedCall& c : chart.of("line")) {
        if (c.style != LineStyle::Dot) continue;
        EXPECT_EQ(c.colour, field("sun"));
        angles.push_back(std::atan2(400 - c.args[1], c.args[0] - 400) * kRadToDeg);
    }
    ASSERT_EQ(angles.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        const double expected = 300.0 + i * 70.0 / 12.0;
        EXPECT_NEAR(std::remainder(angles[static_cast<std::size_t>(i)] - expected, 360.0), 0.0, 1e-3) << i;
    }
}

TEST_F(Prenatal, TheChartPointTableKeepsEveryBirthAndEpochGlyph) {
    set_birth("1", "3", "1990", "5", "0");
    geo_bodies = 23;
    display_prenatal_latitudes(prenatal);
    std::multiset<std::string> labels;
    for (const std::string& label : drawing.chart_points.chart_point_labels)
        if (!label.empty()) labels.insert(label);
    EXPECT_EQ(labels.size(), 47u);
    EXPECT_EQ(labels.count("AS"), 1u);
    for (int k = 1; k <= 23; ++k) {
        const std::string glyph = glyph_text(k <= 10 ? glyph_bodies[k - 1] : static_cast<GlyphCode>(100 + k));
        EXPECT_EQ(labels.count(glyph + "B"), 1u) << k;
        EXPECT_EQ(labels.count(glyph + "E"), 1u) << k;
    }
    // The latitude graph steps two days: 137 steps reach the birth 273 days on.
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 3), 138);
}

TEST_F(Prenatal, TheLatitudeGraphPlacesEighteenDegreesAWholeScaleOutside) {
    set_birth("1", "3", "1990", "5", "0");
    latitude = [](int k, double) { return k == 3 ? 18.0 : k == 10 ? -18.0 : 0.0; };
    display_prenatal_latitudes(prenatal);
    const float s = 360.0f / 1.5f;
    const struct {
        const char* colour;
        double radius;
    } cases[] = {{"sun", s}, {"mercury", 2 * s}, {"venus", s}, {"pluto", 0.5 * s}};
    for (const auto& c : cases) {
        const std::vector<RecordedCall> lines = track(field(c.colour), 2.1 * s);
        ASSERT_FALSE(lines.empty()) << c.colour;
        EXPECT_NEAR(std::hypot(lines.back().args[2] - 400, lines.back().args[3] - 400), c.radius, 1e-2) << c.colour;
    }
}

TEST_F(Prenatal, AnEpochAfterTheBirthDrawsOneLinePerTrack) {
    set_epoch("1", "6", "1990", "0", "0", "0");
    display_lemni_prenatal_distances(prenatal);
    EXPECT_TRUE(messages.empty());
    // Every track, the Earth's too, is one line; no month tick.
    const float s = 360.0f / 2.2f;
    for (const char* body : {"sun", "earth", "mercury", "mars"}) EXPECT_EQ(track(field(body), 1.2 * s).size(), 1u) << body;
}

// ---- The three-dimensional chart ------------------------------------------------------------

TEST_F(Prenatal, TheThreeDimensionalChartStepsDailyAndSeesTheEclipticObliquely) {
    // 270 days 12 hours: the epoch, 270 daily samples and the birth.
    set_birth("26", "2", "1990", "12", "0");
    longitude = [](int k, double) { return k == 1 ? 40.0 : k == 2 ? 310.0 : 220.0; };
    const float s = 360.0f / 2.2f;
    for (const int direction : {1, -1}) {
        option_set.zodiac_direction = static_cast<std::int16_t>(direction);
        chart.clear();
        levels.clear();
        display_lemni_prenatal_3d(prenatal, false);
        EXPECT_EQ(std::count(levels.begin(), levels.end(), 3), 272);
        const std::vector<RecordedCall> sun = lines_in(field("sun"));
        const std::vector<RecordedCall> earth = lines_in(field("earth"));
        ASSERT_EQ(sun.size(), 271u);
        ASSERT_EQ(earth.size(), 271u);
        EXPECT_TRUE(lines_in(field("mercury")).empty());
        // 40 degrees straight above the centre, 310 degrees to the right (left when mirrored).
        EXPECT_NEAR(sun.back().args[2], 400, 1e-3);
        EXPECT_NEAR(sun.back().args[3], 400 - 2 * s, 1e-3);
        EXPECT_NEAR(earth.back().args[2], 400 + direction * 2 * s * std::cos(50 * kDegToRad), 1e-3);
        EXPECT_NEAR(earth.back().args[3], 400, 1e-3);
    }
    // With the planets: ten tracks, the Sun at 0.8 of its distance.
    chart.clear();
    option_set.zodiac_direction = 1;
    display_lemni_prenatal_3d(prenatal, true);
    EXPECT_EQ(lines_in(field("pluto")).size(), 271u);
    EXPECT_NEAR(lines_in(field("sun")).back().args[3], 400 - 0.8 * s, 1e-3);
    EXPECT_EQ(chart.of("circle").size(), 1u);  // the disc
}

// ---- Rectangular charts --------------------------------------------------------------------

struct Rectangular : Prenatal {
    // The frame of a 1000 x 800 area at (10, 8).
    const float xL = 60, xR = 970, yT = 48, yB = 752, W = 910, H = 704;
    Rectangular() {
        prepare_area(display, 10, 990, 8, 792);
        set_birth("1", "3", "1990", "5", "0");
    }
    std::vector<RecordedCall> texts() const { return chart.of("text"); }
    const RecordedCall* text(const std::string& t) const {
        for (const RecordedCall& c : chart.calls)
            if (c.op == "text" && c.text == t) return &c;
        return nullptr;
    }
};

TEST_F(Rectangular, DayAndLunarWeekMarksFollowTheCalendarAndTheMoon) {
    display_prenatal_chart(prenatal, {});
    // The first forward mark stands on the left edge with its line across the chart.
    int across_left = 0;
    for (const RecordedCall& c : chart.of("line"))
        if (c.args[0] == xL && c.args[2] == xL && c.args[1] == yT && c.args[3] == yB) ++across_left;
    EXPECT_EQ(across_left, 2);  // the frame's edge and the mark 0
    // Forward marks a seventh of a month apart, labelled every seventh; backward marks
    // from the birth at the right edge.
    const double D = 273 + 5 / 24.0;
    const double week = W * (27.32166 / 7.0) / D;
    std::vector<double> forward, backward;
    for (const RecordedCall& c : chart.of("line")) {
        if (c.args[0] != c.args[2]) continue;
        if (std::abs(c.args[1] - yT) < 1e-3 && std::abs(c.args[3] - (yT - H / 150)) < 1e-3) forward.push_back(c.args[0]);
        if (std::abs(c.args[1] - (yT - H / 30)) < 1e-3) backward.push_back(c.args[0]);
    }
    ASSERT_EQ(forward.size(), 70u);  // 273.2 days hold 69 whole lunar weeks and a little
    EXPECT_NEAR(forward[1] - forward[0], week, 1e-2);
    ASSERT_FALSE(backward.empty());
    EXPECT_NEAR(backward.front(), xR, 1e-2);
    EXPECT_NEAR(backward[0] - backward[1], week, 1e-2);
    for (const char* label : {"0", "7", "14", "63"}) EXPECT_NE(text(label), nullptr) << label;
    // Day numbers on the 1st, 10th and 20th; month names on the 15th, with the year in
    // January and July.
    for (const char* label : {"1", "10", "20", "June", "July 1989", "January 1990", "February"})
        EXPECT_NE(text(label), nullptr) << label;
    EXPECT_EQ(text("June 1989"), nullptr);
    EXPECT_EQ(text("15"), nullptr);
    // The 10th of June lies 9 days after the epoch.
    const RecordedCall* ten = text("10");
    ASSERT_NE(ten, nullptr);
    float w = 0, h = 0;
    display_text_w_h(canvas, "10", 0.8f, w, h);
    EXPECT_NEAR(ten->args[0] + w / 2, xL + 9 * W / D, 1e-2);
    EXPECT_NEAR(ten->args[1], yB + H / 75, 1e-3);
}

TEST_F(Rectangular, CurvesWrapAtTheEdgesAndEndOnTheBirth) {
    longitude = [](int k, double day) {
        switch (k) {
        case 3: return 359.0 + 3.0 * day;               // 359 -> 2
        case 4: return 1.0 - 3.0 * day;                 // 1 -> 358
        case 5: return day < 1.5 ? 288.0 - 162.0 * day : 126.0;  // 0.8 H -> 0.35 H
        case 6: return 359.9 + (day - 273.0);           // through 360 on the last, short step
        default: return 30.0 * k + day;
        }
    };
    display_prenatal_chart(prenatal, {});
    const double D = 273 + 5 / 24.0;
    const double p = W / D;
    auto first_lines = [&](const char* body, std::size_t n) {
        std::vector<RecordedCall> result;
        for (const RecordedCall& c : lines_in(field(body)))
            if (c.args[0] >= xL && c.args[2] <= xR && c.args[2] > c.args[0] && result.size() < n)
                result.push_back(c);
        return result;
    };
    // Up through 360: to the top edge, and on from the bottom edge at the same x.
    const auto mercury = first_lines("mercury", 2);
    ASSERT_EQ(mercury.size(), 2u);
    EXPECT_NEAR(mercury[0].args[3], yT, 1e-3);
    EXPECT_NEAR(mercury[1].args[1], yB, 1e-3);
    EXPECT_NEAR(mercury[0].args[2], mercury[1].args[0], 1e-3);
    EXPECT_NEAR(mercury[0].args[2], xL + p / 3.0, 1e-2);  // 1 of the 3 degrees lies before 360
    EXPECT_NEAR(mercury[1].args[3], yB - H * 2 / 360.0, 1e-2);
    // Back through 0: to the bottom edge, and on from the top.
    const auto venus = first_lines("venus", 2);
    ASSERT_EQ(venus.size(), 2u);
    EXPECT_NEAR(venus[0].args[3], yB, 1e-3);
    EXPECT_NEAR(venus[1].args[1], yT, 1e-3);
    EXPECT_NEAR(venus[0].args[2], xL + p / 3.0, 1e-2);
    // A large step that does not cross both thresholds is one straight line.
    const auto mars = first_lines("mars", 1);
    ASSERT_EQ(mars.size(), 1u);
    EXPECT_NEAR(mars[0].args[1], yB - 0.8 * H, 1e-2);
    EXPECT_NEAR(mars[0].args[3], yB - 0.35 * H, 1e-2);
    // Every curve ends at the right edge on the birth's longitude.
    const auto sun = lines_in(field("sun"));
    const RecordedCall* last = nullptr;
    for (const RecordedCall& c : sun)
        if (std::abs(c.args[2] - xR) < 1e-3 && c.args[0] < xR) last = &c;
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->args[3], yB - H * longitude(1, D) / 360.0, 1e-2);
    EXPECT_LT(xR - last->args[0], p);  // the last step is shorter than a day
    // A crossing on that step lies within it, at the instant the curve passes 360.
    const auto jupiter = lines_in(field("jupiter"));
    const RecordedCall* up = nullptr;
    for (const RecordedCall& c : jupiter)
        if (std::abs(c.args[3] - yT) < 1e-3 && c.args[0] >= xL) up = &c;
    ASSERT_NE(up, nullptr);
    EXPECT_NEAR(up->args[2], xL + 273.1 * p, 1e-2);
}

TEST_F(Rectangular, ADayRangeBorrowsSlotTwentyAndGivesItBack) {
    auto& epoch_of_event_4 = slots.columns(20);
    for (int c = 0; c < 55; ++c) epoch_of_event_4[static_cast<std::size_t>(c)] = "e" + std::to_string(c);
    const auto kept = epoch_of_event_4;
    display_prenatal_chart(prenatal, {false, 10.5, 40});
    EXPECT_EQ(slots.columns(20), kept);
    EXPECT_TRUE(messages.empty());
    // The edge columns show days 10 and 40; the curves run from day 10.5 to day 40.
    EXPECT_NE(std::find(days.begin(), days.end(), 10.0), days.end());
    EXPECT_NE(std::find(days.begin(), days.end(), 40.0), days.end());
    double first_x = 1e9, last_x = -1e9;
    for (const RecordedCall& c : lines_in(field("saturn"))) {
        if (c.args[0] < xL || c.args[2] > xR || c.args[2] <= c.args[0]) continue;
        first_x = std::min(first_x, static_cast<double>(c.args[0]));
        last_x = std::max(last_x, static_cast<double>(c.args[2]));
    }
    const double p = W / 29.5;
    EXPECT_NEAR(first_x, xL + 0.5 * p, 1e-2);
    EXPECT_NEAR(last_x, xR, 1e-2);
}

TEST_F(Rectangular, EveryCurveEndsOnTheFullPrecisionBirthChart) {
    // The program's own calculation without tables: the Sun to Saturn and the Moon.
    prenatal.calculate = {};
    display.drawable_height = 2e6;
    prepare_area(display, 10, 990, 0, 2e6);
    display_prenatal_chart(prenatal, {});
    const float top = 0.05f * 2e6f, bottom = 2e6f - 0.05f * 2e6f;
    CalculationState full;
    set_calculation_switches(full, true, true, true, false, false, true);
    calculate_chart(full, slots.columns(1), 0, ChartInputs{});
    for (const char* body : {"sun", "moon", "mars"}) {
        const int k = std::string(body) == "sun" ? 1 : std::string(body) == "moon" ? 2 : 5;
        const RecordedCall* last = nullptr;
        const std::vector<RecordedCall> lines = chart.of("line");
        for (const RecordedCall& c : lines)
            if (c.colour == field(body) && std::abs(c.args[2] - xR) < 1e-3 && c.args[0] < xR) last = &c;
        ASSERT_NE(last, nullptr) << body;
        const double y = bottom - (bottom - top) * modulo_two_pi(full.position_lists.geo_longitudes[k]) / (2 * kPi);
        EXPECT_NEAR(last->args[3], y, 0.5) << body;  // half a twip of 1.8 million: 0.0001 degree
    }
}

// ---- Glyphs along a vertical scale --------------------------------------------------------

TEST_F(Prenatal, GlyphsAlongAVerticalScale) {
    EXPECT_EQ(vertical_glyph_separation(10.0f, 12000.0f), 5);
    EXPECT_EQ(vertical_glyph_separation(10.0f, 24000.0f), 2);  // 2.5 to even
    EXPECT_EQ(vertical_marker_separation(5, 0), 3);
    EXPECT_EQ(vertical_marker_separation(5, 1), 5);
    EXPECT_EQ(vertical_marker_separation(4, 0), 2);
    EXPECT_EQ(vertical_marker_separation(10, 0), 5);

    const float top = 100, bottom = 3700, L = 3600, font = 10, G = 200;
    display.effective_plan_degs = 0;
    struct Drawn {
        RecordedCall tick, glyph;
    };
    // The table's points placed along the scale at x = 500; what each glyph drew.
    auto place = [&](std::vector<std::pair<int, double>> points, int side, bool marker) {
        ChartPointTable& table = drawing.chart_points;
        table.clear();
        int e = 1;
        if (marker) table.chart_point_labels[e++] = " ";
        for (const auto& [code, degrees] : points) table.set(e++, glyph(code), degrees * kDegToRad, 0.0);
        chart.clear();
        plot_planets_vertical(canvas, table, drawing.plot, 500, side, top, bottom, font);
        const auto lines = chart.of("line");
        const auto glyphs = chart.of("text");
        std::map<int, Drawn> drawn;
        EXPECT_EQ(lines.size(), points.size());
        EXPECT_EQ(glyphs.size(), points.size());
        for (std::size_t i = 0; i < lines.size() && i < glyphs.size(); ++i)
            drawn[static_cast<unsigned char>(glyphs[i].text[0])] = {lines[i], glyphs[i]};
        return drawn;
    };
    // 0 degrees is drawn at the top of the scale; 0.6 degrees in slot 1 just above the bottom.
    EXPECT_NEAR(place({{161, 0.0}}, 1, false)[161].tick.args[1], top, 1e-3);
    auto moon = place({{162, 0.6}}, 1, false)[162];
    EXPECT_NEAR(moon.tick.args[1], bottom - L * 0.6 / 360, 1e-3);
    EXPECT_NEAR(moon.tick.args[3], bottom - L * 0.6 / 360, 1e-3);
    EXPECT_NEAR(moon.glyph.args[1], bottom - L * 0.6 / 360 - 0.5 * G, 1e-3);
    // Behind the marker at 0 degrees a point just past 0 stands at the bottom, its tick short.
    auto sun = place({{161, 0.2}}, 1, true)[161];
    EXPECT_NEAR(sun.tick.args[1], bottom - L * 0.2 / 360, 1e-3);
    EXPECT_GT(sun.tick.args[3], bottom - L / 4);
    for (const int side : {1, -1}) {
        // The glyph beside the tick's end: 0.3 G right of it, or its left edge 0.9 G left of it.
        const float x_end = 500 + side * L / 75;
        auto drawn = place({{165, 180.0}, {166, 180.4}}, side, false);
        EXPECT_NEAR(drawn[165].tick.args[2], x_end, 1e-3);
        EXPECT_NEAR(drawn[165].glyph.args[0], side == 1 ? x_end + 0.3 * G : x_end - 0.9 * G, 1e-3);
        // Two glyphs 0.4 degrees apart are pushed apart; a moved glyph's tick slants from
        // its exact place to its row.
        const double apart = std::abs(drawn[166].glyph.args[1] - drawn[165].glyph.args[1]);
        EXPECT_GE(apart, vertical_glyph_separation(font, L) * L / 360 - 1e-2);
        const double slants = std::abs(drawn[165].tick.args[3] - drawn[165].tick.args[1]) +
                              std::abs(drawn[166].tick.args[3] - drawn[166].tick.args[1]);
        EXPECT_NEAR(slants, apart - 0.4 * L / 360, 1e-2);
    }
}

}  // namespace
}  // namespace velmorak::testing
