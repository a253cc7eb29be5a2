#pragma once
// Small tabulated-body tables written to a temporary database, read back as the program
// reads them: the record set with the index day_number, and the table in memory.

#include "core/tabulated_bodies.h"
#include "platform/db/db_fixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmorak::testing {

// Value of column c (1..), axis a (0 x, 1 y, 2 z) of record i (0-based) at day d.
using TabulatedValue = std::function<double(int i, int c, int a, double d)>;

struct NullField {
    int record = -1;
    std::string field;
};

struct SyntheticTable {
    std::shared_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> recordset;
    TabulatedTable table;
    std::vector<double> days;
};

// Writes table `kind` with the given days (in an order of our choosing: the index puts
// them in order) into `file`, then opens it with its index and loads it. A
// missing_field is left out of the table's definition.
inline SyntheticTable make_tabulated_table(const std::string& file, TabulatedTableKind kind,
                                           const std::vector<double>& days, const TabulatedValue& value,
                                           const NullField& null_field = {},
                                           const std::string& missing_field = {}) {
    auto resolved = db::Database::resolve_path(file);
    SyntheticTable result;
    result.database = resolved ? db::Database::open(*resolved) : db::Database::create(file);
    db::TableDef def;
    def.name = std::string(tabulated_table_name(kind));
    def.fields.push_back({std::string(kDayNumberField), db::FieldType::Double, 0});
    const int columns = tabulated_column_count(kind);
    for (int c = 1; c <= columns; ++c)
        for (int a = 0; a < 3; ++a)
            if (tabulated_field_name(kind, c, a) != missing_field)
                def.fields.push_back({tabulated_field_name(kind, c, a), db::FieldType::Double, 0});
    def.indexes.push_back({std::string(kDayNumberIndex), std::string(kDayNumberField), true, true});
    result.database->create_table(def);
    auto writer = result.database->open_table(def.name);
    db::Transaction transaction(*result.database);
    for (std::size_t i = 0; i < days.size(); ++i) {
        writer->add_new();
        writer->set(kDayNumberField, days[i]);
        for (int c = 1; c <= columns; ++c)
            for (int a = 0; a < 3; ++a)
                if (tabulated_field_name(kind, c, a) != missing_field)
                    writer->set(tabulated_field_name(kind, c, a), value(static_cast<int>(i), c, a, days[i]));
        if (static_cast<int>(i) == null_field.record) writer->set(null_field.field, db::Value());
        writer->update();
    }
    transaction.commit();
    result.recordset = result.database->open_table(def.name);
    result.recordset->set_index(kDayNumberIndex);
    result.table = load_tabulated_table(*result.recordset, kind);
    result.days = days;
    return result;
}

// Equally spaced days.
inline std::vector<double> tabulated_days(double first, double step, int count) {
    std::vector<double> days;
    for (int i = 0; i < count; ++i) days.push_back(first + step * i);
    return days;
}

}  // namespace velmorak::testing
