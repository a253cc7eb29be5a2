// The order of text keys: case ignored, accented letters beside their plain ones,
// hyphens and apostrophes counting last; the sort keys stored in the files order as
// the comparison does.

#include "db_fixture.h"
#include "platform/db/sqlite_support.h"
#include "platform/db/text_order.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <random>

namespace velmorak::db {
namespace {

using testing::error_of;
using testing::TempFolder;

int sign(int c) { return (c > 0) - (c < 0); }

// The order of two sort keys as SQLite compares BLOBs: bytes, then length.
int key_order(std::string_view a, std::string_view b) {
    return sign(detail::sort_key(a).compare(detail::sort_key(b)));
}

TEST(TextCollation, OrdersAndEqualities) {
    const struct {
        const char* a;
        const char* b;
        int expected;  // sign of compare(a, b)
    } cases[] = {
        // case never counts, in ASCII, Latin-1 and Latin Extended-A (where the capitals
        // sit on odd code points too)
        {"Müller", "MÜLLER", 0},
        {"müller", "MÜLLER", 0},
        {"abc", "ABD", -1},
        {"ČAPEK", "čapek", 0},
        {"ĽUBOŠ", "ľuboš", 0},
        {"ŹRÓDŁO", "źródło", 0},
        {"ŸVES", "ÿves", 0},
        {"ÆRØ", "ærø", 0},
        {"", "", 0},
        {"", "a", -1},
        // an accented letter sorts beside its plain one; the accent decides only between
        // otherwise equal texts
        {"Muller", "Müller", -1},
        {"Müller", "Mullers", -1},
        {"Sao Paulo", "São Paulo", -1},
        {"São Paulo", "Sausalito", -1},
        {"São Paulo", "Zagreb", -1},
        {"Zug", "Zürich", -1},
        {"Zürich", "Zurna", -1},
        {"Capek", "Čapek", -1},
        {"Čapek", "Cerny", -1},
        {"Lodz", "Łódź", -1},
        {"Łódź", "Lodzia", -1},
        {"Oslo", "Øslo", -1},
        // letters that stand for two
        {"Strasse", "Straße", -1},
        {"Straße", "Strasses", -1},
        {"Straße", "Strasbourg", 1},
        {"Aero", "Ærø", -1},
        {"Ærø", "Aeroa", -1},
        {"oeuvre", "Œuvre", -1},
        {"Œuvre", "oeuvres", -1},
        {"Thor", "Þór", -1},
        // hyphens and apostrophes count only when all else is equal, the text without
        // them first
        {"coop", "co-op", -1},
        {"co-op", "coops", -1},
        {"co-op", "cop", -1},
        {"co'op", "co-op", -1},
        {"coop", "coop-", -1},
        {"co-op", "CO-OP", 0},
        {"Jeanne", "Jean-Paul", -1},
        {"OBrien", "O'Brien", -1},
        {"O'Brien", "Ochs", -1},
        {"O’Brien", "O'Brien", 1},
        // every apostrophe is one: ' ` ’ ‘ ʻ ʼ are left out of the letters alike
        {"Nukualofa", "Nuku‘alofa", -1},
        {"Nuku‘alofa", "Nukualofas", -1},
        {"Nuku`alofa", "Nukub", -1},
        {"Hawaiʻi", "Hawaiian", -1},
        {"Hawaiʼi", "Hawaiis", -1},
        // other characters keep their plain order
        {"New York", "Newark", -1},
        {"A1", "A2", -1},
        // bytes that are not UTF-8 sort after every character, by their value
        {"M\xFCller", "M\xFCLLER", 0},
        {"Müller", "M\xFCller", -1},
        {"Mz", "M\xC3", -1},
        {"M\xC3", "M\xC4", -1},
        {"\xF0\x9F\x98", "\xF0\x9F\x98\x80", 1},
        {"\xED\xA0\x80", "\xED\xA0\x81", -1},
        {"a\xC3", "a\xC3\xA9", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(detail::compare_text(c.a, c.b)), c.expected);
        EXPECT_EQ(sign(detail::compare_text(c.b, c.a)), -c.expected);
        EXPECT_EQ(key_order(c.a, c.b), c.expected);
        EXPECT_EQ(key_order(c.b, c.a), -c.expected);
    }
}

// Texts made of the characters where the levels meet (case pairs, accents, letters
// that stand for two, hyphens and apostrophes, blanks, the bytes 0 and 1 the key
// escapes, bytes that are not UTF-8, characters beyond Latin): the keys order every
// pair as the comparison does, equal exactly when it says equal.
TEST(TextSortKeys, OrderAsTheComparisonOnGeneratedTexts) {
    const std::vector<std::string> pieces = {
        "a",  "A", "b",  "s", "S", "e",   "ss", "ß", "ü", "Ü", "u", "æ", "Æ", "ae", "ø", "ł", "Ł", "þ",
        "th", "-", "'", "’", "‘", "`", "ʻ", "ʼ", " ", "0",   "9",  ".", "İ", "ı", "ſ", "Ÿ", "ÿ", "\xC3", "\xFF", "\xE2\x80",
        std::string(1, '\0'), "\x01", "\x02", "\x7F", "Ω", "ω", "文", "😀", "\xED\xA0\x80", "\xC2\xAD"};
    std::mt19937 random(20240611);
    auto text = [&] {
        std::string t;
        const int n = static_cast<int>(random() % 7);
        for (int i = 0; i < n; ++i) t += pieces[random() % pieces.size()];
        return t;
    };
    int equal_pairs = 0;
    for (int i = 0; i < 40000; ++i) {
        std::string a = text(), b = random() % 4 ? text() : a;
        // Often the same text with one piece changed, so the later levels decide.
        if (!b.empty() && random() % 2) b.replace(random() % b.size(), 1, pieces[random() % pieces.size()]);
        const int expected = sign(detail::compare_text(a, b));
        equal_pairs += expected == 0;
        ASSERT_EQ(key_order(a, b), expected) << ::testing::PrintToString(a) << " / " << ::testing::PrintToString(b);
    }
    EXPECT_GT(equal_pairs, 1000);  // the generator reaches equal keys, not only differing ones
}

// A prefix's range in an index: the keys from its letters to its letters followed by the
// last character are exactly those of the texts whose letters begin with its letters,
// however it is written (accents, case, hyphens and apostrophes, letters that stand for
// two), on generated texts of valid UTF-8.
TEST(TextSortKeys, ThePrefixRangeHoldsTheTextsWhoseLettersBeginWithThePrefixs) {
    const std::vector<std::string> pieces = {"a", "A", "á", "s", "S", "ss", "ß", "ẞ", "e", "ae", "æ", "Æ", "u", "ü",
                                             "-", "'", "’", "‘", "`", "ʻ", "ʼ", " ", "0", "ı", "İ", "µ", "×", "Ω", "文", "😀", "\xC2\xAD"};
    std::mt19937 random(20261214);
    auto text = [&](int most) {
        std::string t;
        const int n = static_cast<int>(random() % static_cast<unsigned>(most));
        for (int i = 0; i < n; ++i) t += pieces[random() % pieces.size()];
        return t;
    };
    EXPECT_EQ(key_letters("Candá-"), "canda");
    EXPECT_EQ(key_letters("N'Djamena"), "ndjamena");
    EXPECT_EQ(key_letters("Straße"), "strasse");
    EXPECT_EQ(key_letters("ÆBLE"), "aeble");
    for (const char* name : {"Nuku'alofa", "Nuku’alofa", "Nuku‘alofa", "Nukuʻalofa", "Nukuʼalofa", "Nuku`alofa"})
        EXPECT_EQ(key_letters(name), "nukualofa") << name;
    int inside = 0;
    for (int i = 0; i < 40000; ++i) {
        const std::string prefix = text(4);
        std::string name = random() % 2 ? prefix + text(4) : text(6);
        const std::string from = detail::sort_key(key_letters(prefix));
        const std::string to = detail::sort_key(key_letters(prefix) + std::string(kLastCharacter));
        const std::string key = detail::sort_key(name);
        const bool in_range = key >= from && key < to;
        inside += in_range;
        ASSERT_EQ(in_range, key_letters(name).starts_with(key_letters(prefix)))
            << ::testing::PrintToString(prefix) << " / " << ::testing::PrintToString(name);
    }
    EXPECT_GT(inside, 10000);  // the generator reaches both sides of the range
}

TEST(TextSortKeys, PlainTextIsItsOwnKeyInLowerCase) {
    EXPECT_EQ(detail::sort_key("Smith"), "smith");
    EXPECT_EQ(detail::sort_key("New York 2"), "new york 2");
    EXPECT_EQ(detail::sort_key(""), "");
    // Accents, hyphens and escaped bytes add later levels after a 00 byte.
    EXPECT_EQ(detail::sort_key("Müller").substr(0, 7), std::string("muller\0", 7));
    EXPECT_EQ(detail::sort_key("co-op").substr(0, 5), std::string("coop\0", 5));
}

class NamesTable : public ::testing::Test {
protected:
    void SetUp() override {
        db = Database::create(dir.file("names.mdb"));
        db->create_table({"Names", {{"Name", FieldType::Text, 40}, {"N", FieldType::Long}}, {{"Name", "Name", true, true}}});
        rs = db->open_table("Names");
        rs->set_index("Name");
    }
    void add(const char* name) {
        rs->add_new();
        rs->set("Name", name);
        rs->update();
    }
    std::string here() const { return rs->eof() ? "(eof)" : rs->get("Name").as_text(); }

    TempFolder dir;
    std::shared_ptr<Database> db;
    std::unique_ptr<Recordset> rs;
};

TEST_F(NamesTable, KeysDifferingInCaseAreOneKey) {
    add("Müller");
    EXPECT_EQ(error_of([&] { add("MÜLLER"); }), 3022);
    rs->cancel_update();
    EXPECT_EQ(error_of([&] { add("ČAPEK"); }), 0);
    EXPECT_EQ(error_of([&] { add("čapek"); }), 3022);
    rs->cancel_update();
    add("Muller");  // a different key: the accent counts
    for (const char* key : {"MÜLLER", "müller"}) {
        rs->seek("=", {key});
        ASSERT_FALSE(rs->no_match()) << key;
        EXPECT_EQ(here(), "Müller");
    }
    rs->seek("=", {"Mueller"});
    EXPECT_TRUE(rs->no_match());
    EXPECT_EQ(rs->record_count(), 3);
}

TEST_F(NamesTable, IndexAndSeekFollowTheWordOrder) {
    std::vector<std::string> expected = {"Coop",      "Co-op",     "Cooper", "Jeanne",    "Jean-Paul", "Łódź",
                                         "Sao Paulo", "São Paulo", "Sausalito", "Straße", "Zagreb",    "Zug",
                                         "Zurich",    "Zürich",    "Zurna"};
    std::vector<std::string> shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
    {
        Transaction tx(*db);
        for (const auto& name : shuffled) add(name.c_str());
        tx.commit();
    }
    std::vector<std::string> got;
    for (rs->move_first(); !rs->eof(); rs->move_next()) got.push_back(here());
    EXPECT_EQ(got, expected);
    got.clear();
    for (rs->move_last(); !rs->bof(); rs->move_previous()) got.push_back(here());
    EXPECT_EQ(got, std::vector<std::string>(expected.rbegin(), expected.rend()));

    const struct {
        const char* op;
        const char* key;
        const char* found;
    } seeks[] = {
        {">=", "zu", "Zug"},           {">", "ZURICH", "Zürich"},       {"<", "Sausalito", "São Paulo"},
        {"=", "SÃO PAULO", "São Paulo"}, {"=", "coop", "Coop"},         {"=", "CO-OP", "Co-op"},
        {">=", "lodz", "Łódź"},        {"<=", "strasse", "Sausalito"}, {">=", "Straße", "Straße"},
    };
    for (const auto& s : seeks) {
        SCOPED_TRACE(std::string(s.op) + " " + s.key);
        rs->seek(s.op, {s.key});
        ASSERT_FALSE(rs->no_match());
        EXPECT_EQ(here(), s.found);
    }
}

// A file whose text columns were made with SQLite's ASCII-only NOCASE keeps its order
// and its keys.
TEST(TextCollation, EarlierFilesKeepTheirOrder) {
    TempFolder dir;
    const std::string path = dir.file("old.mdb");
    Database::create(path)->close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    const char* sql =
        "CREATE TABLE \"Old\" (velmorak_row_id INTEGER PRIMARY KEY AUTOINCREMENT, \"Name\" TEXT(20) COLLATE NOCASE);"
        "CREATE UNIQUE INDEX velmorak_ix_old ON \"Old\" (\"Name\" ASC);"
        "INSERT INTO velmorak_tables (name, table_id) VALUES ('Old', 17);"
        "INSERT INTO velmorak_indexes (table_name, position, name, fields, is_primary, is_unique, sqlite_index)"
        " VALUES ('Old', 0, 'Name', 'Name', 1, 1, 'velmorak_ix_old');";
    ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);

    auto db = Database::open(path);
    auto rs = db->open_table("Old");
    rs->set_index("Name");
    auto add = [&](const char* name) {
        rs->add_new();
        rs->set("Name", name);
        rs->update();
    };
    for (const char* name : {"Zürich", "Zurich", "Müller", "MÜLLER", "adams"}) add(name);
    EXPECT_EQ(error_of([&] { add("ADAMS"); }), 3022);
    rs->cancel_update();
    std::vector<std::string> got;
    for (rs->move_first(); !rs->eof(); rs->move_next()) got.push_back(rs->get("Name").as_text());
    EXPECT_EQ(got, (std::vector<std::string>{"adams", "MÜLLER", "Müller", "Zurich", "Zürich"}));
    rs->seek("=", {"mÜller"});
    ASSERT_FALSE(rs->no_match());
    EXPECT_EQ(rs->get("Name").as_text(), "MÜLLER");

    // A range of names reads in the same order.
    const std::vector<std::string> field = {"Name"};
    got.clear();
    rs->read_text_range("Name", field, "MU", std::string("MU") + std::string(kLastCharacter),
                        [&](std::span<const Value> v) { got.push_back(v[0].as_text()); });
    EXPECT_EQ(got, (std::vector<std::string>{}));  // NOCASE folds ASCII only: "MÜ" is not "MU"
    got.clear();
    rs->read_text_range("Name", field, "Zu", std::string("Zu") + std::string(kLastCharacter),
                        [&](std::span<const Value> v) { got.push_back(v[0].as_text()); });
    EXPECT_EQ(got, (std::vector<std::string>{"Zurich"}));
}

// The records of a name's beginning, read through a text index as the index orders
// them: case and accents do not count, ties keep the order of the index's later fields;
// a range of a number index is refused.
TEST(TextCollation, TextRangeReadsTheNamesThatBeginWithAText) {
    TempFolder dir;
    auto db = Database::create(dir.file("places.mdb"));
    db->create_table({"Places",
                      {{"Name", FieldType::Text, 40}, {"Country", FieldType::Text, 40}, {"Number", FieldType::Long, 0}},
                      {{"Name", "Name;Country", false, false}, {"By_number", "Number", false, false}}});
    auto rs = db->open_table("Places");
    int number = 0;
    for (const char* name : {"Zug", "Zürich", "zurzach", "Zuoz", "Zwolle", "Bern", "Zu", "ZÜRICH", "Zürichsee"}) {
        rs->add_new();
        rs->set("Name", name);
        rs->set("Country", std::string(number % 2 ? "B" : "A"));
        rs->set("Number", ++number);
        rs->update();
    }
    const std::vector<std::string> fields = {"Name", "Country"};
    const auto names = [&](const std::string& from, const std::string& to) {
        std::vector<std::string> got;
        rs->read_text_range("Name", fields, from, to, [&](std::span<const Value> v) {
            got.push_back(v[0].as_text() + "/" + v[1].as_text());
        });
        return got;
    };
    const std::string last(kLastCharacter);
    EXPECT_EQ(names("zur", "zur" + last),
              (std::vector<std::string>{"Zürich/B", "ZÜRICH/B", "Zürichsee/A", "zurzach/A"}));
    EXPECT_EQ(names("ZÜRICH", "ZÜRICH" + last), (std::vector<std::string>{"Zürich/B", "ZÜRICH/B", "Zürichsee/A"}));
    EXPECT_EQ(names("zu", "zu" + last).size(), 7u);
    EXPECT_EQ(names("Zw", "Zx"), (std::vector<std::string>{"Zwolle/A"}));
    EXPECT_TRUE(names("x", "x" + last).empty());
    EXPECT_EQ(error_of([&] { rs->read_text_range("By_number", fields, "a", "b", [](std::span<const Value>) {}); }),
              3001);
}

// The records whose first index fields hold given values, read through an index that
// goes on with a name (the names of one country that begin with some letters) or with a
// number (one country's records, largest number first): the values compare as the index
// compares them, Null finds Null, and the other records are left out.
TEST(TextCollation, ReadsTheRecordsOfLeadingValuesAsTheIndexOrdersThem) {
    TempFolder dir;
    auto db = Database::create(dir.file("places.mdb"));
    db->create_table({"Places",
                      {{"Name", FieldType::Text, 40}, {"Country", FieldType::Text, 40}, {"Number", FieldType::Long, 0}},
                      {{"Country_name", "Country;Name", false, false},
                       {"Country_number", "Country;-Number", false, false},
                       {"Number_name", "Number;Name", false, false}}});
    auto rs = db->open_table("Places");
    const struct {
        const char* name;
        Value country;
        int number;
    } rows[] = {{"Zürich", "Schweiz", 3}, {"Zug", "Schweiz", 5},     {"zurzach", "Schweiz", 1},
                {"Zurich", "Schweizerland", 9}, {"Zuoz", "SCHWEIZ", 4}, {"Bern", "Schweiz", 7},
                {"Zürichsee", Value(), 2},      {"Zug", "Zug", 5}};
    for (const auto& row : rows) {
        rs->add_new();
        rs->set("Name", row.name);
        rs->set("Country", row.country);
        rs->set("Number", row.number);
        rs->update();
    }
    const std::vector<std::string> fields = {"Name", "Number"};
    std::vector<std::string> got;
    const auto keep = [&](std::span<const Value> v, const Bookmark&) {
        got.push_back(v[0].as_text() + " " + v[1].as_text());
    };
    const auto in_range = [&](Value country, const std::string& letters) {
        got.clear();
        const std::array<Value, 1> equal = {std::move(country)};
        rs->read_text_range("Country_name", fields, equal, letters, letters + std::string(kLastCharacter), keep);
        return got;
    };
    EXPECT_EQ(in_range("schweiz", "zu"),
              (std::vector<std::string>{"Zug 5", "Zuoz 4", "Zürich 3", "zurzach 1"}));
    EXPECT_EQ(in_range("Schweiz", "zur"), (std::vector<std::string>{"Zürich 3", "zurzach 1"}));
    EXPECT_EQ(in_range(Value(), "zu"), (std::vector<std::string>{"Zürichsee 2"}));
    EXPECT_TRUE(in_range("Schwei", "zu").empty());

    const auto of_country = [&](std::vector<Value> equal) {
        got.clear();
        rs->read_equal("Country_number", fields, equal, keep);
        return got;
    };
    EXPECT_EQ(of_country({"SCHWEIZ"}), (std::vector<std::string>{"Bern 7", "Zug 5", "Zuoz 4", "Zürich 3", "zurzach 1"}));
    EXPECT_EQ(of_country({"Schweiz", 4}), (std::vector<std::string>{"Zuoz 4"}));
    EXPECT_EQ(of_country({"Zug"}), (std::vector<std::string>{"Zug 5"}));
    EXPECT_TRUE(of_country({"Österreich"}).empty());
    got.clear();
    const std::array<Value, 1> five = {Value(5)};
    rs->read_equal("Number_name", fields, five, keep);
    EXPECT_EQ(got, (std::vector<std::string>{"Zug 5", "Zug 5"}));

    // More values than the index has fields, none at all, a text range on a number field,
    // another index's name.
    const auto refused = [&](auto read) { return error_of([&] { read(); }); };
    const std::array<Value, 2> two = {Value("Schweiz"), Value("Zug")};
    EXPECT_EQ(refused([&] { rs->read_text_range("Country_name", fields, two, "a", "b", keep); }), 3001);
    EXPECT_EQ(refused([&] { rs->read_equal("Country_name", fields, {}, keep); }), 3001);
    EXPECT_EQ(refused([&] { rs->read_text_range("Country_number", fields, std::span(two).first(1), "a", "b", keep); }),
              3001);
    EXPECT_EQ(refused([&] { rs->read_equal("Nothing", fields, std::span(two).first(1), keep); }), 3011);
}

// A file whose keys were made before ‘ ` ʻ ʼ counted as apostrophes (they were letters
// then): opened, the keys of the texts holding them are made again, so a name is found
// and ordered however its apostrophe is written, and the file says its keys are current.
TEST(TextCollation, KeysOfAnEarlierRuleAreMadeAgainWhenTheFileIsOpened) {
    TempFolder dir;
    const std::string path = dir.file("places.mdb");
    {
        auto db = Database::create(path);
        db->create_table({"Places", {{"Name", FieldType::Text, 40}}, {{"Name", "Name", false, true}}});
        auto rs = db->open_table("Places");
        for (const char* name : {"Nuku‘alofa", "Nukus", "Nuku Hiva", "Hawaiʻi Kai", "Ha`apai", "Hawi"}) {
            rs->add_new();
            rs->set("Name", name);
            rs->update();
        }
        db->close();
    }
    // The keys as the earlier rule made them, ‘ ʻ and ` kept as letters, and no record of
    // the rule (files of that rule have none).
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    const char* earlier =
        "UPDATE Places SET velmorak_key_Name = CAST(X'6E756B75A018616C6F6661' AS BLOB) WHERE Name = 'Nuku‘alofa';"
        "UPDATE Places SET velmorak_key_Name = CAST(X'686177616982BB69206B6169' AS BLOB) WHERE Name = 'Hawaiʻi Kai';"
        "UPDATE Places SET velmorak_key_Name = CAST(X'68616061706169' AS BLOB) WHERE Name = 'Ha`apai';"
        "DELETE FROM velmorak_tables WHERE name = 'velmorak_key_rule';";
    ASSERT_EQ(sqlite3_exec(raw, earlier, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);

    auto db = Database::open(path);
    auto rs = db->open_table("Places");
    rs->set_index("Name");
    rs->seek(">=", {"nukualofa"});
    ASSERT_FALSE(rs->no_match());
    EXPECT_EQ(rs->get("Name").as_text(), "Nuku‘alofa");
    std::vector<std::string> got;
    for (rs->move_first(); !rs->eof(); rs->move_next()) got.push_back(rs->get("Name").as_text());
    EXPECT_EQ(got, (std::vector<std::string>{"Ha`apai", "Hawaiʻi Kai", "Hawi", "Nuku Hiva", "Nuku‘alofa", "Nukus"}));
    const std::vector<std::string> field = {"Name"};
    got.clear();
    rs->read_text_range("Name", field, key_letters("Nuku'a"), key_letters("Nuku'a") + std::string(kLastCharacter),
                        [&](std::span<const Value> v) { got.push_back(v[0].as_text()); });
    EXPECT_EQ(got, (std::vector<std::string>{"Nuku‘alofa"}));
    db->close();

    // The keys are made once: the file now says they are current.
    raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM velmorak_tables WHERE name = 'velmorak_key_rule'", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

}  // namespace
}  // namespace velmorak::db
