// Files any SQLite client can read and write: a plain connection that registers
// nothing queries and changes them; the record sets then find every row in its place.
// Files of the earlier forms are converted once, keeping rows, order and bookmarks.

#include "db_fixture.h"
#include "platform/db/sqlite_support.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace velmorak::db {
namespace {

using testing::error_of;
using testing::TempFolder;

// A connection as another program opens the file: nothing of the program's registered.
class PlainConnection {
public:
    explicit PlainConnection(const std::string& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~PlainConnection() { sqlite3_close_v2(db_); }
    // Runs SQL; "" when it succeeds, else SQLite's message.
    std::string run(const std::string& sql) {
        char* error = nullptr;
        sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        std::string message = error ? error : "";
        sqlite3_free(error);
        return message;
    }
    // The first column of every row, as text ("NULL" for Null).
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(s, 0);
            out.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(s);
        return out;
    }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// People with a unique name index and a place index; the record sets read them in
// index order.
class PeopleFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("people.mdb");
        db = Database::create(path);
        db->create_table({"People",
                          {{"Surname", FieldType::Text, 20}, {"Place", FieldType::Text, 20}, {"N", FieldType::Long}},
                          {{"Name", "Surname", true, true}, {"By_place", "Place;Surname", false, false}}});
        rs = db->open_table("People");
        for (const char* name : {"Müller", "Adams", "O'Brien", "Zürich", "co-op"}) add(name, "Leeds");
    }
    void add(const std::string& surname, const Value& place) {
        rs->add_new();
        rs->set("Surname", surname);
        rs->set("Place", place);
        rs->update();
    }
    std::vector<std::string> names(const std::string& index) {
        rs->set_index(index);
        std::vector<std::string> out;
        for (rs->move_first(); !rs->eof(); rs->move_next()) out.push_back(rs->get("Surname").as_text());
        return out;
    }

    TempFolder dir;
    std::string path;
    std::shared_ptr<Database> db;
    std::unique_ptr<Recordset> rs;
};

TEST_F(PeopleFile, PlainClientQueriesAndAddsRowsTheRecordSetsFindInPlace) {
    PlainConnection plain(path);
    EXPECT_EQ(plain.column("SELECT count(*) FROM People"), std::vector<std::string>{"5"});
    EXPECT_EQ(plain.column("SELECT Surname FROM People WHERE Surname = 'Adams'"), std::vector<std::string>{"Adams"});
    EXPECT_EQ(plain.column("SELECT count(*) FROM People WHERE Surname LIKE 'm%'"), std::vector<std::string>{"1"});
    EXPECT_EQ(plain.column("SELECT Surname FROM People ORDER BY Surname LIMIT 1"), std::vector<std::string>{"Adams"});
    EXPECT_EQ(plain.run("INSERT INTO People (Surname, Place) VALUES ('Mueller', 'York')"), "");
    EXPECT_EQ(plain.run("INSERT INTO People (Surname, Place, N) VALUES ('Zug', NULL, 3)"), "");
    // Read in the keys' order, the rows come in the program's word order.
    EXPECT_EQ(plain.column("SELECT Surname FROM People WHERE velmorak_key_Surname IS NOT NULL "
                           "ORDER BY velmorak_key_Surname"),
              (std::vector<std::string>{"Adams", "co-op", "Müller", "O'Brien", "Zürich"}));

    // The record set already open sees the new rows at its next move, each in its place.
    EXPECT_EQ(names("Name"), (std::vector<std::string>{"Adams", "co-op", "Mueller", "Müller", "O'Brien", "Zug", "Zürich"}));
    EXPECT_EQ(names("By_place"), (std::vector<std::string>{"Zug", "Adams", "co-op", "Müller", "O'Brien", "Zürich", "Mueller"}));
    rs->set_index("Name");
    rs->seek("=", {"MUELLER"});
    ASSERT_FALSE(rs->no_match());
    EXPECT_EQ(rs->get("Place").as_text(), "York");
    // And its key makes it one of the unique keys.
    EXPECT_EQ(error_of([&] { add("MUELLER", "Hull"); }), 3022);
}

TEST_F(PeopleFile, TextsChangedByAnotherProgramMoveToTheirNewPlace) {
    rs->set_index("Name");
    rs->seek("=", {"Adams"});
    PlainConnection plain(path);
    EXPECT_EQ(plain.run("UPDATE People SET Surname = 'Zeta' WHERE Surname = 'co-op'"), "");
    EXPECT_EQ(plain.run("UPDATE People SET Place = 'Bath' WHERE Surname = 'Zürich'"), "");
    rs->move_next();  // from Adams: co-op has gone to the end
    EXPECT_EQ(rs->get("Surname").as_text(), "Müller");
    EXPECT_EQ(names("Name"), (std::vector<std::string>{"Adams", "Müller", "O'Brien", "Zeta", "Zürich"}));
    EXPECT_EQ(names("By_place"), (std::vector<std::string>{"Zürich", "Adams", "Müller", "O'Brien", "Zeta"}));
    rs->set_index("Name");
    rs->seek("=", {"zeta"});
    EXPECT_FALSE(rs->no_match());
    rs->seek("=", {"co-op"});
    EXPECT_TRUE(rs->no_match());
}

// A row another program added that repeats a unique key cannot be put in its place:
// the table is refused with a message naming the file, the row by what it holds and the
// record whose key it repeats, and nothing in the file changes until that program
// corrects it.
TEST_F(PeopleFile, ARowRepeatingAUniqueKeyIsRefusedNamingTheFileAndBothRecords) {
    PlainConnection plain(path);
    EXPECT_EQ(plain.run("INSERT INTO People (Surname, Place) VALUES ('MÜLLER', 'York')"), "");
    const std::string before = file_bytes(path);
    try {
        rs->move_first();
        FAIL() << "the repeated key was accepted";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 3022);
        const std::string said = e.description();
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_NE(said.find("the record \"MÜLLER\" (velmorak_row_id 6) repeats the record \"Müller\" "
                            "(velmorak_row_id 1) in the unique index Name (Surname)"),
                  std::string::npos)
            << said;
    }
    EXPECT_EQ(error_of([&] { Database::open(path)->open_table("People"); }), 3022);
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(plain.run("UPDATE People SET Surname = 'Muller' WHERE Surname = 'MÜLLER'"), "");
    EXPECT_EQ(names("Name"), (std::vector<std::string>{"Adams", "co-op", "Muller", "Müller", "O'Brien", "Zürich"}));
}

// Changing only the case of a key keeps its key: the record stays where it was, and
// no later check takes it for a change by another program.
TEST_F(PeopleFile, ACaseOnlyEditKeepsTheRecordInItsPlace) {
    rs->set_index("Name");
    rs->seek("=", {"müller"});
    rs->edit();
    rs->set("Surname", "MÜLLER");
    rs->update();
    PlainConnection plain(path);
    EXPECT_EQ(plain.column("SELECT count(*) FROM People WHERE velmorak_key_Surname IS NULL"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(names("Name"), (std::vector<std::string>{"Adams", "co-op", "MÜLLER", "O'Brien", "Zürich"}));
    rs->set_index("Name");
    rs->seek("=", {"Müller"});
    ASSERT_FALSE(rs->no_match());
    EXPECT_EQ(rs->get("Surname").as_text(), "MÜLLER");
}

// The schema of a file names only what every SQLite build has.
TEST_F(PeopleFile, TheSchemaNamesNoCollationOfTheProgram) {
    db->create_index("People", {"By_number", "N;-Place", false, false});
    PlainConnection plain(path);
    for (const std::string& sql : plain.column("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL")) {
        EXPECT_EQ(sql.find("VELMORAK_TEXT"), std::string::npos) << sql;
        EXPECT_EQ(sql.find("COLLATE"), sql.find("COLLATE NOCASE")) << sql;
    }
    EXPECT_EQ(plain.run("PRAGMA integrity_check"), "");
}

// Makes a file as an earlier version did: its text columns declared with the
// program's collation, registered here under that name with the given comparison.
using Collation = int (*)(void*, int, const void*, int, const void*);

int word_order(void*, int na, const void* a, int nb, const void* b) {
    return detail::compare_text(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                                std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

int byte_order(void*, int na, const void* a, int nb, const void* b) {
    const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(na, nb)));
    return c != 0 ? c : na - nb;
}

void make_earlier_file(const std::string& path, Collation collation, const std::vector<const char*>& names) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_create_collation(raw, "VELMORAK_TEXT", SQLITE_UTF8, nullptr, collation);
    std::string sql =
        "CREATE TABLE velmorak_tables (name TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, table_id INTEGER NOT NULL);"
        "CREATE TABLE velmorak_indexes (table_name TEXT NOT NULL COLLATE NOCASE, position INTEGER NOT NULL,"
        " name TEXT NOT NULL COLLATE NOCASE, fields TEXT NOT NULL, is_primary INTEGER NOT NULL,"
        " is_unique INTEGER NOT NULL, sqlite_index TEXT NOT NULL, PRIMARY KEY (table_name, name));"
        "CREATE TABLE \"Events\" (\"velmorak_row_id\" INTEGER PRIMARY KEY AUTOINCREMENT,"
        " \"F_Surname\" TEXT(40) COLLATE VELMORAK_TEXT, \"F_Place\" TEXT(40) COLLATE VELMORAK_TEXT,"
        " \"F_Old\" TEXT(10) COLLATE NOCASE, \"N\" INTEGER);"
        "CREATE UNIQUE INDEX velmorak_ix_a ON \"Events\" (\"F_Surname\" ASC);"
        "CREATE INDEX velmorak_ix_b ON \"Events\" (\"F_Place\" DESC, \"F_Surname\" ASC);"
        "CREATE INDEX velmorak_ix_c ON \"Events\" (\"F_Old\" ASC);"
        "INSERT INTO velmorak_tables VALUES ('Events', 77);"
        "INSERT INTO velmorak_indexes VALUES ('Events', 0, 'Name', 'F_surname', 1, 1, 'velmorak_ix_a');"
        "INSERT INTO velmorak_indexes VALUES ('Events', 1, 'Place', '-f_place;f_surname', 0, 0, 'velmorak_ix_b');"
        "INSERT INTO velmorak_indexes VALUES ('Events', 2, 'Old', 'F_Old', 0, 0, 'velmorak_ix_c');";
    int n = 0;
    for (const char* name : names) {
        const std::string place = n % 2 ? "'Leeds'" : "NULL";
        sql += "INSERT INTO \"Events\" (F_Surname, F_Place, F_Old, N) VALUES ('" + std::string(name) + "', " + place +
               ", '" + std::string(name) + "', " + std::to_string(n++) + ");";
    }
    sql += "DELETE FROM \"Events\" WHERE N = " + std::to_string(n - 1) + ";";  // its row id is never used again
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
}

TEST(EarlierFiles, AreConvertedOnceKeepingRowsOrderAndBookmarks) {
    TempFolder dir;
    const std::string path = dir.file("old.zod.mdb");
    make_earlier_file(path, word_order, {"Zürich", "Müller", "adams", "co-op", "Coop", "Muller", "last"});
    auto db = Database::open(path);
    PlainConnection plain(path);
    EXPECT_EQ(plain.column("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%VELMORAK_TEXT%'"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(plain.column("SELECT F_Surname FROM \"Events\" ORDER BY velmorak_key_F_Surname"),
              (std::vector<std::string>{"adams", "Coop", "co-op", "Muller", "Müller", "Zürich"}));
    EXPECT_EQ(plain.run("PRAGMA integrity_check"), "");

    auto rs = db->open_table("Events");
    auto walk = [&](const char* index) {
        rs->set_index(index);
        std::vector<std::string> out;
        for (rs->move_first(); !rs->eof(); rs->move_next()) out.push_back(rs->get("F_Surname").as_text());
        return out;
    };
    EXPECT_EQ(walk("Name"), (std::vector<std::string>{"adams", "Coop", "co-op", "Muller", "Müller", "Zürich"}));
    EXPECT_EQ(walk("Place"), (std::vector<std::string>{"co-op", "Muller", "Müller", "adams", "Coop", "Zürich"}));
    // A column made with NOCASE keeps that order: ASCII case folded, bytes otherwise.
    EXPECT_EQ(walk("Old"), (std::vector<std::string>{"adams", "co-op", "Coop", "Muller", "Müller", "Zürich"}));
    // Row ids and the table's id are kept, so bookmarks stay valid; the deleted last
    // row's id is not used again.
    rs->set_index("Name");
    rs->seek("=", {"müller"});
    EXPECT_EQ(rs->bookmark(), (Bookmark{"Events", 2, 77, db->identity()}));
    rs->add_new();
    rs->set("F_Surname", "new");
    rs->update();
    EXPECT_EQ(rs->last_modified().row, 8);
    rs->add_new();
    rs->set("F_Surname", "MULLER");
    EXPECT_EQ(error_of([&] { rs->update(); }), 3022);

    // Once converted, opening again changes nothing.
    rs.reset();
    db->close();
    const std::string converted = file_bytes(path);
    Database::open(path)->close();
    EXPECT_EQ(file_bytes(path), converted);
}

// A file whose rows cannot take the current form (here: two keys the earlier file's
// comparison held apart are one key in the word order) stays exactly as it was, and
// the error names the file.
TEST(EarlierFiles, AFailedConversionLeavesTheFileAsItWas) {
    TempFolder dir;
    const std::string path = dir.file("old.zod.mdb");
    make_earlier_file(path, byte_order, {"Müller", "MÜLLER", "Adams"});
    const std::string before = file_bytes(path);
    try {
        Database::open(path);
        FAIL() << "the file was converted";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 3022);
        EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
        EXPECT_NE(e.description().find("left as it was"), std::string::npos) << e.description();
    }
    EXPECT_EQ(file_bytes(path), before);
}

}  // namespace
}  // namespace velmorak::db
