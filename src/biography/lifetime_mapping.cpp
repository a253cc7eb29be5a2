#include "biography/lifetime_mapping.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"

#include <cmath>
#include <limits>
#include <string>

namespace velmorak {

namespace {

constexpr double kSiderealMonth = 27.32166;
constexpr double kSynodicMonth = 29.53059;
constexpr double kSevenYears = 7.0 * 365.25;
constexpr double kTropicalYear = 365.2422;

// The Sun (row 1) or the Moon (row 2) of the moving chart at a chart time.
double moving_body(BiographyRun& run, int row, double chart_time, std::int16_t sample_index) {
    const SampleRow& samples = run.first.geo[static_cast<std::size_t>(row)];
    if (sample_index >= 1 && sample_index <= 5) return samples.samples[static_cast<std::size_t>(sample_index)];
    if (!samples.complete()) return std::numeric_limits<double>::quiet_NaN();
    SampleWindow& w = run.window;
    for (int n = 1; n <= 5; ++n) w.values[static_cast<std::size_t>(n)] = samples.samples[static_cast<std::size_t>(n)];
    unwrap_samples(w);
    double value = 0.0;
    std::string mark;
    interpolate_window(w, chart_time, value, mark);
    return value;
}

double true_projection(BiographyRun& run, double chart_time, std::int16_t sample_index) {
    const int ratio = chosen_time_ratio(run.parameters);
    const StoredChart& reference = run.prenatal_mode == 1 ? run.epoch : run.radical;
    const double sun_ref = reference.longitudes[1];
    const double moon_ref = reference.longitudes[2];
    double delta = 0.0;
    if (ratio <= 2) {
        delta = signed_difference_rad(moving_body(run, 2, chart_time, sample_index), moon_ref);
    } else if (ratio <= 4) {
        const double moon = moving_body(run, 2, chart_time, sample_index);
        const double sun = moving_body(run, 1, chart_time, sample_index);
        delta = signed_difference_rad(signed_difference_rad(moon, sun), signed_difference_rad(moon_ref, sun_ref));
    } else {
        delta = signed_difference_rad(moving_body(run, 1, chart_time, sample_index), sun_ref);
    }
    const double direction = run.window.direction;
    if (run.window.direction == 1) {
        if (delta < 0.0) delta += kTwoPi;
    } else if (delta > 0.0) {
        delta -= kTwoPi;
    }
    const double d = run.degree_precession_days;

    // The whole cycles: the k whose estimate (k + delta / 2 pi) cycles lies nearest the
    // chart time elapsed. Where a search from -direction onwards stops (within 6 days)
    // this is the k it stops at; where it would never stop it is still an answer. The
    // Sun's ratio counts its turns the same way, by the year: within the year after the
    // reference this is the turn made so far, and a moment just before the reference
    // (the first samples of a run) lies just before the event, not a whole turn on.
    const double cycle = ratio <= 2 ? kSiderealMonth : ratio <= 4 ? kSynodicMonth : kTropicalYear;
    const double elapsed = chart_time - run.period_start;
    const double k = std::round(elapsed / cycle - delta / kTwoPi);
    const double n = delta / kTwoPi + k;
    switch (ratio) {
        case 1:
        case 3: return kSevenYears * n * direction + run.radical_julian_day;
        case 2: return d * n / 10.0 * direction + run.radical_julian_day;
        case 4: return d * n / 9.0 * direction + run.radical_julian_day;
        default: return d * n / 0.75 * direction + run.radical_julian_day;
    }
}

}  // namespace

double degree_precession_days(double t) {
    return 365.25 * 360000.0 / (5029.0966 + 2.22226 * t - 0.000042 * t * t);
}

int chosen_time_ratio(const BiographyParameters& p) {
    if (p.tr1 != 0) return 1;
    if (p.tr2 != 0) return 2;
    if (p.tr3 != 0) return 3;
    if (p.tr4 != 0) return 4;
    if (p.tr5 != 0) return 5;
    return 1;
}

double prenatal_time_ratio(int ratio, double d) {
    switch (ratio) {
        case 2: return d / 10.0 / kSiderealMonth;
        case 3: return kSevenYears / kSynodicMonth;
        case 4: return d / 9.0 / kSynodicMonth;
        case 5: return d / 365.25 / 0.75;
        default: return kSevenYears / kSiderealMonth;
    }
}

bool mean_projection(const BiographyRun& run) { return run.kind_code != 'B' || run.parameters.linear_time != 0; }

double lifetime_time(BiographyRun& run, double chart_time, std::int16_t sample_index) {
    if (mean_projection(run)) {
        return (chart_time - run.period_start) * run.time_ratio * run.window.direction + run.radical_julian_day;
    }
    return true_projection(run, chart_time, sample_index);
}

ProgressedAngles progressed_angles(double base_sidereal_time, double base_julian_day, double base_latitude,
                                   double time, double cos_obliquity, double sin_obliquity) {
    const double sidereal_time = base_sidereal_time + (time - base_julian_day) * 0.00273790935 * 24.0;
    const double ramc = 15.0 * sidereal_time * kDegToRad;
    const double latitude = base_latitude * kDegToRad;
    ProgressedAngles a;
    a.midheaven = std::atan2(std::sin(ramc), std::cos(ramc) * cos_obliquity);
    if (a.midheaven < 0.0) a.midheaven += kTwoPi;
    a.ascendant = std::atan2(std::cos(ramc), -std::sin(ramc) * cos_obliquity - std::tan(latitude) * sin_obliquity);
    if (a.ascendant < 0.0) a.ascendant += kTwoPi;
    return a;
}

}  // namespace velmorak
