// A hot rollback journal is moved aside where its header and first page prove it another
// file's, and otherwise rolled back as SQLite rolls it back, with the file as it lay kept
// byte for byte beside it wherever it is not exactly the file the program last saw, the
// result judged by SQLite's own check: a save killed part-way (a child process killed at a
// write of the file) rolls back into its file however the folder was copied away and back,
// and a copy put at the name (written over the inode, put there by rm and cp, or moved
// there) is never lost. On the temporary folder's file system and on ramfs, in a mount
// namespace of the test's own.

#include "db_fixture.h"
#include "platform/db/sqlite_support.h"
#include "support/child_text.h"
#include "support/own_mounts.h"
#include "support/file_size_limit.h"
#include "support/replaced_files.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace velmorak::db {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

using test::bytes_in_file;
using test::PutInPlace;

void add_people(Database& db, const char* prefix, int count, int number);

// A file of people "P00" .. "P39", numbered 1.
void make_people_file(const std::string& file) {
    auto db = Database::create(file);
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

// SQLite's whole check of a file (PRAGMA integrity_check) on a connection of its own:
// "ok", or what it found.
std::string integrity_of(const std::string& file) {
    sqlite3* db = nullptr;
    std::string found;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        detail::register_text_collation(db);
        sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** row, char**) {
            auto& text = *static_cast<std::string*>(out);
            text += (text.empty() ? "" : "; ") + std::string(row[0] ? row[0] : "");
            return 0;
        }, &found, nullptr);
        if (found.empty()) found = sqlite3_errmsg(db);
    }
    sqlite3_close_v2(db);
    return found;
}

const char* put_back_name(std::optional<PutInPlace> how) { return how ? test::way_named(*how) : "no copy put back"; }

// A save killed part-way on `file` (in a child, at the second write of the file): the
// change of the last `people` people's numbers to 99, left in the journal.
bool kill_a_save_of(const std::string& file, int at_write = 2, int people = 20) {
    const auto child = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file, at_write));
        auto db = Database::open(file);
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
std::string what_became_of_the_journal(const std::optional<JournalSetAside>& aside, const std::string& journal_bytes,
                                       const std::string& file_bytes) {
    std::ostringstream out;
    if (!aside) return "journal rolled back, no copy";
    switch (aside->outcome) {
    case JournalSetAside::Outcome::set_aside: out << "journal set aside"; break;
    case JournalSetAside::Outcome::rolled_back: out << "journal rolled back, the file kept"; break;
    case JournalSetAside::Outcome::put_back: out << "journal rolled back into a damaged file, the file put back"; break;
    }
    if (!aside->kept_as.empty()) {
        if (bytes_in_file(aside->kept_as) != journal_bytes) out << " (the journal's bytes changed)";
        if (aside->kept_as.find("people.mdb-journal.not-of-this-file-") == std::string::npos)
            out << " (the journal as " << aside->kept_as << ")";
    }
    if (!aside->file_copy.empty()) {
        if (bytes_in_file(aside->file_copy) != file_bytes) out << " (the copy's bytes are not the file's)";
        if (aside->file_copy.find("people.mdb.before-rollback-") == std::string::npos)
            out << " (the copy as " << aside->file_copy << ")";
    }
    return out.str();
}

// The outcome as a text: what the opening after the kill did with the journal and what
// the file then holds, compared with the backup and with the file before the killed save.
std::string killed_save_then(const fs::path& folder, std::optional<PutInPlace> how) {
    const std::string file = (folder / "people.mdb").string();
    const std::string backup = (folder / "backup.mdb").string();
    make_people_file(file);
    fs::copy_file(file, backup);
    const std::string backed_up = people_of(backup);
    // The file goes on after its backup: more people, another number for some.
    std::string before_save;
    {
        auto db = Database::open(file);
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
    if (!kill_a_save_of(file)) return "the save was not killed, or left no journal";
    const std::string journal = file + "-journal";
    const std::string journal_bytes = bytes_in_file(journal);

    if (how) test::put_in_place(backup, file, *how);

    std::ostringstream out;
    const std::string as_put = bytes_in_file(file);
    auto db = Database::open(file);
    out << what_became_of_the_journal(db->journal_set_aside(), journal_bytes, as_put);
    if (fs::exists(journal)) out << ", a journal still there";
    const std::string check = db->quick_check();
    if (check != "ok") out << ", damaged: " << check;
    const std::string now = people_listed(*db);
    out << (now == backed_up ? ", holds the backup" : now == before_save ? ", holds the file before the save" : ", holds a mix");
    db->close();
    return out.str();
}

// Each way of putting the backup back, and none: what went wrong, "" when nothing did.
std::string killed_save_failures(const fs::path& folder) {
    const std::pair<std::optional<PutInPlace>, const char*> cases[] = {
        {std::nullopt, "journal rolled back, the file kept, holds the file before the save"},
        {PutInPlace::over_the_inode, "journal set aside, holds the backup"},
        {PutInPlace::removed_and_copied, "journal set aside, holds the backup"},
        {PutInPlace::moved, "journal set aside, holds the backup"},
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

// What the program notes of a file as it sees it: device, inode and change counter.
LastSeen seen_now(const std::string& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return LastSeen{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                    change_counter_of(file)};
}

// A save killed part-way, then the folder's files copied to another folder and back to
// their own names in either order (`cp -a`, tar, a sync tool or a restore may put the
// journal down first): the file at the name is another inode, born before or after its
// journal. The opening, with or without what the program last saw at the name, rolls the
// journal back: the file is sound and holds what it held before the save; the file as it
// lay is kept byte for byte.
TEST(JournalCheck, AKilledSavesFolderCopiedAwayAndBackInEitherOrderRollsBack) {
    const std::pair<bool, bool> journal_first_and_noted[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& [journal_first, noted] : journal_first_and_noted) {
        SCOPED_TRACE(journal_first ? "journal put back first" : "file put back first");
        SCOPED_TRACE(noted ? "the file last seen noted" : "nothing noted");
        TempFolder folder;
        const std::string file = folder.file("people.mdb"), journal = file + "-journal";
        make_people_file(file);
        const LastSeen seen = seen_now(file);
        const std::string before = people_of(file);
        ASSERT_TRUE(kill_a_save_of(file));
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
        auto db = Database::open(file, noted ? std::optional<LastSeen>(seen) : std::nullopt);
        EXPECT_EQ(what_became_of_the_journal(db->journal_set_aside(), journal_bytes, file_bytes),
                  "journal rolled back, the file kept");
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(db->quick_check(), "ok");
        EXPECT_EQ(people_listed(*db), before);
        db->close();
        EXPECT_EQ(integrity_of(file), "ok");
    }
}

// A copy one commit ahead of the journal's first page (the file before the killed save,
// with one more commit made elsewhere), put at the name beside the killed save's journal:
// its change counter and page size are what the journal's file could have, so SQLite rolls
// the journal back, into another file. Whatever SQLite's rollback makes of it, the opening
// goes on, the file at the name is sound by SQLite's own check, and the copy as it was put
// there is kept byte for byte beside it and named (or is the file itself, put back). At
// several points of the killed save, each way of putting the copy there.
TEST(JournalCheck, ACopyOneCommitAheadPutBesideAKilledSavesJournalIsKeptByteForByte) {
    // The killed save changes the numbers of the last `people` people.
    const std::pair<int, int> saves_and_kill_points[] = {{20, 2}, {20, 3}, {1540, 2}, {1540, 5}, {1540, 8}};
    for (const auto& [people, kill_at] : saves_and_kill_points) {
        for (const PutInPlace how : test::kEveryWayOfPuttingInPlace) {
            SCOPED_TRACE(std::string(test::way_named(how)) + ", a save of " + std::to_string(people) +
                         " killed at write " + std::to_string(kill_at));
            TempFolder folder;
            const std::string file = folder.file("people.mdb"), copy = folder.file("copy.mdb");
            make_people_file(file);
            {
                auto db = Database::open(file);
                add_people(*db, "Q", 1500, 2);  // more pages, so that a save writes several
                db->close();
            }
            const LastSeen seen = seen_now(file);
            fs::copy_file(file, copy);
            {
                auto db = Database::open(copy);
                add_people(*db, "B", 600, 3);
                db->close();
            }
            ASSERT_EQ(change_counter_of(copy), seen.change_counter + 1);
            const std::string copied = bytes_in_file(copy);
            ASSERT_TRUE(kill_a_save_of(file, kill_at, people));
            test::put_in_place(copy, file, how);
            std::shared_ptr<Database> db;
            ASSERT_NO_THROW(db = Database::open(file, seen));
            const auto& aside = db->journal_set_aside();
            ASSERT_TRUE(aside) << "the journal was rolled back into the copy with nothing kept";
            EXPECT_EQ(db->quick_check(), "ok");
            db->close();
            EXPECT_EQ(integrity_of(file), "ok");
            EXPECT_FALSE(fs::exists(file + "-journal"));
            const bool kept = (!aside->file_copy.empty() && bytes_in_file(aside->file_copy) == copied) ||
                              bytes_in_file(file) == copied;
            EXPECT_TRUE(kept) << "the copy as put there is nowhere";
            const std::string told = journal_set_aside_text(file, *aside);
            EXPECT_NE(told.find(aside->file_copy.empty() ? aside->kept_as : aside->file_copy), std::string::npos) << told;
        }
    }
}

// Where the file as it lies cannot be kept first (a disk that fills: a process whose files
// may not grow past 4 KiB), the journal is not rolled back: the opening is refused naming
// the file, the journal and the copy, and the file and the journal are left byte for byte
// as they were, with no part of a copy beside them. The next opening with room rolls back.
TEST(JournalCheck, AJournalIsNotRolledBackWhereTheFileCannotFirstBeKept) {
    TempFolder folder;
    const std::string file = folder.file("people.mdb"), journal = file + "-journal";
    make_people_file(file);
    const std::string before = people_of(file);
    ASSERT_TRUE(kill_a_save_of(file));
    const std::string journal_bytes = bytes_in_file(journal), file_bytes = bytes_in_file(file);
    const std::string told = test::with_file_size_limit(4096, [&] {
        try {
            Database::open(file)->close();
            return std::string("opened");
        } catch (const RuntimeError& e) {
            return e.description();
        }
    });
    EXPECT_NE(told.find("Beside the database file '" + file + "' lies the rollback journal " + journal), std::string::npos)
        << told;
    EXPECT_NE(told.find("people.mdb.before-rollback-"), std::string::npos) << told;
    EXPECT_NE(told.find("The file and the journal are left as they were"), std::string::npos) << told;
    EXPECT_EQ(bytes_in_file(file), file_bytes);
    EXPECT_EQ(bytes_in_file(journal), journal_bytes);
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find("before-rollback"), std::string::npos) << entry.path();
    EXPECT_EQ(people_of(file), before);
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
// the cache's spill) is the file's own: opened with the state the program noted, it rolls
// back. Opened with a state of a higher change counter, the file would look older than
// the program last saw it, and the journal would be set aside: that is the case checked.
TEST(JournalCheck, AJournalWithoutTheFirstPageRollsBackIntoTheFileTheProgramLastSaw) {
    TempFolder folder;
    const std::string file = folder.file("people.mdb");
    make_large_people_file(file);
    const std::string before = people_of(file);
    const LastSeen seen = seen_now(file);
    const auto child = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file, 1));
        spill_an_update_of_every_number(file);
        return std::string("not killed");
    });
    ASSERT_TRUE(child && WIFSIGNALED(child->status)) << (child ? child->text : "no child");
    ASSERT_TRUE(fs::exists(file + "-journal"));
    LastSeen later = seen;
    ++later.change_counter;
    const std::string older = journal_not_of_file(file, file + "-journal", later);
    ASSERT_NE(older.find("older than the one the program last saw"), std::string::npos) << older;
    auto db = Database::open(file, seen);
    EXPECT_FALSE(db->journal_set_aside()) << db->journal_set_aside()->why;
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
    ASSERT_TRUE(db->journal_set_aside()) << "the journal was rolled back into the copy";
    EXPECT_NE(db->journal_set_aside()->why.find("first page is not the one"), std::string::npos);
    EXPECT_EQ(db->quick_check(), "ok");
    EXPECT_EQ(people_listed(*db), copied);
    db->close();
}

// A journal that another connection is writing now (its pages spilled, so that the journal
// has records and is synced) is its own, live: never moved aside, whatever stands at the
// name, even where the file looks older than the program last saw it (the same inode, a
// higher change counter then) or is another inode.
TEST(JournalCheck, ALiveJournalIsLeftToItsWriter) {
    TempFolder folder;
    const std::string file = folder.file("live.mdb");
    make_large_people_file(file);
    LastSeen seen = seen_now(file);
    seen.change_counter = 0xFFFFFFFFu;
    sqlite3* writer = spill_an_update_of_every_number(file);
    ASSERT_TRUE(fs::exists(file + "-journal"));
    for (const LastSeen& last : {seen, LastSeen{seen.device, seen.inode + 1, 0}}) {
        EXPECT_EQ(journal_not_of_file(file, file + "-journal", last), "");
        EXPECT_FALSE(set_aside_journal_of_another_file(file, last));
    }
    EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(writer);
    EXPECT_EQ(people_of(file).find("=4 "), std::string::npos);  // the writer's commit went through
}

}  // namespace
}  // namespace velmorak::db
