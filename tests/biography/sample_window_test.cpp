// The window's searches on samples whose answer is known: straight lines through zero,
// a parabola, flat samples, longitudes across the 0/360 seam, and backward runs.

#include "biography/sample_window.h"
#include "core/legacy_numeric.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmorak {
namespace {

// A window of five samples one `step` apart, sample 3 at day 1000, in the run's order.
SampleWindow window_of(std::array<double, 5> y, int direction = 1, float step = 2.0f) {
    SampleWindow w;
    w.direction = static_cast<std::int16_t>(direction);
    w.step = step;
    for (int k = 1; k <= 5; ++k) {
        w.times[k] = 1000.0 + (k - 3) * direction * static_cast<double>(step);
        w.values[k] = y[static_cast<std::size_t>(k - 1)];
    }
    return w;
}

// A straight line along the samples that is zero n0 steps after sample 3.
SampleWindow line_through(double n0, double slope = 0.01, int direction = 1) {
    std::array<double, 5> y{};
    for (int k = 1; k <= 5; ++k) y[static_cast<std::size_t>(k - 1)] = slope * ((k - 3) - n0);
    return window_of(y, direction);
}

TEST(ZeroCrossing, StraightLinesAreFoundWithinOneStepBeforeAndUpToTheNextSampleAfter) {
    struct Case {
        double n0;
        bool found;
    } cases[] = {{0.0, true}, {0.7, true}, {-0.7, true}, {-1.0, true}, {1.3, false}, {-1.3, false},
                 // The edge one step after sample 3 is the next window's first.
                 {1.0, false}};
    for (const Case& c : cases) {
        SampleWindow w = line_through(c.n0);
        bool found = false;
        double time = -1.0;
        bool rising = false;
        find_zero_crossing(w, found, time, rising);
        EXPECT_EQ(found, c.found) << "n0 " << c.n0;
        if (c.found) {
            EXPECT_NEAR(time, 1000.0 + c.n0 * 2.0, 1e-7) << "n0 " << c.n0;
            EXPECT_TRUE(rising);
        } else {
            EXPECT_EQ(time, -1.0) << "time is written only when found";
        }
    }
}

TEST(ZeroCrossing, IsRefusedWhenTheMiddleValueIsFarOrTheMiddleThreeShareASign) {
    const std::array<double, 5> refused[] = {
        {-1.0, -0.5, 0.4, 0.5, 1.0},     // |Y3| > pi/10 although Y2 and Y4 differ in sign
        {0.3, 0.05, 0.01, 0.05, 0.3},    // dips towards zero and turns back
        {-0.3, -0.05, -0.01, -0.05, -0.3},
        {0.0, 0.0, 0.0, 0.0, 0.0},       // flat at zero: no slope to follow
    };
    for (const auto& y : refused) {
        SampleWindow w = window_of(y);
        bool found = true;
        double time = 0.0;
        bool rising = false;
        find_zero_crossing(w, found, time, rising);
        EXPECT_FALSE(found) << y[0] << " " << y[2];
    }
    // A sample exactly zero does not count as a shared sign.
    SampleWindow straight = window_of({-0.2, -0.1, 0.0, 0.1, 0.2});
    bool found = false;
    double time = 0.0;
    bool rising = false;
    find_zero_crossing(straight, found, time, rising);
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(time, 1000.0);
    EXPECT_TRUE(rising);
}

TEST(ZeroCrossing, InABackwardRunAQuantityGrowingWithTimeFallsAlongTheSamples) {
    // Times fall from sample 1 to 5; the quantity grows with time, crossing zero at day
    // 1000 + 0.7 (0.35 steps before sample 3 in the run's order).
    SampleWindow w;
    w.direction = -1;
    w.step = 2.0f;
    for (int k = 1; k <= 5; ++k) {
        w.times[k] = 1000.0 - (k - 3) * 2.0;
        w.values[k] = 0.01 * (w.times[k] - 1000.7);
    }
    bool found = false;
    double time = 0.0;
    bool rising = true;
    find_zero_crossing(w, found, time, rising);
    ASSERT_TRUE(found);
    EXPECT_NEAR(time, 1000.7, 1e-7);
    EXPECT_FALSE(rising);
    double value = 0.0;
    std::string mark;
    interpolate_window(w, 1001.0, value, mark);
    EXPECT_EQ(mark, "R");
    EXPECT_NEAR(value, 0.01 * 0.3, 1e-12);
}

TEST(UnwrapSamples, MakesLongitudesAcrossTheSeamContinuous) {
    SampleWindow w = window_of({359.5 * kDegToRad, 359.8 * kDegToRad, 0.1 * kDegToRad, 0.4 * kDegToRad,
                                0.7 * kDegToRad});
    unwrap_samples(w);
    EXPECT_LT(w.values[1], 0.0);
    EXPECT_LT(w.values[2], 0.0);
    for (int k = 2; k <= 5; ++k) EXPECT_NEAR(w.values[k] - w.values[k - 1], 0.3 * kDegToRad, 1e-12);
    double value = 0.0;
    std::string mark;
    interpolate_window(w, w.times[3], value, mark);
    EXPECT_NEAR(value, 0.1 * kDegToRad, 1e-12);
    EXPECT_EQ(value, w.values[3]);
    EXPECT_EQ(mark, " ") << "at sample 3 the mark compares Y4 with Y3";

    // Steps of exactly pi are left as they are.
    SampleWindow half_turns = window_of({0.0, kPi, 0.0, kPi, 0.0});
    unwrap_samples(half_turns);
    EXPECT_EQ(half_turns.values, window_of({0.0, kPi, 0.0, kPi, 0.0}).values);

    // Far-off values (never positions) still end: a remainder takes the turns off.
    SampleWindow far = window_of({1e12, 1e12, 1e12, 1e12, 1e12});
    unwrap_samples(far);
    EXPECT_LE(std::fabs(far.values[1]), kTwoPi);
}

TEST(FindExtremum, FindsTheTurningPointOfAParabolaAndNothingInMonotonicOrFlatSamples) {
    SampleWindow peak = window_of({1, 3, 4, 3, 1});
    bool found = false;
    double time = 0.0;
    double value = 0.0;
    bool is_max = false;
    find_extremum(peak, found, time, value, is_max);
    ASSERT_TRUE(found);
    EXPECT_DOUBLE_EQ(time, peak.times[3]);
    EXPECT_DOUBLE_EQ(value, 4.0);
    EXPECT_TRUE(is_max) << "the value equals Y3, so Y2 decides";
    EXPECT_DOUBLE_EQ(peak.first_differences[1], 2.0);
    EXPECT_DOUBLE_EQ(peak.fourth_difference, 2.0);

    SampleWindow valley = window_of({3, 1, 0, 1, 3});
    find_extremum(valley, found, time, value, is_max);
    ASSERT_TRUE(found);
    EXPECT_FALSE(is_max);

    // A longitude turning 0.4 steps after sample 3 in a backward run: its time lies
    // 0.4 steps earlier than sample 3's.
    std::array<double, 5> y{};
    for (int k = 1; k <= 5; ++k) y[static_cast<std::size_t>(k - 1)] = -0.01 * ((k - 3) - 0.4) * ((k - 3) - 0.4);
    SampleWindow backward = window_of(y, -1);
    find_extremum(backward, found, time, value, is_max);
    ASSERT_TRUE(found);
    EXPECT_NEAR(time, 1000.0 - 0.8, 1e-9);
    EXPECT_TRUE(is_max);

    for (const std::array<double, 5> none : {std::array<double, 5>{1, 2, 3, 4, 5}, std::array<double, 5>{2, 2, 2, 2, 2}}) {
        SampleWindow w = window_of(none);
        found = true;
        time = -1.0;
        find_extremum(w, found, time, value, is_max);
        EXPECT_FALSE(found);
        EXPECT_EQ(time, -1.0);
    }
}

}  // namespace
}  // namespace velmorak
