// The upgrade's reader of a database file's pages reads each table's rows and each index's
// entries as SQLite does: every kind of value, rows longer than a page, rows stored before
// a field was added, trees of several levels, and the entries of one table of a table
// without row ids found by their first field.
#include "data/reference_upgrade_internal.h"
#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace velmorak::upgrade {
namespace {

std::string text_of(const StoredValue& v) {
    char number[40];
    switch (v.type) {
    case SQLITE_INTEGER: return "i" + std::to_string(v.integer);
    case SQLITE_FLOAT: std::snprintf(number, sizeof number, "f%.17g", v.real); return number;
    case SQLITE_TEXT: return "t" + std::string(v.bytes);
    case SQLITE_BLOB: return "b" + std::string(v.bytes);
    default: return "null";
    }
}

// Each row of a query as SQLite reads it, its values as text_of writes them.
std::vector<std::string> rows_read_by_sqlite(sqlite3* db, const std::string& query) {
    std::vector<std::string> rows;
    Statement s(db, query);
    while (s.step()) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(s.get()); ++c)
            row += text_of(stored_value(sqlite3_column_value(s.get(), c))) + "|";
        rows.push_back(row);
    }
    return rows;
}

std::uint32_t root_page(sqlite3* db, const std::string& name) {
    Statement s(db, "SELECT rootpage FROM sqlite_master WHERE name = ?");
    s.bind(1, std::string_view(name));
    return s.step() ? static_cast<std::uint32_t>(s.column_int(0)) : 0;
}

class PageReading : public ::testing::Test {
protected:
    void SetUp() override {
        Connection connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3* db = connection.get();
        exec(db, "PRAGMA page_size = 1024");
        exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount REAL, count INTEGER, data BLOB)");
        exec(db, "BEGIN");
        // Numbers of every stored width, both signs; texts and blobs longer than a page.
        Statement add(db, "INSERT INTO t (name, amount, count, data) VALUES (?, ?, ?, ?)");
        const std::int64_t counts[] = {0, 1, -1, 127, -128, 300, -40000, 8388607, -2147483648LL, 140737488355327LL,
                                       -9223372036854775807LL - 1};
        for (int i = 0; i < 3000; ++i) {
            add.reset();
            const std::string name = "place " + std::to_string(i * 7919 % 3001) + std::string(i % 97 == 0 ? 3000 : 0, 'x');
            add.bind(1, std::string_view(name));
            if (i % 5 == 0)
                add.bind_null(2);
            else
                add.bind(2, i % 3 ? i * 0.25 - 100 : static_cast<double>(i));  // whole numbers are stored as integers
            add.bind(3, counts[i % 11]);
            if (i % 13 == 0)
                add.bind_blob(4, std::string(i % 2 ? 5000 : 3, static_cast<char>(i % 256)));
            else
                add.bind_null(4);
            add.run();
        }
        exec(db, "COMMIT");
        exec(db, "ALTER TABLE t ADD COLUMN added TEXT");
        exec(db, "UPDATE t SET added = 'later' WHERE id % 2 = 0");
        exec(db, "CREATE INDEX t_name ON t (name, count DESC)");
        exec(db, "CREATE TABLE kept (tab TEXT NOT NULL, k INTEGER NOT NULL, v BLOB, PRIMARY KEY (tab, k)) WITHOUT ROWID");
        exec(db, "INSERT INTO kept SELECT CASE id % 3 WHEN 0 THEN 'alpha' WHEN 1 THEN 'beta' ELSE 'gamma' END, id * 7, "
                 "zeroblob(id % 50) FROM t");
    }

    testing::TempFolder folder;
    std::string path = folder.file("pages.db");
};

TEST_F(PageReading, ReadsEveryRowAndIndexEntryAsSQLiteDoes) {
    Connection connection(path);
    sqlite3* db = connection.get();
    PageFile pages(path);
    ASSERT_TRUE(pages.ok());
    EXPECT_EQ(pages.root_of("T"), root_page(db, "t"));
    EXPECT_EQ(pages.root_of("t_name"), root_page(db, "t_name"));
    EXPECT_FALSE(pages.root_of("missing"));

    const StoredFields fields = stored_fields(db, "main", "t");
    EXPECT_EQ(fields.row_id_field, 0);
    std::vector<std::string> rows;
    std::vector<StoredValue> values;
    ASSERT_TRUE(pages.each_entry(*pages.root_of("t"), false, [&](std::int64_t row_id, std::string_view record) {
        ASSERT_TRUE(decode_record(record, values));
        std::string row;
        for (int f = 0; f < 6; ++f) {
            StoredValue v;
            ASSERT_TRUE(stored_field(fields, values, f, row_id, v));
            // A field of real numbers reads a whole number stored as an integer as a real.
            if (f == 2 && v.type == SQLITE_INTEGER) v = {SQLITE_FLOAT, 0, static_cast<double>(v.integer), {}};
            row += text_of(v) + "|";
        }
        rows.push_back(row);
    }));
    EXPECT_EQ(rows.size(), 3000u);
    EXPECT_TRUE(rows == rows_read_by_sqlite(db, "SELECT id, name, amount, count, data, added FROM t ORDER BY id"));

    // Only some fields read: those passed over read Null, the others as before.
    std::vector<StoredValue> some;
    std::size_t row = 0;
    ASSERT_TRUE(pages.each_entry(*pages.root_of("t"), false, [&](std::int64_t, std::string_view record) {
        ASSERT_TRUE(decode_record(record, values));
        for (const std::uint64_t wanted : {0b101010u, 0b010100u, 0b100000u}) {
            ASSERT_TRUE(decode_record(record, some, SIZE_MAX, wanted));
            ASSERT_EQ(some.size(), values.size());
            for (std::size_t f = 0; f < values.size(); ++f)
                EXPECT_EQ(text_of(some[f]), wanted >> f & 1 ? text_of(values[f]) : "null") << row << " " << f;
        }
        ++row;
    }));

    std::vector<std::string> entries;
    ASSERT_TRUE(pages.each_entry(*pages.root_of("t_name"), true, [&](std::int64_t, std::string_view record) {
        ASSERT_TRUE(decode_record(record, values));
        std::string entry;
        for (const StoredValue& v : values) entry += text_of(v) + "|";
        entries.push_back(entry);
    }));
    EXPECT_TRUE(entries == rows_read_by_sqlite(db, "SELECT name, count, id FROM t INDEXED BY t_name"));

    // The first fields alone.
    ASSERT_TRUE(decode_record(std::string_view("\x03\x11\x01" "ab\x05", 6), values, 1));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(text_of(values[0]), "tab");
}

TEST_F(PageReading, FindsTheEntriesOfOneFirstFieldOfATableWithoutRowIds) {
    Connection connection(path);
    sqlite3* db = connection.get();
    PageFile pages(path);
    for (const std::string tab : {"alpha", "beta", "gamma", "delta"}) {
        SCOPED_TRACE(tab);
        std::vector<StoredValue> values;
        const PageFile::EntryOrder order = [&](std::string_view start) {
            if (!decode_record(start, values, 1) || values.empty() || values[0].type != SQLITE_TEXT) return 0;
            const int c = values[0].bytes.compare(tab);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        };
        std::vector<std::string> entries;
        ASSERT_TRUE(pages.each_entry(*pages.root_of("kept"), true, [&](std::int64_t, std::string_view record) {
            ASSERT_TRUE(decode_record(record, values));
            if (values[0].bytes != tab) return;
            std::string entry;
            for (const StoredValue& v : values) entry += text_of(v) + "|";
            entries.push_back(entry);
        }, &order));
        EXPECT_TRUE(entries == rows_read_by_sqlite(db, "SELECT tab, k, v FROM kept WHERE tab = '" + tab + "' ORDER BY k"));
        EXPECT_EQ(entries.empty(), tab == "delta");
    }
}

// The key hash as the delivered values have stored it: FNV-1a of the key written part by
// part ("<length>:t<text lower-cased>", "<length>:n<%.17g>", "<length>:b<bytes>", "0:").
std::int64_t key_hash_as_stored(const std::vector<StoredValue>& values) {
    std::string key;
    for (const StoredValue& v : values) {
        std::string part;
        char number[32];
        switch (v.type) {
        case SQLITE_TEXT: part = "t" + lower(v.bytes); break;
        case SQLITE_INTEGER: std::snprintf(number, sizeof number, "%.17g", static_cast<double>(v.integer)); part = std::string("n") + number; break;
        case SQLITE_FLOAT: std::snprintf(number, sizeof number, "%.17g", v.real); part = std::string("n") + number; break;
        case SQLITE_BLOB: part = "b" + std::string(v.bytes); break;
        default: break;
        }
        key += std::to_string(part.size()) + ":" + part;
    }
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
    return static_cast<std::int64_t>(hash);
}

TEST(KeyHash, IsTheHashOfTheKeyAsStoredWithItsLettersLowerCasedAsBefore) {
    const StoredValue null_value{};
    const std::string long_name(300, 'Q'), longer_name(1200, 'r');
    const auto text = [](std::string_view t) { return StoredValue{SQLITE_TEXT, 0, 0, t}; };
    const std::vector<std::vector<StoredValue>> keys = {
        {text("Paris"), text("Île-de-France"), text("France")},
        {text("PARIS"), text("ÎLE-DE-FRANCE"), text("FRANCE")},
        {text("Zürich"), text("ZÜRICH"), text("São Tomé")},
        {text("Москва"), text("МОСКВА"), text("Россия")},
        {text("Thành phố Hồ Chí Minh"), text("HÀ NỘI"), text("Việt Nam")},
        {text("aBcDeFgHiJkLmNoPqRsTuVwXyZ@[`{"), text(""), null_value},
        {text(long_name), StoredValue{SQLITE_BLOB, 0, 0, std::string_view("\x00Ab\xff", 4)}},
        {text(longer_name), text("Ab")},
        {StoredValue{SQLITE_INTEGER, 42, 0, {}}, StoredValue{SQLITE_FLOAT, 0, -0.125, {}}, StoredValue{SQLITE_INTEGER, -7, 0, {}}},
        {},
    };
    for (const std::vector<StoredValue>& key : keys) {
        SCOPED_TRACE(key.empty() ? std::string("no field") : std::string(key[0].bytes));
        EXPECT_EQ(key_hash_of(key.data(), static_cast<int>(key.size())), key_hash_as_stored(key));
    }
    // Only the letters A to Z are taken for their lower-case ones, as the stored keys have it.
    const auto hash_of = [&](std::string_view t) {
        const StoredValue v = text(t);
        return key_hash_of(&v, 1);
    };
    EXPECT_EQ(hash_of("PARIS"), hash_of("paris"));
    EXPECT_NE(hash_of("ÎLE"), hash_of("île"));
    EXPECT_NE(hash_of("МОСКВА"), hash_of("москва"));
}

// The hash of a run of bytes reads its last bytes (fewer than 8) by wider loads within
// the run: it is the hash of those bytes taken one by one, at every length and alignment.
TEST(ByteHash, IsTheHashOfTheBytesTakenOneByOneAtEveryLength) {
    const auto one_by_one = [](std::uint64_t hash, std::string_view bytes) {
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word = 0;
            for (int k = 0; k < 8; ++k) word |= std::uint64_t{static_cast<unsigned char>(bytes[i + k])} << (8 * k);
            hash = hash_word(hash, word);
        }
        std::uint64_t tail = static_cast<std::uint64_t>(bytes.size()) << 56;
        for (int k = 0; i < bytes.size(); ++i, ++k) tail |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * k);
        return hash_word(hash, tail);
    };
    std::string run;
    for (int i = 0; i < 64; ++i) run += static_cast<char>(i * 37 + 200);
    for (std::size_t start = 0; start < 8; ++start)
        for (std::size_t size = 0; start + size <= run.size(); ++size) {
            const std::string_view bytes(run.data() + start, size);
            ASSERT_EQ(hash_bytes(7, bytes), one_by_one(7, bytes)) << "start " << start << ", size " << size;
        }
    EXPECT_NE(hash_bytes(0, std::string_view("ab", 2)), hash_bytes(0, std::string_view("ab\0", 3)));
}

// The sums of the index entries read from the pages agree with SQLite's reading of the
// same rows and entries in every kind of index (of several fields, descending, with the
// row id's other name, of a field added later, partial on Null tests the reader judges or
// on a condition SQLite judges), and find an index entry changed past its table.
TEST_F(PageReading, SumsEachIndexFromItsRowsAndItsEntriesAsSQLiteReadsThem) {
    {
        Connection connection(path);
        sqlite3* db = connection.get();
        exec(db, "CREATE INDEX t_id_data ON t (data, id)");
        exec(db, "CREATE INDEX t_added ON t (added, amount DESC) WHERE added IS NULL AND name IS NOT NULL");
        exec(db, "CREATE INDEX t_counted ON t (count) WHERE count > 5");
        exec(db, "CREATE INDEX t_amount ON t (amount, added)");
    }
    for (const char* index : {"t_name", "t_id_data", "t_added", "t_counted", "t_amount"}) {
        SCOPED_TRACE(index);
        const std::string damaged = folder.file(std::string("damaged-") + index + ".db");
        std::filesystem::copy_file(path, damaged, std::filesystem::copy_options::overwrite_existing);
        const std::string where = " FROM sqlite_master WHERE type = 'index' AND name = '" + std::string(index) + "'";
        std::string definition;
        {
            Connection connection(damaged);
            sqlite3* db = connection.get();
            const PagesVerdict sound = check_on_pages(db, damaged);
            EXPECT_TRUE(sound.indexes_agree);
            EXPECT_TRUE(sound.pages_whole);
            EXPECT_EQ(indexes_hold_their_rows(db), std::optional<bool>(true));
            Statement row(db, "SELECT quote(tbl_name) || ', ' || rootpage || ', ' || quote(sql)" + where);
            ASSERT_TRUE(row.step());
            definition = row.column_text(0);
        }
        // One row changed past the index: its entry keeps the row's former values.
        for (const std::string& step :
             {"PRAGMA writable_schema = ON; DELETE" + where,
              std::string("UPDATE t SET name = name || 'z', added = NULL, amount = 3.5, count = 99, data = x'01' "
                          "WHERE id = 77"),
              "PRAGMA writable_schema = ON; INSERT INTO sqlite_master VALUES ('index', '" + std::string(index) + "', " +
                  definition + ")"}) {
            Connection connection(damaged);
            exec(connection.get(), step);
        }
        Connection connection(damaged);
        sqlite3* db = connection.get();
        EXPECT_FALSE(check_on_pages(db, damaged).indexes_agree);
        EXPECT_EQ(indexes_hold_their_rows(db), std::optional<bool>(false));
    }
}

TEST_F(PageReading, ReadsNothingItDoesNotKnow) {
    // A file in write-ahead mode may hold its latest pages in its log; a file of another
    // kind is not read at all.
    {
        Connection connection(path);
        exec(connection.get(), "PRAGMA journal_mode = WAL");
    }
    EXPECT_FALSE(PageFile(path).ok());
    const std::string other = folder.file("other.txt");
    std::FILE* f = std::fopen(other.c_str(), "w");
    std::fputs("Name,Degrees\n", f);
    std::fclose(f);
    EXPECT_FALSE(PageFile(other).ok());
    EXPECT_FALSE(PageFile(folder.file("missing.db")).ok());
}

}  // namespace
}  // namespace velmorak::upgrade
