#include "windows/events/event_search_model.h"

#include "data/event_search_list.h"
#include "data/event_tables.h"
#include "data/locked_files.h"
#include "platform/db/busy_wait.h"
#include "platform/db/sqlite_support.h"

namespace velmorak {

void EventSearchModel::empty_list() {
    lines_.clear();
    keys_.clear();
    chosen_ = -1;
}

void EventSearchModel::choose_index(const std::string& index, bool tell) {
    empty_list();
    if (!location_.events_recordset) return;
    try {
        db::Recordset& events = *location_.events_recordset;
        events.set_index(index);
        location_.events_index = index;
        EventList list = read_event_list(events, index);
        lines_ = std::move(list.lines);
        keys_ = std::move(list.keys);
        location_.event_bookmarks = std::move(list.bookmarks);
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        if (!tell) return;
        // A file another program holds is no damage: it is named with that program, once in
        // a user's action however often the action reads the list.
        if (is_lock(e)) {
            const long action = db::current_user_action();
            if (action != 0 && action == lock_told_in_) return;
            lock_told_in_ = action;
            messages_.show("VELMORAK",
                           "The events of the selected table cannot be listed.\n\n" + locked_events_database_text(location_.table_file()) +
                               "\n\nThe list is read again when the window is shown next.",
                           MessageIcon::Information);
            return;
        }
        messages_.show("TABLE CORRUPT", "The selected table is corrupt", MessageIcon::Information);
        return;
    } catch (const std::exception&) {
        if (tell) messages_.show("TABLE CORRUPT", "The selected table is corrupt", MessageIcon::Information);
        return;
    }
    if (lines_.empty() && tell)
        messages_.show("TABLE EMPTY", "There are no events in the selected table", MessageIcon::Information);
}

void EventSearchModel::choose_line(int line) {
    chosen_ = line >= 0 && line < static_cast<int>(lines_.size()) ? line : -1;
}

EventSearchModel::Loaded EventSearchModel::load_chosen_event(const std::string& consequence) {
    refused_ = false;
    if (chosen_ < 0) return Loaded::no;
    const std::string kept = entry_.event_bookmark;
    try {
        if (!settle_entry_edit_before_loading(store_)) return Loaded::no;
        entry_.event_bookmark = location_.event_bookmarks.at(static_cast<std::size_t>(chosen_));
        if (!store_.show_current_event_record(consequence)) return Loaded::with_faults;
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        // A file another program holds, or one that cannot be read: told, with the program
        // holding it named, and nothing is loaded.
        if (!is_lock(e) && e.number() != db::detail::disk_or_io_error) throw;
        entry_.event_bookmark = kept;
        refused_ = true;
        messages_.show("VELMORAK", "The event cannot be read.\n\n" + events_file_failure_text(e, location_.table_file()),
                       MessageIcon::Information, MessageButtons::Ok);
        return Loaded::no;
    }
    return Loaded::usable;
}

bool settle_entry_edit_before_loading(EventStore& store) {
    bool ok = true;
    store.save_changed_event_prompt(false, ok);
    return ok;
}

bool EventSearchModel::display_search(
    const std::function<void(const std::vector<std::string>& bookmarks, int line)>& enter) {
    if (chosen_ < 0) return true;
    if (!settle_entry_edit_before_loading(store_)) return false;
    enter(location_.event_bookmarks, chosen_);
    return true;
}

bool EventSearchModel::copy_to_event(int slot) {
    const std::string not_copied = "The event was not copied to event " + std::to_string(slot) +
                                   ". Put these right in the event window before the event is used.";
    const Loaded loaded = load_chosen_event(not_copied);
    faulty_ = loaded == Loaded::with_faults;
    if (faulty_) {
        entry_.focus_first_field = true;
        entry_.new_event_mode = false;
    }
    if (loaded != Loaded::usable) return false;
    store_.store_event_in_slot(slot);
    return true;
}

bool EventSearchModel::edit() {
    if (load_chosen_event(kPutRightInEntryWindow) == Loaded::no) return false;
    entry_.focus_first_field = true;
    entry_.new_event_mode = false;
    return true;
}

bool EventSearchModel::delete_event() {
    if (chosen_ < 0 || !location_.events_recordset) return false;
    if (messages_.show("DELETE SELECTED EVENT ?", "Are you sure you want to delete the selected Event",
                       MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    const std::string mark = location_.event_bookmarks.at(static_cast<std::size_t>(chosen_));
    const std::string shown = keys_.at(static_cast<std::size_t>(chosen_));
    // The record is deleted only while it holds the event its line shows (its surname,
    // first name, event and version), checked in the unit that deletes it, as a save is:
    // one whose place or comment was saved since is the same event and goes; a record
    // that holds another event by now, or is gone, stays.
    std::optional<std::string> told;
    try {
        told = store_.delete_as_shown(
            mark, [&](const db::Recordset& record, const db::Bookmark&) { return event_key(record) == shown; },
            "The list now shows the table as it is: choose the event again to delete it.");
    } catch (const FatalError&) {
        throw;
    } catch (const RuntimeError& e) {
        messages_.show("DELETE SELECTED EVENT",
                       event_not_deleted_text(e, location_.table_file()),
                       MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    if (told) {
        if (told->empty()) told = "The event could not be deleted: it is no longer in the table.";
        messages_.show("DELETE SELECTED EVENT", *told, MessageIcon::Exclamation, MessageButtons::Ok);
        rebuild(true);
        return false;
    }
    // Panels that hold the event keep its bookmark: a save of one is refused saying that
    // the event was deleted.
    rebuild(true);
    return true;
}

}  // namespace velmorak
