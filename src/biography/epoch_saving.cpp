/*
 * Looks up a choosable line by its slot and copies that slot's columns, with the birth's date and
 * time, into the active event before its epoch slot is rebuilt.
 */
#include "biography/epoch_saving.h"

#include <string>

namespace velmorak {

const EpochLine* epoch_line(int slot) {
    for (const EpochLine& line : kEpochLines) {
        if (line.slot == slot) return &line;
    }
    return nullptr;
}

void save_epoch_choice(ChartSlots& slots, int slot, const EpochMonths& months) {
    const EpochLine* line = epoch_line(slot);
    if (line == nullptr) return;
    const std::int16_t active = slots.active_slot;
    SlotColumns& event = slots.columns(active);
    const SlotColumns& birth = slots.columns(kEpochBirthSlot);
    // Taken as a copy, so the Greenwich rewrite leaves the working slot unchanged.
    SlotColumns epoch = slots.columns(slot);
    if (slot == kEpochIndexSlot) rewrite_as_greenwich_time(epoch);

    for (int c : {15, 16, 17, 19, 20, 21, 22}) event[c] = birth[c];
    // Column 18 is skipped, hence two offsets: 6 to 17 land in 29 to 40, and 19 to 22 in 41 to 44.
    for (int c = 6; c <= 17; ++c) event[c + 23] = epoch[c];
    for (int c = 19; c <= 22; ++c) event[c + 22] = epoch[c];
    event[45] = std::string(line->moon_on_asc);
    event[50] = "Y";
    if (months.count >= 6 && months.count <= 12) event[52] = std::to_string(months.count);
    event[53] = months.sidereal ? "T" : "F";
    make_epoch_slot(slots, active, static_cast<std::int16_t>(active + ChartSlots::kEpochOffset));
}

}  // namespace velmorak
