#pragma once
// Uranus, Neptune, Pluto, Chiron and the asteroids Juno, Vesta, Ceres and Pallas from
// tables of heliocentric rectangular coordinates (AU, mean ecliptic and equinox of
// date), one record per tabulated Julian Ephemeris Day, by five-point interpolation.
//
// The tables live in "outer3.mdb" (table planets) and "asteroid.mdb" (tables asteroids
// and chiron), each ordered by its index day_number. An interpolation seeks the last
// record before jde, steps back two records and reads six (records r-2 .. r+3), then
// interpolates in the five around the tabulated day nearest the instant.
//
// An interpolation reads only the part of a table around its instant: the records of a
// span of days (128 records of the table's step), each part once, kept for the
// instants that follow. An instant whose six records the parts near it do not hold
// (at the ends of the table or past them) or whose records cannot all be read, and
// anything that asks for the whole table, reads the whole table into memory (in one
// pass, about a tenth of a second for the asteroids) and is served from there.
// interpolate_record_set is the same seek-and-read straight on a record set; all three
// give the same result, or raise the same error, for every instant.

#include "core/calculation_state.h"
#include "core/planet_vectors.h"
#include "platform/db/recordset.h"
#include "platform/runtime_error.h"

#include <optional>

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmorak {

class Messages;

enum class TabulatedTableKind { Planets, Asteroids, Chiron };

// Body columns of each table.
namespace planets_column {
inline constexpr int uranus = 1, neptune = 2, pluto = 3;
}
namespace asteroids_column {
inline constexpr int juno = 1, vesta = 2, ceres = 3, pallas = 4;
}
inline constexpr int kChironColumn = 1;

// Table and field names as the databases hold them.
std::string_view tabulated_table_name(TabulatedTableKind kind);
int tabulated_column_count(TabulatedTableKind kind);
// "<body>_<x|y|z>_position" of column 1..count, coordinate 0..2.
std::string tabulated_field_name(TabulatedTableKind kind, int column, int coordinate);
inline constexpr std::string_view kDayNumberField = "julian_day_number";
inline constexpr std::string_view kDayNumberIndex = "day_number";

// The file each table lies in: "outer3.mdb" (planets), "asteroid.mdb" (asteroids, chiron).
std::string_view tabulated_file_name(TabulatedTableKind kind);

// The largest position along an axis, in astronomical units, a tabulated body may take: far
// beyond the farthest body's (Pluto's, under 50).
inline constexpr double kFarthestTabulatedPosition = 1000.0;

// A value of the tables as a calculation can use it: a number (or a text of one), finite,
// and for a position (`position`) within kFarthestTabulatedPosition; none for no value, a
// text that is no number, a BLOB, an infinity or a position beyond. The builder writes none
// such, and the start's check of a changed file refuses them; another program may write one
// while the program runs.
std::optional<double> tabulated_number(const db::Value& value, bool position);
// What tabulated_number takes, in a message's words ("a number from -1000 to 1000
// (astronomical units)" for a position).
std::string_view tabulated_number_wanted(bool position);

// What an interpolation met that no calculation can use: a value of a record, with its row
// (the table's rowid) and field, or, where `row` is 0, two neighbouring records of the window
// further apart than the others (a record another program took out, or whose day it changed).
struct TabulatedValueFault {
    TabulatedTableKind kind = TabulatedTableKind::Planets;
    std::int64_t row = 0;
    std::string field;
    db::Value value;
    double day_before = 0, day_after = 0, step = 0;
};

// The chart refused for such a fault: a run-time error, so that every run over many charts
// leaves that chart out and counts it as it does a failed read, and a window that runs one
// calculation tells it (its description names the file, table, row and field, with what the
// program does) and goes on. Never fatal, and no damage: SQLite finds such a file sound.
class TabulatedValueRefused : public RuntimeError {
public:
    explicit TabulatedValueRefused(TabulatedValueFault fault);
    const TabulatedValueFault& fault() const { return fault_; }

private:
    TabulatedValueFault fault_;
};

// The six record slots of one interpolation: days(1..6) and positions(slot 1..6,
// coordinate 0 x / 1 y / 2 z, column 1..4). Element 0 of each index is unused.
struct TabulatedRecords {
    std::array<double, 7> days{};
    std::array<std::array<std::array<double, 5>, 3>, 7> positions{};
};

// Copy the current record of the table's record set into slot i (1..6). A value no
// calculation can use (tabulated_number) raises TabulatedValueRefused, no current record 3021.
void read_planets_record(const db::Recordset& recordset, TabulatedRecords& records, int i);
void read_asteroids_record(const db::Recordset& recordset, TabulatedRecords& records, int i);
void read_chiron_record(const db::Recordset& recordset, TabulatedRecords& records, int i);
void read_tabulated_record(TabulatedTableKind kind, const db::Recordset& recordset,
                           TabulatedRecords& records, int i);

// One table in memory, its records in the order of the index day_number.
struct TabulatedTable {
    TabulatedTableKind kind = TabulatedTableKind::Planets;
    int columns = 3;
    // Day of each record; a record whose day cannot be read is NaN (such records sort
    // first in the index, before every day).
    std::vector<double> days;
    // Record-major: the x, y, z of column 1, then of column 2, ...
    std::vector<double> positions;
    // Records that could not be read, with the error their reading raised (a
    // TabulatedValueRefused for a value no calculation can use), by record.
    std::vector<std::pair<std::size_t, std::exception_ptr>> unreadable;
    // True once the records are here; until then they are read from `source` (a
    // record set with the index day_number selected) on first use. A table with
    // neither serves no instant.
    bool loaded = false;
    db::Recordset* source = nullptr;
    // Parts read before the whole table, by part number (days from number·span to
    // (number + 1)·span), each as days and record-major positions; a part that could
    // not be read is kept empty with failed set.
    struct Part {
        std::vector<double> days;
        std::vector<double> positions;
        bool failed = false;
    };
    std::map<long long, Part> parts;
    // Told as an interpolation refuses a chart for what the table holds (before the refusal
    // is raised): the file has changed since its check. Kept as the table is read.
    std::function<void()> fault_met;

    std::size_t size() const { return days.size(); }
    bool empty() const { return days.empty(); }
};

// The three tables the calculation interpolates in.
struct TabulatedTables {
    TabulatedTable planets{TabulatedTableKind::Planets, 3, {}, {}, {}, false, nullptr, {}, {}};
    TabulatedTable asteroids{TabulatedTableKind::Asteroids, 4, {}, {}, {}, false, nullptr, {}, {}};
    TabulatedTable chiron{TabulatedTableKind::Chiron, 1, {}, {}, {}, false, nullptr, {}, {}};
};

// Ties the tables to the record sets of the open databases ("outer3.mdb" planets,
// "asteroid.mdb" asteroids and chiron, each with the index day_number) and forgets any
// records read before (and fault_met); call it whenever the databases are (re)opened. The
// record sets must stay open until the tables are attached again or no longer used.
void attach_tabulated_tables(TabulatedTables& tables, db::Recordset* planets, db::Recordset* asteroids,
                             db::Recordset* chiron);

// The same for one table.
void attach_tabulated_table(TabulatedTable& table, db::Recordset* source);

// The table with its records read (from its source, the first time).
const TabulatedTable& loaded_table(TabulatedTable& table);

// Reads every record of the record set (which has the index day_number selected), from
// the first in index order to the last, in one pass over the table (a tenth of a second
// for the asteroids), keeping for each the values, or the error, the table's reader
// would give on it. The record set's current record stays as it was.
TabulatedTable load_tabulated_table(db::Recordset& recordset, TabulatedTableKind kind);

// The interpolation the calculation makes: from the parts of the table around jde
// while the table is not in memory and they serve, otherwise from the whole table
// (read on first use); the same result and errors as interpolate_table on the whole
// table.
bool interpolate_tabulated(TabulatedTable& table, int column, double jde, Vector3& value);

// The seek and six reads on the table in memory. Returns false when no record lies
// before jde (the seek finds nothing); raises the RuntimeError the record set would
// raise when a record of the window is missing (3021) or cannot be read, and
// TabulatedValueRefused where the window's days are not equally spaced.
bool interpolate_table(const TabulatedTable& table, int column, double jde, Vector3& value);

// The same on the record set itself, for one body column.
bool interpolate_record_set(db::Recordset& recordset, TabulatedTableKind kind, int column,
                            double jde, Vector3& value);

// Five-point interpolation of column's vector around the nearest tabulated day, from six
// records whose days(3) < jde <= days(4).
void interpolate_records(const TabulatedRecords& records, int column, double jde, Vector3& value);

// Heliocentric entry k from a rectangular vector (distance, longitude = atan2 + zodiac
// offset, not reduced, latitude) and geocentric entry k + 1 through earth_lbr. A zero
// vector raises overflow; an entry outside the lists "Subscript out of range".
void store_heliocentric_from_vector(CalculationState& state, double x, double y, double z, int k);

// Uranus, Neptune and Pluto into heliocentric 7, 8, 9 (geocentric 8, 9, 10). An instant
// the table cannot serve shows "Fatal Error in OUTER3" (QZ14) and ends the program; a value
// it holds that no calculation can use raises TabulatedValueRefused instead.
void interpolate_uranus(CalculationState& state, TabulatedTables& tables, Messages& messages);
void interpolate_neptune(CalculationState& state, TabulatedTables& tables, Messages& messages);
void interpolate_pluto(CalculationState& state, TabulatedTables& tables, Messages& messages);

// Chiron and the asteroids into heliocentric entry helio_count + 1 (geocentric
// helio_count + 2). Set chiron_table_ok / asteroid_table_ok to True (-1), or to False
// (0) with nothing shown when the instant lies outside the table or a read fails; a value
// the table holds that no calculation can use raises TabulatedValueRefused.
void interpolate_chiron(CalculationState& state, TabulatedTables& tables);
void interpolate_juno(CalculationState& state, TabulatedTables& tables);
void interpolate_vesta(CalculationState& state, TabulatedTables& tables);
void interpolate_ceres(CalculationState& state, TabulatedTables& tables);
void interpolate_pallas(CalculationState& state, TabulatedTables& tables);

}  // namespace velmorak
