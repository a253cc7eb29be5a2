/*
 * Fits a fourth-degree polynomial through five evenly spaced samples to interpolate between them
 * and to find zero crossings and turning points near the middle one. Positions are handled as n,
 * in steps from sample 3, and become chart times only at the end. The searches and
 * interpolate_window rebuild the difference table before using the polynomial, because
 * interpolate_at takes the table as it finds it. Angles must be continuous first: find_new_station
 * unwraps them itself, the other searches do not.
 */
#include "biography/sample_window.h"

#include "core/legacy_numeric.h"

#include <cmath>

namespace velmorak {

namespace {

constexpr double kPiTenth = kPi / 10.0;
constexpr int kMaxRounds = 100;
// Whole turns taken off one at a time, as the search defines them; values farther off
// than this (never met by positions) are reduced by a remainder so that the loops end.
constexpr int kTurnsOneByOne = 8;

// Subtracts 2 pi from x while x - reference exceeds limit.
void turns_off_above(double& x, double reference, double limit) {
    for (int i = 0; i < kTurnsOneByOne && x - reference > limit; ++i) x -= kTwoPi;
    // The excess over limit in turns, rounded up, is the smallest count that brings x back within
    // it. An infinite x is left alone, since no count would help.
    if (x - reference > limit && std::isfinite(x)) x -= kTwoPi * std::ceil((x - reference - limit) / kTwoPi);
}

// Adds 2 pi to x while x - reference lies below -limit.
void turns_on_below(double& x, double reference, double limit) {
    for (int i = 0; i < kTurnsOneByOne && x - reference < -limit; ++i) x += kTwoPi;
    if (x - reference < -limit && std::isfinite(x)) x += kTwoPi * std::ceil((-limit - (x - reference)) / kTwoPi);
}

void shift_all(std::array<double, 6>& y, double by) {
    for (int i = 1; i <= 5; ++i) y[i] += by;
}

}  // namespace

void compute_differences(SampleWindow& w) {
    const auto& y = w.values;
    for (int k = 1; k <= 4; ++k) w.first_differences[k] = y[k + 1] - y[k];
    for (int k = 1; k <= 3; ++k) w.second_differences[k] = w.first_differences[k + 1] - w.first_differences[k];
    for (int k = 1; k <= 2; ++k) w.third_differences[k] = w.second_differences[k + 1] - w.second_differences[k];
    w.fourth_difference = w.third_differences[2] - w.third_differences[1];
}

void unwrap_samples(SampleWindow& w) {
    auto& y = w.values;
    // Goes upwards because each sample is measured against its already corrected predecessor. With
    // 6.2 followed by 0.1 the step is -6.1, below -pi, so the second sample becomes about 6.383.
    for (int k = 2; k <= 5; ++k) {
        turns_off_above(y[k], y[k - 1], kPi);
        turns_on_below(y[k], y[k - 1], kPi);
    }
    // All five move together so that the steps between them survive: 6.2 and 6.383 become about
    // -0.083 and 0.1.
    for (int k = 1; k <= 5; ++k) {
        for (int i = 0; i < kTurnsOneByOne && y[k] > kTwoPi; ++i) shift_all(y, -kTwoPi);
        if (y[k] > kTwoPi && std::isfinite(y[k])) shift_all(y, -kTwoPi * std::ceil((y[k] - kTwoPi) / kTwoPi));
        for (int i = 0; i < kTurnsOneByOne && y[k] < -kTwoPi; ++i) shift_all(y, kTwoPi);
        if (y[k] < -kTwoPi && std::isfinite(y[k])) shift_all(y, kTwoPi * std::ceil((-kTwoPi - y[k]) / kTwoPi));
    }
}

double interpolate_at(const SampleWindow& w, double n) {
    const double n2 = n * n;
    return w.values[3] + n / 2.0 * (w.first_differences[2] + w.first_differences[3]) +
           n2 / 2.0 * w.second_differences[2] +
           n * (n2 - 1.0) / 12.0 * (w.third_differences[1] + w.third_differences[2]) +
           n2 * (n2 - 1.0) / 24.0 * w.fourth_difference;
}

void interpolate_window(SampleWindow& w, double time, double& value, std::string& mark) {
    compute_differences(w);
    // In a backward run both differences are negative, so n still grows towards sample 4. The two
    // times must differ.
    const double n = (time - w.times[3]) / (w.times[4] - w.times[3]);
    value = interpolate_at(w, n);
    const bool forward = w.times[2] > w.times[1];
    int interval = 0;
    for (int i = 1; i <= 4 && interval == 0; ++i) {
        // An interval includes its starting sample but not its end, so a time on an inner sample
        // belongs to the interval after it. The time of sample 5 fits none and gets interval 4
        // below.
        const bool inside = forward ? (w.times[i] <= time && time < w.times[i + 1])
                                    : (w.times[i + 1] < time && time <= w.times[i]);
        if (inside) interval = i;
    }
    if (interval == 0) {
        // Outside the window: the first interval before it, the last after it.
        const bool before = forward ? time < w.times[1] : time > w.times[1];
        interval = before ? 1 : 4;
    }
    const double yi = w.values[interval];
    bool falling = false;
    if (value < yi) {
        falling = true;
    } else if (value == yi) {
        // On the sample itself the value shows no motion, so the next sample decides; an equal one
        // counts as falling.
        falling = !(w.values[interval + 1] > yi);
    }
    mark = falling ? "R" : " ";
}

void find_zero_crossing(SampleWindow& w, bool& found, double& time, bool& rising) {
    found = false;
    const auto& y = w.values;
    if (!(std::fabs(y[3]) <= kPiTenth)) return;  // too far from zero, or not a number
    if ((y[2] > 0.0 && y[3] > 0.0 && y[4] > 0.0) || (y[2] < 0.0 && y[3] < 0.0 && y[4] < 0.0)) return;
    compute_differences(w);
    // The formula of interpolate_at multiplied out into powers of n. Its factor n2 - 1 is why a4
    // is taken off a2 and a3 off a1.
    const double a4 = w.fourth_difference / 24.0;
    const double a3 = (w.third_differences[1] + w.third_differences[2]) / 12.0;
    const double a2 = w.second_differences[2] / 2.0 - a4;
    const double a1 = (w.first_differences[2] + w.first_differences[3]) / 2.0 - a3;
    const double a0 = y[3];
    double n = 0.0;
    bool settled = false;
    for (int round = 1; round <= kMaxRounds; ++round) {
        const double f = (((a4 * n + a3) * n + a2) * n + a1) * n + a0;
        const double slope = ((4.0 * a4 * n + 3.0 * a3) * n + 2.0 * a2) * n + a1;
        if (slope == 0.0 || !std::isfinite(slope)) return;
        const double next = n - f / slope;
        if (!std::isfinite(next)) return;
        const double change = std::fabs(next - n);
        n = next;
        if (change <= 1e-8) {
            settled = true;
            break;
        }
    }
    if (!settled) return;
    // Half-open along the run: [sample 2, sample 4).
    if (n < -1.0 || n >= 1.0) return;
    found = true;
    time = w.times[3] + n * w.direction * static_cast<double>(w.step);
    rising = y[4] > y[3];
}

void find_extremum(SampleWindow& w, bool& found, double& time, double& value, bool& is_max) {
    found = false;
    const auto& y = w.values;
    if ((y[2] < y[3] && y[3] < y[4]) || (y[2] > y[3] && y[3] > y[4])) return;
    compute_differences(w);
    const double s1 = w.first_differences[2] + w.first_differences[3];
    const double s3 = w.third_differences[1] + w.third_differences[2];
    const double d4 = w.fourth_difference;
    // Setting the derivative to zero and multiplying by 12 gives the equation for n that the loop
    // below repeats until n stops moving. For y = -(n - 0.5)^2, s1 is 2, the middle second
    // difference -2 and the higher ones 0, so n = 12 / 24 = 0.5.
    const double divisor = d4 - 12.0 * w.second_differences[2];
    if (divisor == 0.0 || !std::isfinite(divisor)) return;
    double n = 0.0;
    bool settled = false;
    for (int round = 1; round <= kMaxRounds; ++round) {
        const double n_old = n;
        n = (6.0 * s1 - s3 + 3.0 * n_old * n_old * s3 + 2.0 * n_old * n_old * n_old * d4) / divisor;
        if (!std::isfinite(n)) return;
        if (std::fabs(n_old - n) <= 1e-9) {
            settled = true;
            break;
        }
    }
    if (!settled || std::fabs(n) > 1.0) return;
    found = true;
    time = w.times[3] + n * w.direction * static_cast<double>(w.step);
    value = interpolate_at(w, n);
    if (value > y[3]) {
        is_max = true;
    } else if (value < y[3]) {
        is_max = false;
    } else {
        // When the turning point has the same value as sample 3, sample 2 is the measure instead.
        is_max = value > y[2];
    }
}

bool find_new_station(SampleWindow& w, double same_within, double& last_time, std::int8_t& last_kind, double& time,
                      bool& is_max) {
    unwrap_samples(w);
    bool found = false;
    double at = 0.0, value = 0.0;
    bool maximum = false;
    find_extremum(w, found, at, value, maximum);
    if (!found) return false;
    const std::int8_t kind = maximum ? 1 : -1;
    // A last_kind of 0 matches neither kind, so a first station passes. A repeat leaves last_time
    // unchanged, so later windows are still compared with the first finding.
    if (last_kind == kind && std::fabs(at - last_time) < same_within) return false;
    last_kind = kind;
    last_time = at;
    time = at;
    is_max = maximum;
    return true;
}

}  // namespace velmorak
