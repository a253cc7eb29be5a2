#pragma once
// Whether a database file may have changed since something was read of it, for code that
// keeps what it read between uses (the atlas keeps the place database's zone rows).

#include "platform/db/recordset.h"

#include <cstdint>

namespace velmorak::db {

// A number that changes whenever the file may have changed: a write through this
// database or its record sets, or another connection's (noticed here). No two databases
// give the same number, so what was read of a file may be used again while the number
// kept with it is the number now. A write to another file is no change.
std::uint64_t change_count(Database& database);

}  // namespace velmorak::db
