#pragma once
// The five-sample window and its searches. Five chart times one step apart hold five
// values of one quantity (a longitude less a boundary, a separation less an aspect
// angle, a longitude whose turning point is sought); a fourth-degree polynomial through
// them about the middle sample gives the moment of a zero crossing or of an extremum
// near that sample and the interpolated value at any moment inside the window.
//
// The biography runs, the monthly ephemeris pages and the phenomena searches all use
// it: each puts its own samples into `times` and `values` (the first sample four steps
// before the newest, in the order of the run) and calls the searches.
//
// Every search and interpolation reads `values`, so a caller writes all five afresh
// before each one. Every loop here ends: the iterations stop after 100 rounds, and a
// zero or non-finite divisor or derivative gives "not found".

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

struct SampleWindow {
    // Chart times (Julian days, UT) of samples 1..5; element 0 unused. Sample 5 is the
    // newest, sample 3 the middle: times[k + 1] = times[k] + direction * step.
    std::array<double, 6> times{};
    // Y1..Y5, the quantity being searched, in radians; element 0 unused.
    std::array<double, 6> values{};
    // Days between two samples, positive (window_step).
    float step = 1.0f;
    // +1 when chart time runs forward, -1 when it runs backward (window_direction).
    std::int16_t direction = 1;

    // The difference table of `values`, rebuilt by compute_differences; element 0 of
    // each unused.
    std::array<double, 5> first_differences{};   // d1(k) = Y(k+1) - Y(k), k = 1..4
    std::array<double, 4> second_differences{};  // d2(k), k = 1..3
    std::array<double, 3> third_differences{};   // d3(k), k = 1..2
    double fourth_difference = 0.0;              // d4 = d3(2) - d3(1)
};

// Fills the difference table from values[1..5].
void compute_differences(SampleWindow& window);

// Makes values[1..5] continuous across the 0 / 2 pi seam: each sample is brought within
// pi of its (corrected) predecessor, then all five are shifted by 2 pi while one lies
// beyond plus or minus 2 pi. A step of exactly pi is left alone.
void unwrap_samples(SampleWindow& window);

// The interpolating polynomial at n steps from sample 3 (positive towards sample 4),
// from the difference table as it stands.
double interpolate_at(const SampleWindow& window, double n);

// The interpolated value at a chart time inside the window, and the motion mark of the
// quantity there: "R" when it falls along the order of the samples (the run's order,
// so in a backward run a longitude growing with time is marked "R"), else " ". A time
// outside the window is marked by its nearest interval.
void interpolate_window(SampleWindow& window, double time, double& value, std::string& mark);

// The chart time at which the interpolated values cross zero within one step of sample
// 3, and whether they rise there (value 4 above value 3). The detection windows are
// half-open along the run: a crossing exactly one step after sample 3 belongs to the
// next window two steps on, so a crossing on a shared edge is found once. Nothing is
// found when |Y3| exceeds pi/10, when Y2, Y3 and Y4 share one strict sign, or when
// Newton's method does not settle within 100 steps. time and rising are written only
// when found.
void find_zero_crossing(SampleWindow& window, bool& found, double& time, bool& rising);

// The turning point of the interpolated values within one step of sample 3: its chart
// time, value, and whether it is a maximum. Nothing is found when Y2, Y3, Y4 are
// strictly monotonic, when the turning point lies more than one step from sample 3,
// or when the iteration does not settle within 100 rounds. time, value and is_max are
// written only when found.
void find_extremum(SampleWindow& window, bool& found, double& time, double& value, bool& is_max);

// A station of one quantity among overlapping windows: the turning point of values[1..5]
// (unwrapped here), unless it is the one kept last, found again in a later window: of
// the same kind (`last_kind` +1 a maximum, -1 a minimum, 0 none yet) and less than
// `same_within` days from `last_time`. A new station becomes the one kept last; its
// time and whether it is a maximum are written only then.
bool find_new_station(SampleWindow& window, double same_within, double& last_time, std::int8_t& last_kind,
                      double& time, bool& is_max);

}  // namespace velmorak
