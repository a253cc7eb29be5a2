/*
 * Edits the five listing table entries in the program options and keeps the view that the window
 * draws. add() fixes the slot and the starting folder, folder_changed(), choose_file() and
 * choose_table() build up a choice in the view, and select() writes that choice back as three text
 * options. Browsing alone changes no option; only select() and remove() store anything. select()
 * relies on the slot left by add() and on folder_ still being the folder that holds the chosen
 * file.
 */
#include "windows/listings/listing_tables_model.h"

#include "data/event_tables.h"
#include "data/program_options.h"
#include "platform/db/recordset.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <filesystem>

namespace velmorak {

namespace {

// With "/" as separator "/data//" becomes "/data", while a lone "/" is kept, since stripping it
// would turn the root into an empty path.
std::string without_final_separator(std::string folder) {
    while (folder.size() > 1 && folder.back() == kFolderSeparator) folder.pop_back();
    return folder;
}

bool is_folder(const std::string& path) {
    // With the error code passed in, an unreachable path gives false here instead of an exception.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::string ListingTablesModel::field(int n, const char* part) const {
    return options_.field("table_" + std::to_string(n) + "_" + part).text_or_empty();
}

std::string ListingTablesModel::active_folder() const { return without_final_separator(active_.db_path); }

void ListingTablesModel::show_labels() {
    for (int n = 1; n <= kListingTableCount; ++n) {
        const auto k = static_cast<std::size_t>(n - 1);
        view_.table_labels[k] = field(n, "db") + " \\ " + field(n, "name");
        view_.folder_labels[k] = field(n, "path");
    }
}

void ListingTablesModel::activate() {
    show_labels();
    view_.select_frame = false;
    selected_slot_ = 0;
}

std::string ListingTablesModel::add(int n) {
    selected_slot_ = n;
    view_.select_frame = true;
    view_.select_caption = "SELECT TABLE " + std::to_string(n);
    // The choice made for another slot is dropped, or select() could store it under the new
    // number.
    view_.chosen_file.clear();
    view_.chosen_table.clear();
    view_.tables.clear();
    const std::string path = field(n, "path");
    // A blank marks a free table, so it is tested before is_folder(), which would otherwise report
    // an error for it.
    if (path == " ") {
        folder_ = active_folder();
        return folder_;
    }
    if (!is_folder(path)) {
        messages_.show("VELMORAK", "Error opening table " + std::to_string(n), MessageIcon::Information);
        folder_ = active_folder();
        return folder_;
    }
    folder_ = without_final_separator(path);
    // The table's own file and table, when they are still there, are chosen for a change.
    const std::string file = field(n, "db");
    if (std::filesystem::exists(folder_ + kFolderSeparator + file)) {
        choose_file(file);
        const std::string table = field(n, "name");
        // This has to follow choose_file(), which fills the table list and clears the chosen
        // table.
        if (std::find(view_.tables.begin(), view_.tables.end(), table) != view_.tables.end()) view_.chosen_table = table;
    }
    return folder_;
}

void ListingTablesModel::remove(int n) {
    for (const char* part : {"path", "db", "name"}) options_.store("table_" + std::to_string(n) + "_" + part, " ");
    view_.table_labels[static_cast<std::size_t>(n - 1)] = " ";
}

void ListingTablesModel::folder_changed(const std::string& folder) {
    folder_ = without_final_separator(folder);
    view_.chosen_file.clear();
    view_.chosen_table.clear();
    view_.tables.clear();
}

void ListingTablesModel::choose_file(const std::string& file) {
    if (file.empty()) return;
    try {
        // A connection of its own, closed again once the tables are read.
        const std::shared_ptr<db::Database> database = db::Database::open(folder_ + kFolderSeparator + file);
        // If opening or reading throws, neither the list nor the chosen file has been touched yet.
        view_.tables = event_table_names(*database);
        database->close();
    } catch (const RuntimeError&) {
        messages_.show("VELMORAK", "Error opening database", MessageIcon::Information);
        return;
    }
    view_.chosen_file = file;
    // The earlier table belonged to the earlier file.
    view_.chosen_table.clear();
}

void ListingTablesModel::choose_table(const std::string& table) { view_.chosen_table = table; }

bool ListingTablesModel::select() {
    // activate() sets the slot to 0, so nothing can be stored before add() has named one.
    if (selected_slot_ < 1 || selected_slot_ > kListingTableCount) return false;
    if (view_.chosen_file.empty() || view_.chosen_table.empty()) {
        messages_.show("VELMORAK", "Please choose a database and one of its tables first", MessageIcon::Information);
        return false;
    }
    const std::string prefix = "table_" + std::to_string(selected_slot_) + "_";
    options_.store(prefix + "path", folder_);
    options_.store(prefix + "db", view_.chosen_file);
    options_.store(prefix + "name", view_.chosen_table);
    show_labels();
    view_.select_frame = false;
    return true;
}

}  // namespace velmorak
