// A hot rollback journal before its file is opened: moved aside where its header and first
// page prove it another file's; rolled back by SQLite, with nothing kept and nothing said,
// where the file is the program's own (the one it last had at the name, written by nothing
// since the save stopped); and otherwise rolled back apart from the file, the result judged by SQLite's whole check before one rename puts the
// result (or nothing) at the name, the file as it lay kept byte for byte. A save killed
// part-way is a child process killed at a write of the file. On the temporary folder's file
// system, on ramfs and on a full disk, in a mount namespace of the test's own.

#include "db_fixture.h"
#include "platform/db/sqlite_support.h"
#include "support/child_text.h"
#include "support/index_cell_damage.h"
#include "support/kill_at_call.h"
#include "support/other_process.h"
#include "support/own_mounts.h"
#include "support/replaced_files.h"
#include "support/file_size_limit.h"
#include "support/refused_syncs.h"
#include "support/small_disk.h"
#include "support/without_file_privileges.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorak::db {
namespace {

namespace fs = std::filesystem;
using test::integrity_of;
using testing::TempFolder;

using test::bytes_in_file;
using test::PutInPlace;

// What the program keeps of the files it writes, kept in memory for a test: the file it
// last had at each name, noted by the openings given these notes.
class MemoryNotes {
public:
    FileNotes notes() const {
        auto had = had_;
        return {[had](const std::string& path) {
                    LastSeen seen;
                    if (const auto it = had->find(key(path)); it != had->end()) seen.had = it->second;
                    return seen;
                },
                [had](const std::string& path, const FileHad& file) { (*had)[key(path)] = file; }};
    }

private:
    static std::string key(const std::string& path) { return fs::weakly_canonical(path).string(); }
    std::shared_ptr<std::map<std::string, FileHad>> had_ = std::make_shared<std::map<std::string, FileHad>>();
};

// The same kept in a file, so that what a process killed part-way noted reaches the next
// one: a line "DEVICE INODE BIRTH PUT PATH" a note, the last for a path counting.
class NotesInAFile {
public:
    explicit NotesInAFile(std::string file) : file_(std::move(file)) {}
    FileNotes notes() const {
        const std::string file = file_;
        return {[file](const std::string& path) {
                    LastSeen seen;
                    std::ifstream in(file);
                    FileHad had;
                    std::string name;
                    while (in >> had.device >> had.inode >> had.birth >> had.put_ns >> name)
                        if (name == key(path)) seen.had = had;
                    return seen;
                },
                [file](const std::string& path, const FileHad& had) {
                    std::ofstream(file, std::ios::app) << had.device << ' ' << had.inode << ' ' << had.birth << ' '
                                                       << had.put_ns << ' ' << key(path) << std::endl;
                }};
    }

private:
    static std::string key(const std::string& path) { return fs::weakly_canonical(path).string(); }
    std::string file_;
};

void add_people(Database& db, const char* prefix, int count, int number);

// A file of people "P00" .. "P39", numbered 1.
void make_people_file(const std::string& file, const FileNotes& notes = {}) {
    auto db = Database::create(file, notes);
    TableDef def;
    def.name = "People";
    def.fields = {{"Name", FieldType::Text, 20}, {"Number", FieldType::Long}};
    def.indexes = {{"Name", "Name", true, true}};
    db->create_table(def);
    add_people(*db, "P", 40, 1);
    db->close();
}

// People "P00" .. with a number each, added in one transaction.
void add_people(Database& db, const char* prefix, int count, int number) {
    Transaction t(db);
    auto rs = db.open_table("People");
    for (int i = 0; i < count; ++i) {
        rs->add_new();
        rs->set("Name", std::string(prefix) + (i < 10 ? "0" : "") + std::to_string(i));
        rs->set("Number", number);
        rs->update();
    }
    t.commit();
}

// Every person with their number, in name order: "P00=1 P01=1 ...".
std::string people_listed(Database& db) {
    std::string out;
    const std::vector<std::string> fields = {"Name", "Number"};
    db.open_table("People")->read_all("Name", fields, [&](std::span<const Value> v) {
        out += v[0].as_text() + "=" + v[1].as_text() + " ";
    });
    return out;
}

std::string people_of(const std::string& file) {
    auto db = Database::open(file);
    const std::string out = people_listed(*db);
    db->close();
    return out;
}

const char* put_back_name(std::optional<PutInPlace> how) { return how ? test::way_named(*how) : "no copy put back"; }

// A save killed part-way on `file` (in a child, at the `at_write`-th write of the file): the
// change of the last `people` people's numbers to 99, left in the journal.
bool kill_a_save_of(const std::string& file, int at_write = 2, int people = 20, const FileNotes& notes = {}) {
    const auto child = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file, at_write));
        auto db = Database::open(file, notes);
        Transaction t(*db);
        auto rs = db->open_table("People");
        rs->set_index("Name");
        rs->move_last();
        for (int i = 0; i < people && !rs->bof(); ++i) {
            rs->edit();
            rs->set("Number", 99);
            rs->update();
            rs->move_previous();
        }
        t.commit();
        return std::string("not killed");
    });
    return child && WIFSIGNALED(child->status) && fs::exists(file + "-journal");
}

// What an opening did with a hot journal, as a text, with what it kept checked against the
// journal's bytes and the file's as they lay before the opening.
std::string what_became_of_the_journal(const std::optional<JournalMet>& met, const std::string& journal_bytes,
                                       const std::string& file_bytes) {
    if (!met) return "rolled back by SQLite, nothing kept";
    using Outcome = JournalMet::Outcome;
    std::ostringstream out;
    switch (met->outcome) {
    case Outcome::set_aside: out << "journal set aside"; break;
    case Outcome::rolled_back: out << "rolled back apart, the result put at the name"; break;
    case Outcome::rolled_back_damaged: out << "rolled back apart into damage, as the file was: the result put at the name"; break;
    case Outcome::file_kept: out << "rolled back apart into damage, the file kept as it lay"; break;
    case Outcome::copies_untold: out << "no journal, copies named"; break;
    }
    if (!met->kept_as.empty() && bytes_in_file(met->kept_as) != journal_bytes) out << " (the journal's bytes changed)";
    if (!met->file_copy.empty() &&
        (bytes_in_file(met->file_copy) != file_bytes || met->file_copy_size != file_bytes.size()))
        out << " (the copy is not the file as it lay)";
    return out.str();
}

// What lies beside a file under names that begin with its own: the journal, kept copies,
// working copies, with their dates and process ids written as STAMP and PID. "" for none.
std::string beside(const std::string& file) {
    static const std::regex stamp(R"(\d{4}-\d{2}-\d{2}-\d{6})"), pid(R"((rolling-back-|unfinished-|untold-)\d+)");
    const std::string name = fs::path(file).filename().string();
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path())) {
        const std::string other = entry.path().filename().string();
        if (other == name || !other.starts_with(name)) continue;
        found.push_back(std::regex_replace(std::regex_replace(other, stamp, "STAMP"), pid, "$1PID"));
    }
    std::sort(found.begin(), found.end());
    std::string text;
    for (const std::string& f : found) text += (text.empty() ? "" : ", ") + f;
    return text;
}

// The outcome as a text: what the opening after the kill did with the journal, what lies
// beside the file, and what the file then holds, compared with the backup and with the file
// before the killed save. The file is noted by every opening, as the program notes it.
std::string killed_save_then(const fs::path& folder, std::optional<PutInPlace> how) {
    const MemoryNotes notes;
    const std::string file = (folder / "people.mdb").string();
    const std::string backup = (folder / "backup.mdb").string();
    make_people_file(file, notes.notes());
    fs::copy_file(file, backup);
    const std::string backed_up = people_of(backup);
    // The file goes on after its backup: more people, another number for some.
    std::string before_save;
    {
        auto db = Database::open(file, notes.notes());
        add_people(*db, "Q", 40, 2);
        auto rs = db->open_table("People");
        rs->set_index("Name");
        for (int i = 0; i < 3; ++i) {
            rs->edit();
            rs->set("Number", 7);
            rs->update();
            rs->move_next();
        }
        before_save = people_listed(*db);
        db->close();
    }
    // A save killed part-way: the second write of the file itself, after the journal and
    // the file's first page were written.
    if (!kill_a_save_of(file, 2, 20, notes.notes())) return "the save was not killed, or left no journal";
    const std::string journal = file + "-journal";
    const std::string journal_bytes = bytes_in_file(journal);

    if (how) test::put_in_place(backup, file, *how);

    std::ostringstream out;
    const std::string as_put = bytes_in_file(file);
    auto db = Database::open(file, notes.notes());
    out << what_became_of_the_journal(db->take_journal_met(), journal_bytes, as_put);
    if (const std::string there = beside(file); !there.empty()) out << "; beside it: " << there;
    const std::string check = db->quick_check();
    if (check != "ok") out << ", damaged: " << check;
    const std::string now = people_listed(*db);
    out << (now == backed_up ? "; holds the backup" : now == before_save ? "; holds the file before the save" : "; holds a mix");
    db->close();
    return out.str();
}

// Each way of putting the backup back, and none: what went wrong, "" when nothing did.
std::string killed_save_failures(const fs::path& folder) {
    const std::pair<std::optional<PutInPlace>, const char*> cases[] = {
        {std::nullopt, "rolled back by SQLite, nothing kept; holds the file before the save"},
        {PutInPlace::over_the_inode, "journal set aside; beside it: people.mdb-journal.not-of-this-file-STAMP; holds the backup"},
        {PutInPlace::removed_and_copied, "journal set aside; beside it: people.mdb-journal.not-of-this-file-STAMP; holds the backup"},
        {PutInPlace::moved, "journal set aside; beside it: people.mdb-journal.not-of-this-file-STAMP; holds the backup"},
    };
    std::ostringstream failures;
    int n = 0;
    for (const auto& [how, expected] : cases) {
        const fs::path case_folder = folder / std::to_string(n++);
        fs::create_directories(case_folder);
        const std::string got = killed_save_then(case_folder, how);
        if (got != expected) failures << put_back_name(how) << ": " << got << "\n";
    }
    return failures.str();
}

TEST(JournalCheck, AJournalRollsBackOnlyIntoTheFileItWasMadeFor) {
    TempFolder folder;
    EXPECT_EQ(killed_save_failures(folder.path()), "") << "on the temporary folder";
}

TEST(JournalCheck, AJournalRollsBackOnlyIntoTheFileItWasMadeForOnRamfs) {
    TempFolder folder;
    const auto told = test::with_own_mounts([&]() -> std::optional<std::string> {
        if (::mount("ramfs", folder.path().c_str(), "ramfs", 0, nullptr) != 0) return std::nullopt;
        return killed_save_failures(folder.path());
    });
    if (!told) GTEST_SKIP() << "this system refuses a mount namespace or ramfs";
    EXPECT_EQ(*told, "") << "on ramfs";
}

std::uint32_t change_counter_of(const std::string& file) {
    const std::string b = bytes_in_file(file);
    return b.size() < 28 ? 0 : static_cast<std::uint32_t>(static_cast<unsigned char>(b[24])) << 24 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(b[25])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(b[26])) << 8 |
                                   static_cast<unsigned char>(b[27]);
}

// A file as a check finds it: device, inode and change counter.
LastChecked checked_now(const std::string& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return LastChecked{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                       change_counter_of(file)};
}

// A save killed part-way, then the folder's files copied to another folder and back to
// their own names in either order (`cp -a`, tar, a sync tool or a restore may put the
// journal down first): the file at the name is another file than the one the program had.
// With or without a note of that file, the journal is rolled back apart from the file: the
// file is sound and holds what it held before the save, the file as it lay is kept byte for
// byte beside it, and nothing else is left there.
TEST(JournalCheck, AKilledSavesFolderCopiedAwayAndBackInEitherOrderRollsBackApartFromTheFile) {
    const std::pair<bool, bool> journal_first_and_noted[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& [journal_first, noted] : journal_first_and_noted) {
        SCOPED_TRACE(journal_first ? "journal put back first" : "file put back first");
        SCOPED_TRACE(noted ? "the file the program had noted" : "nothing noted");
        TempFolder folder;
        const MemoryNotes notes;
        const FileNotes kept = noted ? notes.notes() : FileNotes{};
        const std::string file = folder.file("people.mdb"), journal = file + "-journal";
        make_people_file(file, kept);
        const std::string before = people_of(file);
        ASSERT_TRUE(kill_a_save_of(file, 2, 20, kept));
        const std::string journal_bytes = bytes_in_file(journal), file_bytes = bytes_in_file(file);
        const fs::path away = folder.path() / "away";
        fs::create_directories(away);
        for (const std::string& name : {file, journal}) {
            fs::copy_file(name, away / fs::path(name).filename());
            fs::remove(name);
        }
        const std::string first = journal_first ? journal : file, second = journal_first ? file : journal;
        ::usleep(20'000);  // births told apart on any file system's clock
        fs::copy_file(away / fs::path(first).filename(), first);
        ::usleep(20'000);
        fs::copy_file(away / fs::path(second).filename(), second);
        auto db = Database::open(file, kept);
        EXPECT_EQ(what_became_of_the_journal(db->take_journal_met(), journal_bytes, file_bytes),
                  "rolled back apart, the result put at the name");
        EXPECT_EQ(beside(file), "people.mdb.before-rollback-STAMP");
        EXPECT_EQ(db->quick_check(), "ok");
        EXPECT_EQ(people_listed(*db), before);
        db->close();
        EXPECT_EQ(integrity_of(file), "ok");
    }
}

// A copy one commit ahead of the journal's first page (the file before the killed save,
// with one more commit made elsewhere), put at the name beside the killed save's journal
// after the save stopped, as a person puts a backup back: its change counter and page size
// are what the journal's file could have, so the journal is rolled back, but never into the
// copy as it lies. Written over the file's own inode (the same device, inode and birth time
// as the file the program had), removed and copied, or moved there, it is a file written
// since the save stopped, or another file: the journal is rolled back apart from it, the file
// at the name is sound by SQLite's whole check, and the copy as it was put there is kept byte
// for byte (beside it, or as the file itself) and named, the message saying what VELMORAK
// knew and that the result may mix the two. Written over the inode while the save's own
// writes could still be going on (within kOwnSaveSpanNs of the journal's last write), it
// counts as the program's own file and SQLite rolls it back. At several points of the killed
// save, each way of putting the copy there.
TEST(JournalCheck, ACopyPutBesideAKilledSavesJournalAfterTheSaveStoppedIsKeptByteForByteHoweverItIsPutThere) {
    // The killed save changes the numbers of the last `people` people.
    const std::pair<int, int> saves_and_kill_points[] = {{20, 2}, {20, 3}, {1540, 2}, {1540, 5}, {1540, 8}};
    for (const auto& [people, kill_at] : saves_and_kill_points) {
        for (const PutInPlace how : test::kEveryWayOfPuttingInPlace) {
            for (const bool later : {true, false}) {
                if (!later && how != PutInPlace::over_the_inode) continue;
                SCOPED_TRACE(std::string(test::way_named(how)) + (later ? " after the save stopped" : " at once") +
                             ", a save of " + std::to_string(people) + " killed at write " + std::to_string(kill_at));
                TempFolder folder;
                const MemoryNotes notes;
                const std::string file = folder.file("people.mdb"), copy = folder.file("copy.mdb");
                make_people_file(file, notes.notes());
                {
                    auto db = Database::open(file, notes.notes());
                    add_people(*db, "Q", 1500, 2);  // more pages, so that a save writes several
                    db->close();
                }
                const std::uint32_t counter = change_counter_of(file);
                fs::copy_file(file, copy);
                {
                    auto db = Database::open(copy);
                    add_people(*db, "B", 600, 3);
                    db->close();
                }
                ASSERT_EQ(change_counter_of(copy), counter + 1);
                const std::string copied = bytes_in_file(copy);
                ASSERT_TRUE(kill_a_save_of(file, kill_at, people, notes.notes()));
                if (later) test::save_stopped_seconds_ago(file + "-journal", 5);
                test::put_in_place(copy, file, how);
                std::shared_ptr<Database> db;
                ASSERT_NO_THROW(db = Database::open(file, notes.notes()));
                const std::optional<JournalMet> met = db->take_journal_met();
                db->close();
                EXPECT_FALSE(fs::exists(file + "-journal"));
                if (!later) {
                    EXPECT_FALSE(met) << "within a commit's time of the save: SQLite's rollback, nothing kept";
                    EXPECT_EQ(beside(file), "");
                    continue;
                }
                ASSERT_TRUE(met) << "the journal was rolled back into the copy with nothing kept";
                EXPECT_EQ(met->not_own, how == PutInPlace::over_the_inode ? NotOwn::written_since : NotOwn::another_file);
                EXPECT_EQ(integrity_of(file), "ok");
                const std::string told = journal_met_text(file, *met);
                // What VELMORAK knows, and no guess at who changed the file.
                const std::regex known(how == PutInPlace::over_the_inode
                                           ? R"(was changed \d+\.\d s after the save's last write \(by a copy written )"
                                             R"(over it, another program or a touch\))"
                                           : "is not the one VELMORAK last had there");
                EXPECT_TRUE(std::regex_search(told, known)) << told;
                if (met->outcome == JournalMet::Outcome::rolled_back) {
                    EXPECT_EQ(told.find("backup"), std::string::npos) << told;
                    EXPECT_TRUE(bytes_in_file(met->file_copy) == copied) << "the copy as put there is nowhere";
                    EXPECT_NE(told.find(met->file_copy), std::string::npos) << told;
                    EXPECT_NE(told.find("may now mix that copy with the journal's pages"), std::string::npos) << told;
                } else {
                    EXPECT_EQ(met->outcome, JournalMet::Outcome::file_kept);
                    EXPECT_TRUE(bytes_in_file(file) == copied) << "the copy as put there is nowhere";
                    EXPECT_NE(told.find(met->kept_as), std::string::npos) << told;
                }
            }
        }
    }
}

// Another program's update of every number (no index holds them) killed part-way, at its
// second write of the file: its journal holds the first page and the table's pages alone.
bool kill_an_update_of_the_numbers(const std::string& file) {
    const auto child = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file, 2));
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "UPDATE People SET Number = 99", nullptr, nullptr, nullptr);
        return std::string("not killed");
    });
    return child && WIFSIGNALED(child->status) && fs::exists(file + "-journal");
}

// The people file of 40, and a copy of it one commit ahead whose commit renamed P05 to X05,
// put at the name (rm and cp) beside the journal of another program's update of the
// numbers on the file, killed part-way: the journal's pages of the table, rolled back into
// the copy, hold P05 where the copy's index holds X05. Every page is sound (SQLite's quick check
// finds nothing), but the index is out of step with its rows, which only the whole check
// sees: that is damage. Where the copy as it lay is sound, it stays at the name and the
// journal goes aside; where the copy carries damage of its own (an index cell's row id
// wrong), the rollback stands, and the message names both. A backup's copy made before the
// opening is decided the same way on copies, the file and its journal left byte for byte.
TEST(JournalCheck, ARollbackThatPutsAnIndexOutOfStepWithItsRowsIsDamageThatOnlyASoundFileAsItLayOutweighs) {
    for (const bool copy_damaged : {false, true}) {
        SCOPED_TRACE(copy_damaged ? "the copy with damage of its own" : "a sound copy");
        TempFolder folder;
        const std::string file = folder.file("people.mdb"), copy = folder.file("copy.mdb");
        make_people_file(file);
        fs::copy_file(file, copy);
        {
            auto db = Database::open(copy);
            auto rs = db->open_table("People");
            rs->set_index("Name");
            rs->seek("=", {Value(std::string("P05"))});
            ASSERT_FALSE(rs->no_match());
            rs->edit();
            rs->set("Name", "X05");
            rs->update();
            db->close();
        }
        if (copy_damaged) {
            ASSERT_EQ(test::give_an_index_cell_a_wrong_row_id(copy, "People"), "");
        }
        const std::string copy_check = integrity_of(copy);
        ASSERT_EQ(copy_check == "ok", !copy_damaged) << copy_check;
        const std::string copied = bytes_in_file(copy);
        ASSERT_TRUE(kill_an_update_of_the_numbers(file));
        const std::string journal_bytes = bytes_in_file(file + "-journal");
        test::put_in_place(copy, file, PutInPlace::removed_and_copied);
        const std::string backup = folder.file("backup.mdb");
        const std::optional<JournalCopied> backed_up = copy_with_journal_rolled_back(file, backup);
        ASSERT_TRUE(backed_up);
        EXPECT_TRUE(bytes_in_file(file) == copied && bytes_in_file(file + "-journal") == journal_bytes);
        EXPECT_EQ(beside(backup), "") << "no working copy left";
        if (!copy_damaged) {
            EXPECT_EQ(backed_up->outcome, JournalCopied::Outcome::not_of_file);
            EXPECT_NE(backed_up->why.find("missing from index"), std::string::npos) << backed_up->why;
            EXPECT_TRUE(bytes_in_file(backup) == copied) << "the backup holds the file as it lay";
        } else {
            EXPECT_EQ(backed_up->outcome, JournalCopied::Outcome::rolled_back);
            EXPECT_NE(integrity_of(backup), "ok");
        }
        auto db = Database::open(file);
        const std::optional<JournalMet> met = db->take_journal_met();
        db->close();
        ASSERT_TRUE(met);
        const std::string told = journal_met_text(file, *met);
        if (!copy_damaged) {
            EXPECT_EQ(what_became_of_the_journal(met, journal_bytes, copied),
                      "rolled back apart into damage, the file kept as it lay");
            EXPECT_NE(met->why.find("missing from index"), std::string::npos) << met->why;
            EXPECT_TRUE(bytes_in_file(file) == copied) << "the copy as it lay is not at the name";
            EXPECT_EQ(beside(file), "people.mdb-journal.not-of-this-file-STAMP");
        } else {
            EXPECT_EQ(what_became_of_the_journal(met, journal_bytes, copied),
                      "rolled back apart into damage, as the file was: the result put at the name");
            EXPECT_EQ(met->damage_as_it_lay, copy_check);
            EXPECT_NE(told.find(met->why), std::string::npos) << told;
            EXPECT_NE(told.find(copy_check), std::string::npos) << told;
            EXPECT_EQ(beside(file), "people.mdb.before-rollback-STAMP");
            EXPECT_FALSE(fs::exists(file + "-journal"));
        }
    }
}

// How the opening of a file with nothing noted beside its killed save's journal met too
// little room for the copies it keeps first.
enum class NoRoom { full_disk, full_disk_but_the_files_copy, file_size_limit, quota_at_sync };

const char* no_room_named(NoRoom how) {
    switch (how) {
    case NoRoom::full_disk: return "no room for a copy";
    case NoRoom::full_disk_but_the_files_copy: return "room for the file's copies, not the journal's";
    case NoRoom::file_size_limit: return "a file-size limit below the file's size (EFBIG)";
    case NoRoom::quota_at_sync: return "a quota met as the copy is synced (EDQUOT)";
    }
    return "";
}

// "1,234,567".
std::string with_commas(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// Whether a refusal for want of room says what was met in its own words: a full disk with
// what the copies need and what is free, each also in a unit that shows it (never "0.0 MB");
// a quota as a quota; a file-size limit naming the limit (`limit` bytes) and the copy's size.
// None says the file is damaged, and only the full disk tells the user to make room on it.
std::string said_of_no_room(NoRoom how, const std::string& told, std::uint64_t limit) {
    const std::string not_undone = "The unfinished save was not undone, because ";
    std::vector<std::string> words;
    if (how == NoRoom::full_disk || how == NoRoom::full_disk_but_the_files_copy)
        words = {not_undone + "there is no room on the disk to keep the file as it lies first: the copies need ",
                 " are free. The file and the journal are left as they are", "Make room on the disk, then open the file again."};
    else if (how == NoRoom::quota_at_sync)
        words = {not_undone + "the disk quota of the user VELMORAK runs as (", ") is reached on the disk of the folder ",
                 "Make room within the quota (delete files of that user on that disk) or have the quota raised"};
    else
        words = {not_undone + "VELMORAK may write no file larger than " + with_commas(limit) + " bytes (",
                 "), the file-size limit it was started with (ulimit -f), and the copy of the file as it lies, which it "
                 "keeps first, needs ",
                 "Start VELMORAK without that limit, or with one above the file's size, then open the file again."};
    for (const std::string& said : words)
        if (told.find(said) == std::string::npos) return "refused without \"" + said + "\": " + told;
    const bool full = how == NoRoom::full_disk || how == NoRoom::full_disk_but_the_files_copy;
    for (const std::string wrong : {"damage", "(0.0 ", full ? "quota" : "room on the disk", full ? "limit" : "are free"})
        if (told.find(wrong) != std::string::npos) return "refused, saying \"" + wrong + "\": " + told;
    static const std::regex sizes(R"([\d,]+ bytes \(\d+\.\d (KB|MB)\))");
    if (!std::regex_search(told, sizes)) return "refused, no size in a unit that shows it: " + told;
    return "refused, saying so";
}

// A file whose killed save left a journal of several pages, opened with nothing noted where
// the copies meet `how`; then opened again with room: what each opening did, said and left.
std::string opened_with_little_room(const std::string& folder, NoRoom how) {
    const std::string file = folder + "/people.mdb", journal = file + "-journal";
    make_people_file(file);
    {
        auto db = Database::open(file);
        add_people(*db, "Q", 400, 2);
        db->close();
    }
    const std::string before = people_of(file);
    if (!kill_a_save_of(file, 2, 400)) return "the save was not killed";
    const std::string journal_bytes = bytes_in_file(journal), file_bytes = bytes_in_file(file);
    if (journal_bytes.size() <= 4096) return "the journal is too small to tell the cases apart";
    const std::uint64_t limit = how == NoRoom::file_size_limit ? file_bytes.size() / 2 : 1ull << 40;
    const auto open_it = [&]() -> std::string {
        try {
            auto db = Database::open(file);
            const std::optional<JournalMet> met = db->take_journal_met();
            db->close();
            return "opened: " + what_became_of_the_journal(met, journal_bytes, file_bytes);
        } catch (const RuntimeError& e) {
            const std::string told = e.description();
            if (e.number() != detail::journal_undecided ||
                told.find("VELMORAK has no note of this file at this name") == std::string::npos)
                return "refused: " + told;
            return said_of_no_room(how, told, limit);
        }
    };
    std::ostringstream out;
    if (how == NoRoom::full_disk || how == NoRoom::full_disk_but_the_files_copy) {
        // Room for both copies of the file but not for the journal's, or not for the first copy.
        const std::uintmax_t room = how == NoRoom::full_disk_but_the_files_copy ? 2 * file_bytes.size() + 4096
                                                                               : file_bytes.size() / 2;
        if (!test::leave_room_on_disk(folder, room)) return "the disk did not fill";
        out << open_it();
    } else {
        out << test::with_file_size_limit(limit, [&] {
            if (how == NoRoom::quota_at_sync && !test::refuse_every_sync(EDQUOT)) return std::string("no sync refused");
            return open_it();
        });
    }
    const bool untouched = bytes_in_file(file) == file_bytes && bytes_in_file(journal) == journal_bytes;
    out << (untouched ? "; the file and its journal untouched" : "; the file or its journal changed");
    if (const std::string there = beside(file); there != "people.mdb-journal") out << "; beside it: " << there;
    // Room made: the next opening takes the copy path.
    fs::remove(fs::path(folder) / "filler");
    out << "; with room, " << open_it();
    out << (people_of(file) == before ? ", holds the file before the save" : ", holds something else");
    if (const std::string check = integrity_of(file); check != "ok") out << "; damaged: " << check;
    return out.str();
}

// Where there is no room for the copies of a file the program cannot take as its own (a full
// disk, whatever the copies got to; a file-size limit; a quota met as the copy is synced),
// nothing is touched: the file and its journal stay byte for byte, nothing is left beside
// them, and the opening is refused, saying that the save was not undone and why, each kind
// in its own words (the room the copies need and the room free, the quota, the limit),
// never that the file is damaged. With room made, the next opening rolls the journal back
// apart from the file.
TEST(JournalCheck, WhereThereIsNoRoomForTheCopiesNothingIsTouchedAndTheOpeningIsRefusedSayingSo) {
    for (const NoRoom how : {NoRoom::full_disk, NoRoom::full_disk_but_the_files_copy, NoRoom::file_size_limit,
                             NoRoom::quota_at_sync}) {
        SCOPED_TRACE(no_room_named(how));
        TempFolder folder;
        const auto told = test::on_a_small_disk(folder.path(), 8 << 20, [&] {
            return opened_with_little_room(folder.path().string(), how);
        });
        if (!told) GTEST_SKIP() << "this system refuses a mount namespace or tmpfs, so no full disk";
        EXPECT_EQ(*told, "refused, saying so; the file and its journal untouched; with room, opened: "
                         "rolled back apart, the result put at the name, holds the file before the save");
    }
}

// What keeps the folder of a file whose own save was killed from being written at the next
// opening: its file system remounted read-only (as ext4 remounts itself after a disk error),
// or the folder's or the file's permissions, met by a process without the administrator's
// privileges.
enum class Unwritable { file_system_read_only, folder_permissions, file_permissions };

// A save of the program's own killed part-way, then an opening while the folder, or the
// file, cannot be written: what it said, and what became of the file; then again once they
// can be written. In a mount namespace of the test's own, on a disk of its own.
std::string own_save_killed_then_unwritable(const fs::path& folder, Unwritable how) {
    const MemoryNotes notes;
    const std::string file = (folder / "people.mdb").string(), journal = file + "-journal";
    make_people_file(file, notes.notes());
    const std::string before = people_of(file);
    if (!kill_a_save_of(file, 2, 20, notes.notes())) return "the save was not killed";
    const std::string file_bytes = bytes_in_file(file), journal_bytes = bytes_in_file(journal);
    const auto open_it = [&]() -> std::string {
        try {
            auto db = Database::open(file, notes.notes());
            const std::optional<JournalMet> met = db->take_journal_met();
            const std::string listed = people_listed(*db);
            db->close();
            return "opened: " + what_became_of_the_journal(met, journal_bytes, file_bytes) +
                   (listed == before ? ", holds the file before the save" : ", holds something else");
        } catch (const RuntimeError& e) {
            return "refused (" + std::to_string(e.number()) + "): " + e.description();
        }
    };
    std::string told;
    switch (how) {
    case Unwritable::file_system_read_only:
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return "not remounted";
        told = open_it();
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, nullptr) != 0) return "not remounted for writing";
        break;
    case Unwritable::folder_permissions:
    case Unwritable::file_permissions: {
        const fs::path taken = how == Unwritable::folder_permissions ? folder : fs::path(file);
        const fs::perms had = fs::status(taken).permissions();
        fs::permissions(taken, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        const auto child = test::text_from_child([&] {
            return test::give_up_file_privileges() ? open_it() : std::string("privileges kept");
        });
        fs::permissions(taken, had);
        told = child ? child->text : "no child";
        break;
    }
    }
    std::ostringstream out;
    out << told;
    const bool untouched = bytes_in_file(file) == file_bytes && bytes_in_file(journal) == journal_bytes;
    out << (untouched ? "; the file and its journal untouched" : "; the file or its journal changed");
    if (const std::string there = beside(file); there != "people.mdb-journal") out << "; beside it: " << there;
    out << "; once writable, " << open_it();
    if (const std::string there = beside(file); !there.empty()) out << "; beside it: " << there;
    return out.str();
}

// The program's own save killed, then the folder's file system read-only, or the folder or
// the file not writable: the save cannot be undone yet. The opening writes nothing and is
// refused saying so, naming what cannot be written and how to make it writable, the file and
// its journal left as they are; it never calls the file damaged nor advises putting back a
// backup, which would lose the last saves. Once the folder can be written again, the next
// opening rolls the save back as SQLite does, with nothing kept and nothing said.
TEST(JournalCheck, AnOwnSaveKilledWhereTheFolderThenCannotBeWrittenIsLeftAsItIsUntilItCanThenUndoneSilently) {
    const std::pair<Unwritable, const char*> cases[] = {
        {Unwritable::file_system_read_only, "the folder FOLDER cannot be written (its file system is mounted read-only). "
                                            "The file and the journal are left as they are, and the file was not "
                                            "opened. Make the folder writable again (mount its file system for "
                                            "writing), then open the file again: the save is then undone."},
        {Unwritable::folder_permissions, "the folder FOLDER cannot be written (its permissions do not let VELMORAK "
                                         "write in it). The file and the journal are left as they are, and the file "
                                         "was not opened. Give the folder FOLDER permissions that let VELMORAK write "
                                         "in it, then open the file again: the save is then undone."},
        {Unwritable::file_permissions, "the file cannot be written (its permissions do not let VELMORAK write it). "
                                       "The file and the journal are left as they are, and the file was not opened. "
                                       "Give the file permissions that let VELMORAK write it, then open the file "
                                       "again: the save is then undone."},
    };
    for (const auto& [how, words] : cases) {
        SCOPED_TRACE(words);
        TempFolder folder;
        const auto told = test::with_own_mounts([&]() -> std::optional<std::string> {
            if (::mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=8m") != 0) return std::nullopt;
            return own_save_killed_then_unwritable(folder.path(), how);
        });
        if (!told) GTEST_SKIP() << "this system refuses a mount namespace or tmpfs";
        std::string expected = words;
        const std::string at = fs::canonical(folder.path()).string();
        for (std::size_t p; (p = expected.find("FOLDER")) != std::string::npos;) expected.replace(p, 6, at);
        const std::string file = at + "/people.mdb";
        EXPECT_EQ(*told, "refused (3045): Beside the database file '" + file + "' lies the rollback journal " + file +
                             "-journal, which a save that did not finish left. The unfinished save cannot be undone "
                             "yet: " + expected + "; the file and its journal untouched; once writable, opened: "
                             "rolled back by SQLite, nothing kept, holds the file before the save");
    }
}

// A file of people large enough that an update of the numbers of the people "R…" spills
// pages from a page cache of ten pages into the file before its commit (the journal then
// synced without the first page, which only the commit changes: each number keeps its
// size, so no page is added or freed).
void make_large_people_file(const std::string& file) {
    make_people_file(file);
    auto db = Database::open(file);
    for (int n = 0; n < 20; ++n) add_people(*db, ("R" + std::to_string(n) + "_").c_str(), 200, 4);
    db->close();
}

// Begins that update (4 to 99) on a connection of its own (the default file-system layer: the
// fault shim where a test has one), up to where its pages spill.
sqlite3* spill_an_update_of_every_number(const std::string& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(raw, "PRAGMA cache_size = 10; BEGIN; UPDATE People SET Number = 99 WHERE Number = 4;", nullptr, nullptr, nullptr);
    return raw;
}

// A killed save whose journal lacks the first page (killed at the first write of the file,
// the cache's spill) is the file's own: opened as the file the program had, it rolls back.
// Had a check found it with a higher change counter at the same inode, the file would be
// older than that, and the journal would be set aside: that is the case checked.
TEST(JournalCheck, AJournalWithoutTheFirstPageRollsBackIntoTheFileTheProgramLastHad) {
    TempFolder folder;
    const std::string file = folder.file("people.mdb");
    make_large_people_file(file);
    const std::string before = people_of(file);
    const LastSeen seen{file_had(file), checked_now(file)};
    const auto child = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file, 1));
        spill_an_update_of_every_number(file);
        return std::string("not killed");
    });
    ASSERT_TRUE(child && WIFSIGNALED(child->status)) << (child ? child->text : "no child");
    ASSERT_TRUE(fs::exists(file + "-journal"));
    LastSeen later = seen;
    ++later.checked->change_counter;
    const std::string older = journal_not_of_file(file, file + "-journal", later);
    ASSERT_NE(older.find("older than the one the program last saw"), std::string::npos) << older;
    EXPECT_FALSE(settle_hot_journal(file, seen));
    EXPECT_TRUE(fs::exists(file + "-journal")) << "left to SQLite's rollback at the opening";
    auto db = Database::open(file);
    EXPECT_FALSE(fs::exists(file + "-journal"));
    EXPECT_EQ(people_listed(*db), before);
    db->close();
}

// A copy with the change counter of the journal's first page but another first page (its
// header changed by hand, the counter kept), written over the file's inode, is not the
// journal's file: the journal is moved aside and the copy opens as it is.
TEST(JournalCheck, ACopyWithTheJournalsCounterButAnotherFirstPageDoesNotTakeTheJournal) {
    TempFolder folder;
    const std::string file = folder.file("people.mdb"), copy = folder.file("copy.mdb");
    make_people_file(file);
    fs::copy_file(file, copy);
    {
        std::fstream f(copy, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(60);  // the header's user version, which nothing of the program reads
        f.write("\0\0\0\7", 4);
    }
    const std::string copied = people_of(copy);
    ASSERT_EQ(change_counter_of(copy), change_counter_of(file));
    ASSERT_TRUE(kill_a_save_of(file));
    test::put_in_place(copy, file, PutInPlace::over_the_inode);
    auto db = Database::open(file);
    const std::optional<JournalMet> met = db->take_journal_met();
    ASSERT_TRUE(met) << "the journal was rolled back into the copy";
    EXPECT_EQ(met->outcome, JournalMet::Outcome::set_aside);
    EXPECT_NE(met->why.find("first page is not the one"), std::string::npos);
    EXPECT_EQ(db->quick_check(), "ok");
    EXPECT_EQ(people_listed(*db), copied);
    db->close();
}

// A journal that another connection is writing now (its pages spilled, so that the journal
// has records and is synced) is its own, live: never settled, whatever stands at the name,
// even where the file looks older than a check last found it (the same inode, a higher
// change counter then) or is another file than the one the program had.
TEST(JournalCheck, ALiveJournalIsLeftToItsWriter) {
    TempFolder folder;
    const std::string file = folder.file("live.mdb");
    make_large_people_file(file);
    LastChecked checked = checked_now(file);
    checked.change_counter = 0xFFFFFFFFu;
    const FileHad had = file_had(file);
    sqlite3* writer = spill_an_update_of_every_number(file);
    ASSERT_TRUE(fs::exists(file + "-journal"));
    for (const LastSeen& last : {LastSeen{had, checked}, LastSeen{FileHad{had.device, had.inode + 1, 0}, std::nullopt}}) {
        EXPECT_EQ(journal_not_of_file(file, file + "-journal", last), "");
        EXPECT_FALSE(settle_hot_journal(file, last));
    }
    EXPECT_EQ(beside(file), "live.mdb-journal");
    EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(writer);
    EXPECT_EQ(people_of(file).find("=4 "), std::string::npos);  // the writer's commit went through
}

// A named pipe where a database file's journal goes (or a link leading to one): SQLite opens a
// journal it finds to read it, and an opening of a pipe for reading waits for a writer that
// never comes. The layer's opening is refused naming the pipe (3045); a plain connection of the
// layer, as every other reader opens a file and as an opening meets a pipe put there after its
// check, is refused by SQLite with the pipe noted as the file it could not open. Neither waits (a child ended after ten seconds fails the test), and the file and the
// pipe are left as they are.
TEST(JournalCheck, ANamedPipeWhereAJournalGoesIsRefusedByEveryOpeningWithoutAWait) {
    for (const bool through_a_link : {false, true}) {
        SCOPED_TRACE(through_a_link ? "a link leading to a pipe" : "a pipe");
        TempFolder folder;
        const std::string file = folder.file("people.mdb"), journal = file + "-journal";
        make_numbers_file(file);
        const std::string pipe = through_a_link ? folder.file("pipe") : journal;
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        if (through_a_link) fs::create_symlink(pipe, journal);
        const std::string bytes = bytes_in_file(file);
        const auto told = test::text_from_child([&] {
            ::alarm(10);
            std::string out;
            try {
                Database::open(file);
                out = "opened";
            } catch (const RuntimeError& refused) {
                out = std::to_string(refused.number()) + " " + refused.description();
            }
            sqlite3* plain = detail::open_plain_handle(file, SQLITE_OPEN_READONLY);
            if (!plain) return out + "\nnot opened";
            const int rc = sqlite3_exec(plain, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            sqlite3_close_v2(plain);
            const std::optional<RefusedOpening> refused = take_refused_opening();
            return out + "\n" + (rc == SQLITE_OK ? "read" : "refused") + " " +
                   (refused ? refused->name : "nothing noted") + " " + std::to_string(refused ? refused->system_error : 0);
        });
        ASSERT_TRUE(told);
        EXPECT_TRUE(WIFEXITED(told->status)) << "an opening waited on the pipe";
        EXPECT_EQ(told->text,
                  "3045 The database file '" + file + "' cannot be opened: where its rollback journal goes, " + journal +
                      ", stands a named pipe, not a file, which SQLite would wait on for as long as no program writes "
                      "it. The file and what stands there are left as they are: move that out of the folder, or "
                      "rename it, then open the file again.\nrefused " + journal + " " + std::to_string(EINVAL));
        EXPECT_TRUE(bytes_in_file(file) == bytes);
        EXPECT_TRUE(fs::is_fifo(fs::status(journal)));
    }
}

// Something other than a file at a database's log name (`-wal`), which SQLite opens as the
// file's write-ahead log whatever its header says: a named pipe, a folder, a socket, a device
// (here a link to one), there as the file is opened or put there once it is open, before a
// read. The opening, or the read, is refused, naming what stands there as the log's, as the
// same at the journal's name is; the file and what stands there are left as they are. (It was
// told as a temporary file SQLite could not make.)
TEST(JournalCheck, WhatIsNotAFileWhereTheLogGoesIsNamedAndLeftAsItIs) {
    const struct {
        const char* kind;
        std::function<bool(const std::string&)> put;
    } kinds[] = {
        {"a named pipe", [](const std::string& at) { return ::mkfifo(at.c_str(), 0644) == 0; }},
        {"a folder", [](const std::string& at) { return fs::create_directory(at); }},
        {"a socket",
         [](const std::string& at) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", at.c_str());
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         }},
        {"a device", [](const std::string& at) { return ::symlink("/dev/null", at.c_str()) == 0; }},
    };
    for (const auto& k : kinds)
        for (const bool once_open : {false, true}) {
            SCOPED_TRACE(std::string(k.kind) + (once_open ? ", put there once the file is open" : ""));
            TempFolder folder;
            const std::string file = folder.file("people.mdb"), log = file + "-wal";
            make_numbers_file(file);
            if (!once_open) {
                ASSERT_TRUE(k.put(log));
            }
            const std::string bytes = bytes_in_file(file);
            const auto told = test::text_from_child([&] {
                ::alarm(10);
                try {
                    const auto database = Database::open(file);
                    if (once_open && !k.put(log)) return std::string("not put");
                    database->open_table("Numbers")->move_first();
                    return std::string("read");
                } catch (const RuntimeError& refused) {
                    return std::to_string(refused.number()) + " " + refused.description();
                }
            });
            ASSERT_TRUE(told);
            EXPECT_TRUE(WIFEXITED(told->status)) << "the opening waited";
            EXPECT_EQ(told->text, "3045 The database file '" + file + "' cannot be opened: where its write-ahead log "
                                  "goes, " + log + ", stands " + k.kind + ", not a file" +
                                      (std::string(k.kind) == "a named pipe" && !once_open
                                           ? ", which SQLite would wait on for as long as no program writes it"
                                           : "") +
                                      ". The file and what stands there are left as they are: move that out of the "
                                      "folder, or rename it, then open the file again.");
            EXPECT_TRUE(bytes_in_file(file) == bytes);
            struct stat st {};
            EXPECT_TRUE(::lstat(log.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) << "what stands there was not left";
        }
}

// Another program takes the file while the journal is being rolled back and checked apart
// from it (as SQLite opens the working copy): it rolls the journal back itself, writes the
// file and holds its read lock; or it only holds a lock on the file. Nothing is put at the
// name over it: the opening is refused, saying why, the other program's write stays, and
// nothing is left beside the file. With the lock gone, the next opening settles the journal.
TEST(JournalCheck, AnotherProgramTakingTheFileThroughTheCheckHasNothingRenamedOverIt) {
    // The last: another program locks the rolled-back working copy as the whole check opens it
    // (its second opening, after the rollback's), so that the check ends in an error: no
    // verdict, never damage.
    enum class Other { rolls_back_and_writes, holds_a_lock, locks_the_checked_copy };
    for (const Other other : {Other::rolls_back_and_writes, Other::holds_a_lock, Other::locks_the_checked_copy}) {
        SCOPED_TRACE(other == Other::rolls_back_and_writes ? "another program rolls back and writes"
                     : other == Other::holds_a_lock        ? "another program holds a lock"
                                                           : "another program locks the copy being checked");
        TempFolder folder;
        const std::string file = folder.file("people.mdb"), journal = file + "-journal";
        make_people_file(file);
        const std::string before = people_of(file);
        ASSERT_TRUE(kill_a_save_of(file));
        const std::string file_bytes = bytes_in_file(file), journal_bytes = bytes_in_file(journal);
        std::unique_ptr<test::OtherProcess> program;
        int openings = 0;
        test::FaultVfs vfs;
        vfs.on_open([&](const std::string& path) {
            if (program || path.find(".rolling-back-") == std::string::npos) return;
            if (other == Other::locks_the_checked_copy) {
                if (!path.ends_with("-journal") && ++openings == 2) program = test::lock_held_by_another_program(path);
                return;
            }
            if (other == Other::holds_a_lock) {
                program = test::lock_held_by_another_program(file);
                return;
            }
            program = std::make_unique<test::OtherProcess>([file] {
                sqlite3* db = nullptr;
                sqlite3_open(file.c_str(), &db);
                if (sqlite3_exec(db, "UPDATE People SET Number = 55 WHERE Name = 'P00'; BEGIN; "
                                     "SELECT count(*) FROM People;", nullptr, nullptr, nullptr) != SQLITE_OK)
                    throw std::runtime_error(sqlite3_errmsg(db));
            });
        });
        int refused = 0;
        std::string told;
        try {
            Database::open(file)->close();
        } catch (const RuntimeError& e) {
            refused = e.number();
            told = e.description();
        }
        ASSERT_TRUE(program) << "the journal was not rolled back apart from the file";
        if (other == Other::rolls_back_and_writes) {
            EXPECT_EQ(refused, detail::journal_undecided) << told;
            program->end();
            EXPECT_EQ(integrity_of(file), "ok");
            std::string expected = before;
            expected.replace(expected.find("P00=1"), 5, "P00=55");
            EXPECT_EQ(people_of(file), expected) << "the other program's write kept";
            EXPECT_EQ(beside(file), "");
            continue;
        }
        if (other == Other::holds_a_lock) {
            EXPECT_EQ(refused, detail::record_locked) << told;
            EXPECT_NE(told.find("process " + std::to_string(program->pid())), std::string::npos) << told;
        } else {
            EXPECT_EQ(refused, detail::journal_undecided) << told;
            EXPECT_NE(told.find("ended in an error and gave no verdict"), std::string::npos) << told;
        }
        EXPECT_TRUE(bytes_in_file(file) == file_bytes);
        EXPECT_TRUE(bytes_in_file(journal) == journal_bytes);
        EXPECT_EQ(beside(file), "people.mdb-journal");
        program->end();
        auto db = Database::open(file);
        EXPECT_EQ(what_became_of_the_journal(db->take_journal_met(), journal_bytes, file_bytes),
                  "rolled back apart, the result put at the name");
        EXPECT_EQ(people_listed(*db), before);
        db->close();
    }
}

// The opening killed at each of its calls that change what is on the disk, as it rolls a
// killed save's journal back apart from a file it has no note of: at the name lies either the
// file as it lay with its journal, or the result of the rollback (a journal rolled back twice
// gives the same file). The next opening, asking and telling the same notes, then holds the
// file before the save, sound. Where the killed opening had put the result at the name, the
// next one knows it as the program's own and rolls its journal back silently; else it takes
// the copy path again, saying only what VELMORAK knows (no note of the file), never that a
// copy was put there. Either way one copy of the file as it lay is beside it, byte for byte,
// and the next opening's message names it with its size, whether the killed opening had
// kept it whole (its message never shown) or not; an opening after that names it no more.
// Nothing the killed opening left unfinished stays, but a folder or a file of the user's
// that only bears such a name.
TEST(JournalCheck, AnOpeningKilledAtAnyStepOfTheRollbackApartLeavesTheFileAsItLayWithItsJournalOrTheResult) {
    TempFolder pristine;
    const std::string original = pristine.file("people.mdb");
    make_people_file(original);
    const std::string before = people_of(original);
    ASSERT_TRUE(kill_a_save_of(original));
    const std::string file_bytes = bytes_in_file(original), journal_bytes = bytes_in_file(original + "-journal");
    // The result, as an opening that is not killed makes it.
    std::string result;
    {
        TempFolder folder;
        const std::string file = folder.file("people.mdb");
        std::ofstream(file, std::ios::binary) << file_bytes;
        std::ofstream(file + "-journal", std::ios::binary) << journal_bytes;
        Database::open(file)->close();
        result = bytes_in_file(file);
    }
    ASSERT_TRUE(result != file_bytes) << "the rollback changed nothing";
    int points = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("killed at call " + std::to_string(n));
        TempFolder folder;
        const NotesInAFile notes(folder.file("notes.txt"));
        const std::string file = folder.file("people.mdb"), journal = file + "-journal";
        std::ofstream(file, std::ios::binary) << file_bytes;
        std::ofstream(journal, std::ios::binary) << journal_bytes;
        // The user's: a folder named as a working copy, texts named as an unfinished copy and as
        // a whole copy not yet named, of a process that is not running.
        const std::string users_folder = file + ".rolling-back-999999999";
        const std::string users_text = file + ".before-rollback-2020-01-01-120000.unfinished-999999999";
        const std::string users_untold = file + ".before-rollback-2020-01-01-120000.untold-999999999";
        fs::create_directories(users_folder);
        std::ofstream(users_text) << "the user's words";
        std::ofstream(users_untold) << "the user's words";
        const auto run = test::run_killed_at_call(n, [&] {
            try {
                Database::open(file, notes.notes())->close();
            } catch (...) {
            }
        });
        ASSERT_TRUE(run) << "this system gives no traced child";
        if (!run->killed) break;
        ++points;
        const std::string at_the_name = bytes_in_file(file);
        const bool as_it_lay = at_the_name == file_bytes && bytes_in_file(journal) == journal_bytes;
        EXPECT_TRUE(as_it_lay || at_the_name == result)
            << "neither the file as it lay with its journal nor the result; beside it: " << beside(file);
        auto db = Database::open(file, notes.notes());
        const std::optional<JournalMet> met = db->take_journal_met();
        EXPECT_EQ(people_listed(*db), before);
        db->close();
        ASSERT_TRUE(met) << "no message named the copy of the file as it lay";
        const std::string told = journal_met_text(file, *met);
        if (!as_it_lay) {
            EXPECT_EQ(met->outcome, JournalMet::Outcome::copies_untold)
                << "the result the killed opening put at the name is the program's own: " << told;
        } else {
            EXPECT_EQ(met->outcome, JournalMet::Outcome::rolled_back) << told;
            // No note, or the note of the result the killed opening was about to put there.
            EXPECT_TRUE(told.find("VELMORAK has no note of this file at this name") != std::string::npos ||
                        told.find("is not the one VELMORAK last had there") != std::string::npos)
                << told;
            EXPECT_EQ(told.find("copied, moved or put back"), std::string::npos) << told;
        }
        // The one copy of the file as it lay, named with its size by its own name.
        std::vector<KeptCopy> named = met->copies_untold;
        if (!met->file_copy.empty()) named.push_back({met->file_copy, met->file_copy_size, met->file_copy_untold});
        ASSERT_EQ(named.size(), 1u) << told;
        EXPECT_TRUE(bytes_in_file(named[0].name) == file_bytes) << named[0].name;
        EXPECT_NE(told.find(named[0].name + " (" + with_commas(file_bytes.size()) + " bytes)"), std::string::npos) << told;
        EXPECT_EQ(integrity_of(file), "ok");
        // Beside the user's three, the one copy of the file as it lay.
        const std::string users = "people.mdb.before-rollback-STAMP.unfinished-PID, "
                                  "people.mdb.before-rollback-STAMP.untold-PID, people.mdb.rolling-back-PID";
        EXPECT_EQ(beside(file), "people.mdb.before-rollback-STAMP, " + users);
        EXPECT_TRUE(fs::is_directory(users_folder));
        EXPECT_EQ(bytes_in_file(users_text), "the user's words");
        EXPECT_EQ(bytes_in_file(users_untold), "the user's words");
        // Named once.
        auto again = Database::open(file, notes.notes());
        const std::optional<JournalMet> met_again = again->take_journal_met();
        again->close();
        EXPECT_FALSE(met_again) << journal_met_text(file, *met_again);
        EXPECT_EQ(beside(file), "people.mdb.before-rollback-STAMP, " + users);
    }
    EXPECT_GE(points, 10) << "the opening changed files at fewer steps than the rollback apart takes";
}

// A copy of the file as it lay whose own name another file took before the message named it
// (another program's, or the user's): the message names the copy where it lies, by the first
// free name after its own, never the other file, which keeps its name and bytes; so the file
// put back from the name the message gives is the file as it lay. An opening after the one
// that named it names it no more. The copy an opening keeps, its process ending after the
// message as the program's does, and the copy an opening killed before its message kept.
TEST(JournalCheck, ACopyWhoseNameAnotherFileTookIsNamedWhereItLiesAndOnlyOnce) {
    TempFolder pristine;
    const std::string original = pristine.file("people.mdb");
    make_people_file(original);
    ASSERT_TRUE(kill_a_save_of(original));
    const std::string file_bytes = bytes_in_file(original), journal_bytes = bytes_in_file(original + "-journal");
    const std::string other_bytes = "another program's file";
    for (const bool killed_before_its_message : {false, true}) {
        SCOPED_TRACE(killed_before_its_message ? "kept by an opening killed before its message" : "kept by this opening");
        TempFolder folder;
        const std::string file = folder.file("people.mdb");
        std::ofstream(file, std::ios::binary) << file_bytes;
        std::string told;
        if (killed_before_its_message) {
            // As such an opening leaves it, its journal undone: the copy under the name it has
            // until a message names it, of a process that has ended.
            const std::string name = file + ".before-rollback-2020-01-01-120000";
            std::ofstream(name + ".untold-999999999", std::ios::binary) << file_bytes;
            std::ofstream(name) << other_bytes;
            auto db = Database::open(file);
            const std::optional<JournalMet> met = db->take_journal_met();
            db->close();
            told = met ? journal_met_text(file, *met) : "nothing told";
        } else {
            std::ofstream(file + "-journal", std::ios::binary) << journal_bytes;
            const auto child = test::text_from_child([&] {
                auto db = Database::open(file);
                // Another file put at the copy's name before the message is taken.
                for (const auto& entry : fs::directory_iterator(folder.path()))
                    if (const std::string name = entry.path().string(); name.find(".untold-") != std::string::npos)
                        std::ofstream(name.substr(0, name.find(".untold-"))) << other_bytes;
                const std::optional<JournalMet> met = db->take_journal_met();
                db->close();
                return met ? journal_met_text(file, *met) : std::string("nothing told");
            });
            ASSERT_TRUE(child);
            told = child->text;
        }
        // The copy as the message names it: "as X (N bytes)".
        static const std::regex named(R"(as (\S+) \(([\d,]+) bytes\))");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(told, m, named)) << told;
        EXPECT_TRUE(bytes_in_file(m[1]) == file_bytes) << m[1] << " is not the file as it lay:\n" << told;
        EXPECT_EQ(m[2], with_commas(file_bytes.size()));
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (bytes_in_file(entry.path().string()) == other_bytes) others.push_back(entry.path().string());
        EXPECT_EQ(others.size(), 1u) << "the other file kept its bytes";
        EXPECT_EQ(beside(file), "people.mdb.before-rollback-STAMP, people.mdb.before-rollback-STAMP-2");
        // Named once.
        auto again = Database::open(file);
        const std::optional<JournalMet> met_again = again->take_journal_met();
        again->close();
        EXPECT_FALSE(met_again) << journal_met_text(file, *met_again);
    }
}

// An opening given no notes of its own asks and tells the program's record (db::keep_file_notes),
// as every reader, ORGANISE EVENTS' sides and the option file do: a file the program never
// noted before, first opened so, or reopened after another file was put at its name (the
// program following it), is its own when a save of its own is killed in it, and the next
// opening rolls the save back silently, keeping no copy.
TEST(JournalCheck, AnOpeningWithoutNotesOfItsOwnNotesTheFileInTheProgramsRecordAlsoWhenItFollowsAReplacement) {
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "the file reopened after a copy was put at its name" : "the file opened once");
        TempFolder folder;
        const std::string file = folder.file("people.mdb"), copy = folder.file("copy.mdb");
        make_people_file(file);
        fs::copy_file(file, copy);
        const NotesInAFile record(folder.file("record.txt"));
        keep_file_notes(record.notes());
        const std::string before = people_of(file);
        // A save on the connection, as a program opening with no notes of its own makes it,
        // killed part-way: after it followed the copy put at the name, where it does.
        const auto child = test::text_from_child([&] {
            test::FaultVfs vfs(test::kill_at_write_of(file, 2));
            auto db = Database::open(file);
            if (reopened) {
                test::put_in_place(copy, file, PutInPlace::removed_and_copied);
                db->follow_file_at_path();
            }
            add_people(*db, "S", 200, 5);
            return std::string("not killed");
        });
        ASSERT_TRUE(child && WIFSIGNALED(child->status) && fs::exists(file + "-journal"));
        auto db = Database::open(file);
        EXPECT_EQ(what_became_of_the_journal(db->take_journal_met(), "", ""), "rolled back by SQLite, nothing kept");
        EXPECT_EQ(people_listed(*db), before);
        db->close();
        EXPECT_EQ(beside(file), "");
        keep_file_notes({});
    }
}

// A save of the program's own held still for longer than kOwnSaveSpanNs, then killed as it
// writes the file: its journal's sync held (a busy disk), or the save held between two writes
// of the file (a stopped process, a starved or suspended machine). The journal tells when the
// save last synced or wrote the file, so the file, written only since, is still the
// program's own, and SQLite rolls the save back with nothing kept and nothing said.
TEST(JournalCheck, AnOwnSaveHeldStillThenKilledIsStillTheProgramsOwn) {
    enum class Held { journal_sync, between_writes };
    for (const Held held : {Held::journal_sync, Held::between_writes}) {
        SCOPED_TRACE(held == Held::journal_sync ? "the journal's sync held 3 s" : "held 3 s between two writes of the file");
        TempFolder folder;
        const MemoryNotes notes;
        const std::string file = folder.file("people.mdb");
        make_people_file(file, notes.notes());
        const std::string before = people_of(file);
        const auto child = test::text_from_child([&] {
            const std::string path = fs::canonical(file).string();
            test::FaultVfs vfs([&, writes = 0](test::FileOp op, const std::string& at) mutable {
                if (held == Held::journal_sync && op == test::FileOp::sync && at.ends_with("-journal")) ::sleep(3);
                if (op != test::FileOp::write || at != path) return SQLITE_OK;
                ++writes;
                if (held == Held::journal_sync ? writes == 2 : writes == 3) ::kill(::getpid(), SIGKILL);
                if (held == Held::between_writes && writes == 2) ::sleep(3);
                return SQLITE_OK;
            });
            auto db = Database::open(file, notes.notes());
            add_people(*db, "S", 200, 5);
            return std::string("not killed");
        });
        ASSERT_TRUE(child && WIFSIGNALED(child->status) && fs::exists(file + "-journal"));
        auto db = Database::open(file, notes.notes());
        EXPECT_EQ(what_became_of_the_journal(db->take_journal_met(), "", ""), "rolled back by SQLite, nothing kept");
        EXPECT_EQ(people_listed(*db), before);
        db->close();
        EXPECT_EQ(beside(file), "");
    }
}

// A working copy left by a rollback apart from the file that a kill ended after the journal
// was dealt with (moved aside, or played back and removed) is removed at the next opening of
// the file, though no journal is met there any more; a working copy of a process still
// running is left to it.
TEST(JournalCheck, WorkingCopiesOfEndedRollbacksAreRemovedAtTheNextOpeningWithOrWithoutAJournal) {
    TempFolder folder;
    const std::string file = folder.file("people.mdb");
    make_people_file(file);
    const std::string ended = file + ".rolling-back-999999999", running = file + ".rolling-back-" + std::to_string(::getppid());
    fs::copy_file(file, ended);
    fs::copy_file(file, running);
    Database::open(file)->close();
    EXPECT_EQ(beside(file), "people.mdb.rolling-back-PID");
    EXPECT_TRUE(fs::exists(running));
}

}  // namespace
}  // namespace velmorak::db
