// Saving the entry window into the active event table, and the save mode applied
// before the window moves on to another event.

#include "data/event_record.h"
#include "data/event_store.h"

#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

// The four fields of the primary key keep an empty box as the empty text, so that
// the key stays whole; any other empty box is stored without a value, and a reader
// takes the field's default for it.
bool is_key_column(int column) {
    return column == event_column::event || column == event_column::version ||
           column == event_column::surname || column == event_column::firstname;
}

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

// What a refusal says after its cause: a save tells where the event may go, a delete
// that nothing was deleted.
std::string refusal_text(const std::string& cause, bool saving, const std::string& advice) {
    return cause + "\n\n" + (saving ? "It has not been saved. " + advice : std::string("Nothing has been deleted."));
}

}  // namespace

void EventStore::write_event_record_from_form() {
    db::Recordset& rs = recordset();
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
        if (text.empty() && !is_key_column(k)) {
            rs.set(field, db::Value());
        } else {
            rs.set(field, db::Value(std::move(text)));
        }
    }
}

// An event read from one file or table is never written into another, nor into a
// record that has since become another one's: the user is told what became of the
// record it was read from, and how to store the event without making a second copy of it.
std::string EventStore::bookmark_refusal(const std::string& bookmark, bool saving) const {
    const auto mark = db::Bookmark::from_text(bookmark);
    if (!mark) return {};
    const db::Recordset& rs = recordset();
    const std::string active = upper_case(rs.table_name());
    const std::string its_table = upper_case(mark->table);
    const std::string store_here = "store it in the active table " + active + ", press ADD EVENT.";
    const std::string active_file =
        location_.recordset_database ? location_.recordset_database->identity().path : std::string();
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
    case db::BookmarkPlace::record_not_as_read:
        // The file there may hold the event elsewhere, or under another row: ADD EVENT
        // would make a second copy of it.
        return refusal_text("This event was read from the events database " + mark->file.path +
                                ", and the record it was read from does not hold it as it was read: another file "
                                "has been put in the place of that file since (a copy, or a file put back from a "
                                "backup), or the record has been changed since.",
                            saving,
                            "To change the event in " + active_file +
                                ", find it in the event search window and edit it from there; only if that "
                                "database does not hold it, press ADD EVENT to store it there.");
    case db::BookmarkPlace::other_table:
        return refusal_text("This event was read from the event table " + its_table +
                                ", not from the active table " + active + ".",
                            saving,
                            "To save it in " + its_table + ", make that table active again; to store it in " +
                                active + ", press ADD EVENT.");
    case db::BookmarkPlace::deleted_table:
        return refusal_text("The event table " + its_table + " this event was read from has been deleted" +
                                (its_table == active ? ", and the active table " + active +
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
                                active + " as well, press ADD EVENT.");
    return refusal_text("This event has been deleted from the event table " + its_table + " since it was read.",
                        saving, "To store it in " + active + " again, press ADD EVENT.");
}

namespace {

// Fields 1 to 53 of the current record, as stored.
std::vector<db::Value> stored_event(const db::Recordset& rs) {
    std::vector<db::Value> values;
    values.reserve(event_column::last_event_field);
    for (int k = 1; k <= event_column::last_event_field; ++k) values.push_back(rs.get(event_field(k).name));
    return values;
}

// Whether a slot holds an event as a record stores it: every column as the field's text,
// or, for a field without a value, empty or the text that stands for none. The search
// date is left out: it is made from the date.
bool slot_holds(const ChartSlots& slots, int slot, const std::vector<db::Value>& stored) {
    if (stored.size() != static_cast<std::size_t>(event_column::last_event_field)) return false;
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        if (k == event_column::search_date) continue;
        const db::Value& value = stored[static_cast<std::size_t>(k - 1)];
        const std::string& text = slots.at(k, slot);
        if (value.is_null() ? !(text.empty() || text == event_field(k).if_null) : text != value.as_text())
            return false;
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

bool EventStore::save_event() {
    db::Recordset* rs = nullptr;
    std::string failure;
    bool edited = false;
    std::string read_as;                   // the bookmark the edit was read with
    std::vector<db::Value> before, after;  // the record before and after the edit
    try {
        rs = &recordset();
        if (!entry_.event_bookmark.empty()) {
            const std::string refused = bookmark_refusal(entry_.event_bookmark, true);
            if (!refused.empty()) {
                messages_.show("VELMORAK", refused, MessageIcon::None, MessageButtons::Ok);
                return false;
            }
            go_to_bookmark(entry_.event_bookmark);
            read_as = entry_.event_bookmark;
            before = stored_event(*rs);
            rs->edit();
            write_event_record_from_form();
            rs->update();
            edited = true;
            // The record as saved: the window's bookmark keeps what it holds now.
            after = stored_event(*rs);
            entry_.event_bookmark = rs->last_modified().text();
        } else {
            rs->set_index("");
            rs->add_new();
            write_event_record_from_form();
            rs->update();
            rs->go_to(rs->last_modified());
            entry_.event_bookmark = current_bookmark();
            const db::Bookmark added = rs->bookmark();
            rs->set_index(location_.events_index);
            rs->go_to(added);
            return true;
        }
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        failure = e.number() == error_number::duplicate_key ? duplicate_event_text(entry_)
                                                            : e.description();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (edited) {
        // The panels that held the record as it was follow it, so that none keeps the
        // values from before the save, to be charted or saved back over it.
        show_saved_event_in_panels(read_as, before, after);
        return true;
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
    return false;
}

void EventStore::save_changed_event_prompt(bool /*force*/, bool& ok) {
    ok = true;
    if (!entry_.event_changed) return;

    // The save mode: 0 "After Every Change" saves at once; 1 "Prompt before saving",
    // 2 "User Saves", any other number and no value ask first, so that no change is
    // saved or dropped behind the user's back. Asking does not depend on the caller
    // forcing the question.
    const auto mode = options_.option_save_chart();
    const bool save_at_once = mode && *mode == 0;
    if (!save_at_once) {
        const MessageAnswer answer =
            messages_.show("UPDATE EVENT?", "The Event has changed - do you want to save it",
                           MessageIcon::Question, MessageButtons::YesNo);
        if (answer != MessageAnswer::Yes) return;
    }

    // A save the table refused (told by save_event) keeps the edit as changed, and the
    // caller stays where it is, as after a failed check.
    if (hooks_.validate_event_entry() && save_event()) {
        entry_.event_changed = false;
    } else {
        ok = false;
    }
}

}  // namespace velmorak
