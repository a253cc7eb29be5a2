#pragma once
// The chart slots: the events the charts are calculated for.
//
// 22 slots (0 to 21) of 55 texts each. Column 0 holds the bookmark of the stored
// record the slot's event came from (empty when none), columns 1 to 53 the fields
// F_Event to F_epoch_moon of an event record as text, column 54 "NOTUSED".
//
// Slot numbers by convention: 1 to 4 the main window's events (active_slot names the
// active one), 5 the working copy of the displayed event, 6 to 10 the epoch
// candidates, 10 the event of a listing, 11 the event of the similar-chart search,
// 16 + k the epoch of the event in slot k (17 to 20 for the main window's events),
// 21 the built-in reference event, 0 the aspect-figure search and the time-stepped
// copies of the prenatal, predictive and biography runs.

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

struct ChartSlots {
    static constexpr int kSlotCount = 22;
    static constexpr int kColumnCount = 55;
    static constexpr int kEpochOffset = 16;  // slot + 16 holds the slot's epoch

    // Element (column, slot). A column or slot outside the table raises run-time
    // error 9 (Subscript out of range) before anything is read or written.
    std::string& at(int column, int slot);
    const std::string& at(int column, int slot) const;

    // All 55 texts of one slot (error 9 outside 0 to 21), for the procedures that
    // work on a whole slot.
    std::array<std::string, kColumnCount>& columns(int slot);
    const std::array<std::string, kColumnCount>& columns(int slot) const;

    // All 55 texts of each slot; every text is empty at start.
    std::array<std::array<std::string, kColumnCount>, kSlotCount> slots{};

    std::int16_t active_slot = 1;       // the active main-window event, 1 to 4
    std::int16_t epoch_slot = 17;       // 16 + active_slot
    std::int16_t compare_slot = 0;      // 1 to 4, or 0 for none
    std::int16_t display_slot = 1;      // the slot the chart window shows
    std::int16_t first_chart_slot = -1; // inner chart of a double chart; -1 none
    std::int16_t second_chart_slot = 0; // outer chart of a double chart
    std::int16_t predictive_slot = 0;   // the event of the printed predictive series
    std::array<std::int16_t, 2> ab_event_slots{-1, 0};  // inner and outer, biography item
    std::int16_t biography_slot = 0;    // the slot whose biography is computed
};

// Raises run-time error 9 unless 0 <= slot <= 21.
void check_slot_number(int slot);

// Makes the epoch chart of the event in slot `from` in slot `to`: a copy of all 55
// columns in which the epoch's place, coordinates and date (columns 29 to 40) replace
// columns 6 to 17, the epoch's time (41 to 44) replaces columns 19 to 22, and the
// event kind, zone, zone letter, meridian and daylight saving become "Epoch", "GMT",
// "Z", "0" "W" "0" and "0". The calendar letter stays the event's. A slot number
// outside 0 to 21 raises error 9 before anything is copied. It does not look at the
// epoch flag (column 50): the callers do.
void make_epoch_slot(ChartSlots& chart_slots, std::int16_t from_slot, std::int16_t to_slot);
// The same from one slot's columns into another's (which may be reused storage).
void make_epoch_columns(const std::array<std::string, ChartSlots::kColumnCount>& event,
                        std::array<std::string, ChartSlots::kColumnCount>& epoch);

}  // namespace velmorak
