#pragma once
// What the event database tools need beyond the event store: the event tables a
// database holds, the names a new database or table may have, and whether two paths name
// one file.

#include "data/chart_slots.h"
#include "data/entry_window_model.h"
#include "platform/db/recordset.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// Tables whose names begin with this belong to the database engine, not the user.
inline constexpr std::string_view kSystemTablePrefix = "MSys";

// The tables of a database a user may choose, in the database's order: every table
// whose name does not begin with "MSys".
std::vector<std::string> event_table_names(db::Database& database);

// A name for a new events database or table: something is left after trimming, and it
// is only a name (no folder separator, drive colon, "." or ".."). A table name also
// must not begin with "MSys".
bool usable_database_name(std::string_view name);
bool usable_table_name(std::string_view name);

// True when two paths name the same existing file (a name not found as written is
// looked up as the program finds a file by its name); false when either does not exist.
bool same_file(const std::string& a, const std::string& b);

// True when the database `name` in `folder` is the one that was active (`active_name` in
// `active_folder`): a file of the very same name (letter case counts), in whatever
// folder, or the active file itself under another name (a link, a linked folder). No
// table of it may be deleted while it could be the file the main window works on.
bool is_active_database(const std::string& folder, const std::string& name, const std::string& active_folder,
                        const std::string& active_name);

}  // namespace velmorak
