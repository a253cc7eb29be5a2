/*
 * Answers the event store's questions about the options record, either from plain members or
 * through ProgramOptions. Field reads go through text(), which keeps a null apart from an empty
 * text. Both listing_table versions share one range check, so a bad entry number raises the same
 * error in each.
 */
#include "data/event_options.h"

#include "data/option_values.h"
#include "platform/runtime_error.h"

#include <cmath>

namespace velmorak {

namespace {

void check_entry(int entry) {
    if (entry < 1 || entry > 5) {
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    }
}

}  // namespace

ListingTableEntry MemoryEventOptions::listing_table(int entry) const {
    check_entry(entry);
    return listing_tables[static_cast<std::size_t>(entry - 1)];
}

std::optional<std::string> ProgramOptionsEventOptions::text(std::string_view field) const {
    const db::Value value = options_.field(field);
    if (value.is_null()) return std::nullopt;
    return value.as_text();
}

void ProgramOptionsEventOptions::remember_events_database(const std::string& path,
                                                          const std::string& name) {
    // Path and name go in one store call, so both belong to the same update.
    options_.store({{"db_path", db::Value(path)}, {"db_name", db::Value(name)}});
}

void ProgramOptionsEventOptions::remember_events_table(const std::string& table) {
    options_.store("DB_TABLE", table);
}

std::optional<long long> ProgramOptionsEventOptions::option_save_chart() const {
    // A value the start told as not taken reads as no value, as the loader takes it.
    const std::optional<double> mode = option_value_or_none(options_.field("option_save_chart"), OptionReading::number);
    if (!mode) return std::nullopt;
    const double whole = std::nearbyint(*mode);  // halves to even
    // Written as a negated "less than" so that NaN is refused too; the bound stays below the long
    // long limit (about 9.22e18), which keeps the cast defined. A stored 0.5 gives 0, the mode
    // that saves without asking.
    if (!(std::fabs(whole) < 9.0e18)) return std::nullopt;
    return static_cast<long long>(whole);
}

bool ProgramOptionsEventOptions::twelve_hour_clock() const {
    return options_.recordset && options_.option_clock_format();
}

ListingTableEntry ProgramOptionsEventOptions::listing_table(int entry) const {
    check_entry(entry);
    // Entry 3 reads table_3_path, table_3_db and table_3_name.
    const std::string prefix = "table_" + std::to_string(entry) + "_";
    return ListingTableEntry{text(prefix + "path"), text(prefix + "db"), text(prefix + "name")};
}

}  // namespace velmorak
