/*
 * Opens small database files from the source tree and checks what the reader gives back. Each test
 * goes from a fixture name to an open file, then to its password or to a table whose cells are
 * reached by row and column index. Files that must be refused go straight to the open call, so
 * that the reported error can be checked.
 */
#include "platform/db/jet_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace velmorak::db {
namespace {

std::string fixture(const char* name) { return std::string(VELMORAK_SOURCE_DIR) + "/tests/data/import/" + name; }

// A failed open is only recorded here, not fatal, so the result can be null and a caller has to
// check it before use.
std::unique_ptr<JetFile> open_fixture(const char* name) {
    JetOpenError error = JetOpenError::none;
    auto file = JetFile::open(fixture(name), error);
    EXPECT_EQ(error, JetOpenError::none) << name;
    return file;
}

TEST(JetReader, ReadsEveryRowWithNullKeptApartFromText) {
    auto file = open_fixture("births.mdb");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->table_names(), std::vector<std::string>{"tbldatamain"});
    EXPECT_TRUE(file->has_table("TBLDATAMAIN"));
    const auto table = file->read_table("tbldatamain");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows.size(), 15u);
    // Each index found here serves both the column list and the cells of every row.
    const std::size_t name = *table->column("NAME"), place = *table->column("place"),
                      zone = *table->column("tmznabbr"), lat = *table->column("latdegree"),
                      minutes = *table->column("latmin"), biography = *table->column("BIOGRAPHY");
    EXPECT_EQ(table->columns[lat].kind, JetColumnKind::Number);
    EXPECT_EQ(table->columns[name].kind, JetColumnKind::Text);
    EXPECT_FALSE(table->column("no such column"));

    EXPECT_EQ(table->rows[0][name], "Smith, John");
    EXPECT_EQ(table->rows[0][place], "London, England");
    // Cells come back as text even in a Number column.
    EXPECT_EQ(table->rows[0][lat], "51");
    EXPECT_EQ(table->rows[1][biography]->size(), 300u);  // a memo
    EXPECT_EQ(table->rows[5][place], std::nullopt);      // Null place
    EXPECT_EQ(table->rows[5][zone], " EST ");            // blanks kept
    EXPECT_EQ(table->rows[8][zone], std::nullopt);
    EXPECT_EQ(table->rows[14][minutes], std::nullopt);   // a Null number
}

TEST(JetReader, PasswordsAndFilesThatAreNoDatabase) {
    EXPECT_EQ(open_fixture("births.mdb")->password(), "Stars2000");
    auto empty = open_fixture("empty.mdb");
    EXPECT_EQ(empty->password(), "");
    // A table without rows is still returned, unlike a missing table, which gives no value.
    EXPECT_TRUE(empty->read_table("tbldatamain")->rows.empty());
    EXPECT_FALSE(open_fixture("no_table.mdb")->read_table("tbldatamain"));

    JetOpenError error = JetOpenError::none;
    EXPECT_FALSE(JetFile::open(fixture("not_jet.mdb"), error));
    EXPECT_EQ(error, JetOpenError::not_jet);
    EXPECT_FALSE(JetFile::open(fixture("missing.mdb"), error));
    EXPECT_EQ(error, JetOpenError::not_found);
    // For a folder only the refusal is checked, not which error is given.
    EXPECT_FALSE(JetFile::open(std::string(VELMORAK_SOURCE_DIR) + "/tests/data/import", error));
}

}  // namespace
}  // namespace velmorak::db
