/*
 * Carries out writes on the option database so that a RuntimeError ends as a message box and a
 * false result. A write first follows the file at its path, then moves to the bookmark's record if
 * there is one, and only then edits. On a failure an edit left open is dropped before the box is
 * shown, so the record set can be used again. Exceptions of other types pass through to the
 * caller. Reading a list of names is the exception: a failure there goes to fatal_error.
 */
#include "data/record_writes.h"

#include "data/option_values.h"

namespace velmorak {

namespace {

// Runs inside catch handlers, so a RuntimeError of its own is swallowed; otherwise it would take
// the place of the refusal about to be shown. The failure may have come before edit or add_new,
// hence the test for an open edit.
void drop_pending_edit(db::Recordset& recordset) {
    try {
        if (recordset.editing()) recordset.cancel_update();
    } catch (const RuntimeError&) {
        // A closed record set has no edit left to drop.
    }
}

}  // namespace

std::string record_not_there_text(db::BookmarkPlace place, const db::Bookmark& mark) {
    const std::string table = "the table \"" + mark.table + "\"";
    const std::string file = mark.file.path;
    const std::string nothing = " Nothing was written.";
    switch (place) {
    case db::BookmarkPlace::record: break;
    case db::BookmarkPlace::other_file:
    case db::BookmarkPlace::replaced_file:
        return "The record was read from " + table + " of the database file " + file +
               ", and the file there now is another one, which does not hold it: another file has been put in the "
               "place of that file since (a copy, or a file put back from a backup)." + nothing;
    case db::BookmarkPlace::other_event:
        return "The record it was read from in " + table + " of " + file +
               " now holds another entry (another name): it has been written over since, or another file has been "
               "put in the place of that file (a copy, or a file put back from a backup)." + nothing;
    case db::BookmarkPlace::other_table:
    case db::BookmarkPlace::deleted_table:
        return "The record was read from " + table + " of " + file + ", which has been deleted since." + nothing;
    case db::BookmarkPlace::record_gone:
        return "The record has been deleted from " + table + " of " + file + " since it was read." + nothing;
    }
    // Reached for BookmarkPlace::record: the move was refused, yet place_of finds the record in
    // its place.
    return "Not a valid bookmark.";
}

void prepare_record_write(db::Recordset& recordset, const db::Bookmark* bookmark) {
    // Comes before the move, so that the bookmark is looked up in the file now at the path. A new
    // record has no bookmark and needs no more than this.
    recordset.follow_file_at_path();
    if (!bookmark) return;
    try {
        recordset.go_to(*bookmark);
    } catch (const RuntimeError& e) {
        // Only a bookmark error is reworded; a disk error, say, keeps its own text. The new error
        // has the same number, so callers can still tell it by that.
        if (e.number() != error_number::invalid_bookmark) throw;
        throw RuntimeError(error_number::invalid_bookmark,
                           record_not_there_text(recordset.place_of(*bookmark), *bookmark));
    }
}

std::vector<std::string> stored_name_list(Messages& messages, std::string_view routine, std::string_view code,
                                          std::string_view none,
                                          const std::function<std::vector<std::string>()>& read) {
    std::vector<std::string> names;
    try {
        names = read();
    } catch (const RuntimeError& e) {
        fatal_error(messages, routine, fatal_error_number_text(code, e.number(), e.description()));
    }
    // Callers can rely on at least one entry, but must tell `none` from a stored name themselves.
    if (names.empty()) names.emplace_back(none);
    return names;
}

void show_store_refusal(Messages& messages, const RuntimeError& error, std::string_view duplicate_text) {
    // Both conditions count: a disk error shows the database's description even when a duplicate
    // text was given.
    const bool duplicate = error.number() == error_number::duplicate_key && !duplicate_text.empty();
    messages.show("VELMORAK", duplicate ? std::string(duplicate_text) : error.description(), MessageIcon::None,
                  MessageButtons::Ok);
}

std::string duplicate_name_text(std::string_view what, std::string_view item) {
    return "DUPLICATE " + std::string(what) + " NAME\n\nThis " + std::string(item) +
           " will not be saved\nTo save it you must first change its name";
}

bool save_record(db::Recordset& recordset, std::optional<db::Bookmark>& bookmark,
                 const std::function<void(db::Recordset&)>& write, Messages& messages,
                 std::string_view duplicate_text) {
    try {
        prepare_record_write(recordset, bookmark ? &*bookmark : nullptr);
        if (bookmark) {
            recordset.edit();
            write(recordset);
            recordset.update();
            // Taken only after update has succeeded, so a refusal leaves the old bookmark. An edit
            // needs it too: after a rename the old bookmark would still carry the former key, and
            // a later save could be refused for it.
            bookmark = recordset.last_modified();
        } else {
            recordset.add_new();
            write(recordset);
            recordset.update();
            bookmark = recordset.last_modified();
        }
        return true;
    } catch (const RuntimeError& e) {
        drop_pending_edit(recordset);
        show_store_refusal(messages, e, duplicate_text);
        return false;
    }
}

bool delete_record_at(db::Recordset& recordset, const db::Bookmark& bookmark, Messages& messages) {
    try {
        prepare_record_write(recordset, &bookmark);
        // Deletes whichever record is current, so it relies on the move just made. No edit is
        // opened here, so the handler has none to drop.
        recordset.delete_record();
        return true;
    } catch (const RuntimeError& e) {
        show_store_refusal(messages, e);
        return false;
    }
}

bool store_option(db::Recordset& recordset, std::string_view field, const db::Value& value, Messages& messages) {
    try {
        recordset.follow_file_at_path();
        store_option_field(recordset, field, value);
        return true;
    } catch (const RuntimeError& e) {
        drop_pending_edit(recordset);
        show_store_refusal(messages, e);
        return false;
    }
}

bool write_in_one_transaction(db::Database& database, std::initializer_list<db::Recordset*> recordsets,
                              const std::function<void()>& write, Messages& messages,
                              std::string_view duplicate_text) {
    try {
        database.follow_file_at_path();
        // Stands outside the inner try, so a failure leaves it uncommitted and it rolls back as
        // the outer try is left, before the box is shown.
        db::Transaction transaction(database);
        try {
            // `write` must let its errors out. If it called save_record, a refusal would come back
            // as false and the commit below would still follow.
            write();
            transaction.commit();
        } catch (...) {
            // Catches every exception type, so the edits are dropped even for an error the outer
            // handler does not take.
            for (db::Recordset* r : recordsets) drop_pending_edit(*r);
            throw;
        }
        return true;
    } catch (const RuntimeError& e) {
        show_store_refusal(messages, e, duplicate_text);
        return false;
    }
}

}  // namespace velmorak
