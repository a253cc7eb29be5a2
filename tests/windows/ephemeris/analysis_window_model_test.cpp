// The rules of the analysis database window: the count of events added over the visits,
// a table added twice, a missing analysis database, a confirmed and a refused clear, and
// a cancelled add.

#include "support/scratch_folders.h"
#include "windows/ephemeris/analysis_window_model.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <string>
#include <vector>
#include <unistd.h>

namespace velmorak {
namespace {

// Drives an AnalysisWindowModel over real database files in a scratch folder and reads the outcome
// back from the analysis database. The fixture makes family.zod.mdb with the tables parents (three
// events) and children (two); add() then chooses the file and the table, starts the run and steps
// it to its end. Adding needs an analysis database, which clear() makes after a Yes, so each test
// clears before its first call of add(). Answers are queued in the messages ahead of the call that
// asks for them.
struct AnalysisModelFixture {
    RecordingMessages messages;
    std::filesystem::path folder;
    std::unique_ptr<AnalysisWindowModel> model;

    AnalysisModelFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = test::scratch_folder("velmorak_analysis_model_", info->name());
        // An events database with a table of three events and one of two.
        auto events = db::Database::create((folder / "family.zod.mdb").string());
        for (const auto& [table, names] : {std::pair{"parents", std::vector<const char*>{"Ann", "Bob", "Cy"}},
                                           std::pair{"children", std::vector<const char*>{"Di", "Ed"}}}) {
            db::TableDef def{table, {}, {{"Name_Event", "F_surname;F_firstname;F_event;[f_version]", true, true}}};
            for (const db::FieldDef& f : analysis_event_fields()) def.fields.push_back(f);
            events->create_table(def);
            auto rs = events->open_table(table);
            for (const char* name : names) {
                rs->add_new();
                rs->set("F_Surname", "Smith");
                rs->set("F_Firstname", name);
                rs->set("F_Event", "Birth");
                rs->set("F_Version", "1");
                rs->update();
            }
        }
        // Closed before the model exists, so the model finds a finished file that nothing else
        // holds open.
        events->close();
        model = std::make_unique<AnalysisWindowModel>(messages, folder, [] { return nullptr; });
    }
    ~AnalysisModelFixture() {
        // The model goes first, so that nothing it may still hold in the folder is in use when the
        // folder is removed.
        model.reset();
        std::error_code ignored;
        // With an error code a failed removal is passed over; an exception leaving a destructor
        // would end the whole test program.
        std::filesystem::remove_all(folder, ignored);
    }
    // A failed ASSERT here leaves only add(), not the test that called it, so the caller's later
    // checks still run.
    void add(const std::string& table) {
        std::vector<std::string> tables;
        ASSERT_TRUE(model->choose_database(folder / "family.zod.mdb", tables));
        ASSERT_TRUE(model->choose_table(table));
        ASSERT_TRUE(model->start_adding());
        // step() gives true while work remains, so the loop body is empty; the count and the rows
        // are read only after it has given false.
        while (model->step()) {
        }
    }
    long rows(const char* table) {
        // Opens the file anew on each call, so the count comes from what was written and not from
        // the model. The result of the search is used unchecked: call this only after a confirmed
        // clear.
        auto database = db::Database::open(find_analysis_database(folder)->string());
        return database->open_table(table)->record_count();
    }
};

TEST(AnalysisWindowModel, CountsTheEventsAddedAndATableAddedTwiceStaysOnce) {
    AnalysisModelFixture f;
    EXPECT_EQ(f.model->count_text(), "");
    // No analysis database yet: a message, nothing counted.
    std::vector<std::string> tables;
    ASSERT_TRUE(f.model->choose_database(f.folder / "family.zod.mdb", tables));
    // children comes first although parents was created first.
    EXPECT_EQ(tables, (std::vector<std::string>{"children", "parents"}));
    ASSERT_TRUE(f.model->choose_table("parents"));
    EXPECT_FALSE(f.model->start_adding());
    EXPECT_NE(f.messages.last().text.find("CLEAR ANALYSIS DATABASE"), std::string::npos);
    EXPECT_EQ(f.model->count_text(), "");

    f.messages.answer_next(MessageAnswer::Yes);
    ASSERT_TRUE(f.model->clear());
    f.add("parents");
    EXPECT_EQ(f.model->count_text(), " 3");
    f.messages.clear();
    // The second run starts like the first, but its three events are there already: the count
    // stays at 3, a message names an event by surname, first name, event and version, and each
    // table still has three rows.
    f.add("parents");
    EXPECT_EQ(f.model->count_text(), " 3");
    ASSERT_FALSE(f.messages.empty());
    EXPECT_NE(f.messages.last().text.find("Smith Ann Birth 1"), std::string::npos);
    for (const char* table : {"geocentric", "hermetic", "heliocentric", "lemnicentric"}) EXPECT_EQ(f.rows(table), 3);

    // A clear keeps the count; No keeps the rows.
    f.messages.answer_next(MessageAnswer::No);
    EXPECT_FALSE(f.model->clear());
    EXPECT_EQ(f.rows("hermetic"), 3);
    f.messages.answer_next(MessageAnswer::Yes);
    EXPECT_TRUE(f.model->clear());
    EXPECT_EQ(f.rows("hermetic"), 0);
    EXPECT_EQ(f.model->count_text(), " 3");
    f.add("children");
    // The count runs over all the adds, 3 + 2 = 5, although the clear in between removed the three
    // rows of parents.
    EXPECT_EQ(f.model->count_text(), " 5");
}

// An event with every one of its 28 fields filled, each with a value of its own, added by
// ADD TABLE TO DATABASE: each of the four tables holds one row whose 28 event columns are
// the event's fields, its daylight saving and clock time among them, and no position.
TEST(AnalysisWindowModel, EachTableHoldsEveryFieldOfTheEventAdded) {
    AnalysisModelFixture f;
    // The order matters: values[k] is written to field k of analysis_event_fields() and expected
    // back in column k, so "Quist" at index 3 belongs to the fourth field.
    const char* const values[28] = {"Birth", "2",   "Dr",  "Quist", "Ada", "Örebro", "59", "N",   "16", "12",
                                    "15",    "E",   "7",   "30",    "14",  "3",      "1921", "G", "10", "45",
                                    "33",    "250", "CET", "L",     "15",  "W",      "8",  "1.5"};
    {
        // The block closes the file and drops its handles before the model opens it in add().
        auto events = db::Database::open((f.folder / "family.zod.mdb").string());
        db::TableDef def{"whole", {}, {{"Name_Event", "F_surname;F_firstname;F_event;[f_version]", true, true}}};
        for (const db::FieldDef& field : analysis_event_fields()) def.fields.push_back(field);
        events->create_table(def);
        auto rs = events->open_table("whole");
        rs->add_new();
        for (std::size_t k = 0; k < 28; ++k) rs->set(analysis_event_fields()[k].name, values[k]);
        rs->update();
        events->close();
    }
    f.messages.answer_next(MessageAnswer::Yes);
    ASSERT_TRUE(f.model->clear());
    f.add("whole");
    EXPECT_EQ(f.model->count_text(), " 1");

    auto database = db::Database::open(find_analysis_database(f.folder)->string());
    for (const db::TableDef& table : analysis_table_defs()) {
        SCOPED_TRACE(table.name);
        std::vector<std::string> fields;
        // Columns are asked for in the order of the table's definition, so rows[0][k] below
        // belongs to fields[k].
        for (const db::FieldDef& field : table.fields) fields.push_back(field.name);
        std::vector<std::vector<db::Value>> rows;
        database->open_table(table.name)->read_all("", fields, [&](std::span<const db::Value> row) {
            // The span only views the row, so the values are copied to outlast the callback.
            rows.emplace_back(row.begin(), row.end());
        });
        // Has to stop the test on failure, since rows[0] is read next.
        ASSERT_EQ(rows.size(), 1u);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const db::Value& value = rows[0][k];
            if (k < 28) {
                // A null is turned into a text that none of the 28 values equals, so a field that
                // was not copied fails here and is named in the output.
                EXPECT_EQ(value.is_null() ? std::string("(no value)") : value.as_text(), values[k]) << fields[k];
            } else {
                EXPECT_TRUE(value.is_null()) << fields[k];
            }
        }
    }
}

TEST(AnalysisWindowModel, ACancelledAddOrAFileThatIsNoDatabaseChangesNothing) {
    AnalysisModelFixture f;
    f.messages.answer_next(MessageAnswer::Yes);
    ASSERT_TRUE(f.model->clear());
    // One event a step leaves two of the three parents to do after the first step, so step() gives
    // true and the cancel falls in the middle of the run. A step that took all three would leave
    // nothing to cancel.
    f.model->events_per_step = 1;
    std::vector<std::string> tables;
    ASSERT_TRUE(f.model->choose_database(f.folder / "family.zod.mdb", tables));
    ASSERT_TRUE(f.model->choose_table("parents"));
    ASSERT_TRUE(f.model->start_adding());
    EXPECT_TRUE(f.model->step());
    f.model->cancel();
    EXPECT_FALSE(f.model->running());
    // The event already handled by the first step is not in the table either, and the count stays
    // blank instead of showing a part of the run.
    EXPECT_EQ(f.rows("geocentric"), 0);
    EXPECT_EQ(f.model->count_text(), "");
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the model tries to open it.
    std::ofstream(f.folder / "notes.zod.mdb") << "no database";
    EXPECT_FALSE(f.model->choose_database(f.folder / "notes.zod.mdb", tables));
    EXPECT_EQ(f.messages.last().text, "Error opening database");
    // tables still holds the list from the earlier successful choice: a failed one leaves the
    // caller's list untouched.
    EXPECT_EQ(tables, (std::vector<std::string>{"children", "parents"}));
}

}  // namespace
}  // namespace velmorak
