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

// True when the database `name` in `folder` may be the one that was active (`active_name`
// in `active_folder`), erring toward yes: the active file itself under any path (a link, a
// linked folder), or any file whose name is the active one's in any letter case as
// same_file_name takes it (the name NEW DATABASE refuses beside it), in whatever folder. The
// names compared are each file's as written, as found on the disk and at the end of its
// links, so a name in other capitals leads to it on a system that ignores letter case
// whether or not that system gives each spelling an identity of its own. No table of it, and
// not the file itself, may be deleted while it could be the file the main window works on.
bool is_active_database(const std::string& folder, const std::string& name, const std::string& active_folder,
                        const std::string& active_name);

// The line a question to delete a table ends with, naming it and its file as found on the
// disk: "It is the table Friends of the events database /home/me/Second.zod.mdb."
std::string table_to_delete_text(const std::string& table, const std::string& file);
// The same of a whole events database: "It is the events database /home/me/Second.zod.mdb."
std::string database_to_delete_text(const std::string& file);

}  // namespace velmorak
