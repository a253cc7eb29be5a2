#pragma once
// Storing a chosen epoch in the active event of the main window: the birth date and
// time of the working slot (which a correction or the time steps may have moved), the
// epoch's place, date and time from the chosen line's slot as Greenwich time, the
// month count and kind of the search, and which angle the epoch Moon stands on; then
// the event's epoch slot is built again. Nothing is written to the events table here.

#include "biography/epoch_search.h"
#include "data/chart_slots.h"

#include <string_view>

namespace velmorak {

// The lines a user can choose: the index date (slot 6) and the four candidates.
struct EpochLine {
    int slot;                      // 6 to 10
    std::string_view label;        // the result label
    std::string_view moon_on_asc;  // F_moon_on_asc written with the choice
};
inline constexpr EpochLine kEpochLines[] = {
    {6, "no_lunar_months", " "}, {7, "asc1", "Asc"}, {8, "asc2", "Asc"}, {9, "desc1", "Des"}, {10, "desc2", "Des"},
};

// The line of a slot (6 to 10); nullptr for any other.
const EpochLine* epoch_line(int slot);

// Writes the choice of line `slot` (6 to 10, else nothing is written) into the active
// slot and rebuilds its epoch slot. The index date keeps the birth's time
// representation in slot 6 and is stored converted to Greenwich time, as the
// candidates are. A month count outside 6 to 12 leaves the stored count as it was.
void save_epoch_choice(ChartSlots& slots, int slot, const EpochMonths& months);

}  // namespace velmorak
