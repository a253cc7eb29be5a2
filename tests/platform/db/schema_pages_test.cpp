// A database file's schema and its empty tables read from its pages without SQLite: the same
// rows SQLite lists, in its order, whatever the page size, the bytes a page keeps to itself and
// the depth of the schema's tree; and what cannot be read plainly is said so, never guessed.

#include "db_fixture.h"
#include "platform/db/schema_pages.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace velmorak::db {
namespace {

using testing::make_numbers_file;
using testing::TempFolder;

constexpr std::size_t kLargest = 1u << 24;

// Runs `sql` on a new connection to `file`; "" or SQLite's error.
std::string run_sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string said = rc == SQLITE_OK ? "" : (error ? error : "error");
    sqlite3_free(error);
    sqlite3_close(db);
    return said;
}

// The rows of sqlite_master as SQLite lists them, and which tables SQLite counts no row in.
struct SqliteSays {
    std::vector<SchemaRow> schema;
    std::vector<std::pair<std::uint32_t, bool>> tables_empty;  // by first page
};

SqliteSays sqlite_says(const std::string& file) {
    SqliteSays says;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, rootpage, ifnull(sql, '') FROM sqlite_master", -1, &rows,
                       nullptr);
    const auto text = [&](int column) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, column))); };
    while (sqlite3_step(rows) == SQLITE_ROW)
        says.schema.push_back({text(0), text(1), text(2), static_cast<std::uint32_t>(sqlite3_column_int64(rows, 3)), text(4)});
    sqlite3_finalize(rows);
    for (const SchemaRow& row : says.schema) {
        if (row.type != "table") continue;
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, ("SELECT count(*) FROM \"" + row.name + "\"").c_str(), -1, &count, nullptr);
        sqlite3_step(count);
        says.tables_empty.emplace_back(row.root, sqlite3_column_int64(count, 0) == 0);
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
    return says;
}

// Databases of every shape the reader meets: the layer's own file with its index, a view and a
// trigger, tables holding rows and emptied again, a schema of 400 tables over three levels of
// pages, the smallest and the largest page sizes, and pages that keep bytes to themselves.
TEST(SchemaPages, ReadsTheRowsAndTheEmptyTablesSQLiteReads) {
    const struct {
        const char* what;
        std::function<void(const std::string& file)> make;
    } cases[] = {
        {"a file of the layer's", [](const std::string& file) { make_numbers_file(file, 30); }},
        {"a view, a trigger, a table emptied and one holding rows",
         [](const std::string& file) {
             run_sql(file,
                     "CREATE TABLE a (x INTEGER PRIMARY KEY AUTOINCREMENT, y TEXT UNIQUE); CREATE TABLE b (z);"
                     "CREATE VIEW v AS SELECT * FROM a; CREATE TRIGGER t AFTER INSERT ON a BEGIN SELECT 1; END;"
                     "INSERT INTO a (y) VALUES ('one'), ('two'); INSERT INTO b VALUES (1); DELETE FROM a;");
         }},
        {"400 tables", [](const std::string& file) {
             std::string sql = "PRAGMA page_size = 512; BEGIN;";
             for (int i = 0; i < 400; ++i)
                 sql += "CREATE TABLE t" + std::to_string(i) + " (a TEXT, b TEXT, c INTEGER);";
             run_sql(file, sql + "INSERT INTO t7 VALUES ('a', 'b', 3); COMMIT;");
         }},
        {"pages of 65536 bytes", [](const std::string& file) {
             run_sql(file, "PRAGMA page_size = 65536; CREATE TABLE a (x); CREATE INDEX ax ON a (x); INSERT INTO a VALUES (1);");
         }},
        {"pages keeping 32 bytes to themselves", [](const std::string& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             int reserve = 32;
             sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
             sqlite3_exec(db, "CREATE TABLE a (x); CREATE TABLE b (y); INSERT INTO b VALUES (2);", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string file = folder.file("x.mdb");
        c.make(file);
        const SqliteSays says = sqlite_says(file);
        ASSERT_FALSE(says.schema.empty());
        const SchemaPages pages(file, kLargest);
        EXPECT_EQ(pages.schema(), says.schema);
        for (const auto& [root, empty] : says.tables_empty) EXPECT_EQ(pages.table_is_empty(root), empty) << root;
    }
}

// What the reader does not read plainly: a schema row larger than a page keeps (its overflow
// pages), text in UTF-16, a file larger than the reader is given, one cut short inside the
// schema's tree, a page of that tree damaged, something other than a database, a link. No
// rows are given, nor a table told empty at a page of no table's tree.
TEST(SchemaPages, WhatCannotBeReadPlainlyIsToldSo) {
    TempFolder folder;
    const std::string big = folder.file("big.mdb");
    run_sql(big, "PRAGMA page_size = 512; CREATE TABLE a (x TEXT DEFAULT '" + std::string(2000, 'x') + "');");
    const std::string utf16 = folder.file("utf16.mdb");
    run_sql(utf16, "PRAGMA encoding = 'UTF-16le'; CREATE TABLE a (x);");
    const std::string many = folder.file("many.mdb");
    {
        std::string sql = "PRAGMA page_size = 512; BEGIN;";
        for (int i = 0; i < 100; ++i) sql += "CREATE TABLE t" + std::to_string(i) + " (a TEXT, b TEXT);";
        run_sql(many, sql + "COMMIT;");
    }
    const std::string cut = folder.file("cut.mdb"), damaged = folder.file("damaged.mdb");
    std::filesystem::copy_file(many, cut);
    std::filesystem::resize_file(cut, 512 * 3);
    std::filesystem::copy_file(many, damaged);
    {
        // Page 1's tree header (past the file's 100 bytes) made no page of a tree.
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x42');
    }
    const std::string text = folder.file("text.mdb"), link = folder.file("link.mdb");
    std::ofstream(text) << std::string(4096, 't');
    std::filesystem::create_symlink(many, link);
    ASSERT_TRUE(SchemaPages(many, kLargest).schema()) << "the file the others are made from reads";
    for (const auto& [what, file, largest] : std::vector<std::tuple<std::string, std::string, std::size_t>>{
             {"a row in overflow pages", big, kLargest},
             {"text in UTF-16", utf16, kLargest},
             {"larger than given", many, 1024},
             {"cut short", cut, kLargest},
             {"damaged", damaged, kLargest},
             {"no database", text, kLargest},
             {"a link", link, kLargest},
             {"nothing there", folder.file("none.mdb"), kLargest}}) {
        SCOPED_TRACE(what);
        const SchemaPages pages(file, largest);
        EXPECT_FALSE(pages.schema());
    }
    EXPECT_FALSE(SchemaPages(many, kLargest).table_is_empty(1000)) << "past the file's end";
    EXPECT_FALSE(SchemaPages(damaged, kLargest).table_is_empty(1)) << "no page of a tree";
}

}  // namespace
}  // namespace velmorak::db
