// A rollback journal is rolled back only into the file it was made for: a save killed
// part-way (a child process killed at a write of the file) leaves a hot journal, and a
// backup copy put back at the name before the next opening (written over the inode, put
// there by rm and cp, or moved there) is opened as it is, the journal moved aside with its
// bytes. On the temporary folder's file system and on ramfs (no birth times), in a mount
// namespace of the test's own.

#include "db_fixture.h"
#include "support/child_text.h"
#include "support/own_mounts.h"
#include "support/replaced_files.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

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

const char* put_back_name(std::optional<PutInPlace> how) { return how ? test::way_named(*how) : "no copy put back"; }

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
    const auto child = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file, 2));
        auto db = Database::open(file);
        Transaction t(*db);
        auto rs = db->open_table("People");
        rs->set_index("Name");
        rs->move_last();
        for (int i = 0; i < 20 && !rs->bof(); ++i) {
            rs->edit();
            rs->set("Number", 99);
            rs->update();
            rs->move_previous();
        }
        t.commit();
        return std::string("not killed");
    });
    if (!child || !WIFSIGNALED(child->status)) return "the save was not killed";
    const std::string journal = file + "-journal";
    if (!fs::exists(journal)) return "no journal was left";
    const std::string journal_bytes = bytes_in_file(journal);

    if (how) test::put_in_place(backup, file, *how);

    std::ostringstream out;
    auto db = Database::open(file);
    if (const auto& aside = db->journal_set_aside()) {
        out << "journal set aside";
        if (bytes_in_file(aside->kept_as) != journal_bytes) out << " (its bytes changed)";
        if (aside->kept_as.find("people.mdb-journal.not-of-this-file-") == std::string::npos)
            out << " as " << aside->kept_as;
    } else {
        out << "journal rolled back";
    }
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
        {std::nullopt, "journal rolled back, holds the file before the save"},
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

TEST(JournalCheck, AJournalRollsBackOnlyIntoTheFileItWasMadeForWithoutBirthTimes) {
    TempFolder folder;
    const auto told = test::with_own_mounts([&]() -> std::optional<std::string> {
        if (::mount("ramfs", folder.path().c_str(), "ramfs", 0, nullptr) != 0) return std::nullopt;
        return killed_save_failures(folder.path());
    });
    if (!told) GTEST_SKIP() << "this system refuses a mount namespace or ramfs, so no file system without birth times";
    EXPECT_EQ(*told, "") << "on ramfs";
}

// A journal that another connection is writing now is its own, live: never moved aside,
// whatever stands at the name.
TEST(JournalCheck, ALiveJournalIsLeftToItsWriter) {
    TempFolder folder;
    const std::string file = folder.file("live.mdb");
    make_people_file(file);
    auto writer = Database::open(file);
    writer->begin_transaction();
    auto rs = writer->open_table("People");
    rs->edit();
    rs->set("Number", 5);
    rs->update();
    ASSERT_TRUE(fs::exists(file + "-journal"));
    EXPECT_EQ(journal_not_of_file(file, file + "-journal", LastSeen{0, 0, 0xFFFFFFFFu}), "");
    EXPECT_FALSE(set_aside_journal_of_another_file(file));
    writer->commit_transaction();
}

}  // namespace
}  // namespace velmorak::db
