// The event store's fields of the program options record, read and written in place.

#include "data/event_options.h"
#include "data/event_store.h"
#include "events_fixture.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using test::TempFolder;

// An "option_name" table with the fields the event store uses, and its one record.
ProgramOptions option_record(const std::string& folder, const std::vector<std::pair<std::string, db::Value>>& values) {
    // The caller's folder must end in the separator, since the file name is joined straight onto
    // it below.
    db::TableDef def{"option_name", {}, {}};
    def.fields.push_back({"option_save_chart", db::FieldType::Integer});
    for (const char* f : {"db_path", "db_name", "DB_TABLE"}) def.fields.push_back({f, db::FieldType::Text, 255});
    // Gives 15 fields; n = 2, for instance, makes table_2_path, table_2_db and table_2_name.
    for (int n = 1; n <= 5; ++n) {
        for (const char* part : {"_path", "_db", "_name"}) {
            def.fields.push_back({"table_" + std::to_string(n) + part, db::FieldType::Text, 255});
        }
    }
    ProgramOptions options;
    options.option_database = db::Database::create(folder + "option.mdb");
    options.option_database->create_table(def);
    options.recordset = options.option_database->open_table("option_name");
    options.recordset->add_new();
    // A field not listed by the caller is never set and so stays null, which the tests rely on for
    // their "no value" checks.
    for (const auto& [field, value] : values) options.recordset->set(field, value);
    options.recordset->update();
    // Fields are read from the record the recordset stands on, so it is placed on the single
    // record before being handed over.
    options.recordset->move_first();
    return options;
}

TEST(EventOptionRecord, ReadsFieldsInPlaceWithNullAsNoValue) {
    TempFolder folder;
    ProgramOptions record = option_record(folder.folder(), {{"db_name", "Mine.zod.mdb"},
                                                            {"option_save_chart", 2},
                                                            {"table_2_path", "/charts"},
                                                            {"table_2_db", "Mine.zod.mdb"},
                                                            {"table_2_name", " "}});
    // The adapter works on this same record object, which is why the later store through record
    // shows up in options.
    ProgramOptionsEventOptions options(record);
    // db_path was not among the values given, so its null has to arrive as nullopt and not as an
    // empty text.
    EXPECT_EQ(options.db_path(), std::nullopt);
    EXPECT_EQ(options.db_name(), "Mine.zod.mdb");
    EXPECT_EQ(options.db_table(), std::nullopt);
    EXPECT_EQ(options.option_save_chart(), 2);

    const ListingTableEntry second = options.listing_table(2);
    EXPECT_EQ(second.folder, "/charts");
    EXPECT_EQ(second.database, "Mine.zod.mdb");
    // A single space is a stored value and must stay distinct from no value.
    EXPECT_EQ(second.table, " ");
    EXPECT_EQ(options.listing_table(5).folder, std::nullopt);

    // Read afresh: a change made by the options window is seen at once.
    record.store("option_save_chart", db::Value());
    EXPECT_EQ(options.option_save_chart(), std::nullopt);
}

TEST(EventOptionRecord, TheStartUpRemembersTheDefaultLocationInTheRecord) {
    TempFolder data;
    // No values are given, so the location fields start null and the texts checked at the end can
    // only come from the start-up.
    ProgramOptions record = option_record(data.folder(), {});
    ProgramOptionsEventOptions options(record);
    // Built by hand because EventWorld brings its own in-memory options, while this test needs the
    // database record. The objects are declared before the store that works on them, so they
    // outlive it.
    EventsLocation location;
    ChartSlots slots;
    EntryWindowModel entry;
    test::RecordingHooks hooks;
    RecordingMessages messages;
    EventStore store(location, slots, entry, options, hooks, messages, data.str());
    store.open_events_database_at_start();

    EXPECT_EQ(record.field("db_path").as_text(), data.folder());
    EXPECT_EQ(record.field("db_name").as_text(), "Velmorak.zod.mdb");
    EXPECT_EQ(record.field("DB_TABLE").as_text(), "Events");
    // The location was written into the existing record; a second record would mean it had been
    // added instead.
    EXPECT_EQ(record.recordset->record_count(), 1);
}

}  // namespace
}  // namespace velmorak
