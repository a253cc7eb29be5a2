// The star-zodiac wheels: the width of the band, how each wheel calculates and what
// it draws inside the band, and the tropical ring of the tropical/sidereal wheel.

#include "display/star_band_fixture.h"
#include "display/star_wheels.h"

#include <stdexcept>

namespace velmorak::testing {
namespace {

// Every test here reads the hooks' two records. Each entry notes the zodiac in force at the moment
// of the call, so a test can tell in which order a wheel switched zodiac, calculated and switched
// back.
struct StarWheel : StarBandFixture {
    // (slot, with_motion, zodiac in the option set) of every calculation.
    struct Calculation {
        int slot;
        int with_motion;
        std::string zodiac;
    };
    std::vector<Calculation> made;
    std::vector<std::string> zodiacs_set_up;

    // The hooks replace the real calculation and option set-up. The square area of 800 gives the
    // wheels their centre at (400, 400) and R = 400, from which the expected radii below are
    // worked out.
    StarWheel() {
        context.calculate_chart = [this](std::int16_t slot, std::int16_t with_motion) {
            made.push_back({slot, with_motion, option_set.current_zodiac});
        };
        context.apply_display_options = [this] { zodiacs_set_up.push_back(option_set.current_zodiac); };
        prepare_area(display, 0, 800, 0, 800);
    }
    // Counts drawn texts that match the whole string, so "7" is not found inside "17". A text that
    // was not drawn counts as 0.
    int texts(const std::string& text) const { return drawn_texts(chart)[text]; }
    bool circle_of(double radius) const {
        for (const RecordedCall& c : chart.of("circle")) {
            if (std::fabs(c.args[2] - radius) < 0.01) return true;
        }
        return false;
    }
    // The smallest radius at which a line begins: the band's inner degree scale.
    double scale_radius(float cx, float cy) const {
        // This start value is returned when no line passes as a tick, so the radius checks then
        // fail instead of passing by chance.
        double smallest = 1e9;
        for (const RecordedCall& l : chart.of("line")) {
            const double r1 = std::hypot(l.args[0] - cx, l.args[1] - cy);
            const double r2 = std::hypot(l.args[2] - cx, l.args[3] - cy);
            // A tick runs outward over 2 or 3.5 percent of its radius.
            if (r2 > r1 && (std::fabs(r2 / r1 - 1.02) < 1e-3 || std::fabs(r2 / r1 - 1.035) < 1e-3)) {
                smallest = std::min(smallest, r1);
            }
        }
        return smallest;
    }
};

TEST(StarWheelWidth, TheStoredWidthChoosesTheWheelRadius) {
    // Widths 1 to 5 step the factor by 0.05, or by 0.03 for the sidereal/tropical wheel.
    // Everything else, including an empty, fractional or negative text, gives the same factors as
    // width 4.
    const struct {
        const char* width;
        float wheels, sidereal_tropical;
    } cases[] = {
        {"1", 0.5f, 0.68f}, {"2", 0.55f, 0.71f}, {"3", 0.6f, 0.74f}, {"4", 0.65f, 0.77f}, {"5", 0.7f, 0.8f},
        {"", 0.65f, 0.77f}, {"0", 0.65f, 0.77f}, {"6", 0.65f, 0.77f}, {"8", 0.65f, 0.77f},
        {"2.5", 0.65f, 0.77f}, {"abc", 0.65f, 0.77f}, {"-1", 0.65f, 0.77f},
    };
    for (const auto& c : cases) {
        // The floats are compared exactly, so the function has to return the same float as the
        // literal and not a rounded sum of steps.
        EXPECT_EQ(star_wheel_factor(c.width, false), c.wheels) << c.width;
        EXPECT_EQ(star_wheel_factor(c.width, true), c.sidereal_tropical) << c.width;
    }
}

TEST_F(StarWheel, EachWheelCalculatesItsChartAndShowsHousesOnlyWhereItHasThem) {
    // Width 1 gives the factor 0.5, so the scale is expected at 0.5 * 400 = 200. The combined
    // wheel's innermost scale lies at 0.52 * 400 = 208.
    chart_sources.star_band.star_zodiac_width = "1";
    const struct {
        const char* name;
        void (*routine)(ChartContext&);
        const char* view;
        int with_motion;
        bool houses;
        float scale;  // the innermost degree scale, of R = 400
    } wheels[] = {
        {"star_geo", display_star_geo_chart, "Geocentric", -1, true, 0.5f},
        {"star_geo (Tychonic)", display_star_geo_chart, "Tychonic", -1, true, 0.5f},
        {"star_helio", display_star_helio_chart, "Heliocentric", 0, false, 0.5f},
        {"star_lem", display_star_lemni_chart, "Lemnicentric", -1, false, 0.5f},
        {"star_geo_helio", display_star_geo_helio_chart, "Geo/Helio", -1, true, 0.52f},  // its geocentric ring
    };
    for (const auto& w : wheels) {
        SCOPED_TRACE(w.name);
        // One fixture serves all the wheels of the loop, so both records are emptied; otherwise
        // the counts of the earlier wheels would add up.
        chart.clear();
        made.clear();
        display.world_view = w.view;
        w.routine(context);
        // An ASSERT, because made[0] below must not be read when nothing was calculated.
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].with_motion, w.with_motion);
        EXPECT_EQ(texts("7"), w.houses ? 1 : 0) << "the house numbers";
        EXPECT_NEAR(scale_radius(400, 400), w.scale * 400.0, 0.01);
        EXPECT_EQ(drawing.wheel_bounds.right, 800.0f);
        EXPECT_EQ(display.world_view, w.view) << "the view in force comes back";
    }
}

// At width 3 the circle's radius is 0.65 * 240 = 156. It is expected when keldra is 2 and must be
// absent when it is 0.
TEST_F(StarWheel, TheHeliocentricAndLemnicentricCentresSitInsideACircleOfTwoThirdsOfTheWheel) {
    chart_sources.star_band.star_zodiac_width = "3";  // wheel radius 0.6 R = 240
    for (auto routine : {display_star_helio_chart, display_star_lemni_chart}) {
        for (const int mode : {0, 2}) {
            chart.clear();
            sources.keldra = mode;
            routine(context);
            EXPECT_EQ(circle_of(0.65 * 240.0), mode == 2) << mode;
        }
    }
    // The geocentric wheel's centre text fills the house cusps' circle instead.
    chart.clear();
    sources.keldra = 2;
    display_star_geo_chart(context);
    EXPECT_EQ(texts("Geocentric"), 1);
}

// The outer chart is calculated in the stored zodiac, then the inner one in Tropical. The display
// options are applied once after each change of zodiac, which is why two set-ups are expected and
// none before the first calculation.
TEST_F(StarWheel, TheSiderealTropicalWheelPutsATropicalChartInsideAndComesBackToItsZodiac) {
    option_set.current_zodiac = "Sidereal SVP";
    chart_sources.star_band.star_zodiac_width = "5";  // band from 0.8 R = 320
    display_star_sid_trop_chart(context);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].zodiac, "Sidereal SVP");
    EXPECT_EQ(made[1].zodiac, "Tropical");
    EXPECT_EQ(made[1].with_motion, -1);
    EXPECT_EQ(zodiacs_set_up, (std::vector<std::string>{"Tropical", "Sidereal SVP"}));
    EXPECT_EQ(option_set.current_zodiac, "Sidereal SVP");
    // Both charts drawn: every body twice, the house numbers twice; the tropical ring
    // runs from 0.72 to 0.648 of the band's inner radius.
    EXPECT_EQ(texts(glyph(161)), 2);
    EXPECT_EQ(texts("7"), 2);
    // The innermost scale now belongs to the tropical ring: 0.648 * 320 = 207.36, well inside the
    // band's own edge at 320.
    EXPECT_NEAR(scale_radius(400, 400), 0.648 * 320.0, 0.01);
}

TEST_F(StarWheel, TheZodiacComesBackWhenTheInnerChartFails) {
    option_set.current_zodiac = "Sidereal SVP";
    context.calculate_chart = [this](std::int16_t slot, std::int16_t with_motion) {
        made.push_back({slot, with_motion, option_set.current_zodiac});
        // The call is recorded before the throw, so a size of 2 marks the second calculation, made
        // while the zodiac is switched to Tropical. The exception must reach the caller and the
        // zodiac must still be put back.
        if (made.size() == 2) throw std::runtime_error("no positions");
    };
    EXPECT_THROW(display_star_sid_trop_chart(context), std::runtime_error);
    EXPECT_EQ(option_set.current_zodiac, "Sidereal SVP");
    // Calling back() on an empty vector is undefined, so the test stops here if no set-up was
    // recorded.
    ASSERT_FALSE(zodiacs_set_up.empty());
    EXPECT_EQ(zodiacs_set_up.back(), "Sidereal SVP");
}

TEST_F(StarWheel, PrintedWheelsNameTheirViewInTheHeader) {
    on_paper();
    const struct {
        void (*routine)(ChartContext&);
        const char* view;
        const char* title_end;
    } wheels[] = {
        {display_star_sid_trop_chart, "Geocentric", " - Geocentric (Tropical/Sidereal)"},
        {display_star_helio_chart, "Heliocentric", " - Heliocentric"},
        {display_star_geo_helio_chart, "Geo/Helio", " - Geocentric/Heliocentric"},
    };
    for (const auto& w : wheels) {
        printer.paper.clear();
        display.world_view = w.view;
        // The area is laid out afresh for each wheel, so a top edge lowered by the wheel before
        // cannot satisfy the check below.
        prepare_area(display, 0, 1100, 0, 1500);
        w.routine(context);
        bool found = false;
        // The whole text has to match, so the end of the title must reach the printer as a text of
        // its own.
        for (const RecordedCall& call : printer.paper.of("text")) found = found || call.text == w.title_end;
        EXPECT_TRUE(found) << w.title_end;
        EXPECT_GT(display.drawing_area[area::top], 0.0f) << "the wheel stands below the header";
    }
}

}  // namespace
}  // namespace velmorak::testing
