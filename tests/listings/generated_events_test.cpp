// The generated events a user would try the listings on: each passes the entry
// window's whole-window check unchanged and calculates as a chart without a message,
// and together they have the spread the generator promises.

#include "listings_fixture.h"

#include "common/entry_validation.h"
#include "core/plain_text.h"
#include "common/slot_columns.h"
#include "core/legacy_numeric.h"

namespace velmorak::testing {
namespace {

TEST_F(ListingFixture, AThousandGeneratedEventsPassTheEntryCheckAndTheChart) {
    // The second argument is the seed. It is fixed, so the counts checked at the end come out the
    // same on every run.
    const std::vector<GeneratedEvent> events = generated_events(1000, 21);
    ASSERT_EQ(events.size(), 1000u);
    ChartInputs inputs = chart_inputs(*offline.calculation_context);
    inputs.chiron = inputs.asteroids = 1;
    CalculationState& state = offline.calculation;
    state.calculation_switches = {-1, -1, -1, -1, -1, -1, 1};
    int epochs = 0, marks = 0, julian = 0, local_mean_time = 0, accented = 0;
    std::set<std::string> keys;
    for (const GeneratedEvent& event : events) {
        EventEntryBoxes boxes;
        // Fields are numbered from 1 and the event is indexed from 0, so field 53 is event[52]. A
        // field without a box yields a null member pointer and is skipped.
        for (int k = 1; k <= 53; ++k)
            if (const EntryBox box = entry_box_of_field(k)) boxes.*box = event[static_cast<std::size_t>(k - 1)];
        // The check is handed boxes it could fill in, so a copy is needed to show that it changed
        // none of them.
        const EventEntryBoxes before = boxes;
        std::string epoch_msecs = event[43];
        const std::vector<std::string> faults = validate_event_entry(boxes, epoch_msecs);
        ASSERT_TRUE(faults.empty()) << faults.front() << " in " << event[0] << " " << event[3];
        // Nothing was left empty for the check to fill.
        for (int k = 1; k <= 53; ++k) {
            if (const EntryBox box = entry_box_of_field(k)) { ASSERT_EQ(boxes.*box, before.*box) << "field " << k; }
        }

        const ChartSlotColumns slot = slot_of(event);
        calculate_chart(state, slot, -1, inputs);
        ASSERT_TRUE(messages.empty()) << messages.last().text;
        EXPECT_TRUE(std::isfinite(state.position_lists.geo_longitudes[1]));

        epochs += slot[slot_column::F_epoch_exists] == "Y";
        marks += slot[slot_column::F_Version] != " ";
        julian += slot[slot_column::F_gj] == "J";
        // The calendar mark must agree with the year in both directions: 1751 needs J, 1752 must
        // not have it.
        EXPECT_EQ(slot[slot_column::F_gj] == "J", val(slot[slot_column::F_year]) < 1752);
        local_mean_time += slot[slot_column::F_lz] == "L";
        // Counts the names whose character count differs from their byte count, as happens when an
        // accented letter takes more than one byte.
        accented += character_count(slot[slot_column::F_Surname] + slot[slot_column::F_Firstname]) !=
                    (slot[slot_column::F_Surname] + slot[slot_column::F_Firstname]).size();
        // The bar keeps neighbouring columns apart, so that "ab" with "c" and "a" with "bc" stay
        // different keys.
        keys.insert(slot[4] + "|" + slot[5] + "|" + slot[1] + "|" + slot[2]);
    }
    EXPECT_EQ(keys.size(), 1000u);  // the table's unique key
    // Accepts 70 to 130 events with an epoch; the next line accepts 15 to 45 with a mark.
    EXPECT_NEAR(epochs, 100, 30);
    EXPECT_NEAR(marks, 30, 15);
    EXPECT_GT(julian, 50);
    EXPECT_GT(local_mean_time, 50);
    EXPECT_GT(accented, 100);
}

TEST_F(ListingFixture, TheSameSeedGivesTheSameEvents) {
    EXPECT_EQ(generated_events(50, 4), generated_events(50, 4));
    EXPECT_NE(generated_events(50, 4), generated_events(50, 5));
}

}  // namespace
}  // namespace velmorak::testing
