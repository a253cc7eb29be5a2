// An events file replaced under the running program: a copy written over the open file's
// inode with the same change counter, a copy put at the name by rm and cp, or moved there.
// The next ADD EVENT and SAVE EVENT write into the file at the name as it is (the copy's
// own edit kept, nothing damaged), ORGANISE EVENTS copies an event its list shows, and a
// save through a record that is another person's now is refused saying so. On the
// temporary folder's file system and on ramfs (no birth times), in a mount namespace of
// the test's own.

#include "data/event_record.h"
#include "data/event_store.h"
#include "data/event_transfer.h"
#include "events_fixture.h"
#include "platform/runtime_error.h"
#include "support/child_text.h"
#include "support/index_cell_damage.h"
#include "support/own_mounts.h"
#include "support/replaced_files.h"
#include "support/small_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <iostream>
#include <new>
#include <sstream>

#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using C = EntryControl;
using test::EventWorld;
using test::type_new_event;
using test::TempFolder;

std::uint32_t change_counter(const std::string& path) {
    const std::string b = test::bytes_in_file(path);
    return b.size() < 28 ? 0
                         : static_cast<std::uint32_t>(static_cast<unsigned char>(b[24])) << 24 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(b[25])) << 16 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(b[26])) << 8 |
                               static_cast<unsigned char>(b[27]);
}

using test::PutInPlace;

// Each event of the table as "surname place comments", and what SQLite's check says.
std::string events_and_check(const std::string& file) {
    auto database = db::Database::open(file);
    std::string out;
    const std::vector<std::string> fields = {"F_Surname", "F_Place", "F_comments"};
    database->open_table("Events")->read_all(kNameEventIndex, fields, [&](std::span<const db::Value> v) {
        out += v[0].text_or_empty() + " " + v[1].text_or_empty() + " " + v[2].text_or_empty() + "; ";
    });
    out += "check " + database->quick_check();
    database->close();
    return out;
}

// The program saves Adams; a copy of the file parts from it; the program saves Adams's
// place and the copy gets Baker, one commit each, so both have one change counter; the
// copy is put in the file's place; then the program adds Clark, saves a comment of Adams
// from panel 1, and ORGANISE EVENTS copies Adams, listed before, into another file.
std::string replaced_under_the_program(const std::string& data_folder, PutInPlace how) {
    EventWorld world(data_folder);
    world.store.open_events_database_at_start();
    const std::string file = world.location.events_database->path();
    EventTransfer transfer;
    const TransferSide side{data_folder + kFolderSeparator, fs::path(file).filename().string(), "Events"};
    const std::string other_file = data_folder + kFolderSeparator + "Other.zod.mdb";
    test::make_events_database(other_file, {"Events"})->close();
    const TransferSide other{data_folder + kFolderSeparator, "Other.zod.mdb", "Events"};

    type_new_event(world.entry, "Adams");
    if (!world.store.save_event()) return "Adams not saved: " + world.messages.last().text;
    const std::string copy = data_folder + kFolderSeparator + "copy.mdb";
    fs::copy_file(file, copy);
    world.entry.set_text(C::inp_place, "York");
    if (!world.store.save_event()) return "York not saved: " + world.messages.last().text;
    world.entry.event_changed = false;
    world.store.store_event_in_slot(1);
    {
        auto database = db::Database::open(copy);
        test::add_event(*database, "Events", "Baker", "Bea");
        database->close();
    }
    if (how == PutInPlace::over_the_inode && change_counter(copy) != change_counter(file))
        return "the copy's change counter is not the file's";
    // ORGANISE EVENTS lists the file before the copy is put in its place.
    const SideEvents lines = transfer.events(side);

    test::put_in_place(copy, file, how);

    std::ostringstream out;
    world.messages.clear();
    type_new_event(world.entry, "Clark");
    out << (world.store.save_event() ? "Clark added" : "Clark refused: " + world.messages.last().text);
    world.store.show_slot_in_input_form(1);
    world.entry.set_text(C::inp_comments, "met");
    out << (world.store.save_event() ? ", Adams saved" : ", Adams refused: " + world.messages.last().text);
    for (const TransferLine& line : lines.lines) {
        const TransferResult copied = transfer.copy_event(side, line, other);
        out << (copied.outcome == TransferOutcome::done ? ", Adams copied" : ", Adams not copied");
    }
    out << "; " << events_and_check(file) << "; other: " << test::surnames(other_file, "Events").size();
    return out.str();
}

const char* const kExpected =
    "Clark added, Adams saved, Adams copied; Adams York met; Baker London ; Clark Leeds ; check ok; other: 1";

TEST(EventsFileReplaced, SavesGoIntoTheFileAtTheNameAsItIsAndKeepItsEdits) {
    for (const PutInPlace how : test::kEveryWayOfPuttingInPlace) {
        SCOPED_TRACE(test::way_named(how));
        TempFolder data;
        EXPECT_EQ(replaced_under_the_program(data.str(), how), kExpected);
    }
}

// Runs `outcome` in a folder on ramfs (no birth times) for each way of putting a file in
// place: the ways whose outcome is not `expected`, with it; nullopt where the system gives
// no mount namespace or ramfs.
std::optional<std::string> failures_on_ramfs(const std::function<std::string(const std::string&, PutInPlace)>& outcome,
                                             const std::string& expected) {
    TempFolder data;
    return test::with_own_mounts([&]() -> std::optional<std::string> {
        if (::mount("ramfs", data.str().c_str(), "ramfs", 0, nullptr) != 0) return std::nullopt;
        std::ostringstream failures;
        int n = 0;
        for (const PutInPlace how : test::kEveryWayOfPuttingInPlace) {
            const std::string folder = data.str() + "/" + std::to_string(n++);
            fs::create_directories(folder);
            const std::string got = outcome(folder, how);
            if (got != expected) failures << test::way_named(how) << ": " << got << "\n";
        }
        return failures.str();
    });
}

// Expects `outcome` to be `expected` for each way of putting a file in place, on the
// temporary folder's file system and on ramfs where the system gives one.
void expect_in_every_way(const std::function<std::string(const std::string&, PutInPlace)>& outcome,
                         const std::string& expected) {
    for (const PutInPlace how : test::kEveryWayOfPuttingInPlace) {
        SCOPED_TRACE(test::way_named(how));
        TempFolder data;
        EXPECT_EQ(outcome(data.str(), how), expected);
    }
    if (const auto told = failures_on_ramfs(outcome, expected)) {
        EXPECT_EQ(*told, "") << "on ramfs";
    }
}

// From.zod.mdb holding an event of each surname and an empty Other.zod.mdb, in a data
// folder, with their sides' table "Events".
struct FromAndOther {
    FromAndOther(const std::string& data_folder, std::initializer_list<const char*> surnames)
        : from_file(data_folder + kFolderSeparator + "From.zod.mdb"),
          other_file(data_folder + kFolderSeparator + "Other.zod.mdb"),
          from{data_folder + kFolderSeparator, "From.zod.mdb", "Events"},
          other{data_folder + kFolderSeparator, "Other.zod.mdb", "Events"} {
        auto database = test::make_events_database(from_file, {"Events"});
        for (const char* surname : surnames) test::add_event(*database, "Events", surname, "X");
        database->close();
        test::make_events_database(other_file, {"Events"})->close();
    }
    std::string from_file, other_file;
    TransferSide from, other;
};

// The surnames of a file's events in order of the alphabet, then what SQLite's check says.
std::string sorted_names_and_check(const std::string& file) {
    std::vector<std::string> names = test::surnames(file, "Events");
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names) out += name + " ";
    auto database = db::Database::open(file);
    out += "check " + database->quick_check();
    database->close();
    return out;
}

// "Adams done, " or "Adams not done: why, ".
std::string told(const char* what, const TransferResult& r) {
    return what + (r.outcome == TransferOutcome::done ? std::string(" done") : " not done: " + r.failure) + ", ";
}

TEST(EventsFileReplaced, SavesGoIntoTheFileAtTheNameAsItIsWithoutBirthTimes) {
    const auto told = failures_on_ramfs(replaced_under_the_program, kExpected);
    if (!told) GTEST_SKIP() << "this system refuses a mount namespace or ramfs, so no file system without birth times";
    EXPECT_EQ(*told, "") << "on ramfs";
}

// ORGANISE EVENTS copies Adams into Other.zod.mdb; a copy of Other parts from it; the
// transfer copies Brown there and the copy gets Baker, one commit each, so both have one
// change counter; the copy is put in Other's place; then the transfer copies Clark there,
// on the connection it kept open, and moves Dunn there (the two-file transaction).
std::string transfers_into_a_replaced_file(const std::string& data_folder, PutInPlace how) {
    const FromAndOther files(data_folder, {"Adams", "Brown", "Clark", "Dunn"});
    const std::string& other_file = files.other_file;
    const TransferSide& from = files.from;
    const TransferSide& other = files.other;
    EventTransfer transfer;
    const auto line = [&](const std::string& surname) {
        for (const TransferLine& l : transfer.events(from).lines)
            if (l.text.starts_with(surname + ",")) return l;
        return TransferLine{};
    };
    std::ostringstream out;
    const auto tell = [&](const char* what, const TransferResult& r) { out << told(what, r); };
    tell("Adams", transfer.copy_event(from, line("Adams"), other));
    const std::string copy = data_folder + kFolderSeparator + "copy.mdb";
    fs::copy_file(other_file, copy);
    tell("Brown", transfer.copy_event(from, line("Brown"), other));
    {
        auto database = db::Database::open(copy);
        test::add_event(*database, "Events", "Baker", "Bea");
        database->close();
    }
    if (how == PutInPlace::over_the_inode && change_counter(copy) != change_counter(other_file))
        return "the copy's change counter is not the file's";
    test::put_in_place(copy, other_file, how);
    tell("Clark", transfer.copy_event(from, line("Clark"), other));
    tell("Dunn", transfer.move_event(from, line("Dunn"), other));
    transfer.close();
    out << sorted_names_and_check(other_file);
    return out.str();
}

const char* const kTransfersExpected = "Adams done, Brown done, Clark done, Dunn done, Adams Baker Clark Dunn check ok";

// The transfers' connections write the file at the name as it is, however it was put
// there: the copy's own edit is kept and nothing is damaged (on ramfs too: no birth times).
TEST(EventsFileReplaced, TransfersGoIntoTheFileAtTheNameAsItIsAndKeepItsEdits) {
    expect_in_every_way(transfers_into_a_replaced_file, kTransfersExpected);
}

// ORGANISE EVENTS lists From.zod.mdb; a copy of From, which has Baker added, is put in
// From's place; then MOVE EVENT moves Brown, listed before, into Other.zod.mdb, and COPY
// EVENT copies Clark there. The move takes the event as the copy does, from the file at
// the name where its row still holds the event its line names, and deletes it there.
std::string moves_out_of_a_replaced_file(const std::string& data_folder, PutInPlace how) {
    const FromAndOther files(data_folder, {"Adams", "Brown", "Clark"});
    const std::string &from_file = files.from_file, &other_file = files.other_file;
    const TransferSide& from = files.from;
    const TransferSide& other = files.other;
    EventTransfer transfer;
    const std::vector<TransferLine> lines = transfer.events(from).lines;
    const auto line = [&](const std::string& surname) {
        for (const TransferLine& l : lines)
            if (l.text.starts_with(surname + ",")) return l;
        return TransferLine{};
    };
    const std::string copy = data_folder + kFolderSeparator + "copy.mdb";
    fs::copy_file(from_file, copy);
    {
        auto database = db::Database::open(copy);
        test::add_event(*database, "Events", "Baker", "Bea");
        database->close();
    }
    test::put_in_place(copy, from_file, how);
    std::ostringstream out;
    out << told("Brown", transfer.move_event(from, line("Brown"), other));
    out << told("Clark", transfer.copy_event(from, line("Clark"), other));
    transfer.close();
    for (const std::string& file : {from_file, other_file}) out << sorted_names_and_check(file) << "; ";
    return out.str();
}

TEST(EventsFileReplaced, AnEventListedBeforeTheFileWasReplacedIsMovedAsItIsCopied) {
    expect_in_every_way(moves_out_of_a_replaced_file,
                        "Brown done, Clark done, Adams Baker Clark check ok; Brown Clark check ok; ");
}

// A file at the events file's name without the table in use, put there while the program
// has it open (a copy being written over it has no table yet; another database put
// there): ADD EVENT is refused naming the file and what it holds no more, in words, never
// the statement the program would have run; nothing is written into that file.
TEST(EventsFileReplaced, AnAddIntoAFileAtTheNameWithoutTheTableIsRefusedInWords) {
    for (const PutInPlace how : test::kEveryWayOfPuttingInPlace) {
        SCOPED_TRACE(test::way_named(how));
        TempFolder data;
        EventWorld world(data.str());
        world.store.open_events_database_at_start();
        const std::string file = world.location.events_database->path();
        type_new_event(world.entry, "Adams");
        ASSERT_TRUE(world.store.save_event());
        const std::string other = data.folder() + "other.mdb";
        test::make_events_database(other, {"People"})->close();
        test::put_in_place(other, file, how);
        const std::string before = test::bytes_in_file(file);

        type_new_event(world.entry, "Brown");
        world.messages.clear();
        EXPECT_FALSE(world.store.save_event());
        ASSERT_EQ(world.messages.shown().size(), 1u);
        const std::string said = world.messages.last().text;
        EXPECT_NE(said.find(file), std::string::npos) << said;
        EXPECT_NE(said.find("holds no table \"Events\""), std::string::npos) << said;
        for (const char* statement : {"INSERT", "SELECT", "VALUES", "no such table"})
            EXPECT_EQ(said.find(statement), std::string::npos) << said;
        EXPECT_EQ(test::bytes_in_file(file), before) << "nothing written";
    }
}

// A copy put in the file's place whose row of the event read is another person's by now:
// the save is refused, saying so, and nothing is written into that person's record.
TEST(EventsFileReplaced, ASaveIntoARowThatIsAnotherPersonsInTheCopyIsRefusedSayingSo) {
    TempFolder data;
    EventWorld world(data.str());
    world.store.open_events_database_at_start();
    const std::string file = world.location.events_database->path();
    type_new_event(world.entry, "Adams");
    ASSERT_TRUE(world.store.save_event());
    const std::string copy = data.folder() + "copy.mdb";
    fs::copy_file(file, copy);
    test::make_first_event_another_person(copy);
    fs::remove(file);
    fs::copy_file(copy, file);
    world.entry.set_text(C::inp_place, "York");
    world.messages.clear();
    EXPECT_FALSE(world.store.save_event());
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_NE(world.messages.last().text.find("now holds another event"), std::string::npos) << world.messages.last().text;
    EXPECT_EQ(events_and_check(file), "Brown Leeds ; check ok");
}

// A save killed part-way (the program killed at the second write of the events file)
// leaves the file's journal. With nothing done after it, the file is the one the program
// last had, and the next start undoes the save as SQLite does, saying nothing. A backup put
// back at the name before the next start (moved there) is opened as it is, the journal
// moved aside with its bytes and the user told. Where the folder's files were copied away
// and back (the journal put down before the file), the file at the name is another: the
// journal is rolled back apart from it, and the user is told so, that the result may mix a
// copy put there with the journal's pages, and where the file as it lay before is kept,
// byte for byte. Told once: a later save that opens the file afresh (another program wrote
// it meanwhile) tells nothing of the journal.
// The program started on the data folder, saving Dunn, Evans and Ford, killed at its second
// write of the events file `file`: whether it was, leaving the file's journal.
bool saves_killed_part_way(const std::string& data_folder, const std::string& file) {
    const auto child = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file, 2));
        EventWorld world(data_folder);
        world.store.open_events_database_at_start();
        for (const char* name : {"Dunn", "Evans", "Ford"}) {
            type_new_event(world.entry, name);
            world.store.save_event();
        }
        return std::string("not killed");
    });
    return child && WIFSIGNALED(child->status) && fs::exists(file + "-journal");
}

enum class AfterTheKill { nothing, backup_put_back, copied_away_and_back_journal_first };

std::string start_after_a_killed_save(const std::string& data_folder, AfterTheKill after) {
    std::string file;
    const std::string backup = data_folder + kFolderSeparator + "backup.mdb";
    {
        EventWorld world(data_folder);
        world.store.open_events_database_at_start();
        file = world.location.events_database->path();
        for (const char* name : {"Adams", "Baker"}) {
            type_new_event(world.entry, name);
            if (!world.store.save_event()) return "not saved";
        }
        fs::copy_file(file, backup);
        type_new_event(world.entry, "Clark");
        if (!world.store.save_event()) return "Clark not saved";
    }
    if (!saves_killed_part_way(data_folder, file)) return "the save was not killed, or left no journal";
    const std::string journal = test::bytes_in_file(file + "-journal");
    if (after == AfterTheKill::backup_put_back) fs::rename(backup, file);
    if (after == AfterTheKill::copied_away_and_back_journal_first) {
        const std::string away = data_folder + kFolderSeparator + "away";
        fs::create_directories(away);
        for (const std::string& name : {file, file + "-journal"}) {
            fs::copy_file(name, away + kFolderSeparator + fs::path(name).filename().string());
            fs::remove(name);
        }
        for (const std::string& name : {file + "-journal", file})
            fs::copy_file(away + kFolderSeparator + fs::path(name).filename().string(), name);
    }
    const std::string as_it_lay = test::bytes_in_file(file);
    EventWorld world(data_folder);
    world.store.open_events_database_at_start();
    std::ostringstream out;
    for (const Message& m : world.messages.shown()) {
        const std::string kept_as = "byte for byte, is kept as ";
        if (const auto copy = m.text.find(kept_as); copy != std::string::npos) {
            const std::size_t from = copy + kept_as.size();
            const std::string named = m.text.substr(from, m.text.find(" (", from) - from);
            out << "told of the rollback, the file as it lay kept; ";
            if (named.find("Velmorak.zod.mdb.before-rollback-") == std::string::npos ||
                test::bytes_in_file(named) != as_it_lay)
                out << "not kept as " << named << "; ";
            for (const char* said : {"is not the one VELMORAK last had there", "the unfinished save was undone",
                                     "may now mix that copy with the journal's pages"})
                if (m.text.find(said) == std::string::npos) out << "not said: " << said << "; ";
            continue;
        }
        const auto at = m.text.find(", and the file is opened as it is");
        const auto kept = m.text.find("Velmorak.zod.mdb-journal.not-of-this-file-");
        out << (at != std::string::npos && kept != std::string::npos ? "told of the journal set aside; " : "told: " + m.text + "; ");
        const auto end = m.text.find(", and the file", kept);
        if (kept != std::string::npos && end != std::string::npos) {
            const auto start = m.text.rfind(' ', kept) + 1;
            if (test::bytes_in_file(m.text.substr(start, end - start)) != journal) out << "its bytes not kept; ";
        }
    }
    // Another program adds an event (in the same clock tick or not: the watch tells it), so
    // that the next save opens the file afresh.
    {
        auto database = db::Database::open(file);
        test::add_event(*database, "Events", "Evans", "Eve");
        database->close();
    }
    world.messages.clear();
    type_new_event(world.entry, "Ford");
    if (!world.store.save_event()) out << "Ford not saved; ";
    for (const Message& m : world.messages.shown()) out << "told at a later save: " << m.text << "; ";
    out << events_and_check(file);
    return out.str();
}

TEST(EventsFileReplaced, TheStartAfterAKilledSaveTellsOnceWhatBecameOfItsJournalUnlessTheFileIsTheOneTheProgramHad) {
    const std::pair<AfterTheKill, const char*> cases[] = {
        {AfterTheKill::nothing, "Adams Leeds ; Baker Leeds ; Clark Leeds ; Evans London ; Ford Leeds ; check ok"},
        {AfterTheKill::backup_put_back,
         "told of the journal set aside; Adams Leeds ; Baker Leeds ; Evans London ; Ford Leeds ; check ok"},
        {AfterTheKill::copied_away_and_back_journal_first,
         "told of the rollback, the file as it lay kept; Adams Leeds ; Baker Leeds ; Clark Leeds ; Evans London ; "
         "Ford Leeds ; check ok"},
    };
    for (const auto& [after, expected] : cases) {
        TempFolder data;
        EXPECT_EQ(start_after_a_killed_save(data.str(), after), expected);
    }
}

// A backup of the events file, taken before a save and then changed once by another
// program (its change counter one ahead of the file's), written over the file's own inode
// with `cp` after a later save was killed (the same device, inode and birth time as the file
// the program had, written after the save stopped): the start never rolls the journal into
// the backup as it lies. It goes on with the events file sound, the backup kept byte for
// byte (at the name, or beside it where the message names it), and a message that says the
// file was changed after the save stopped. Whether the other program's change went into the
// table's indexes (an event added) or into a field no index holds (a comment).
enum class BackupChange { indexed, unindexed };

std::string start_after_a_backup_written_over_a_killed_save(const std::string& data_folder, BackupChange change) {
    std::string file;
    const std::string backup = data_folder + kFolderSeparator + "backup.mdb";
    {
        EventWorld world(data_folder);
        world.store.open_events_database_at_start();
        file = world.location.events_database->path();
        for (const char* name : {"Adams", "Baker", "Clark"}) {
            type_new_event(world.entry, name);
            if (!world.store.save_event()) return std::string(name) + " not saved";
        }
    }
    fs::copy_file(file, backup);
    {
        auto database = db::Database::open(backup);
        if (change == BackupChange::indexed) {
            test::add_event(*database, "Events", "Grant", "Gil");
        } else {
            auto rs = database->open_table("Events");
            rs->move_first();
            rs->edit();
            rs->set("F_comments", "from the backup");
            rs->update();
        }
        database->close();
    }
    if (!saves_killed_part_way(data_folder, file)) return "the save was not killed, or left no journal";
    test::save_stopped_seconds_ago(file + "-journal", 5);
    test::put_in_place(backup, file, PutInPlace::over_the_inode);
    const std::string backed_up = test::bytes_in_file(backup);

    EventWorld world(data_folder);
    world.store.open_events_database_at_start();
    std::ostringstream out;
    if (!world.location.events_database) out << "the start went on without the events file; ";
    bool kept = test::bytes_in_file(file) == backed_up;
    for (const Message& m : world.messages.shown()) {
        if (m.text.find(" s after the save's last write (by a copy written over it, another program or a touch)") ==
            std::string::npos)
            out << "told: " << m.text << "; ";
        const std::string kept_as = "byte for byte, is kept as ";
        if (const auto copy = m.text.find(kept_as); copy != std::string::npos) {
            const std::size_t from = copy + kept_as.size();
            kept = kept || test::bytes_in_file(m.text.substr(from, m.text.find(" (", from) - from)) == backed_up;
        }
    }
    if (world.messages.shown().size() != 1) out << world.messages.shown().size() << " messages; ";
    out << (kept ? "the backup kept; " : "the backup lost; ");
    out << "check " << test::integrity_of(file);
    return out.str();
}

TEST(EventsFileReplaced, ABackupWrittenOverTheFileAfterItsSaveWasKilledIsKeptAndTheStartGoesOn) {
    for (const BackupChange change : {BackupChange::indexed, BackupChange::unindexed}) {
        SCOPED_TRACE(change == BackupChange::indexed ? "an event added to the backup" : "a comment changed in the backup");
        TempFolder data;
        EXPECT_EQ(start_after_a_backup_written_over_a_killed_save(data.str(), change), "the backup kept; check ok");
    }
}

// A backup put back (removed and copied) beside a killed save's journal on a disk too full
// for the copies the program keeps first: the start touches neither, says the save was not
// undone for want of room and how much the copies need, and goes on without the events file.
// With room made, the next start rolls the journal back apart from the backup, keeping it.
std::string starts_after_a_backup_put_back_on_a_full_disk(const std::string& data_folder) {
    std::string file;
    const std::string backup = data_folder + kFolderSeparator + "backup.mdb";
    {
        EventWorld world(data_folder);
        world.store.open_events_database_at_start();
        file = world.location.events_database->path();
        for (const char* name : {"Adams", "Baker"}) {
            type_new_event(world.entry, name);
            if (!world.store.save_event()) return std::string(name) + " not saved";
        }
    }
    fs::copy_file(file, backup);
    const auto child = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file, 2));
        EventWorld world(data_folder);
        world.store.open_events_database_at_start();
        type_new_event(world.entry, "Clark");
        world.store.save_event();
        return std::string("not killed");
    });
    if (!child || !WIFSIGNALED(child->status)) return "the save was not killed";
    test::put_in_place(backup, file, PutInPlace::removed_and_copied);
    const std::string file_bytes = test::bytes_in_file(file), journal = test::bytes_in_file(file + "-journal");
    if (!test::leave_room_on_disk(data_folder, 8192)) return "the disk did not fill";
    std::ostringstream out;
    {
        EventWorld world(data_folder);
        world.store.open_events_database_at_start();
        for (const Message& m : world.messages.shown()) {
            const bool said = m.text.find("The unfinished save was not undone, because there is no room on the disk") !=
                                  std::string::npos &&
                              m.text.find("the copies need ") != std::string::npos &&
                              m.text.find("VELMORAK starts without an events database") != std::string::npos;
            out << (said ? "told there is no room; " : "told: " + m.text + "; ");
        }
        if (world.location.events_database) out << "the file opened; ";
        const bool untouched = test::bytes_in_file(file) == file_bytes && test::bytes_in_file(file + "-journal") == journal;
        out << (untouched ? "the file and its journal untouched; " : "the file or its journal changed; ");
    }
    fs::remove(fs::path(data_folder) / "filler");
    EventWorld world(data_folder);
    world.store.open_events_database_at_start();
    for (const Message& m : world.messages.shown())
        out << (m.text.find("byte for byte, is kept as") != std::string::npos ? "with room, the backup kept beside it; "
                                                                              : "with room, told: " + m.text + "; ");
    if (!world.location.events_database) out << "the file not opened; ";
    out << events_and_check(file);
    return out.str();
}

TEST(EventsFileReplaced, ABackupPutBackBesideAKilledSavesJournalOnAFullDiskIsLeftAsItIsAndTheStartGoesOnWithoutIt) {
    TempFolder data;
    const auto told = test::on_a_small_disk(data.str(), 8 << 20, [&] { return starts_after_a_backup_put_back_on_a_full_disk(data.str()); });
    if (!told) GTEST_SKIP() << "this system refuses a mount namespace or tmpfs, so no full disk";
    EXPECT_EQ(*told, "told there is no room; the file and its journal untouched; with room, the backup kept beside it; "
                     "Adams Leeds ; Baker Leeds ; check ok");
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// How the file is made smaller under the running program: emptied in place (truncate -s
// 0), or a smaller sound copy of the file without Adams written over its inode (cp).
enum class Shrunk { emptied, smaller_copy };

// The program saves Adams and Baker, many events besides so that the file is larger than
// the copy, and reads every page of it; the file is made smaller under it; then the event
// search shows Adams, the window saves Adams, and ADD EVENT adds Clark. Run in a forked
// child, so that a signal that ends the program is seen by the test. The text says how
// the child ended and each step's outcome: what it said or threw.
std::string shrunk_under_the_program(const std::string& data_folder, Shrunk how) {
    const auto child = test::text_from_child([&]() -> std::string {
        EventWorld world(data_folder);
        world.store.open_events_database_at_start();
        const std::string file = world.location.events_database->path();
        const std::string copy = data_folder + kFolderSeparator + "copy.mdb";
        {
            auto database = db::Database::open(file);
            test::add_event(*database, "Events", "Baker", "Bea");
            database->close();
        }
        fs::copy_file(file, copy);  // a sound file of Baker alone
        type_new_event(world.entry, "Adams");
        if (!world.store.save_event()) return "Adams not saved";
        const std::string adams = world.entry.event_bookmark;
        {
            auto database = db::Database::open(file);
            database->begin_transaction();
            for (int i = 0; i < 300; ++i) test::add_event(*database, "Events", "Filler" + std::to_string(i), "F");
            database->commit_transaction();
            database->close();
        }
        world.location.events_recordset->move_last();  // every page of the file read
        world.location.events_recordset->move_first();
        if (how == Shrunk::emptied) fs::resize_file(file, 0);
        else test::put_in_place(copy, file, PutInPlace::over_the_inode);
        std::ostringstream out;
        const auto step = [&](const char* what, const std::function<bool()>& act) {
            world.messages.clear();
            out << what;
            try {
                out << (act() ? " done" : " refused");
            } catch (const RuntimeError& e) {
                out << " threw " << e.number() << ": " << e.description();
            }
            for (const Message& m : world.messages.shown()) out << " [" << m.text << "]";
            out << "\n";
        };
        step("show", [&] {
            world.entry.event_bookmark = adams;
            world.store.show_current_event_record();
            return true;
        });
        step("save", [&] {
            world.entry.event_bookmark = adams;
            world.entry.set_text(C::inp_place, "York");
            return world.store.save_event();
        });
        step("add", [&] {
            type_new_event(world.entry, "Clark");
            return world.store.save_event();
        });
        return out.str();
    });
    if (!child) return "no child";
    if (WIFSIGNALED(child->status)) return "ended by signal " + std::to_string(WTERMSIG(child->status));
    std::string text = child->text;
    for (std::size_t at; (at = text.find(data_folder)) != std::string::npos;) text.replace(at, data_folder.size(), "DATA");
    return text;
}

const std::string kEmptied = [] {
    const std::string empty =
        "The database file 'DATA/Velmorak.zod.mdb' is empty: it holds no database (nothing at all), so nothing was "
        "read from it or written to it.";
    const std::string again = "\n\nThe event has not been saved. Press ";
    return "show threw 3343: " + empty + "\nsave refused [" + empty + again +
           "SAVE EVENT again once the file can be written.]\nadd refused [" + empty + again +
           "ADD EVENT again once the file can be written.]\n";
}();

TEST(EventsFileShrunk, AnEmptiedFileIsToldAsEmptyAndTheProgramGoesOn) {
    TempFolder data;
    EXPECT_EQ(shrunk_under_the_program(data.str(), Shrunk::emptied), kEmptied);
}

const std::string kSmallerCopy = [] {
    const std::string not_there =
        "This event is not in the events database DATA/Velmorak.zod.mdb as it is now: the file at that name has been "
        "written over or replaced since it was opened (by another program, or a copy put there), and its event "
        "table EVENTS does not hold the record the event was read from.";
    return "show threw 3159: The event cannot be read from the events database DATA/Velmorak.zod.mdb: " + not_there +
           "\nsave refused [" + not_there +
           "\n\nIt has not been saved. If the file holds it under another record, find it in the event search "
           "window (menu Events, Search for an event, or Ctrl+F) and edit it from there; otherwise, to store it in "
           "EVENTS, press ADD EVENT.]\nadd done\n";
}();

TEST(EventsFileShrunk, AnEventNotInASmallerCopyWrittenOverTheFileIsSaidToBeNotInTheFileNow) {
    TempFolder data;
    EXPECT_EQ(shrunk_under_the_program(data.str(), Shrunk::smaller_copy), kSmallerCopy);
}

// Both on ramfs, which keeps no birth times.
TEST(EventsFileShrunk, AFileMadeSmallerIsToldAndTheProgramGoesOnWithoutBirthTimes) {
    TempFolder data;
    const auto told = test::with_own_mounts([&]() -> std::optional<std::string> {
        if (::mount("ramfs", data.str().c_str(), "ramfs", 0, nullptr) != 0) return std::nullopt;
        std::string failures;
        const std::pair<Shrunk, std::string> cases[] = {{Shrunk::emptied, kEmptied},
                                                        {Shrunk::smaller_copy, kSmallerCopy}};
        for (const auto& [how, expected] : cases) {
            const std::string folder = data.str() + (how == Shrunk::emptied ? "/emptied" : "/smaller");
            fs::create_directories(folder);
            if (const std::string got = shrunk_under_the_program(folder, how); got != expected) failures += got;
        }
        return failures;
    });
    if (!told) GTEST_SKIP() << "this system refuses a mount namespace or ramfs, so no file system without birth times";
    EXPECT_EQ(*told, "") << "on ramfs";
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// The file removed and a copy put at its name while the save writes it (at the save's
// first write of the file, after its journal): the event goes into the removed file, and
// the save says so instead of ADDED; pressed again, it goes into the file at the name.
TEST(EventsFileReplaced, ASaveCaughtByTheFileReplacedInsideItsWriteSaysSoAndTheNextGoesIntoTheFileAtTheName) {
    TempFolder data;
    bool armed = false, replaced = false;
    std::string file, copy, path;
    test::FaultVfs vfs([&](test::FileOp op, const std::string& written) {
        if (armed && op == test::FileOp::write && written == path && !replaced) {
            replaced = true;
            fs::remove(file);
            fs::copy_file(copy, file);
        }
        return SQLITE_OK;
    });
    EventWorld world(data.str());
    world.store.open_events_database_at_start();
    file = world.location.events_database->path();
    path = fs::canonical(file).string();
    type_new_event(world.entry, "Adams");
    ASSERT_TRUE(world.store.save_event());
    copy = data.folder() + "copy.mdb";
    fs::copy_file(file, copy);
    type_new_event(world.entry, "Baker");
    world.messages.clear();
    armed = true;
    EXPECT_FALSE(world.store.save_event());
    armed = false;
    ASSERT_TRUE(replaced);
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_EQ(world.messages.last().text,
              "The event was written into the events database " + file +
                  " while another file was being put at its name (the file removed and a copy put there, or a "
                  "copy moved there): it went into the file that was removed, and the file at that name now does "
                  "not hold it.\n\nIt has not been saved there. Press ADD EVENT again to store it in the file at "
                  "that name.");
    EXPECT_EQ(test::surnames(file, "Events"), std::vector<std::string>{"Adams"});
    world.messages.clear();
    EXPECT_TRUE(world.store.save_event()) << world.messages.last().text;
    EXPECT_EQ(events_and_check(file), "Adams Leeds ; Baker Leeds ; check ok");
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// A copy written over the events file's inode (cp) as an add's commit ends: the event went
// into the file, which no longer holds it, whether the copy has no record in its place or
// another program's event there. The add says so, naming the file, never that a bookmark
// is not valid; the window keeps the event without a record (so no later save writes it
// over the other event), and the next press adds it into the file at the name.
TEST(EventsFileReplaced, AnAddWhoseFileIsWrittenOverAsItsCommitEndsSaysSoAndTheNextGoesIntoTheFileAtTheName) {
    struct Case {
        const char* copy_holds;
        const char* met;
        const char* after;
    };
    const Case cases[] = {
        {"", "the file there now does not hold it.", "Adams Leeds ; Baker Leeds ; check ok"},
        {"Young", "the file there now holds another event in its place.",
         "Adams Leeds ; Baker Leeds ; Young London ; check ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.copy_holds ? "the copy holds another event in the added one's place" : "the copy holds nothing there");
        TempFolder data;
        bool armed = false, written_over = false;
        std::string file, copy, journal;
        test::FaultVfs vfs([&](test::FileOp op, const std::string& path) {
            if (armed && op == test::FileOp::remove && path == journal && !written_over) {
                written_over = true;
                test::put_in_place(copy, file, PutInPlace::over_the_inode);
            }
            return SQLITE_OK;
        });
        EventWorld world(data.str());
        world.store.open_events_database_at_start();
        file = world.location.events_database->path();
        journal = fs::canonical(file).string() + "-journal";
        type_new_event(world.entry, "Adams");
        ASSERT_TRUE(world.store.save_event());
        copy = data.folder() + "copy.mdb";
        fs::copy_file(file, copy);
        if (*c.copy_holds) {
            // Another program's event, and a second commit: the copy's change counter is not
            // the one the add leaves, so the connection reads the copy's pages afresh.
            auto database = db::Database::open(copy);
            test::add_event(*database, "Events", c.copy_holds, "Yve");
            database->close();
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(copy.c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(other);
        }
        type_new_event(world.entry, "Baker");
        world.messages.clear();
        armed = true;
        EXPECT_FALSE(world.store.save_event());
        armed = false;
        ASSERT_TRUE(written_over);
        ASSERT_EQ(world.messages.shown().size(), 1u);
        EXPECT_EQ(world.messages.last().text,
                  "The event was added to the events database " + file +
                      ", but that file was written over or replaced just after (by another program, or a copy put at "
                      "its name): " + c.met + "\n\nIt has not been saved there. Press ADD EVENT again to store it in "
                      "the file at that name.");
        EXPECT_EQ(world.entry.event_bookmark, "");
        EXPECT_EQ(world.entry.text(C::inp_surname), "Baker");
        world.messages.clear();
        EXPECT_TRUE(world.store.save_event()) << world.messages.last().text;
        EXPECT_EQ(events_and_check(file), c.after);
    }
}

// A save that meets the events file half replaced by another program (its rm, then its cp)
// is refused saying what it met, and once the copy is whole the next save goes into it:
// - the copy at the name not whole yet (two of its pages not written): the file is shorter
//   than its own header says, not damaged;
// - nothing at the name as the save makes its journal (after the program looked at the
//   name, before the copy is made): the file was moved or deleted, not an input/output error;
// - a copy written over the file's inode, whose next copy begins just as the program opens
//   the file afresh to follow the first (the file emptied, or its first pages zeros as yet,
//   as the program looks at how it begins): the file is being written by another program,
//   not of another format.
TEST(EventsFileReplaced, ASaveMeetingTheFileHalfReplacedSaysWhatItMetAndTheNextGoesIntoTheWholeCopy) {
    enum class Met { copy_not_whole, nothing_as_the_journal_is_made, emptied_as_it_is_read, zeros_as_it_is_read };
    const std::pair<Met, const char*> cases[] = {
        {Met::copy_not_whole, "a copy not whole"},
        {Met::nothing_as_the_journal_is_made, "nothing at the name"},
        {Met::emptied_as_it_is_read, "the file emptied as the program looks at it afresh"},
        {Met::zeros_as_it_is_read, "the file's first pages zeros as the program looks at it afresh"}};
    for (const auto& [met, what] : cases) {
        SCOPED_TRACE(what);
        TempFolder data;
        test::FaultVfs vfs;
        EventWorld world(data.str());
        world.store.open_events_database_at_start();
        const std::string file = world.location.events_database->path();
        type_new_event(world.entry, "Adams");
        ASSERT_TRUE(world.store.save_event());
        std::string whole = test::bytes_in_file(file);
        ASSERT_GT(whole.size(), 3u * 4096);
        std::string expected;
        std::string adams_after = "Adams Leeds ";
        bool removed = false, begun = false;
        if (met == Met::copy_not_whole) {
            const std::size_t written = whole.size() - 2 * 4096;
            fs::remove(file);
            std::ofstream(file, std::ios::binary) << whole.substr(0, written);
            expected = "The database file '" + file + "' is shorter than its own header says: it holds " +
                       std::to_string(written) + " of its " + std::to_string(whole.size()) +
                       " bytes. Another program may still be writing it, or it was cut short; nothing was written "
                       "to it.";
        } else if (met == Met::nothing_as_the_journal_is_made) {
            vfs.on_open([&](const std::string& path) {
                if (!removed && path.ends_with("-journal")) removed = fs::remove(file);
            });
            expected = "The database file '" + file +
                       "' was moved or deleted while it was open; nothing was written to it.";
        } else {
            // Another program's copy, with Adams in York, written over the file's inode ...
            const std::string copy = data.folder() + "copy.mdb";
            fs::copy_file(file, copy);
            {
                sqlite3* other = nullptr;
                ASSERT_EQ(sqlite3_open(copy.c_str(), &other), SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(other, "UPDATE Events SET F_Place = 'York'", nullptr, nullptr, nullptr),
                          SQLITE_OK);
                sqlite3_close(other);
            }
            whole = test::bytes_in_file(copy);
            adams_after = "Adams York ";
            test::put_in_place(copy, file, PutInPlace::over_the_inode);
            // ... and its next copy begun as the program opens the file afresh to follow it.
            const std::string path = fs::canonical(file).string();
            vfs.on_opened([&, path, emptied = met == Met::emptied_as_it_is_read](const std::string& opened) {
                if (begun || opened != path) return;
                begun = true;
                std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(emptied ? 0 : 8192, '\0');
            });
            expected = "The database file '" + file +
                       "' changed as VELMORAK read it: another program is writing it, and it does not begin as a "
                       "database yet; nothing was read from it or written to it. Try again once the other program "
                       "has finished.";
        }
        type_new_event(world.entry, "Baker");
        world.messages.clear();
        EXPECT_FALSE(world.store.save_event());
        EXPECT_EQ(removed, met == Met::nothing_as_the_journal_is_made);
        EXPECT_EQ(begun, met == Met::emptied_as_it_is_read || met == Met::zeros_as_it_is_read);
        ASSERT_EQ(world.messages.shown().size(), 1u);
        EXPECT_EQ(world.messages.last().text,
                  expected + "\n\nThe event has not been saved. Press ADD EVENT again once the file can be written.");
        // The other program's copy is whole.
        begun = true;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
        world.messages.clear();
        EXPECT_TRUE(world.store.save_event()) << world.messages.last().text;
        EXPECT_EQ(events_and_check(file), adams_after + "; Baker Leeds ; check ok");
    }
}

// Another program removes the events file and copies a backup to its name just as the
// program opens the file afresh (it follows a copy moved to the name before): the file
// opened is the one the name leads to afterwards, so the save goes into it, and so does
// the next; none is refused as written to a file moved or deleted.
TEST(EventsFileReplaced, AFileReplacedAsTheProgramOpensItAfreshIsTheOneItWritesInto) {
    TempFolder data;
    test::FaultVfs vfs;
    EventWorld world(data.str());
    world.store.open_events_database_at_start();
    const std::string file = world.location.events_database->path();
    const std::string path = fs::canonical(file).string();
    type_new_event(world.entry, "Adams");
    ASSERT_TRUE(world.store.save_event());
    const std::string backup = data.folder() + "backup.mdb", moved = data.folder() + "moved.mdb";
    fs::copy_file(file, backup);
    fs::copy_file(file, moved);
    test::put_in_place(moved, file, PutInPlace::moved);
    bool replaced = false;
    vfs.on_opened([&](const std::string& opened) {
        if (replaced || opened != path) return;
        replaced = true;
        test::put_in_place(backup, file, PutInPlace::removed_and_copied);
    });
    for (const char* surname : {"Baker", "Clark"}) {
        type_new_event(world.entry, surname);
        world.messages.clear();
        EXPECT_TRUE(world.store.save_event()) << surname << ": " << world.messages.last().text;
    }
    EXPECT_TRUE(replaced);
    EXPECT_EQ(events_and_check(file), "Adams Leeds ; Baker Leeds ; Clark Leeds ; check ok");
}

// The monotonic clock in nanoseconds: one clock for this process and its children.
std::int64_t now_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// Another program puts a backup at the events file's name every 20 to 60 ms (a sync tool,
// a script restoring the file: writing it over the file as cp does, removing the file and
// copying the backup there, or moving a copy there) while the user adds events: each add
// goes into the file at the name or is refused saying what it met, naming the file, never
// as a bookmark that is not valid; once the other program has stopped, the next adds go
// into the file at the name. The other program is a process of its own, replacing the
// file a fixed number of times in a fixed pattern of waits, and noting when each
// replacement began and ended on the clock the adds note theirs with: an add that no
// replacement fell inside met a file at rest and must land, however slow the machine
// makes each add; one that a replacement fell inside may be refused, truly. A copy
// written over the file's own inode takes no lock, so an add's commit that crosses it
// leaves the file a mix of the two (no program can keep such a writer out): there an add
// at rest may be refused as the file is, damaged or shorter than its header, and the other
// program's last act puts a whole copy at the name, as a user restoring a backup would.
void expect_adds_go_on_while_another_program_keeps_replacing_the_file(PutInPlace how) {
    TempFolder data;
    EventWorld world(data.str());
    world.store.open_events_database_at_start();
    const std::string file = world.location.events_database->path();
    type_new_event(world.entry, "Adams");
    ASSERT_TRUE(world.store.save_event());
    const std::string backup = data.folder() + "backup.mdb", moved = data.folder() + "moved.mdb";
    fs::copy_file(file, backup);
    constexpr int kReplacements = 40;
    struct Noted {
        std::int64_t began[kReplacements];
        std::int64_t ended[kReplacements];
    };
    void* shared = ::mmap(nullptr, sizeof(Noted), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* noted = new (shared) Noted{};
    const pid_t replacer = ::fork();
    ASSERT_GE(replacer, 0);
    if (replacer == 0) {
        for (int i = 0; i < kReplacements; ++i) {
            ::usleep(static_cast<useconds_t>(20'000 + (i * 7919) % 40'000));
            std::error_code ignored;
            if (how == PutInPlace::moved) fs::copy_file(backup, moved, fs::copy_options::overwrite_existing, ignored);
            noted->began[i] = now_ns();
            switch (how) {
            case PutInPlace::over_the_inode:
                fs::copy_file(backup, file, fs::copy_options::overwrite_existing, ignored);
                break;
            case PutInPlace::removed_and_copied:
                fs::remove(file, ignored);
                fs::copy_file(backup, file, ignored);
                break;
            case PutInPlace::moved:
                fs::rename(moved, file, ignored);
                break;
            }
            noted->ended[i] = now_ns();
        }
        if (how == PutInPlace::over_the_inode) {
            std::error_code ignored;
            fs::remove(file, ignored);
            fs::copy_file(backup, file, ignored);
        }
        ::_exit(0);
    }
    struct Add {
        std::int64_t began = 0, ended = 0;
        bool landed = false;
        std::string refusal;
    };
    std::vector<Add> adds;
    const auto add = [&](const std::string& surname) {
        type_new_event(world.entry, surname);
        world.messages.clear();
        Add a;
        a.began = now_ns();
        a.landed = world.store.save_event();
        a.ended = now_ns();
        if (!a.landed) a.refusal = world.messages.shown().empty() ? "" : world.messages.last().text;
        adds.push_back(a);
    };
    for (int status = 0; ::waitpid(replacer, &status, WNOHANG) == 0;) add("Race" + std::to_string(adds.size()));
    // The other program has stopped: the adds go on landing at once.
    const std::size_t while_replacing = adds.size();
    for (int k = 0; k < 3; ++k) add("After" + std::to_string(k));

    // Each refusal says what the file at the name was as the add met it, and names it.
    const bool may_be_mixed = how == PutInPlace::over_the_inode;
    const std::string told_causes[] = {"while another file was being put at its name",
                                       "was written over or replaced just after",
                                       "was moved or deleted while",
                                       "is empty",
                                       "is shorter than its own header says",
                                       "changed as VELMORAK read it",
                                       "holds no table",
                                       may_be_mixed ? "is damaged" : "was moved or deleted while"};
    int straddling = 0, straddling_landed = 0, at_rest = 0;
    std::map<std::string, int> causes;
    std::string untold, refused_at_rest;
    for (std::size_t i = 0; i < adds.size(); ++i) {
        const Add& a = adds[i];
        int inside = 0;
        for (int r = 0; r < kReplacements; ++r)
            if (noted->began[r] < a.ended && noted->ended[r] > a.began) ++inside;
        if (inside > 0) {
            ++straddling;
            straddling_landed += a.landed;
        } else {
            ++at_rest;
            if (!a.landed && !may_be_mixed) refused_at_rest += "add " + std::to_string(i) + ": " + a.refusal + "\n";
        }
        if (a.landed) continue;
        ++causes[a.refusal.substr(0, a.refusal.find(':'))];
        if (a.refusal.find(file) == std::string::npos || a.refusal.find("bookmark") != std::string::npos ||
            std::none_of(std::begin(told_causes), std::end(told_causes),
                         [&](const std::string& cause) { return a.refusal.find(cause) != std::string::npos; }))
            untold += a.refusal + "\n";
    }
    std::ostringstream told;
    for (const auto& [cause, n] : causes) told << n << " x " << cause << "\n";
    EXPECT_EQ(untold, "");
    EXPECT_EQ(refused_at_rest, "") << "adds no replacement fell inside: " << at_rest;
    for (std::size_t i = while_replacing; i < adds.size(); ++i) EXPECT_TRUE(adds[i].landed) << adds[i].refusal;
    std::cout << test::way_named(how) << ": " << adds.size() << " adds: " << at_rest
              << " with no replacement inside; " << straddling << " with a replacement inside, "
              << straddling_landed << " of them landed; refused:\n"
              << told.str();
    ::munmap(shared, sizeof(Noted));
    // Once the file's state has settled (its time stamp step over), the next add still
    // goes into the file at the name.
    ::usleep(2'200'000);
    type_new_event(world.entry, "Zeta");
    world.messages.clear();
    EXPECT_TRUE(world.store.save_event()) << world.messages.last().text;
    const std::vector<std::string> names = test::surnames(file, "Events");
    EXPECT_NE(std::find(names.begin(), names.end(), "Zeta"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "After2"), names.end());
    const std::string checked = events_and_check(file);
    EXPECT_TRUE(checked.ends_with("check ok")) << checked;
}

TEST(EventsFileReplaced, AddsWhileAnotherProgramKeepsReplacingTheFileGoOnIntoTheFileAtTheName) {
    for (const PutInPlace how : test::kEveryWayOfPuttingInPlace) {
        SCOPED_TRACE(test::way_named(how));
        expect_adds_go_on_while_another_program_keeps_replacing_the_file(how);
    }
}

}  // namespace
}  // namespace velmorak
