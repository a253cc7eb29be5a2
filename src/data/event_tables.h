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

// How a database file stands to the active one (`active_name` in `active_folder`): the one
// guard of the active events database, for DELETE SELECTED DATABASE and for DELETE TABLE in
// SELECT and ORGANISE EVENTS, which refuse the file, or its tables, unless `none`.
enum class ActiveFileMatch {
    none,
    the_file,                // the active file itself, by any path (a link, a linked folder, a second mount)
    path_in_other_capitals,  // its whole path, folder included, is the active file's in other capitals
    not_told_apart,          // reached through a mount where no mark tells, and holding the active file's bytes
    not_read_apart,          // reached through such a mount, and its bytes or the active file's not read whole
};
// The database `name` in `folder` against the active one. The paths compared are each
// file's as written, as found on the disk and at the end of its links, with A to Z one with
// a to z (same_file_name): on a system that ignores letter case but gives each spelling an
// identity of its own (a FAT driver), "mine.zod.mdb" beside the active "MINE.ZOD.MDB", or in
// its folder spelled in other capitals, is that file. Where either file lies on a file system
// not of a local kind (a network share, a FUSE view of a folder), device and inode do not say
// whether the two are one file: a mark written to the file through its path and looked for
// through the active one's (db::one_file) says it. Where no mark tells (a view without such
// attributes, or one that keeps none), a file is another only where its bytes, read afresh
// (db::same_bytes_read_afresh), differ from the active file's, which nothing but this program
// writes while it runs: whatever its name, a file of the same bytes is refused, and so is one
// that cannot be read whole. Otherwise a file of the active one's name in another folder is
// another file (a copy in a backup folder), which may be emptied and deleted.
ActiveFileMatch active_file_match(const std::string& folder, const std::string& name,
                                  const std::string& active_folder, const std::string& active_name);

// What the guard's refusal says, in the words of what was asked (a table deleted from the file,
// or the file itself), naming the active database (`active_name` in `active_folder`) and the
// one chosen (its path): "You cannot delete a table from the active database.\n\nThe active
// database is /home/me/Mine.zod.mdb; the database chosen is /home/me/link/Mine.zod.mdb, the
// same file."
enum class Deleting { database, table };
std::string active_file_refusal_text(ActiveFileMatch match, Deleting deleting, const std::string& active_folder,
                                     const std::string& active_name, const std::string& chosen);

// The line a question to delete a table ends with, naming it and its file as found on the
// disk: "It is the table Friends of the events database /home/me/Second.zod.mdb."
std::string table_to_delete_text(const std::string& table, const std::string& file);
// The same of a whole events database: "It is the events database /home/me/Second.zod.mdb."
std::string database_to_delete_text(const std::string& file);

}  // namespace velmorak
