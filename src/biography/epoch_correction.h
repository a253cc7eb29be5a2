#pragma once
// The birth-time correction of the epoch search. The rule of the epoch also asks that
// the epoch's Ascendant or Descendant fall on the birth Moon; the eight epoch
// differences measure this for the four candidates and change quickly with the birth
// time. A correction moves the birth time, forward or backward, to the nearest moment
// at which one of the eight differences is zero: a trial step of 10 milliseconds gives
// each difference a secant estimate of its zero, then damped steps towards the nearest
// estimate ahead, each followed by a new search, until that estimate is below 0.01 s.
//
// Every loop has a limit. When no estimate lies ahead, a step would exceed a day, a
// limit is reached or a search fails, the birth time goes back to where it stood at
// the press, the search is made again there and the user is told.

#include "common/event_time.h"
#include "common/slot_columns.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace velmorak {

inline constexpr int kCorrectionTrialLimit = 100;
inline constexpr int kCorrectionSearchLimit = 40;
inline constexpr double kCorrectionLongestStep = 86400.0;  // seconds

inline constexpr const char* kCorrectionTitle = "BIRTH TIME CORRECTION";
inline constexpr const char* kCorrectionFailed =
    "No epoch difference reaches zero in this direction - the birth time is unchanged";

// Kept by the epoch dates window for as long as it exists; a new search leaves it.
struct EpochCorrectionState {
    // The eight differences (degrees) before the last step, index 1..8.
    std::array<float, 9> previous_differences{};
    // The estimated shift of the birth time (seconds, later positive) that brings each
    // difference to zero, index 1..8; NaN when a difference did not change over the
    // step and so gives no estimate.
    std::array<float, 9> estimated_shifts{};
    // The difference the last correction brought to zero, 1..8; 0 when none.
    int followed_difference = 0;
};

// How close a candidate stands to a zero of one of its two differences.
enum class CloseMark { none, yellow, red };  // red under 1 s, yellow under 5 s

struct EpochCorrectionOutcome {
    // False when the birth time was put back (the message says why).
    bool corrected = false;
    std::string title;
    std::string message;
    // Candidates 1..4 (asc1, asc2, desc1, desc2); none after a failure.
    std::array<CloseMark, 5> marks{};
};

// What a correction works on: the birth slot's columns, the differences of the last
// search over them, and the search itself (false when it did not converge; it then
// need not have written the differences).
struct EpochCorrectionHost {
    SlotColumns& birth;
    std::array<double, 9>& differences;
    std::function<bool()> search;
};

// direction 1 forward (later), -1 backward (earlier).
EpochCorrectionOutcome birth_time_correction(int direction, EpochCorrectionState& state, EpochCorrectionHost& host);

// A shift of seconds as hours, minutes, whole seconds and milliseconds (rounded,
// halves to even), all negative for a negative shift.
DateTimeParts shift_parts(double seconds);

}  // namespace velmorak
