// make_import_fixtures OUT_FOLDER
//
// Writes the birth-record files the import tests read (committed in tests/data/import/):
//   births.mdb    table tbldatamain with good and faulty births, password "Stars2000"
//   empty.mdb     table tbldatamain without records, no password
//   no_table.mdb  a database without tbldatamain
//   not_jet.mdb   a text file under a database's name

#include "jet_writer.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using velmorak::jet::Column;
using velmorak::jet::ColumnType;
using velmorak::jet::Value;

// Stands for a missing value in a row; text("") would instead store a text that is present but has
// no characters.
const Value null = std::monostate{};
Value text(const char* t) { return std::string(t); }
Value number(int n) { return std::int32_t(n); }

std::vector<Column> birth_columns() {
    // The order is shared with birth(), since the writer pairs values with columns by position and
    // throws when the kinds differ. Widths are limits as well: 10 characters just hold a date such
    // as 05/11/1950 and 8 a time such as 14:30:00.
    return {{"Name", ColumnType::Text, 100},      {"birthdate", ColumnType::Text, 10},
            {"birthtime", ColumnType::Text, 8},   {"place", ColumnType::Text, 60},
            {"tmznabbr", ColumnType::Text, 6},    {"latsign", ColumnType::Text, 1},
            {"latdegree", ColumnType::Long, 0},   {"latmin", ColumnType::Long, 0},
            {"lngsign", ColumnType::Text, 1},     {"lngdegree", ColumnType::Long, 0},
            {"lngmin", ColumnType::Long, 0},      {"BIOGRAPHY", ColumnType::Memo, 0},
            {"sourcenotes", ColumnType::Text, 255}};
}

// Place, zone and latitude minutes are taken as Value so that a row can pass null for them; the
// other arguments are always present.
std::vector<Value> birth(const char* name, const char* date, const char* time, Value place, Value zone,
                         const char* lat_sign, int lat_deg, Value lat_min, const char* long_sign, int long_deg,
                         int long_min, std::string biography = "Biography.", std::string notes = "Birth record") {
    return {text(name), text(date), text(time), place, zone, text(lat_sign), number(lat_deg), lat_min,
            text(long_sign), number(long_deg), number(long_min), Value(biography), Value(notes)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_import_fixtures OUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    std::string long_biography;
    // Too long for the widest Text column here, 255 characters, but BIOGRAPHY is a Memo, which has
    // no width limit. In the row it takes 600 bytes after a 12-byte prefix.
    for (int k = 0; k < 30; ++k) long_biography += "Physicist" + std::to_string(k % 10);  // 300 characters

    velmorak::jet::Database births;
    births.password = "Stars2000";
    births.table.name = "tbldatamain";
    births.table.columns = birth_columns();
    // The writer accepts each of these rows; what is odd lies in the meaning. Examples are a date
    // within the ten days dropped in October 1582, 31 February, a latitude of 95, a time without
    // seconds, a zone in blanks or lower case, missing values and a name used twice. Dates put the
    // day first. A plus sign means north or west and a minus sign south or east, so Baghdad has
    // longitude -44.
    births.table.rows = {
        birth("Smith, John", "05/11/1950", "14:30:00", text("London, England"), text("GMT"), "+", 51, number(30), "+", 0, 7),
        birth("Einstein, Albert", "14/03/1879", "11:30:00", text("Ulm, Germany"), text("LMT"), "+", 48, number(24), "-", 9, 59,
              long_biography, "Birth certificate, Ulm civil register, entry no. 224 of 1879"),
        birth("Baghdad, War Time", "01/07/1943", "09:05:07", text("Baghdad"), text("GGW"), "+", 33, number(20), "-", 44, 24),
        birth("Sydney, Summer", "15/01/1990", "06:00:00", text("Sydney"), text("AEDT"), "-", 33, number(52), "-", 151, 12),
        birth("Minutes, Only", "20/06/1975", "14:30", text("Paris"), text("CED"), "+", 48, number(51), "-", 2, 21),
        birth("Nowhere, Pat", "02/02/1960", "08:00:00", null, text(" EST "), "+", 40, number(43), "+", 74, 0),
        birth("Calendar, Old", "05/10/1582", "12:00:00", text("Rome"), text("LMT"), "+", 41, number(54), "-", 12, 30),
        birth(",Comma First", "01/01/2000", "00:00:00", text("Greenwich"), text("GMT"), "+", 51, number(28), "+", 0, 0),
        birth("Zone, Missing", "03/03/1970", "03:00:00", text("Oslo"), null, "+", 59, number(55), "-", 10, 45),
        birth("Zone, Lower Case", "04/04/1971", "04:00:00", text("Boston"), text("est"), "+", 42, number(21), "+", 71, 3),
        birth("Zone, Java", "05/05/1940", "05:00:00", text("Batavia"), text("JVT"), "-", 6, number(10), "-", 106, 49),
        birth("Smith, John", "06/06/1966", "06:00:00", text("Leeds"), text("GMD"), "+", 53, number(47), "+", 1, 32),
        birth("February, Thirty-First", "31/02/1950", "12:00:00", text("Bern"), text("CET"), "+", 46, number(57), "-", 7, 26),
        birth("Latitude, Ninety-Five", "01/05/1950", "12:00:00", text("Far North"), text("GMT"), "+", 95, number(0), "+", 0, 0),
        birth("Minutes, Missing", "02/05/1950", "12:00:00", text("Madrid"), text("CET"), "+", 40, null, "+", 3, 42),
    };
    // The output folder must already exist, because opening a stream creates a file but no folder.
    velmorak::jet::write_jet4_file(births, out + "/births.mdb");

    velmorak::jet::Database empty;
    // Rows and password keep their defaults, so the file has the full column list and a single
    // data page with no rows in it.
    empty.table.name = "tbldatamain";
    empty.table.columns = birth_columns();
    velmorak::jet::write_jet4_file(empty, out + "/empty.mdb");

    velmorak::jet::Database other;
    // A well-formed database whose only user table has another name, which sets this case apart
    // from a file that cannot be read as a database at all.
    other.table.name = "contacts";
    other.table.columns = {{"Name", ColumnType::Text, 50}, {"age", ColumnType::Long, 0}};
    other.table.rows = {{text("Smith, John"), number(40)}};
    velmorak::jet::write_jet4_file(other, out + "/no_table.mdb");

    // The temporary stream closes at the end of this statement, so the text is on its way to disk
    // before main returns.
    std::ofstream(out + "/not_jet.mdb") << "This text file is no database.\n";
    return 0;
}
