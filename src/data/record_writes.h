#pragma once
// How the settings editors list and write the records of the option database. A list
// that cannot be read is fatal, as the program cannot go on without its options. A
// store the database refuses
// (a duplicate key, a disk error, a text too long for its field, a read-only file)
// leaves the record as it was: the pending edit is dropped, the user is told in a box
// titled "VELMORAK", and the caller learns that nothing was stored, so it can keep the
// user's edits or show the stored value again. Nothing here ends the program.

#include "core/messages.h"
#include "platform/db/recordset.h"
#include "platform/runtime_error.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// The entries of an editor's list of stored names: those `read` gives, or the single
// entry `none` when there are none. A failure to read them is fatal: "Fatal Error in " +
// routine, the text code + the error's number and description.
std::vector<std::string> stored_name_list(Messages& messages, std::string_view routine, std::string_view code,
                                          std::string_view none,
                                          const std::function<std::vector<std::string>()>& read);

// Tells the user why a store was refused: duplicate_text for a duplicate key when one
// is given, else the database's own description; title "VELMORAK", OK, no icon.
void show_store_refusal(Messages& messages, const RuntimeError& error, std::string_view duplicate_text = {});

// The text of the duplicate-name boxes: "DUPLICATE <what> NAME", two line feeds, "This
// <item> will not be saved", a line feed, "To save it you must first change its name".
std::string duplicate_name_text(std::string_view what, std::string_view item);

// Before a record editor writes: the record set's file followed to the file at its name
// (db::Recordset::follow_file_at_path: a file put in its place, or written over, is
// opened afresh), and, for a bookmark, the record set moved to its record. The save rule
// holds: in a file that may not be the one read (put back, rewritten under a new inode,
// or without birth times to tell) the record must still have the primary key it was read
// with. A record not there raises 3159 saying what was found (record_not_there_text).
void prepare_record_write(db::Recordset& recordset, const db::Bookmark* bookmark);

// What is said where a bookmark's record cannot be written over or deleted: what
// Recordset::place_of found, naming the table and the file read.
std::string record_not_there_text(db::BookmarkPlace place, const db::Bookmark& mark);

// Stores a record editor's record: at `bookmark` (edit) when it holds one, else as a
// new record whose bookmark is then kept in `bookmark`. `write` assigns the fields.
// True when the record was stored (the bookmark then keeps what the record holds); on a
// refusal nothing is stored, the bookmark is unchanged and the refusal has been shown.
// The record is written as prepare_record_write allows.
bool save_record(db::Recordset& recordset, std::optional<db::Bookmark>& bookmark,
                 const std::function<void(db::Recordset&)>& write, Messages& messages,
                 std::string_view duplicate_text);

// Deletes the record at the bookmark; a refusal is shown and false returned.
bool delete_record_at(db::Recordset& recordset, const db::Bookmark& bookmark, Messages& messages);

// The write-through of one option field of a one-record table (first record, edit,
// assign, update). A refusal is shown and false returned; the field keeps its value.
bool store_option(db::Recordset& recordset, std::string_view field, const db::Value& value, Messages& messages);

// Runs `write` (a sequence of edits and updates on record sets of one database) as one
// transaction: all of it is stored or none. A refusal rolls back, drops the pending
// edits of the record sets named, is shown, and gives false.
bool write_in_one_transaction(db::Database& database, std::initializer_list<db::Recordset*> recordsets,
                              const std::function<void()>& write, Messages& messages,
                              std::string_view duplicate_text = {});

}  // namespace velmorak
