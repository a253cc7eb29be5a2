// The write-through of the option record's choices where option.mdb cannot take a write: the
// choice stands for the record's readers, the refusal is told once in the words of its cause,
// nothing is written, and the next write option.mdb takes stores every choice it refused.

#include "data/aspect_table.h"
#include "data/chart_options.h"
#include "data/option_writes.h"
#include "data/program_options.h"
#include "options_fixture.h"
#include "platform/db/busy_wait.h"
#include "support/file_size_limit.h"
#include "support/other_process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace velmorak {
namespace {
namespace option_writes {

using testing::OptionDatabaseFixture;

std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The option record of a fixture's option.mdb, both tables open as the start opens them, its
// refusals told into `told`.
struct OptionRecord {
    explicit OptionRecord(const std::string& file) : file(file) {
        program.option_database = db::Database::open(file);
        program.recordset = program.option_database->open_table("option_name");
        chart.recordset = program.option_database->open_table("options");
        move_to_only_record(*program.recordset);
        move_to_only_record(*chart.recordset);
        program.write_refusals.option_file = file;
        program.write_refusals.tell = [this](const std::string& text) { told.push_back(text); };
        program.writes.refusals = &program.write_refusals;
        chart.writes.refusals = &program.write_refusals;
        program.write_refusals.tables = {{&program.writes, &program.recordset}, {&chart.writes, &chart.recordset}};
    }
    // A field of option.mdb as another connection reads it.
    std::string stored(const char* table, const char* field) const {
        auto rs = db::Database::open(file)->open_table(table);
        rs->move_first();
        return rs->get(field).text_or_empty();
    }

    std::string file;
    ProgramOptions program;
    ChartOptions chart;
    std::vector<std::string> told;
};

// option.mdb kept from every write by a file-size limit smaller than the journal a write
// needs, or by another program writing it: each store is refused without a word raised, told
// once in the words of its cause, and leaves the file byte for byte, while the record's readers
// (the loaders of the chart options among them) take the values chosen. Once the file takes a
// write again, the next store writes every value it refused, of either table, nothing is
// told, and a later refusal is told again.
TEST(OptionWrites, AChoiceOptionMdbRefusesStandsIsToldOnceAndIsWrittenWithTheNextWriteItTakes) {
    db::set_lock_wait_ms(200);
    struct WaitsAgain {
        ~WaitsAgain() { db::set_lock_wait_ms(5000); }
    } waits_again;
    const struct {
        const char* cause;
        std::function<void(const std::string& file, const std::function<void()>& work)> kept_from_writes;
        std::string words;
    } causes[] = {
        {"a file-size limit",
         [](const std::string&, const std::function<void()>& work) {
             test::in_process_with_file_size_limit(4096, work);
         },
         "cannot be written: VELMORAK may write no file larger than 4,096 bytes (4.0 KB), the file-size limit it "
         "was started with (ulimit -f)"},
        {"another program writing it",
         [](const std::string& file, const std::function<void()>& work) {
             const auto holder = test::sqlite_client_holding(file, true);
             work();
         },
         "is locked by another program"},
    };
    for (const auto& c : causes) {
        SCOPED_TRACE(c.cause);
        OptionDatabaseFixture f;
        f.add("option_name", {{"db_name", "Old.zod.mdb"}, {"DB_TABLE", "Events"}});
        f.add("options", {{"zodiac", "Tropical"}, {"house_system", "Placidus"}});
        f.close();
        OptionRecord o((f.folder / "option.mdb").string());
        const std::string before = bytes_of(o.file);
        CurrentOptionSet current;

        c.kept_from_writes(o.file, [&] {
            o.program.store({{"db_path", db::Value("/data/")}, {"db_name", db::Value("New.zod.mdb")}});
            o.program.store("DB_TABLE", db::Value("Friends"));
            o.chart.store("zodiac", db::Value("Draconic"));
        });
        ASSERT_EQ(o.told.size(), 1u) << ::testing::PrintToString(o.told);
        EXPECT_TRUE(o.told[0].starts_with("VELMORAK cannot remember this choice for the next start: "))
            << o.told[0];
        EXPECT_NE(o.told[0].find(c.words), std::string::npos) << o.told[0];
        EXPECT_TRUE(o.told[0].ends_with("VELMORAK goes on with it. What is chosen while option.mdb cannot be written "
                                        "holds until VELMORAK ends, and is remembered as soon as option.mdb takes a "
                                        "write again."))
            << o.told[0];
        EXPECT_TRUE(bytes_of(o.file) == before) << "option.mdb changed";
        EXPECT_EQ(o.program.field("db_name").text_or_empty(), "New.zod.mdb");
        EXPECT_EQ(o.program.field("DB_NAME").text_or_empty(), "New.zod.mdb") << "a field named in other capitals";
        EXPECT_EQ(o.program.field("DB_TABLE").text_or_empty(), "Friends");
        load_chart_options(o.chart, current);
        EXPECT_EQ(current.current_zodiac, "Draconic") << "the charts take the zodiac chosen";
        EXPECT_EQ(current.house_system, "Placidus");

        o.told.clear();
        o.program.store("user_name", db::Value("Ann"));
        EXPECT_TRUE(o.told.empty()) << o.told.front();
        EXPECT_EQ(o.stored("option_name", "db_name"), "New.zod.mdb");
        EXPECT_EQ(o.stored("option_name", "DB_TABLE"), "Friends");
        EXPECT_EQ(o.stored("option_name", "user_name"), "Ann");
        EXPECT_EQ(o.stored("options", "zodiac"), "Draconic") << "the other table's choice goes with it";
        EXPECT_EQ(o.stored("options", "house_system"), "Placidus");

        c.kept_from_writes(o.file, [&] { o.chart.store("zodiac", db::Value("Tropical")); });
        EXPECT_EQ(o.told.size(), 1u) << "told again after a write was taken";
        EXPECT_EQ(o.chart.field("zodiac").text_or_empty(), "Tropical");
    }
}

// What no room would change is raised, and nothing of it is kept: a field the table lacks, a
// text longer than its field. A refusal is raised too while the caller tells refusals itself
// (the start), the value standing all the same, and where nothing tells them.
TEST(OptionWrites, AnErrorOfTheValueAndARefusalNobodyTellsHereAreRaised) {
    OptionDatabaseFixture f;
    f.add("option_name", {{"db_name", "Old.zod.mdb"}});
    f.add("options", {{"zodiac", "Tropical"}});
    f.close();
    OptionRecord o((f.folder / "option.mdb").string());
    EXPECT_THROW(o.program.store("no_such_field", db::Value("x")), RuntimeError);
    EXPECT_THROW(o.program.store("db_name", db::Value(std::string(101, 'n'))), RuntimeError);
    EXPECT_EQ(o.program.field("db_name").text_or_empty(), "Old.zod.mdb");
    o.program.store("db_name", db::Value("Taken.zod.mdb"));
    EXPECT_EQ(o.stored("option_name", "db_name"), "Taken.zod.mdb") << "nothing kept blocks the next write";

    o.program.write_refusals.raised = true;
    test::in_process_with_file_size_limit(4096, [&] {
        EXPECT_THROW(o.program.store("db_name", db::Value("Raised.zod.mdb")), RuntimeError);
    });
    o.program.write_refusals.raised = false;
    o.program.write_refusals.tell = nullptr;
    test::in_process_with_file_size_limit(4096, [&] {
        EXPECT_THROW(o.chart.store("zodiac", db::Value("Draconic")), RuntimeError);
    });
    EXPECT_TRUE(o.told.empty());
    EXPECT_EQ(o.program.field("db_name").text_or_empty(), "Raised.zod.mdb");
    EXPECT_EQ(o.chart.field("zodiac").text_or_empty(), "Draconic");
    EXPECT_EQ(o.stored("option_name", "db_name"), "Taken.zod.mdb");
}

// Aspect sets chosen for the charts and the listings while option.mdb takes no write, then
// renamed in the aspect set editor once it takes writes again: the record's readers take the
// new name, and the next choice stored writes the refused name over neither. (The names
// refused stood over the renaming, a set no longer there, and went into the file with the next
// choice.)
TEST(OptionWrites, AValueStoredSinceAChoiceWasRefusedIsReadAndNotWrittenOver) {
    OptionDatabaseFixture f;
    f.add("option_name", {{"listings_aspect_set", "Major"}});
    f.add("options", {{"aspect_set_charts", "Major"}, {"zodiac", "Tropical"}});
    f.add_aspect("Major", 0, 0, "Cj");
    f.add_aspect("Minor", 30, 0, "SS");
    f.close();
    OptionRecord o((f.folder / "option.mdb").string());
    test::in_process_with_file_size_limit(4096, [&] {
        o.chart.store("aspect_set_charts", db::Value("Minor"));
        o.program.store("listings_aspect_set", db::Value("Minor"));
    });
    ASSERT_EQ(o.told.size(), 1u);
    ASSERT_EQ(o.chart.field("aspect_set_charts").text_or_empty(), "Minor");

    auto aspects = o.program.option_database->open_table("aspects");
    RecordingMessages messages;
    ASSERT_EQ(rename_aspect_set(*o.program.option_database, *aspects, o.chart, o.program, "Minor", "Second", messages),
              AspectSetRename::renamed);
    EXPECT_EQ(o.chart.field("aspect_set_charts").text_or_empty(), "Second");
    EXPECT_EQ(o.program.field("listings_aspect_set").text_or_empty(), "Second");
    o.chart.store("zodiac", db::Value("Draconic"));
    EXPECT_EQ(o.stored("options", "aspect_set_charts"), "Second");
    EXPECT_EQ(o.stored("option_name", "listings_aspect_set"), "Second");
    EXPECT_EQ(o.stored("options", "zodiac"), "Draconic");
    EXPECT_EQ(o.told.size(), 1u);
}

// A house system chosen while option.mdb takes no write, then another program's own house
// system stored in the file (a plain SQLite connection): once the file takes writes again,
// the same choice stored again (as the main window's list stores its text whenever it loses
// the focus) and a choice of the other field of the record leave the other program's value in
// the file, and it is what the record reads. A choice made after it is newer, and is written.
TEST(OptionWrites, AValueAnotherProgramStoredAfterARefusedChoiceIsNotWrittenOverByThatChoiceAgain) {
    OptionDatabaseFixture f;
    f.add("option_name", {{"db_name", "Old.zod.mdb"}});
    f.add("options", {{"zodiac", "Tropical"}, {"house_system", "Placidus"}});
    f.close();
    OptionRecord o((f.folder / "option.mdb").string());
    test::in_process_with_file_size_limit(4096, [&] {
        o.chart.store("house_system", db::Value("Koch"));
        o.chart.store("house_system", db::Value("Regiomontanus"));
    });
    ASSERT_EQ(o.told.size(), 1u);
    ASSERT_EQ(o.chart.field("house_system").text_or_empty(), "Regiomontanus");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(o.file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE options SET house_system = 'Koch'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    o.chart.store("house_system", db::Value("Regiomontanus"));
    o.chart.store("zodiac", db::Value("Draconic"));
    EXPECT_EQ(o.stored("options", "house_system"), "Koch");
    EXPECT_EQ(o.stored("options", "zodiac"), "Draconic");
    EXPECT_EQ(o.chart.field("house_system").text_or_empty(), "Koch");
    o.chart.store("house_system", db::Value("Equal"));
    EXPECT_EQ(o.stored("options", "house_system"), "Equal");
    EXPECT_EQ(o.told.size(), 1u);
}

}  // namespace option_writes
}  // namespace
}  // namespace velmorak
