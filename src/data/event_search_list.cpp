#include "data/event_search_list.h"

#include "common/event_descriptions.h"

#include <array>

namespace velmorak {

EventList read_event_list(db::Recordset& events, std::string_view index) {
    static const std::array<std::string, 8> fields = {"F_Surname", "F_Firstname", "F_Event", "F_Version",
                                                      "F_Place",   "F_day",       "F_month", "F_year"};
    EventList list;
    events.read_all(index, fields, [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        const EventRecordSummary record{v[0].text_or_empty(), v[1].text_or_empty(), v[2].text_or_empty(),
                                        v[3].text_or_empty(), v[4].text_or_empty(), v[5].text_or_empty(),
                                        v[6].text_or_empty(), v[7].text_or_empty()};
        list.lines.push_back(describe_event_record(record));
        list.bookmarks.push_back(mark.text());
    });
    return list;
}

}  // namespace velmorak
