#include "data/event_tables.h"

#include "data/event_store.h"
#include "data/event_store_internal.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velmorak {

std::vector<std::string> event_table_names(db::Database& database) {
    std::vector<std::string> names = database.table_names();
    std::erase_if(names, [](const std::string& name) { return name.starts_with(kSystemTablePrefix); });
    return names;
}

bool usable_database_name(std::string_view name) {
    return !event_store_detail::trim_blanks(name).empty() && is_plain_name(name);
}

bool usable_table_name(std::string_view name) {
    return usable_database_name(name) && !event_store_detail::trim_blanks(name).starts_with(kSystemTablePrefix);
}

bool same_file(const std::string& a, const std::string& b) {
    const auto first = db::Database::resolve_path(a);
    const auto second = db::Database::resolve_path(b);
    if (!first || !second) return false;
    std::error_code ec;
    const bool equivalent = std::filesystem::equivalent(*first, *second, ec);
    return !ec && equivalent;
}

bool is_active_database(const std::string& folder, const std::string& name, const std::string& active_folder,
                        const std::string& active_name) {
    if (name.empty() || active_name.empty()) return false;
    return name == active_name || same_file(folder + name, active_folder + active_name);
}

}  // namespace velmorak
