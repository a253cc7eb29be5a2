#include "windows/events/event_search_model.h"

#include "data/event_search_list.h"
#include "data/event_tables.h"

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

bool EventSearchModel::load_chosen_event() {
    if (chosen_ < 0) return false;
    bool ok = true;
    store_.save_changed_event_prompt(false, ok);
    if (!ok) return false;
    entry_.event_bookmark = location_.event_bookmarks.at(static_cast<std::size_t>(chosen_));
    store_.show_current_event_record();
    return true;
}

bool EventSearchModel::copy_to_event(int slot) {
    if (!load_chosen_event()) return false;
    store_.store_event_in_slot(slot);
    return true;
}

bool EventSearchModel::edit() {
    if (!load_chosen_event()) return false;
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
        messages_.show("DELETE SELECTED EVENT", "The event could not be deleted: " + e.description(),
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
