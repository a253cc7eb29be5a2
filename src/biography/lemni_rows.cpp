#include "biography/detectors.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"

#include <cmath>

namespace velmorak {

namespace {

// A change between two samples of at least this much is the point turning over.
constexpr double kTurn = 0.1;

bool turns(const SampleRow& p, int a, int b) {
    return !(std::fabs(signed_difference_rad(p.samples[static_cast<std::size_t>(a)],
                                             p.samples[static_cast<std::size_t>(b)])) < kTurn);
}

// Rows c (continuous) and d (half a turn on) of point p; true when p turns over
// between samples 2 and 3 or 3 and 4, where both branches mean something. A turn at
// the window's edge gives one branch, turned on the edge sample. Sums are left
// unreduced: the searches unwrap their samples.
bool branches(const SampleRow& p, SampleRow& c, SampleRow& d) {
    if (!p.complete()) {
        for (int k = 1; k <= 5; ++k) {
            c.clear(k);
            d.clear(k);
        }
        return false;
    }
    std::array<double, 6> y = p.samples;
    std::array<double, 6> second{};
    bool flip = false;
    if (!turns(p, 1, 5)) {
        second = y;
    } else if (turns(p, 2, 3) || turns(p, 3, 4)) {
        flip = true;
        const int from = turns(p, 2, 3) ? 3 : 4;
        for (int k = from; k <= 5; ++k) y[static_cast<std::size_t>(k)] += kPi;
        for (int k = 1; k <= 5; ++k) second[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(k)] + kPi;
    } else {
        const int edge = turns(p, 1, 2) ? 1 : 5;
        y[static_cast<std::size_t>(edge)] += kPi;
        second = y;
    }
    for (int k = 1; k <= 5; ++k) {
        c.set(k, y[static_cast<std::size_t>(k)]);
        d.set(k, second[static_cast<std::size_t>(k)]);
    }
    return flip;
}

}  // namespace

void prepare_lemni_rows(DetectionContext& context) {
    BiographyRun& run = context.run;
    LemniFlips& f = run.lemni_flips;
    f = LemniFlips{};
    if (run.lemni_rows.count < 6) return;
    // The samples at the chart times, then those at the lifetime dates (one table when
    // the two are one): the Sun of row 1 into rows 3 and 4, the Earth of row 2 into 5
    // and 6.
    auto& at_chart_times = run.first.lemni;
    auto& at_lifetimes = run.lifetime_samples().lemni;
    f.sun_second = branches(at_chart_times[1], at_chart_times[3], at_chart_times[4]);
    f.sun_first = branches(at_lifetimes[1], at_lifetimes[3], at_lifetimes[4]);
    f.earth_second = branches(at_chart_times[2], at_chart_times[5], at_chart_times[6]);
    f.earth_first = branches(at_lifetimes[2], at_lifetimes[5], at_lifetimes[6]);
}

}  // namespace velmorak
