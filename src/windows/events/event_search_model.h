#pragma once
// The rules of the "EVENT SEARCH WINDOW": every event of the active table listed in
// the order of one of its four indexes; the chosen line's event copied into one of the
// main window's four events, opened in the entry window, or deleted.
//
// A click on a line only chooses it. The entry window's event (event_bookmark) changes
// only when a command loads the chosen event into the entry window, so that a later
// save never writes the entry window's fields over another event.

#include "core/messages.h"
#include "data/chart_slots.h"
#include "data/entry_window_model.h"
#include "data/event_store.h"

#include <functional>
#include <string>
#include <vector>

namespace velmorak {

inline constexpr const char* kEventSearchCaption = "EVENT SEARCH WINDOW";

// The entry window's unsaved edit settled as its save mode says ("UPDATE EVENT?": Yes saves
// it, No lets it go) before a command loads another event into the window: the event
// search's commands and the aspect-figure search's steps and Copy to Event Number. False
// when it must be put right first (the window's check failed, or the save was refused and
// told): the edit stays, and the command loads nothing.
bool settle_entry_edit_before_loading(EventStore& store);

class EventSearchModel {
public:
    EventSearchModel(EventStore& store, EventsLocation& location, EntryWindowModel& entry, ChartSlots& slots,
                     Messages& messages)
        : store_(store), location_(location), entry_(entry), slots_(slots), messages_(messages) {}

    // The index the list follows: the active table's index becomes `index` and the list
    // is read afresh, with no line chosen. `tell` shows "TABLE EMPTY" for a table
    // without events and "TABLE CORRUPT" for one that cannot be read; a file another
    // program holds locked is named with that program instead, once in a user's action.
    void choose_index(const std::string& index, bool tell);
    // The list read afresh in the order of events_index.
    void rebuild(bool tell) { choose_index(location_.events_index, tell); }
    // Forgets the lines (before a rebuild that may show a message).
    void empty_list();

    // A click on line i (-1: none).
    void choose_line(int line);
    int chosen_line() const { return chosen_; }
    const std::vector<std::string>& lines() const { return lines_; }
    const std::string& index() const { return location_.events_index; }

    // The commands on the chosen line. Each first settles unsaved edits of the entry
    // window as its save mode says; false when they must be put right first (nothing
    // else is done then).
    // "1" to "4": the event into that event of the main window. An event holding what an
    // event may not is not copied: it is put into the entry window to be put right there,
    // as EDIT EVENT puts it, with its faults told (faulty() then says so).
    bool copy_to_event(int slot);
    // "EDIT EVENT": the event into the entry window, to be edited there.
    bool edit();
    // "DISPLAY SEARCH": the chosen line and the list's events handed to the aspect-figure
    // search (`enter`), which loads the event into the entry window and chart slot 0. False
    // when the entry window's edits must be put right first (nothing is handed over then).
    bool display_search(const std::function<void(const std::vector<std::string>& bookmarks, int line)>& enter);
    // "DELETE EVENT": after a Yes, the event is deleted, the bookmarks naming it are
    // forgotten and the list is read afresh. True when it was deleted.
    bool delete_event();
    // The last "1" to "4" or EDIT EVENT was refused by the file (another program's lock, or
    // a file that cannot be read), and told: nothing was loaded.
    bool refused() const { return refused_; }
    // The last "1" to "4" found the event holding what an event may not, and told it.
    bool faulty() const { return faulty_; }

private:
    // What became of the chosen event: not read (the file refused it, or the entry
    // window's edits must be put right first), shown in the entry window but holding what
    // an event may not (told, ending with `consequence`), or shown and fit for use.
    enum class Loaded { no, with_faults, usable };
    Loaded load_chosen_event(const std::string& consequence);

    EventStore& store_;
    EventsLocation& location_;
    EntryWindowModel& entry_;
    ChartSlots& slots_;
    Messages& messages_;
    std::vector<std::string> lines_;
    std::vector<std::string> keys_;  // the event of each line, as read (event_key)
    int chosen_ = -1;
    long lock_told_in_ = -1;  // the user's action that was told of a lock
    bool refused_ = false;
    bool faulty_ = false;
};

}  // namespace velmorak
