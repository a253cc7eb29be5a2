// Events databases and event tables: creating, opening and the start-up rule.

#include "data/event_record.h"
#include "data/event_store.h"
#include "events_fixture.h"
#include "runtime_error_fixture.h"
#include "core/legacy_numeric.h"
#include "platform/db/data_folder_lock.h"
#include "platform/db/file_copies.h"
#include "platform/runtime_error.h"
#include "support/child_text.h"
#include "support/die_at_rename.h"
#include "support/fault_vfs.h"
#include "support/index_cell_damage.h"
#include "support/other_process.h"
#include "support/replaced_files.h"
#include "support/time_limit.h"
#include "support/without_file_privileges.h"

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>

namespace velmorak {
namespace {

using test::EventWorld;
using test::error_of;
using test::TempFolder;

namespace fs = std::filesystem;

bool same_name_for_test(std::string_view a, std::string_view b) {
    return upper_case(a) == upper_case(b);
}

TEST(EventsStartUp, FirstRunMakesTheDefaultDatabaseAndTheNextRunReopensIt) {
    TempFolder data;
    MemoryEventOptions remembered;
    {
        EventWorld world(data.str());
        world.store.open_events_database_at_start();

        EXPECT_TRUE(fs::exists(fs::path(data.str()) / "Velmorak.zod.mdb"));
        EXPECT_EQ(world.hooks.ac_db, "VELMORAK");
        EXPECT_EQ(world.hooks.ac_table, "EVENTS");
        EXPECT_EQ(world.location.db_path, data.folder());
        EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
        // The table is then opened under the name the option record was just given.
        EXPECT_EQ(world.location.db_table, "Events");
        EXPECT_EQ(world.location.events_index, "Name_Event");
        EXPECT_EQ(world.options.path, data.folder());
        EXPECT_EQ(world.options.name, "Velmorak.zod.mdb");
        EXPECT_EQ(world.options.table, "Events");
        EXPECT_TRUE(world.messages.empty());

        // The table has the 54 text fields in order, with their widths, and four indexes.
        const auto def = world.location.events_database->table_def("Events");
        ASSERT_TRUE(def.has_value());
        ASSERT_EQ(def->fields.size(), 54u);
        for (int k = 1; k <= 54; ++k) {
            EXPECT_TRUE(same_name_for_test(def->fields[k - 1].name, event_field(k).name)) << k;
            EXPECT_EQ(def->fields[k - 1].type, db::FieldType::Text) << k;
            EXPECT_EQ(def->fields[k - 1].size, event_field(k).width) << k;
        }
        ASSERT_EQ(def->indexes.size(), 4u);

        test::add_event(*world.location.events_database, "Events", "Adams", "Ann");
        remembered = world.options;
    }

    EventWorld again(data.str());
    again.options = remembered;
    again.options.writes = 0;
    again.store.open_events_database_at_start();
    EXPECT_EQ(again.options.writes, 0) << "nothing is created on the second run";
    EXPECT_EQ(again.location.events_recordset->record_count(), 1);
    EXPECT_EQ(again.hooks.ac_db, "VELMORAK");
    EXPECT_EQ(again.hooks.ac_table, "EVENTS");
}

// The active database is named as its file is named: the default database made by the start,
// and the file an older option record names in capitals, are named by the file's own name
// from then on (shown in capitals). A file of exactly those capitals put beside it later (by
// another program: on this system another file) is never taken for it when the database is
// opened again.
TEST(EventsStartUp, TheActiveDatabaseIsNamedAsItsFileAndAFileOfItsNameInCapitalsIsAnother) {
    for (const bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "remembered in capitals" : "first run");
        TempFolder data;
        const std::string file = data.folder() + "Velmorak.zod.mdb";
        if (remembered) test::add_event(*test::make_events_database(file, {"Events"}), "Events", "Adams", "Ann");
        EventWorld world(data.str());
        if (remembered) {
            world.options.path = data.folder();
            world.options.name = "VELMORAK.ZOD.MDB";
            world.options.table = "Events";
        }
        world.store.open_events_database_at_start();
        EXPECT_TRUE(world.messages.empty());
        EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
        EXPECT_EQ(world.location.db_table, "Events");
        EXPECT_EQ(world.hooks.ac_db, "VELMORAK");
        EXPECT_EQ(world.hooks.ac_table, "EVENTS");

        TempFolder elsewhere;
        test::add_event(*test::make_events_database(elsewhere.folder() + "VELMORAK.ZOD.MDB", {"Events"}), "Events",
                        "Stranger", "Sam");
        fs::rename(elsewhere.folder() + "VELMORAK.ZOD.MDB", data.folder() + "VELMORAK.ZOD.MDB");
        world.store.open_events_database();
        world.store.open_events_table();
        EXPECT_EQ(world.location.events_database->path(), file);
        EXPECT_EQ(world.location.events_recordset->record_count(), remembered ? 1 : 0);
        EXPECT_EQ(world.options.name, "Velmorak.zod.mdb");
    }
}

TEST(EventsStartUp, AMissingRememberedDatabaseFallsBackToTheDefaultInTheDataFolder) {
    TempFolder data;
    TempFolder elsewhere;
    EventWorld world(data.str());
    world.options.path = elsewhere.folder();
    world.options.name = "Gone.zod.mdb";
    world.options.table = "Mine";
    world.store.open_events_database_at_start();

    EXPECT_EQ(world.location.db_path, data.folder());
    EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
    EXPECT_EQ(world.location.db_table, "Events");
    EXPECT_TRUE(fs::exists(fs::path(data.str()) / "Velmorak.zod.mdb"));
    EXPECT_EQ(world.options.path, data.folder());
    EXPECT_EQ(world.options.name, "Velmorak.zod.mdb");
    EXPECT_EQ(world.options.table, "Events");
    EXPECT_EQ(world.hooks.ac_db, "VELMORAK");
    EXPECT_EQ(world.hooks.ac_table, "EVENTS");
    EXPECT_TRUE(same_name_for_test(world.location.events_recordset->table_name(), "Events"));
}

// A remembered database that is there but no database (here cut to one byte) is never
// written over: the user is told which file it is, and the default database opens.
// When the damaged file is the default database itself, the start-up stops instead.
std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An events database of 300 events, made once in a folder of its own.
const std::string& damaged_source() {
    static TempFolder folder;
    static const std::string file = [] {
        const std::string f = folder.folder() + "Original.mdb";
        auto db = test::make_events_database(f, {"Events"});
        db->begin_transaction();
        for (int i = 0; i < 300; ++i) test::add_event(*db, "Events", "Surname" + std::to_string(1000 + i), "First");
        db->commit_transaction();
        db->close();
        return f;
    }();
    return file;
}

// A remembered database whose table definitions cannot be read is named in sentences that
// each end once.
TEST(EventsStartUp, ARememberedDatabaseWithDamagedTableDefinitionsIsNamedInWholeSentences) {
    TempFolder data;
    const std::string damaged = data.folder() + "Mine.zod.mdb";
    test::make_events_database(damaged, {"Events"})->close();
    {
        const std::string bytes = bytes_of(damaged);
        std::fstream out(damaged, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(bytes.find("CREATE TABLE") + 2));
        out.put('X');
    }
    EventWorld world(data.str());
    world.options.path = data.folder();
    world.options.name = "Mine.zod.mdb";
    world.options.table = "Events";
    world.store.open_events_database_at_start();
    ASSERT_EQ(world.messages.shown().size(), 1u);
    const std::string& said = world.messages.last().text;
    EXPECT_NE(said.find("the definitions of its tables cannot be read"), std::string::npos) << said;
    for (const char* doubled : {"..", ").)", ".)."}) EXPECT_EQ(said.find(doubled), std::string::npos) << said;
}

TEST(EventsStartUp, ADamagedRememberedDatabaseIsNamedAndLeftAsItIs) {
    TempFolder data;
    TempFolder elsewhere;
    const std::string damaged = elsewhere.folder() + "Mine.zod.mdb";
    test::make_events_database(damaged, {"Events"})->close();
    fs::resize_file(damaged, 1);
    {
        EventWorld world(data.str());
        world.options.path = elsewhere.folder();
        world.options.name = "Mine.zod.mdb";
        world.options.table = "Events";
        world.store.open_events_database_at_start();

        ASSERT_EQ(world.messages.shown().size(), 1u);
        EXPECT_NE(world.messages.last().text.find(damaged), std::string::npos) << world.messages.last().text;
        EXPECT_NE(world.messages.last().text.find("left as it is"), std::string::npos);
        EXPECT_EQ(fs::file_size(damaged), 1u);
        EXPECT_EQ(world.location.db_path, data.folder());
        EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
        ASSERT_TRUE(world.location.events_recordset);
        EXPECT_EQ(world.options.name, "Velmorak.zod.mdb");
    }

    // The default database itself damaged: cut short, or an inner page zeroed (it still
    // opens). Named, nothing is written to it, and the start goes on without an events
    // database.
    const std::string default_file = data.folder() + "Velmorak.zod.mdb";
    const std::string whole = bytes_of(default_file);
    for (const int error : {3343, 3043}) {
        SCOPED_TRACE(error);
        std::string bytes = whole.substr(0, 1);
        if (error == 3043) {
            bytes = bytes_of(damaged_source());
            std::fill_n(bytes.begin() + 4096 * 3, 4096, '\0');
        }
        std::ofstream(default_file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EventWorld world(data.str());
        world.options.path = data.folder();
        world.options.name = "VELMORAK.ZOD.MDB";
        world.options.table = "EVENTS";
        EXPECT_EQ(error_of([&] { world.store.open_events_database_at_start(); }), 0);
        ASSERT_EQ(world.messages.shown().size(), 1u);
        const std::string said = world.messages.last().text;
        EXPECT_NE(said.find(default_file + " cannot be opened: it is damaged or is not a database (error " +
                            std::to_string(error)),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("VELMORAK starts without an events database"), std::string::npos) << said;
        EXPECT_FALSE(world.location.events_database);
        EXPECT_EQ(world.hooks.ac_db, "");
        EXPECT_EQ(bytes_of(default_file), bytes);
    }

    // The remembered database and the default both damaged: one message names both, and
    // never says the default is opened instead.
    EventWorld world(data.str());
    world.options.path = elsewhere.folder();
    world.options.name = "Mine.zod.mdb";
    world.options.table = "Events";
    EXPECT_EQ(error_of([&] { world.store.open_events_database_at_start(); }), 0);
    ASSERT_EQ(world.messages.shown().size(), 1u);
    const std::string said = world.messages.last().text;
    EXPECT_NE(said.find(damaged + " cannot be opened"), std::string::npos) << said;
    EXPECT_NE(said.find(default_file + " cannot be opened"), std::string::npos) << said;
    EXPECT_NE(said.find("VELMORAK starts without an events database"), std::string::npos) << said;
    EXPECT_EQ(said.find("opened instead"), std::string::npos) << said;
    EXPECT_FALSE(world.location.events_database);
}


// Another program holding an events database locked (a write lock on the whole file, as a
// program writing it holds) keeps the start from reading it, never from starting: the
// start names the file and the program, leaves the file as it is, and goes on with the
// default database, or without one when the default is the file locked.
TEST(EventsStartUp, AnEventsDatabaseLockedByAnotherProgramIsNamedAndTheStartGoesOn) {
    TempFolder data;
    TempFolder elsewhere;
    const std::string mine = elsewhere.folder() + "Mine.zod.mdb";
    test::make_events_database(mine, {"Events"})->close();
    const std::string default_file = data.folder() + "Velmorak.zod.mdb";
    test::make_events_database(default_file, {"Events"})->close();
    const auto held_by_another_program = test::lock_held_by_another_program;
    const auto program_of = test::program_name_of;
    for (const bool remembered_is_default : {false, true}) {
        SCOPED_TRACE(remembered_is_default ? "the default database locked" : "a remembered database locked");
        const std::string locked = remembered_is_default ? default_file : mine;
        const std::string bytes = bytes_of(locked);
        const auto other = held_by_another_program(locked);
        EventWorld world(data.str());
        world.options.path = remembered_is_default ? data.folder() : elsewhere.folder();
        world.options.name = remembered_is_default ? "Velmorak.zod.mdb" : "Mine.zod.mdb";
        world.options.table = "Events";
        EXPECT_EQ(error_of([&] { world.store.open_events_database_at_start(); }), 0);
        ASSERT_EQ(world.messages.shown().size(), 1u);
        const std::string said = world.messages.last().text;
        EXPECT_NE(said.find("The events database " + locked + " cannot be opened: it is locked by another program (" +
                            program_of(other->pid()) + ", process " + std::to_string(other->pid()) +
                            "), which is writing to it: VELMORAK cannot read it while the other program holds it"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
        if (remembered_is_default) {
            EXPECT_NE(said.find("VELMORAK starts without an events database"), std::string::npos) << said;
            EXPECT_FALSE(world.location.events_database);
            EXPECT_EQ(world.hooks.ac_db, "");
        } else {
            EXPECT_NE(said.find("is opened instead"), std::string::npos) << said;
            EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
            ASSERT_TRUE(world.location.events_recordset);
        }
        other->kill();
        EXPECT_EQ(bytes_of(locked), bytes) << "left as it is";
    }
}

// A folder, a named pipe or a link to a folder where an events database goes is never
// opened (a named pipe would hold the start for ever) and is left as it is: the start
// names what stands there and goes on with the default database, or without one when it
// stands at the default database's name.
TEST(EventsStartUp, WhatStandsWhereAnEventsDatabaseGoesIsNamedAndTheStartGoesOn) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&, const std::string&)>>> things = {
        {"a folder", [](const std::string& path, const std::string&) { fs::create_directory(path); }},
        {"a named pipe", [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0644); }},
        {"a folder",  // a link to one
         [](const std::string& path, const std::string& beside) {
             fs::create_directory(beside + "linked folder");
             fs::create_symlink(beside + "linked folder", path);
         }}};
    for (const bool at_the_default : {true, false}) {
        for (const auto& [what, make] : things) {
            SCOPED_TRACE(std::string(what) + (at_the_default ? " at the default's name" : " at a remembered name"));
            TempFolder data;
            TempFolder elsewhere;
            const std::string path = (at_the_default ? data.folder() + "Velmorak.zod.mdb" : elsewhere.folder() + "Mine.zod.mdb");
            make(path, elsewhere.folder());
            const auto start = [&] {
                EventWorld world(data.str());
                world.options.path = at_the_default ? data.folder() : elsewhere.folder();
                world.options.name = at_the_default ? "VELMORAK.ZOD.MDB" : "Mine.zod.mdb";
                world.options.table = "Events";
                const int error = error_of([&] { world.store.open_events_database_at_start(); });
                return std::make_pair(error, world.messages.shown());
            };
            ASSERT_TRUE(test::done_within(std::chrono::seconds(20), [&] { start(); })) << "waited on what stands there";
            const auto [error, shown] = start();
            EXPECT_EQ(error, 0);
            ASSERT_EQ(shown.size(), 1u) << shown.front().text << "\n" << shown.back().text;
            const std::string said = shown.front().text;
            EXPECT_NE(said.find("cannot be opened: where it goes stands " + std::string(what) + ", not a file"),
                      std::string::npos)
                << said;
            EXPECT_EQ(said.find("Could not find file"), std::string::npos) << said;
            EXPECT_EQ(said.find(at_the_default ? "is opened instead" : "starts without"), std::string::npos) << said;
            EXPECT_NE(fs::symlink_status(path).type(), fs::file_type::regular) << "left";
            EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "left";
        }
    }
}

// Byte-flipped copies of an events database of 300 events (seeded): each either opens
// with every event there, or is said to be damaged, left byte for byte as it was, and
// the default database opened instead. None is walked short without a word.
TEST(EventsStartUp, AnEventsDatabaseDamagedInsideIsSaidToBeDamagedBeforeAnythingIsWritten) {
    TempFolder data;
    TempFolder elsewhere;
    const std::string whole = bytes_of(damaged_source());
    std::mt19937 random(6);
    std::uniform_int_distribution<std::size_t> at(100, whole.size() - 1);
    const std::string damaged = elsewhere.folder() + "Mine.zod.mdb";
    int tried = 0, refused = 0, walked_short = 0, changed = 0;
    for (int round = 0; round < 60; ++round) {
        std::string bytes = whole;
        for (int k = 0; k < 1 + round % 4; ++k) bytes[at(random)] ^= static_cast<char>(1 << (round % 8));
        std::ofstream(damaged, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        fs::remove(data.folder() + "Velmorak.zod.mdb");
        EventWorld world(data.str());
        world.options.path = elsewhere.folder();
        world.options.name = "Mine.zod.mdb";
        world.options.table = "Events";
        try {
            world.store.open_events_database_at_start();
        } catch (const RuntimeError&) {
        }
        ++tried;
        SCOPED_TRACE("round " + std::to_string(round));
        if (world.location.db_name == "Mine.zod.mdb") {
            // Opened: every event is there.
            long count = -1;
            try {
                count = world.location.events_recordset->record_count();
                long walked = 0;
                world.location.events_recordset->read_all("", {}, [&](auto, const db::Bookmark&) { ++walked; });
                count = walked;
            } catch (const RuntimeError&) {
            }
            walked_short += count != 300;
            EXPECT_EQ(count, 300);
        } else {
            ++refused;
            ASSERT_FALSE(world.messages.shown().empty());
            EXPECT_NE(world.messages.shown().front().text.find(damaged), std::string::npos);
            EXPECT_NE(world.messages.shown().front().text.find("left as it is"), std::string::npos);
            world.location = {};
            const bool same = bytes_of(damaged) == bytes;
            changed += !same;
            EXPECT_TRUE(same) << "nothing is written to a damaged database";
        }
    }
    std::cout << "damaged events databases: " << tried << ", refused: " << refused << ", walked short: " << walked_short
              << ", changed: " << changed << "\n";
    EXPECT_GT(refused, 10);
}

TEST(EventsDatabase, ADamagedDatabaseChosenLaterIsSaidToBeDamagedAndNotOpened) {
    TempFolder data;
    const std::string file = data.folder() + "Mine.zod.mdb";
    test::make_damaged_events_database(file);
    const std::string before = bytes_of(file);
    EventWorld world(data.str());
    world.location.db_path = data.folder();
    world.location.db_name = "Mine.zod.mdb";
    world.store.open_events_database();
    EXPECT_TRUE(world.location.db_name.empty());
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_NE(world.messages.last().text.find("is damaged"), std::string::npos) << world.messages.last().text;
    EXPECT_NE(world.messages.last().text.find(file), std::string::npos) << world.messages.last().text;
    EXPECT_EQ(bytes_of(file), before);
}

TEST(EventsStartUp, AMissingRememberedTableIsReplacedByEventsInThatDatabase) {
    TempFolder data;
    TempFolder elsewhere;
    test::make_events_database(elsewhere.folder() + "Mine.zod.mdb", {"Family"});
    EventWorld world(data.str());
    world.options.path = elsewhere.folder();
    world.options.name = "Mine.zod.mdb";
    world.options.table = "Friends";
    world.store.open_events_database_at_start();

    ASSERT_EQ(world.messages.shown().size(), 1u) << "the vanished table is said before Events is made";
    EXPECT_NE(world.messages.last().text.find("\"Friends\""), std::string::npos) << world.messages.last().text;
    EXPECT_NE(world.messages.last().text.find("not there any more"), std::string::npos) << world.messages.last().text;
    EXPECT_EQ(world.location.db_path, elsewhere.folder());
    EXPECT_EQ(world.location.db_name, "Mine.zod.mdb");
    EXPECT_EQ(world.location.db_table, "Events");
    EXPECT_EQ(world.options.table, "Events");
    EXPECT_TRUE(world.location.events_database->has_table("Events"));
    EXPECT_FALSE(fs::exists(fs::path(data.str()) / "Velmorak.zod.mdb"));
    EXPECT_EQ(world.hooks.ac_db, "MINE");
    EXPECT_EQ(world.hooks.ac_table, "EVENTS");
}

TEST(EventsStartUp, ARememberedFolderThatCannotBeWrittenStillEndsInTheDefaultDatabase) {
    TempFolder data;
    EventWorld world(data.str());
    world.options.path = data.folder() + "no such folder" + kFolderSeparator;  // no name remembered
    world.store.open_events_database_at_start();

    EXPECT_EQ(world.location.db_path, data.folder());
    EXPECT_TRUE(fs::exists(fs::path(data.str()) / "Velmorak.zod.mdb"));
    EXPECT_EQ(world.location.db_table, "Events");
    ASSERT_TRUE(world.location.events_recordset);
}

// A start killed as it makes the default events database (at any write of the new file or
// its journal) leaves no part of it at its name, only the file it was making under its
// working name. A start that does not hold the data folder's lock makes the database whole
// and leaves that file (another start may be making it); the next start that holds the lock
// removes what the killed one left, makes the database whole with its table and says
// nothing. Files of such names that are another program's stay byte for byte: one that is
// no database, and a database under the working name of a process still running.
TEST(EventsStartUp, AStartKilledAsItMakesTheDefaultDatabaseLeavesNoPartAtItsNameAndTheNextStartClearsIt) {
    for (int kill_at = 1;; ++kill_at) {
        SCOPED_TRACE("killed at write " + std::to_string(kill_at));
        TempFolder data;
        const fs::path folder = data.str(), file = folder / "Velmorak.zod.mdb";
        const auto killed = test::text_from_child([&] {
            test::FaultVfs vfs([kill_at, writes = 0](test::FileOp op, const std::string& path) mutable {
                if (op == test::FileOp::write && path.find("Velmorak.zod.mdb") != std::string::npos &&
                    ++writes == kill_at)
                    ::kill(::getpid(), SIGKILL);
                return SQLITE_OK;
            });
            EventWorld world(data.str());
            world.store.open_events_database_at_start();
            return std::string("not killed");
        });
        ASSERT_TRUE(killed);
        if (killed->text == "not killed" && kill_at > 1) break;  // past the make's last write
        ASSERT_TRUE(WIFSIGNALED(killed->status)) << killed->text;
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << "a part at its name";
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
        ASSERT_FALSE(left.empty()) << "nothing under the working name";
        for (const std::string& name : left) EXPECT_TRUE(name.starts_with("Velmorak.zod.mdb.making-")) << name;

        // Another program's files under working names: of a process that has ended, and of
        // one still running (the test's parent).
        const pid_t ended = ::fork();
        if (ended == 0) ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        const std::map<fs::path, std::string> others = {
            {folder / ("Velmorak.zod.mdb.making-" + std::to_string(ended)), "another program's notes"},
            {folder / ("Velmorak.zod.mdb.making-" + std::to_string(::getppid())),
             std::string("SQLite format 3\0 of a make still going on", 41)}};
        for (const auto& [path, bytes] : others) std::ofstream(path, std::ios::binary) << bytes;

        {
            EventWorld unlocked(data.str());
            unlocked.store.open_events_database_at_start();
            EXPECT_TRUE(unlocked.messages.empty()) << unlocked.messages.last().text;
            for (const std::string& name : left) EXPECT_TRUE(fs::exists(folder / name)) << name << " removed unlocked";
        }
        fs::remove(file);

        const auto lock = db::DataFolderLock::take(folder);
        ASSERT_TRUE(lock);
        EventWorld world(data.str());
        world.store.open_events_database_at_start();
        EXPECT_TRUE(world.messages.empty()) << world.messages.last().text;
        EXPECT_EQ(world.location.db_table, "Events");
        EXPECT_TRUE(world.location.events_database && world.location.events_database->has_table("Events"));
        for (const std::string& name : left) EXPECT_FALSE(fs::exists(folder / name)) << name << " left";
        for (const auto& [path, bytes] : others)
            EXPECT_TRUE(fs::exists(path) && test::bytes_in_file(path.string()) == bytes)
                << "another program's " << path.filename() << " not kept";
        EXPECT_EQ(test::integrity_of(file.string()), "ok");
    }
}

// A file under a make's working name of a process that has ended, holding just what a make
// writes, that the system cannot say whether another program writes: another user's file,
// met by a start that holds the data folder's lock without the administrator's privileges
// over files (a lease, which the question takes, is granted to a file's owner alone). What
// cannot be shown free of writers is kept byte for byte, as one another program holds open to
// write is; once the system can tell (the start's privileges back), it is removed.
TEST(EventsStartUp, AWorkingFileTheSystemCannotTellOfWritersIsKeptByTheStartsCleanUp) {
    TempFolder made, data;
    {
        EventWorld world(made.str());
        world.store.open_events_database_at_start();
    }
    const std::string bytes = test::bytes_in_file(made.folder() + "Velmorak.zod.mdb");
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const fs::path working = fs::path(data.str()) / ("Velmorak.zod.mdb.making-" + std::to_string(ended));
    std::ofstream(working, std::ios::binary) << bytes;
    constexpr uid_t kAnotherUser = 65534;
    ASSERT_EQ(::chown(working.c_str(), kAnotherUser, kAnotherUser), 0);
    const auto start = [&](bool privileged) {
        return test::text_from_child([&] {
            if (!privileged && !test::give_up_file_privileges()) return std::string("privileges kept");
            const auto lock = db::DataFolderLock::take(data.str());
            if (!lock) return std::string("no lock");
            EventWorld world(data.str());
            world.store.open_events_database_at_start();
            return world.location.events_database ? std::string("opened") : std::string("none opened");
        });
    };
    const auto unprivileged = start(false);
    ASSERT_TRUE(unprivileged);
    ASSERT_EQ(unprivileged->text, "opened");
    EXPECT_TRUE(fs::exists(working) && test::bytes_in_file(working.string()) == bytes) << "not kept byte for byte";
    fs::remove(fs::path(data.str()) / "Velmorak.zod.mdb");
    const auto privileged = start(true);
    ASSERT_TRUE(privileged);
    ASSERT_EQ(privileged->text, "opened");
    EXPECT_FALSE(fs::exists(working)) << "left once the system can tell";
}

// The names in a folder, each followed by a blank ("" for none), but for the program's record of
// checked files, which any opening may write.
std::string names_in(const fs::path& folder) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "checked_files.txt") names += entry.path().filename().string() + " ";
    return names;
}

// A start that cannot put the new default events database on the disk whole: the system
// refuses the sync of its working file (an input/output error; no room, found only as the data
// goes to the disk, on a full disk or past a disk quota), or the file-size limit it was started
// with is below what the database takes. The database is given no name, nothing of it is left,
// and one message says why it cannot be made and what to do about that very cause; the start
// goes on without an events database.
TEST(EventsStartUp, ADefaultDatabaseThatCannotBePutOnTheDiskWholeIsNotMadeAndTheStartSaysWhatToDo) {
    struct Case {
        const char* what;
        int refused_sync;         // the system's error for the working file's sync; 0: none refused
        rlim_t file_size_limit;   // 0: none
        std::string why, advice;
    };
    const Case cases[] = {
        {"an input/output error as it is synced", EIO, 0,
         "The new database could not be written to the disk: Input/output error.", "see to what is named above"},
        {"a full disk found as it is synced", ENOSPC, 0, "the disk is full; nothing of it was kept.",
         "make room on the disk"},
        {"a disk quota reached as it is synced", EDQUOT, 0,
         "the disk quota of the user VELMORAK runs as is reached; nothing of it was kept.",
         "make room within the disk quota"},
        {"a file-size limit below it", 0, 16 << 10,
         "VELMORAK may write no file larger than 16,384 bytes (16.0 KB), the file-size limit it was started with "
         "(ulimit -f); nothing of it was kept.",
         "raise the file-size limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder data;
        const std::string file = data.folder() + "Velmorak.zod.mdb";
        const auto told = test::text_from_child([&] {
            if (c.refused_sync)
                db::refuse_syncs_to_disk([&](const fs::path& path) {
                    return path.filename().string().starts_with("Velmorak.zod.mdb.making-") ? c.refused_sync : 0;
                });
            if (c.file_size_limit) {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{c.file_size_limit, c.file_size_limit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            EventWorld world(data.str());
            world.store.open_events_database_at_start();
            std::string out;
            for (const Message& m : world.messages.shown()) out += m.text + "|";
            return out + (world.location.events_database ? "open" : "none open");
        });
        ASSERT_TRUE(told);
        EXPECT_EQ(told->text, "The default events database " + file + " cannot be made: " + c.why +
                                  " VELMORAK starts without an events database: " + c.advice +
                                  ", then start VELMORAK again.|none open");
        EXPECT_EQ(names_in(data.str()), "") << "nothing of it is left";
    }
}

// Another program puts a file at the new default database's name as the start makes it, after
// the start looked there and before it names its own (a backup copied in: an events database
// of 50 events). The new database never takes its place: that file is kept byte for byte and
// opened as the file found at the name, and nothing of the new one is left.
TEST(EventsStartUp, AFileAnotherProgramPutsAtTheNewDatabasesNameAsItIsMadeIsKeptAndOpened) {
    TempFolder data, elsewhere;
    const fs::path file = fs::path(data.str()) / "Velmorak.zod.mdb";
    const std::string backup = elsewhere.folder() + "backup.zod.mdb";
    {
        auto database = test::make_events_database(backup, {"Events"});
        for (int i = 0; i < 50; ++i) test::add_event(*database, "Events", "Name" + std::to_string(i), "Ann");
        database->close();
    }
    const std::string bytes = test::bytes_in_file(backup);
    const auto told = test::text_from_child([&] {
        // As the new database's working file goes to the disk, just before it is named.
        db::refuse_syncs_to_disk([&](const fs::path& path) {
            if (path.filename().string().starts_with("Velmorak.zod.mdb.making-") && !fs::exists(file))
                std::ofstream(file, std::ios::binary) << bytes;
            return 0;
        });
        EventWorld world(data.str());
        world.store.open_events_database_at_start();
        std::string out;
        for (const Message& m : world.messages.shown()) out += m.text + "|";
        if (!world.location.events_recordset) return out + "none open";
        return out + world.location.db_name + " " + world.location.db_table + " of " +
               std::to_string(world.location.events_recordset->record_count()) + " events";
    });
    ASSERT_TRUE(told);
    EXPECT_EQ(told->text, "Velmorak.zod.mdb Events of 50 events");
    EXPECT_EQ(names_in(data.str()), "Velmorak.zod.mdb ") << "nothing of the new one is left";
    EXPECT_TRUE(test::bytes_in_file(file.string()) == bytes) << "not kept byte for byte";
}

TEST(EventsDatabase, CreatingTrimsTheNameAndLeavesNoTableActive) {
    TempFolder data;
    TempFolder folder;
    EventWorld world(data.str());
    world.location.db_table = "Old";
    std::string path = folder.folder();
    EXPECT_TRUE(world.store.create_events_database(path, " My Charts "));

    EXPECT_TRUE(fs::exists(fs::path(folder.str()) / "My Charts.zod.mdb"));
    EXPECT_EQ(path, folder.folder());
    EXPECT_EQ(world.hooks.ac_db, "MY CHARTS");
    EXPECT_EQ(world.hooks.ac_table, "");
    EXPECT_EQ(world.location.db_table, "");
    EXPECT_EQ(world.options.path, folder.folder());
    EXPECT_EQ(world.options.name, "My Charts.zod.mdb");
    EXPECT_TRUE(world.hooks.called("set_chart_menus"));
}

TEST(EventsDatabase, CreatingAnExistingFileOpensTheFileOfThatNameInTheDataFolder) {
    TempFolder data;
    TempFolder folder;
    test::make_events_database(folder.folder() + "Both.zod.mdb", {"Events"});
    test::make_events_database(data.folder() + "Both.zod.mdb", {"DataTable"});
    EventWorld world(data.str());
    world.location.db_table = "Kept";
    std::string path = folder.folder();
    world.store.create_events_database(path, "Both");

    EXPECT_EQ(path, data.folder());
    EXPECT_TRUE(world.location.events_database->has_table("DataTable"));
    EXPECT_EQ(world.options.path, data.folder());
    EXPECT_EQ(world.location.db_table, "Kept");
    EXPECT_EQ(world.hooks.ac_db, "unset");
}

TEST(EventsDatabase, TypedNamesAreNamesOnly) {
    TempFolder data;
    TempFolder folder;
    const char* refused[] = {"../escape", "a/b", "a\\b", "..", " .. ", ".", "C:x"};
    for (const char* name : refused) {
        EventWorld world(data.str());
        std::string path = folder.folder();
        EXPECT_FALSE(world.store.create_events_database(path, name)) << name;
        ASSERT_EQ(world.messages.shown().size(), 1u) << name;
        EXPECT_EQ(world.messages.last().title, "VELMORAK");
        EXPECT_FALSE(world.location.events_database);
        EXPECT_EQ(world.options.writes, 0);
    }
    EXPECT_FALSE(fs::exists(fs::path(data.str()).parent_path() / "escape.zod.mdb"));
    EXPECT_TRUE(fs::is_empty(folder.str()));

    EventWorld world(data.str());
    std::string path = folder.folder();
    ASSERT_TRUE(world.store.create_events_database(path, "Plain.Name"));
    for (const char* name : refused) {
        EXPECT_FALSE(world.store.create_events_table(name)) << name;
    }
    EXPECT_TRUE(world.location.events_database->table_names().empty());
    EXPECT_TRUE(world.store.create_events_table("Plain.Name"));
}

// The panels and the entry window keep their bookmarks, which name their own table (a
// save with another table active is refused); only the search list of the former table goes.
TEST(EventsTable, CreatingMakesTheTableActiveAndForgetsTheOldSearchListOnly) {
    TempFolder data;
    EventWorld world(data.str());
    std::string path = data.folder();
    world.store.create_events_database(path, "Book");
    world.entry.event_bookmark = "something";
    world.location.event_bookmarks = {"a", "b"};
    for (int slot = 0; slot <= 21; ++slot) world.slots.at(0, slot) = "mark";

    EXPECT_TRUE(world.store.create_events_table(" Friends "));
    EXPECT_EQ(world.location.db_table, "Friends");
    EXPECT_EQ(world.hooks.ac_table, "FRIENDS");
    EXPECT_EQ(world.options.table, "Friends");
    EXPECT_EQ(world.location.events_index, "Name_Event");
    EXPECT_EQ(world.location.events_recordset->index(), "Name_Event");
    EXPECT_EQ(world.entry.event_bookmark, "something");
    EXPECT_EQ(world.location.event_bookmarks, (std::vector<std::string>{"", ""}));
    for (int slot = 0; slot <= 21; ++slot) EXPECT_EQ(world.slots.at(0, slot), "mark") << slot;
    EXPECT_TRUE(world.messages.empty());
}

TEST(EventsTable, CreatingAnExistingTableOpensItSilently) {
    TempFolder data;
    EventWorld world(data.str());
    std::string path = data.folder();
    world.store.create_events_database(path, "Book");
    world.store.create_events_table("Family");
    test::add_event(*world.location.events_database, "Family", "Adams", "Ann");
    world.store.create_events_table("Friends");

    world.store.create_events_table("family");
    EXPECT_TRUE(world.messages.empty());
    EXPECT_EQ(world.location.events_recordset->record_count(), 1);
    EXPECT_EQ(world.location.events_recordset->index(), "Name_Event");
    EXPECT_EQ(world.options.table, "family");
    EXPECT_EQ(world.location.db_table, "Friends");
    EXPECT_EQ(world.hooks.ac_table, "FRIENDS");
    EXPECT_EQ(world.hooks.index_name, "Name_Event");
}

TEST(EventsTable, ATableTheEngineRefusesIsReportedAndNothingChanges) {
    TempFolder data;
    EventWorld world(data.str());
    world.store.open_events_database_at_start();
    auto* before = world.location.events_recordset.get();
    world.entry.event_bookmark = "kept";
    world.slots.at(0, 1) = "kept";
    world.hooks.ac_table = "EVENTS";

    world.store.create_events_table("sqlite_private");  // a name the engine keeps for itself
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_EQ(world.messages.last().title, "CANNOT CREATE NEW TABLE TO THIS DB");
    EXPECT_EQ(world.messages.last().text, "Cannot add a new table to what is probably an old TARVIK database");
    EXPECT_EQ(world.messages.last().icon, MessageIcon::None);
    EXPECT_EQ(world.messages.last().buttons, MessageButtons::Ok);
    EXPECT_EQ(world.location.events_recordset.get(), before);
    EXPECT_EQ(world.location.db_table, "Events");
    EXPECT_EQ(world.options.table, "Events");
    EXPECT_EQ(world.hooks.ac_table, "EVENTS");
    EXPECT_EQ(world.entry.event_bookmark, "kept");
    EXPECT_EQ(world.slots.at(0, 1), "kept");
}

TEST(EventsTable, TheKeyIsSurnameFirstNameEventAndVersion) {
    TempFolder data;
    auto database = test::make_events_database(data.folder() + "Keys.zod.mdb", {"Events"});
    test::add_event(*database, "Events", "Adams", "Ann", "Birth", "1");
    test::add_event(*database, "Events", "Adams", "Ann", "Birth", "2");
    test::add_event(*database, "Events", "Adams", "Ann", "Marriage", "1");
    EXPECT_EQ(error_of([&] { test::add_event(*database, "Events", "Adams", "Ann", "Birth", "1"); }),
              error_number::duplicate_key);
    EXPECT_EQ(database->open_table("Events")->record_count(), 3);
}

TEST(EventsDatabase, AFailedOpenEmptiesTheNamesAndKeepsTheActivePair) {
    TempFolder data;
    EventWorld world(data.str());
    world.store.open_events_database_at_start();
    auto* table_before = world.location.events_recordset.get();
    auto database_before = world.location.events_database;
    const int writes = world.options.writes;

    world.location.db_name = "Missing.zod.mdb";
    world.location.db_table = "Events";
    world.store.open_events_database();
    EXPECT_EQ(world.location.db_name, "");
    EXPECT_EQ(world.location.db_table, "");
    EXPECT_EQ(world.location.events_database, database_before);
    EXPECT_EQ(world.options.writes, writes);

    world.store.open_events_table();  // nothing to open
    EXPECT_EQ(world.location.events_recordset.get(), table_before);
    EXPECT_EQ(world.options.writes, writes);

    // A name in other capitals opens the file it finds, which is then named as it is.
    world.location.db_name = "VELMORAK.ZOD.MDB";
    world.store.open_events_database();
    world.location.db_table = "NoSuchTable";
    world.store.open_events_table();
    EXPECT_EQ(world.location.db_table, "");
    EXPECT_EQ(world.location.events_recordset.get(), table_before);
    EXPECT_EQ(world.options.name, "Velmorak.zod.mdb");
    EXPECT_EQ(world.options.table, "Events");
}

TEST(EventsBookmarks, ABookmarkNamesOneTableOfOneFileAndNeverReachesAnother) {
    TempFolder data;
    TempFolder other;
    auto first = test::make_events_database(data.folder() + "First.zod.mdb", {"Events", "More"});
    auto second = test::make_events_database(other.folder() + "First.zod.mdb", {"Events"});
    test::add_event(*first, "Events", "Adams", "Ann");
    test::add_event(*second, "Events", "Brown", "Bob");

    EventWorld world(data.str());
    world.location.db_path = data.folder();
    world.location.db_name = "First.zod.mdb";
    world.location.db_table = "Events";
    world.store.open_events_database();
    world.store.open_events_table();
    const std::string adams = world.store.current_bookmark();

    // The same table name in another file: an error, never Bob's record.
    world.location.db_path = other.folder();
    world.store.open_events_database();
    world.location.db_table = "Events";
    world.entry.event_bookmark = adams;
    world.store.open_events_table();
    EXPECT_EQ(world.entry.event_bookmark, adams) << "kept, naming its own table";
    EXPECT_EQ(error_of([&] { world.store.go_to_bookmark(adams); }), error_number::invalid_bookmark);
    EXPECT_EQ(error_of([&] { world.store.go_to_bookmark(""); }), error_number::invalid_bookmark);

    // Back in the first file, the bookmark finds Ann again; in another table of the same
    // file it is kept and still an error.
    world.location.db_path = data.folder();
    world.store.open_events_database();
    world.location.db_table = "Events";
    world.store.open_events_table();
    world.store.go_to_bookmark(adams);
    EXPECT_EQ(world.location.events_recordset->get("F_Firstname").as_text(), "Ann");
    world.entry.event_bookmark = adams;
    world.store.open_events_table();
    EXPECT_EQ(world.entry.event_bookmark, adams);
    world.location.db_table = "More";
    world.store.open_events_table();
    EXPECT_EQ(world.entry.event_bookmark, adams);
    EXPECT_EQ(error_of([&] { world.store.go_to_bookmark(adams); }), error_number::invalid_bookmark);
}

// What stands at the events database's name and cannot be read is told once, truly: a link
// that leads nowhere at the default database's name (remembered, or at a first start),
// and a remembered file the program may not read (mode 000, or another user's: run in a
// child that has given up the privileges that read every file). Nothing is made at the
// link's target.
TEST(EventsStartUp, WhatCannotBeReadAtTheDatabasesNameIsToldOnceAsItIs) {
    for (const bool remembered : {true, false}) {
        SCOPED_TRACE(remembered ? "remembered" : "a first start");
        TempFolder data;
        fs::create_symlink(data.folder() + "nowhere.mdb", data.folder() + "Velmorak.zod.mdb");
        EventWorld world(data.str());
        if (remembered) {
            world.options.path = data.folder();
            world.options.name = "Velmorak.zod.mdb";
            world.options.table = "Events";
        }
        world.store.open_events_database_at_start();
        ASSERT_EQ(world.messages.shown().size(), 1u) << world.messages.last().text;
        EXPECT_EQ(world.messages.last().text,
                  "The events database " + data.folder() + "Velmorak.zod.mdb cannot be opened: where it goes stands a "
                  "link that leads nowhere, not a file.\n\nIt is left as it is. VELMORAK starts without an events "
                  "database: make the file free (move what stands there out of the data folder, or rename it), then "
                  "start VELMORAK again.");
        EXPECT_FALSE(world.location.events_database);
        EXPECT_FALSE(fs::exists(data.folder() + "nowhere.mdb"));
    }
    TempFolder data;
    const std::string mine = data.folder() + "Mine.zod.mdb";
    test::make_events_database(mine, {"Events"})->close();
    fs::permissions(mine, fs::perms::none);
    const auto told = test::text_from_child([&] {
        if (!test::give_up_file_privileges()) return std::string("privileges kept");
        EventWorld world(data.str());
        world.options.path = data.folder();
        world.options.name = "Mine.zod.mdb";
        world.options.table = "Events";
        world.store.open_events_database_at_start();
        std::string out;
        for (const Message& m : world.messages.shown()) out += m.text + "|";
        return out + (world.location.events_recordset ? "open: " + world.location.db_name : std::string("none open"));
    });
    ASSERT_TRUE(told);
    EXPECT_EQ(told->text, "The events database " + mine + " cannot be opened: it cannot be read (permission denied): its "
                          "permissions, or its owner, do not let VELMORAK read it.\n\nIt is left as it is. The "
                          "default events database Velmorak.zod.mdb of the data folder is opened instead.|open: "
                          "Velmorak.zod.mdb");
}

// CREATE DATABASE as SELECT makes it, with no table, in a folder whose lock it holds: what a
// killed make left under its working name (a new events database, its table Events and no
// event) is removed, and such a file whose table Events has a field more is kept byte for byte.
TEST(EventsDatabase, CreatingWithoutATableRemovesAKilledMakesLeftoverAndKeepsAnotherTable) {
    TempFolder data;
    const fs::path folder = data.str();
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const fs::path killed = folder / ("Velmorak.zod.mdb.making-" + std::to_string(ended));
    const fs::path other = folder / ("Other.zod.mdb.making-" + std::to_string(ended));
    test::make_events_database(killed.string(), {"Events"})->close();
    {
        auto database = db::Database::create(other.string());
        db::TableDef def = event_table_definition("Events");
        def.fields.push_back({"F_extra", db::FieldType::Text, 10});
        database->create_table(def);
        for (const auto& index : event_table_indexes()) database->create_index("Events", index);
        database->close();
    }
    const std::string other_bytes = test::bytes_in_file(other.string());

    const auto lock = db::DataFolderLock::take(folder);
    ASSERT_TRUE(lock);
    EventWorld world(data.str());
    std::string path = data.folder();
    ASSERT_TRUE(world.store.create_events_database(path, "New"));
    EXPECT_TRUE(world.messages.empty()) << world.messages.last().text;
    EXPECT_FALSE(fs::exists(killed)) << "the killed make's file was kept";
    EXPECT_TRUE(fs::exists(other) && test::bytes_in_file(other.string()) == other_bytes) << "another table not kept";
}

// What a make killed at its last step leaves under its working name: the new events database
// whole, synced, as the start makes it (its table "Events") or as SELECT's CREATE DATABASE makes
// it (no table), its process ended as it asks the system to give the file its name. "" where the
// system offers no way to end it there.
std::string left_by_a_finished_make(bool with_table) {
    TempFolder folder;
    const auto killed = test::text_from_child([&] {
        if (!test::die_at_first_rename()) return std::string("no filter");
        EventWorld world(folder.str());
        std::string path = folder.folder();
        if (with_table) world.store.open_events_database_at_start();
        else world.store.create_events_database(path, "New");
        return std::string("not killed");
    });
    if (!killed || killed->text == "no filter") return {};
    EXPECT_TRUE(WIFSIGNALED(killed->status)) << killed->text;
    std::string left;
    for (const auto& entry : fs::directory_iterator(folder.str()))
        if (entry.path().filename().string().find(".zod.mdb.making-") != std::string::npos) {
            EXPECT_TRUE(left.empty()) << "more than one file under a working name";
            left = test::bytes_in_file(entry.path().string());
        }
    EXPECT_FALSE(left.empty()) << "no file under a working name";
    return left;
}

// A number of four bytes in a database's header, the highest first.
void put_header_number(std::string& bytes, std::size_t at, std::uint32_t number) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(number >> (24 - 8 * i));
}

// The first byte of the tree page where the table `table` of the database `file` begins (past
// the file's header on page 1).
std::size_t root_page_start(const std::string& file, const std::string& table) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, ("SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'").c_str(), -1, &s, nullptr);
    const std::size_t root = sqlite3_step(s) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int64(s, 0)) : 0;
    sqlite3_finalize(s);
    sqlite3_close(raw);
    return root == 0 ? 0 : (root - 1) * 4096 + (root == 1 ? 100 : 0);
}

// A file at a make's working name of an ended process, in the data folder whose lock this
// process holds: removed by the start's clean-up and by SELECT's CREATE DATABASE only where it
// is, page for page, a new events database as a make writes it (of either form: the start's,
// with its table "Events", and CREATE DATABASE's, with none), its header's counters apart. A
// user's small events database there whose table's one leaf says it holds no row (SQLite still
// reads its events through the index) is kept byte for byte, and so is a file of every other
// way it can differ from what a make writes: a table less or a field more, another page size, a
// page more, another header, a byte changed where nothing is kept. (Files of a schema read from
// their pages, no more pages and an event table that read empty were taken for a make's.)
TEST(EventsDatabase, AWorkingFileIsRemovedOnlyWhereItIsPageForPageWhatAMakeWrites) {
    const std::string with_table = left_by_a_finished_make(true), without = left_by_a_finished_make(false);
    if (with_table.empty() || without.empty()) GTEST_SKIP() << "the system offers no filter of its calls";
    TempFolder scratch;
    const auto file_of = [&](const std::string& bytes) {
        const std::string file = scratch.folder() + "made";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    };
    ASSERT_EQ(test::integrity_of(file_of(with_table)), "ok");
    // A file of the bytes of the make with its table, changed by SQL run on it as another program.
    const auto changed_by = [&](const std::string& sql) {
        const std::string file = scratch.folder() + "changed";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << with_table;
        EXPECT_EQ(test::sql_as_another_program(file, sql), "");
        return test::bytes_in_file(file);
    };
    const auto with_bytes = [&](std::size_t at, char byte) {
        std::string bytes = with_table;
        bytes[at] = byte;
        return bytes;
    };
    std::string counted_again = with_table;
    put_header_number(counted_again, 24, 4242);
    put_header_number(counted_again, 92, 4242);
    // The user's database: a few events in the new database's pages, the table's leaf saying none.
    const auto few_events_read_as_none = [&](int events) {
        const std::string file = scratch.folder() + "few" + std::to_string(events);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << with_table;
        {
            const auto database = db::Database::open(file);
            for (int i = 0; i < events; ++i) test::add_event(*database, "Events", "Keep" + std::to_string(i), "Ann");
            database->close();
        }
        std::string bytes = test::bytes_in_file(file);
        EXPECT_EQ(bytes.size(), with_table.size()) << "more pages than a new database";
        const std::size_t leaf = root_page_start(file, "Events");
        bytes[leaf + 3] = 0;
        bytes[leaf + 4] = 0;
        return bytes;
    };
    const std::size_t events_leaf = root_page_start(file_of(with_table), "Events");
    const struct {
        const char* name;
        std::string bytes;
        bool removed;
    } cases[] = {
        {"Velmorak", with_table, true},
        {"New", without, true},
        {"Counted", counted_again, true},
        {"One", few_events_read_as_none(1), false},
        {"Five", few_events_read_as_none(5), false},
        {"Less", changed_by("DROP TABLE velmorak_indexes"), false},
        {"Wider", changed_by("ALTER TABLE Events ADD COLUMN F_extra TEXT(10)"), false},
        {"Paged", changed_by("PRAGMA page_size = 8192; VACUUM"), false},
        {"Longer", with_table + std::string(4096, '\0'), false},
        {"Header", with_bytes(60, 1), false},  // another user version
        {"Unread", with_bytes(events_leaf + 200, 'x'), false},  // in the free space of the table's leaf
    };
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    for (const bool at_start : {true, false}) {
        SCOPED_TRACE(at_start ? "the start" : "SELECT's CREATE DATABASE");
        TempFolder data;
        const fs::path folder = data.str();
        for (const auto& c : cases)
            std::ofstream(folder / (std::string(c.name) + ".zod.mdb.making-" + std::to_string(ended)), std::ios::binary)
                << c.bytes;
        const auto lock = db::DataFolderLock::take(folder);
        ASSERT_TRUE(lock);
        EventWorld world(data.str());
        std::string path = data.folder();
        if (at_start) world.store.open_events_database_at_start();
        else ASSERT_TRUE(world.store.create_events_database(path, "Made"));
        EXPECT_TRUE(world.messages.empty()) << world.messages.last().text;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const fs::path file = folder / (std::string(c.name) + ".zod.mdb.making-" + std::to_string(ended));
            if (c.removed) EXPECT_FALSE(fs::exists(file)) << "a make's leftover kept";
            else EXPECT_TRUE(fs::exists(file) && test::bytes_in_file(file.string()) == c.bytes) << "not kept byte for byte";
        }
    }
}

}  // namespace
}  // namespace velmorak
