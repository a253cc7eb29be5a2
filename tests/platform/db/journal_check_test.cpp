// A rollback journal is rolled back only into the file it was made for: a save killed
// part-way (a child process killed at a write of the file) leaves a hot journal, and a
// backup copy put back at the name before the next opening (written over the inode, put
// there by rm and cp, or moved there) is opened as it is, the journal moved aside with its
// bytes. On the temporary folder's file system and on ramfs (no birth times), in a mount
// namespace of the test's own.

#include "db_fixture.h"
#include "support/child_text.h"
#include "support/fault_vfs.h"
#include "support/own_mounts.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmorak::db {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::string journal_test_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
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

enum class PutBack { none, over_the_inode, removed_and_copied, moved };

const char* put_back_name(PutBack how) {
    switch (how) {
    case PutBack::none: return "no copy put back";
    case PutBack::over_the_inode: return "the backup copied over the file's inode";
    case PutBack::removed_and_copied: return "the file removed and the backup copied to its name";
    case PutBack::moved: return "the backup moved to the file's name";
    }
    return "";
}

// The outcome as a text: what the opening after the kill did with the journal and what
// the file then holds, compared with the backup and with the file before the killed save.
std::string killed_save_then(const fs::path& folder, PutBack how) {
    const std::string file = (folder / "people.mdb").string();
    const std::string backup = (folder / "backup.mdb").string();
    {
        auto db = Database::create(file);
        TableDef def;
        def.name = "People";
        def.fields = {{"Name", FieldType::Text, 20}, {"Number", FieldType::Long}};
        def.indexes = {{"Name", "Name", true, true}};
        db->create_table(def);
        add_people(*db, "P", 40, 1);
        db->close();
    }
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
        int writes = 0;
        test::FaultVfs vfs([&](test::FileOp op, const std::string& path) {
            if (op == test::FileOp::write && path == fs::canonical(file).string() && ++writes == 2)
                ::kill(::getpid(), SIGKILL);
            return SQLITE_OK;
        });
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
    const std::string journal_bytes = journal_test_bytes(journal);

    switch (how) {
    case PutBack::none: break;
    case PutBack::over_the_inode: {
        const std::string copy = journal_test_bytes(backup);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << copy;
        break;
    }
    case PutBack::removed_and_copied:
        fs::remove(file);
        fs::copy_file(backup, file);
        break;
    case PutBack::moved:
        fs::rename(backup, file);
        break;
    }

    std::ostringstream out;
    auto db = Database::open(file);
    if (const auto& aside = db->journal_set_aside()) {
        out << "journal set aside";
        if (journal_test_bytes(aside->kept_as) != journal_bytes) out << " (its bytes changed)";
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

void run_cases(const fs::path& folder, const std::string& where) {
    const std::pair<PutBack, const char*> cases[] = {
        {PutBack::none, "journal rolled back, holds the file before the save"},
        {PutBack::over_the_inode, "journal set aside, holds the backup"},
        {PutBack::removed_and_copied, "journal set aside, holds the backup"},
        {PutBack::moved, "journal set aside, holds the backup"},
    };
    for (const auto& [how, expected] : cases) {
        SCOPED_TRACE(std::string(put_back_name(how)) + ", " + where);
        const fs::path case_folder = folder / std::to_string(static_cast<int>(how));
        fs::create_directories(case_folder);
        EXPECT_EQ(killed_save_then(case_folder, how), expected);
    }
}

TEST(JournalCheck, AJournalRollsBackOnlyIntoTheFileItWasMadeFor) {
    TempFolder folder;
    run_cases(folder.path(), "on the temporary folder");
}

TEST(JournalCheck, AJournalRollsBackOnlyIntoTheFileItWasMadeForWithoutBirthTimes) {
    TempFolder folder;
    const auto told = test::with_own_mounts([&]() -> std::optional<std::string> {
        if (::mount("ramfs", folder.path().c_str(), "ramfs", 0, nullptr) != 0) return std::nullopt;
        std::ostringstream failures;
        const std::pair<PutBack, const char*> cases[] = {
            {PutBack::none, "journal rolled back, holds the file before the save"},
            {PutBack::over_the_inode, "journal set aside, holds the backup"},
            {PutBack::removed_and_copied, "journal set aside, holds the backup"},
            {PutBack::moved, "journal set aside, holds the backup"},
        };
        for (const auto& [how, expected] : cases) {
            const fs::path case_folder = folder.path() / std::to_string(static_cast<int>(how));
            fs::create_directories(case_folder);
            const std::string got = killed_save_then(case_folder, how);
            if (got != expected) failures << put_back_name(how) << ": " << got << "\n";
        }
        return failures.str();
    });
    if (!told) GTEST_SKIP() << "this system refuses a mount namespace or ramfs, so no file system without birth times";
    EXPECT_EQ(*told, "") << "on ramfs";
}

// A journal that another connection is writing now is its own, live: never moved aside,
// whatever stands at the name.
TEST(JournalCheck, ALiveJournalIsLeftToItsWriter) {
    TempFolder folder;
    const std::string file = folder.file("live.mdb");
    {
        auto db = Database::create(file);
        TableDef def;
        def.name = "People";
        def.fields = {{"Name", FieldType::Text, 20}, {"Number", FieldType::Long}};
        def.indexes = {{"Name", "Name", true, true}};
        db->create_table(def);
        add_people(*db, "P", 40, 1);
        db->close();
    }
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
