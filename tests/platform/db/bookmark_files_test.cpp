// Where a bookmark leads when its file was put back, rewritten, copied or reached by
// another path: real files on the temporary folder's file system, a bind mount and a file
// system without birth times in a mount namespace of the test's own.

#include "db_fixture.h"
#include "platform/db/sqlite_support.h"
#include "support/own_mounts.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace velmorak::db {
namespace {

namespace fs = std::filesystem;
using testing::error_of;
using testing::TempFolder;

// A file of people: Clark Ann first, then Adams Zoe.
void make_people_file(const std::string& path) {
    auto db = Database::create(path);
    TableDef def;
    def.name = "People";
    def.fields = {{"Surname", FieldType::Text, 12}, {"Firstname", FieldType::Text, 12}, {"Number", FieldType::Long}};
    def.indexes = {{"Name", "surname;firstname", true, true}};
    db->create_table(def);
    auto rs = db->open_table("People");
    for (const auto& [surname, firstname, number] :
         {std::tuple{"Clark", "Ann", 3}, std::tuple{"Adams", "Zoe", 1}}) {
        rs->add_new();
        rs->set("Surname", surname);
        rs->set("Firstname", firstname);
        rs->set("Number", number);
        rs->update();
    }
    rs.reset();
    db->close();
}

// The bookmark of Clark's record, as a panel keeps it once the file is closed.
Bookmark bookmark_of_clark(const std::string& path) {
    auto db = Database::open(path);
    auto rs = db->open_table("People");
    rs->move_first();
    const Bookmark mark = rs->bookmark();
    rs.reset();
    db->close();
    return mark;
}

// The first record of a file's table changed: another person's, or another number.
void change_first_record(const std::string& path, const char* surname, int number) {
    auto db = Database::open(path);
    auto rs = db->open_table("People");
    rs->move_first();
    rs->edit();
    rs->set("Surname", surname);
    rs->set("Number", number);
    rs->update();
    rs.reset();
    db->close();
}

std::uint64_t inode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
}

const char* place_name(BookmarkPlace place) {
    switch (place) {
    case BookmarkPlace::record: return "record";
    case BookmarkPlace::other_file: return "other_file";
    case BookmarkPlace::other_table: return "other_table";
    case BookmarkPlace::deleted_table: return "deleted_table";
    case BookmarkPlace::record_gone: return "record_gone";
    case BookmarkPlace::other_event: return "other_event";
    case BookmarkPlace::replaced_file: return "replaced_file";
    }
    return "?";
}

// Where the bookmark leads in the file at `path` (place_of, the check before a save), and
// whether go_to reaches the record: "record, reached Clark", "other_file, refused 3159".
// go_to reaches the record of a file known by its identity whatever it holds now.
std::string where_it_leads(const std::string& path, const Bookmark& mark) {
    auto db = Database::open(path);
    auto rs = db->open_table("People");
    std::string text = place_name(rs->place_of(mark));
    const int error = error_of([&] { rs->go_to(mark); });
    text += error == 0 ? ", reached " + rs->get("Surname").as_text() : ", refused " + std::to_string(error);
    rs.reset();
    db->close();
    return text;
}

// A file of people in a folder of its own, the bookmark of Clark's record, and the name
// of a copy of the file under another name.
struct PeopleAndCopy {
    PeopleAndCopy() : file(dir.file("people.mdb")), copy(dir.file("elsewhere.mdb")) {
        make_people_file(file);
        clark = bookmark_of_clark(file);
    }
    TempFolder dir;
    std::string file, copy;
    Bookmark clark;
};

// Copies `from` over `to` as a backup program or sync tool does: a new file under a
// temporary name, renamed into place (a new inode, the same name).
void copy_into_place(const std::string& from, const std::string& to) {
    fs::copy_file(from, to + ".part");
    fs::rename(to + ".part", to);
}

// A file deleted and a copy made at its name: on file systems that hand out the freed
// inode number again (ext4 does, mostly at once) the copy has the file's device, inode
// and path, and another birth time. Tried a few times; where the file system still hands
// out another number (tmpfs never reuses one, a busy ext4 may not), the bookmark is given
// the copy's number, so that every run meets what a reused inode makes: a bookmark whose
// device, inode and path are the file's, and only the birth time tells the copy apart.
// True when the file system reused the number itself.
bool delete_and_copy_at_its_name(const std::string& from, const std::string& to, Bookmark& mark) {
    const std::uint64_t before = inode_of(to);
    for (int attempt = 0; attempt < 8; ++attempt) {
        fs::remove(to);
        fs::copy_file(from, to);
        if (inode_of(to) == before) return true;
    }
    mark.file.inode = inode_of(to);
    return false;
}

// A file that is not the one a bookmark was read from never takes a save over another
// person, even where it has the file's device, inode number and path (a file deleted and
// a copy made at its name) or is the file's own inode written over: the record at the
// bookmark's row must still have the primary key it was read with. Where it has, the
// event is the one read, whatever else was saved into it since, and the save goes into
// its one record (no second copy): the same bytes under a new inode (as editors and sync
// tools save), or a copy put back whose row holds the event with other fields. A copy
// under another name stays another file.
TEST(BookmarkFiles, AFilePutBackInPlaceLeadsToItsRecordWhereTheRecordKeepsItsPrimaryKey) {
    struct Case {
        const char* what;
        const char* change;  // what became of that record in the copy: "" nothing, "Brown"
                             // another person, "Clark" the same person with another number
        int how;             // 0 deleted and copied at its name, 1 copied into place by rename,
                             // 2 written into the file itself, 3 a copy under another name
        const char* leads;
    };
    const Case cases[] = {
        {"deleted, a copy where the row is another person made at its name", "Brown", 0,
         "other_event, refused 3159"},
        {"deleted, a copy where the row is unchanged made at its name", "", 0, "record, reached Clark"},
        {"the same bytes under a new inode renamed into place", "", 1, "record, reached Clark"},
        {"a copy where the row is the same person, another number, renamed into place", "Clark", 1,
         "record, reached Clark"},
        {"a copy where the row is another person renamed into place", "Brown", 1, "other_event, refused 3159"},
        {"a copy where the row is another person written into the file itself", "Brown", 2,
         "other_event, reached Brown"},
        {"a copy under another name, the row unchanged", "", 3, "other_file, refused 3159"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PeopleAndCopy people;
        const std::string &file = people.file, &copy = people.copy;
        const Bookmark& clark = people.clark;
        ASSERT_EQ(where_it_leads(file, clark), "record, reached Clark") << "the file opened again";
        fs::copy_file(file, copy);
        if (*c.change) change_first_record(copy, c.change, 9);
        std::string opened = file;
        Bookmark mark = clark;
        if (c.how == 0) {
            const bool reused = delete_and_copy_at_its_name(copy, file, mark);
            std::cout << "  (" << c.what << ": the inode number was " << (reused ? "" : "not ")
                      << "handed out again)\n";
            ASSERT_EQ(mark.file.inode, inode_of(file));
            if (mark.file.birth != 0) {
                ASSERT_NE(mark.file.birth, detail::file_identity(file).birth);
            }
        } else if (c.how == 1) {
            copy_into_place(copy, file);
        } else if (c.how == 2) {
            const std::uint64_t inode = inode_of(file);
            std::ifstream in(copy, std::ios::binary);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << in.rdbuf();
            ASSERT_EQ(inode_of(file), inode);
        } else {
            opened = copy;
        }
        EXPECT_EQ(where_it_leads(opened, mark), c.leads);
    }
}

// A go_to that reaches no record says what it met where the bookmark leads, naming the
// file, as the refusals of a save do; never only that the bookmark is not valid: the record
// deleted since, a copy put at the name whose row is another person's, another file
// without the table put at the name, the table deleted, a copy under another name.
TEST(BookmarkFiles, AGoToThatReachesNoRecordSaysWhatItMetNamingTheFile) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& file, const std::string& copy)> make;  // the file opened
        std::string said;  // with F for the file opened, C for the copy
    };
    const Case cases[] = {
        {"the record deleted",
         [](const std::string& file, const std::string&) {
             auto db = Database::open(file);
             auto rs = db->open_table("People");
             rs->move_first();
             rs->delete_record();
             rs.reset();
             db->close();
             return file;
         },
         "The record is not in the table \"People\" of the database file 'F' now: it was deleted since it was read, "
         "or the file was written over or another file put at its name."},
        {"a copy whose row is another person's put at the name",
         [](const std::string& file, const std::string& copy) {
             change_first_record(copy, "Brown", 9);
             copy_into_place(copy, file);
             return file;
         },
         "The record the table \"People\" of the database file 'F' was read from holds another record now: it was "
         "written over since, or another file put at the file's name."},
        {"another file without the table put at the name",
         [](const std::string& file, const std::string& copy) {
             auto other = Database::create(copy + ".new");
             other->create_table({"Others", {{"Name", FieldType::Text, 10}}, {}});
             other->close();
             fs::rename(copy + ".new", file);
             return file;
         },
         "The record is not in the database file 'F' as it is now: another file has been put at its name since the "
         "record was read (a copy, or a file put back from a backup)."},
        {"the table deleted and made again",
         [](const std::string& file, const std::string&) {
             auto db = Database::open(file);
             const TableDef def = *db->table_def("People");
             db->delete_table("People");
             db->create_table(def);
             db->close();
             return file;
         },
         "The database file 'F' does not hold the table \"People\" the record was read from now: the table was "
         "deleted since, or another file put at the file's name."},
        {"a copy under another name",
         [](const std::string&, const std::string& copy) { return copy; },
         "The record was read from the database file 'C', not from 'F'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PeopleAndCopy people;
        const std::string &file = people.file, &copy = people.copy;
        fs::copy_file(file, copy);
        const std::string opened = c.make(file, copy);
        std::string said = c.said;
        if (const auto at = said.find("'C'"); at != std::string::npos) said.replace(at, 3, "'" + file + "'");
        said.replace(said.find("'F'"), 3, "'" + opened + "'");
        auto db = Database::open(opened);
        auto rs = db->open_table(db->has_table("People") ? "People" : "Others");
        try {
            rs->go_to(people.clark);
            ADD_FAILURE() << "reached a record";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), error_number::invalid_bookmark);
            EXPECT_EQ(e.description(), said);
        }
        rs.reset();
        db->close();
    }
}

// The bookmark keeps what its record held when it was taken, through its text too.
TEST(BookmarkFiles, ABookmarksTextKeepsTheFilesBirthTimeAndWhatTheRecordHeld) {
    TempFolder dir;
    const std::string file = dir.file("people.mdb");
    make_people_file(file);
    const Bookmark clark = bookmark_of_clark(file);
    const auto back = Bookmark::from_text(clark.text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->file.birth, clark.file.birth);
    EXPECT_EQ(back->digest, clark.digest);
    EXPECT_EQ(back->key_digest, clark.key_digest);
    EXPECT_NE(clark.digest, 0u);
    EXPECT_EQ(where_it_leads(file, *back), "record, reached Clark");
}

// The same file reached through a bind mount is the file: its records are reached, and a
// save there does not make a second copy of an event the table holds.
TEST(BookmarkFiles, TheFileReachedThroughABindMountLeadsToItsRecords) {
    TempFolder dir;
    const fs::path original = dir.path() / "data", bound = dir.path() / "bound";
    fs::create_directories(original);
    fs::create_directories(bound);
    const std::string file = (original / "people.mdb").string();
    make_people_file(file);
    const Bookmark clark = bookmark_of_clark(file);
    const auto told = test::with_own_mounts([&]() -> std::optional<std::string> {
        if (::mount(original.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0) return std::nullopt;
        return where_it_leads((bound / "people.mdb").string(), clark);
    });
    if (!told) GTEST_SKIP() << "this system refuses a mount namespace of the test's own";
    EXPECT_EQ(*told, "record, reached Clark");
}

// Where the file system gives no birth time (ramfs), the rule is the one of every file
// system: the record leads while it keeps the primary key it was read with (another
// number saved into it meanwhile, as another panel's save does), never once it is another
// person's; a file at the bookmark's path without its row is another file put there.
TEST(BookmarkFiles, WithoutBirthTimesTheRecordLeadsWhileItKeepsItsPrimaryKey) {
    TempFolder dir;
    const fs::path folder = dir.path() / "ram";
    fs::create_directories(folder);
    const auto told = test::with_own_mounts([&]() -> std::optional<std::string> {
        if (::mount("ramfs", folder.c_str(), "ramfs", 0, nullptr) != 0) return std::nullopt;
        const std::string file = (folder / "people.mdb").string(), copy = (folder / "copy.mdb").string();
        make_people_file(file);
        std::ostringstream out;
        const Bookmark clark = bookmark_of_clark(file);
        out << "birth " << clark.file.birth << "\n";
        out << "reopened: " << where_it_leads(file, clark) << "\n";
        fs::copy_file(file, copy);
        copy_into_place(copy, file);
        out << "same bytes, new inode: " << where_it_leads(file, clark) << "\n";
        change_first_record(file, "Clark", 4);  // the same person, another number
        out << "row changed: " << where_it_leads(file, clark) << "\n";
        const Bookmark again = bookmark_of_clark(file);
        change_first_record(copy, "Brown", 9);
        {
            // Another person's bytes written into the file's own inode.
            std::ifstream in(copy, std::ios::binary);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << in.rdbuf();
        }
        out << "written over: " << where_it_leads(file, again) << "\n";
        {
            // A file whose table has no such row put at its name.
            auto other = Database::create(copy + ".new");
            other->create_table(*Database::open(copy)->table_def("People"));
            other->close();
            fs::rename(copy + ".new", file);
        }
        out << "another file put there: " << where_it_leads(file, again) << "\n";
        return out.str();
    });
    if (!told) GTEST_SKIP() << "this system refuses a mount namespace or ramfs";
    EXPECT_EQ(*told,
              "birth 0\n"
              "reopened: record, reached Clark\n"
              "same bytes, new inode: record, reached Clark\n"
              "row changed: record, reached Clark\n"
              "written over: other_event, reached Brown\n"
              "another file put there: replaced_file, refused 3159\n");
}

}  // namespace
}  // namespace velmorak::db
