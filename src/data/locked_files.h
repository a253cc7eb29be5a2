#pragma once
// What the windows say of an events file they could not use: one another program holds
// locked is named with that program, reading or writing as its lock says, and never told as
// damage; any other failure of the file (an input/output error, damage, a file gone) by the
// error's own words, which name the file. The windows put these words after their own
// ("Error opening database", "Error opening source database" ...).

#include "platform/runtime_error.h"

#include <string>

namespace velmorak {

// The engine's error for a file locked by another program (or another connection).
bool is_lock(const RuntimeError& error);

// "The events database F cannot be opened: it is locked by another program (sqlite3, process
// 42), which is writing to it: VELMORAK cannot read it while the other program holds it." For
// a program reading it, "cannot be written", "which is reading it" and "cannot write to it".
std::string locked_events_database_text(const std::string& file);

// The same words of any database file: `named` says which ("The star database \"stars.mdb\" in
// the data folder D") and `path` is the file whose lock is read.
std::string locked_database_text(const std::string& named, const std::string& path);

// The words for a failure met using the events file `file`: the lock's text above for a lock,
// else the error's description.
std::string events_file_failure_text(const RuntimeError& error, const std::string& file);

// Why an event of `file` was not deleted: "The event could not be deleted." and the lock's
// text above, or "The event could not be deleted: " and the error's own words.
std::string event_not_deleted_text(const RuntimeError& error, const std::string& file);

// True when another program holds a lock on the file at `path` (one of VELMORAK's own
// connections reading it is no reason for a refusal).
bool held_by_another_program(const std::string& path);

}  // namespace velmorak
