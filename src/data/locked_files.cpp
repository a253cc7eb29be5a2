/*
 * Builds the messages for an events file that could not be used. The error number decides first: a
 * lock leads to a fresh look at who holds the file, while other errors keep their own description.
 * The file is examined after the failure, so the holder named is the one found then.
 */
#include "data/locked_files.h"

#include "platform/db/lock_holder.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_support.h"

namespace velmorak {

bool is_lock(const RuntimeError& error) { return error.number() == db::detail::record_locked; }

std::string locked_database_text(const std::string& named, const std::string& path) {
    // Empty when no holder is found, for instance once the lock is released; the text then takes
    // the "cannot be opened" form, as for a writer.
    const auto holder = db::lock_holder(path);
    // A program reading the file keeps VELMORAK from writing it only.
    const bool reading = holder && !holder->writes;
    return named + (reading ? " cannot be written" : " cannot be opened") + ": it is locked by " +
           db::lock_holder_text(path) + ": VELMORAK cannot " + (reading ? "write to" : "read") +
           " it while the other program holds it.";
}

std::string locked_events_database_text(const std::string& file) {
    // A name that does not resolve is used as given, so the message still names a file.
    const std::string path = db::Database::resolve_path(file).value_or(file);
    return locked_database_text("The events database " + path, path);
}

std::string events_file_failure_text(const RuntimeError& error, const std::string& file) {
    return is_lock(error) ? locked_events_database_text(file) : error.description();
}

std::string event_not_deleted_text(const RuntimeError& error, const std::string& file) {
    if (!is_lock(error)) return "The event could not be deleted: " + error.description();
    return "The event could not be deleted.\n\n" + locked_events_database_text(file);
}

bool held_by_another_program(const std::string& path) {
    const auto holder = db::lock_holder(path);
    return holder && !holder->this_process;
}

}  // namespace velmorak
