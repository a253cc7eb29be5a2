#pragma once
// The layout of an event table: the 54 text fields of an event record with their
// widths, the four indexes, and the texts that stand in for a field without a value
// when a record is loaded into a chart slot.

#include "platform/db/recordset.h"

#include <array>
#include <string_view>

namespace velmorak {

inline constexpr int kEventFieldCount = 54;

struct EventFieldInfo {
    std::string_view name;
    int width;                 // characters
    std::string_view if_null;  // the slot's text when the field has no value
};

// Fields 1 to 54 (index 0 is field 1). Field k is column k of a chart slot for
// k = 1 to 53; field 54, F_options, is never carried in a slot.
extern const std::array<EventFieldInfo, kEventFieldCount> kEventFields;

// Field k (1 to 54).
const EventFieldInfo& event_field(int k);

// Column numbers of the fields the program refers to by number.
namespace event_column {
inline constexpr int event = 1;
inline constexpr int version = 2;
inline constexpr int surname = 4;
inline constexpr int firstname = 5;
inline constexpr int hours = 19;
inline constexpr int msecs = 22;
inline constexpr int epoch_msecs = 44;
inline constexpr int epoch_exists = 50;
inline constexpr int search_date = 51;
inline constexpr int last_event_field = 53;
inline constexpr int options = 54;

// A field of the primary key (the event, its version, the surname and the first name): an
// empty one is stored as the empty text, never without a value, so that the key stays whole.
constexpr bool is_key(int column) {
    return column == event || column == version || column == surname || column == firstname;
}
}  // namespace event_column

inline constexpr std::string_view kNameEventIndex = "Name_Event";
inline constexpr std::string_view kNotUsed = "NOTUSED";

// The table definition without indexes, and the four indexes in the order they are
// created: Name_Event (primary, unique), Event_Name (unique), Place_Name, Date_Name.
db::TableDef event_table_definition(std::string_view table_name);
std::array<db::IndexDef, 4> event_table_indexes();

}  // namespace velmorak
