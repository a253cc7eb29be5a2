// Table-type record sets: seek, navigation, edits, errors and bookmarks.

#include "db_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <span>

namespace velmorak::db {
namespace {

using testing::error_of;
using testing::TempFolder;

// People: surname (width 12), first name, a number; indexes by name (unique), by
// number, and by surname descending.
class PeopleTable : public ::testing::Test {
protected:
    void SetUp() override {
        db = Database::create(dir.file("people.mdb"));
        TableDef def;
        def.name = "People";
        def.fields = {{"Surname", FieldType::Text, 12}, {"Firstname", FieldType::Text, 12}, {"Number", FieldType::Long}};
        def.indexes = {{"Name", "surname;[FIRSTNAME]", true, true},
                       {"By_number", "Number", false, false},
                       {"Reverse", "-Surname;firstname", false, false}};
        db->create_table(def);
        rs = db->open_table("people");
    }
    void add(const Value& surname, const Value& firstname, const Value& number) {
        rs->add_new();
        rs->set("Surname", surname);
        rs->set("Firstname", firstname);
        rs->set("Number", number);
        rs->update();
    }
    void add_sample() {
        add("Clark", "Ann", 3);
        add("adams", "Zoe", 1);
        add("BROWN", "bob", 2);
        add("Brown", "Al", 2);
        add("Davis", "Eve", 5);
    }
    std::string here() const { return rs->get("surname").as_text() + " " + rs->get("FIRSTNAME").as_text(); }
    std::vector<std::string> forward() {
        std::vector<std::string> out;
        for (rs->move_first(); !rs->eof(); rs->move_next()) out.push_back(here());
        return out;
    }
    std::vector<std::string> backward() {
        std::vector<std::string> out;
        for (rs->move_last(); !rs->bof(); rs->move_previous()) out.push_back(here());
        return out;
    }

    TempFolder dir;
    std::shared_ptr<Database> db;
    std::unique_ptr<Recordset> rs;
};

TEST_F(PeopleTable, IndexOrderIgnoresCaseBothWays) {
    add_sample();
    rs->set_index("NAME");
    const std::vector<std::string> expected = {"adams Zoe", "Brown Al", "BROWN bob", "Clark Ann", "Davis Eve"};
    EXPECT_EQ(forward(), expected);
    EXPECT_EQ(backward(), std::vector<std::string>(expected.rbegin(), expected.rend()));
    rs->set_index("Reverse");
    EXPECT_EQ(forward(), (std::vector<std::string>{"Davis Eve", "Clark Ann", "Brown Al", "BROWN bob", "adams Zoe"}));
    rs->set_index("");
    EXPECT_EQ(forward(), (std::vector<std::string>{"Clark Ann", "adams Zoe", "BROWN bob", "Brown Al", "Davis Eve"}));
}

TEST_F(PeopleTable, SeekComparisons) {
    add_sample();
    rs->set_index("Name");
    struct Case {
        const char* op;
        std::vector<Value> keys;
        std::optional<std::string> found;  // nullopt: no match
    } cases[] = {
        {"=", {"brown"}, "Brown Al"},  // fewer keys: the first on the leading field
        {"=", {"BROWN", "BOB"}, "BROWN bob"},
        {"=", {"Brow"}, std::nullopt},
        {">=", {"brown"}, "Brown Al"},
        {">=", {"Brown", "B"}, "BROWN bob"},
        {">", {"brown"}, "Clark Ann"},
        {">", {"Brown", "Al"}, "BROWN bob"},
        {"<=", {"brown"}, "BROWN bob"},
        {"<", {"brown"}, "adams Zoe"},
        {"<", {"Brown", "bob"}, "Brown Al"},
        {"<=", {"Brown", "Bz"}, "BROWN bob"},
        // before the first record and after the last
        {"<", {"Adams"}, std::nullopt},
        {"<=", {"A"}, std::nullopt},
        {">=", {"A"}, "adams Zoe"},
        {">", {"Davis", "Eve"}, std::nullopt},
        {">=", {"Zz"}, std::nullopt},
        {"<=", {"Zz"}, "Davis Eve"},
        {"<", {"Zz"}, "Davis Eve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.keys[0].as_text() + (c.keys.size() > 1 ? " " + c.keys[1].as_text() : ""));
        rs->move_first();
        rs->seek(c.op, c.keys);
        EXPECT_EQ(rs->no_match(), !c.found);
        if (c.found) {
            EXPECT_EQ(here(), *c.found);
        } else {
            EXPECT_EQ(error_of([&] { rs->get("Surname"); }), 3021);
        }
    }
    // A seek then steps on in index order.
    rs->seek(">=", {"b"});
    rs->move_next();
    EXPECT_EQ(here(), "BROWN bob");
    rs->seek("<=", {"b"});
    rs->move_next();
    EXPECT_EQ(here(), "Brown Al");
}

TEST_F(PeopleTable, SeekOnEqualKeysAndNumbers) {
    add_sample();
    rs->set_index("By_number");
    rs->seek("=", {2});
    EXPECT_EQ(here(), "BROWN bob");  // equal keys: the first added first
    rs->move_next();
    EXPECT_EQ(here(), "Brown Al");
    rs->seek("<=", {2});
    EXPECT_EQ(here(), "Brown Al");
    rs->seek(">", {2.5});
    EXPECT_EQ(here(), "Clark Ann");
    rs->seek("=", {"5"});  // a numeric text is converted for a number field
    EXPECT_EQ(here(), "Davis Eve");
    EXPECT_EQ(error_of([&] { rs->seek("=", {"five"}); }), 3421);
    rs->set_index("");
    EXPECT_EQ(error_of([&] { rs->seek("=", {5}); }), 3019);
}

TEST_F(PeopleTable, NavigationAtBothEnds) {
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->record_count(), 0);
    EXPECT_EQ(error_of([&] { rs->get("Surname"); }), 3021);
    EXPECT_EQ(error_of([&] { rs->move_next(); }), 3021);

    add("Solo", "One", 1);
    add("Zed", "Two", 2);
    rs->set_index("Name");
    rs->move_first();
    EXPECT_FALSE(rs->bof());
    EXPECT_FALSE(rs->eof());
    rs->move_previous();
    EXPECT_TRUE(rs->bof());
    EXPECT_FALSE(rs->eof());
    EXPECT_EQ(error_of([&] { rs->get("Surname"); }), 3021);
    EXPECT_EQ(error_of([&] { rs->move_previous(); }), 3021);
    rs->move_next();
    EXPECT_EQ(here(), "Solo One");
    rs->move_last();
    EXPECT_EQ(here(), "Zed Two");
    rs->move_next();
    EXPECT_TRUE(rs->eof());
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(error_of([&] { rs->move_next(); }), 3021);
    rs->move_previous();
    EXPECT_EQ(here(), "Zed Two");
    EXPECT_EQ(rs->record_count(), 2);
}

TEST_F(PeopleTable, ErrorsChangeNothing) {
    add("Smith", "John", 1);
    rs->set_index("Name");
    rs->move_first();

    // duplicate key (ignoring case), on add and on edit
    rs->add_new();
    rs->set("Surname", "SMITH");
    rs->set("Firstname", "john");
    EXPECT_EQ(error_of([&] { rs->update(); }), 3022);
    rs->cancel_update();
    add("Smith", "Jane", 2);
    rs->seek("=", {"Smith", "Jane"});
    rs->edit();
    rs->set("Firstname", "John");
    EXPECT_EQ(error_of([&] { rs->update(); }), 3022);
    rs->cancel_update();
    EXPECT_EQ(here(), "Smith Jane");

    // too long for its field: 12 characters fit, 13 do not (characters, not bytes)
    rs->edit();
    rs->set("Firstname", "Abcdefghijkl");
    rs->update();
    rs->edit();
    rs->set("Firstname", "Ëëëëëëëëëëëë");
    rs->update();
    EXPECT_EQ(rs->get("Firstname").as_text(), "Ëëëëëëëëëëëë");
    rs->edit();
    rs->set("Firstname", "Abcdefghijklm");
    EXPECT_EQ(error_of([&] { rs->update(); }), 3163);
    rs->cancel_update();
    EXPECT_EQ(rs->get("Firstname").as_text(), "Ëëëëëëëëëëëë");

    EXPECT_EQ(error_of([&] { rs->update(); }), 3020);
    EXPECT_EQ(error_of([&] { rs->set("Surname", "x"); }), 3020);
    EXPECT_EQ(error_of([&] { rs->get("No_such_field"); }), 3265);
    rs->add_new();
    rs->set("Surname", "Nobody");
    EXPECT_EQ(error_of([&] { rs->update(); }), 3058);  // primary key field without a value
    EXPECT_EQ(error_of([&] { rs->set("Number", "not a number"); }), 3421);
    EXPECT_EQ(error_of([&] { rs->set("Number", 3e9); }), 3349);
    EXPECT_EQ(error_of([&] { rs->set("Number", "1e400"); }), 3349);
    rs->cancel_update();
    // A seek needs one to as many keys as its index has fields ("Name": two); a refused
    // seek leaves the record where it was.
    rs->seek("=", {"Smith", "John"});
    EXPECT_EQ(error_of([&] { rs->seek("=", {"Smith", "John", "x"}); }), 3001);
    EXPECT_EQ(error_of([&] { rs->seek(">=", {}); }), 3001);
    EXPECT_EQ(here(), "Smith John");
    EXPECT_EQ(error_of([&] { rs->set_index("Nothing"); }), 3011);
    EXPECT_EQ(rs->record_count(), 2);
}

TEST_F(PeopleTable, NullIsNotEmptyText) {
    add("Null", "One", Value());
    add("Empty", "", 1);
    rs->set_index("Name");
    rs->seek("=", {"Empty", ""});
    ASSERT_FALSE(rs->no_match());
    EXPECT_TRUE(rs->get("Firstname").is_text());
    EXPECT_EQ(rs->get("Firstname").as_text(), "");
    rs->seek("=", {"Null"});
    EXPECT_TRUE(rs->get("Number").is_null());
    EXPECT_EQ(rs->get("Number").text_or_empty(), "");
    EXPECT_EQ(error_of([&] { rs->get("Number").as_double(); }), 94);

    // Nulls order before every value and are found by seek.
    rs->set_index("By_number");
    rs->move_first();
    EXPECT_TRUE(rs->get("Number").is_null());
    rs->seek("=", {Value()});
    EXPECT_EQ(here(), "Null One");
    rs->seek("<", {1});
    EXPECT_EQ(here(), "Null One");
    rs->seek(">", {Value()});
    EXPECT_EQ(here(), "Empty ");
}

// A range read gives the part of the whole-table read whose first index field lies in
// the range: from included, to excluded, Nulls never, ties in the order added; an index
// that does not start with a number field is refused.
TEST_F(PeopleTable, ReadRangeGivesTheRecordsOfTheRangeInIndexOrder) {
    add_sample();
    add("Null", "One", Value());
    add("brown", "Cy", 2);
    const std::vector<std::string> fields = {"Number", "Firstname"};
    const auto range = [&](double from, double to) {
        std::vector<std::string> names;
        rs->read_range("By_number", fields, from, to, [&](std::span<const Value> v) {
            names.push_back(v[1].as_text() + (v[0].is_null() ? "" : " " + v[0].as_text()));
        });
        return names;
    };
    EXPECT_EQ(range(2.0, 5.0), (std::vector<std::string>{"bob 2", "Al 2", "Cy 2", "Ann 3"}));
    EXPECT_EQ(range(-1e300, 1e300).size(), 6u);
    EXPECT_TRUE(range(5.5, 9.0).empty());
    EXPECT_TRUE(range(3.0, 3.0).empty());
    EXPECT_EQ(error_of([&] { rs->read_range("Name", fields, 0.0, 1.0, [](std::span<const Value>) {}); }), 3001);
    EXPECT_EQ(error_of([&] { rs->read_range("Nothing", fields, 0.0, 1.0, [](std::span<const Value>) {}); }), 3011);
    EXPECT_EQ(error_of([&] { rs->read_range("", fields, 0.0, 1.0, [](std::span<const Value>) {}); }), 3001);
}

// A whole-table read gives, record by record, what moving through the index and get()
// give: the same order (descending fields, ties, Nulls first) and the same values.
TEST_F(PeopleTable, ReadAllGivesWhatMovingThroughTheIndexGives) {
    using Rows = std::vector<std::vector<Value>>;
    const std::vector<std::string> fields = {"NUMBER", "surname", "Firstname"};
    const auto read_all = [&](std::string_view index) {
        Rows rows;
        rs->read_all(index, fields, [&](std::span<const Value> v) { rows.emplace_back(v.begin(), v.end()); });
        return rows;
    };
    const auto moved = [&](std::string_view index) {
        rs->set_index(index);
        Rows rows;
        for (rs->move_first(); !rs->eof(); rs->move_next()) {
            rows.emplace_back();
            for (const auto& f : fields) rows.back().push_back(rs->get(f));
        }
        return rows;
    };

    EXPECT_TRUE(read_all("Name").empty());
    EXPECT_EQ(error_of([&] { read_all("Nothing"); }), error_of([&] { rs->set_index("Nothing"); }));
    EXPECT_EQ(error_of([&] { read_all("Nothing"); }), 3011);

    add_sample();
    add("Null", "One", Value());
    add("brown", "Cy", 2);
    for (const char* index : {"Name", "By_number", "Reverse", ""}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(read_all(index), moved(index));
    }
    const Rows by_number = read_all("by_number");
    ASSERT_EQ(by_number.size(), 7u);
    EXPECT_TRUE(by_number[0][0].is_null());
    EXPECT_EQ(by_number[0][1], Value("Null"));
    std::vector<std::string> ties;
    for (std::size_t i = 2; i < 5; ++i) ties.push_back(by_number[i][2].as_text());
    EXPECT_EQ(ties, (std::vector<std::string>{"bob", "Al", "Cy"}));  // in the order added

    // Each record's bookmark leads back to that record.
    std::vector<std::pair<Value, Bookmark>> marked;
    rs->read_all("Reverse", fields, [&](std::span<const Value> v, const Bookmark& mark) {
        marked.emplace_back(v[2], mark);
    });
    ASSERT_EQ(marked.size(), 7u);
    for (const auto& [first_name, mark] : marked) {
        rs->go_to(mark);
        EXPECT_EQ(rs->get("Firstname"), first_name);
    }

    // The current record and an edit in progress stay as they were.
    rs->set_index("Name");
    rs->seek("=", {"Clark"});
    rs->edit();
    rs->set("Firstname", "Changed");
    EXPECT_EQ(read_all("Reverse")[2][2], Value("Ann"));  // Null, Davis, Clark, ...
    EXPECT_TRUE(rs->editing());
    EXPECT_EQ(rs->get("Firstname"), Value("Changed"));
    rs->cancel_update();
    EXPECT_EQ(here(), "Clark Ann");

    EXPECT_EQ(error_of([&] { rs->read_all("Name", std::vector<std::string>{"Surname", "Nothing"}, [](auto) {}); }),
              3265);
    // An error of the visitor ends the reading; the file stays usable.
    int visited = 0;
    EXPECT_EQ(error_of([&] {
                  rs->read_all("Name", fields, [&](auto) {
                      if (++visited == 2) throw RuntimeError(5, "Invalid procedure call or argument");
                  });
              }),
              5);
    EXPECT_EQ(visited, 2);
    add("Evans", "Ida", 9);
    EXPECT_EQ(read_all("").size(), 8u);
}

TEST_F(PeopleTable, AddKeepsThePlaceAndLastModifiedFindsTheNewRecord) {
    add_sample();
    rs->set_index("Name");
    rs->seek("=", {"Clark"});
    add("Aaron", "New", 9);
    EXPECT_EQ(here(), "Clark Ann");
    rs->go_to(rs->last_modified());
    EXPECT_EQ(here(), "Aaron New");
    rs->move_next();
    EXPECT_EQ(here(), "adams Zoe");
    // An edited record is the last one modified too.
    rs->seek("=", {"Clark"});
    rs->edit();
    rs->set("Number", 5);
    rs->update();
    rs->move_first();
    rs->go_to(rs->last_modified());
    EXPECT_EQ(here(), "Clark Ann");
    EXPECT_EQ(rs->get("Number").as_long(), 5);
    rs->seek("=", {"adams"});

    // A move abandons an open edit.
    rs->edit();
    rs->set("Number", 77);
    EXPECT_EQ(rs->get("Number").as_long(), 77);
    rs->move_previous();
    rs->move_next();
    EXPECT_FALSE(rs->editing());
    EXPECT_EQ(rs->get("Number").as_long(), 1);

    // Editing a key moves the record to its new place; the record stays current.
    rs->edit();
    rs->set("Surname", "Zimmer");
    rs->update();
    EXPECT_EQ(here(), "Zimmer Zoe");
    rs->move_previous();
    EXPECT_EQ(here(), "Davis Eve");
}

TEST_F(PeopleTable, ChangesThroughAnotherRecordSetKeepNavigationRight) {
    add_sample();
    rs->set_index("Name");
    auto other = db->open_table("People");
    other->set_index("Name");

    rs->seek("=", {"Brown", "Al"});
    other->seek("=", {"Brown", "Bob"});
    other->delete_record();
    EXPECT_EQ(error_of([&] { other->get("Surname"); }), 3021);
    other->move_next();  // from the place of the deleted record
    EXPECT_EQ(other->get("Surname").as_text(), "Clark");
    rs->move_next();
    EXPECT_EQ(here(), "Clark Ann");

    // The current record deleted elsewhere: no current record, but moves go on from its place.
    other->seek("=", {"Clark"});
    other->delete_record();
    EXPECT_EQ(error_of([&] { rs->get("Surname"); }), 3021);
    rs->move_previous();
    EXPECT_EQ(here(), "Brown Al");

    // A record added elsewhere between this one and the next is visited.
    other->add_new();
    other->set("Surname", "Brown");
    other->set("Firstname", "Cy");
    other->update();
    rs->move_next();
    EXPECT_EQ(here(), "Brown Cy");

    // A record changed elsewhere is read afresh.
    other->go_to(rs->bookmark());
    other->edit();
    other->set("Number", 42);
    other->update();
    EXPECT_EQ(rs->get("Number").as_long(), 42);

    // Deleting with the same record set, then stepping on, over every record.
    rs->move_first();
    while (!rs->eof()) {
        rs->delete_record();
        rs->move_next();
    }
    EXPECT_EQ(rs->record_count(), 0);
    rs->move_first();
    EXPECT_TRUE(rs->bof() && rs->eof());
}

TEST_F(PeopleTable, ChangesThroughAnotherConnectionAreSeenAtTheNextMove) {
    add_sample();
    rs->set_index("Name");
    rs->seek("=", {"Brown", "Al"});
    auto second = Database::open(dir.file("People.mdb"));
    auto other = second->open_table("People");
    other->set_index("Name");
    other->seek("=", {"Brown", "Bob"});
    other->delete_record();
    other->add_new();
    other->set("Surname", "Brown");
    other->set("Firstname", "Cy");
    other->update();
    rs->move_next();
    EXPECT_EQ(here(), "Brown Cy");
    other->seek("=", {"Brown", "Cy"});
    other->edit();
    other->set("Surname", "Zulu");
    other->update();
    rs->move_next();  // from the record's new place
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->record_count(), 5);

    // Closing one connection leaves the other working; the closed one refuses.
    second->close();
    EXPECT_EQ(error_of([&] { other->move_first(); }), 3420);
    EXPECT_EQ(error_of([&] { second->table_names(); }), 3420);
    rs->move_first();
    EXPECT_EQ(here(), "adams Zoe");
}

TEST_F(PeopleTable, BookmarksBelongToTheirTable) {
    add_sample();
    rs->set_index("Name");
    rs->seek("=", {"Clark"});
    const Bookmark clark = rs->bookmark();
    rs->move_first();
    rs->go_to(clark);
    EXPECT_EQ(here(), "Clark Ann");
    EXPECT_EQ(Bookmark::from_text(clark.text()), clark);
    EXPECT_FALSE(Bookmark::from_text(""));

    // A table of another name in this file, and a table of the same name in another file.
    TableDef def = *db->table_def("People");
    def.name = "Others";
    db->create_table(def);
    auto others = db->open_table("Others");
    auto copy = Database::create(dir.file("copy.mdb"));
    def.name = "People";
    copy->create_table(def);
    auto same_name = copy->open_table("People");
    for (int i = 0; i < 6; ++i) {
        for (auto* r : {others.get(), same_name.get()}) {
            r->add_new();
            r->set("Surname", std::string(1, 'S').append(std::to_string(i)));
            r->set("Firstname", "F");
            r->update();
        }
    }
    EXPECT_EQ(error_of([&] { others->go_to(clark); }), 3159);
    EXPECT_EQ(error_of([&] { same_name->go_to(clark); }), 3159);

    // A deleted record's bookmark stays invalid, even when a record is added after it.
    rs->move_last();
    const Bookmark last = rs->bookmark();
    rs->delete_record();
    add("Zulu", "New", 1);
    EXPECT_EQ(error_of([&] { rs->go_to(last); }), 3159);
    EXPECT_EQ(error_of([&] { rs->go_to(Bookmark{}); }), 3159);
}

// A copy of a file holds the same table ids and row ids as the file. A bookmark names
// its file too, so it never reaches a copy's record: not of a copy under another name,
// nor of one put in the file's place whose row is another person's by now; the file
// itself, opened again, keeps its bookmarks.
TEST_F(PeopleTable, ABookmarkOfAFileNeverReachesARecordOfACopy) {
    namespace fs = std::filesystem;
    add_sample();
    rs->set_index("Name");
    rs->seek("=", {"Clark"});
    const Bookmark clark = rs->bookmark();
    rs.reset();
    db->close();
    fs::copy_file(dir.file("people.mdb"), dir.file("copy.mdb"));

    auto again = Database::open(dir.file("people.mdb"));
    auto reopened = again->open_table("People");
    EXPECT_EQ(reopened->place_of(clark), BookmarkPlace::record);
    reopened->go_to(clark);
    EXPECT_EQ(reopened->get("Surname").as_text(), "Clark");
    again->close();

    auto copy = Database::open(dir.file("copy.mdb"));
    auto in_copy = copy->open_table("People");
    EXPECT_FALSE(in_copy->holds(clark));
    EXPECT_EQ(in_copy->place_of(clark), BookmarkPlace::other_file);
    EXPECT_EQ(error_of([&] { in_copy->go_to(clark); }), 3159);
    // In the copy, Clark's row has since become another person's.
    in_copy->set_index("Name");
    in_copy->seek("=", {"Clark"});
    in_copy->edit();
    in_copy->set("Surname", "Clarke");
    in_copy->update();
    in_copy.reset();
    copy->close();

    fs::rename(dir.file("copy.mdb"), dir.file("people.mdb"));
    auto replaced = Database::open(dir.file("people.mdb"));
    EXPECT_EQ(replaced->identity().path, clark.file.path) << "the same path, another file";
    auto in_place = replaced->open_table("People");
    EXPECT_EQ(in_place->place_of(clark), BookmarkPlace::other_event);
    EXPECT_EQ(error_of([&] { in_place->go_to(clark); }), 3159);
}

// Where a bookmark of this file leads from a record set, and the bookmark's text, which
// keeps a table name and a path holding any character.
// A delete through a bookmark takes the record only while it is what the user was shown,
// checked in the unit that deletes it: a record another connection changed since, or one
// the check finds another, stays; one gone is not there. While the check runs the file's
// write lock is held, so no other program writes between the check and the delete.
TEST_F(PeopleTable, ADeleteAsShownTakesTheRecordOnlyWhileItHoldsWhatWasShown) {
    add_sample();
    const auto mark_of = [&](const char* surname) {
        rs->set_index("Name");
        rs->seek("=", {surname});
        return rs->bookmark();
    };
    const auto as_read = [](const Bookmark& read) {
        return [read](const Recordset&, const Bookmark& now) { return now.digest == read.digest; };
    };
    const Bookmark clark = mark_of("Clark");
    {
        auto other = Database::open(dir.file("people.mdb"));
        auto theirs = other->open_table("People");
        theirs->set_index("Name");
        theirs->seek("=", {"Clark"});
        theirs->edit();
        theirs->set("Number", 30);
        theirs->update();
    }
    EXPECT_EQ(rs->delete_as_shown(clark, as_read(clark)), DeleteOutcome::changed);
    EXPECT_EQ(rs->record_count(), 5) << "changed by another connection: kept";

    const Bookmark davis = mark_of("Davis");
    EXPECT_EQ(rs->delete_as_shown(davis, [](const Recordset& record, const Bookmark&) {
                  return record.get("Firstname").as_text() == "Not Eve";
              }),
              DeleteOutcome::changed);

    // While the check runs, another program's write is kept out (it would wait for the
    // lock; this one does not wait).
    std::string their_write;
    EXPECT_EQ(rs->delete_as_shown(davis,
                                  [&](const Recordset& record, const Bookmark& now) {
                                      sqlite3* raw = nullptr;
                                      const std::string file = dir.file("people.mdb");
                                      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
                                      sqlite3_busy_timeout(raw, 0);
                                      const int rc =
                                          sqlite3_exec(raw, "UPDATE People SET Number = 50", nullptr, nullptr, nullptr);
                                      their_write = rc == SQLITE_BUSY ? "kept out" : "written";
                                      sqlite3_close_v2(raw);
                                      return as_read(davis)(record, now);
                                  }),
              DeleteOutcome::deleted);
    EXPECT_EQ(their_write, "kept out");
    EXPECT_EQ(rs->place_of(davis), BookmarkPlace::record_gone);
    EXPECT_EQ(rs->delete_as_shown(davis, {}), DeleteOutcome::not_there);
    EXPECT_EQ(rs->record_count(), 4);

    // A bookmark of a list keeps nothing of its record: the caller's check decides.
    std::vector<Bookmark> listed;
    const std::vector<std::string> fields = {"Surname"};
    rs->read_all("Name", fields, [&](std::span<const Value>, const Bookmark& mark) { listed.push_back(mark); });
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(rs->delete_as_shown(listed[0], [](const Recordset& record, const Bookmark&) {
                  return record.get("Surname").as_text() == "adams";
              }),
              DeleteOutcome::deleted);
    EXPECT_EQ(rs->record_count(), 3);
}

// A list deleted as shown: each record only while it holds what its line showed, in one
// unit. Another program has changed Clark's first name and deleted Davis since the list was
// read; while the unit runs its writes are kept out, and an error on the way leaves every
// record.
TEST_F(PeopleTable, AListDeletedAsShownTakesOnlyTheRecordsAsShownInOneUnit) {
    add_sample();
    std::vector<Bookmark> listed;
    std::vector<std::string> shown;
    const std::vector<std::string> fields = {"Surname", "Firstname"};
    rs->read_all("Name", fields, [&](std::span<const Value> v, const Bookmark& mark) {
        listed.push_back(mark);
        shown.push_back(v[0].as_text() + " " + v[1].as_text());
    });
    ASSERT_EQ(shown, (std::vector<std::string>{"adams Zoe", "Brown Al", "BROWN bob", "Clark Ann", "Davis Eve"}));
    {
        auto theirs = Database::open(dir.file("people.mdb"))->open_table("People");
        theirs->set_index("Name");
        theirs->seek("=", {"Clark"});
        theirs->edit();
        theirs->set("Firstname", "Anne");
        theirs->update();
        theirs->seek("=", {"Davis"});
        theirs->delete_record();
    }
    const auto as_shown = [&](const Recordset& record, std::size_t i) {
        return record.get("Surname").as_text() + " " + record.get("Firstname").as_text() == shown[i];
    };
    EXPECT_EQ(error_of([&] {
                  rs->delete_as_shown(listed, [&](const Recordset& record, std::size_t i) {
                      if (i == 2) throw RuntimeError(3043, "Disk or I/O error.");
                      return as_shown(record, i);
                  });
              }),
              3043);
    EXPECT_EQ(rs->record_count(), 4) << "nothing deleted";

    std::string their_write;
    const std::vector<DeleteOutcome> outcomes =
        rs->delete_as_shown(listed, [&](const Recordset& record, std::size_t i) {
            if (i == 3) {
                sqlite3* raw = nullptr;
                sqlite3_open_v2(dir.file("people.mdb").c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
                sqlite3_busy_timeout(raw, 0);
                const int rc = sqlite3_exec(raw, "INSERT INTO People (Surname) VALUES ('Evans')", nullptr, nullptr, nullptr);
                their_write = rc == SQLITE_BUSY ? "kept out" : "written";
                sqlite3_close_v2(raw);
            }
            return as_shown(record, i);
        });
    EXPECT_EQ(outcomes, (std::vector<DeleteOutcome>{DeleteOutcome::deleted, DeleteOutcome::deleted,
                                                    DeleteOutcome::deleted, DeleteOutcome::changed,
                                                    DeleteOutcome::not_there}));
    EXPECT_EQ(their_write, "kept out");
    EXPECT_EQ(forward(), (std::vector<std::string>{"Clark Anne"}));
}

TEST_F(PeopleTable, APlaceOfABookmarkTellsTheTableDeletedFromAnotherTableAndAGoneRecord) {
    add_sample();
    TableDef def = *db->table_def("People");
    def.name = "Old: 1";
    db->create_table(def);
    def.name = "Kept";
    db->create_table(def);
    const auto first_of = [&](const char* table) {
        auto other = db->open_table(table);
        other->add_new();
        other->set("Surname", "Smith");
        other->set("Firstname", "F");
        other->update();
        other->move_first();
        return other->bookmark();
    };
    const Bookmark old = first_of("Old: 1");
    const Bookmark kept = first_of("Kept");
    EXPECT_EQ(Bookmark::from_text(old.text()), old);
    db->delete_table("Old: 1");
    rs->move_last();
    const Bookmark gone = rs->bookmark();
    rs->delete_record();
    rs->move_first();
    const Bookmark here = rs->bookmark();

    EXPECT_EQ(rs->place_of(here), BookmarkPlace::record);
    EXPECT_EQ(rs->place_of(kept), BookmarkPlace::other_table);
    EXPECT_EQ(rs->place_of(old), BookmarkPlace::deleted_table);
    EXPECT_EQ(rs->place_of(gone), BookmarkPlace::record_gone);
    def.name = "Old: 1";
    db->create_table(def);
    EXPECT_EQ(rs->place_of(old), BookmarkPlace::deleted_table) << "a table of its name made anew";
}

TEST_F(PeopleTable, DefinitionsAndDataSurviveReopening) {
    add_sample();
    rs.reset();
    db->close();
    db = Database::open(dir.file("PEOPLE.MDB"));
    rs = db->open_table("PEOPLE");
    rs->set_index("name");
    EXPECT_EQ(forward(), (std::vector<std::string>{"adams Zoe", "Brown Al", "BROWN bob", "Clark Ann", "Davis Eve"}));
    rs->add_new();
    rs->set("surname", "clark");
    rs->set("firstname", "ANN");
    EXPECT_EQ(error_of([&] { rs->update(); }), 3022);
}

// Field types keep their values; conversions follow the runtime's rules.
TEST(RecordsetFields, TypedValuesRoundTrip) {
    TempFolder dir;
    auto db = Database::create(dir.file("t.mdb"));
    db->create_table({"T",
                      {{"I", FieldType::Integer}, {"L", FieldType::Long}, {"S", FieldType::Single},
                       {"D", FieldType::Double}, {"B", FieldType::Boolean}, {"Dt", FieldType::Date},
                       {"M", FieldType::Memo}, {"Tx", FieldType::Text, 5}},
                      {}});
    auto rs = db->open_table("t");
    ASSERT_EQ(rs->fields().size(), 8u);
    EXPECT_EQ(rs->fields()[5].name, "Dt");
    rs->add_new();
    rs->set("i", 2.5);  // halves round to even
    rs->set("l", "-7");
    rs->set("s", 0.1);
    rs->set("d", 0.1);
    rs->set("b", "True");
    rs->set("dt", 36526.75);
    rs->set("m", std::string(1000, 'x'));
    rs->set("tx", 12.5);
    rs->update();
    rs->move_first();
    EXPECT_EQ(rs->get("I"), Value(2));
    EXPECT_EQ(rs->get("L"), Value(-7));
    EXPECT_EQ(rs->get("S").as_double(), static_cast<double>(0.1f));
    EXPECT_EQ(rs->get("D").as_double(), 0.1);
    EXPECT_EQ(rs->get("B"), Value(true));
    EXPECT_EQ(rs->get("Dt").as_double(), 36526.75);
    EXPECT_EQ(rs->get("M").as_text().size(), 1000u);
    EXPECT_EQ(rs->get("Tx"), Value("12.5"));
    EXPECT_EQ(error_of([&] { rs->edit(); rs->set("I", 40000); }), 3349);
}

// NaN and the infinities are no value of a number field: refused when set (3421),
// so nothing is written, and no seek key either.
TEST(RecordsetFields, NotANumberAndInfinitiesAreRefused) {
    TempFolder dir;
    auto db = Database::create(dir.file("t.mdb"));
    db->create_table({"T",
                      {{"I", FieldType::Integer}, {"L", FieldType::Long}, {"S", FieldType::Single},
                       {"D", FieldType::Double}, {"Dt", FieldType::Date}},
                      {{"Key", "D", true, true}}});
    auto rs = db->open_table("T");
    const double nan = std::nan(""), inf = HUGE_VAL;
    for (const char* field : {"I", "L", "S", "D", "Dt"}) {
        for (const Value& bad : {Value(nan), Value(inf), Value(-inf)}) {
            SCOPED_TRACE(std::string(field) + " " + bad.as_text());
            rs->add_new();
            rs->set("D", 1.5);
            EXPECT_EQ(error_of([&] { rs->set(field, bad); }), 3421);
            rs->cancel_update();
        }
    }
    EXPECT_EQ(rs->record_count(), 0);
    rs->set_index("Key");
    EXPECT_EQ(error_of([&] { rs->seek("=", {nan}); }), 3421);
}

// Two connections (or two record sets) edit one record: the second update finds the
// record changed since its edit() read it and writes nothing (3197); read again, the
// edit goes through.
TEST_F(PeopleTable, AnUpdateOfARecordChangedSinceItWasReadIsRefused) {
    add_sample();
    rs->set_index("Name");
    rs->seek("=", {"Clark", "Ann"});
    auto second = Database::open(dir.file("people.mdb"));
    auto other = second->open_table("People");
    other->set_index("Name");
    other->seek("=", {"Clark", "Ann"});

    rs->edit();
    other->edit();
    other->set("Number", 30);
    other->update();
    rs->set("Firstname", "Anne");
    EXPECT_EQ(error_of([&] { rs->update(); }), 3197);
    EXPECT_TRUE(rs->editing());
    rs->cancel_update();
    EXPECT_EQ(rs->get("Firstname").as_text(), "Ann");
    EXPECT_EQ(rs->get("Number").as_long(), 30);
    rs->edit();
    rs->set("Firstname", "Anne");
    rs->update();
    EXPECT_EQ(here(), "Clark Anne");
    EXPECT_EQ(rs->get("Number").as_long(), 30);

    // Through two record sets of one connection, and a change back to what edit() saw.
    auto third = db->open_table("People");
    third->go_to(rs->bookmark());
    rs->edit();
    third->edit();
    third->set("Number", 31);
    third->update();
    third->edit();
    third->set("Number", 30);
    third->update();
    rs->set("Number", 40);
    rs->update();  // the record holds again what edit() read: nothing was lost
    EXPECT_EQ(rs->get("Number").as_long(), 40);
    third->edit();
    rs->edit();
    rs->set("Number", 41);
    rs->update();
    third->set("Number", 42);
    EXPECT_EQ(error_of([&] { third->update(); }), 3197);
    third->cancel_update();
    EXPECT_EQ(third->get("Number").as_long(), 41);
}

// A text another program stored longer than its field does not block an edit of another
// field of the record: it is written back as it was read. A text the edit sets must still
// fit its field (3163), whatever else the record holds.
TEST_F(PeopleTable, AnEditWritesBackATextAnotherProgramStoredLongerThanItsField) {
    add_sample();
    const std::string long_name(40, 'q');
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("people.mdb").c_str(), &plain), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(plain, ("UPDATE People SET Firstname = '" + long_name + "' WHERE Surname = 'Davis'").c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(plain);
    rs->set_index("By_number");
    rs->seek("=", {5});
    ASSERT_FALSE(rs->no_match());
    rs->edit();
    rs->set("Number", 6);
    rs->update();
    EXPECT_EQ(rs->get("Number").as_long(), 6);
    EXPECT_EQ(rs->get("Firstname").as_text(), long_name);
    rs->edit();
    rs->set("Firstname", long_name + "r");
    EXPECT_EQ(error_of([&] { rs->update(); }), 3163);
    rs->cancel_update();
    EXPECT_EQ(rs->get("Firstname").as_text(), long_name);
}

// A field's position, found once by name, sets the field as the name does, with the
// same checks: an unknown name or position is 3265, a set without an edit 3020, a
// value the field cannot hold 3421.
TEST_F(PeopleTable, AFieldSetByItsPositionIsSetAsByItsName) {
    add_sample();
    const Recordset::FieldPosition number = rs->field_position("NUMBER");
    const Recordset::FieldPosition first_name = rs->field_position("firstname");
    EXPECT_EQ(error_of([&] { rs->field_position("No_such_field"); }), 3265);
    EXPECT_EQ(error_of([&] { rs->set(number, 1); }), 3020);
    rs->add_new();
    rs->set(rs->field_position("Surname"), "Evans");
    rs->set(first_name, "Ida");
    rs->set(number, 7);
    EXPECT_EQ(error_of([&] { rs->set(number, "not a number"); }), 3421);
    EXPECT_EQ(error_of([&] { rs->set(Recordset::FieldPosition{3}, 1); }), 3265);
    rs->update();
    rs->set_index("Name");
    rs->seek("=", {"evans", "IDA"});
    ASSERT_FALSE(rs->no_match());
    EXPECT_EQ(rs->get("Number").as_long(), 7);
    rs->edit();
    rs->set(first_name, "Abcdefghijklm");  // longer than its 12 characters
    EXPECT_EQ(error_of([&] { rs->update(); }), 3163);
    rs->cancel_update();
    EXPECT_EQ(here(), "Evans Ida");
}

// A model check of navigation and seek: random keys with Nulls, case variants and
// repeats against a sorted copy.
TEST(RecordsetModel, MatchesASortedCopy) {
    TempFolder dir;
    auto db = Database::create(dir.file("m.mdb"));
    db->create_table({"M",
                      {{"A", FieldType::Text, 5}, {"B", FieldType::Long}},
                      {{"AB", "A;B", false, false}, {"BdescA", "-B;A", false, false}}});
    auto rs = db->open_table("M");
    struct Row {
        std::optional<std::string> a;
        std::optional<int> b;
        std::int64_t id;
    };
    std::mt19937 random(7);
    const char* texts[] = {"a", "A", "b", "", "bb", "B", "c"};
    std::vector<Row> rows;
    {
        Transaction tx(*db);
        for (int i = 0; i < 120; ++i) {
            Row r;
            if (random() % 6) r.a = texts[random() % 7];
            if (random() % 5) r.b = static_cast<int>(random() % 4);
            rs->add_new();
            rs->set("A", r.a ? Value(*r.a) : Value());
            rs->set("B", r.b ? Value(*r.b) : Value());
            rs->update();
            r.id = rs->last_modified().row;
            rows.push_back(r);
        }
        tx.commit();
    }
    auto fold = [](const std::optional<std::string>& s) {
        std::optional<std::string> f = s;
        if (f) std::transform(f->begin(), f->end(), f->begin(), ::tolower);
        return f;
    };
    // null < any value; returns -1/0/1
    auto cmp_a = [&](const Row& x, const Row& y) {
        auto fx = fold(x.a), fy = fold(y.a);
        return fx == fy ? 0 : (fx < fy ? -1 : 1);
    };
    auto cmp_b = [](const Row& x, const Row& y) { return x.b == y.b ? 0 : (x.b < y.b ? -1 : 1); };
    auto by_ab = [&](const Row& x, const Row& y) {
        if (int c = cmp_a(x, y)) return c < 0;
        if (int c = cmp_b(x, y)) return c < 0;
        return x.id < y.id;
    };
    auto by_bdesc_a = [&](const Row& x, const Row& y) {
        if (int c = cmp_b(x, y)) return c > 0;
        if (int c = cmp_a(x, y)) return c < 0;
        return x.id < y.id;
    };
    for (const auto& [index, less] : {std::pair<const char*, std::function<bool(const Row&, const Row&)>>{"AB", by_ab},
                                      {"BdescA", by_bdesc_a}}) {
        SCOPED_TRACE(index);
        std::vector<Row> sorted = rows;
        std::sort(sorted.begin(), sorted.end(), less);
        rs->set_index(index);
        std::vector<std::int64_t> expected, got;
        for (const auto& r : sorted) expected.push_back(r.id);
        for (rs->move_first(); !rs->eof(); rs->move_next()) got.push_back(rs->bookmark().row);
        EXPECT_EQ(got, expected);
        got.clear();
        for (rs->move_last(); !rs->bof(); rs->move_previous()) got.push_back(rs->bookmark().row);
        std::reverse(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
    // Seeks on index AB with one key against the sorted copy.
    std::vector<Row> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), by_ab);
    rs->set_index("AB");
    std::vector<std::optional<std::string>> keys = {std::nullopt, "", "a", "B", "bA", "c", "d"};
    for (const auto& key : keys) {
        Row probe{key, std::nullopt, 0};
        for (const char* op : {"<", "<=", "=", ">=", ">"}) {
            SCOPED_TRACE(std::string(op) + " " + (key ? "'" + *key + "'" : "Null"));
            std::optional<std::int64_t> want;
            const std::string o = op;
            if (o == "=" || o == ">=" || o == ">") {
                for (const auto& r : sorted) {
                    const int c = cmp_a(r, probe);
                    if ((o == "=" && c == 0) || (o == ">=" && c >= 0) || (o == ">" && c > 0)) {
                        want = r.id;
                        break;
                    }
                }
            } else {
                for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
                    const int c = cmp_a(*it, probe);
                    if ((o == "<" && c < 0) || (o == "<=" && c <= 0)) {
                        want = it->id;
                        break;
                    }
                }
            }
            rs->seek(op, {key ? Value(*key) : Value()});
            EXPECT_EQ(rs->no_match(), !want);
            if (want && !rs->no_match()) {
                EXPECT_EQ(rs->bookmark().row, *want);
            }
        }
    }
}

}  // namespace
}  // namespace velmorak::db
