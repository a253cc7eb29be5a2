#include "windows/events/events_database_model.h"

#include "core/legacy_numeric.h"
#include "data/event_store_internal.h"
#include "data/event_tables.h"
#include "data/locked_files.h"

#include <filesystem>
#include <system_error>

namespace velmorak {

using event_store_detail::trim_blanks;

namespace {

constexpr const char* kProgramTitle = "VELMORAK";

// The file name in capitals without its ".zod.mdb".
std::string database_label(const std::string& file_name) {
    const std::size_t ending = kEventsFileEnding.size();
    return upper_case(file_name.size() >= ending ? file_name.substr(0, file_name.size() - ending) : file_name);
}

std::string without_final_separator(std::string folder) {
    while (folder.size() > 1 && folder.back() == kFolderSeparator) folder.pop_back();
    return folder;
}

// The folder as db_path holds it: followed by one separator, whether or not it had one.
std::string with_final_separator(const std::string& folder) {
    return !folder.empty() && folder.back() == kFolderSeparator ? folder : folder + kFolderSeparator;
}

}  // namespace

void EventsDatabaseModel::tell(const char* title, const char* text, MessageIcon icon) {
    messages_.show(title, text, icon, MessageButtons::Ok);
}

void EventsDatabaseModel::tell_not_opened(const std::string& file, const std::string& why) {
    const std::string path = db::Database::resolve_path(file).value_or(file);
    // A file another program holds is named with that program, as the start names it.
    if (held_by_another_program(path)) {
        tell_locked("Error opening database", path);
        return;
    }
    // A damaged file: its damage in the same message, as ORGANISE EVENTS tells it.
    const std::string words = "Error opening database";
    tell(kProgramTitle, (why.empty() ? words : words + "\n\n" + why + "\n\nIt is left as it is.").c_str());
}

void EventsDatabaseModel::tell_locked(const std::string& words, const std::string& path) {
    messages_.show(kProgramTitle,
                   words + "\n\n" + locked_events_database_text(path) +
                       "\n\nIt is left as it is: choose it again once the other program has ended.",
                   MessageIcon::Information, MessageButtons::Ok);
}

void EventsDatabaseModel::tell_failure(const std::string& words, const RuntimeError& error) {
    const std::string path = location_.events_database ? location_.events_database->path() : location_.db_path;
    if (is_lock(error)) {
        tell_locked(words, path);
        return;
    }
    messages_.show(kProgramTitle, words + "\n\n" + error.description(), MessageIcon::Information, MessageButtons::Ok);
}

bool EventsDatabaseModel::refused_as_active(const char* title, Deleting deleting) {
    const ActiveFileMatch active = active_file_match(with_final_separator(view_.chosen_folder), view_.chosen_file,
                                                     saved_.db_path, saved_.db_name);
    if (active == ActiveFileMatch::none) return false;
    tell(title, active_file_refusal_text(active, deleting, saved_.db_path, saved_.db_name, chosen_database()).c_str());
    return true;
}

bool EventsDatabaseModel::ask(const char* title, const std::string& text) {
    return messages_.show(title, text, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

std::string EventsDatabaseModel::open() {
    view_ = EventsDatabaseView{};
    view_.saved_pair = has_saved_pair();
    clicked_table_.clear();
    folder_changed(without_final_separator(location_.db_path));
    return folder_;
}

void EventsDatabaseModel::folder_changed(const std::string& folder) {
    // db_path stays the chosen database's folder: every step reopens db_path and db_name, and
    // a file of the chosen one's name in the folder shown now is another file.
    folder_ = without_final_separator(folder);
}

void EventsDatabaseModel::choose_database(const std::string& file_name) { choose_database_in(folder_, file_name); }

bool EventsDatabaseModel::open_database_at(const std::string& folder, const std::string& file_name) {
    location_.db_path = with_final_separator(folder);
    location_.db_name = file_name;
    std::string why;
    store_.open_events_database(&why);
    if (!location_.db_name.empty()) return true;
    tell_not_opened(with_final_separator(folder) + file_name, why);
    return false;
}

std::string EventsDatabaseModel::chosen_database() const {
    return view_.chosen_file.empty() ? std::string() : with_final_separator(view_.chosen_folder) + view_.chosen_file;
}

bool EventsDatabaseModel::has_saved_pair() const {
    return !trim_blanks(saved_.db_name).empty() && !trim_blanks(saved_.db_table).empty();
}

bool EventsDatabaseModel::chosen_database_active() const {
    return !view_.chosen_file.empty() && location_.events_database &&
           location_.db_path == with_final_separator(view_.chosen_folder) && location_.db_name == view_.chosen_file;
}

bool EventsDatabaseModel::open_chosen_database() {
    return !view_.chosen_file.empty() && open_database_at(view_.chosen_folder, view_.chosen_file);
}

void EventsDatabaseModel::choose_database_in(const std::string& folder, const std::string& file_name) {
    if (file_name.empty() || !open_database_at(folder, file_name)) return;
    std::vector<std::string> tables;
    try {
        tables = event_table_names(*location_.events_database);
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        // Locked by another program since it was opened, or unreadable: as a file that does
        // not open, the table list keeps what it had.
        tell_failure("Error opening database", e);
        location_.db_name.clear();
        location_.db_table.clear();
        return;
    }
    view_.tables = std::move(tables);
    view_.sel_file = database_label(file_name);
    view_.chosen_folder = without_final_separator(folder);
    view_.chosen_file = file_name;
    view_.del_database = true;
    view_.del_table = false;
    view_.sel_table.clear();
    clicked_table_.clear();
    mark_chosen_table();
}

void EventsDatabaseModel::mark_chosen_table() {
    view_.chosen_table = -1;
    for (std::size_t row = 0; row < view_.tables.size() && !clicked_table_.empty(); ++row)
        if (view_.tables[row] == clicked_table_) view_.chosen_table = static_cast<int>(row);
}

void EventsDatabaseModel::choose_table(const std::string& table) {
    // The table is looked for only in the database whose tables are listed.
    if (table.empty() || !open_chosen_database()) return;
    clicked_table_ = table;
    mark_chosen_table();
    location_.db_table = table;
    store_.open_events_table();
    view_.del_table = true;
    const std::string path = location_.events_database->path();
    if (location_.db_table.empty()) {
        view_.sel_table.clear();
        // A lock another program took since the file was opened is no damage.
        if (held_by_another_program(path))
            tell_locked("Error opening database", path);
        else
            tell("TABLE CORRUPT", "The selected table is corrupt");
        return;
    }
    view_.sel_table = upper_case(location_.db_table);
    bool empty = false;
    try {
        location_.events_recordset->move_first();
        empty = location_.events_recordset->eof();
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        if (is_lock(e))
            tell_locked("Error opening database", path);
        else
            tell_failure("The selected table is corrupt", e);
        return;
    }
    if (empty) tell("TABLE EMPTY", "There are no events in the selected table");
}

std::string EventsDatabaseModel::create_database(const std::string& name) {
    view_.frame_database = false;
    view_.frame_table = false;
    std::string made;
    // Made in the folder the folder list shows (or, where that cannot be written, the file
    // of the name in the data folder is opened: `path` then names that folder).
    std::string path = with_final_separator(folder_);
    const std::string trimmed = trim_blanks(name);
    if (!trimmed.empty()) {
        const std::string file = trimmed + std::string(kEventsFileEnding);
        if (!is_plain_name(name)) {
            store_.create_events_database(path, name);  // tells why it is refused
        } else if (db::Database::resolve_path(path + file)) {
            messages_.show("DATABASE EXISTS", "There is already a database called " + trimmed + " in this folder",
                           MessageIcon::Information, MessageButtons::Ok);
        } else {
            try {
                if (store_.create_events_database(path, name)) made = file;
            } catch (const FatalError&) {
                throw;
            } catch (const std::exception& e) {
                messages_.show(kProgramTitle, std::string("The database could not be made: ") + e.what(),
                               MessageIcon::Exclamation, MessageButtons::Ok);
            }
        }
    }
    // The new database is the chosen one, ready for its first table.
    if (!made.empty()) choose_database_in(path, made);
    return made;
}

void EventsDatabaseModel::create_table(const std::string& name) {
    view_.frame_table = false;
    if (trim_blanks(name).empty()) return;
    if (view_.sel_file.empty()) {
        tell("NO DATABASE SELECTED", "Select the database for the new table first");
        return;
    }
    if (trim_blanks(name).starts_with(kSystemTablePrefix)) {
        tell(kProgramTitle, "A table name cannot begin with MSys", MessageIcon::Exclamation);
        return;
    }
    // Made in the database whose tables are listed: the open one where it is that file (a
    // file clicked since that did not open named none, and it is opened again).
    if (!chosen_database_active() && !open_chosen_database()) return;
    store_.create_events_table(name);
    // A file another program holds made no table, and was told: nothing to list afresh.
    if (location_.events_database && held_by_another_program(location_.events_database->path())) return;
    // The list shows the new table; it is open but not chosen here.
    choose_database_in(view_.chosen_folder, view_.chosen_file);
}

bool EventsDatabaseModel::delete_database() {
    if (view_.sel_file.empty()) return false;
    // The database active when the window opened stays, whether or not it has tables: a file
    // deleted while open would vanish under the program. Nothing is asked of it, nor of a
    // path that is its path in other capitals, which a disk ignoring capitals takes for it.
    if (refused_as_active("CANNOT DELETE THIS DATABASE", Deleting::database)) return false;
    if (!ask("DELETE DATABASE?", "Are you sure you want to delete the selected database?\n\n" +
                                     database_to_delete_text(chosen_database())))
        return false;
    if (!open_chosen_database()) return false;
    const std::string file = location_.db_path + location_.db_name;
    bool has_tables = true;
    try {
        has_tables = !event_table_names(*location_.events_database).empty();
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        tell_failure("Error opening database", e);
        return false;
    }
    // A file deleted while open would vanish under its tables: the tables go first.
    if (has_tables) {
        tell("DELETE ALL THE TABLES FIRST", "You must delete all the tables before you can delete the database");
        return false;
    }
    const std::string resolved = db::Database::resolve_path(file).value_or(file);
    location_.events_database->close();
    location_.events_database.reset();
    std::error_code ec;
    std::filesystem::remove(resolved, ec);
    if (ec) {
        messages_.show("DELETE DATABASE", "The database could not be deleted: " + ec.message(),
                       MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    std::filesystem::remove(resolved + "-journal", ec);
    location_.db_name.clear();
    location_.db_table.clear();
    view_.sel_file.clear();
    view_.sel_table.clear();
    view_.chosen_folder.clear();
    view_.chosen_file.clear();
    view_.chosen_table = -1;
    view_.del_database = false;
    view_.del_table = false;
    view_.tables.clear();
    return true;
}

void EventsDatabaseModel::delete_table() {
    if (!view_.del_table || clicked_table_.empty() || view_.chosen_file.empty()) return;
    // Its tables stay while it is the active database, or may be, as DELETE SELECTED DATABASE
    // keeps the file; a copy of it elsewhere is another database.
    if (refused_as_active("CANNOT DELETE THIS TABLE", Deleting::table)) return;
    if (!ask("DELETE TABLE AND ITS EVENTS?", "Are you sure you want to delete the selected table and all its events?\n\n" +
                                                 table_to_delete_text(clicked_table_, chosen_database())))
        return;
    if (!open_chosen_database()) return;
    location_.events_recordset.reset();
    location_.recordset_database.reset();
    try {
        for (const std::string& table : event_table_names(*location_.events_database)) {
            if (!db::same_table_name(table, clicked_table_)) continue;
            location_.events_database->delete_table(table);
            break;
        }
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        // Another program's lock is told with the program, and nothing is deleted.
        if (is_lock(e)) {
            tell_locked("Error opening database", location_.events_database->path());
            // The table chosen stays the chosen one, open again where the file lets it.
            store_.open_events_table();
            view_.sel_table = location_.db_table.empty() ? std::string() : upper_case(location_.db_table);
            return;
        }
        messages_.show("DELETE TABLE", "The table could not be deleted: " + e.description(),
                       MessageIcon::Exclamation, MessageButtons::Ok);
    }
    location_.db_table.clear();
    choose_database_in(view_.chosen_folder, view_.chosen_file);
}

bool EventsDatabaseModel::leave_with_choice() {
    if (view_.sel_table.empty()) {
        tell("NO DATABASE AND/OR TABLE SELECTED", "You cannot exit until you have selected both a database and a table");
        return false;
    }
    // The window is left with the database and table it shows chosen. A file clicked since
    // that did not open named none (db_name empty): they are opened again, and the window
    // stays where they no longer open.
    if (chosen_database_active() && location_.db_table == clicked_table_ && location_.events_recordset) return true;
    if (!open_chosen_database()) return false;
    location_.db_table = clicked_table_;
    store_.open_events_table();
    if (location_.db_table.empty()) {
        view_.sel_table.clear();
        tell("TABLE CORRUPT", "The selected table is corrupt");
        return false;
    }
    return true;
}

void EventsDatabaseModel::leave_without_choice() {
    if (!has_saved_pair()) {
        store_.go_on_without_events_database();
        return;
    }
    location_.db_name = saved_.db_name;
    location_.db_path = saved_.db_path;
    location_.db_table = saved_.db_table;
    location_.events_index = saved_.events_index;
    store_.open_events_database();
    store_.open_events_table();
}

}  // namespace velmorak
