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

// An event read from one table is never written into another: the user is told where
// it came from, and that ADD EVENT makes a new record of it in the active table.
std::string another_table_text(const std::string& its_table, const std::string& active_table) {
    return "This event was read from the event table " + upper_case(its_table) +
           ", not from the active table " + upper_case(active_table) + ".\n\n"
           "It has not been saved. To save it in " + upper_case(its_table) +
           ", make that table active again; to store it in " + upper_case(active_table) +
           ", press ADD EVENT.";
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

bool EventStore::save_event() {
    db::Recordset* rs = nullptr;
    std::string failure;
    try {
        rs = &recordset();
        if (!entry_.event_bookmark.empty()) {
            const auto mark = db::Bookmark::from_text(entry_.event_bookmark);
            if (mark && !rs->holds(*mark)) {
                messages_.show("VELMORAK", another_table_text(mark->table, rs->table_name()), MessageIcon::None,
                               MessageButtons::Ok);
                return false;
            }
            go_to_bookmark(entry_.event_bookmark);
            rs->edit();
            write_event_record_from_form();
            rs->update();
            return true;
        }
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
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        failure = e.number() == error_number::duplicate_key ? duplicate_event_text(entry_)
                                                            : e.description();
    } catch (const std::exception& e) {
        failure = e.what();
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
