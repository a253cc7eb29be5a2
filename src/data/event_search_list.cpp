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

// The first four fields a line shows (the key), joined by a character no name holds.
template <typename Value>
std::string key_of(const Value& value) {
    return value(0) + '\x1f' + value(1) + '\x1f' + value(2) + '\x1f' + value(3);
}

}  // namespace

EventList read_event_list(db::Recordset& events, std::string_view index) {
    EventList list;
    events.read_all(index, listed_fields(), [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        const auto value = [&](std::size_t i) { return v[i].text_or_empty(); };
        list.lines.push_back(line_of(value));
        list.bookmarks.push_back(mark.text());
        list.keys.push_back(key_of(value));
    });
    return list;
}

std::string event_key(const db::Recordset& events) {
    return key_of([&](std::size_t i) { return events.get(listed_fields()[i]).text_or_empty(); });
}

}  // namespace velmorak
