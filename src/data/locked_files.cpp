#include "data/locked_files.h"

#include "platform/db/lock_holder.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_support.h"

namespace velmorak {

bool is_lock(const RuntimeError& error) { return error.number() == db::detail::record_locked; }

std::string locked_events_database_text(const std::string& file) {
    const std::string path = db::Database::resolve_path(file).value_or(file);
    const auto holder = db::lock_holder(path);
    // A program reading the file keeps VELMORAK from writing it only.
    const bool reading = holder && !holder->writes;
    return "The events database " + path + (reading ? " cannot be written" : " cannot be opened") + ": it is locked by " +
           db::lock_holder_text(path) + ": VELMORAK cannot " + (reading ? "write to" : "read") +
           " it while the other program holds it.";
}

std::string events_file_failure_text(const RuntimeError& error, const std::string& file) {
    return is_lock(error) ? locked_events_database_text(file) : error.description();
}

}  // namespace velmorak
