// Stepping through every event of the five listing tables.

#include "data/event_store.h"
#include "events_fixture.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using test::EventWorld;
using test::TempFolder;

// One stop of a walk. The defaulted equality lets two whole walks be compared as vectors, so
// order, number of stops and table number must all agree.
struct Visit {
    int table_no;
    std::string surname;
    bool operator==(const Visit&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Visit;
// a failed comparison then prints stops such as (5 Adams) instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Visit& v) {
    return out << "(" << v.table_no << " " << v.surname << ")";
}

// Runs a whole walk the way the listings do, loading each event into slot 10.
std::vector<Visit> walk(EventWorld& world) {
    std::vector<Visit> visits;
    // The three variables are passed back unchanged on each call, because the store reports
    // through them: it clears restart on the first call and moves table_no on as tables run out.
    bool restart = true;
    bool done = false;
    std::int16_t table_no = 1;
    // The bound turns a walk that never reports done into a failure instead of a hang. The longest
    // walk expected here takes seven calls: six events and the end.
    for (int guard = 0; guard < 100; ++guard) {
        world.store.next_event_in_tables(restart, done, table_no);
        EXPECT_FALSE(restart);
        if (done) {
            // One past the fifth and last listing table.
            EXPECT_EQ(table_no, 6);
            // Further calls find nothing and move nothing.
            world.store.next_event_in_tables(restart, done, table_no);
            EXPECT_TRUE(done);
            EXPECT_EQ(table_no, 6);
            return visits;
        }
        // The load takes the record the store now stands on, so it must come before the next step.
        // Column 4 of the slot is the surname.
        world.store.load_event_into_slot(10);
        visits.push_back({table_no, world.slots.at(4, 10)});
    }
    ADD_FAILURE() << "the walk did not end";
    return visits;
}

// A listing folder with "People.zod.mdb": table "Family" (three events, stored out
// of name order), table "Nobody" (empty) and table "Single" (one event).
struct ListingFolder {
    // The members are built before this body runs, so the folder already exists although it is
    // declared further down.
    ListingFolder() {
        auto database = test::make_events_database(folder.folder() + "People.zod.mdb",
                                                   {"Family", "Nobody", "Single"});
        test::add_event(*database, "Family", "Carter", "Cy");
        test::add_event(*database, "Family", "Adams", "Ann");
        test::add_event(*database, "Family", "Brown", "Bob");
        test::add_event(*database, "Single", "Ochs", "Olga");
    }
    ListingTableEntry entry(const std::string& table, const std::string& file = "People.zod.mdb") const {
        return ListingTableEntry{folder.str(), file, table};
    }
    TempFolder folder;
};

TEST(ListingWalk, PassesOverEmptyMissingAndEmptyTableEntriesAndRepeatsADuplicate) {
    ListingFolder people;
    TempFolder data;
    EventWorld world(data.str());
    world.store.open_events_database_at_start();
    // An entry's place in the list is its table number. Entries 2 to 4 yield no event, so the
    // numbers in the expected walk jump from 1 to 5.
    world.options.listing_tables = {
        people.entry("Family"),
        ListingTableEntry{" ", " ", " "},                 // removed by the listing-table window
        people.entry("Family", "Missing.zod.mdb"),        // no such file
        people.entry("Nobody"),                           // a table without events
        people.entry("Family"),                           // the same table again
    };
    // Drops whatever the start-up showed, so that the check after the walk speaks for the walk
    // alone.
    world.messages.clear();

    // Name order, not the stored order Carter, Adams, Brown: the walk follows the Name_Event
    // index.
    const std::vector<Visit> expected = {
        {1, "Adams"}, {1, "Brown"}, {1, "Carter"}, {5, "Adams"}, {5, "Brown"}, {5, "Carter"},
    };
    EXPECT_EQ(walk(world), expected);
    EXPECT_TRUE(world.messages.empty());

    // The last listing table opened is now the active pair, and the option record names it.
    EXPECT_EQ(world.location.db_path, people.folder.folder());
    EXPECT_EQ(world.location.db_name, "People.zod.mdb");
    EXPECT_EQ(world.location.db_table, "Family");
    EXPECT_EQ(world.location.events_index, "Name_Event");
    EXPECT_EQ(world.options.name, "People.zod.mdb");
    EXPECT_EQ(world.options.table, "Family");
    EXPECT_EQ(world.hooks.ac_table, "FAMILY");
    // The end is found by stepping past Carter, and the recordset is left there rather than on a
    // record.
    EXPECT_TRUE(world.location.events_recordset->eof());
}

TEST(ListingWalk, AMissingTableAnEmptyFolderAndOneRecordTables) {
    ListingFolder people;
    TempFolder data;
    EventWorld world(data.str());
    world.store.open_events_database_at_start();
    world.options.listing_tables = {
        people.entry("Single"),
        people.entry("NoSuchTable"),
        ListingTableEntry{"", "People.zod.mdb", "Family"},  // no folder
        ListingTableEntry{std::nullopt, std::nullopt, std::nullopt},
        people.entry("Single"),
    };
    // Entries 1 and 5 are the same one-record table. Each must give its event once, and the three
    // unusable entries between them must not end the walk.
    const std::vector<Visit> expected = {{1, "Ochs"}, {5, "Ochs"}};
    EXPECT_EQ(walk(world), expected);
}

TEST(ListingWalk, FiveEmptyEntriesEndAtOnceWithoutTouchingTheActiveTable) {
    TempFolder data;
    EventWorld world(data.str());
    world.store.open_events_database_at_start();
    // Only the address is kept, to show below that the recordset was not replaced; the location
    // still owns it.
    auto* active = world.location.events_recordset.get();
    const int writes = world.options.writes;
    // The last entry holds texts of its own, so the checks at the end can tell that entry 5 was
    // the last one copied into the location, although nothing was opened.
    world.options.listing_tables = {
        ListingTableEntry{" ", " ", " "}, ListingTableEntry{" ", " ", " "}, ListingTableEntry{" ", " ", " "},
        ListingTableEntry{" ", " ", " "}, ListingTableEntry{"last", " ", "x"},
    };

    bool restart = true;
    bool done = false;
    std::int16_t table_no = 1;
    world.store.next_event_in_tables(restart, done, table_no);
    EXPECT_TRUE(done);
    EXPECT_FALSE(restart);
    EXPECT_EQ(table_no, 6);
    EXPECT_EQ(world.location.events_recordset.get(), active);
    EXPECT_EQ(world.options.writes, writes);
    EXPECT_EQ(world.location.db_path, std::string("last") + kFolderSeparator);
    EXPECT_EQ(world.location.db_name, " ");
    EXPECT_EQ(world.location.db_table, "x");
}

}  // namespace
}  // namespace velmorak
