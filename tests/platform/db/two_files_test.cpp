// Moving records between two files in one transaction.

#include "db_fixture.h"
#include "platform/db/sqlite_support.h"
#include "platform/db/two_file_transaction.h"

#include <sqlite3.h>

namespace velmorak::db {
namespace {

using detail::file_identity;
using testing::error_of;
using testing::TempFolder;

TableDef people(const std::string& name, int surname_width = 12) {
    TableDef def;
    def.name = name;
    def.fields = {{"Surname", FieldType::Text, surname_width}, {"Firstname", FieldType::Text, 12}};
    def.indexes = {{"Name", "surname;firstname", true, true}};
    return def;
}

void add(Database& db, const std::string& table, const std::string& surname, const std::string& firstname) {
    auto rs = db.open_table(table);
    rs->add_new();
    rs->set("Surname", surname);
    rs->set("Firstname", firstname);
    rs->update();
}

std::vector<std::string> names(Database& db, const std::string& table) {
    std::vector<std::string> out;
    const std::vector<std::string> fields = {"Surname", "Firstname"};
    db.open_table(table)->read_all("Name", fields, [&](std::span<const Value> v) {
        out.push_back(v[0].as_text() + " " + v[1].as_text());
    });
    return out;
}

std::vector<Bookmark> bookmarks(Database& db, const std::string& table) {
    std::vector<Bookmark> out;
    db.open_table(table)->read_all("Name", {}, [&](auto, const Bookmark& m) { out.push_back(m); });
    return out;
}

// Two files: "from" holds Ann and Bob, "to" holds Cy. A move adds through the record
// set of "to" and removes from "from" in one transaction.
class TwoFiles : public ::testing::Test {
protected:
    void SetUp() override {
        from = Database::create(dir.file("from.mdb"));
        from->create_table(people("People"));
        add(*from, "People", "Ann", "A");
        add(*from, "People", "Bob", "B");
        to = Database::create(dir.file("to.mdb"));
        to->create_table(people("Kept", 3));
        add(*to, "Kept", "Cy", "C");
    }
    // Moves every record of from.People into to.Kept; returns the error raised, if any.
    int move_all(bool commit) {
        return error_of([&] {
            TwoFileTransaction tx(*to, dir.file("from.mdb"));
            auto in = to->open_table("Kept");
            auto out = from->open_table("People");
            for (const Bookmark& mark : bookmarks(*from, "People")) {
                out->go_to(mark);
                in->add_new();
                in->set("Surname", out->get("Surname"));
                in->set("Firstname", out->get("Firstname"));
                in->update();
                tx.delete_record(mark);
            }
            if (commit) tx.commit();
        });
    }

    TempFolder dir;
    std::shared_ptr<Database> from, to;
};

TEST_F(TwoFiles, ACommittedMoveChangesBothFilesAndAnyFailureNeither) {
    // Too wide for "to": the second add fails after the first removal was made.
    add(*from, "People", "Longname", "L");
    EXPECT_EQ(move_all(true), 3163);
    EXPECT_EQ(names(*from, "People"), (std::vector<std::string>{"Ann A", "Bob B", "Longname L"}));
    EXPECT_EQ(names(*to, "Kept"), (std::vector<std::string>{"Cy C"}));

    {
        TwoFileTransaction tx(*from, dir.file("from.mdb"));  // the same file: no attach
        tx.delete_record(bookmarks(*from, "People")[2]);     // Longname
        tx.commit();
    }
    EXPECT_EQ(move_all(false), 0);  // not committed: rolled back
    EXPECT_EQ(names(*to, "Kept"), (std::vector<std::string>{"Cy C"}));
    EXPECT_EQ(names(*from, "People").size(), 2u);

    EXPECT_EQ(move_all(true), 0);
    EXPECT_TRUE(names(*from, "People").empty());
    EXPECT_EQ(names(*to, "Kept"), (std::vector<std::string>{"Ann A", "Bob B", "Cy C"}));
    // Another connection sees both files changed, and the attachment is gone.
    EXPECT_TRUE(names(*Database::open(dir.file("FROM.mdb")), "People").empty());
    EXPECT_EQ(error_of([&] { TwoFileTransaction again(*to, dir.file("from.mdb")); }), 0);
}

TEST_F(TwoFiles, AReadOnlyFileRefusesAndLeavesBothAsTheyWere) {
    // query_only is the connection's own refusal: it holds for every user, root too.
    detail::exec(detail::connection_of(*to)->db, "PRAGMA query_only = ON");
    EXPECT_EQ(move_all(true), 3027);
    detail::exec(detail::connection_of(*to)->db, "PRAGMA query_only = OFF");
    EXPECT_EQ(names(*from, "People").size(), 2u);
    EXPECT_EQ(names(*to, "Kept"), (std::vector<std::string>{"Cy C"}));
}

// Another program's write to the other file: refused with no wait (here) once the
// transaction holds the file, and its hold waits out one begun before (naming the file);
// the hold itself changes nothing, and a table the file lacks is named.
TEST_F(TwoFiles, AHoldKeepsOtherWritersOutOfTheOtherFileUntilTheEnd) {
    const auto their_write = [&] {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(dir.file("from.mdb").c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(raw, 0);
        const int rc = sqlite3_exec(raw, "UPDATE People SET Firstname = 'X'", nullptr, nullptr, nullptr);
        sqlite3_close_v2(raw);
        return rc;
    };
    {
        TwoFileTransaction tx(*to, dir.file("from.mdb"));
        tx.hold("people");
        EXPECT_EQ(their_write(), SQLITE_BUSY);
        EXPECT_EQ(error_of([&] { tx.hold("Nothing"); }), 3011);
    }
    EXPECT_EQ(names(*from, "People"), (std::vector<std::string>{"Ann A", "Bob B"})) << "the hold changed nothing";
    EXPECT_EQ(their_write(), SQLITE_OK) << "let go at the end";

    sqlite3* raw = nullptr;
    sqlite3_open_v2(dir.file("from.mdb").c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(detail::connection_of(*to)->db, 50);
    try {
        TwoFileTransaction tx(*to, dir.file("from.mdb"));
        tx.hold("People");
        ADD_FAILURE() << "held while another program writes";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 3260);
        EXPECT_NE(e.description().find("from.mdb"), std::string::npos) << e.description();
        EXPECT_EQ(e.description().find("to.mdb"), std::string::npos) << e.description();
    }
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(raw);
}

TEST_F(TwoFiles, BookmarksThatNameNoRecordOfTheOtherFileAreRefused) {
    const std::vector<Bookmark> marks = bookmarks(*from, "People");
    TwoFileTransaction tx(*to, dir.file("from.mdb"));
    Bookmark other_table = marks[0];
    other_table.table = "Kept";
    Bookmark made_anew = marks[0];
    made_anew.table_id += 2;
    Bookmark gone = marks[0];
    gone.row = 99;
    Bookmark of_a_copy = marks[0];  // a copy holds the same table and row ids
    of_a_copy.file = file_identity(dir.file("to.mdb"));
    for (const Bookmark& bad : {other_table, made_anew, gone, of_a_copy})
        EXPECT_EQ(error_of([&] { tx.delete_record(bad); }), 3159);
    tx.delete_record(marks[0]);
    EXPECT_EQ(error_of([&] { tx.delete_record(marks[0]); }), 3159) << "removed already";
    EXPECT_EQ(error_of([&] { TwoFileTransaction none(*to, dir.file("nothing.mdb")); }), 3024);
}

}  // namespace
}  // namespace velmorak::db
