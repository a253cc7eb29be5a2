/*
 * Exercises the model behind the import window without the window itself. The first test sets a
 * location and a chosen file directly and reads back the labels and the path built from them. The
 * second takes one model through three imports in order: with no table open, with no file chosen,
 * then with both in place. All three share one world, so the final record count also covers what
 * the earlier attempts left behind.
 */
#include "data/import_window_model.h"

#include "data/events_fixture.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

std::string fixtures() { return std::string(VELMORAK_SOURCE_DIR) + "/tests/data/import"; }

TEST(ImportWindow, LabelsNameTheActiveDatabaseAndTable) {
    EventsLocation location;
    location.db_name = "Clients.zod.mdb";
    location.db_table = "Births 2024";
    ImportWindowModel model;
    model.activate(location);
    // The last 8 characters, ".zod.mdb", are dropped and the rest is upper-cased: 15 characters
    // leave the 7 of "CLIENTS".
    EXPECT_EQ(model.sel_db, "CLIENTS");
    EXPECT_EQ(model.sel_table, "BIRTHS 2024");
    location.db_name = "x.mdb";  // shorter than 8 characters: the label stays
    model.activate(location);
    EXPECT_EQ(model.sel_db, "CLIENTS");

    model.folder = "/home/user/exports";
    // With no file chosen the path is empty, not the bare folder.
    EXPECT_EQ(model.file_path(), "");
    model.adb_db = "births.mdb";
    EXPECT_EQ(model.file_path(), "/home/user/exports/births.mdb");
}

TEST(ImportWindow, ImportsIntoTheActiveTableAndTellsTheOutcome) {
    test::TempFolder folder;
    test::EventWorld world(folder.str());
    RecordingMessages& messages = world.messages;
    ImportWindowModel model;
    model.folder = fixtures();
    model.adb_db = "births.mdb";
    model.adb_pwd = "Stars2000";

    // No table open yet.
    EXPECT_FALSE(import_births(model, world.location, messages).failure.empty());
    EXPECT_EQ(messages.last().title, kImportTitle);

    // The file name is appended to folder() with no slash between, so folder() has to end in one.
    world.location.db_path = folder.folder();
    world.location.db_name = "Velmorak.zod.mdb";
    auto database = test::make_events_database(folder.folder() + "Velmorak.zod.mdb", {"Events"});
    world.location.events_database = database;
    world.location.recordset_database = database;
    world.location.events_recordset = database->open_table("Events");
    world.location.events_recordset->set_index(kNameEventIndex);
    world.location.db_table = "Events";

    messages.clear();
    model.adb_db = "";
    import_births(model, world.location, messages);  // IMPORT before any file is chosen
    EXPECT_EQ(messages.last().title, kInvalidBirthFileTitle);

    model.adb_db = "births.mdb";
    const BirthImportReport report = import_births(model, world.location, messages);
    EXPECT_EQ(report.imported, 8);
    // The table started empty, so exactly 8 also shows that the refused attempt with no file name
    // added nothing.
    EXPECT_EQ(world.location.events_recordset->record_count(), 8);
    // The refusal with no table open has this same title, so only the text checked below tells
    // success from failure.
    EXPECT_EQ(messages.last().title, kImportTitle);
    // One birth of the file has notes and a biography longer than their fields take.
    EXPECT_TRUE(messages.last().text.starts_with(
        "8 birth records imported into EVENTS.\n\n1 record had text cut to fit: the source notes to the 40 "
        "characters of Reference and the biography to the 255 characters of Comments.\n\n7 passed over:"))
        << messages.last().text;
}

}  // namespace
}  // namespace velmorak
