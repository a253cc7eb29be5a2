#include "data/event_search_list.h"

#include "common/event_descriptions.h"

#include <array>

namespace velmorak {

namespace {

// The fields a line shows, in the order of EventRecordSummary.
const std::array<std::string, 8>& listed_fields() {
    static const std::array<std::string, 8> fields = {"F_Surname", "F_Firstname", "F_Event", "F_Version",
                                                      "F_Place",   "F_day",       "F_month", "F_year"};
    return fields;
}

template <typename Value>
std::string line_of(const Value& value) {
    return describe_event_record({value(0), value(1), value(2), value(3), value(4), value(5), value(6), value(7)});
}

}  // namespace

EventList read_event_list(db::Recordset& events, std::string_view index) {
    EventList list;
    events.read_all(index, listed_fields(), [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        list.lines.push_back(line_of([&](std::size_t i) { return v[i].text_or_empty(); }));
        list.bookmarks.push_back(mark.text());
    });
    return list;
}

std::string event_list_line(const db::Recordset& events) {
    return line_of([&](std::size_t i) { return events.get(listed_fields()[i]).text_or_empty(); });
}

}  // namespace velmorak
