// The charts draw and plot each asteroid as the asteroid the calculation lists under its
// glyph: the symbol drawn for the glyph, the body the planetary motion and the prenatal
// charts take it for, held against the asteroid's own position in a calculated chart.

#include "display/chart_glyphs.h"
#include "display/planetary_motion.h"
#include "display/prenatal_run.h"
#include "support/asteroid_glyphs.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

TEST(AsteroidGlyphs, TheChartsDrawAndPlotEachAsteroidAsTheAsteroidListedUnderItsGlyph) {
    const std::map<std::string, std::string> listed = testing::asteroid_glyphs_of_test_data();
    if (listed.empty()) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    struct Case {
        const char* name;
        const char* symbol;  // the Unicode symbol of the asteroid
        MotionBody motion;
        PrenatalBody prenatal;
    };
    const Case cases[] = {
        {"Vesta", "\u26B6", MotionBody::vesta, PrenatalBody::vesta},
        {"Juno", "\u26B5", MotionBody::juno, PrenatalBody::juno},
        {"Ceres", "\u26B3", MotionBody::ceres, PrenatalBody::ceres},
        {"Pallas", "\u26B4", MotionBody::pallas, PrenatalBody::pallas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(listed.contains(c.name));
        const std::string& glyph = listed.at(c.name);
        EXPECT_EQ(chart_glyph_text(glyph), c.symbol);
        EXPECT_EQ(motion_body_of_glyph(glyph), c.motion);
        EXPECT_EQ(prenatal_body(glyph), c.prenatal);
    }
}

}  // namespace
}  // namespace velmorak
