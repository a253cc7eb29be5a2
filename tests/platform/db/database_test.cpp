// Database files, table definitions kept in the file, and transactions.

#include "db_fixture.h"

#include <fstream>

namespace velmorak::db {
namespace {

using testing::error_of;
using testing::TempFolder;

// Builds the definition most of these tests create: seven text fields and four indexes. The index
// lists spell fields in other capitals than the field list does (F_surname for F_Surname) and put
// one in brackets, so each test that makes this table also needs create_table to match field names
// whatever their capitals.
TableDef events_like(const std::string& name) {
    TableDef def;
    def.name = name;
    def.fields = {{"F_Event", FieldType::Text, 30},     {"F_Version", FieldType::Text, 3},
                  {"F_Surname", FieldType::Text, 40},   {"F_Firstname", FieldType::Text, 40},
                  {"F_Place", FieldType::Text, 40},     {"F_search_date", FieldType::Text, 30},
                  {"F_comments", FieldType::Text, 255}};
    // The two flags are primary, then unique. Name_Event and Event_Name cover the same four fields
    // in a different order and both are unique, so rows added to this table must differ in
    // surname, first name, event or version, or update fails with 3022.
    def.indexes = {{"Name_Event", "F_surname;F_firstname;F_event;[f_version]", true, true},
                   {"Event_Name", "f_event;f_version;f_surname;f_firstname", false, true},
                   {"Place_Name", "f_place;f_surname;f_firstname", false, false},
                   {"Date_Name", "F_search_date;f_surname;f_firstname", false, false}};
    return def;
}

TEST(DatabaseFiles, OpenAndCreateErrors) {
    TempFolder dir;
    // error_of gives 0 when nothing is raised, so comparing with a number also proves that the
    // call failed.
    EXPECT_EQ(error_of([&] { Database::open(dir.file("missing.zod.mdb")); }), 3024);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.zod.mdb"))) << "opening must never create";

    {
        // The inner block closes the stream, which flushes the text to the disk. Without it, open
        // could find a file that is still empty and check the same case as the one below.
        std::ofstream junk(dir.file("notes.mdb"));
        junk << "This is a text file and not a database at all, long enough to have a header.\n";
    }
    EXPECT_EQ(error_of([&] { Database::open(dir.file("notes.mdb")); }), 3343);
    // SQLite by itself takes a file of zero bytes for a new, empty database, so the layer has to
    // refuse this one on its own account.
    std::ofstream(dir.file("empty.mdb")).close();
    EXPECT_EQ(error_of([&] { Database::open(dir.file("empty.mdb")); }), 3343);

    Database::create(dir.file("Velmorak.zod.mdb"));
    // On a file system that tells capitals apart this name is free, so create has to look for an
    // existing file whose name differs only in capitals.
    EXPECT_EQ(error_of([&] { Database::create(dir.file("VELMORAK.ZOD.MDB")); }), 3204);
    // A missing folder has its own number, 3044, apart from the 3024 of a missing file in a folder
    // that exists.
    EXPECT_EQ(error_of([&] { Database::create(dir.file("no_such_folder/x.mdb")); }), 3044);
}

TEST(DatabaseFiles, NamesMatchIgnoringCaseAndBackslashes) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "Charts");
    auto db = Database::create((dir.path() / "Charts" / "My Charts.zod.mdb").string());
    db->create_table(events_like("Events"));
    db->close();

    // The spellings vary the folder as well as the file: as created, all in capitals, and all
    // small with a backslash between folder and file.
    for (const std::string name : {"Charts/My Charts.zod.mdb", "CHARTS/MY CHARTS.ZOD.MDB", "charts\\my charts.zod.mdb"}) {
        SCOPED_TRACE(name);
        const auto resolved = Database::resolve_path(dir.file(name));
        ASSERT_TRUE(resolved);
        // The resolved path carries the spelling found on the disk, not the one asked for.
        EXPECT_EQ(*resolved, (dir.path() / "Charts" / "My Charts.zod.mdb").string());
        auto again = Database::open(dir.file(name));
        EXPECT_TRUE(again->has_table("EVENTS"));
    }
    // A name that matches nothing gives an empty result here, where open raises an error.
    EXPECT_FALSE(Database::resolve_path(dir.file("Charts/Other.zod.mdb")));
}

TEST(TableDefinitions, SurviveReopeningTheFile) {
    TempFolder dir;
    TableDef def = events_like("Events");
    // Each field added from here on has a type of its own, so a type stored as another one shows
    // up in the comparison below.
    def.fields.push_back({"Count", FieldType::Integer});
    def.fields.push_back({"Day_number", FieldType::Long});
    def.fields.push_back({"Ratio", FieldType::Single});
    def.fields.push_back({"Longitude", FieldType::Double});
    def.fields.push_back({"Shown", FieldType::Boolean});
    def.fields.push_back({"Made", FieldType::Date});
    def.fields.push_back({"Notes", FieldType::Memo});
    {
        // The block destroys this Database before the file is opened again, so the definition
        // compared below is read by a new object.
        auto db = Database::create(dir.file("a.mdb"));
        db->create_table(def);
    }
    auto db = Database::open(dir.file("A.MDB"));
    const auto back = db->table_def("events");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Events");
    ASSERT_EQ(back->fields.size(), def.fields.size());
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        SCOPED_TRACE(def.fields[i].name);
        EXPECT_EQ(back->fields[i].name, def.fields[i].name);
        EXPECT_EQ(back->fields[i].type, def.fields[i].type);
        // Size is compared for text fields only; the fields added above give none, and the test
        // leaves open what is reported for them.
        if (def.fields[i].type == FieldType::Text) {
            EXPECT_EQ(back->fields[i].size, def.fields[i].size);
        }
    }
    // An ASSERT, because the loop below would read past the end of a shorter list.
    ASSERT_EQ(back->indexes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back->indexes[i].name, def.indexes[i].name);
        // The list is compared with the one given, so Name_Event has to come back with its own
        // capitals and the brackets around f_version.
        EXPECT_EQ(back->indexes[i].fields, def.indexes[i].fields);
        EXPECT_EQ(back->indexes[i].primary, def.indexes[i].primary);
        EXPECT_EQ(back->indexes[i].unique, def.indexes[i].unique);
    }
}

// The definition of a table made by create_table and given indexes by create_index, told
// without a database, is the one SQLite keeps in the file byte for byte: with its indexes given
// in the definition, afterwards, or both; a text or memo field named in an index in other
// capitals or brackets, descending, or in a second index; and no index at all.
TEST(TableDefinitions, AMadeTablesDefinitionIsToldWithoutMakingIt) {
    TempFolder dir;
    TableDef with_notes = events_like("With notes");
    with_notes.fields.push_back({"Notes", FieldType::Memo});
    with_notes.fields.push_back({"Made", FieldType::Date});
    with_notes.fields.push_back({"Count", FieldType::Integer});
    // Copied after the three extra fields were added and before its own indexes are cleared. The
    // case of indexes given afterwards can therefore hand it the four indexes of with_notes
    // through create_index and find every field they name.
    TableDef bare = with_notes;
    bare.name = "Bare";
    bare.indexes.clear();
    // The minus sign before the bracketed name asks for descending order on that field. F_COMMENTS
    // is the field defined as F_comments.
    const std::vector<IndexDef> later = {{"By_notes", "-[notes];count;made", false, false},
                                         {"By_comment", "F_COMMENTS;f_place", false, true}};
    const struct {
        const char* name;
        TableDef def;
        std::vector<IndexDef> indexes;  // given by create_index once the table is made
    } cases[] = {
        {"indexes given in the definition", events_like("Events"), {}},
        {"indexes given afterwards", bare, std::vector<IndexDef>(with_notes.indexes.begin(), with_notes.indexes.end())},
        {"indexes given in both ways", with_notes, later},
        {"no index", bare, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(std::string(c.name) + ".mdb");
        {
            auto db = Database::create(file);
            db->create_table(c.def);
            // The indexes are created in the order in which made_table_definition receives them
            // below.
            for (const IndexDef& index : c.indexes) db->create_index(c.def.name, index);
            db->close();
        }
        sqlite3* plain = nullptr;
        // A plain SQLite connection reads the stored text directly, so the layer has no part in
        // the value it is checked against.
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* row = nullptr;
        // This comparison of names does tell capitals apart, so the bound name must be spelled as
        // it was given to create_table.
        sqlite3_prepare_v2(plain, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &row, nullptr);
        sqlite3_bind_text(row, 1, c.def.name.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
        // Copied into a string at once, because the pointer from sqlite3_column_text is no longer
        // valid after the statement is finalized.
        const std::string kept = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        sqlite3_finalize(row);
        sqlite3_close(plain);
        EXPECT_EQ(made_table_definition(c.def, c.indexes), kept);
    }
}

TEST(TableDefinitions, ExistingMissingAndListedTables) {
    TempFolder dir;
    auto db = Database::create(dir.file("a.mdb"));
    db->create_table(events_like("Events"));
    db->create_table(events_like("archive"));
    EXPECT_EQ(error_of([&] { db->create_table(events_like("EVENTS")); }), 3010);
    // The order ignores capitals: by bytes "Events" would come first, since E is 69 and a is 97,
    // and it was also the first one made.
    EXPECT_EQ(db->table_names(), (std::vector<std::string>{"archive", "Events"}));
    EXPECT_TRUE(db->has_table("Archive"));
    EXPECT_FALSE(db->has_table("Other"));
    EXPECT_EQ(error_of([&] { db->open_table("Other"); }), 3011);
    EXPECT_EQ(error_of([&] { db->delete_table("Other"); }), 3011);
    db->delete_table("ARCHIVE");
    EXPECT_EQ(db->table_names(), (std::vector<std::string>{"Events"}));

    // Tables made or deleted through another Database object on the same file.
    auto second = Database::open(dir.file("a.mdb"));
    EXPECT_TRUE(second->has_table("events"));
    db->delete_table("Events");
    // The second object answered true a moment ago, so it may not go on answering from what it saw
    // before the other object deleted the table.
    EXPECT_FALSE(second->has_table("events"));
    second->create_table(events_like("Events"));
    EXPECT_EQ(db->table_def("EVENTS")->indexes.size(), 4u);
    EXPECT_EQ(error_of([&] { db->create_table(events_like("Events")); }), 3010);
}

// Two names are one table exactly where SQLite takes them for one: the letters A to Z fold
// to their small letters, and no other character folds, whatever the capitals a reader of
// the name would give it. The layer finds, makes and deletes tables by that rule.
TEST(TableDefinitions, TwoNamesAreOneTableExactlyWhereSqliteTakesThemForOne) {
    TempFolder dir;
    const struct {
        const char* first;
        const char* second;
        bool one;
    } cases[] = {
        {"Events", "EVENTS", true}, {"Kiz", "KIZ", true},     {"élan", "ÉLAN", false},  {"élan", "éLAN", true},
        {"Kiz", "Kız", false},      {"KIZ", "KİZ", false},    {"Σοφία", "ΣΟΦΊΑ", false}, {"Case", "Caſe", false},
        {"Straße", "STRASSE", false}, {"Events", "Event", false},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        EXPECT_EQ(same_table_name(c.first, c.second), c.one);
        // Asked both ways round, since the answer may not depend on which name comes first.
        EXPECT_EQ(same_table_name(c.second, c.first), c.one);
        // Each pair gets a numbered file of its own, because names such as "Events" and "Kiz"
        // occur in more than one pair.
        auto db = Database::create(dir.file("names" + std::to_string(made++) + ".mdb"));
        db->create_table(events_like(c.first));
        EXPECT_EQ(db->has_table(c.second), c.one);
        if (c.one) {
            EXPECT_EQ(error_of([&] { db->create_table(events_like(c.second)); }), 3010);
            continue;
        }
        db->create_table(events_like(c.second));
        EXPECT_EQ(db->table_names().size(), 2u);
        db->delete_table(c.second);
        EXPECT_EQ(db->table_names(), std::vector<std::string>{c.first}) << "the other table stays";
    }
    // Character by character, the same answer as SQLite's own comparison of names.
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            const char x[] = {static_cast<char>(a), 0}, y[] = {static_cast<char>(b), 0};
            ASSERT_EQ(same_table_name(x, y), sqlite3_stricmp(x, y) == 0) << a << " " << b;
        }
    }
}

TEST(TableDefinitions, RejectsBadIndexes) {
    TempFolder dir;
    auto db = Database::create(dir.file("a.mdb"));
    db->create_table(events_like("Events"));
    struct Case {
        IndexDef index;
        int error;
    } cases[] = {
        {{"Name_Event", "f_place", false, false}, 3284},        // the name is taken
        {{"Other", "f_place;f_nothing", false, false}, 3265},   // no such field
        {{"Second_primary", "f_place", true, true}, 3283},      // one primary index per table
        {{"Empty", " ; ", false, false}, 3264},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index.name);
        EXPECT_EQ(error_of([&] { db->create_index("Events", c.index); }), c.error);
    }
    // Still the four from the definition, so none of the refused indexes left a trace.
    EXPECT_EQ(db->table_def("Events")->indexes.size(), 4u);

    // A unique index over rows that already repeat a key cannot be made.
    auto rs = db->open_table("Events");
    // The rows differ in first name ("0" and "1"), which lets both past the two unique indexes
    // already there; they share the place, which is what the new unique index has to refuse.
    for (int i = 0; i < 2; ++i) {
        rs->add_new();
        rs->set("F_Surname", "Same");
        rs->set("F_Firstname", std::to_string(i));
        rs->set("F_Event", "Birth");
        rs->set("F_Version", "1");
        rs->set("F_Place", "Leeds");
        rs->update();
    }
    EXPECT_EQ(error_of([&] { db->create_index("Events", {"Unique_place", "F_place", false, true}); }), 3022);
    EXPECT_FALSE(db->table_def("Events")->indexes.back().name == "Unique_place");
}

TEST(TableDefinitions, IdentifiersAreQuotedNeverPasted) {
    TempFolder dir;
    auto db = Database::create(dir.file("a.mdb"));
    // Placed between double quotes as it stands, this name would end at the quote after Robert and
    // the rest would run as SQL.
    const std::string name = "Robert\"); DROP TABLE x; --";
    TableDef def;
    def.name = name;
    def.fields = {{"it's \"quoted\"", FieldType::Text, 20}};
    def.indexes = {{"by it", "[it's \"quoted\"]", false, false}};
    db->create_table(def);
    auto rs = db->open_table(name);
    rs->add_new();
    // The value does for a string literal what the table name does for an identifier: its single
    // quote would close the literal early.
    rs->set("IT'S \"QUOTED\"", "x'); DELETE FROM \"a");
    rs->update();
    // The index has to be chosen before seek, which looks its key up in the current index.
    rs->set_index("by it");
    rs->seek("=", {"x'); DELETE FROM \"a"});
    ASSERT_FALSE(rs->no_match());
    EXPECT_EQ(rs->get("it's \"quoted\"").as_text(), "x'); DELETE FROM \"a");
    // The one table is still listed under its full name, and nothing was dropped or added beside
    // it.
    EXPECT_EQ(db->table_names(), std::vector<std::string>{name});
}

// Names that could be made but never indexed, or that cut the SQL short, are refused
// when the table or field is made (3125), and nothing is made.
TEST(TableDefinitions, NamesThatCannotBeIndexedAreRefused) {
    TempFolder dir;
    auto db = Database::create(dir.file("a.mdb"));
    // In an index's field list a leading minus gives the direction, a semicolon parts the fields
    // and brackets enclose a name, so such field names could not be told from the notation. The
    // name with a zero byte is built with its length of 3; from the bare literal it would be just
    // "a". ROWID is SQLite's own name for a row's key.
    for (const std::string& field : std::vector<std::string>{"-x", "+x", " x", "x ", "a;b", "[x]", "x]", "", std::string("a\0b", 3), "tab\t",
                                    "velmorak_key_x", "ROWID"}) {
        SCOPED_TRACE(::testing::PrintToString(field));
        // The table name is T every time. Had one of these calls made the table, the next would
        // raise 3010 instead of 3125.
        EXPECT_EQ(error_of([&] { db->create_table({"T", {{"Ok", FieldType::Text, 5}, {field, FieldType::Long}}, {}}); }),
                  3125);
    }
    // SQLite keeps names beginning with sqlite_ for itself.
    for (const std::string& table : std::vector<std::string>{std::string("T\0x", 3), "", "line\nbreak", "velmorak_mine", "sqlite_x"}) {
        SCOPED_TRACE(::testing::PrintToString(table));
        EXPECT_EQ(error_of([&] { db->create_table({table, {{"Ok", FieldType::Text, 5}}, {}}); }), 3125);
    }
    EXPECT_TRUE(db->table_names().empty());
    // Names with blanks, quotes and punctuation inside are fine and can be indexed.
    db->create_table({"My table's \"best\"", {{"Last name", FieldType::Text, 5}, {"x-y", FieldType::Long}},
                      {{"both", "[Last name];-x-y", false, false}}});
    // In "-x-y" only the first minus is the direction; the rest, "x-y", is the field's name.
    EXPECT_EQ(db->table_def("My table's \"best\"")->indexes.size(), 1u);
}

TEST(Transactions, RollbackUndoesAndCommitKeeps) {
    TempFolder dir;
    auto db = Database::create(dir.file("a.mdb"));
    db->create_table(events_like("Events"));
    auto rs = db->open_table("Events");
    // Only the surname varies, so adding the same surname twice repeats the unique key and the
    // second update raises 3022.
    auto add = [&](const std::string& surname) {
        rs->add_new();
        rs->set("F_Surname", surname);
        rs->set("F_Firstname", "A");
        rs->set("F_Event", "Birth");
        rs->set("F_Version", "1");
        rs->update();
    };
    {
        // A Transaction destroyed without commit rolls back, so leaving the block is what undoes
        // both rows.
        Transaction tx(*db);
        add("One");
        add("Two");
        EXPECT_EQ(rs->record_count(), 2);
    }  // not committed
    // The recordset was opened before the transaction and has to follow the rollback: it counts no
    // rows, and the row it stood on is gone, hence 3021 below.
    EXPECT_EQ(rs->record_count(), 0);
    EXPECT_EQ(error_of([&] { rs->get("F_Surname"); }), 3021);

    // A failure in the middle of a bulk write: the caller rolls the whole of it back.
    EXPECT_EQ(error_of([&] {
                  // The error from the second add leaves the lambda before commit is reached.
                  // Destroying tx on the way out rolls back, so the first "One" is gone as well by
                  // the time error_of returns the number.
                  Transaction tx(*db);
                  add("One");
                  add("One");  // duplicate: 3022
                  tx.commit();
              }),
              3022);
    EXPECT_EQ(rs->record_count(), 0);

    {
        Transaction tx(*db);
        add("One");
        // SQLite refuses a BEGIN inside a transaction, so the layer has to provide nesting itself.
        // The inner rollback drops "Two" only, and the outer commit then keeps "One".
        db->begin_transaction();  // nested
        add("Two");
        db->rollback_transaction();
        tx.commit();
    }
    EXPECT_EQ(rs->record_count(), 1);
    rs->move_first();
    EXPECT_EQ(rs->get("F_Surname").as_text(), "One");
    db->close();
    // Counted through a newly opened Database, so the row is known to be in the file and not just
    // in the connection that wrote it.
    EXPECT_EQ(Database::open(dir.file("a.mdb"))->open_table("Events")->record_count(), 1);
    // Closing the database ends the recordsets opened from it; using one afterwards raises 3420.
    EXPECT_EQ(error_of([&] { rs->move_first(); }), 3420);
}

}  // namespace
}  // namespace velmorak::db
