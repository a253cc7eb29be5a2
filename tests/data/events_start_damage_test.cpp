// Damage the start meets in an events file after its check found the file sound: giving
// records their sort keys (of an earlier rule, or of texts another program wrote) into a
// damaged index, or reading the file's list of tables once another program cut it short.
// The file is told as the check tells a damaged file, left as it is, and the start goes on
// as for a file that does not open; a table that cannot be opened is told with its reason. A
// file another program writes as the start opens or checks it is no damage: it is told as
// being written.

#include "data/event_store.h"
#include "data/file_checks.h"
#include "events_fixture.h"
#include "runtime_error_fixture.h"
#include "support/fault_vfs.h"
#include "support/index_cell_damage.h"
#include "support/other_process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::EventWorld;
using test::TempFolder;

std::string bytes_of_file(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An events file of 20 events in `table` whose surnames hold a ‘ (every index holds the
// surname), made as VELMORAK makes it, with the table "Events" beside it.
void make_events_with_apostrophes(const std::string& file, const std::string& table) {
    auto database = test::make_events_database(file, table == "Events" ? std::vector<std::string>{"Events"}
                                                                        : std::vector<std::string>{table, "Events"});
    for (int i = 0; i < 20; ++i) test::add_event(*database, table, "O‘Name" + std::to_string(10 + i), "Ann");
    database->close();
}

// Cuts a file to half its size as the check of it ends, once, for as long as it lives: another
// program cutting the file short just after the start checked it. `cut` does instead what is
// given: another program's writing of a copy over it, paused part-way.
class CutShortOnceChecked {
public:
    explicit CutShortOnceChecked(std::string file, std::function<void(const std::string&)> cut = {})
        : file_(std::move(file)), cut_with_(std::move(cut)) {
        FileChecks::set_check_report([this](const std::string& path) {
            if (path.empty() && checking_ && !cut_) {
                if (cut_with_) cut_with_(file_);
                else fs::resize_file(file_, fs::file_size(file_) / 2);
                cut_ = true;
            }
            std::error_code none;
            checking_ = !path.empty() && fs::equivalent(path, file_, none);
        });
    }
    ~CutShortOnceChecked() { FileChecks::set_check_report({}); }
    CutShortOnceChecked(const CutShortOnceChecked&) = delete;
    CutShortOnceChecked& operator=(const CutShortOnceChecked&) = delete;
    bool cut() const { return cut_; }

private:
    std::string file_;
    std::function<void(const std::string&)> cut_with_;
    bool checking_ = false;
    bool cut_ = false;
};

struct Damage {
    const char* what;
    // Damages the file before the start; "" when done.
    std::function<std::string(const std::string&)> before;
    bool cut_short_once_checked;
    const char* table = "Events";  // the table remembered
};

TEST(EventsStartUp, DamageMetAfterTheCheckIsToldAsTheChecksAndTheStartGoesOnWithoutTheFile) {
    const Damage damages[] = {
        {"keys of an earlier rule renewed into a damaged index",
         [](const std::string& file) {
             // The keys as an earlier rule made them (other bytes than this rule's), and no
             // record of the rule, as files of that rule have none.
             const std::string said = test::sql_as_another_program(
                 file, "UPDATE Events SET velmorak_key_F_Surname = CAST(F_Surname AS BLOB);"
                       "DELETE FROM velmorak_tables WHERE name = 'velmorak_key_rule'");
             return said.empty() ? test::give_an_index_cell_a_wrong_row_id(file, "Events") : said;
         },
         false},
        {"keys given to names another program changed, into a damaged index",
         [](const std::string& file) {
             const std::string said = test::sql_as_another_program(file, "UPDATE Events SET F_Surname = F_Surname || 'x'");
             return said.empty() ? test::give_an_index_cell_a_wrong_row_id(file, "Events") : said;
         },
         false},
        {"the file cut short just after its check", [](const std::string&) { return std::string(); }, true},
        // A file let go is not asked for its table "Events" in the remembered one's place.
        {"the file cut short just after its check, its table Family remembered",
         [](const std::string&) { return std::string(); }, true, "Family"},
    };
    for (const Damage& damage : damages)
        for (const bool remembered_is_default : {true, false}) {
            SCOPED_TRACE(std::string(damage.what) + (remembered_is_default ? ", the default file" : ", a file elsewhere"));
            TempFolder data;
            TempFolder elsewhere;
            const std::string file =
                (remembered_is_default ? data.folder() + "Velmorak.zod.mdb" : elsewhere.folder() + "Mine.zod.mdb");
            make_events_with_apostrophes(file, damage.table);
            ASSERT_EQ(damage.before(file), "");
            if (!damage.cut_short_once_checked) {
                // Damage only SQLite's whole check sees: the start's check finds the file sound.
                ASSERT_NE(test::integrity_of(file), "ok");
            }
            const CutShortOnceChecked cutter(damage.cut_short_once_checked ? file : std::string("/nowhere"));
            const std::string before = damage.cut_short_once_checked ? std::string() : bytes_of_file(file);

            EventWorld world(data.str());
            world.options.path = remembered_is_default ? data.folder() : elsewhere.folder();
            world.options.name = remembered_is_default ? "Velmorak.zod.mdb" : "Mine.zod.mdb";
            world.options.table = damage.table;
            EXPECT_EQ(test::error_of([&] { world.store.open_events_database_at_start(); }), 0);
            if (damage.cut_short_once_checked) {
                ASSERT_TRUE(cutter.cut()) << "the file was not cut short";
            }
            std::string all;
            for (const Message& m : world.messages.shown()) all += m.title + ": " + m.text + "\n--\n";
            EXPECT_EQ(world.messages.shown().size(), 1u) << all;
            if (world.messages.shown().size() != 1u) continue;
            const std::string& said = world.messages.last().text;
            EXPECT_EQ(world.messages.last().title, "VELMORAK");
            EXPECT_NE(said.find("The events database " + file + " cannot be opened: it is damaged or is not a database"),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("It is left as it is."), std::string::npos) << said;
            for (const char* untrue : {"Nor can its table", "is added to that database", "of that database is opened"})
                EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << "\n in: " << said;
            if (remembered_is_default) {
                EXPECT_NE(said.find("VELMORAK starts without an events database"), std::string::npos) << said;
                EXPECT_FALSE(world.location.events_database);
                EXPECT_EQ(world.hooks.ac_db, "");
            } else {
                EXPECT_NE(said.find("is opened instead"), std::string::npos) << said;
                EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
                EXPECT_TRUE(world.location.events_recordset);
                EXPECT_EQ(world.options.name, "Velmorak.zod.mdb");
            }
            if (!damage.cut_short_once_checked) {
                EXPECT_TRUE(bytes_of_file(file) == before) << "left as it is";
            }
        }
}

// Another program begins to write a copy over the remembered file just after the start checked
// it (a shell's `>`: the file emptied) and stops before its first byte, holding the file open
// no longer: the remembered table Family is not there, and the emptied file is let go. One
// message tells the table and the file as left as they are, and the default database opened
// instead; the file's table "Events" is not asked for in the remembered one's place (it was,
// and told that it could not be opened or made).
TEST(EventsStartUp, ARememberedFileEmptiedAfterItsCheckIsLetGoAndNotAskedForItsTableEvents) {
    TempFolder data, elsewhere;
    const std::string file = elsewhere.folder() + "Mine.zod.mdb";
    make_events_with_apostrophes(file, "Family");
    const CutShortOnceChecked cutter(file, [](const std::string& cut) { fs::resize_file(cut, 0); });

    EventWorld world(data.str());
    world.options.path = elsewhere.folder();
    world.options.name = "Mine.zod.mdb";
    world.options.table = "Family";
    EXPECT_EQ(test::error_of([&] { world.store.open_events_database_at_start(); }), 0);
    ASSERT_TRUE(cutter.cut()) << "the file was not cut short";
    ASSERT_EQ(world.messages.shown().size(), 1u);
    const std::string& said = world.messages.last().text;
    EXPECT_NE(said.find("The events table \"Family\" of the events database " + file +
                        " that was in use last time cannot be opened: it is not there any more.\n\nIt is left as it is."),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("Nor can its table"), std::string::npos) << said;
    EXPECT_NE(said.find("The default events database Velmorak.zod.mdb of the data folder is opened instead."),
              std::string::npos)
        << said;
    EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
    EXPECT_TRUE(world.location.events_recordset);
    EXPECT_EQ(fs::file_size(file), 0u) << "the file not left as it is";
}

// A remembered table that is there but cannot be opened (another program added a record
// repeating a unique key): the message says why, never "cannot be opened: it cannot be
// opened", and the table "Events" of the database is opened instead.
TEST(EventsStartUp, ARememberedTableThatCannotBeOpenedIsToldWithItsReason) {
    TempFolder data;
    const std::string file = data.folder() + "Mine.zod.mdb";
    {
        auto database = test::make_events_database(file, {"Family", "Events"});
        test::add_event(*database, "Family", "Adams", "Ann");
        database->close();
    }
    // Another program's record of the same person in capitals: its key repeats Adams's.
    ASSERT_EQ(test::sql_as_another_program(file, "INSERT INTO Family (F_Surname, F_Firstname, F_Event, F_Version) "
                                       "SELECT 'ADAMS', 'ANN', F_Event, F_Version FROM Family"),
              "");
    EventWorld world(data.str());
    world.options.path = data.folder();
    world.options.name = "Mine.zod.mdb";
    world.options.table = "Family";
    EXPECT_EQ(test::error_of([&] { world.store.open_events_database_at_start(); }), 0);
    ASSERT_EQ(world.messages.shown().size(), 1u);
    const std::string& said = world.messages.last().text;
    EXPECT_NE(said.find("The events table \"Family\" of the events database " + file +
                        " that was in use last time cannot be opened: Records added or changed by another program"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("repeat the key of another record"), std::string::npos) << said;
    EXPECT_EQ(said.find("it cannot be opened"), std::string::npos) << said;
    EXPECT_EQ(said.find(".."), std::string::npos) << said;
    EXPECT_EQ(world.location.db_name, "Mine.zod.mdb");
    EXPECT_EQ(world.location.db_table, "Events");
    EXPECT_TRUE(world.location.events_recordset);
}

// What another program left in an events file that keeps the start from its table, though
// the file itself is sound: a record whose key repeats another's once capitals are ignored
// (the sqlite3 shell writes no sort key), or a view or an index where the table "Events" is
// asked for, named in any capitals (SQLite takes "EVENTS" for "Events"). One message names the table, the file and what was met there (both records of
// a clash, or the view), and says only what then happens: the table "Events" of that file
// opened instead where it can be, else the default database, else none; never "made,
// empty" of a table that is not made, never a run-time error. The file is left byte for
// byte, at this start and the next.
struct OtherProgramsLeft {
    const char* what;
    bool in_the_default_file;
    std::optional<std::string> remembered_table;  // none: a first start, nothing remembered
    std::string sql;  // another program's work on the file: its tables, or "view", "index events" ...
    std::vector<std::string> said;                // phrases of the message
    enum class GoesOn { with_events_of_that_file, with_the_default, without } goes_on;
};

void as_the_shell_adds_angstrom_twice(const std::string& file, const std::string& table) {
    ASSERT_EQ(test::sql_as_another_program(file, "INSERT INTO " + table + " (F_Surname, F_Firstname, F_Event, F_Version) VALUES "
                                       "('Ångström', 'Nils', 'Birth', '1'), ('ÅNGSTRöM', 'Nils', 'Birth', '1')"),
              "");
}

TEST(EventsStartUp, WhatAnotherProgramLeftInTheRememberedTableIsToldOnceAndTheStartGoesOn) {
    const std::string clash =
        "the record \"ÅNGSTRöM / Nils / Birth / 1\" (velmorak_row_id 2) repeats the record \"Ångström / Nils / Birth / "
        "1\" (velmorak_row_id 1) in the unique index Name_Event (F_Surname / F_Firstname / F_Event / F_Version)";
    using G = OtherProgramsLeft::GoesOn;
    const OtherProgramsLeft cases[] = {
        {"a clash in the remembered table Events of the default file", true, "Events", "Events",
         {"The events table \"Events\" of the events database FILE that was in use last time cannot be opened: "
          "Records added or changed by another program",
          clash, "VELMORAK starts without an events database"},
         G::without},
        {"a clash in the remembered table Events of another file", false, "Events", "Events",
         {"The events table \"Events\" of the events database FILE that was in use last time cannot be opened: ",
          clash, "The default events database Velmorak.zod.mdb of the data folder is opened instead."},
         G::with_the_default},
        {"a clash in the remembered table Family and in Events of another file", false, "Family", "Family Events",
         {"The events table \"Family\" of the events database FILE that was in use last time cannot be opened: ",
          "Nor can its table \"Events\" be opened or made: ", clash,
          "The default events database Velmorak.zod.mdb of the data folder is opened instead."},
         G::with_the_default},
        {"a clash in the remembered table Family of the default file", true, "Family", "Family",
         {"The events table \"Family\" of the events database FILE that was in use last time cannot be opened: ",
          clash, "The table is left as it is", "An empty table \"Events\" is added to that database and opened instead."},
         G::with_events_of_that_file},
        {"a view named Events in the default file at a first start", true, std::nullopt, "view",
         {"The events table \"Events\" of the events database FILE cannot be opened or made: No table \"Events\" can "
          "be made in the database file 'FILE': it holds a view of that name, which another program made.",
          "It is left as it is.", "VELMORAK starts without an events database: remove or rename the view "
          "\"Events\" with the program that made it, or move the file out of its folder, then start VELMORAK again."},
         G::without},
        {"an index named Events in the default file at a first start", true, std::nullopt, "index",
         {"The events table \"Events\" of the events database FILE cannot be opened or made: No table \"Events\" can "
          "be made in the database file 'FILE': it holds an index of that name",
          "VELMORAK starts without an events database: remove or rename the index"},
         G::without},
        {"a view named Events in the remembered file, another one", false, "Events", "view",
         {"The events table \"Events\" of the events database FILE that was in use last time cannot be opened: "
          "\"Events\" in the database file 'FILE' is a view, not a table: another program made it.",
          "The default events database Velmorak.zod.mdb of the data folder is opened instead."},
         G::with_the_default},
        {"a view named EVENTS in the remembered file, another one", false, "Events", "view EVENTS",
         {"The events table \"Events\" of the events database FILE that was in use last time cannot be opened: "
          "\"Events\" in the database file 'FILE' is a view, not a table: another program made it.",
          "The default events database Velmorak.zod.mdb of the data folder is opened instead."},
         G::with_the_default},
        {"an index named events in the default file at a first start", true, std::nullopt, "index events",
         {"The events table \"Events\" of the events database FILE cannot be opened or made: No table \"Events\" can "
          "be made in the database file 'FILE': it holds an index of that name",
          "VELMORAK starts without an events database: remove or rename the index"},
         G::without},
    };
    for (const OtherProgramsLeft& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder data;
        TempFolder elsewhere;
        const std::string file =
            c.in_the_default_file ? data.folder() + "Velmorak.zod.mdb" : elsewhere.folder() + "Mine.zod.mdb";
        if (const std::string kind = c.sql.substr(0, c.sql.find(' ')); kind == "view" || kind == "index") {
            // "view", or "view EVENTS": the name as another program spelt it.
            const std::string name = kind == c.sql ? "Events" : c.sql.substr(kind.size() + 1);
            ASSERT_EQ(test::sql_as_another_program(file, "CREATE TABLE Notes (Note TEXT);" +
                                                   (kind == "view" ? "CREATE VIEW " + name + " AS SELECT * FROM Notes"
                                                                   : "CREATE INDEX " + name + " ON Notes (Note)")),
                      "");
        } else {
            std::vector<std::string> tables;
            for (std::size_t at = 0; at < c.sql.size();) {
                const std::size_t blank = std::min(c.sql.find(' ', at), c.sql.size());
                tables.push_back(c.sql.substr(at, blank - at));
                at = blank + 1;
            }
            test::make_events_database(file, tables)->close();
            for (const std::string& table : tables) as_the_shell_adds_angstrom_twice(file, table);
        }
        const std::string before = bytes_of_file(file);

        MemoryEventOptions remembered;
        if (c.remembered_table) {
            remembered.path = c.in_the_default_file ? data.folder() : elsewhere.folder();
            remembered.name = fs::path(file).filename().string();
            remembered.table = *c.remembered_table;
        }
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            EventWorld world(data.str());
            world.options = remembered;
            EXPECT_EQ(test::error_of([&] { world.store.open_events_database_at_start(); }), 0);
            remembered = world.options;
            // (The table "Events" made in its place is the one change.)
            if (c.goes_on != G::with_events_of_that_file) {
                EXPECT_TRUE(bytes_of_file(file) == before) << "left byte for byte";
            }
            std::string all;
            for (const Message& m : world.messages.shown()) all += m.title + ": " + m.text + "\n--\n";
            if (start == 2 && c.goes_on != G::without) {
                // The file now remembered opens without a word.
                EXPECT_TRUE(world.messages.empty()) << all;
                EXPECT_TRUE(world.location.events_recordset);
                continue;
            }
            ASSERT_EQ(world.messages.shown().size(), 1u) << all;
            const std::string& said = world.messages.last().text;
            EXPECT_EQ(world.messages.last().title, "VELMORAK");
            for (std::string phrase : c.said) {
                for (std::size_t at; (at = phrase.find("FILE")) != std::string::npos;) phrase.replace(at, 4, file);
                EXPECT_NE(said.find(phrase), std::string::npos) << phrase << "\n in: " << said;
            }
            for (const char* untrue : {"made, empty, if", "damaged", "backup", "Run-time error", ".."})
                EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << "\n in: " << said;
            switch (c.goes_on) {
            case G::without:
                EXPECT_FALSE(world.location.events_database);
                EXPECT_EQ(world.hooks.ac_db, "");
                EXPECT_EQ(said.find("opened instead"), std::string::npos) << said;
                break;
            case G::with_the_default:
                EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
                EXPECT_EQ(world.location.db_table, "Events");
                EXPECT_TRUE(world.location.events_recordset);
                EXPECT_EQ(world.options.name, "Velmorak.zod.mdb");
                EXPECT_EQ(world.hooks.ac_db, "VELMORAK");
                break;
            case G::with_events_of_that_file:
                // The table "Events" added to the file: the file is not said to be left as it is.
                EXPECT_EQ(said.find("file is left as it is"), std::string::npos) << said;
                EXPECT_EQ(world.location.db_table, "Events");
                EXPECT_TRUE(world.location.events_recordset);
                EXPECT_EQ(world.hooks.ac_table, "EVENTS");
                break;
            }
        }
    }
}

// How another program writes the remembered events file as the start opens and checks it,
// driven from SQLite's opening and reads of the file (never from timing): a copy begun over it
// as it is opened (emptied, or its first pages not written yet), or another whole copy
// written over it as the start's check reads its pages. And a file damaged before the start
// that nothing writes.
enum class Writing { emptied_as_opened, zeros_as_opened, another_copy_as_checked, damaged_not_written };

const char* writing_named(Writing writing) {
    switch (writing) {
    case Writing::emptied_as_opened: return "emptied as the start opens it";
    case Writing::zeros_as_opened: return "its first pages not written yet as the start opens it";
    case Writing::another_copy_as_checked: return "another copy written over it as the start checks it";
    case Writing::damaged_not_written: return "damaged before the start, nothing writing it";
    }
    return "";
}

// An events file of `events` events in "Events", beside the tables named before it.
void make_events_file(const std::string& file, const std::vector<std::string>& tables, int events,
                      const std::string& surname) {
    auto database = test::make_events_database(file, tables);
    database->begin_transaction();
    for (int i = 0; i < events; ++i) test::add_event(*database, "Events", surname + std::to_string(i), "Ann");
    database->commit_transaction();
    database->close();
}

// SQLite's reads of `file` as the layer opens it (the reads of the start's check follow them).
int reads_to_open(const std::string& file) {
    const std::string path = fs::canonical(file).string();
    int reads = 0;
    test::FaultVfs vfs;
    vfs.on_read([&](const std::string& read) { reads += read == path; });
    db::Database::open(file)->close();
    return reads;
}

// A file another program is writing at the very moment the start opens or checks it is not
// damaged: the start tells it as being written (nothing was read from it or written to it; try
// again once the other program has finished), never as damage nor with a backup to put back,
// and goes on as for a file that does not open: the default database where the file is
// another, else none. The file is left as the other program leaves it, and once that program
// has finished, the next start opens it without a word. A damaged file nobody writes is still
// told as damaged.
TEST(EventsStartUp, AFileAnotherProgramWritesAsTheStartReadsItIsToldAsBeingWrittenNotAsDamage) {
    TempFolder scratch;
    // The other program's copy: another events file of another layout.
    const std::string copy = scratch.folder() + "copy.zod.mdb";
    make_events_file(copy, {"Notes", "More", "Events"}, 300, "Other");
    const std::string copy_bytes = bytes_of_file(copy);
    for (const Writing writing : {Writing::emptied_as_opened, Writing::zeros_as_opened,
                                  Writing::another_copy_as_checked, Writing::damaged_not_written})
        for (const bool remembered_is_default : {true, false}) {
            SCOPED_TRACE(std::string(writing_named(writing)) + (remembered_is_default ? ", the default file" : ", a file elsewhere"));
            TempFolder data;
            TempFolder elsewhere;
            const std::string file =
                (remembered_is_default ? data.folder() + "Velmorak.zod.mdb" : elsewhere.folder() + "Mine.zod.mdb");
            if (writing == Writing::damaged_not_written) {
                test::make_damaged_events_database(file);
            } else {
                make_events_file(file, {"Events"}, 300, "Mine");
            }
            const std::string path = fs::canonical(file).string();
            const int opening_reads = writing == Writing::another_copy_as_checked ? reads_to_open(file) : 0;
            const std::string before = bytes_of_file(file);
            // What the other program has written when the start is over.
            const std::string left = writing == Writing::emptied_as_opened ? std::string()
                                     : writing == Writing::zeros_as_opened ? std::string(8192, '\0')
                                     : writing == Writing::another_copy_as_checked ? copy_bytes
                                                                                   : before;
            bool written = false;
            const auto write_over = [&] {
                written = true;
                std::ofstream(file, std::ios::binary | std::ios::trunc) << left;
            };
            MemoryEventOptions remembered;
            remembered.path = remembered_is_default ? data.folder() : elsewhere.folder();
            remembered.name = fs::path(file).filename().string();
            remembered.table = "Events";
            EventWorld world(data.str());
            world.options = remembered;
            {
                test::FaultVfs vfs;
                if (writing == Writing::emptied_as_opened || writing == Writing::zeros_as_opened)
                    vfs.on_opened([&](const std::string& opened) {
                        if (!written && opened == path) write_over();
                    });
                if (writing == Writing::another_copy_as_checked)
                    // Past the opening's reads and the check's first two (the first tells SQLite
                    // whether the file changed since it last read it, and would have it read
                    // the new file afresh): the copy lands among the pages the check reads.
                    vfs.on_read([&, reads = 0](const std::string& read) mutable {
                        if (read == path) ++reads;
                        if (!written && read == path && reads > opening_reads + 2) write_over();
                    });
                EXPECT_EQ(test::error_of([&] { world.store.open_events_database_at_start(); }), 0);
            }
            EXPECT_EQ(written, writing != Writing::damaged_not_written);
            std::string all;
            for (const Message& m : world.messages.shown()) all += m.title + ": " + m.text + "\n--\n";
            ASSERT_EQ(world.messages.shown().size(), 1u) << all;
            const std::string& said = world.messages.last().text;
            EXPECT_EQ(world.messages.last().title, "VELMORAK");
            if (writing == Writing::damaged_not_written) {
                EXPECT_NE(said.find("The events database " + file + " cannot be opened: it is damaged"), std::string::npos)
                    << said;
                if (remembered_is_default) {
                    EXPECT_NE(said.find("put back a copy from a backup"), std::string::npos) << said;
                }
            } else {
                for (const std::string& phrase :
                     {"The events database " + file + " cannot be opened: another program is writing it",
                      std::string("Nothing was read from it or written to it"),
                      std::string("Try again once the other program has finished.")})
                    EXPECT_NE(said.find(phrase), std::string::npos) << phrase << "\n in: " << said;
                for (const char* untrue : {"damaged", "not a database", "backup", "error 3043"})
                    EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << "\n in: " << said;
            }
            if (remembered_is_default) {
                EXPECT_NE(said.find("VELMORAK starts without an events database"), std::string::npos) << said;
                EXPECT_FALSE(world.location.events_database);
            } else {
                EXPECT_NE(said.find("The default events database Velmorak.zod.mdb of the data folder is opened instead."),
                          std::string::npos)
                    << said;
                EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
                EXPECT_TRUE(world.location.events_recordset);
            }
            EXPECT_TRUE(bytes_of_file(file) == left) << "left as the other program left it";
            if (writing == Writing::damaged_not_written) continue;
            // The other program finishes its copy: the next start opens the file without a word.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << copy_bytes;
            EventWorld next(data.str());
            next.options = remembered;
            EXPECT_EQ(test::error_of([&] { next.store.open_events_database_at_start(); }), 0);
            EXPECT_TRUE(next.messages.empty()) << next.messages.last().text;
            EXPECT_EQ(next.location.db_name, fs::path(file).filename().string());
            EXPECT_TRUE(next.location.events_recordset);
        }
}

// A remembered events database the start cannot find, other than the default one (which a
// first start makes without a word): a folder that is not there, a folder name longer than
// the system takes, a path of 5,000 letters, a file gone from its folder, or from the data
// folder, remembered by its path or by an empty one (the data folder: it was "there is no
// folder ."). Told in one message, saying why, and the default database is opened instead.
TEST(EventsStartUp, ARememberedDatabaseThatCannotBeFoundIsToldAndTheDefaultOpened) {
    TempFolder data;
    TempFolder elsewhere;
    const std::string letters(5000, 'a');
    const std::string in_the_data_folder = "there is no file of that name in the data folder " + data.str() + ".";
    const std::pair<std::string, std::string> cases[] = {
        {"/velmorak-no-such-folder/", "there is no folder /velmorak-no-such-folder"},
        {"/" + std::string(300, 'b') + "/", "a name in its path is longer than the system allows"},
        {"/" + letters + "/", "a name in its path is longer than the system allows"},
        {elsewhere.folder(), "there is no file of that name in its folder"},
        {data.folder(), in_the_data_folder},
        {"", in_the_data_folder},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(why + " (" + std::to_string(path.size()) + " characters)");
        EventWorld world(data.str());
        world.options.path = path;
        world.options.name = "Mine.zod.mdb";
        world.options.table = "Events";
        EXPECT_EQ(test::error_of([&] { world.store.open_events_database_at_start(); }), 0);
        ASSERT_EQ(world.messages.shown().size(), 1u);
        const std::string& said = world.messages.last().text;
        EXPECT_NE(said.find("The events database "), std::string::npos) << said;
        EXPECT_NE(said.find("Mine.zod.mdb that was in use last time cannot be found: " + why), std::string::npos)
            << said;
        EXPECT_NE(said.find("The default events database Velmorak.zod.mdb of the data folder is opened instead."),
                  std::string::npos)
            << said;
        EXPECT_LT(said.size(), 600u) << "a long path is shortened";
        EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
        EXPECT_TRUE(world.location.events_recordset);
    }
    // The default database missing, as at a first start, remembered by its name (in the
    // capitals of an earlier version too) or by a blank one, which names no database: made
    // without a word, whether the folder remembered is the data folder's path or empty.
    const std::pair<std::string, std::string> defaults[] = {
        {data.folder(), "Velmorak.zod.mdb"}, {"", "Velmorak.zod.mdb"}, {"", "VELMORAK.ZOD.MDB"}, {"", " "}};
    for (const auto& [path, name] : defaults) {
        SCOPED_TRACE("the default database remembered as \"" + path + name + "\"");
        EventWorld first(data.str());
        fs::remove(data.folder() + "Velmorak.zod.mdb");
        first.options.path = path;
        first.options.name = name;
        first.options.table = "Events";
        first.store.open_events_database_at_start();
        EXPECT_TRUE(first.messages.empty()) << first.messages.last().text;
        EXPECT_TRUE(first.location.events_recordset);
        EXPECT_TRUE(fs::exists(data.folder() + "Velmorak.zod.mdb"));
    }
}

}  // namespace
}  // namespace velmorak
