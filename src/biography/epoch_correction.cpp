/*
 * Finds a zero of one of eight differences by a damped secant search over the birth time. Each
 * step saves the old differences, shifts the birth slot and searches again; the old and new values
 * together with the step length give fresh estimates in seconds. The state outlives a call and
 * names the difference last brought to zero, so a repeated press moves past that zero instead of
 * stopping on it. Failures leave through give_up, which restores the slot and its search results.
 */
#include "biography/epoch_correction.h"

#include "biography/epoch_search.h"
#include "core/legacy_numeric.h"

#include <cmath>
#include <limits>

namespace velmorak {

namespace {

constexpr double kTrialStep = 0.01;       // seconds
constexpr double kConverged = 0.01;       // seconds
// Near 180 degrees a signed difference can jump by a full turn, and a secant across the jump would
// be meaningless. Such a difference gets a fixed estimate of 2000 s ahead instead, so any nearer
// zero is tried first.
constexpr double kWrapGuard = 179.0;      // degrees
constexpr double kWrapEstimate = 2000.0;  // seconds
constexpr double kStartingBound = 100000.0;

// The damping factor of a step by its size.
double damping(double step) {
    // The longer the step, the smaller the share taken, since a far estimate relies more on the
    // difference changing evenly: 100 s becomes 60 s, 2 s becomes 1.7 s.
    const double s = std::fabs(step);
    if (s < 3) return 0.85;
    if (s < 6) return 0.8;
    if (s < 30) return 0.7;
    if (s < 200) return 0.6;
    if (s < 500) return 0.45;
    return 0.35;
}

void remember_differences(EpochCorrectionState& state, const std::array<double, 9>& differences) {
    for (int i = 1; i <= 8; ++i) state.previous_differences[i] = to_single(differences[i]);
}

// The secant estimate of difference i's zero after a step of h seconds; NaN when the
// difference did not change.
float estimate(double h, float p, double d) {
    // If a step of 10 s takes a difference from 5 to 3, change is 2 and the zero lies 10 * 3 / 2 =
    // 15 s further on. A negative result lies earlier in time.
    const double change = static_cast<double>(p) - d;
    if (change == 0.0) return std::numeric_limits<float>::quiet_NaN();
    return to_single(h * d / change);
}

// NaN compares false, so a difference without an estimate never counts as close.
bool below(float value, double limit) { return std::fabs(static_cast<double>(value)) < limit; }

}  // namespace

DateTimeParts shift_parts(double seconds) {
    const double magnitude = std::fabs(seconds);
    double whole = std::trunc(magnitude);
    double milliseconds = round_half_even((magnitude - whole) * 1000.0);
    // Rounding can fill a whole second: 0.9996 s gives 1000 ms, carried here to 1 s and 0 ms.
    if (milliseconds >= 1000.0) {
        whole += 1.0;
        milliseconds -= 1000.0;
    }
    const auto total = static_cast<long long>(whole);
    const int sign = seconds < 0 ? -1 : 1;
    DateTimeParts parts;
    parts.hours = static_cast<std::int16_t>(sign * (total / 3600));
    parts.minutes = static_cast<std::int16_t>(sign * ((total / 60) % 60));
    parts.seconds = static_cast<std::int16_t>(sign * (total % 60));
    parts.milliseconds = static_cast<std::int16_t>(sign * static_cast<int>(milliseconds));
    return parts;
}

EpochCorrectionOutcome birth_time_correction(int direction, EpochCorrectionState& state, EpochCorrectionHost& host) {
    EpochCorrectionOutcome outcome;
    const SlotColumns at_press = host.birth;
    const auto give_up = [&](const char* title, const char* message) {
        // Back to the time of the press, with that time's results.
        host.birth = at_press;
        host.search();
        outcome = EpochCorrectionOutcome{};
        outcome.title = title;
        outcome.message = message;
        return outcome;
    };
    const auto step_and_search = [&](double seconds) {
        // Must come before the search, which overwrites the differences the secant needs as its
        // old values.
        remember_differences(state, host.differences);
        add_to_event_time(host.birth, shift_parts(seconds));
        return host.search();
    };

    // Trial steps: each difference gets its estimate. While the birth time still
    // stands on the zero the last correction found, step on past it.
    for (int trial = 0;; ++trial) {
        if (trial == kCorrectionTrialLimit) return give_up(kCorrectionTitle, kCorrectionFailed);
        if (!step_and_search(direction * kTrialStep)) return give_up(kEpochSearchTitle, kEpochSearchFailed);
        for (int i = 1; i <= 8; ++i) {
            const double d = host.differences[i];
            state.estimated_shifts[i] = std::fabs(d) > kWrapGuard ? to_single(direction * kWrapEstimate)
                                                                   : estimate(direction * kTrialStep,
                                                                              state.previous_differences[i], d);
        }
        // With no followed difference one trial step is enough. Otherwise 10 ms steps go on until
        // its zero is at least 0.01 s away or it has no estimate.
        if (state.followed_difference <= 0 || !below(state.estimated_shifts[state.followed_difference], kConverged))
            break;
    }

    // Damped steps towards the nearest estimated zero ahead.
    for (int round = 0;; ++round) {
        if (round == kCorrectionSearchLimit) return give_up(kCorrectionTitle, kCorrectionFailed);
        // The bound lies beyond the longest allowed step. Going forward, estimates of 40, -5, 300
        // and NaN select 40; zero, NaN and anything behind fail the test.
        double best = direction * kStartingBound;
        int chosen = 0;
        for (int i = 1; i <= 8; ++i) {
            const double e = state.estimated_shifts[i];
            const bool ahead = direction > 0 ? (0 < e && e < best) : (best < e && e < 0);
            if (ahead) {
                best = e;
                chosen = i;
            }
        }
        if (chosen == 0 || std::fabs(best) > kCorrectionLongestStep) return give_up(kCorrectionTitle, kCorrectionFailed);
        if (std::fabs(best) < kConverged) break;
        const double step = best * damping(best);
        if (!step_and_search(step)) return give_up(kEpochSearchTitle, kEpochSearchFailed);
        for (int i = 1; i <= 8; ++i)
            state.estimated_shifts[i] = estimate(step, state.previous_differences[i], host.differences[i]);
        // The size alone counts, so a slight overshoot also ends the search. If not yet close, the
        // next round chooses afresh and may turn to another difference.
        if (below(state.estimated_shifts[chosen], kConverged)) {
            state.followed_difference = chosen;
            break;
        }
    }

    outcome.corrected = true;
    // Differences k and k + 4 belong to the same candidate. The marks go by estimated seconds, not
    // degrees: 0.6 s gives red, 3 s yellow.
    for (int k = 1; k <= 4; ++k) {
        const float a = state.estimated_shifts[k];
        const float b = state.estimated_shifts[k + 4];
        if (below(a, 1.0) || below(b, 1.0)) {
            outcome.marks[k] = CloseMark::red;
        } else if (below(a, 5.0) || below(b, 5.0)) {
            outcome.marks[k] = CloseMark::yellow;
        }
    }
    return outcome;
}

}  // namespace velmorak
