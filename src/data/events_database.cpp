// The events database and event table: create, open, and the start-up rule.

#include "data/event_record.h"
#include "data/event_store.h"
#include "data/data_backup.h"
#include "data/event_store_internal.h"
#include "data/file_checks.h"
#include "data/locked_files.h"

#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "platform/db/lock_holder.h"
#include "platform/db/sqlite_support.h"
#include "platform/runtime_error.h"

#include <filesystem>

#include <sys/stat.h>


namespace velmorak {

using event_store_detail::locked_by_another_program;
using event_store_detail::kDamagedEventsDatabase;
using event_store_detail::open_checked;
using event_store_detail::open_checked_when_changed;
using event_store_detail::trim_blanks;

namespace {

// The caption of a database: its file name without ".zod.mdb", in capitals.
std::string database_caption(const std::string& file_name) {
    const std::size_t ending = kEventsFileEnding.size();
    return upper_case(file_name.size() > ending ? file_name.substr(0, file_name.size() - ending)
                                                : std::string());
}

// The name of the file a database was opened from, as its folder holds it. A name given in
// other capitals (an older option record's, where no file has exactly that name) finds the
// file that differs from it in capitals alone; from then on the file is called by its own
// name, so that a file of exactly the given capitals, put beside it later, is never taken
// for it. The capitals of the captions are only shown.
std::string file_name_of(const db::Database& database) {
    return std::filesystem::path(database.path()).filename().string();
}

// The hourglass for as long as the object lives.
class BusyPointer {
public:
    explicit BusyPointer(EventStoreHooks& hooks) : hooks_(hooks) { hooks_.set_busy(true); }
    ~BusyPointer() { hooks_.set_busy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    EventStoreHooks& hooks_;
};

// The number of a failure of the start's opening that is neither damage nor a file missing:
// something other than a file stands at the database's name.
constexpr int kNotAFile = error_number::could_not_find_file;

// What keeps the start from opening an events database that is there, and is no damage:
// something other than a file at its name (never opened: a named pipe would hold the start
// for ever), or a lock another program holds on it. The words of the message, "" for
// anything else.
std::string why_not_opened(const std::string& file, const RuntimeError& error) {
    const std::string path = db::Database::resolve_path(file).value_or(file);
    if (error.number() == db::detail::record_locked) return locked_by_another_program(path);
    if (error.number() == db::detail::cannot_read_file) {
        // The system's reason ("permission denied"), asked as the opening asked it.
        const std::string why = db::unreadable_reason(path);
        return why.empty() ? std::string("it cannot be read")
                           : "it cannot be read (" + why + "): its permissions, or its owner, do not let VELMORAK read it";
    }
    if (error.number() != kNotAFile) return {};
    const std::string other = what_stands_instead_of_a_file(path);
    return other.empty() ? std::string() : "where it goes stands " + other + ", not a file";
}

// What the start tells of an events database it could not open: the file, what was met
// there and that it is left as it is, and what the user may do about it. Empty when
// nothing stands at the name (the default database is then made without a word).
struct NotOpened {
    std::string text;
    std::string advice;
};

NotOpened not_opened(const std::string& file, const RuntimeError& error) {
    const auto found = db::Database::resolve_path(file);
    if (!found) return {};
    NotOpened told;
    if (error.number() == db::detail::journal_undecided) {
        // A save's journal the opening could not settle: the file and the journal are as
        // they were, and the error says why, naming both.
        told.text = error.description();
        told.advice = "see to what is named above";
        return told;
    }
    std::string why = why_not_opened(file, error);
    if (why.empty()) {
        // Damaged, cut short, not a database: never written over.
        why = "it is damaged or is not a database (error " + std::to_string(error.number()) + ": " +
              without_closing_stop(error.description()) + ")";
        told.advice = "move it out of the data folder or put back a copy from a backup";
    } else {
        told.advice = "make the file free (" +
                      std::string(why.starts_with("it is locked")        ? "end the other program"
                                  : why.starts_with("it cannot be read") ? "give it permissions that let you read and "
                                                                           "write it"
                                                                         : "move what stands there out of the data "
                                                                           "folder, or rename it") +
                      ")";
    }
    told.text = "The events database " + *found + " cannot be opened: " + why + ".\n\nIt is left as it is.";
    return told;
}

// The end of the message when the start goes on without an events database.
std::string starts_without(const NotOpened& told) {
    return " VELMORAK starts without an events database: " + told.advice + ", then start VELMORAK again.";
}

std::string default_opened_instead() {
    return " The default events database " + std::string(kDefaultEventsDatabase) + std::string(kEventsFileEnding) +
           " of the data folder is opened instead.";
}

// Whether two names lead to one file (by device and inode: the standard library's test
// refuses a named pipe, and would call the default database's pipe another file).
bool lead_to_one_file(const std::string& a, const std::string& b) {
    const auto x = db::Database::resolve_path(a), y = db::Database::resolve_path(b);
    // One name, whatever stands there (a link that leads nowhere has no device or inode).
    if (x && y && *x == *y) return true;
    if (!x || !y) return false;
    struct stat sx {}, sy {};
    if (::stat(x->c_str(), &sx) == 0 && ::stat(y->c_str(), &sy) == 0)
        return sx.st_dev == sy.st_dev && sx.st_ino == sy.st_ino;
    // One name in one folder reached by two paths (a link to the folder, the folder's
    // path written otherwise), whatever stands there.
    const std::filesystem::path px(*x), py(*y);
    return px.filename() == py.filename() && ::stat(px.parent_path().c_str(), &sx) == 0 &&
           ::stat(py.parent_path().c_str(), &sy) == 0 && sx.st_dev == sy.st_dev && sx.st_ino == sy.st_ino;
}

// Whether an error met as the start reads an events file it opened (its remembered table,
// the list of its tables, the keys it gives records another program wrote) keeps the whole
// file from use, as when it does not open: damage met after the start's check (a page that
// cannot be read, the file cut short since, a file of another kind), or a lock another
// program took since. Anything else concerns the table alone.
bool keeps_the_file_from_use(const RuntimeError& error) {
    const int number = error.number();
    return number == kDamagedEventsDatabase || number == error_number::unrecognized_database_format ||
           number == db::detail::record_locked;
}

[[noreturn]] void invalid_bookmark() {
    throw RuntimeError(error_number::invalid_bookmark, "Not a valid bookmark.");
}

}  // namespace

namespace event_store_detail {

void check_whole(db::Database& database) {
    std::string check;
    try {
        check = database.quick_check();
    } catch (const RuntimeError& error) {
        check = error.description();
    }
    if (check != "ok")
        throw RuntimeError(kDamagedEventsDatabase, "The database file '" + database.path() +
                                                       "' is damaged: SQLite's check reports \"" + check + "\".");
}

std::string locked_by_another_program(const std::string& path) {
    return "it is locked by " + db::lock_holder_text(path) +
           ": VELMORAK cannot read it while the other program holds it";
}

std::shared_ptr<db::Database> open_checked(const std::string& file, const db::FileNotes& notes) {
    auto database = db::Database::open(file, notes);
    try {
        check_whole(*database);
    } catch (const RuntimeError&) {
        database->close();
        throw;
    }
    return database;
}

// open_checked, with the check left out when the data folder's record says the file is
// as a check last found it sound; a clean check is recorded.
std::shared_ptr<db::Database> open_checked_when_changed(const std::string& file, const std::string& data_folder) {
    const std::string path = db::Database::resolve_path(file).value_or(file);
    // What is not a file is never opened nor checked: named by the caller.
    if (const std::string other = what_stands_instead_of_a_file(path); !other.empty())
        throw RuntimeError(error_number::could_not_find_file, "Could not find file '" + path + "'.");
    const FileChecks checks{data_folder};
    std::shared_ptr<db::Database> database;
    checks.check_when_changed(path, [&] {
        database = open_checked(path, checks.notes());
        return true;
    });
    return database ? database : db::Database::open(path, checks.notes());
}

}  // namespace event_store_detail

bool is_plain_name(std::string_view name) {
    const std::string trimmed = trim_blanks(name);
    if (trimmed == "." || trimmed == "..") return false;
    for (char c : trimmed) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    }
    return true;
}

db::Database& EventStore::database() const {
    if (!location_.events_database) {
        throw RuntimeError(91, "Object variable or With block variable not set");
    }
    return *location_.events_database;
}

db::Recordset& EventStore::recordset() const {
    if (!location_.events_recordset) {
        throw RuntimeError(91, "Object variable or With block variable not set");
    }
    return *location_.events_recordset;
}

std::string EventStore::current_bookmark() const {
    return recordset().bookmark().text();
}

void EventStore::go_to_bookmark(const std::string& bookmark) {
    db::Recordset& rs = recordset();
    const auto mark = db::Bookmark::from_text(bookmark);
    if (!mark) invalid_bookmark();
    // Read from the file at the name as it is now: one emptied or written over since is
    // told as such, never read through what is left of the file as it was.
    if (location_.recordset_database) follow_file_before_write(*location_.recordset_database);
    try {
        rs.go_to(*mark);  // a bookmark of another table is an error, never another record
    } catch (const RuntimeError& e) {
        if (e.number() != error_number::invalid_bookmark) throw;
        // Said as what was found where the record was (another file put in the file's
        // place, the record deleted, ...): the first paragraph of a save's refusal.
        const std::string refusal = bookmark_refusal(bookmark, true);
        if (refusal.empty()) throw;
        throw RuntimeError(error_number::invalid_bookmark,
                           "The event cannot be read from the events database " + database().path() + ": " +
                               refusal.substr(0, refusal.find("\n\n")));
    }
}

// Makes a newly opened table the active one. The entry window's and the panels'
// bookmarks are kept: each names the table it was taken from, so a save with another
// table active is refused and told (save_event), and once that table is active again
// the edit updates its record. Dropping them would turn the edit into a new record.
void EventStore::replace_recordset(std::unique_ptr<db::Recordset> recordset) {
    location_.events_recordset = std::move(recordset);
    location_.recordset_database = location_.events_database;
}

void EventStore::show_location_captions() {
    hooks_.show_events_database_caption(database_caption(location_.db_name));
    hooks_.show_events_table_caption(upper_case(location_.db_table));
}

bool EventStore::refuse_unless_plain(std::string_view name) {
    if (is_plain_name(name)) return false;
    messages_.show("VELMORAK",
                   "The name cannot contain \\, / or : and cannot be . or ..",
                   MessageIcon::Exclamation, MessageButtons::Ok);
    return true;
}

bool EventStore::create_events_database(std::string& path, std::string_view name) {
    if (refuse_unless_plain(name)) return false;
    const std::string full = trim_blanks(name) + std::string(kEventsFileEnding);
    try {
        location_.events_database = db::Database::create(path + full, FileChecks{app_folder_}.notes());
        hooks_.show_events_database_caption(database_caption(full));
        hooks_.show_events_table_caption("");
        location_.db_table.clear();
        hooks_.set_chart_menus();
        options_.remember_events_database(path, full);
        return true;
    } catch (const FatalError&) {
        throw;
    } catch (const std::exception&) {
        // The file exists already or the folder cannot be written: open the file of
        // that name in the data folder. A failure here goes to the caller.
    }
    path = app_folder_ + kFolderSeparator;
    location_.events_database = open_checked_when_changed(path + full, app_folder_);
    tell_journal_met(*location_.events_database);
    hooks_.set_chart_menus();
    options_.remember_events_database(path, full);
    return true;
}

void EventStore::tell_journal_met(db::Database& database) {
    if (const std::optional<db::JournalMet> met = database.take_journal_met())
        messages_.show("VELMORAK", db::journal_met_text(database.path(), *met), MessageIcon::Exclamation,
                       MessageButtons::Ok);
}

void EventStore::follow_file_before_write(db::Database& database) {
    const db::FileAtPath found = database.follow_file_at_path([&](db::Database& reopened) {
        FileChecks{app_folder_}.check_when_changed(reopened.path(), [&] {
            event_store_detail::check_whole(reopened);
            return true;
        });
    });
    if (found == db::FileAtPath::replaced) location_.files_replaced.insert(database.path());
    if (found == db::FileAtPath::reopened || found == db::FileAtPath::replaced) tell_journal_met(database);
}

bool EventStore::create_events_table(std::string_view name) {
    if (refuse_unless_plain(name)) return false;
    // Trimmed throughout, so that the table opened, the caption and the remembered
    // name are the one created.
    const std::string table = trim_blanks(name);
    BusyPointer busy(hooks_);
    int failure = 0;
    std::string description;
    try {
        db::Database& db = database();
        follow_file_before_write(db);
        db.create_table(event_table_definition(table));
        for (const auto& index : event_table_indexes()) db.create_index(table, index);
        db.open_table(table).reset();

        auto rs = db.open_table(table);
        rs->set_index(kNameEventIndex);
        replace_recordset(std::move(rs));
        location_.events_index = std::string(kNameEventIndex);

        location_.db_table = table;
        hooks_.show_events_table_caption(upper_case(table));

        // The search list was of the former table; the entry window and the panels keep
        // their bookmarks (see replace_recordset).
        for (auto& mark : location_.event_bookmarks) mark.clear();

        hooks_.set_chart_menus();
        options_.remember_events_table(table);
        return true;
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        failure = e.number();
        description = e.description();
    } catch (const std::exception& e) {
        failure = error_number::database_error + 1000;  // not one of the engine's numbers
        description = e.what();
    }

    if (failure <= error_number::object_not_found) {
        // A table of that name is there already: it becomes the active table.
        auto rs = database().open_table(table);
        rs->set_index(kNameEventIndex);
        replace_recordset(std::move(rs));
        location_.events_index = std::string(kNameEventIndex);
        hooks_.show_index_name(location_.events_index);
        options_.remember_events_table(table);
    } else if (failure == db::detail::record_locked) {
        // A file another program holds is no old database: it is named with that program.
        messages_.show("CANNOT CREATE NEW TABLE TO THIS DB",
                       "The table could not be made.\n\n" + locked_events_database_text(database().path()),
                       MessageIcon::None, MessageButtons::Ok);
    } else {
        messages_.show("CANNOT CREATE NEW TABLE TO THIS DB",
                       "Cannot add a new table to what is probably an old TARVIK database",
                       MessageIcon::None, MessageButtons::Ok);
    }
    return true;
}

void EventStore::open_events_database() {
    if (location_.db_path.empty() || location_.db_name.empty()) return;
    try {
        location_.events_database = open_checked_when_changed(location_.db_path + location_.db_name, app_folder_);
        location_.db_name = file_name_of(*location_.events_database);
        tell_journal_met(*location_.events_database);
        hooks_.show_events_database_caption(database_caption(location_.db_name));
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& error) {
        if (error.number() == kDamagedEventsDatabase)
            messages_.show("VELMORAK", error.description() + "\n\nIt is left as it is and is not opened.",
                           MessageIcon::Exclamation, MessageButtons::Ok);
        if (error.number() == db::detail::journal_undecided)
            messages_.show("VELMORAK", error.description(), MessageIcon::Exclamation, MessageButtons::Ok);
        location_.db_name.clear();
        location_.db_table.clear();
        return;
    } catch (const std::exception&) {
        location_.db_name.clear();
        location_.db_table.clear();
        return;
    }
    options_.remember_events_database(location_.db_path, location_.db_name);
}

void EventStore::open_events_table() {
    if (location_.db_table.empty()) return;
    try {
        auto rs = database().open_table(location_.db_table);
        rs->set_index(kNameEventIndex);
        replace_recordset(std::move(rs));
        hooks_.show_events_table_caption(upper_case(location_.db_table));
        location_.events_index = std::string(kNameEventIndex);
        hooks_.show_index_name(location_.events_index);
    } catch (const FatalError&) {
        throw;
    } catch (const std::exception&) {
        location_.db_table.clear();
        return;
    }
    options_.remember_events_table(location_.db_table);
}

// The default database and table in the data folder, created or reopened. A failure goes
// to the caller: the start tells what stands at the name and goes on without one.
void EventStore::open_default_location() {
    std::string path = app_folder_ + kFolderSeparator;
    create_events_database(path, kDefaultEventsDatabase);
    location_.db_path = app_folder_ + kFolderSeparator;
    location_.db_name = file_name_of(database());
    create_events_table(kDefaultEventsTable);
    location_.db_table = std::string(kDefaultEventsTable);
    show_location_captions();
}

bool EventStore::events_database_open() {
    if (location_.events_database && location_.events_recordset) return true;
    messages_.show("NO EVENTS DATABASE", kNoEventsDatabaseText, MessageIcon::Exclamation, MessageButtons::Ok);
    return false;
}

void EventStore::go_on_without_events_database() {
    location_.events_recordset.reset();
    location_.recordset_database.reset();
    location_.events_database.reset();
    location_.db_name.clear();
    location_.db_table.clear();
    hooks_.show_events_database_caption("");
    hooks_.show_events_table_caption("");
}

void EventStore::tell_table_replaced(const std::string& why_not_opened) {
    std::string why;
    try {
        why = database().has_table(location_.db_table) ? why_not_opened : "it is not there any more";
    } catch (const RuntimeError& error) {
        why = "it cannot be read (" + without_closing_stop(error.description()) + ")";
    }
    messages_.show("VELMORAK",
                   "The events table \"" + location_.db_table + "\" of the events database " + location_.db_path +
                       location_.db_name + " that was in use last time cannot be opened: " + why +
                       ".\n\nThe table \"" + std::string(kDefaultEventsTable) +
                       "\" of that database is opened instead, and made, empty, if it is not there.",
                   MessageIcon::Exclamation, MessageButtons::Ok);
}

void EventStore::open_events_database_at_start() {
    const auto remembered_path = options_.db_path();
    location_.db_path = remembered_path ? *remembered_path : app_folder_ + kFolderSeparator;
    const std::string default_file =
        app_folder_ + kFolderSeparator + std::string(kDefaultEventsDatabase) + std::string(kEventsFileEnding);
    // What the start met at the remembered file it could not open or use, told once the
    // start knows what it does instead; and whether that file is the default database.
    NotOpened remembered_not_opened;
    bool remembered_is_default = false;
    // The remembered file could not be used after it opened (damage or another program's
    // lock met as its table was read): the start goes on as for a file that does not open.
    const auto remembered_unusable = [&](const std::string& file, const RuntimeError& error) {
        remembered_not_opened = not_opened(file, error);
        remembered_is_default = lead_to_one_file(file, default_file);
        go_on_without_events_database();
    };

    bool remembered_table_open = false;
    std::string table_not_opened;  // why the remembered table cannot be opened
    try {
        if (const auto remembered_name = options_.db_name(); !remembered_name) {
            create_events_database(location_.db_path, kDefaultEventsDatabase);
            location_.db_name = file_name_of(database());
            create_events_table(kDefaultEventsTable);
            location_.db_table = std::string(kDefaultEventsTable);
        } else {
            location_.db_name = *remembered_name;
            const std::string file = location_.db_path + location_.db_name;
            try {
                location_.events_database = open_checked_when_changed(file, app_folder_);
                location_.db_name = file_name_of(*location_.events_database);
                tell_journal_met(*location_.events_database);
            } catch (const RuntimeError& error) {
                remembered_not_opened = not_opened(file, error);
                remembered_is_default = lead_to_one_file(file, default_file);
                throw;
            }
        }

        // Read now: the create operations above have just written it.
        if (const auto remembered_table = options_.db_table(); !remembered_table) {
            create_events_table(kDefaultEventsTable);
            location_.db_table = std::string(kDefaultEventsTable);
        } else {
            location_.db_table = *remembered_table;
            try {
                auto rs = database().open_table(location_.db_table);
                rs->set_index(kNameEventIndex);
                replace_recordset(std::move(rs));
            } catch (const RuntimeError& error) {
                // Damage met after the start's check (the keys of records another program
                // wrote cannot be put in the damaged indexes, the list of tables cannot be
                // read, the file was cut short since) or a lock taken since: the file is
                // told as the check would have told it, and not used.
                if (keeps_the_file_from_use(error)) {
                    remembered_unusable(location_.db_path + location_.db_name, error);
                    throw;
                }
                remembered_table_open = true;
                table_not_opened = without_closing_stop(error.description());
                throw;
            } catch (const std::exception& error) {
                remembered_table_open = true;
                table_not_opened = without_closing_stop(error.what());
                throw;
            }
            location_.events_index = std::string(kNameEventIndex);
            hooks_.show_index_name(location_.events_index);
        }

        if (!location_.db_path.empty() && !location_.db_name.empty()) {
            hooks_.set_chart_menus();
            show_location_captions();
        }
    } catch (const FatalError&) {
        throw;
    } catch (const std::exception&) {
        if (remembered_table_open) {
            // The remembered table cannot be opened: said, then the table "Events" of
            // this database (made, empty, when it is not there). Damage or a lock met
            // there keeps the file from use as above.
            try {
                tell_table_replaced(table_not_opened);
                create_events_table(kDefaultEventsTable);
                location_.db_table = std::string(kDefaultEventsTable);
                show_location_captions();
                return;
            } catch (const RuntimeError& error) {
                if (!keeps_the_file_from_use(error)) throw;
                remembered_unusable(location_.db_path + location_.db_name, error);
            }
        }
        // The remembered database cannot be used: the default one in the data folder,
        // unless it is that file. Whatever stands at the default's name and cannot be
        // opened (another program's lock, no file, damage) is told and left, and the
        // start goes on without an events database: one message, never a run-time
        // error after it.
        const auto tell = [&](const std::string& text) {
            messages_.show("VELMORAK", text, MessageIcon::Exclamation, MessageButtons::Ok);
        };
        const std::string& told = remembered_not_opened.text;
        if (!told.empty() && remembered_is_default) {
            tell(told + starts_without(remembered_not_opened));
            go_on_without_events_database();
            return;
        }
        try {
            open_default_location();
        } catch (const FatalError&) {
            throw;
        } catch (const RuntimeError& error) {
            const NotOpened default_not_opened = not_opened(default_file, error);
            if (default_not_opened.text.empty()) {
                if (!told.empty()) tell(told);
                throw;
            }
            tell((told.empty() ? std::string() : told + "\n\n") + default_not_opened.text +
                 starts_without(default_not_opened));
            go_on_without_events_database();
            return;
        }
        if (!told.empty()) tell(told + default_opened_instead());
    }
}

}  // namespace velmorak
