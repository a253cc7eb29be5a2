// The many-at-once sines and cosines against the C library's.

#include "core/fast_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace velmorak {
namespace {

TEST(FastTrig, SinesAndCosinesAgreeWithTheLibraryOverEveryQuadrantAndLargeArguments) {
    // Quadrant edges, both signs, and the magnitudes the lunar and planetary series
    // reach (a few hundred thousand radians over the tables' six thousand years).
    std::vector<double> x = {0.0, -0.0, 1e-300, M_PI / 4, -M_PI / 4, M_PI / 2, M_PI, 1.5 * M_PI, 2 * M_PI,
                             -M_PI / 2, -M_PI, 3.0e5, -3.0e5, 1.6e6};
    std::mt19937_64 random(7);
    for (double scale : {1.0, 10.0, 1e3, 1e5, 1e6}) {
        std::uniform_real_distribution<double> pick(-scale, scale);
        for (int i = 0; i < 2000; ++i) x.push_back(pick(random));
    }
    const int n = static_cast<int>(x.size());
    std::vector<double> s(x.size()), c(x.size()), s_only(x.size()), c_only(x.size());
    sines_and_cosines(x.data(), s.data(), c.data(), n);
    sines_of(x.data(), s_only.data(), n);
    cosines_of(x.data(), c_only.data(), n);
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The reduction carries the rounding of q·π/2, a few units of the argument's last place.
        const double tolerance = 4e-16 + 4e-16 * std::abs(x[i]) * 1e-5;
        EXPECT_NEAR(s[i], std::sin(x[i]), tolerance) << x[i];
        EXPECT_NEAR(c[i], std::cos(x[i]), tolerance) << x[i];
        EXPECT_EQ(s[i], s_only[i]) << x[i];
        EXPECT_EQ(c[i], c_only[i]) << x[i];
    }
}

}  // namespace
}  // namespace velmorak
