#include "data/event_options.h"

#include "platform/runtime_error.h"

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

std::optional<std::string> OptionRecordEventOptions::text(std::string_view field) const {
    const db::Value value = record_.get(field);
    if (value.is_null()) return std::nullopt;
    return value.as_text();
}

void OptionRecordEventOptions::remember_events_database(const std::string& path,
                                                        const std::string& name) {
    record_.move_first();
    record_.edit();
    record_.set("db_path", path);
    record_.set("db_name", name);
    record_.update();
}

void OptionRecordEventOptions::remember_events_table(const std::string& table) {
    record_.move_first();
    record_.edit();
    record_.set("DB_TABLE", table);
    record_.update();
}

std::optional<long long> OptionRecordEventOptions::option_save_chart() const {
    const db::Value value = record_.get("option_save_chart");
    if (value.is_null()) return std::nullopt;
    return value.as_long();
}

ListingTableEntry OptionRecordEventOptions::listing_table(int entry) const {
    check_entry(entry);
    const std::string prefix = "table_" + std::to_string(entry) + "_";
    return ListingTableEntry{text(prefix + "path"), text(prefix + "db"), text(prefix + "name")};
}

}  // namespace velmorak
