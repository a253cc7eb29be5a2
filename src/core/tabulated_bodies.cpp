/*
 * Interpolates a body's x, y, z from equally spaced records around a Julian day and stores them as
 * heliocentric longitude, latitude and distance. interpolate_tabulated tries small parts of a
 * table first, read on demand and kept, and falls back on the whole table in memory when they give
 * no usable window. The whole table also keeps the errors of its unreadable records and throws
 * them when a window reaches one. An unusable value or an uneven window raises
 * TabulatedValueRefused for every body; other run-time errors are fatal for the outer planets and
 * clear a flag for the rest.
 */
#include "core/tabulated_bodies.h"

#include "core/angles.h"
#include "core/messages.h"
#include "core/stored_value_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string>

namespace velmorak {

namespace {

// A column number counts from 1 and picks entry column - 1, so the order here is the order of the
// columns.
constexpr std::array<std::string_view, 4> kPlanetNames = {"uranus", "neptune", "pluto", ""};
constexpr std::array<std::string_view, 4> kAsteroidNames = {"juno", "vesta", "ceres", "pallas"};
constexpr std::array<std::string_view, 3> kAxes = {"x", "y", "z"};

[[noreturn]] void no_current_record() {
    throw RuntimeError(error_number::no_current_record, "No current record.");
}

// Field names of one table, built once per table kind.
struct FieldNames {
    // Indexed by column and then axis. Columns count from 1, so row 0 stays empty and five rows
    // hold the four asteroids.
    std::array<std::array<std::string, 3>, 5> names;
};

const FieldNames& field_names(TabulatedTableKind kind) {
    static const auto make = [](TabulatedTableKind k) {
        FieldNames f;
        for (int c = 1; c <= tabulated_column_count(k); ++c)
            for (int a = 0; a < 3; ++a) f.names[c][a] = tabulated_field_name(k, c, a);
        return f;
    };
    static const FieldNames planets = make(TabulatedTableKind::Planets);
    static const FieldNames asteroids = make(TabulatedTableKind::Asteroids);
    static const FieldNames chiron = make(TabulatedTableKind::Chiron);
    switch (kind) {
    case TabulatedTableKind::Planets: return planets;
    case TabulatedTableKind::Asteroids: return asteroids;
    case TabulatedTableKind::Chiron: break;
    }
    return chiron;
}

// A day as the refusals write it: "2451545.5".
std::string day_text(double day) {
    // Ten significant digits leave a seven-digit day three decimals: 2451545.12345 is written as
    // 2451545.123.
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", day);
    return text;
}

// The words of a refusal: what the table holds, and what the program does.
std::string refusal_text(const TabulatedValueFault& f) {
    std::string text = "The chart cannot be calculated: " + std::string(tabulated_file_name(f.kind)) + ", table \"" +
                       std::string(tabulated_table_name(f.kind)) + "\"";
    // A row number marks a fault in one value. Row 0 marks a gap between records, and the text
    // then uses the three day values that gap_refusal fills in.
    if (f.row != 0) {
        const bool day = f.field == kDayNumberField;
        text += ", row " + std::to_string(f.row) + ", field \"" + f.field + "\": " + stored_value_text(f.value) +
                ", where " + std::string(tabulated_number_wanted(!day)) + " is wanted";
    } else {
        text += ": its records of days " + day_text(f.day_before) + " and " + day_text(f.day_after) + " lie " +
                day_text(f.day_after - f.day_before) + " days apart, where its records lie " + day_text(f.step) +
                " days apart (a record was taken out, or its day changed)";
    }
    return text +
           ". Another program changed the file since VELMORAK checked it. VELMORAK leaves the file as it is; "
           "its next start checks it again and puts the delivered file in its place.";
}

// The number seen by a handler that knows only RuntimeError: a gap counts as a missing record, a
// null as an invalid use of null, and another unusable value as a type mismatch.
int refusal_number(const TabulatedValueFault& f) {
    if (f.row == 0) return error_number::no_current_record;
    return f.value.is_null() ? error_number::invalid_use_of_null : error_number::type_mismatch;
}

// The value of a field of the record set's current record, as a calculation can use it.
double checked_value(TabulatedTableKind kind, const db::Recordset& recordset, std::string_view field,
                     bool position) {
    // Only the number test below raises TabulatedValueRefused. A RuntimeError from get passes on
    // as it is, and the interpolation routines treat the two differently.
    const db::Value value = recordset.get(field);
    const std::optional<double> number = tabulated_number(value, position);
    if (!number) throw TabulatedValueRefused({kind, recordset.bookmark().row, std::string(field), value});
    return *number;
}

// Fills slot i from the current record without moving the record set. The day is read first, then
// x, y, z of each column, so the first unusable field in that order is the one a refusal names.
void read_record(TabulatedTableKind kind, const db::Recordset& recordset, TabulatedRecords& records, int i) {
    const FieldNames& f = field_names(kind);
    records.days[i] = checked_value(kind, recordset, kDayNumberField, false);
    for (int c = 1; c <= tabulated_column_count(kind); ++c)
        for (int a = 0; a < 3; ++a) records.positions[i][a][c] = checked_value(kind, recordset, f.names[c][a], true);
}

// Whether the six days of a window lie equally far apart, as the interpolation takes them.
bool evenly_spaced(const std::array<double, 7>& days) {
    const double step = days[2] - days[1];
    // This test and the one in the loop are negated so that a NaN day fails them. The tolerance is
    // relative: with a step of 100 days a gap may differ from the first by 1e-7 day.
    if (!(step > 0.0)) return false;
    for (std::size_t i = 2; i <= 5; ++i)
        if (!(std::fabs((days[i + 1] - days[i]) - step) <= 1e-9 * step)) return false;
    return true;
}

// The refusal of a window whose days are not equally spaced: the two records furthest apart.
TabulatedValueRefused gap_refusal(TabulatedTableKind kind, const std::array<double, 7>& days) {
    TabulatedValueFault fault;
    fault.kind = kind;
    // The widest gap names the two records and the narrowest stands for the regular step. Days
    // 100, 200, 300, 500, 600, 700 give records 300 and 500, lying 200 days apart against a step
    // of 100. Of equal gaps the first is taken.
    std::size_t widest = 1;
    for (std::size_t i = 1; i <= 5; ++i)
        if (days[i + 1] - days[i] > days[widest + 1] - days[widest]) widest = i;
    std::size_t narrowest = 1;
    for (std::size_t i = 1; i <= 5; ++i)
        if (days[i + 1] - days[i] < days[narrowest + 1] - days[narrowest]) narrowest = i;
    fault.day_before = days[widest];
    fault.day_after = days[widest + 1];
    fault.step = days[narrowest + 1] - days[narrowest];
    return TabulatedValueRefused(std::move(fault));
}

// Index of the last record whose day is below jde (the seek "<"), or -1. Records with
// an unreadable day sort first and never match.
std::ptrdiff_t last_before(const TabulatedTable& table, double jde) {
    const auto begin = table.days.begin();
    const auto first_day = std::find_if(begin, table.days.end(), [](double d) { return !std::isnan(d); });
    // Finds the first day not below jde, so a record exactly on jde is not the one returned: with
    // days 100, 200, 300 and jde 200 the result is index 0. The search needs the days in rising
    // order.
    const auto it = std::lower_bound(first_day, table.days.end(), jde);
    if (it == first_day) return -1;
    return (it - begin) - 1;
}

// Returns the error kept for a record, or null for a readable one. The halving search works
// because the loaders append their entries in rising record order.
const std::exception_ptr* unreadable_error(const TabulatedTable& table, std::size_t record) {
    const auto it = std::lower_bound(table.unreadable.begin(), table.unreadable.end(), record,
                                     [](const auto& entry, std::size_t r) { return entry.first < r; });
    if (it != table.unreadable.end() && it->first == record) return &it->second;
    return nullptr;
}

// Outer planets: any failure of the table is fatal, with the error that caused it, but a
// value the table holds that no calculation can use, which refuses the chart.
void interpolate_outer_planet(CalculationState& state, TabulatedTables& tables, Messages& messages,
                              int column) {
    Vector3 value{};
    bool matched = false;
    try {
        matched = interpolate_tabulated(tables.planets, column, state.time.jde, value);
        // Uranus, Neptune and Pluto, columns 1 to 3, have fixed places in the heliocentric list:
        // entries 7, 8 and 9.
        if (matched) store_heliocentric_from_vector(state, value[0], value[1], value[2], column + 6);
    } catch (const TabulatedValueRefused&) {
        // TabulatedValueRefused is itself a RuntimeError, so it has to be caught ahead of the
        // general handler, which would report it as a fatal error.
        throw;
    } catch (const RuntimeError& error) {
        fatal_error(messages, "OUTER3", fatal_error_number_text("QZ14-Error ", error.number(), error.description()));
    }
    // The seek found nothing: no run-time error is pending, so the message carries 0.
    if (!matched) fatal_error(messages, "OUTER3", fatal_error_number_text("QZ14-Error ", 0, ""));
}

// Chiron and the asteroids: a failure clears the flag and writes nothing.
void interpolate_optional(CalculationState& state, TabulatedTable& table, int column, std::int16_t& flag) {
    // Each call sets the flag anew, -1 at the start and 0 on failure. The four asteroids share one
    // flag, so it tells of the one interpolated last.
    flag = -1;
    try {
        Vector3 value{};
        if (!interpolate_tabulated(table, column, state.time.jde, value)) no_current_record();
        // The body goes into the entry just past those counted so far, so helio_count must be up
        // to date when this runs.
        store_heliocentric_from_vector(state, value[0], value[1], value[2], state.position_lists.helio_count + 1);
    } catch (const TabulatedValueRefused&) {
        throw;
    } catch (const RuntimeError&) {
        flag = 0;
    }
}

}  // namespace

std::string_view tabulated_file_name(TabulatedTableKind kind) {
    return kind == TabulatedTableKind::Planets ? "outer3.mdb" : "asteroid.mdb";
}

std::optional<double> tabulated_number(const db::Value& value, bool position) {
    const std::optional<double> number = usable_number(value);
    // The bound holds for positions only, not for days, and 1000 itself still passes.
    if (number && position && std::fabs(*number) > kFarthestTabulatedPosition) return std::nullopt;
    return number;
}

std::string_view tabulated_number_wanted(bool position) {
    static_assert(kFarthestTabulatedPosition == 1000.0, "the words name the bound");
    return position ? "a number from -1000 to 1000 (astronomical units)" : "a number";
}

// The base class is initialised first, so number and text are made from the fault while it is
// whole; only then is it moved into the member.
TabulatedValueRefused::TabulatedValueRefused(TabulatedValueFault fault)
    : RuntimeError(refusal_number(fault), refusal_text(fault)), fault_(std::move(fault)) {}

std::string_view tabulated_table_name(TabulatedTableKind kind) {
    switch (kind) {
    case TabulatedTableKind::Planets: return "planets";
    case TabulatedTableKind::Asteroids: return "asteroids";
    case TabulatedTableKind::Chiron: break;
    }
    return "chiron";
}

int tabulated_column_count(TabulatedTableKind kind) {
    switch (kind) {
    case TabulatedTableKind::Planets: return 3;
    case TabulatedTableKind::Asteroids: return 4;
    case TabulatedTableKind::Chiron: break;
    }
    return 1;
}

// Columns count from 1 and coordinates from 0: asteroids, column 2, coordinate 0 gives
// "vesta_x_position". The column is ignored for Chiron, and an index outside the name arrays makes
// at() throw.
std::string tabulated_field_name(TabulatedTableKind kind, int column, int coordinate) {
    std::string_view body = "chiron";
    if (kind == TabulatedTableKind::Planets) body = kPlanetNames.at(static_cast<std::size_t>(column - 1));
    if (kind == TabulatedTableKind::Asteroids) body = kAsteroidNames.at(static_cast<std::size_t>(column - 1));
    std::string name(body);
    name += '_';
    name += kAxes.at(static_cast<std::size_t>(coordinate));
    name += "_position";
    return name;
}

void read_planets_record(const db::Recordset& recordset, TabulatedRecords& records, int i) {
    read_record(TabulatedTableKind::Planets, recordset, records, i);
}
void read_asteroids_record(const db::Recordset& recordset, TabulatedRecords& records, int i) {
    read_record(TabulatedTableKind::Asteroids, recordset, records, i);
}
void read_chiron_record(const db::Recordset& recordset, TabulatedRecords& records, int i) {
    read_record(TabulatedTableKind::Chiron, recordset, records, i);
}
void read_tabulated_record(TabulatedTableKind kind, const db::Recordset& recordset, TabulatedRecords& records,
                           int i) {
    read_record(kind, recordset, records, i);
}

namespace {

TabulatedTable empty_table(TabulatedTableKind kind, db::Recordset& recordset) {
    TabulatedTable table;
    table.kind = kind;
    table.columns = tabulated_column_count(kind);
    table.loaded = true;
    table.source = &recordset;
    // The count only sizes the reservation; the loaders append, so the table's size comes from the
    // records they meet.
    const long count = recordset.record_count();
    table.days.reserve(static_cast<std::size_t>(count));
    table.positions.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(table.columns) * 3);
    return table;
}

// Moving through the record set and reading each record as an interpolation reads it.
// Used for a table that lacks one of the fields, where every read fails on that field.
void load_record_by_record(db::Recordset& recordset, TabulatedTable& table) {
    const std::size_t width = static_cast<std::size_t>(table.columns) * 3;
    TabulatedRecords one;
    recordset.move_first();
    while (!recordset.eof()) {
        const std::size_t record = table.days.size();
        try {
            // The whole record is read into slot 1 before anything is appended, so one that fails
            // halfway leaves no partial row behind.
            read_record(table.kind, recordset, one, 1);
            table.days.push_back(one.days[1]);
            for (int c = 1; c <= table.columns; ++c)
                for (int a = 0; a < 3; ++a) table.positions.push_back(one.positions[1][a][c]);
        } catch (const RuntimeError&) {
            // Kept in place so that the windows that reach it fail as the reads would.
            table.unreadable.emplace_back(record, std::current_exception());
            // The day is tried again on its own: if only a position failed, the record keeps its
            // place in the search by day, and otherwise NaN stands for it.
            double day = std::numeric_limits<double>::quiet_NaN();
            try {
                day = tabulated_number(recordset.get(kDayNumberField), false).value_or(day);
            } catch (const RuntimeError&) {
            }
            table.days.push_back(day);
            // Zeros fill the row so that later records keep their offsets. They are not
            // interpolated, because interpolate_table looks for a kept error before it reads a
            // row.
            table.positions.resize(table.days.size() * width, 0.0);
        }
        recordset.move_next();
    }
}

bool has_field(const db::Recordset& recordset, std::string_view name) {
    const auto same = [name](const db::FieldDef& f) {
        return std::equal(f.name.begin(), f.name.end(), name.begin(), name.end(), [](char a, char b) {
            // Names are compared without regard to case. The cast is needed because tolower is
            // undefined for negative char values.
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    return std::any_of(recordset.fields().begin(), recordset.fields().end(), same);
}

}  // namespace

TabulatedTable load_tabulated_table(db::Recordset& recordset, TabulatedTableKind kind) {
    TabulatedTable table = empty_table(kind, recordset);
    // The fields in the order read_record reads them: the day, then x, y, z of each column.
    const FieldNames& f = field_names(kind);
    std::vector<std::string> names{std::string(kDayNumberField)};
    for (int c = 1; c <= table.columns; ++c)
        for (int a = 0; a < 3; ++a) names.push_back(f.names[c][a]);
    if (!std::all_of(names.begin(), names.end(), [&](const std::string& n) { return has_field(recordset, n); })) {
        load_record_by_record(recordset, table);
        return table;
    }
    const std::size_t width = static_cast<std::size_t>(table.columns) * 3;
    // Room for the largest record: the day and x, y, z of four asteroids, 1 + 4 * 3 = 13.
    std::array<double, 13> numbers{};
    recordset.read_all(recordset.index(), names, [&](std::span<const db::Value> values, const db::Bookmark& mark) {
        const std::size_t record = table.days.size();
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Value 0 is the day, which has no bound; the values after it are positions.
            const std::optional<double> number = tabulated_number(values[i], i > 0);
            if (number) {
                numbers[i] = *number;
                continue;
            }
            // Kept in place so that the windows that reach it refuse as the reads would.
            table.unreadable.emplace_back(record, std::make_exception_ptr(TabulatedValueRefused(
                                                      {kind, mark.row, names[i], values[i]})));
            table.days.push_back(tabulated_number(values[0], false).value_or(std::numeric_limits<double>::quiet_NaN()));
            table.positions.resize(table.days.size() * width, 0.0);
            // Ends this record only, with one error kept for it: that of its first unusable field.
            return;
        }
        table.days.push_back(numbers[0]);
        // Takes just the numbers this kind of table has: 9 of the 12 places for the planets, 3 for
        // Chiron.
        table.positions.insert(table.positions.end(), numbers.begin() + 1, numbers.begin() + 1 + width);
    });
    return table;
}

void attach_tabulated_tables(TabulatedTables& tables, db::Recordset* planets, db::Recordset* asteroids,
                             db::Recordset* chiron) {
    attach_tabulated_table(tables.planets, planets);
    attach_tabulated_table(tables.asteroids, asteroids);
    attach_tabulated_table(tables.chiron, chiron);
}

// Resets everything but the kind, so loaded records, parts and a fault_met callback are dropped,
// and the callback has to be set after attaching. Nothing is read until the first interpolation.
// With a null source the table then counts as loaded but empty, and interpolate_tabulated returns
// false.
void attach_tabulated_table(TabulatedTable& table, db::Recordset* source) {
    const TabulatedTableKind kind = table.kind;
    table = TabulatedTable{};
    table.kind = kind;
    table.columns = tabulated_column_count(kind);
    table.source = source;
}

const TabulatedTable& loaded_table(TabulatedTable& table) {
    if (!table.loaded) {
        if (table.source != nullptr) {
            // The assignment below replaces the whole table, so the callback is taken out first
            // and put back afterwards.
            std::function<void()> fault_met = std::move(table.fault_met);
            table = load_tabulated_table(*table.source, table.kind);
            table.fault_met = std::move(fault_met);
        }
        table.loaded = true;
    }
    return table;
}

void interpolate_records(const TabulatedRecords& records, int column, double jde, Vector3& value) {
    // Callers check the spacing first, so step is above 0. Slot 3 is the last record before jde
    // and slot 4 the first from it on.
    const double step = records.days[4] - records.days[3];
    double n = (jde - records.days[3]) / step;
    int start = 0;
    // The five points are centred on the record nearer to jde, and n is the distance from it in
    // steps. With slots 3 and 4 at days 1000 and 1100, jde 1030 gives n = 0.3 on slots 1 to 5; jde
    // 1080 gives 0.8 at first, so slots 2 to 6 are used with n = -0.2.
    if (n > 0.5) {
        start = 1;
        n = -(records.days[4] - jde) / step;
    }
    for (int a = 0; a < 3; ++a) {
        const auto& p = records.positions;
        value[static_cast<std::size_t>(a)] =
            interpolate_five_points(n, p[start + 1][a][column], p[start + 2][a][column], p[start + 3][a][column],
                                    p[start + 4][a][column], p[start + 5][a][column]);
    }
}

bool interpolate_table(const TabulatedTable& table, int column, double jde, Vector3& value) {
    const std::ptrdiff_t r = last_before(table, jde);
    // False means that no day lies before jde. A window that starts in the table but runs over
    // either end throws instead.
    if (r < 0) return false;
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(table.size());
    const std::size_t width = static_cast<std::size_t>(table.columns) * 3;
    TabulatedRecords records;
    for (int i = 1; i <= 6; ++i) {
        // Puts record r into slot 3: r = 10 reads records 8 to 13.
        const std::ptrdiff_t record = r - 3 + i;
        if (record < 0 || record >= size) no_current_record();
        const auto index = static_cast<std::size_t>(record);
        if (!table.unreadable.empty()) {
            if (const std::exception_ptr* error = unreadable_error(table, index)) {
                // The callback runs before the throw, so it is told of the fault whatever the
                // caller does with the exception.
                if (table.fault_met) table.fault_met();
                std::rethrow_exception(*error);
            }
        }
        records.days[i] = table.days[index];
        // Rows lie one after another, with x, y, z of each column together. For the asteroids
        // width is 12, so record 2, column 3 starts at 2 * 12 + 2 * 3 = 30.
        const double* p = table.positions.data() + index * width + static_cast<std::size_t>(column - 1) * 3;
        for (int a = 0; a < 3; ++a) records.positions[i][a][column] = p[a];
    }
    if (!evenly_spaced(records.days)) {
        if (table.fault_met) table.fault_met();
        // A record whose day is no number lies apart from its days in the index: it is named.
        for (const auto& [record, error] : table.unreadable)
            if (std::isnan(table.days[record])) std::rethrow_exception(error);
        throw gap_refusal(table.kind, records.days);
    }
    interpolate_records(records, column, jde, value);
    return true;
}

namespace {

// Days a part of each table spans: 128 records at the step the builder writes.
double part_span(TabulatedTableKind kind) {
    // At 128 records a part, the steps are 100 days for the planets, 10 for the asteroids and 20
    // for Chiron.
    switch (kind) {
    case TabulatedTableKind::Planets: return 12800.0;
    case TabulatedTableKind::Asteroids: return 1280.0;
    case TabulatedTableKind::Chiron: break;
    }
    return 2560.0;
}

const TabulatedTable::Part& table_part(TabulatedTable& table, long long number) {
    // Part k covers the days from k * span to (k + 1) * span and is read once. A failed part stays
    // in the map too, so its range is not read again.
    const auto [it, added] = table.parts.try_emplace(number);
    TabulatedTable::Part& part = it->second;
    if (!added) return part;
    const FieldNames& f = field_names(table.kind);
    std::vector<std::string> names{std::string(kDayNumberField)};
    for (int c = 1; c <= table.columns; ++c)
        for (int a = 0; a < 3; ++a) names.push_back(f.names[c][a]);
    const double span = part_span(table.kind);
    // A value no calculation can use: the whole table says where.
    struct Unusable {};
    try {
        table.source->read_range(table.source->index(), names, static_cast<double>(number) * span,
                                 static_cast<double>(number + 1) * span, [&](std::span<const db::Value> values) {
                                     for (std::size_t i = 0; i < values.size(); ++i) {
                                         const std::optional<double> n = tabulated_number(values[i], i > 0);
                                         // Leaves read_range from inside its callback. The handler
                                         // then empties the part, so no half-read rows remain in
                                         // it.
                                         if (!n) throw Unusable{};
                                         (i == 0 ? part.days : part.positions).push_back(*n);
                                     }
                                 });
    } catch (const Unusable&) {
        part = TabulatedTable::Part{};
        part.failed = true;
    } catch (const RuntimeError&) {
        // A field missing or a value that cannot be read: the whole table says how.
        part = TabulatedTable::Part{};
        part.failed = true;
    }
    return part;
}

// The six records around jde from the parts, or false when the parts near it do not
// hold three records before jde and three from it on, all readable.
bool window_from_parts(TabulatedTable& table, int column, double jde, TabulatedRecords& records) {
    const double span = part_span(table.kind);
    // floor, not truncation, keeps days below 0 in their own part: day -5 belongs to part -1. For
    // the planets, day 2451545 falls in part 191, which covers 2444800 to 2457600.
    const auto number = static_cast<long long>(std::floor(jde / span));
    const std::size_t width = static_cast<std::size_t>(table.columns) * 3;
    const auto take = [&](const TabulatedTable::Part& part, std::size_t record, int slot) {
        records.days[static_cast<std::size_t>(slot)] = part.days[record];
        const double* p = part.positions.data() + record * width + static_cast<std::size_t>(column - 1) * 3;
        for (int a = 0; a < 3; ++a) records.positions[static_cast<std::size_t>(slot)][a][column] = p[a];
    };
    // The first record of a part from jde on (its days are in index order).
    const auto first_from = [jde](const TabulatedTable::Part& part) {
        return static_cast<std::size_t>(std::lower_bound(part.days.begin(), part.days.end(), jde) - part.days.begin());
    };
    int before = 0;  // slots 3, 2, 1 from the last record before jde back
    // jde may lie near the start of its part, so the walk goes on into at most two earlier ones.
    for (long long k = number; k >= number - 2 && before < 3; --k) {
        const TabulatedTable::Part& part = table_part(table, k);
        if (part.failed) return false;
        // The decrement in the condition comes before the first take, so the walk starts at the
        // last record before jde in its own part and at the last record of an earlier one.
        for (std::size_t r = k == number ? first_from(part) : part.days.size(); r-- > 0 && before < 3;)
            take(part, r, 3 - before++);
    }
    int after = 0;  // slots 4, 5, 6
    for (long long k = number; k <= number + 2 && after < 3; ++k) {
        const TabulatedTable::Part& part = table_part(table, k);
        if (part.failed) return false;
        // Starts at the first record on or after jde, so a record exactly on jde fills slot 4, as
        // it does in interpolate_table.
        for (std::size_t r = k == number ? first_from(part) : 0; r < part.days.size() && after < 3; ++r)
            take(part, r, 4 + after++);
    }
    // Days not equally spaced (a record another program took out or changed): the whole
    // table says where.
    return before == 3 && after == 3 && evenly_spaced(records.days);
}

}  // namespace

bool interpolate_tabulated(TabulatedTable& table, int column, double jde, Vector3& value) {
    // The bound keeps the part number well inside long long and also turns away a NaN, whose
    // conversion to an integer would be undefined.
    if (!table.loaded && table.source != nullptr && std::abs(jde) < 1e12) {
        TabulatedRecords records;
        if (window_from_parts(table, column, jde, records)) {
            interpolate_records(records, column, jde, value);
            return true;
        }
    }
    // The first call to get here loads the whole table; from then on loaded is set and the parts
    // are passed over.
    return interpolate_table(loaded_table(table), column, jde, value);
}

bool interpolate_record_set(db::Recordset& recordset, TabulatedTableKind kind, int column, double jde,
                            Vector3& value) {
    recordset.seek("<", {db::Value(jde)});
    if (recordset.no_match()) return false;
    // The seek stops at the last record before jde, which belongs in slot 3; two steps back give
    // slot 1. The record set's current record is moved by this call.
    recordset.move_previous();
    recordset.move_previous();
    TabulatedRecords records;
    for (int i = 1; i <= 6; ++i) {
        read_record(kind, recordset, records, i);
        recordset.move_next();
    }
    if (!evenly_spaced(records.days)) throw gap_refusal(kind, records.days);
    interpolate_records(records, column, jde, value);
    return true;
}

void store_heliocentric_from_vector(CalculationState& state, double x, double y, double z, int k) {
    // Both lists are checked before anything is written, so an entry out of range leaves them
    // unchanged.
    check_list_entry(k, kHelioSize);
    check_list_entry(k + 1, kGeoSize);
    auto& lists = state.position_lists;
    const double distance = std::sqrt(x * x + y * y + z * z);
    // A zero vector has no direction, and z / distance below would be 0 / 0.
    if (distance == 0.0) throw RuntimeError(error_number::overflow, "Overflow");
    lists.helio_distances[k] = distance;
    lists.helio_longitudes[k] = arc_tangent_2(y, x) + state.zodiac_offset;
    lists.helio_latitudes[k] = arc_sine(z / distance);
    // It is given only the entry number, so distance, longitude and latitude have to be in the
    // list by now.
    geocentric_from_heliocentric(state, k);
}

void interpolate_uranus(CalculationState& state, TabulatedTables& tables, Messages& messages) {
    interpolate_outer_planet(state, tables, messages, planets_column::uranus);
}
void interpolate_neptune(CalculationState& state, TabulatedTables& tables, Messages& messages) {
    interpolate_outer_planet(state, tables, messages, planets_column::neptune);
}
void interpolate_pluto(CalculationState& state, TabulatedTables& tables, Messages& messages) {
    interpolate_outer_planet(state, tables, messages, planets_column::pluto);
}

void interpolate_chiron(CalculationState& state, TabulatedTables& tables) {
    interpolate_optional(state, tables.chiron, kChironColumn, state.chiron_table_ok);
}
void interpolate_juno(CalculationState& state, TabulatedTables& tables) {
    interpolate_optional(state, tables.asteroids, asteroids_column::juno, state.asteroid_table_ok);
}
void interpolate_vesta(CalculationState& state, TabulatedTables& tables) {
    interpolate_optional(state, tables.asteroids, asteroids_column::vesta, state.asteroid_table_ok);
}
void interpolate_ceres(CalculationState& state, TabulatedTables& tables) {
    interpolate_optional(state, tables.asteroids, asteroids_column::ceres, state.asteroid_table_ok);
}
void interpolate_pallas(CalculationState& state, TabulatedTables& tables) {
    interpolate_optional(state, tables.asteroids, asteroids_column::pallas, state.asteroid_table_ok);
}

}  // namespace velmorak
