#pragma once
// A small writer of Jet 4 database files (the .mdb files of other desktop programs),
// enough for test fixtures: the catalog and one user table of text, memo and long
// columns, its rows with Null values, and an optional database password. No indexes,
// no long values outside the row, no deleted rows. The files are the same byte for byte
// each time they are written from the same description.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmorak::jet {

enum class ColumnType { Text, Memo, Long };

struct Column {
    std::string name;
    ColumnType type = ColumnType::Text;
    int width = 50;  // characters of a Text column
};

// A value: Null, a text (UTF-8) or a whole number.
using Value = std::variant<std::monostate, std::string, std::int32_t>;

struct Table {
    std::string name;
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
};

struct Database {
    Table table;
    std::string password;           // "" for none; at most 20 characters
    double creation_date = 45000.5; // days since 30 December 1899
};

// The file's bytes; throws std::invalid_argument when the description does not fit
// (a row too long for a page, a text longer than its column, a password too long).
std::vector<std::uint8_t> write_jet4(const Database& database);
void write_jet4_file(const Database& database, const std::string& path);

}  // namespace velmorak::jet
