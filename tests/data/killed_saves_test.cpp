// A save of the program's own killed part-way (the program killed at a write of the events
// file, after SQLite synced the save's journal), then the next start, through the event
// store as the start opens the file: the file at the name is the one the program last had,
// written by nothing since the save stopped, so the save is undone as SQLite undoes it, with
// no message, no copy and no check of its own, whatever else the file holds (index damage
// that only a whole check sees stays as it was) and however full the disk is. So too for
// every save the user makes of a file of 100,000 events (SAVE, ADD and DELETE EVENT in the
// entry window, DELETE ALL and MOVE ALL in ORGANISE EVENTS, whose openings are given no
// notes of their own and use the process's record), for a save of the option file, and for
// each part of the program that may be the first to open the events file after such a save.

#include "data/analysis_database.h"
#include "data/ephemeris_export.h"
#include "data/event_options.h"
#include "data/event_store.h"
#include "data/event_transfer.h"
#include "data/file_checks.h"
#include "data/option_database.h"
#include "data/record_writes.h"
#include "events_fixture.h"
#include "options_fixture.h"
#include "platform/db/journal_check.h"
#include "support/child_text.h"
#include "support/index_cell_damage.h"
#include "support/replaced_files.h"
#include "support/small_disk.h"
#include "support/test_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::integrity_of;
using test::EventWorld;
using test::type_new_event;
using test::TempFolder;

enum class Before { sound, index_cell_row_id_wrong };
enum class Room { enough, none };

struct Case {
    Before before;
    Room room;
    const char* name;
};

// What a start finds after the save of Clark, killed at the `kill_at`-th write of the events
// file, into a file holding Adams and Baker: the messages it showed, the events, whether
// SQLite's whole check says what it said before the save, and what lies beside the file.
// "not killed" once the save makes fewer writes. With no room, the disk is filled before the
// start but for 8 KiB, far less than a copy of the file would take.
std::string start_after_own_save_killed(const std::string& data, const Case& c, int kill_at) {
    std::string file;
    {
        EventWorld world(data);
        world.store.open_events_database_at_start();
        file = world.location.events_database->path();
        for (const char* name : {"Adams", "Baker"}) {
            type_new_event(world.entry, name);
            if (!world.store.save_event()) return std::string(name) + " not saved";
        }
    }
    if (c.before == Before::index_cell_row_id_wrong)
        if (const std::string why = test::give_an_index_cell_a_wrong_row_id(file, "Events"); !why.empty())
            return "the fixture: " + why;
    const std::string integrity_before = integrity_of(file);
    if ((c.before == Before::sound) != (integrity_before == "ok")) return "the fixture: " + integrity_before;
    const auto child = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file, kill_at));
        EventWorld world(data);
        world.store.open_events_database_at_start();
        type_new_event(world.entry, "Clark");
        world.store.save_event();
        return std::string("not killed");
    });
    if (!child || !WIFSIGNALED(child->status)) return "not killed";
    if (!fs::exists(file + "-journal")) return "no journal left";
    if (c.room == Room::none && !test::leave_room_on_disk(data, 8192)) return "the disk did not fill";

    EventWorld world(data);
    world.store.open_events_database_at_start();
    std::ostringstream out;
    for (const Message& m : world.messages.shown()) out << "told: " << m.text << "\n";
    if (!world.location.events_database) return out.str() + "no events database";
    for (const std::string& name : test::surnames(file, "Events")) out << name << " ";
    const std::string integrity = integrity_of(file);
    out << (integrity == integrity_before ? "; the check as before" : "; the check now: " + integrity);
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Velmorak.zod.mdb") && name != "Velmorak.zod.mdb") out << "; beside it: " << name;
    }
    return out.str();
}

TEST(KilledSaves, TheProgramsOwnSaveKilledAtAnyWriteIsUndoneAtTheNextStartWithoutAWordOrACopy) {
    const Case cases[] = {
        {Before::sound, Room::enough, "a sound file"},
        {Before::index_cell_row_id_wrong, Room::enough, "a file one of whose index cells has a wrong row id"},
        {Before::sound, Room::none, "a sound file on a full disk"},
        {Before::index_cell_row_id_wrong, Room::none, "an index cell's row id wrong, on a full disk"},
    };
    for (const Case& c : cases) {
        int writes = 0;
        for (int kill_at = 1; kill_at <= 40; ++kill_at) {
            SCOPED_TRACE(std::string(c.name) + ", killed at write " + std::to_string(kill_at));
            TempFolder data;
            std::string got;
            if (c.room == Room::enough) {
                got = start_after_own_save_killed(data.str(), c, kill_at);
            } else {
                const auto told = test::on_a_small_disk(data.str(), 4 << 20, [&] {
                    return start_after_own_save_killed(data.str(), c, kill_at);
                });
                if (!told) GTEST_SKIP() << "this system refuses a mount namespace or tmpfs, so no full disk";
                got = *told;
            }
            if (got == "not killed") break;
            ++writes;
            ASSERT_FALSE(got.starts_with("the fixture")) << got;
            EXPECT_EQ(got, "Adams Baker ; the check as before");
        }
        EXPECT_GE(writes, 3) << c.name << ": the save wrote the file fewer times than it should";
    }
}

// ---- Saves of a file of 100,000 events, killed at their writes ---------------------------

constexpr int kManyEvents = 100000;
constexpr const char* kEventsFile = "Velmorak.zod.mdb";  // the default events database of a data folder

// The process's record of the files it writes is the data folder's, as the program's start
// makes it once it has taken its folder (keep_notes_of_files_in), for the life of the object.
class ProgramsRecordKept {
public:
    explicit ProgramsRecordKept(const std::string& data) { keep_notes_of_files_in(data); }
    ~ProgramsRecordKept() { db::keep_file_notes({}); }
    ProgramsRecordKept(const ProgramsRecordKept&) = delete;
    ProgramsRecordKept& operator=(const ProgramsRecordKept&) = delete;
};

// An events file of `count` events in table "Events", each of its own name, made in one
// transaction through one record set.
void make_events_file_of(const std::string& file, int count) {
    auto database = test::make_events_database(file, {"Events"});
    auto rs = database->open_table("Events");
    const char* const places[] = {"Leeds", "York", "Bath", "Wells", "Ely"};
    db::Transaction transaction(*database);
    for (int i = 0; i < count; ++i) {
        rs->add_new();
        const std::pair<const char*, std::string> fields[] = {
            {"F_Surname", "Surname" + std::to_string(i)}, {"F_Firstname", i % 2 ? "Ann" : "Bob"}, {"F_Event", "Birth"},
            {"F_Version", "1"}, {"F_Place", places[i % 5]}, {"F_Lat_deg", "53"}, {"F_Lat_ns", "N"},
            {"F_lat_min", "48"}, {"F_lat_sec", "0"}, {"F_long_deg", "1"}, {"F_long_ew", "W"}, {"F_long_min", "33"},
            {"F_long_sec", "0"}, {"F_day", std::to_string(1 + i % 28)}, {"F_month", std::to_string(1 + i % 12)},
            {"F_year", std::to_string(1900 + i % 120)}, {"F_gj", "G"}, {"F_hours", "15"}, {"F_mins", "5"},
            {"F_secs", "9"}, {"F_time_zone", "GMT"}, {"F_lz", "Z"}, {"F_med_deg", "0"}, {"F_med_ew", "W"},
            {"F_med_min", "0"}, {"F_dst", "0"}};
        for (const auto& [field, value] : fields) rs->set(field, value);
        rs->update();
    }
    transaction.commit();
    rs.reset();
    database->close();
}

// Every row of every table of `file`, every column, as one text: how many rows and a digest
// of their bytes that no order of the rows changes (tables without row ids among them), read
// on a read-only connection of its own.
std::string rows_of(const std::string& file) {
    const auto fnv = [](std::uint64_t digest, const void* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) digest = (digest ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
        return digest;
    };
    constexpr std::uint64_t kFnvStart = 1469598103934665603ull;
    sqlite3* db = nullptr;
    std::uint64_t digest = 0;  // the sum of the rows' digests
    long rows = 0;
    std::string failed;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) failed = "not opened";
    std::vector<std::string> tables;
    sqlite3_stmt* st = nullptr;
    if (failed.empty() &&
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const std::string& table : tables) {
        if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &st, nullptr) != SQLITE_OK) {
            failed = sqlite3_errmsg(db);
            break;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++rows;
            std::uint64_t row = fnv(kFnvStart, table.data(), table.size());
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const int type = sqlite3_column_type(st, c);
                row = fnv(row, &type, sizeof type);
                const void* bytes = sqlite3_column_blob(st, c);
                if (bytes) row = fnv(row, bytes, static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
            }
            digest += row;
        }
        if (rc != SQLITE_DONE) failed = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    if (!failed.empty()) return "rows not read: " + failed;
    std::ostringstream out;
    out << rows << " rows, digest " << std::hex << digest;
    return out.str();
}

// Whether `journal` is one under which no page of its file was written: SQLite writes a
// journal's header (its first bytes) only as it syncs the journal, before it writes the file,
// so a save killed before that, as the other file of a MOVE ALL was being written, leaves a
// journal beginning with a zero byte. SQLite plays nothing back from such a journal and the
// file's next save writes over it: it is no unfinished save.
bool nothing_written_under(const std::string& journal) {
    std::ifstream in(journal, std::ios::binary);
    char first = 1;
    return journal.ends_with("-journal") && in.get(first) && first == 0;
}

// What lies beside `file` in its folder under a name that begins with the file's: "" for
// nothing (or a journal under which nothing was written).
std::string what_lies_beside(const std::string& file) {
    const fs::path path(file);
    const std::string name = path.filename().string();
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        const std::string other = entry.path().filename().string();
        if (other != name && other.starts_with(name) && !nothing_written_under(entry.path().string()))
            found.push_back(other);
    }
    std::sort(found.begin(), found.end());
    std::string out;
    for (const std::string& other : found) out += (out.empty() ? "" : ", ") + other;
    return out;
}

// What a file holds as the test compares it before a save and after the next start: its rows,
// SQLite's whole check, and what lies beside it.
std::string state_of(const std::string& file) {
    const std::string beside = what_lies_beside(file);
    return rows_of(file) + "; the check: " + integrity_of(file) + "; beside it: " + (beside.empty() ? "nothing" : beside);
}

// Where a save is killed: as it begins its `write`-th write of `file` (never for 0); and
// where it is held still for 3 s before (as it begins its `held_at`-th write of the file).
struct KillPoint {
    std::string file;
    int write = 0;
    int held_at = 0;
};

// A decision of the fault shim that counts the writes of each of `files` into `writes` and
// kills the process at `kill`.
test::FaultVfs::Decide count_writes_of(const std::vector<std::string>& files, const KillPoint& kill,
                                       std::vector<int>* writes) {
    std::vector<std::string> paths;
    for (const std::string& file : files) paths.push_back(fs::canonical(file).string());
    const std::string killed = kill.write > 0 ? fs::canonical(kill.file).string() : std::string();
    writes->assign(paths.size(), 0);
    return [paths, killed, at = kill.write, held = kill.held_at, writes](test::FileOp op, const std::string& written) {
        const auto it = std::find(paths.begin(), paths.end(), written);
        if (op != test::FileOp::write || it == paths.end()) return SQLITE_OK;
        const int write = ++(*writes)[static_cast<std::size_t>(it - paths.begin())];
        if (write == at && written == killed) ::kill(::getpid(), SIGKILL);
        if (write == held && written == killed) ::sleep(3);
        return SQLITE_OK;
    };
}

// The counts of writes as a child tells them: "12 7".
std::string writes_text(const std::vector<int>& writes) {
    std::string out;
    for (const int n : writes) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
}

// A save the user makes of an events file: in the entry window on the store's active table,
// or in ORGANISE EVENTS on two sides of the data folder.
enum class UsersSave { save, add, remove, remove_all, move_all };

const char* save_named(UsersSave save) {
    switch (save) {
    case UsersSave::save: return "SAVE EVENT of an event loaded and changed";
    case UsersSave::add: return "ADD EVENT of a new event";
    case UsersSave::remove: return "DELETE EVENT of an event loaded";
    case UsersSave::remove_all: return "DELETE ALL of ORGANISE EVENTS";
    case UsersSave::move_all: return "MOVE ALL of ORGANISE EVENTS into a small file";
    }
    return "";
}

bool in_organise(UsersSave save) { return save == UsersSave::remove_all || save == UsersSave::move_all; }

constexpr const char* kSmallFile = "Small.zod.mdb";  // MOVE ALL's destination

TransferSide side_of(const std::string& data, const std::string& name) { return {data + "/", name, "Events"}; }

// The names of the files a save writes in the data folder.
std::vector<std::string> names_written(UsersSave save) {
    if (save == UsersSave::move_all) return {kEventsFile, kSmallFile};
    return {kEventsFile};
}

// The files a save writes in the data folder `data`.
std::vector<std::string> files_written(const std::string& data, UsersSave save) {
    std::vector<std::string> files;
    for (const std::string& name : names_written(save)) files.push_back(data + "/" + name);
    return files;
}

// As the program makes it after its start, for a child to run: the save, the fault shim
// counting the writes of its files from the save's beginning and killing the child at `kill`.
// What the work says: how many writes the save made of each file when not killed, or why it
// could not be made.
std::function<std::string()> users_save(const std::string& data, UsersSave save, const KillPoint& kill) {
    return [data, save, kill]() -> std::string {
        const ProgramsRecordKept record(data);
        test::FaultVfs vfs;  // armed once the save begins
        std::vector<int> writes;
        const auto arm = [&] { vfs.set(count_writes_of(files_written(data, save), kill, &writes)); };
        if (in_organise(save)) {
            EventTransfer transfer;  // no notes of its own: the process's record
            arm();
            const TransferResult done = save == UsersSave::remove_all
                                            ? transfer.delete_all(side_of(data, kEventsFile))
                                            : transfer.move_all(side_of(data, kEventsFile), side_of(data, kSmallFile));
            transfer.close();
            if (done.outcome != TransferOutcome::done || done.transferred != kManyEvents)
                return "not made: " + done.failure;
            return writes_text(writes);
        }
        EventWorld world(data);
        world.store.open_events_database_at_start();
        if (!world.location.events_recordset) return "not made: no events table";
        if (save == UsersSave::add) {
            type_new_event(world.entry, "Newcomer");
        } else {
            // An event about half-way through the table's name order, loaded into the window.
            world.location.events_recordset->seek(db::SeekOp::GreaterEqual, {db::Value("Surname5")});
            if (world.location.events_recordset->no_match()) return "not made: no event found";
            world.entry.event_bookmark = world.store.current_bookmark();
            world.store.show_current_event_record();
        }
        if (save == UsersSave::save) {
            world.entry.set_text(EntryControl::inp_surname, "Renamed");
            world.entry.set_text(EntryControl::inp_place, "Ripon");
        }
        arm();
        bool made = false;
        if (save == UsersSave::remove) {
            world.messages.answer_next(MessageAnswer::Yes);
            made = world.store.delete_entry_event();
        } else {
            made = world.store.save_event();
        }
        if (!made) return "not made";
        return writes_text(writes);
    };
}

// The next start after the save, and what it told and listed: the program's start opening
// its remembered events database (the file of 100,000 events) through the event store, but
// after DELETE ALL, whose next opening is ORGANISE EVENTS' list of its side; after MOVE ALL,
// ORGANISE EVENTS' lists of its sides follow the start. The process's record is kept as the
// start keeps it. (ORGANISE EVENTS first clears what a MOVE ALL killed part-way left: where
// its super-journal is still there, it rolls back the journals that name it, so the start
// goes first to meet the moved file's journal as the program's start meets it.)
std::string next_start(const std::string& data, UsersSave save) {
    const ProgramsRecordKept record(data);
    std::ostringstream out;
    if (save != UsersSave::remove_all) {
        EventWorld world(data);
        world.store.open_events_database_at_start();
        for (const Message& m : world.messages.shown()) out << "told: " << m.text << "; ";
        if (!world.location.events_recordset) return out.str() + "no events table";
        out << world.location.events_recordset->record_count() << " events; ";
    }
    if (in_organise(save)) {
        EventTransfer transfer;
        for (const std::string& name : names_written(save)) {
            const SideEvents listed = transfer.events(side_of(data, name));
            out << name << ": " << listed.lines.size() << " events listed" << listed.failure << "; ";
        }
        transfer.close();
    }
    return out.str();
}

// A save of the file of 100,000 events killed part-way: SAVE, ADD and DELETE EVENT at each
// write of the file until the save is no longer killed, DELETE ALL and MOVE ALL at the first
// two, the middle and the last two writes of each file they write; or, `held`, the save held
// still for 3 s (longer than db::kOwnSaveSpanNs) as it begins its last write but one of the
// events file, then killed at the last. Each time the next start must tell nothing, list the
// events as before the save and leave the files as they were before it, SQLite's whole check
// as it was, with nothing beside them.
void expect_each_killed_save_undone_silently(UsersSave save, bool held = false) {
    TempFolder made;
    const std::string many = made.str() + "/" + kEventsFile;
    make_events_file_of(many, kManyEvents);
    const std::string small = made.str() + "/" + kSmallFile;
    {
        auto database = test::make_events_database(small, {"Events"});
        for (const char* name : {"Adams", "Baker", "Clark"}) test::add_event(*database, "Events", name, "Ann");
        database->close();
    }
    // As a start finds the files before any save.
    const auto copied_data = [&](const TempFolder& data) {
        fs::copy_file(many, data.str() + "/" + kEventsFile);
        if (save == UsersSave::move_all) fs::copy_file(small, data.str() + "/" + kSmallFile);
    };
    std::string expected_start, expected_files;
    {
        TempFolder data;
        copied_data(data);
        expected_start = next_start(data.str(), save);
        for (const std::string& file : files_written(data.str(), save)) expected_files += state_of(file) + "\n";
    }
    ASSERT_NE(expected_start.find(std::to_string(kManyEvents) + " events"), std::string::npos) << expected_start;
    ASSERT_EQ(expected_files.find("not read"), std::string::npos) << expected_files;

    // The save killed at `kill` in the data folder `data` (killed: the child's text and how it
    // ended), then the next start: what it found; false where the save was not killed.
    int killed = 0;
    const auto next_start_found_as_before = [&](const TempFolder& data, const KillPoint& kill,
                                                const std::optional<test::ChildText>& child) {
        SCOPED_TRACE(std::string(save_named(save)) + ", killed at write " + std::to_string(kill.write) + " of " + kill.file);
        if (!child) {
            ADD_FAILURE() << "no child";
            return false;
        }
        if (!WIFSIGNALED(child->status)) {
            EXPECT_FALSE(child->text.starts_with("not made") || child->text.starts_with("thrown")) << child->text;
            return false;
        }
        ++killed;
        EXPECT_TRUE(fs::exists(kill.file + "-journal")) << "no journal left";
        EXPECT_EQ(next_start(data.str(), save), expected_start);
        std::string files;
        for (const std::string& file : files_written(data.str(), save)) files += state_of(file) + "\n";
        EXPECT_EQ(files, expected_files);
        return true;
    };
    const auto kill_point_in = [](const TempFolder& data, KillPoint kill) {
        kill.file = data.str() + "/" + kill.file;
        return kill;
    };

    if (held) {
        TempFolder counted_data;
        copied_data(counted_data);
        const auto counted = test::text_from_child(users_save(counted_data.str(), save, {}));
        ASSERT_TRUE(counted && WIFEXITED(counted->status)) << (counted ? counted->text : "no child");
        const int writes = std::atoi(counted->text.c_str());
        ASSERT_GE(writes, 3) << counted->text;
        TempFolder data;
        copied_data(data);
        KillPoint kill = kill_point_in(data, {kEventsFile, writes});
        kill.held_at = writes - 1;
        EXPECT_TRUE(next_start_found_as_before(data, kill, test::text_from_child(users_save(data.str(), save, kill))));
        return;
    }
    if (!in_organise(save)) {
        // Every write of the file, until the save is not killed.
        for (int write = 1;; ++write) {
            TempFolder data;
            copied_data(data);
            const KillPoint kill = kill_point_in(data, {kEventsFile, write});
            if (!next_start_found_as_before(data, kill, test::text_from_child(users_save(data.str(), save, kill)))) break;
        }
        EXPECT_GE(killed, 3) << "the save wrote the file fewer times than it should";
        return;
    }
    // The first two, the middle one and the last two writes of each file, counted in a save
    // that is not killed; the saves killed there run side by side.
    TempFolder counted_data;
    copied_data(counted_data);
    const auto counted = test::text_from_child(users_save(counted_data.str(), save, {}));
    ASSERT_TRUE(counted && WIFEXITED(counted->status)) << (counted ? counted->text : "no child");
    std::istringstream counts(counted->text);
    struct KilledRun {
        std::unique_ptr<TempFolder> data = std::make_unique<TempFolder>();
        KillPoint kill;
        std::unique_ptr<test::ChildBegun> child;
    };
    std::vector<KilledRun> runs;
    for (const std::string& name : names_written(save)) {
        int writes = 0;
        ASSERT_TRUE(counts >> writes) << counted->text;
        ASSERT_GE(writes, 5) << name << ": " << counted->text;
        for (const int write : {1, 2, writes / 2, writes - 1, writes}) {
            KilledRun& run = runs.emplace_back();
            copied_data(*run.data);
            run.kill = kill_point_in(*run.data, {name, write});
            run.child = std::make_unique<test::ChildBegun>(users_save(run.data->str(), save, run.kill));
        }
    }
    for (KilledRun& run : runs) EXPECT_TRUE(next_start_found_as_before(*run.data, run.kill, run.child->wait()));
}

TEST(KilledSaves, SaveEventOfAFileOf100000EventsKilledAtEachWriteIsUndoneAtTheNextStartWithoutAWordOrACopy) {
    expect_each_killed_save_undone_silently(UsersSave::save);
}

TEST(KilledSaves, AddEventToAFileOf100000EventsKilledAtEachWriteIsUndoneAtTheNextStartWithoutAWordOrACopy) {
    expect_each_killed_save_undone_silently(UsersSave::add);
}

TEST(KilledSaves, DeleteEventOfAFileOf100000EventsKilledAtEachWriteIsUndoneAtTheNextStartWithoutAWordOrACopy) {
    expect_each_killed_save_undone_silently(UsersSave::remove);
}

TEST(KilledSaves, DeleteAllOf100000EventsKilledAtItsFirstMiddleAndLastWritesIsUndoneSilentlyInOrganiseEvents) {
    expect_each_killed_save_undone_silently(UsersSave::remove_all);
}

TEST(KilledSaves, MoveAllOf100000EventsKilledAtItsFirstMiddleAndLastWritesIsUndoneSilentlyInBothFiles) {
    expect_each_killed_save_undone_silently(UsersSave::move_all);
}

TEST(KilledSaves, SaveEventAndDeleteAllHeldStillBetweenTwoWritesThenKilledAreUndoneAtTheNextStartWithoutAWordOrACopy) {
    for (const UsersSave save : {UsersSave::save, UsersSave::remove_all}) {
        SCOPED_TRACE(save_named(save));
        expect_each_killed_save_undone_silently(save, true);
    }
}

// ---- A save of the option file, killed at its writes -----------------------------------

// A save of the option file the program makes in the course of its work, on the options the
// start opened; false where it was refused.
struct OptionsSave {
    const char* name;
    std::function<bool(testing::Options&, RecordingMessages&, const std::string& data)> make;
};

// The start's opening of the option file in `data`, and what it told.
std::string options_opened(const std::string& data) {
    testing::Options options;
    RecordingMessages messages;
    open_option_database(options.state(), messages, data);
    std::string told;
    for (const Message& m : messages.shown()) told += "told: " + m.text + "; ";
    return told + (options.program_options.option_database ? "opened" : "not opened");
}

TEST(KilledSaves, AnOptionsSaveKilledAtEachWriteOfTheOptionFileIsUndoneAtTheNextStartWithoutAWordOrACopy) {
    VELMORAK_NEED_TEST_DATA("option.mdb");
    const std::string delivered = testing::test_data_folder() + "/option.mdb";
    const OptionsSave saves[] = {
        {"the events database remembered, as the user opens one",
         [](testing::Options& o, RecordingMessages&, const std::string& data) {
             ProgramOptionsEventOptions(o.program_options).remember_events_database(data + "/", "Other.zod.mdb");
             return true;
         }},
        {"an aspect of a new aspect set stored by the aspect editor",
         [](testing::Options& o, RecordingMessages& messages, const std::string&) {
             std::optional<db::Bookmark> mark;
             return save_record(
                 *o.aspect_set.aspects_recordset, mark,
                 [](db::Recordset& rs) {
                     rs.set("Name", "Killed set");
                     rs.set("angle_degs", 90);
                     rs.set("angle_mins", 0);
                     rs.set("digraph", "Sq");
                     rs.set("aspectogram", 1);
                     for (const char* orb : {"sun", "moon", "planets", "elements", "stars"}) {
                         rs.set(std::string(orb) + "_degs", 8);
                         rs.set(std::string(orb) + "_mins", 0);
                     }
                 },
                 messages, "");
         }},
    };
    for (const OptionsSave& save : saves) {
        std::string expected;
        {
            TempFolder data;
            fs::copy_file(delivered, data.str() + "/option.mdb");
            expected = options_opened(data.str()) + "\n" + state_of(data.str() + "/option.mdb");
        }
        ASSERT_EQ(expected.find("not read"), std::string::npos) << expected;
        int killed = 0;
        for (int kill_at = 1; kill_at <= 60; ++kill_at) {
            SCOPED_TRACE(std::string(save.name) + ", killed at write " + std::to_string(kill_at));
            TempFolder data;
            const std::string file = data.str() + "/option.mdb";
            fs::copy_file(delivered, file);
            const auto child = test::text_from_child([&]() -> std::string {
                const ProgramsRecordKept record(data.str());
                test::FaultVfs vfs;
                testing::Options options;
                RecordingMessages messages;
                open_option_database(options.state(), messages, data.str());
                std::vector<int> writes;
                vfs.set(count_writes_of({file}, {file, kill_at}, &writes));
                return save.make(options, messages, data.str()) ? "not killed" : "not made";
            });
            ASSERT_TRUE(child) << "no child";
            if (!WIFSIGNALED(child->status)) {
                ASSERT_EQ(child->text, "not killed");
                break;
            }
            ++killed;
            EXPECT_TRUE(fs::exists(file + "-journal")) << "no journal left";
            const ProgramsRecordKept record(data.str());
            const std::string opened = options_opened(data.str());
            EXPECT_EQ(opened + "\n" + state_of(file), expected);
        }
        EXPECT_GE(killed, 2) << save.name << ": the save wrote the file fewer times than it should";
    }
}

// ---- Readers of the events file after a save of the program's own killed part-way -------

// A part of the program that reads the events file, opening it as that part does, and what
// it read.
struct EventsReader {
    const char* name;
    std::function<std::string(const std::string& data, const std::string& file)> read;
    const char* expected;
};

TEST(KilledSaves, EachReaderOpeningTheEventsFileAfterTheProgramsOwnKilledSaveUndoesItSilentlyWithoutACopy) {
    constexpr int kEvents = 500;
    const EventsReader readers[] = {
        {"the listing's tables stepped through by the event store (next_event_in_tables)",
         [](const std::string& data, const std::string&) {
             EventWorld world(data);
             world.options.listing_tables[0] = {data, kEventsFile, "Events"};
             bool restart = true, done = false;
             std::int16_t table_no = 1;
             long events = 0;
             for (;;) {
                 world.store.next_event_in_tables(restart, done, table_no);
                 if (done) break;
                 ++events;
             }
             std::string told;
             for (const Message& m : world.messages.shown()) told += "told: " + m.text + "; ";
             return told + std::to_string(events) + " events";
         },
         "500 events"},
        {"the ephemeris export's check of an existing file of the name given (existing_ephemeris_file)",
         [](const std::string& data, const std::string&) {
             return existing_ephemeris_file(data, "Velmorak.zod") == ExistingFile::foreign ? std::string("not an export")
                                                                                           : std::string("other");
         },
         "not an export"},
        {"ORGANISE EVENTS' tables of a side (EventTransfer::tables)",
         [](const std::string& data, const std::string&) {
             EventTransfer transfer;
             std::string why;
             const auto tables = transfer.tables(side_of(data, kEventsFile), &why);
             std::string out = tables ? "tables:" : "no tables: " + why;
             for (const std::string& table : tables.value_or(std::vector<std::string>{})) out += " " + table;
             return out;
         },
         "tables: Events"},
        {"ORGANISE EVENTS' list of a side (EventTransfer::events)",
         [](const std::string& data, const std::string&) {
             EventTransfer transfer;
             const SideEvents listed = transfer.events(side_of(data, kEventsFile));
             return std::to_string(listed.lines.size()) + " events" + listed.failure;
         },
         "500 events"},
        {"an opening and nothing more, as the listing's reader, the analysis window and the listing tables "
         "window open a file chosen, and ORGANISE EVENTS counts a table after a failure (Database::open)",
         [](const std::string&, const std::string& file) {
             auto database = db::Database::open(file);
             const long count = database->open_table("Events")->record_count();
             database->close();
             return std::to_string(count) + " events";
         },
         "500 events"},
        {"the analysis add of the events of a file the analysis window opened (AnalysisAddRun)",
         [](const std::string& data, const std::string& file) {
             auto events = db::Database::open(file);
             auto table = events->open_table("Events");
             {
                 AnalysisAddRun run(data, *table);
                 while (run.add_events(100)) {
                 }
                 run.finish();
             }
             table.reset();
             events->close();
             auto analysis = db::Database::open(find_analysis_database(data)->string());
             const long added = analysis->open_table(analysis_table_defs().front().name)->record_count();
             analysis->close();
             return std::to_string(added) + " events added";
         },
         "500 events added"},
    };
    TempFolder made;
    const std::string source = made.str() + "/" + kEventsFile;
    make_events_file_of(source, kEvents);
    const std::string expected_state = state_of(source);
    ASSERT_EQ(expected_state.find("not read"), std::string::npos) << expected_state;
    for (const EventsReader& reader : readers) {
        SCOPED_TRACE(reader.name);
        TempFolder data;
        const std::string file = data.str() + "/" + kEventsFile;
        fs::copy_file(source, file);
        clear_analysis_database(data.str());
        // SAVE EVENT killed after its journal was synced and the file's first page written.
        const auto child = test::text_from_child(users_save(data.str(), UsersSave::save, {file, 2}));
        ASSERT_TRUE(child && WIFSIGNALED(child->status)) << (child ? child->text : "no child");
        ASSERT_TRUE(fs::exists(file + "-journal"));
        const ProgramsRecordKept record(data.str());
        EXPECT_EQ(reader.read(data.str(), file), reader.expected);
        EXPECT_EQ(state_of(file), expected_state);
    }
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// A backup of MOVE ALL's source, taken before the move and changed once by another program,
// written over the source with `cp` after the move was killed (its journals and the
// super-journal that names them left): ORGANISE EVENTS, clearing what the killed move left
// before it lists a side, never rolls the source's journal into the backup as it lies. The
// backup is kept byte for byte (at the name, or beside it), the file at the name is sound, and
// the destination's own journal is rolled back as the program's own.
TEST(KilledSaves, ABackupWrittenOverMoveAllsSourceAfterTheMoveWasKilledIsKeptWhenOrganiseEventsClearsTheMove) {
    TempFolder data;
    const std::string source = data.str() + "/" + kEventsFile, destination = data.str() + "/" + kSmallFile;
    const std::string backup = data.str() + "/backup.mdb";
    {
        const ProgramsRecordKept record(data.str());
        make_events_file_of(source, 400);
        make_events_file_of(destination, 3);
        EventTransfer transfer;
        ASSERT_EQ(transfer.events(side_of(data.str(), kEventsFile)).lines.size(), 400u);  // both files noted
        ASSERT_EQ(transfer.events(side_of(data.str(), kSmallFile)).lines.size(), 3u);
        transfer.close();
    }
    fs::copy_file(source, backup);
    {
        auto database = db::Database::open(backup, db::FileNotes{[](const std::string&) { return db::LastSeen{}; }, {}});
        test::add_event(*database, "Events", "Zed", "Zoe");
        database->close();
    }
    const auto child = test::text_from_child([&] {
        const ProgramsRecordKept record(data.str());
        test::FaultVfs vfs(test::kill_at_write_of(source, 2));
        EventTransfer transfer;
        transfer.move_all(side_of(data.str(), kEventsFile), side_of(data.str(), kSmallFile));
        return std::string("not killed");
    });
    ASSERT_TRUE(child && WIFSIGNALED(child->status)) << (child ? child->text : "no child");
    ASSERT_TRUE(fs::exists(source + "-journal"));
    test::save_stopped_seconds_ago(source + "-journal", 5);
    test::put_in_place(backup, source, test::PutInPlace::over_the_inode);
    const std::string backed_up = test::bytes_in_file(backup);

    const ProgramsRecordKept record(data.str());
    EventTransfer transfer;
    const SideEvents listed = transfer.events(side_of(data.str(), kEventsFile));
    transfer.close();
    bool kept = test::bytes_in_file(source) == backed_up;
    for (const auto& entry : fs::directory_iterator(data.str()))
        if (entry.path().filename().string().starts_with(std::string(kEventsFile) + ".before-rollback-"))
            kept = kept || test::bytes_in_file(entry.path().string()) == backed_up;
    EXPECT_TRUE(kept) << "the backup as it was put there is nowhere";
    EXPECT_EQ(integrity_of(source), "ok");
    EXPECT_FALSE(fs::exists(destination + "-journal"));
    EXPECT_EQ(test::surnames(destination, "Events").size(), 3u) << "the destination's half of the move undone";
}

}  // namespace
}  // namespace velmorak
