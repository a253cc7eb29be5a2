/*
 * Gives range-checked access to the table of slot texts and turns the epoch fields stored with an
 * event into a chart of their own. The accessors share two checks, which raise error 9 before an
 * array is indexed. make_epoch_slot checks both slot numbers, lets make_epoch_columns fill a local
 * array, and only then replaces the target slot.
 */
#include "data/chart_slots.h"

#include "platform/runtime_error.h"

#include <utility>

namespace velmorak {

namespace {

[[noreturn]] void subscript_error() {
    throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
}

void check_column(int column) {
    if (column < 0 || column >= ChartSlots::kColumnCount) subscript_error();
}

}  // namespace

void check_slot_number(int slot) {
    if (slot < 0 || slot >= ChartSlots::kSlotCount) subscript_error();
}

// The arguments run column first, but the storage is slot first: at(6, 3) is slots[3][6].
std::string& ChartSlots::at(int column, int slot) {
    check_column(column);
    check_slot_number(slot);
    return slots[static_cast<std::size_t>(slot)][static_cast<std::size_t>(column)];
}

const std::string& ChartSlots::at(int column, int slot) const {
    check_column(column);
    check_slot_number(slot);
    return slots[static_cast<std::size_t>(slot)][static_cast<std::size_t>(column)];
}

std::array<std::string, ChartSlots::kColumnCount>& ChartSlots::columns(int slot) {
    check_slot_number(slot);
    return slots[static_cast<std::size_t>(slot)];
}

const std::array<std::string, ChartSlots::kColumnCount>& ChartSlots::columns(int slot) const {
    check_slot_number(slot);
    return slots[static_cast<std::size_t>(slot)];
}

void make_epoch_columns(const std::array<std::string, ChartSlots::kColumnCount>& event,
                        std::array<std::string, ChartSlots::kColumnCount>& epoch) {
    // The whole copy comes first because the steps below only overwrite parts of it. Column 0
    // comes along too, so the epoch keeps the bookmark of the event's record. The loops read
    // columns 29 to 44, which no step here changes.
    epoch = event;
    // Place, latitude, longitude and date of the epoch: columns 29 to 40.
    for (int c = 6; c <= 17; ++c) epoch[c] = event[c + 23];
    // Hours, minutes, seconds and milliseconds of the epoch: columns 41 to 44.
    for (int c = 19; c <= 22; ++c) epoch[c] = event[c + 22];
    // A stored epoch is Greenwich time without daylight saving.
    static constexpr std::pair<int, const char*> kEpochValues[] = {
        {1, "Epoch"}, {23, "GMT"}, {24, "Z"}, {25, "0"}, {26, "W"}, {27, "0"}, {28, "0"}};
    for (const auto& [column, value] : kEpochValues) epoch[column] = value;
}

void make_epoch_slot(ChartSlots& chart_slots, std::int16_t from_slot, std::int16_t to_slot) {
    check_slot_number(to_slot);
    check_slot_number(from_slot);
    // Built outside the table, so from_slot and to_slot may be the same slot.
    std::array<std::string, ChartSlots::kColumnCount> epoch;
    make_epoch_columns(chart_slots.slots[static_cast<std::size_t>(from_slot)], epoch);
    chart_slots.slots[static_cast<std::size_t>(to_slot)] = std::move(epoch);
}

}  // namespace velmorak
