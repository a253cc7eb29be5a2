#pragma once
// The prenatal epoch of a birth. The birth is stepped back a whole number of lunar
// months to the index date, where the Moon has returned to its birth longitude
// (sidereal months) or to its birth phase (synodic months). Around that date lie four
// candidate epochs, the nearest moment on each side at which the Moon stands on the
// birth Ascendant (asc1, asc2) and on the birth Descendant (desc1, desc2). Each
// candidate is measured by how far its own Ascendant and Descendant lie from the birth
// Moon (the eight epoch differences), and the rule of the epoch picks one candidate
// from the birth Moon's phase and its place above or below the horizon.
//
// The search works on the chart slots: slot 5 holds the birth with the epoch place in
// columns 29 to 37; slot 6 receives the index date and slots 7 to 10 the candidates,
// whose clock times are rewritten as Greenwich time. Only the Sun, the Moon and the
// houses are computed.

#include "common/slot_columns.h"
#include "core/calculation_state.h"
#include "core/chart_pipeline.h"
#include "core/date_text.h"
#include "data/chart_slots.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

inline constexpr int kEpochBirthSlot = 5;
inline constexpr int kEpochIndexSlot = 6;
inline constexpr int kEpochFirstCandidateSlot = 7;  // asc1; asc2 8, desc1 9, desc2 10

// The rate (radians a day) at which every approach takes a Moon angle to close, and
// the tolerance (radians) at which it stops.
inline constexpr double kEpochApproachRate = 0.223;
inline constexpr double kEpochTolerance = 5e-5;
// An approach that has not closed within this many steps ends the search.
inline constexpr int kEpochApproachLimit = 60;

inline constexpr const char* kEpochSearchTitle = "EPOCH SEARCH";
inline constexpr const char* kEpochSearchFailed = "The epoch search did not converge - no epoch is shown";

// The months of one search: 6 to 12 (0 when none is chosen), sidereal or synodic.
struct EpochMonths {
    int count = 10;
    bool sidereal = true;
};

// What a search reads besides the slots. The inputs are the program's (zodiac,
// houses) as read once for the search; the search itself asks them for the Sun, the
// Moon and the houses only.
struct EpochSearchContext {
    CalculationState& state;
    ChartInputs inputs;
    DateClockTextOptions text_options;
    bool sign_mode = false;
};

// The results of the last search.
struct EpochResults {
    // 1 the birth, 2 the index date, 3 asc1, 4 asc2, 5 desc1, 6 desc2 (0 unused).
    std::array<std::string, 7> texts{};
    // 1..4: the birth Moon less candidate k's Ascendant; 5..8: less its Descendant.
    // Degrees, -180 to 180 (0 unused).
    std::array<double, 9> differences{};
    // The candidate the rule picks, 1 asc1 .. 4 desc2; 0 when none fits the rule.
    int rule_candidate = 0;
    // "-10 Sidereal Months": the caption of the index line.
    std::string months_caption;
    // The months the search was made for (saved with a chosen epoch).
    EpochMonths months;
    // False when an approach did not close: nothing of the search is to be shown.
    bool converged = false;
};

// The caption of the index line: "-10 Sidereal Months", "0 Synodic Months".
std::string lunar_months_caption(const EpochMonths& months);

// A day count truncated downwards to tenths, as the result lines show it: 273.29 gives
// " 273.2", -2.45 gives "-2.5", 0 gives " 0".
std::string epoch_day_count_text(double days);

// Rewrites a slot's date and clock time as Greenwich time (zone kind "Z", meridian
// 0 W, no daylight saving), the moment unchanged. Local mean time is read at the
// slot's own longitude.
void rewrite_as_greenwich_time(SlotColumns& slot);

// Runs the search for the birth in slot 5. Returns results.converged: false when an
// approach did not close within its step limit (slots 6 to 10 and the results are
// then incomplete). Slot 5 is read and left as it was.
bool list_epoch_dates(EpochSearchContext& context, ChartSlots& slots, const EpochMonths& months,
                      EpochResults& results);

}  // namespace velmorak
