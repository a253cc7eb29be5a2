// Saving the entry window into the active event table, and the save mode applied
// before the window moves on to another event.

#include "data/entry_window_check.h"
#include "data/event_record.h"
#include "data/event_store.h"
#include "data/event_store_internal.h"
#include "data/locked_files.h"

#include "common/event_descriptions.h"
#include "core/legacy_numeric.h"
#include "platform/db/lock_holder.h"
#include "platform/db/sqlite_support.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

std::string duplicate_event_text(const EntryWindowModel& entry) {
    std::string text = "DUPLICATE EVENT\n";
    text += "\n";
    text += "Event already exists for:-\n";
    text += "      SURNAME   = " + entry.text(EntryControl::inp_surname) + "\n";
    text += "      FIRSTNAME = " + entry.text(EntryControl::inp_firstname) + "\n";
    text += "      EVENT     = " + entry.text(EntryControl::inp_event) + "\n";
    text += "      VERSION   = " + entry.text(EntryControl::inp_version) + "\n";
    text += "\n";
    text += "This event will not be saved\n";
    text += "To save it you must first change one of the four fields above";
    return text;
}

// How the user saves again from where the save was asked, `when` ("once the lock is gone"):
// the entry window's button (ADD EVENT for an event without a record), the moment window's
// SAVE, or Save active event on the main-window panel that keeps the event, made the active
// event first where it is not. A refusal never names a button the user cannot see.
std::string save_again(const SaveAskedFrom& from, bool add, int active_panel, const std::string& when) {
    switch (from.place) {
    case SaveAskedFrom::Place::main_window_event: {
        const std::string n = std::to_string(from.panel);
        return "The event is kept on Event " + n + " of the main window" +
               (from.panel == active_panel ? std::string(", the active event: ")
                                           : ": make it the active event (Ctrl+" + n + ") and ") +
               "choose Save active event (menu Events, or Ctrl+S) " + when + ".";
    }
    case SaveAskedFrom::Place::moment:
        return "Press SAVE again " + when + ".";
    case SaveAskedFrom::Place::entry_window:
        break;
    }
    return std::string("Press ") + (add ? "ADD EVENT" : "SAVE EVENT") + " again " + when + ".";
}

// How the event goes in as a new record from where the save was asked: ADD EVENT, in the
// event window, opened on the panel's event where the save was asked on the main window.
std::string add_as_new(const SaveAskedFrom& from, int active_panel) {
    if (from.place != SaveAskedFrom::Place::main_window_event) return "press ADD EVENT";
    const std::string n = std::to_string(from.panel);
    return (from.panel == active_panel ? std::string() : "make Event " + n + " the active event (Ctrl+" + n + "), ") +
           "open it in the event window with Edit active event (menu Events, or Ctrl+E) and press ADD EVENT";
}

// A save refused by a lock another program holds on the file (SQLite's wait for it ran
// out): the program is named, as the start and ORGANISE EVENTS name it, and then how to
// save again (`again`).
std::string locked_while_saving(const std::string& path, const std::string& again) {
    return "The events database " + path + " is locked by " + db::lock_holder_text(path) +
           ": VELMORAK cannot write to it while the lock is held.\n\nThe event has not been saved. " + again;
}

// A save refused by the file system or the file (an input/output error, no room, a file
// SQLite finds damaged): the cause as the file layer words it, and how to save again once it
// has gone, so that the user knows the edit is still there to be saved.
std::string refused_for(const std::string& cause, const SaveAskedFrom& from, bool add, int active_panel) {
    return cause + "\n\nThe event has not been saved. " + save_again(from, add, active_panel, "once the file can be written");
}

// Where the user finds an event of the active table again.
constexpr const char* kEventSearchWindow = "the event search window (menu Events, Search for an event, or Ctrl+F)";

// What a refusal says after its cause: a save tells where the event may go, a delete
// that nothing was deleted.
std::string refusal_text(const std::string& cause, bool saving, const std::string& advice) {
    return cause + "\n\n" + (saving ? "It has not been saved. " + advice : std::string("Nothing has been deleted."));
}

}  // namespace

void EventStore::write_event_record_from_form() {
    db::Recordset& rs = recordset();
    // What the window has no box to put right in (milliseconds that are no time's, a stored
    // epoch that cannot be used) is written as the words that showed the event said: the
    // record holds an event every path can use, and the window shows what it holds.
    mend_beyond_boxes(entry_);
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        std::string text;
        if (k == event_column::hours) {
            text = hours_to_store(entry_);
        } else if (k == event_column::search_date) {
            entry_.search_date_text = build_search_date(entry_);
            text = entry_.search_date_text;
        } else {
            text = entry_column(entry_, k);
        }
        const std::string_view field = event_field(k).name;
        // An empty box of the key is stored as the empty text; any other without a value, a
        // reader taking the field's default for it.
        if (text.empty() && !event_column::is_key(k)) {
            rs.set(field, db::Value());
        } else {
            rs.set(field, db::Value(std::move(text)));
        }
    }
}

// An event read from one file or table is never written into another, nor into a
// record that has since become another one's: the user is told what was found where the
// record it was read from was (the record deleted or moved, another event in its place, or
// another file or table), and how to reach the event without making a second copy of it.
std::string EventStore::bookmark_refusal(const std::string& bookmark, bool saving, const SaveAskedFrom& from) const {
    const auto mark = db::Bookmark::from_text(bookmark);
    if (!mark) return {};
    const db::Recordset& rs = recordset();
    // The two tables' names as the messages show them, in capitals; which table is which
    // the bookmark and same_table_name decide, never these capitals.
    const std::string active = upper_case(rs.table_name());
    const std::string its_table = upper_case(mark->table);
    const std::string add = add_as_new(from, slots_.active_slot);
    const std::string store_here = "store it in the active table " + active + ", " + add + ".";
    const db::FileIdentity active_identity =
        location_.recordset_database ? location_.recordset_database->identity() : db::FileIdentity{};
    const std::string& active_file = active_identity.path;
    // Where the file may hold the event under another record (stored again, renamed, or a
    // file put back): ADD EVENT would make a second copy of it.
    const std::string find_it = std::string("find it in ") + kEventSearchWindow + " and edit it from there";
    switch (rs.place_of(*mark)) {
    case db::BookmarkPlace::record:
        return {};
    case db::BookmarkPlace::other_file:
        return refusal_text("This event was read from the events database " + mark->file.path +
                                ", not from the active events database " + active_file +
                                ". A copy of a file is another file, whatever it holds: an event read from "
                                "one is not a record of the other.",
                            saving,
                            "To save it in " + mark->file.path + ", make that database active again; to " + store_here);
    case db::BookmarkPlace::replaced_file:
        return refusal_text("This event was read from the events database " + mark->file.path +
                                ", and the file there now is another one, which holds neither the event table nor "
                                "the record it was read from: another file has been put in the place of that file "
                                "since (a copy, or a file put back from a backup).",
                            saving,
                            "To change the event in " + active_file + ", " + find_it +
                                "; only if that database does not hold it, " + add + " to store it there.");
    case db::BookmarkPlace::other_event:
        return refusal_text(
            "This event was read from the events database " + mark->file.path + ", and the record it was read from "
                "in the event table " + its_table + " now holds another event (another surname, first name, event "
                "or version): " +
                (db::relation_of(mark->file, active_identity) == db::FileRelation::same
                     ? std::string("it has been written over since.")
                     : std::string("it has been written over since, or another file has been put in the place of "
                                   "that file (a copy, or a file put back from a backup).")),
            saving,
            "To change the event, " + find_it + "; only if the table does not hold it, " + add + " to store it there.");
    case db::BookmarkPlace::other_table:
        return refusal_text("This event was read from the event table " + its_table +
                                ", not from the active table " + active + ".",
                            saving,
                            "To save it in " + its_table + ", make that table active again; to store it in " +
                                active + ", " + add + ".");
    case db::BookmarkPlace::deleted_table:
        // The names compared as the file takes them, not by the capitals shown: "ÉLAN" is
        // another table than the deleted "élan", not one made since under its name.
        return refusal_text("The event table " + its_table + " this event was read from has been deleted" +
                                (db::same_table_name(mark->table, rs.table_name())
                                     ? ", and the active table " + active +
                                           " is another table, made since under the same name."
                                     : std::string(".")),
                            saving, "To " + store_here);
    case db::BookmarkPlace::record_gone:
        break;
    }
    const auto moved = location_.moved_events.find(db::Bookmark::record_text(bookmark));
    if (moved != location_.moved_events.end())
        return refusal_text("This event has been moved from the event table " + its_table + " to the event table " +
                                upper_case(moved->second.table) + " of the events database " + moved->second.file +
                                " since it was read.",
                            saving,
                            "To change it there, make that table active and find the event in it; to store it in " +
                                active + " as well, " + add + ".");
    // The file was written over or replaced at its name since it was opened: the file there
    // now does not hold the event, which may never have been deleted from the file it was
    // read from.
    if (location_.files_replaced.contains(active_file))
        return refusal_text("This event is not in the events database " + active_file +
                                " as it is now: the file at that name has been written over or replaced since it was "
                                "opened (by another program, or a copy put there), and its event table " + its_table +
                                " does not hold the record the event was read from.",
                            saving,
                            "If the file holds it under another record, " + find_it + "; otherwise, to store it in " +
                                active + ", " + add + ".");
    // It may have been stored again since (ADD EVENT, an import, another program), as a
    // record of its own that this bookmark does not name.
    return refusal_text("This event has been deleted from the event table " + its_table + " since it was read.",
                        saving,
                        "If it has been stored again since, " + find_it + "; otherwise, to store it in " + active +
                            " again, " + add + ".");
}

std::string EventStore::record_read_failure(const std::string& bookmark) const {
    const auto mark = db::Bookmark::from_text(bookmark);
    if (!mark || !location_.events_recordset) return {};
    try {
        location_.events_recordset->place_of(*mark);
        return {};
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        return events_file_failure_text(e, location_.table_file());
    }
}

std::string EventStore::delete_refusal(const std::string& bookmark) const {
    try {
        return bookmark_refusal(bookmark, false);
    } catch (const RuntimeError& e) {
        return event_not_deleted_text(e, location_.table_file());
    }
}

std::string changed_since_shown(const std::string& table, const std::string& advice, const std::string& not_done) {
    return "This event has been changed in the event table " + upper_case(table) +
           " since it was shown (in another window, or by another program): the record now holds another surname, "
           "first name, event or version than was shown.\n\n" + not_done + " " + advice;
}

bool EventStore::delete_entry_event() {
    try {
        if (location_.recordset_database) follow_file_before_write(*location_.recordset_database);
    } catch (const RuntimeError& e) {
        messages_.show("VELMORAK", event_not_deleted_text(e, location_.table_file()) + "\n\nNothing has been deleted.",
                       MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    // An event the active table does not hold (read from another file, a copy of it among
    // them, or another table, or moved or deleted since) is never deleted there: its
    // record may be another event by now. The user is told what happened instead.
    if (!entry_.event_bookmark.empty()) {
        const std::string refused = delete_refusal(entry_.event_bookmark);
        if (!refused.empty()) {
            messages_.show("VELMORAK", refused, MessageIcon::None, MessageButtons::Ok);
            return false;
        }
    }
    const MessageAnswer answer = messages_.show(
        "DELETE ACTIVE EVENT ?",
        "Are you sure you want to delete the Active Event both from the Table(Disk) and from the screen",
        MessageIcon::Question, MessageButtons::YesNo);
    const auto mark = db::Bookmark::from_text(entry_.event_bookmark);
    if (answer != MessageAnswer::Yes || !mark) return false;
    // Checked again after the answer, in the unit that deletes: the record is deleted only
    // while it holds the event read into the window (the surname, first name, event and
    // version the user was shown), however long the question stood open and whatever
    // another window or program did meanwhile. As for a save, the same event with its
    // place or comment saved since is the event shown; a record of another event is not.
    std::optional<std::string> told;
    try {
        told = delete_as_shown(
            entry_.event_bookmark,
            [&](const db::Recordset&, const db::Bookmark& now) {
                if (mark->key_digest != 0) return now.key_digest == mark->key_digest;
                return mark->digest == 0 || now.digest == mark->digest;  // a table without a primary key
            },
            std::string("To delete it as it is now, find it in ") + kEventSearchWindow + " and look at it first.");
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        messages_.show("VELMORAK", event_not_deleted_text(e, location_.table_file()) + "\n\nNothing has been deleted.",
                       MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    if (!told) return true;
    messages_.show("VELMORAK", *told, MessageIcon::None, MessageButtons::Ok);
    return false;
}

std::optional<std::string> EventStore::delete_as_shown(
    const std::string& bookmark, const std::function<bool(const db::Recordset&, const db::Bookmark&)>& as_shown,
    const std::string& advice) {
    if (location_.recordset_database) follow_file_before_write(*location_.recordset_database);
    if (const auto mark = db::Bookmark::from_text(bookmark)) {
        switch (recordset().delete_as_shown(*mark, as_shown)) {
        case db::DeleteOutcome::deleted: return std::nullopt;
        case db::DeleteOutcome::changed: return changed_since_shown(mark->table, advice);
        case db::DeleteOutcome::not_there: break;
        }
    }
    return delete_refusal(bookmark);
}

namespace {

// Fields 1 to 53 of the current record, as stored.
std::vector<db::Value> stored_event(const db::Recordset& rs) {
    std::vector<db::Value> values;
    values.reserve(event_column::last_event_field);
    for (int k = 1; k <= event_column::last_event_field; ++k) values.push_back(rs.get(event_field(k).name));
    return values;
}

using SlotEvent = std::array<std::string, ChartSlots::kColumnCount>;

// Whether a slot's columns hold an event as a record stores it: every column as the
// field's text, or, for a field without a value, empty or the text that stands for none.
// The search date is left out: it is made from the date.
bool slot_holds(const SlotEvent& event, const std::vector<db::Value>& stored) {
    if (stored.size() != static_cast<std::size_t>(event_column::last_event_field)) return false;
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        if (k == event_column::search_date) continue;
        const db::Value& value = stored[static_cast<std::size_t>(k - 1)];
        const std::string& text = event[static_cast<std::size_t>(k)];
        if (value.is_null() ? !(text.empty() || text == event_field(k).if_null) : text != value.as_text())
            return false;
    }
    return true;
}
bool slot_holds(const ChartSlots& slots, int slot, const std::vector<db::Value>& stored) {
    return slot_holds(slots.columns(slot), stored);
}

// Whether two slots' columns hold the same event (fields 1 to 53 but the search date,
// which is made from the date).
bool same_event(const SlotEvent& a, const SlotEvent& b) {
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (k != event_column::search_date && a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace

void EventStore::show_saved_event_in_panels(const std::string& read_as, const std::vector<db::Value>& before,
                                            const std::vector<db::Value>& after) {
    const std::string record = db::Bookmark::record_text(read_as);
    bool changed = false, active_changed = false;
    for (int slot = 1; slot <= 4; ++slot) {
        if (record.empty() || db::Bookmark::record_text(slots_.at(0, slot)) != record) continue;
        // A panel holding a variant of the record (another time to compare, stored
        // without saving it) keeps it; one that held the record as it was, or holds
        // what was saved, shows the record now.
        if (!slot_holds(slots_, slot, before) && !slot_holds(slots_, slot, after)) continue;
        copy_entry_into_slot(slot);
        if (slots_.at(event_column::epoch_exists, slot) == "Y")
            make_epoch_slot(slots_, static_cast<std::int16_t>(slot),
                            static_cast<std::int16_t>(slot + ChartSlots::kEpochOffset));
        hooks_.build_event_description(slot);
        changed = true;
        active_changed = active_changed || slot == slots_.active_slot;
    }
    // The menus follow the events' years and epochs; the options those of the active one.
    if (active_changed) hooks_.apply_display_options();
    else if (changed) hooks_.set_chart_menus();
}

bool EventStore::written_at_the_name(bool edit, const SaveAskedFrom& from) {
    const db::Database* database = location_.recordset_database.get();
    if (!database || database->last_commit_at_its_path()) return true;
    // The commit wrote a file no name leads to any more: the user is told, and the window
    // keeps its edit (and, for an edit, the bookmark it was read with), so that the next
    // save follows the file at the name and goes in there.
    messages_.show("VELMORAK",
                   "The event was written into the events database " + database->path() +
                       " while another file was being put at its name (the file removed and a copy put there, or a "
                       "copy moved there): it went into the file that was removed, and the file at that name now "
                       "does not hold it.\n\nIt has not been saved there. " +
                       save_again(from, !edit, slots_.active_slot, "to store it in the file at that name"),
                   MessageIcon::Exclamation, MessageButtons::Ok);
    return false;
}

bool EventStore::take_added_record(const SaveAskedFrom& from) {
    db::Recordset& rs = recordset();
    std::string met;
    try {
        rs.go_to(rs.last_modified());
        // The record at the added one's place holds what was added: another file written
        // over the file since may hold another event in that row.
        bool same = true;
        for (int k = 1; k <= event_column::last_event_field && same; ++k)
            if (event_column::is_key(k)) same = rs.get(event_field(k).name).text_or_empty() == entry_column(entry_, k);
        if (same) {
            entry_.event_bookmark = current_bookmark();
            const db::Bookmark added = rs.bookmark();
            rs.set_index(location_.events_index);
            rs.go_to(added);
            return true;
        }
        met = "the file there now holds another event in its place.";
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        met = e.number() == error_number::invalid_bookmark ? std::string("the file there now does not hold it.")
                                                           : "VELMORAK cannot read it there now. " + e.description();
    }
    // The commit went into the file, and the file at its name was written over or replaced
    // just after: the window keeps its edit without a record, so that the next press stores
    // the event in the file at the name.
    entry_.event_bookmark.clear();
    try {
        rs.set_index(location_.events_index);
    } catch (const RuntimeError&) {
    }
    const std::string path = location_.recordset_database ? location_.recordset_database->path() : std::string();
    messages_.show("VELMORAK",
                   "The event was added to the events database " + path +
                       ", but that file was written over or replaced just after (by another program, or a copy "
                       "put at its name): " + met + "\n\nIt has not been saved there. " +
                       save_again(from, true, slots_.active_slot, "to store it in the file at that name"),
                   MessageIcon::Exclamation, MessageButtons::Ok);
    return false;
}

bool EventStore::save_event(const SaveAskedFrom& from) { return save_entry_event(from) == SaveOutcome::saved; }

EventStore::SaveOutcome EventStore::save_entry_event(const SaveAskedFrom& from) {
    db::Recordset* rs = nullptr;
    std::string failure;
    bool duplicate = false;
    bool edited = false;
    std::string read_as;                   // the bookmark the edit was read with
    std::vector<db::Value> before, after;  // the record before and after the edit
    try {
        rs = &recordset();
        // The file at the table's name is the one written, as this program last left it:
        // one put in its place or written over is opened afresh, and the save rule below
        // holds there (a cached page of the file replaced is never written back).
        if (location_.recordset_database) follow_file_before_write(*location_.recordset_database);
        if (!entry_.event_bookmark.empty()) {
            const std::string refused = bookmark_refusal(entry_.event_bookmark, true, from);
            if (!refused.empty()) {
                messages_.show("VELMORAK", refused, MessageIcon::None, MessageButtons::Ok);
                return SaveOutcome::refused;
            }
            // The refusal above found the record there, in the file just followed; a file put
            // at the name since is told as the refusal tells it.
            try {
                rs->go_to(*db::Bookmark::from_text(entry_.event_bookmark));
            } catch (const RuntimeError& e) {
                if (e.number() != error_number::invalid_bookmark) throw;
                const std::string refused_now = bookmark_refusal(entry_.event_bookmark, true, from);
                if (refused_now.empty()) throw;
                messages_.show("VELMORAK", refused_now, MessageIcon::None, MessageButtons::Ok);
                return SaveOutcome::refused;
            }
            read_as = entry_.event_bookmark;
            before = stored_event(*rs);
            rs->edit();
            write_event_record_from_form();
            rs->update();
            if (!written_at_the_name(true, from)) return SaveOutcome::refused;
            edited = true;
            // The record as saved: the window's bookmark keeps what it holds now.
            after = stored_event(*rs);
            entry_.event_bookmark = rs->last_modified().text();
        } else {
            rs->set_index("");
            rs->add_new();
            write_event_record_from_form();
            rs->update();
            if (!written_at_the_name(false, from)) return SaveOutcome::refused;
            return take_added_record(from) ? SaveOutcome::saved : SaveOutcome::refused;
        }
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        duplicate = e.number() == error_number::duplicate_key;
        failure = duplicate ? duplicate_event_text(entry_)
                  : e.number() == db::detail::record_locked && location_.recordset_database
                      ? locked_while_saving(location_.recordset_database->path(),
                                            save_again(from, entry_.event_bookmark.empty(), slots_.active_slot,
                                                       "once the lock is gone"))
                      : refused_for(e.description(), from, entry_.event_bookmark.empty(), slots_.active_slot);
    } catch (const std::exception& e) {
        failure = refused_for(e.what(), from, entry_.event_bookmark.empty(), slots_.active_slot);
    }
    if (edited) {
        // The panels that held the record as it was follow it, so that none keeps the
        // values from before the save, to be charted or saved back over it.
        show_saved_event_in_panels(read_as, before, after);
        return SaveOutcome::saved;
    }

    // Nothing is written: the edit or the new record begun is abandoned.
    if (rs != nullptr) {
        try {
            if (rs->editing()) rs->cancel_update();
        } catch (const RuntimeError&) {
        }
    }
    messages_.show("VELMORAK", failure, MessageIcon::None, MessageButtons::Ok);
    if (rs != nullptr) {
        try {
            rs->set_index(location_.events_index);
        } catch (const RuntimeError&) {
        }
    }
    return duplicate ? SaveOutcome::duplicate : SaveOutcome::refused;
}

void EventStore::save_changed_event_prompt(bool /*force*/, bool& ok, const SaveAskedFrom& from) {
    ok = true;
    if (!entry_.event_changed) return;
    save_after_question("The Event has changed - do you want to save it", ok, from);
}

void EventStore::save_after_question(const std::string& question, bool& ok, const SaveAskedFrom& from) {
    // The save mode: 0 "After Every Change" saves at once; 1 "Prompt before saving",
    // 2 "User Saves", any other number and no value ask first, so that no change is
    // saved or dropped behind the user's back. Asking does not depend on the caller
    // forcing the question.
    const auto mode = options_.option_save_chart();
    const bool save_at_once = mode && *mode == 0;
    if (!save_at_once) {
        const MessageAnswer answer = messages_.show("UPDATE EVENT?", question, MessageIcon::Question,
                                                    MessageButtons::YesNo);
        if (answer != MessageAnswer::Yes) return;
    }
    if (!hooks_.validate_event_entry()) {
        ok = false;
        return;
    }
    // A refused save (told by save_event, with what to do instead) keeps the caller where it
    // is, so that the advice can be followed there. A duplicate of another event's key counts
    // as an answer like a good save: every save would be refused alike until one of the four
    // key fields changes, which marks the edit again. Any other refusal (a lock, an
    // input/output error, no room, a file replaced, a record the table does not hold) leaves
    // the edit marked as changed: it exists nowhere else, and the next step that would drop
    // it asks again.
    switch (save_entry_event(from)) {
    case SaveOutcome::saved:
        entry_.event_changed = false;
        break;
    case SaveOutcome::duplicate:
        entry_.event_changed = false;
        ok = false;
        break;
    case SaveOutcome::refused:
        ok = false;
        break;
    }
}

SlotEvent EventStore::entry_event() const {
    SlotEvent event{};
    event[0] = entry_.event_bookmark;
    for (int k = 1; k <= event_column::last_event_field; ++k)
        event[static_cast<std::size_t>(k)] =
            k == event_column::hours ? hours_to_store(entry_) : entry_column(entry_, k);
    return event;
}

bool EventStore::entry_edits_kept_nowhere() const {
    if (!entry_.event_changed) return false;
    const SlotEvent event = entry_event();
    for (int slot = 1; slot <= 4; ++slot)
        if (same_event(slots_.columns(slot), event)) return false;
    // Its record, read on a record set of its own so that the active one keeps its place.
    const auto mark = db::Bookmark::from_text(entry_.event_bookmark);
    if (!mark || !location_.events_recordset || !location_.recordset_database) return true;
    try {
        if (location_.events_recordset->place_of(*mark) != db::BookmarkPlace::record) return true;
        auto record = location_.recordset_database->open_table(location_.events_recordset->table_name());
        record->go_to(*mark);
        return !slot_holds(event, stored_event(*record));
    } catch (const RuntimeError&) {
        return true;  // a record that cannot be read holds nothing of the edit
    }
}

void EventStore::settle_entry_edits(bool& ok, FocusedBoxLeft focused_box) {
    ok = true;
    if (focused_box == FocusedBoxLeft::first && !hooks_.leave_focused_box()) {
        ok = false;
        return;
    }
    // Left on a save: the whole-window check before the save leaves it (validate_event_entry).
    if (!entry_edits_kept_nowhere()) {
        // Nothing would be lost: the window's event is on a panel or in its record (or
        // unchanged since it was filled).
        entry_.event_changed = false;
        return;
    }
    save_after_question("The Event has changed - do you want to save it\n\n" +
                            event_named(entry_.text(EntryControl::inp_firstname),
                                        entry_.text(EntryControl::inp_surname), entry_.text(EntryControl::inp_event)) +
                            ": its changes are in the event window only, on no panel and in no record.",
                        ok);
}

}  // namespace velmorak
