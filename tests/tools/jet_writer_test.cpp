/*
 * Checks the Jet writer from two sides. A database built in memory is written to a temporary
 * folder and read back through db::JetFile, and the committed import fixtures are compared with a
 * fresh run of the program that makes them. One fixture also goes through mdb-export, an
 * independent reader, so a mistake shared by the project's own writer and reader can still show.
 */
#include "jet_writer.h"

#include "data/reference_fixtures.h"
#include "platform/db/jet_reader.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace velmorak {
namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a command prints on its standard output.
std::string output_of(const std::string& command) {
    // Stays empty when the pipe cannot be opened; the command's exit status is not looked at.
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(JetWriter, WritesTablesThatReadBackWithTheirPasswordAndNulls) {
    testing::TempFolder folder;
    jet::Database database;
    database.password = "Zürich-7";   // beyond ASCII
    database.creation_date = 71234.75; // a date mask with three bytes set
    database.table.name = "people";
    database.table.columns = {{"name", jet::ColumnType::Text, 40}, {"year", jet::ColumnType::Long, 0},
                              {"notes", jet::ColumnType::Memo, 0}};
    // Enough rows to fill several pages.
    for (int k = 0; k < 400; ++k) {
        // Every third row has Null notes, the others k % 50 letters: row 301 holds one "x", and
        // row 350 an empty text, since 350 % 50 is 0 but 350 % 3 is 2.
        database.table.rows.push_back({std::string("Person ") + std::to_string(k), std::int32_t(1900 + k),
                                       k % 3 == 0 ? jet::Value{} : jet::Value{std::string(k % 50, 'x')}});
    }
    jet::write_jet4_file(database, folder.file("people.mdb"));

    db::JetOpenError error = db::JetOpenError::none;
    auto file = db::JetFile::open(folder.file("people.mdb"), error);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->password(), "Zürich-7");
    const auto table = file->read_table("people");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows.size(), 400u);
    EXPECT_EQ(table->rows[399][0], "Person 399");
    // The reader hands numbers back as text: 1900 + 399.
    EXPECT_EQ(table->rows[399][1], "2299");
    EXPECT_EQ(table->rows[300][2], std::nullopt);
    EXPECT_EQ(table->rows[301][2], std::string(1, 'x'));
    EXPECT_EQ(table->rows[350][2], std::string(""));  // empty, not Null

    // Three characters in a Text column of width 2 must be refused, not cut short.
    EXPECT_THROW(jet::write_jet4(jet::Database{{"t", {{"a", jet::ColumnType::Text, 2}}, {{std::string("abc")}}}, "", 1}),
                 std::invalid_argument);
}

TEST(ImportFixtures, TheCommittedFilesAreWhatTheirMakerWritesAndOtherReadersRead) {
    testing::TempFolder folder;
    ASSERT_EQ(std::system((std::string(VELMORAK_MAKE_IMPORT_FIXTURES) + " " + folder.path()).c_str()), 0);
    const std::string committed = std::string(VELMORAK_SOURCE_DIR) + "/tests/data/import/";
    for (const char* name : {"births.mdb", "empty.mdb", "no_table.mdb", "not_jet.mdb"}) {
        EXPECT_EQ(read_file(folder.file(name)), read_file(committed + name)) << name << " differs from its maker's";
    }
    // Comes after the byte comparison, because a skip leaves the test at once: without the tool
    // the fixtures are still compared.
    VELMORAK_NEED_TOOL("mdb-export");
    const std::string csv = output_of("mdb-export " + committed + "births.mdb tbldatamain");
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "Name,birthdate,birthtime,place,tmznabbr,latsign,latdegree,latmin,lngsign,lngdegree,lngmin,BIOGRAPHY,"
              "sourcenotes");
    // Ulm lies at 9°59' east, so a minus in lngsign stands for east.
    EXPECT_NE(csv.find("\"Einstein, Albert\",\"14/03/1879\",\"11:30:00\",\"Ulm, Germany\",\"LMT\",\"+\",48,24,\"-\",9,59"),
              std::string::npos);
    // The header takes one of the line ends, which leaves fifteen.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 16);
}

}  // namespace
}  // namespace velmorak
