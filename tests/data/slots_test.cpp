// The chart-slot table and the epoch slot.

#include "data/chart_slots.h"
#include "platform/runtime_error.h"
#include "runtime_error_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace velmorak {
namespace {

using test::error_of;

// A slot or column that exists is reached without an error. An index one past either end raises
// subscript_out_of_range, which error_of hands back as a number to compare.
TEST(SlotsTable, StartsEmptyWithActiveSlotOneAndRefusesOutsideIndexes) {
    ChartSlots slots;
    for (int slot = 0; slot < ChartSlots::kSlotCount; ++slot) {
        for (int column = 0; column < ChartSlots::kColumnCount; ++column) {
            ASSERT_TRUE(slots.at(column, slot).empty());
        }
    }
    EXPECT_EQ(slots.active_slot, 1);
    EXPECT_EQ(slots.epoch_slot, 17);

    // columns(21) must give the stored element itself, hence the comparison of addresses: a copy
    // would lose what a caller writes through it.
    EXPECT_EQ(&slots.columns(21), &slots.slots[21]);
    EXPECT_EQ(error_of([&] { slots.columns(22); }), error_number::subscript_out_of_range);

    // The pairs are column first, then slot, as at() takes them. The order matters: 22 is refused
    // as a slot but is a valid column, so swapped arguments could pass unnoticed.
    const std::pair<int, int> outside[] = {{0, -1}, {0, 22}, {-1, 0}, {55, 0}};
    for (const auto& [column, slot] : outside) {
        EXPECT_EQ(error_of([&] { slots.at(column, slot) = "x"; }), error_number::subscript_out_of_range)
            << column << "," << slot;
    }
}

// An event slot with every column telling its own number: "c<k>".
ChartSlots numbered_slot(int slot) {
    ChartSlots slots;
    for (int column = 0; column < ChartSlots::kColumnCount; ++column) {
        slots.at(column, slot) = "c" + std::to_string(column);
    }
    return slots;
}

TEST(EpochSlot, TakesTheEpochsPlaceDateAndTimeAsGreenwichTime) {
    ChartSlots slots = numbered_slot(2);
    make_epoch_slot(slots, 2, 18);

    // Expected column by column: what the epoch slot holds.
    std::array<std::string, 55> expected;
    for (int c = 0; c < 55; ++c) expected[c] = "c" + std::to_string(c);
    // Columns 6 to 17 take the event's columns 29 to 40, so column 6 holds "c29" and column 17
    // holds "c40".
    for (int c = 6; c <= 17; ++c) expected[c] = "c" + std::to_string(c + 23);
    // Column 18 is left out of the shift. Columns 19 to 22 take 41 to 44, so column 19 holds
    // "c41".
    for (int c = 19; c <= 22; ++c) expected[c] = "c" + std::to_string(c + 22);
    expected[1] = "Epoch";
    expected[23] = "GMT";
    expected[24] = "Z";
    expected[25] = "0";
    expected[26] = "W";
    expected[27] = "0";
    expected[28] = "0";
    for (int c = 0; c < 55; ++c) EXPECT_EQ(slots.at(c, 18), expected[c]) << "column " << c;

    // The calendar letter and the bookmark stay the event's; the event slot is unchanged.
    EXPECT_EQ(slots.at(18, 18), "c18");
    EXPECT_EQ(slots.at(0, 18), "c0");
    EXPECT_EQ(slots.at(1, 2), "c1");
    EXPECT_EQ(slots.at(6, 2), "c6");
}

TEST(EpochSlot, ASlotOutsideTheTableIsRefusedBeforeAnythingIsCopied) {
    ChartSlots slots = numbered_slot(5);
    const ChartSlots before = slots;
    // First the target slot lies outside the table, then the source slot, each time with the other
    // one valid. Comparing all slots afterwards would show even a partly made copy in slot 16.
    EXPECT_EQ(error_of([&] { make_epoch_slot(slots, 5, 22); }), error_number::subscript_out_of_range);
    EXPECT_EQ(error_of([&] { make_epoch_slot(slots, -1, 16); }), error_number::subscript_out_of_range);
    EXPECT_EQ(slots.slots, before.slots);
}

TEST(EpochSlot, DoesNotLookAtTheEpochFlag) {
    ChartSlots slots;
    // Even with "N" in column 50, column 29 is still copied to column 6.
    slots.at(50, 1) = "N";
    slots.at(29, 1) = "Leeds";
    make_epoch_slot(slots, 1, 17);
    EXPECT_EQ(slots.at(6, 17), "Leeds");
    EXPECT_EQ(slots.at(1, 17), "Epoch");
}

}  // namespace
}  // namespace velmorak
