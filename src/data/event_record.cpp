/*
 * Holds the event table's layout in one ordered list, from which both the table definition and the
 * lookup by field number are made. Saving walks the numbers 1 to 53 through event_field to find
 * the name to write.
 */
#include "data/event_record.h"

#include "platform/runtime_error.h"

namespace velmorak {

// The position is the field number: F_hours, at index 18, is field 19, as event_column::hours
// says. Inserting or moving a row shifts the later numbers, so those constants must change with
// it. Blanks in the third text count, since a slot's text is compared with it exactly: "NONE " is
// not "NONE".
const std::array<EventFieldInfo, kEventFieldCount> kEventFields = {{
    {"F_Event", 30, "Faulty"},
    {"F_Version", 3, " "},
    {"F_Title", 30, " "},
    {"F_Surname", 40, "Faulty "},
    {"F_Firstname", 40, " "},
    {"F_Place", 40, "NONE "},
    {"F_Lat_deg", 2, "0"},
    {"F_Lat_ns", 1, "N"},
    {"F_lat_min", 2, "0"},
    {"F_lat_sec", 2, "0"},
    {"F_long_deg", 3, "0"},
    {"F_long_ew", 1, "W"},
    {"F_long_min", 2, "0"},
    {"F_long_sec", 2, "0"},
    {"F_day", 2, "1"},
    {"F_month", 2, "1"},
    {"F_year", 6, "2000"},
    {"F_gj", 1, "G"},
    {"F_hours", 2, "0"},
    {"F_mins", 2, "0"},
    {"F_secs", 2, "0"},
    {"F_msecs", 3, "0"},
    {"F_time_zone", 3, "GMT"},
    {"F_lz", 1, "Z"},
    {"F_med_deg", 3, "0"},
    {"F_med_ew", 1, "W"},
    {"F_med_min", 2, "0"},
    {"F_dst", 3, "0"},
    {"F_epoch_place", 40, " "},
    {"F_epoch_lat_deg", 2, "0"},
    {"F_epoch_lat_ns", 1, "N"},
    {"F_epoch_lat_min", 2, "0"},
    {"F_epoch_lat_sec", 2, "0"},
    {"F_epoch_long_deg", 3, "0"},
    {"F_epoch_long_ew", 1, "W"},
    {"F_epoch_long_min", 2, "0"},
    {"F_epoch_long_sec", 2, "0"},
    {"F_epoch_day", 2, "1"},
    {"F_epoch_month", 2, "1"},
    {"F_epoch_year", 6, "2000"},
    {"F_epoch_hours", 2, "0"},
    {"F_epoch_mins", 2, "0"},
    {"F_epoch_secs", 2, "0"},
    {"F_epoch_msecs", 3, "0"},
    {"F_moon_on_asc", 3, " "},
    {"F_source", 40, " "},
    {"F_group", 20, " "},
    {"F_reference", 40, " "},
    {"F_comments", 255, " "},
    {"F_epoch_exists", 3, "N"},
    {"F_search_date", 30, " "},
    {"F_epoch_months", 2, "10"},
    {"F_epoch_moon", 1, " "},
    {"F_options", 30, ""},
}};

const EventFieldInfo& event_field(int k) {
    // 0 is refused as well: column 0 of a slot holds the bookmark, not a field.
    if (k < 1 || k > kEventFieldCount) {
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    }
    return kEventFields[static_cast<std::size_t>(k - 1)];
}

db::TableDef event_table_definition(std::string_view table_name) {
    db::TableDef def;
    def.name = std::string(table_name);
    def.fields.reserve(kEventFields.size());
    for (const auto& field : kEventFields) {
        // Appended in list order, so the table's columns follow the field numbers.
        def.fields.push_back(db::FieldDef{std::string(field.name), db::FieldType::Text, field.width});
    }
    return def;
}

// The flags are primary, then unique. The first two indexes cover the same four fields in a
// different order, so they forbid the same duplicates and differ in sorting; the other two let
// events share a place or date. The first name must stay equal to kNameEventIndex.
std::array<db::IndexDef, 4> event_table_indexes() {
    return {{
        {"Name_Event", "F_surname;F_firstname;F_event;[f_version]", true, true},
        {"Event_Name", "f_event;f_version;f_surname;f_firstname", false, true},
        {"Place_Name", "f_place;f_surname;f_firstname", false, false},
        {"Date_Name", "F_search_date;f_surname;f_firstname", false, false},
    }};
}

}  // namespace velmorak
