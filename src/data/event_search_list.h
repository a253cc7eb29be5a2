#pragma once
// The list of the event search window: one line per event of the active table, in the
// order of one of its indexes, each with the bookmark of its record.

#include "platform/db/recordset.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// The four indexes of every event table, in the order the search window offers them.
inline constexpr std::string_view kEventIndexes[] = {"Name_Event", "Event_Name", "Place_Name", "Date_Name"};

struct EventList {
    std::vector<std::string> lines;      // "Smith, Anne - Birth(1) - York - 12/MAR/1950"
    std::vector<std::string> bookmarks;  // line i's record
    std::vector<std::string> keys;       // line i's event as read (event_key)
};

// Every event of the table in the order of `index` (the record set's own place and
// index stay as they are). A field without a value shows as nothing. An index the
// table lacks raises 3011.
EventList read_event_list(db::Recordset& events, std::string_view index);
// The event the current record of `events` holds: its surname, first name, event and
// version (the table's primary key) as one text. A record that gives another text than
// its line's did when the list was read holds another event by now; one whose place,
// date or other fields were saved since holds the same.
std::string event_key(const db::Recordset& events);

}  // namespace velmorak
