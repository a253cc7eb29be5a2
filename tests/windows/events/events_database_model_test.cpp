// The events database window's rules on small files: choosing a database and a
// table, making and deleting them, names that must reach neither a path nor SQL
// unquoted, and the two ways out.

#include "windows/events/events_database_model.h"

#include "core/legacy_numeric.h"
#include "data/event_tables.h"
#include "data/events_fixture.h"
#include "platform/db/busy_wait.h"
#include "support/file_size_limit.h"
#include "support/folder_state.h"
#include "support/one_action.h"
#include "support/other_process.h"
#include "support/small_disk.h"

#include "active_file_cases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::add_event;
using test::make_events_database;

std::string file_bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder with "Mine.zod.mdb" (the active database, table "Events" with one event)
// and "Other.zod.mdb" (tables "People", a system table and "Empty").
struct DatabaseWindow : ::testing::Test {
    void SetUp() override {
        auto mine = make_events_database(folder.folder() + "Mine.zod.mdb", {"Events"});
        add_event(*mine, "Events", "Smith", "Anne");
        auto other = make_events_database(folder.folder() + "Other.zod.mdb", {"People", "MSysObjects", "Empty"});
        add_event(*other, "People", "Jones", "Bob");
        std::ofstream(folder.folder() + "Broken.zod.mdb") << "not a database";

        w.location.db_path = folder.folder();
        w.location.db_name = "Mine.zod.mdb";
        w.location.db_table = "Events";
        w.store.open_events_database();
        w.store.open_events_table();
        saved = {w.location.db_name, w.location.db_path, w.location.db_table, "Place_Name"};
        EXPECT_EQ(model.open(), folder.str());
        w.messages.clear();
    }
    bool exists(const std::string& file) const { return fs::exists(folder.folder() + file); }

    test::TempFolder folder;
    test::EventWorld w{folder.str()};
    SavedEventsLocation saved;
    EventsDatabaseModel model{w.store, w.location, saved, w.messages};
};

TEST_F(DatabaseWindow, ADatabaseClickListsItsTablesAndATableClickMakesItActive) {
    const EventsDatabaseView& v = model.view();
    EXPECT_TRUE(v.sel_file.empty() && !v.del_database && !v.del_table && v.saved_pair);

    model.choose_database("Other.zod.mdb");
    EXPECT_EQ(v.tables, (std::vector<std::string>{"Empty", "People"})) << "the engine's own tables are left out";
    EXPECT_EQ(v.sel_file, "OTHER");
    EXPECT_TRUE(v.del_database);
    EXPECT_EQ(w.hooks.ac_db, "OTHER");
    EXPECT_EQ(w.options.name, "Other.zod.mdb");

    model.choose_table("People");
    EXPECT_EQ(v.sel_table, "PEOPLE");
    EXPECT_TRUE(v.del_table);
    EXPECT_EQ(w.location.events_recordset->table_name(), "People");
    EXPECT_EQ(w.location.events_index, "Name_Event");
    EXPECT_EQ(w.options.table, "People");
    EXPECT_TRUE(w.messages.empty());

    model.choose_table("Empty");
    EXPECT_EQ(w.messages.last().title, "TABLE EMPTY");
    EXPECT_EQ(v.sel_table, "EMPTY") << "an empty table is still chosen";

    // Another database: its table must be chosen before the window can be left with it.
    model.choose_database("Mine.zod.mdb");
    EXPECT_TRUE(v.sel_table.empty());
    EXPECT_FALSE(model.leave_with_choice());
    EXPECT_EQ(w.messages.last().title, "NO DATABASE AND/OR TABLE SELECTED");

    // A file that is no database, and one another program holds locked (named with that
    // program): told with the information icon, and the table list keeps what it had.
    model.choose_database("Broken.zod.mdb");
    EXPECT_EQ(w.messages.last().text, "Error opening database");
    EXPECT_EQ(w.messages.last().icon, MessageIcon::Information);
    EXPECT_EQ(v.tables, (std::vector<std::string>{"Events"}));
    {
        const auto held = test::lock_held_by_another_program(folder.folder() + "Other.zod.mdb");
        const db::UserAction action;  // as the window makes the choice: one wait
        model.choose_database("Other.zod.mdb");
        EXPECT_NE(w.messages.last().text.find("locked by another program"), std::string::npos)
            << w.messages.last().text;
        EXPECT_EQ(w.messages.last().icon, MessageIcon::Information);
    }

    // A folder change alone opens nothing: db_path keeps naming the chosen database's folder.
    fs::create_directory(folder.folder() + "sub");
    model.folder_changed(folder.folder() + "sub");
    EXPECT_EQ(w.location.db_path, folder.folder());
    EXPECT_EQ(model.folder(), folder.folder() + "sub");
}

// Twin.zod.mdb in the folders "a" (the tables Friends, two events, and Spare) and "b"
// (Friends, one event), and Bare.zod.mdb without tables in both; b also holds a file that is
// no database. The file of a is chosen (and its table Friends), then the folder list moves to
// b: every step that needs the chosen database acts on a's, the file SELECTED DATABASE and the
// table list show, the table list shows a's tables after it, and b's files stay byte for byte.
TEST_F(DatabaseWindow, EveryStepActsOnTheChosenFileAfterTheFolderListMovesToOneWithAFileOfItsName) {
    const std::string a = folder.folder() + "a/";
    const std::string b = folder.folder() + "b/";
    const EventsDatabaseView& v = model.view();
    const auto tables_of = [](const std::string& file) { return event_table_names(*db::Database::open(file)); };
    const auto open_table = [&] {
        return w.location.events_recordset ? w.location.events_recordset->table_name() : std::string("(none)");
    };
    const auto left_with_friends = [&] {
        EXPECT_EQ(w.location.db_table, "Friends");
        EXPECT_EQ(w.hooks.ac_db, "TWIN");
        EXPECT_EQ(w.hooks.ac_table, "FRIENDS");
    };
    const char* const b_files[] = {"Twin.zod.mdb", "Bare.zod.mdb", "Broken.zod.mdb"};
    const struct {
        const char* what;
        const char* file;  // chosen in a (its table Friends too, where it has one)
        std::function<void()> step;
        std::function<void()> check;
    } steps[] = {
        {"a table clicked", "Twin.zod.mdb", [&] { model.choose_table("Spare"); },
         [&] {
             EXPECT_EQ(v.sel_table, "SPARE");
             EXPECT_EQ(open_table(), "Spare");
         }},
        {"DELETE SELECTED TABLE", "Twin.zod.mdb", [&] { model.delete_table(); },
         [&] {
             EXPECT_EQ(w.messages.shown().front().text,
                       "Are you sure you want to delete the selected table and all its events?\n\n"
                       "It is the table Friends of the events database " + a + "Twin.zod.mdb.");
             EXPECT_EQ(tables_of(a + "Twin.zod.mdb"), (std::vector<std::string>{"Spare"}));
             EXPECT_EQ(v.tables, (std::vector<std::string>{"Spare"}));
         }},
        {"CREATE TABLE", "Twin.zod.mdb", [&] { model.create_table("Added"); },
         [&] {
             EXPECT_EQ(tables_of(a + "Twin.zod.mdb"), v.tables);
             EXPECT_EQ(v.tables.size(), 3u);
             EXPECT_EQ(open_table(), "Added");
         }},
        {"DELETE SELECTED DATABASE", "Bare.zod.mdb", [&] { EXPECT_TRUE(model.delete_database()); },
         [&] {
             EXPECT_EQ(w.messages.shown().front().text,
                       "Are you sure you want to delete the selected database?\n\nIt is the events database " + a +
                           "Bare.zod.mdb.");
             EXPECT_FALSE(fs::exists(a + "Bare.zod.mdb"));
             EXPECT_TRUE(v.sel_file.empty());
         }},
        // Left with the choice, also after a file of b that does not open was clicked: a's file
        // and table stay the active ones, and a later opening of them opens a's.
        {"OPEN SELECTED TABLE", "Twin.zod.mdb", [&] { EXPECT_TRUE(model.leave_with_choice()); }, left_with_friends},
        {"a file of b that does not open, then OPEN SELECTED TABLE", "Twin.zod.mdb",
         [&] {
             model.choose_database("Broken.zod.mdb");
             EXPECT_EQ(w.messages.last().text, "Error opening database");
             EXPECT_TRUE(model.leave_with_choice());
         },
         left_with_friends},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        for (const std::string& where : {a, b}) {
            fs::remove_all(where);
            fs::create_directory(where);
            make_events_database(where + "Bare.zod.mdb", {}).reset();
        }
        auto twin = make_events_database(a + "Twin.zod.mdb", {"Friends", "Spare"});
        add_event(*twin, "Friends", "Ames", "Ann");
        add_event(*twin, "Friends", "Bell", "Bob");
        twin = make_events_database(b + "Twin.zod.mdb", {"Friends"});
        add_event(*twin, "Friends", "Cole", "Cid");
        twin.reset();
        std::ofstream(b + "Broken.zod.mdb") << "not a database";
        std::vector<std::string> b_bytes;
        for (const char* file : b_files) b_bytes.push_back(file_bytes(b + file));

        model.open();
        model.folder_changed(a);
        model.choose_database(s.file);
        const bool twin_chosen = s.file == std::string("Twin.zod.mdb");
        if (twin_chosen) model.choose_table("Friends");
        model.folder_changed(b);
        w.messages.clear();
        s.step();
        s.check();

        if (twin_chosen) {
            EXPECT_EQ(v.sel_file, "TWIN");
            EXPECT_EQ(w.location.db_path, a);
            EXPECT_EQ(w.location.db_name, "Twin.zod.mdb");
            EXPECT_EQ(w.location.events_database->path(), a + "Twin.zod.mdb");
            EXPECT_EQ(w.options.path, a);
            w.store.open_events_database();
            w.store.open_events_table();
            EXPECT_EQ(w.location.events_database->path(), a + "Twin.zod.mdb") << "a later opening";
            EXPECT_EQ(open_table(), w.location.db_table.empty() ? "(none)" : w.location.db_table);
        }
        EXPECT_EQ(model.folder(), b.substr(0, b.size() - 1));
        for (std::size_t i = 0; i < std::size(b_files); ++i)
            EXPECT_TRUE(file_bytes(b + b_files[i]) == b_bytes[i]) << b_files[i];
    }
}

TEST_F(DatabaseWindow, NamesAreMadeAsTypedOrRefusedAndNeverReachAPathOrSqlUnquoted) {
    const EventsDatabaseView& v = model.view();
    // Quotes and semicolons are only characters of the name.
    EXPECT_EQ(model.create_database("O'Brien\"; DROP TABLE Events; --"), "O'Brien\"; DROP TABLE Events; --.zod.mdb");
    EXPECT_TRUE(exists("O'Brien\"; DROP TABLE Events; --.zod.mdb"));
    EXPECT_EQ(v.sel_file, "O'BRIEN\"; DROP TABLE EVENTS; --") << "the new database is the chosen one";
    EXPECT_EQ(w.location.db_path, folder.str() + "/") << "the folder, named with one separator";
    EXPECT_EQ(w.options.path, folder.str() + "/");
    model.create_table("Tab'le\"; DROP TABLE x; --");
    EXPECT_EQ(v.tables, (std::vector<std::string>{"Tab'le\"; DROP TABLE x; --"}));
    EXPECT_EQ(w.location.events_recordset->table_name(), "Tab'le\"; DROP TABLE x; --");
    EXPECT_TRUE(v.sel_table.empty()) << "listed, open, but not chosen";
    model.create_table("TAB'LE\"; DROP TABLE X; --");  // the same table in other letters
    EXPECT_EQ(v.tables.size(), 1u);

    // Refused: nothing made, and the files of the folder stay as they were.
    const auto files_before = std::distance(fs::directory_iterator(folder.str()), fs::directory_iterator());
    w.messages.clear();
    for (const char* bad : {"..", "../escape", "a/b", "C:x"}) EXPECT_EQ(model.create_database(bad), "") << bad;
    EXPECT_EQ(w.messages.shown().size(), 4u);
    for (const char* blank : {"", "   "}) EXPECT_EQ(model.create_database(blank), "");
    EXPECT_EQ(model.create_database("MINE"), "") << "Mine.zod.mdb is there in other letters";
    EXPECT_EQ(w.messages.last().title, "DATABASE EXISTS");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.str()), fs::directory_iterator()), files_before);
    EXPECT_FALSE(fs::exists(fs::path(folder.str()).parent_path() / "escape.zod.mdb"));

    const std::vector<std::string> tables = v.tables;
    for (const char* bad : {"MSysEvil", "x/y", ".."}) model.create_table(bad);
    EXPECT_EQ(v.tables, tables);
    // The engine's own prefix is refused by name; the database holds no such table.
    w.messages.clear();
    model.create_table("MSysMine");
    ASSERT_EQ(w.messages.shown().size(), 1u);
    EXPECT_EQ(w.messages.last().text, "A table name cannot begin with MSys");
    auto check = db::Database::open(w.location.db_path + w.location.db_name);
    for (const std::string& table : check->table_names()) EXPECT_NE(table, "MSysMine");

    // Only the capitals A to Z make two names one: "É" beside "é.zod.mdb" is a file of its own.
    EXPECT_EQ(model.create_database("é"), "é.zod.mdb");
    EXPECT_EQ(model.create_database("É"), "É.zod.mdb");
    EXPECT_TRUE(exists("é.zod.mdb") && exists("É.zod.mdb"));
}

// CREATE DATABASE where the new file cannot be written whole: under a file-size limit of
// 8 KB (`ulimit -f 8`, the signal ignored as the program ignores it), and in a folder on a
// disk with 4 KB of room left, each less than a new database takes. The refusal is told in
// the words of every refusal for want of room, nothing of the new file is left in its folder,
// every file there stays byte for byte, and the active database stays. (A cut file was left
// at the name, and the refusal told as a fault of a file of that name in the data folder:
// "Could not find file", or one found empty.)
TEST_F(DatabaseWindow, ANewDatabaseWithoutRoomToBeMadeWholeIsToldAsThatAndLeavesNothing) {
    // What went wrong as the new database "New" was made in `where`, "" for nothing.
    const auto make_new_in = [&](const fs::path& where, const std::string& no_room) -> std::string {
        model.folder_changed(where.string());
        const auto before = test::folder_state(where);
        w.messages.clear();
        std::string wrong;
        if (const std::string made = model.create_database("New"); !made.empty()) wrong += "made " + made + "; ";
        const std::string told = w.messages.empty() ? std::string("nothing") : w.messages.last().text;
        if (w.messages.shown().size() != 1 ||
            told != "The database could not be made: " + no_room + "; nothing of it was kept.")
            wrong += "told: " + told + "; ";
        if (const std::string changed = test::changed_names(before, test::folder_state(where)); !changed.empty())
            wrong += "the folder changed: " + changed + "; ";
        if (w.location.db_name != "Mine.zod.mdb" || !w.location.events_database ||
            fs::path(w.location.events_database->path()).filename() != "Mine.zod.mdb")
            wrong += "the active database changed; ";
        return wrong;
    };

    EXPECT_EQ(test::with_file_size_limit(8192,
                                         [&] {
                                             return make_new_in(folder.str(),
                                                                "VELMORAK may write no file larger than 8,192 bytes "
                                                                "(8.0 KB), the file-size limit it was started with "
                                                                "(ulimit -f)");
                                         }),
              "")
        << "under a file-size limit";

    const fs::path small = fs::path(folder.str()) / "small";
    fs::create_directory(small);
    const std::optional<std::string> full = test::on_a_small_disk(small, 1u << 20, [&]() -> std::string {
        std::ofstream(small / "Kept.zod.mdb") << "the user's";
        if (!test::leave_room_on_disk(small, 4096)) return "the disk did not fill";
        return make_new_in(small, "the disk is full");
    });
    if (!full) GTEST_SKIP() << "this system refuses a mount namespace or tmpfs, so no full disk";
    EXPECT_EQ(*full, "") << "on a full disk";
}

// The database that was active when the window opened is never deleted, even when it
// holds no table yet (it was made and the window opened before its first table): refused
// before anything is asked, in words of its own naming the active database, not as a file
// with tables. So is a tableless file beside it of its name in other capitals.
TEST_F(DatabaseWindow, TheDatabaseActiveAtTheOpeningIsNeverDeletedEvenWithoutTables) {
    make_events_database(folder.folder() + "Fresh.zod.mdb", {});
    // Made elsewhere and moved beside it: the layer takes a name in other capitals for the file.
    fs::create_directories(folder.folder() + "made");
    make_events_database(folder.folder() + "made/FRESH.zod.mdb", {}).reset();
    fs::rename(folder.folder() + "made/FRESH.zod.mdb", folder.folder() + "FRESH.zod.mdb");
    saved = {"Fresh.zod.mdb", folder.folder(), "", "Place_Name"};
    const struct {
        const char* file;
        const char* words;
        const char* ending;
    } cases[] = {
        {"Fresh.zod.mdb", "You cannot delete the active database.", ", the same file."},
        {"FRESH.zod.mdb",
         "You cannot delete a database whose path is the active database's in other capitals: on a disk that ignores "
         "capitals it is the active database.",
         "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        model.open();
        model.choose_database(c.file);
        EXPECT_TRUE(model.view().tables.empty());
        w.messages.clear();
        w.messages.answer_next(MessageAnswer::Yes);
        EXPECT_FALSE(model.delete_database());
        ASSERT_EQ(w.messages.shown().size(), 1u) << "nothing asked";
        EXPECT_EQ(w.messages.last().title, "CANNOT DELETE THIS DATABASE");
        EXPECT_EQ(w.messages.last().text, std::string(c.words) + "\n\nThe active database is " + folder.folder() +
                                              "Fresh.zod.mdb; the database chosen is " + folder.folder() + c.file +
                                              c.ending);
        EXPECT_TRUE(fs::exists(folder.folder() + c.file));
    }
}

TEST_F(DatabaseWindow, DeletionKeepsTheActiveDatabaseAndAskedTablesFirst) {
    const EventsDatabaseView& v = model.view();
    // Any table of the database active when the window opened: refused (which files are
    // that database: TheActiveFileByAnyPathOrItsPathInOtherCapitals...).
    model.choose_database("Mine.zod.mdb");
    model.choose_table("Events");
    model.delete_table();
    EXPECT_EQ(w.messages.last().title, "CANNOT DELETE THIS TABLE");
    EXPECT_TRUE(w.messages.last().text.starts_with("You cannot delete a table from the active database."))
        << w.messages.last().text;

    // A database holding tables is not deleted; the active one never.
    model.folder_changed(folder.str());
    model.choose_database("Other.zod.mdb");
    EXPECT_FALSE(model.delete_database());
    EXPECT_EQ(w.messages.last().title, "DELETE ALL THE TABLES FIRST");
    EXPECT_TRUE(exists("Other.zod.mdb"));

    // Tables go after a Yes; a No keeps them.
    model.choose_table("People");
    w.messages.answer_next(MessageAnswer::No);
    model.delete_table();
    EXPECT_EQ(v.tables.size(), 3u - 1u);
    // Each deletion takes the table clicked, and only it.
    model.choose_table("People");
    model.delete_table();
    EXPECT_EQ(v.tables, (std::vector<std::string>{"Empty"}));
    model.choose_table("Empty");
    model.delete_table();
    EXPECT_TRUE(v.tables.empty());
    EXPECT_TRUE(v.sel_table.empty());
    EXPECT_FALSE(w.location.events_recordset) << "no open table of a deleted one";

    // Now the database goes, closed first; its system table alone holds it no more.
    auto check = db::Database::open(folder.folder() + "Other.zod.mdb");
    EXPECT_EQ(event_table_names(*check), (std::vector<std::string>{}));
    check->close();
    EXPECT_TRUE(model.delete_database());
    EXPECT_FALSE(exists("Other.zod.mdb"));
    EXPECT_TRUE(v.sel_file.empty() && v.tables.empty() && !v.del_database);
}

// The database active when the window opened keeps its tables and stays, erring toward
// refusal: the file itself by any path, and a whole path that is its path in other capitals
// (A to Z), named so or by a link; the active name may be remembered in capitals. DELETE
// SELECTED TABLE and DELETE SELECTED DATABASE refuse those alike, each in words of its own
// saying which it is, before anything is asked, and ask of every other file: a file of the
// active name in another folder loses its table after a Yes, and without tables is deleted.
TEST_F(DatabaseWindow, TheActiveFileByAnyPathOrItsPathInOtherCapitalsKeepsItsTablesAndItselfAndNoOtherFile) {
    test::for_each_active_file_case(folder.folder(), saved, [&](const test::ActiveFileCase& c, const std::string& in) {
        model.folder_changed(in + c.where);
        model.choose_database(c.file);
        model.choose_table("Spare");
        ASSERT_EQ(model.view().sel_table, "SPARE");
        const std::string files = "\n\nThe active database is " + in + c.active + "; the database chosen is " + in +
                                  c.where + c.file + (c.match == ActiveFileMatch::the_file ? ", the same file." : ".");
        const auto refusal = [&](const std::string& deleted) {
            return c.match == ActiveFileMatch::the_file
                       ? "You cannot delete " + deleted + "the active database." + files
                       : "You cannot delete " + deleted + "a database whose path is the active database's in other "
                         "capitals: on a disk that ignores capitals it is the active database." + files;
        };
        // DELETE SELECTED DATABASE answered No (the file keeps its table), then DELETE
        // SELECTED TABLE answered Yes.
        const struct {
            std::function<void()> press;
            MessageAnswer answer;
            const char* asked;
            const char* refused;
            const char* deleted;  // what the refusal says cannot be deleted, before "the active database"
        } buttons[] = {
            {[&] { EXPECT_FALSE(model.delete_database()); }, MessageAnswer::No, "DELETE DATABASE?",
             "CANNOT DELETE THIS DATABASE", ""},
            {[&] { model.delete_table(); }, MessageAnswer::Yes, "DELETE TABLE AND ITS EVENTS?", "CANNOT DELETE THIS TABLE", "a table from "},
        };
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.asked);
            w.messages.clear();
            w.messages.answer_next(b.answer);
            b.press();
            ASSERT_EQ(w.messages.shown().size(), 1u);
            if (c.match == ActiveFileMatch::none) {
                EXPECT_EQ(w.messages.last().title, b.asked);
            } else {
                EXPECT_EQ(w.messages.last().title, b.refused);
                EXPECT_EQ(w.messages.last().text, refusal(b.deleted));
            }
        }
        EXPECT_EQ(db::Database::open(in + c.where + c.file)->has_table("Spare"), c.match != ActiveFileMatch::none);
    });
    saved.db_name = "MINE.ZOD.MDB";
    model.folder_changed(saved.db_path + "empty");
    model.choose_database("mINE.zod.mdb");
    w.messages.clear();
    w.messages.answer_next(MessageAnswer::Yes);
    EXPECT_TRUE(model.delete_database());
    EXPECT_EQ(w.messages.last().title, "DELETE DATABASE?");
    EXPECT_FALSE(fs::exists(saved.db_path + "empty/mINE.zod.mdb")) << "a file without tables in another folder";
    EXPECT_TRUE(fs::exists(saved.db_path + "Mine.zod.mdb"));
}

// EXIT opens again the database and table saved as the window opened. Without them (a start
// that could not open or make one) it leaves the program without an events database, as it
// was, whatever was chosen in the window meanwhile.
TEST_F(DatabaseWindow, ExitGoesBackToTheSavedTableOrWithoutOneToNoEventsDatabase) {
    model.choose_database("Other.zod.mdb");
    model.choose_table("People");
    model.leave_without_choice();
    EXPECT_EQ(w.location.db_name, "Mine.zod.mdb");
    EXPECT_EQ(w.location.events_recordset->table_name(), "Events");
    EXPECT_EQ(w.location.events_index, "Name_Event") << "the saved index is not restored";
    EXPECT_EQ(w.options.name, "Mine.zod.mdb");
    EXPECT_EQ(w.hooks.ac_table, "EVENTS");

    saved.db_table = "  ";
    model.open();
    EXPECT_FALSE(model.view().saved_pair);
    model.choose_database("Other.zod.mdb");
    model.choose_table("People");
    model.leave_without_choice();
    EXPECT_FALSE(w.location.events_database);
    EXPECT_FALSE(w.location.events_recordset);
    EXPECT_EQ(w.location.db_name, "");
    EXPECT_EQ(w.location.db_table, "");
    EXPECT_EQ(w.hooks.ac_db, "");
    EXPECT_EQ(w.hooks.ac_table, "");
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// Other.zod.mdb chosen and its table People, then another program holds the file, writing
// it (no other may read or write it) or reading it (no other may write it). Each choice and
// button that takes the file, as the window makes it (one user's action), is refused in one
// message, "Error opening database" (or the window's own words) first and then the file and
// the program, reading or writing as its lock says, never as damage; nothing escapes, the file
// stays byte for byte, and each waits once at most.
TEST_F(DatabaseWindow, AFileAnotherProgramHoldsIsRefusedByEveryChoiceAndButtonAfterOneWait) {
    db::set_lock_wait_ms(300);
    struct WaitsAgain {
        ~WaitsAgain() { db::set_lock_wait_ms(5000); }
    } waits_again;
    const std::string other = folder.folder() + "Other.zod.mdb";
    const struct {
        const char* what;
        std::function<void()> press;
        const char* written;  // the words for a write lock
        const char* read;     // for a read lock; nullptr where nothing is refused
    } cases[] = {
        {"the file chosen again", [&] { model.choose_database("Other.zod.mdb"); }, "Error opening database", nullptr},
        {"its table chosen again", [&] { model.choose_table("People"); }, "Error opening database", nullptr},
        {"DELETE SELECTED TABLE", [&] { model.delete_table(); }, "Error opening database", "Error opening database"},
        {"DELETE SELECTED DATABASE", [&] { model.delete_database(); }, "Error opening database",
         "You must delete all the tables before you can delete the database"},
        {"CREATE TABLE", [&] { model.create_table("Newer"); }, "The table could not be made.",
         "The table could not be made."},
    };
    for (const bool writing : {true, false}) {
        SCOPED_TRACE(writing ? "writing" : "reading");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            model.choose_database("Other.zod.mdb");
            model.choose_table("People");
            const auto holder = test::sqlite_client_holding(other, writing);
            const std::string lock_text = "The events database " + other +
                                          (writing ? " cannot be opened" : " cannot be written") + ": it is locked by " +
                                          test::client_named(*holder, writing);
            const std::string bytes = file_bytes(other);
            w.messages.clear();
            w.messages.answer_next(MessageAnswer::Yes);
            const std::vector<std::string> told = test::told_in_one_action(w.messages, c.press);
            const char* words = writing ? c.written : c.read;
            if (!words) {
                EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
            } else {
                ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
                EXPECT_TRUE(told[0].starts_with(words)) << told[0];
                if (!std::string(words).starts_with("You must")) {
                    EXPECT_TRUE(told[0].starts_with(std::string(words) + "\n\n" + lock_text)) << told[0];
                }
                EXPECT_EQ(told[0].find("corrupt"), std::string::npos) << told[0];
            }
            EXPECT_TRUE(file_bytes(other) == bytes);
        }
    }
}

}  // namespace
}  // namespace velmorak
