// The ephemeris sample window: filling five samples in either direction, moving it by
// one step, and the lemnicentric Sun and Earth read on one branch where they flip.

#include "core/angles.h"
#include "core/calculation_state.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "ephemeris/ephemeris_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmorak {
namespace {

// A calculation whose display longitudes are row * 0.01 + 0.001 * jd, so each sample
// tells the time it was taken at.
struct LinearCalculation {
    CalculationState state;
    int calls = 0;
    PositionCalculation calculate() {
        return [this](double jd) -> const CalculationState& {
            ++calls;
            PositionLists& p = state.position_lists;
            p.display_count = 14;
            for (int r = 1; r <= 14; ++r) {
                p.display_longitudes[static_cast<std::size_t>(r)] = r * 0.01 + 0.001 * jd;
                p.display_glyphs[static_cast<std::size_t>(r)] = std::string(1, static_cast<char>('A' + r));
            }
            return state;
        };
    }
};

TEST(EphemerisSamples, FillAndShiftFollowTheDirectionOfTheWindow) {
    struct Case {
        int direction;
        float step;
    };
    for (const Case c : {Case{1, 1.0f}, Case{-1, 1.0f}, Case{1, 2.0f}, Case{-1, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " step " << c.step);
        LinearCalculation calc;
        EphemerisSamples s;
        s.window.direction = c.direction;
        s.window.step = c.step;
        const double t0 = 1000.0;
        // The display list is cut to its first twelve rows: the Sun to the perigee.
        ASSERT_EQ(fill_ephemeris_samples(s, t0, SampleKind::geocentric, false, calc.calculate()), 12);
        EXPECT_EQ(calc.calls, 5);
        EXPECT_EQ(s.glyphs[12], "M");
        for (int k = 1; k <= 5; ++k) {
            const double t = t0 + (k - 5) * c.direction * static_cast<double>(c.step);
            EXPECT_DOUBLE_EQ(s.window.times[static_cast<std::size_t>(k)], t);
            EXPECT_DOUBLE_EQ(s.longitudes.at(3, k), 0.03 + 0.001 * t);
        }
        double t = t0;
        shift_ephemeris_samples(s, t, calc.calculate());
        EXPECT_EQ(calc.calls, 6);  // only the newest sample is calculated
        EXPECT_DOUBLE_EQ(t, t0 + c.direction * static_cast<double>(c.step));
        for (int k = 1; k <= 5; ++k) {
            const double expected = t0 + (k - 4) * c.direction * static_cast<double>(c.step);
            EXPECT_DOUBLE_EQ(s.window.times[static_cast<std::size_t>(k)], expected);
            EXPECT_DOUBLE_EQ(s.longitudes.at(7, k), 0.07 + 0.001 * expected);
        }
    }
}

// A walk moves forward from the window whose newest sample is its start, and the
// crossing windows are every second one, counted from the middle sample it was given:
// the monthly pages' days (middle at the start) and the phenomena run's span (second
// sample at the start).
TEST(EphemerisSamples, AWalkSearchesTheCrossingsInEverySecondWindowFromItsCrossingMiddle) {
    struct Case {
        float step;
        double crossing_middle;  // steps after the start
    };
    for (const Case c : {Case{1.0f, 0.0}, Case{2.0f, 1.0}, Case{5.0f, 1.0}, Case{1.0f, -3.0}}) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " crossing middle " << c.crossing_middle);
        LinearCalculation calc;
        const PositionCalculation calculate = calc.calculate();
        EphemerisSamples s;
        s.window.direction = -1;  // a walk always moves forward
        SampleWalk walk(s, calculate);
        const double start = 2451545.0;
        const double step = static_cast<double>(c.step);
        ASSERT_EQ(walk.begin(SampleKind::geocentric, false, start, c.step, start + c.crossing_middle * step), 12);
        EXPECT_DOUBLE_EQ(s.window.times[5], start);
        std::vector<double> crossing_middles;
        for (int n = 1; n <= 8; ++n) {
            walk.advance();
            EXPECT_DOUBLE_EQ(s.window.times[5], start + n * step);
            if (walk.crossings()) crossing_middles.push_back((s.window.times[3] - start) / step);
        }
        // Middles -1 .. 6 steps after the start were searched.
        std::vector<double> expected;
        for (double m = -1.0; m <= 6.0; m += 1.0) {
            if (std::fmod(std::fabs(m - c.crossing_middle), 2.0) == 0.0) expected.push_back(m);
        }
        EXPECT_EQ(crossing_middles, expected);
    }
}

// The lemnicentric Sun (row 1) passes the centre of the view and flips by half a turn
// between samples 3 and 4. Under a moving zodiac offset (Draconic) the flipped value
// may reduce to just above -pi or just below pi; either way the search must read one
// branch, with all five values within a small motion of each other.
TEST(EphemerisSamples, TheLemnicentricSunIsReadOnOneBranchWhereItFlips) {
    struct Case {
        const char* zodiac;
        double middle;  // sample 3, radians
        double drift;   // motion per sample besides the flip
    };
    for (const Case c : {Case{"Tropical", 0.3, 0.004}, Case{"Tropical", -0.2, -0.004},
                         Case{"Draconic", 0.0005, 0.001}, Case{"Draconic", -0.0005, -0.001},
                         Case{"Draconic", kPi - 0.001, 0.002}}) {
        SCOPED_TRACE(testing::Message() << c.zodiac << " middle " << c.middle);
        EphemerisSampleTable t;
        t.resize(3);
        for (int k = 1; k <= 5; ++k) {
            double v = c.middle + (k - 3) * c.drift;
            if (k >= 4) v += kPi;  // the flip
            // Stored longitudes are reduced to (-pi, pi].
            t.at(1, k) = signed_difference_rad(v, 0.0);
            t.at(3, k) = t.at(1, k);  // a planet row is never turned
        }
        for (int k = 1; k <= 5; ++k) {
            const double read = ephemeris_sample_value(1, k, SampleKind::lemnicentric, t);
            EXPECT_NEAR(signed_difference_rad(read, c.middle), (k - 3) * c.drift, 1e-9) << "sample " << k;
            EXPECT_DOUBLE_EQ(ephemeris_sample_value(3, k, SampleKind::lemnicentric, t), t.at(3, k));
            EXPECT_DOUBLE_EQ(ephemeris_sample_value(1, k, SampleKind::geocentric, t), t.at(1, k));
        }
    }
}

}  // namespace
}  // namespace velmorak
