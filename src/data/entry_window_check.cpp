#include "data/entry_window_check.h"

#include "common/entry_validation.h"
#include "common/field_validators.h"
#include "core/legacy_numeric.h"
#include "core/plain_text.h"
#include "common/time_zones.h"
#include "core/time_calendar.h"
#include "data/event_record.h"
#include "platform/db/recordset.h"

#include <algorithm>

namespace velmorak {

namespace {

using C = EntryControl;

// The name a line gives each field of the event table, by column.
constexpr std::array<const char*, 54> kFieldNames = {
    "",
    "EVENT", "VERSION", "TITLE", "SURNAME", "FIRST NAME", "PLACE",
    "DEGREES OF LATITUDE", "LATITUDE NORTH/SOUTH", "MINUTES OF LATITUDE", "SECONDS OF LATITUDE",
    "DEGREES OF LONGITUDE", "LONGITUDE EAST/WEST", "MINUTES OF LONGITUDE", "SECONDS OF LONGITUDE",
    "DAY OF THE MONTH", "MONTH", "YEAR", "GREGORIAN/JULIAN DATE",
    "HOURS", "MINUTES", "SECONDS", "MILLISECONDS",
    "TIME ZONE", "ZONE TIME/LOCAL TIME", "DEGREES OF S.T. MERIDIAN", "S.T. MERIDIAN EAST/WEST",
    "MINUTES OF S.T. MERIDIAN", "DAYLIGHT SAVING TIME",
    "EPOCH PLACE", "EPOCH DEGREES OF LATITUDE", "EPOCH LATITUDE NORTH/SOUTH",
    "EPOCH MINUTES OF LATITUDE", "EPOCH SECONDS OF LATITUDE", "EPOCH DEGREES OF LONGITUDE",
    "EPOCH LONGITUDE EAST/WEST", "EPOCH MINUTES OF LONGITUDE", "EPOCH SECONDS OF LONGITUDE",
    "EPOCH DAY", "EPOCH MONTH", "EPOCH YEAR", "EPOCH HOURS", "EPOCH MINUTES", "EPOCH SECONDS",
    "EPOCH MILLISECONDS", "EPOCH MOON ON", "SOURCE", "GROUP", "REFERENCE", "COMMENTS",
    "EPOCH EXISTS", "SEARCH DATE", "EPOCH NUMBER OF MONTHS", "EPOCH MONTH KIND",
};

// The boxes of the event check, by the column of the event they hold.
struct CheckedColumn {
    std::string EventEntryBoxes::*box;
    int column;
};
constexpr std::array<CheckedColumn, 47> kCheckedColumns = {{
    {&EventEntryBoxes::inp_event, 1}, {&EventEntryBoxes::inp_version, 2},
    {&EventEntryBoxes::inp_title, 3}, {&EventEntryBoxes::inp_surname, 4},
    {&EventEntryBoxes::inp_firstname, 5}, {&EventEntryBoxes::inp_place, 6},
    {&EventEntryBoxes::inp_lat_deg, 7}, {&EventEntryBoxes::inp_lat_ns, 8},
    {&EventEntryBoxes::inp_lat_min, 9}, {&EventEntryBoxes::inp_lat_sec, 10},
    {&EventEntryBoxes::inp_long_deg, 11}, {&EventEntryBoxes::inp_long_ew, 12},
    {&EventEntryBoxes::inp_long_min, 13}, {&EventEntryBoxes::inp_long_sec, 14},
    {&EventEntryBoxes::INP_DAY, 15}, {&EventEntryBoxes::INP_MONTH, 16},
    {&EventEntryBoxes::INP_YEAR, 17}, {&EventEntryBoxes::INP_GJ, 18},
    {&EventEntryBoxes::inp_hours, 19}, {&EventEntryBoxes::inp_mins, 20},
    {&EventEntryBoxes::inp_secs, 21}, {&EventEntryBoxes::inp_time_zone, 23},
    {&EventEntryBoxes::inp_lz, 24}, {&EventEntryBoxes::inp_med_deg, 25},
    {&EventEntryBoxes::inp_med_ew, 26}, {&EventEntryBoxes::inp_med_min, 27},
    {&EventEntryBoxes::inp_dst, 28}, {&EventEntryBoxes::inp_epoch_place, 29},
    {&EventEntryBoxes::inp_epoch_lat_deg, 30}, {&EventEntryBoxes::inp_epoch_lat_ns, 31},
    {&EventEntryBoxes::inp_epoch_lat_min, 32}, {&EventEntryBoxes::inp_epoch_lat_sec, 33},
    {&EventEntryBoxes::inp_epoch_long_deg, 34}, {&EventEntryBoxes::inp_epoch_long_ew, 35},
    {&EventEntryBoxes::inp_epoch_long_min, 36}, {&EventEntryBoxes::inp_epoch_long_sec, 37},
    {&EventEntryBoxes::inp_epoch_day, 38}, {&EventEntryBoxes::inp_epoch_month, 39},
    {&EventEntryBoxes::inp_epoch_year, 40}, {&EventEntryBoxes::inp_epoch_hours, 41},
    {&EventEntryBoxes::inp_epoch_mins, 42}, {&EventEntryBoxes::inp_epoch_secs, 43},
    {&EventEntryBoxes::inp_moon_on_asc, 45}, {&EventEntryBoxes::inp_source, 46},
    {&EventEntryBoxes::inp_group, 47}, {&EventEntryBoxes::inp_reference, 48},
    {&EventEntryBoxes::inp_comments, 49},
}};
// Columns 52 and 53 (the epoch's number of months and its month kind) too.
constexpr CheckedColumn kEpochMonths{&EventEntryBoxes::inp_epoch_months, 52};
constexpr CheckedColumn kEpochMoon{&EventEntryBoxes::inp_epoch_moon_type, 53};

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

EventEntryBoxes boxes_of(const EventColumns& event) {
    EventEntryBoxes boxes;
    for (const CheckedColumn& c : kCheckedColumns) boxes.*c.box = event[static_cast<std::size_t>(c.column)];
    boxes.*kEpochMonths.box = event[52];
    boxes.*kEpochMoon.box = event[53];
    return boxes;
}

// The fields the window shows in no box the user types into: the milliseconds, the
// stored epoch (the epoch calculation's result, in read-only boxes) and whether there is
// one. The search date is the program's own, made afresh at each save.
bool beyond_boxes(int k) {
    return k == event_column::msecs || (k >= 29 && k <= 45) || k == event_column::epoch_exists || k == 52 || k == 53;
}

bool longer_than_field(const EventColumns& event, int k) {
    return static_cast<int>(character_count(event[static_cast<std::size_t>(k)])) > event_field(k).width;
}

std::string longer_line(int k) {
    return std::string(kFieldNames[static_cast<std::size_t>(k)]) + " - Cannot be longer than " +
           std::to_string(event_field(k).width) + " characters";
}

// One line for each text of a box the user types into that is longer than its field.
void length_lines(const EventColumns& event, std::vector<std::string>& lines) {
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        if (k == event_column::search_date || beyond_boxes(k)) continue;
        if (longer_than_field(event, k)) lines.push_back(longer_line(k));
    }
}

void rule_line(const EventColumns& event, int column, const FieldRule& rule,
               std::vector<std::string>& lines) {
    const std::string& text = event[static_cast<std::size_t>(column)];
    if (!blank(text) && field_accepts(rule, text)) return;
    const char* name = kFieldNames[static_cast<std::size_t>(column)];
    if (rule.kind == FieldRule::Kind::letters) {
        lines.push_back(std::string(name) + " - '" + rule.first_letter + "' or '" + rule.second_letter +
                        "' are the only valid entries");
    } else if (!rule.ranged) {
        lines.push_back(std::string(name) + " - Invalid entry - Must be a whole number");
    } else {
        lines.push_back(invalid_entry_line(name, rule.low, rule.high));
    }
}

constexpr FieldRule kYear{FieldRule::Kind::number, true, -32768, 32767, 0, 0, ""};
constexpr FieldRule kMilliseconds{FieldRule::Kind::number, true, 0, 999, 0, 0, ""};

// The line of milliseconds (column `k`) the event may not hold, empty where it may: none
// (blank) or 0 to 999, within the field's three characters.
std::string milliseconds_fault(const EventColumns& event, int k) {
    const std::string& msecs = event[static_cast<std::size_t>(k)];
    if (!blank(msecs) && !field_accepts(kMilliseconds, msecs))
        return invalid_entry_line(kFieldNames[static_cast<std::size_t>(k)], 0, 999);
    if (longer_than_field(event, k)) return longer_line(k);
    return {};
}

// What SAVE EVENT does with milliseconds the event may not hold.
constexpr const char* kMillisecondsSavedAsZero = ". The window has no box for them: SAVE EVENT saves them as 0";

// The epoch's fields beside its place, date and time: what it was calculated with.
constexpr std::array<int, 3> kEpochNotes = {45, 52, 53};

// What an event holds beyond the boxes the user types into, held to the rules, and what a
// save does with each fault: such a field cannot be put right by typing.
struct BeyondBoxes {
    bool msecs_saved_as_zero = false;        // no time's milliseconds
    bool epoch_msecs_saved_as_zero = false;  // the same of a usable epoch
    bool epoch_dropped = false;              // a stored epoch that cannot be used
    bool fields_emptied = false;             // an event without an epoch, an epoch field too long
    bool epoch_exists_cleared = false;       // the epoch's mark itself too long
};

// The epoch's mark (column 50) and every field of the stored epoch.
template <typename Visit>
void for_each_epoch_field(Visit visit) {
    for (int k = 29; k <= 44; ++k) visit(k);
    for (int k : kEpochNotes) visit(k);
}

BeyondBoxes assess_beyond_boxes(const EventColumns& event, std::vector<std::string>* lines) {
    BeyondBoxes found;
    auto add = [lines](std::string line) {
        if (lines) lines->push_back(std::move(line));
    };
    if (std::string line = milliseconds_fault(event, event_column::msecs); !line.empty()) {
        found.msecs_saved_as_zero = true;
        add(line + kMillisecondsSavedAsZero);
    }
    if (event[event_column::epoch_exists] == "Y") {
        // The stored epoch: its place, date and time by the rules of their boxes.
        using namespace field_rule;
        const std::pair<int, const FieldRule*> boxes[] = {
            {30, &latitude_degrees}, {31, &north_south}, {32, &minutes}, {33, &minutes},
            {34, &longitude_degrees}, {35, &east_west}, {36, &minutes}, {37, &minutes},
            {38, &day}, {39, &month}, {40, &kYear}, {41, &hours_24}, {42, &minutes}, {43, &minutes},
        };
        std::vector<std::string> epoch;
        for (const auto& [column, rule] : boxes) rule_line(event, column, *rule, epoch);
        for_each_epoch_field([&](int k) {
            if (k != event_column::epoch_msecs && longer_than_field(event, k)) epoch.push_back(longer_line(k));
        });
        std::string msecs = milliseconds_fault(event, event_column::epoch_msecs);
        if (!epoch.empty()) {
            found.epoch_dropped = true;
            if (!msecs.empty()) epoch.push_back(std::move(msecs));
            for (std::string& line : epoch) add(std::move(line));
            add("EPOCH - The stored epoch cannot be used, and its boxes take no typing: SAVE EVENT drops it, "
                "to be calculated again with CALCULATE/CHANGE EPOCH");
        } else if (!msecs.empty()) {
            // They become the epoch chart's milliseconds.
            found.epoch_msecs_saved_as_zero = true;
            add(msecs + kMillisecondsSavedAsZero);
        }
        return found;
    }
    // Without an epoch its fields are read by nothing, but the table takes no text
    // longer than its field.
    std::vector<std::string> unused;
    if (longer_than_field(event, event_column::epoch_exists)) {
        found.epoch_exists_cleared = true;
        unused.push_back(longer_line(event_column::epoch_exists));
    }
    for_each_epoch_field([&](int k) {
        if (longer_than_field(event, k)) {
            found.fields_emptied = true;
            unused.push_back(longer_line(k));
        }
    });
    if (!unused.empty()) {
        for (std::string& line : unused) add(std::move(line));
        add("EPOCH - The event has no stored epoch, and these boxes take no typing: SAVE EVENT empties them");
    }
    return found;
}

}  // namespace

int entry_box_width(EntryControl control) {
    const int column = column_of(control);
    return column == 0 ? 2 : event_field(column).width;
}

EventColumns entry_window_columns(const EntryWindowModel& model) {
    EventColumns event;
    event[0] = model.event_bookmark;
    for (int k = 1; k <= event_column::last_event_field; ++k) event[static_cast<std::size_t>(k)] = entry_column(model, k);
    event[54] = std::string(kNotUsed);
    return event;
}

std::vector<std::string> check_entry_window(EntryWindowModel& model, bool twelve_hour_clock) {
    EventColumns event = entry_window_columns(model);
    EventEntryBoxes boxes = boxes_of(event);
    boxes.inp_am_pm = model.text(C::inp_am_pm);
    std::string epoch_msecs = model.epoch_msecs;
    std::vector<std::string> lines = validate_event_entry(boxes, epoch_msecs, {twelve_hour_clock});
    // The check fills some empty boxes with placeholders: they become the window's.
    model.epoch_msecs = epoch_msecs;
    // The placeholders are no event put into the window: the zone the meridian and saving
    // belong to stays as it was.
    const std::optional<std::string> zone_noted = model.meridian_zone;
    for (const CheckedColumn& c : kCheckedColumns) set_entry_column(model, c.column, boxes.*c.box);
    set_entry_column(model, kEpochMonths.column, boxes.*kEpochMonths.box);
    set_entry_column(model, kEpochMoon.column, boxes.*kEpochMoon.box);
    model.meridian_zone = zone_noted;
    length_lines(entry_window_columns(model), lines);
    return lines;
}

std::vector<std::string> faults_beyond_boxes(const EventColumns& event) {
    std::vector<std::string> lines;
    assess_beyond_boxes(event, &lines);
    return lines;
}

std::vector<std::string> stored_event_faults(const EventColumns& event) {
    EventEntryBoxes boxes = boxes_of(event);
    std::string epoch_msecs = event[event_column::epoch_msecs];
    std::vector<std::string> lines = validate_event_entry(boxes, epoch_msecs);
    length_lines(event, lines);
    for (std::string& line : faults_beyond_boxes(event)) lines.push_back(std::move(line));
    return lines;
}

bool mend_beyond_boxes(EntryWindowModel& model) {
    const EventColumns event = entry_window_columns(model);
    const BeyondBoxes found = assess_beyond_boxes(event, nullptr);
    if (found.msecs_saved_as_zero) model.event_msecs = "0";
    if (found.epoch_msecs_saved_as_zero) model.epoch_msecs = "0";
    if (found.epoch_dropped || found.epoch_exists_cleared) model.epoch_exists = "N";
    if (found.epoch_dropped) {
        for_each_epoch_field([&](int k) { set_entry_column(model, k, std::string()); });
    } else if (found.fields_emptied) {
        for_each_epoch_field([&](int k) {
            if (longer_than_field(event, k)) set_entry_column(model, k, std::string());
        });
    }
    return found.msecs_saved_as_zero || found.epoch_msecs_saved_as_zero || found.epoch_dropped ||
           found.fields_emptied || found.epoch_exists_cleared;
}

namespace {

// ---- A stored record held to the rules as it is read ----
//
// The runs over many events (the listings, the similar-chart search) hold every event they
// read to the rules. Most events hold plain numbers and letters the rules take at a glance:
// `plainly_usable` looks once at the bytes of each field and takes an event only where that
// settles it, without building a text. Anything else (a Null where a value is wanted, blanks,
// signs, a fraction, a zone written otherwise, a year near the tables' ends) it leaves to the
// whole check, which gives the same answer as the entry window's.

// A whole number of 1 to `digits` digits and nothing else: its value, else -1.
int plain_number(std::string_view text, std::size_t digits) {
    if (text.empty() || text.size() > digits) return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool plain_in(std::string_view text, std::size_t digits, int low, int high) {
    const int value = plain_number(text, digits);
    return value >= low && value <= high;
}

// A year of plain digits, with a leading minus sign or without: its value, else nullopt.
std::optional<int> plain_year(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const int value = plain_number(negative ? text.substr(1) : text, 5);
    if (value < 0) return std::nullopt;
    return negative ? -value : value;
}

bool one_of(std::string_view text, char a, char b) { return text.size() == 1 && (text[0] == a || text[0] == b); }

// Hours of daylight saving of none or more, in digits with at most one decimal point.
bool plain_saving(std::string_view text) {
    bool point = false, digit = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The 96 names of the zone table, three characters each, as numbers in order.
std::uint32_t zone_code(std::string_view name) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2]));
}
bool plain_zone(std::string_view text) {
    static const std::array<std::uint32_t, 96> codes = [] {
        std::array<std::uint32_t, 96> c{};
        std::size_t n = 0;
        for (const TimeZoneEntry& zone : time_zone_table)
            for (std::string_view name : {zone.standard, zone.daylight, zone.war_time}) c[n++] = zone_code(name);
        std::sort(c.begin(), c.end());
        return c;
    }();
    return text.size() == 3 && std::binary_search(codes.begin(), codes.end(), zone_code(text));
}

// Years whose every date and clock time lies well inside the span the planetary tables
// serve (16 September -3001 to 9 October 3002), whatever the calendar, meridian and saving.
constexpr int kPlainlyServedFirstYear = -3000;
constexpr int kPlainlyServedLastYear = 3001;

constexpr std::array<int, 13> kMonthDays = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Whether the rules plainly take the fields (fields[k - 1] is field k; a Null is an empty
// box); false where a look at the bytes does not settle it.
bool plainly_usable(std::span<const db::Value> fields) {
    if (fields.size() != static_cast<std::size_t>(event_column::last_event_field)) return false;
    std::array<std::string_view, event_column::last_event_field + 1> t{};
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        const db::Value& value = fields[static_cast<std::size_t>(k - 1)];
        if (!value.is_null() && !value.is_text()) return false;
        const std::string_view text = value.text_view();
        // Bytes within the field's width: characters within it.
        if (k != event_column::search_date && static_cast<int>(text.size()) > event_field(k).width) return false;
        t[static_cast<std::size_t>(k)] = text;
    }
    auto named = [](std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; };
    if (!named(t[1]) || !named(t[4]) || !named(t[6])) return false;

    // The place.
    const int lat = plain_number(t[7], 2), lat_min = plain_number(t[9], 2), lat_sec = plain_number(t[10], 2);
    if (lat < 0 || lat > 90 || !one_of(t[8], 'N', 'S') || lat_min < 0 || lat_min > 59 || lat_sec < 0 || lat_sec > 59 ||
        (lat == 90 && lat_min + lat_sec > 0))
        return false;
    const int lon = plain_number(t[11], 3), lon_min = plain_number(t[13], 2), lon_sec = plain_number(t[14], 2);
    if (lon < 0 || lon > 180 || !one_of(t[12], 'E', 'W') || lon_min < 0 || lon_min > 59 || lon_sec < 0 ||
        lon_sec > 59 || (lon == 180 && lon_min + lon_sec > 0))
        return false;

    // The date, well inside the tables' span.
    const int day = plain_number(t[15], 2), month = plain_number(t[16], 2);
    const std::optional<int> year = plain_year(t[17]);
    if (day < 1 || month < 1 || month > 12 || !year || *year < kPlainlyServedFirstYear ||
        *year > kPlainlyServedLastYear || !one_of(t[18], 'G', 'J') || day > kMonthDays[static_cast<std::size_t>(month)])
        return false;
    if (month == 2 && day == 29 && february_days(static_cast<std::int16_t>(*year), t[18]) < 29) return false;

    // The clock time and its kind.
    if (!plain_in(t[19], 2, 0, 23) || !plain_in(t[20], 2, 0, 59) || !plain_in(t[21], 2, 0, 59)) return false;
    if (!t[22].empty() && !plain_in(t[22], 3, 0, 999)) return false;
    const std::string_view mode = t[24];
    const std::string_view med = t[25], med_ew = t[26], med_min = t[27], saving = t[28];
    if (mode == "L") {
        // Local time: no meridian and no saving.
        for (std::string_view zero : {med, med_min, saving})
            if (!zero.empty() && plain_number(zero, 3) != 0) return false;
    } else if (mode == "Z" || mode == "M") {
        // A meridian of zone time may be left empty (it counts as 0); one of meridian time not.
        const bool zone = mode == "Z";
        if (zone && !plain_zone(t[23])) return false;
        const int degrees = med.empty() && zone ? 0 : plain_number(med, 3);
        const int minutes = med_min.empty() && zone ? 0 : plain_number(med_min, 2);
        if (degrees < 0 || degrees > 245 || minutes < 0 || minutes > 59 || (degrees == 245 && minutes > 0)) return false;
        if (!(med_ew.empty() && zone) && !one_of(med_ew, 'E', 'W')) return false;
        if (!saving.empty() && !plain_saving(saving)) return false;
    } else {
        return false;
    }

    // The stored epoch, where there is one: its place, date and time by their boxes' rules.
    if (t[event_column::epoch_exists] == "Y") {
        const std::optional<int> epoch_year = plain_year(t[40]);
        if (!plain_in(t[30], 2, 0, 90) || !one_of(t[31], 'N', 'S') || !plain_in(t[32], 2, 0, 59) ||
            !plain_in(t[33], 2, 0, 59) || !plain_in(t[34], 3, 0, 180) || !one_of(t[35], 'E', 'W') ||
            !plain_in(t[36], 2, 0, 59) || !plain_in(t[37], 2, 0, 59) || !plain_in(t[38], 2, 1, 31) ||
            !plain_in(t[39], 2, 1, 12) || !epoch_year || *epoch_year < -32768 || *epoch_year > 32767 ||
            !plain_in(t[41], 2, 0, 23) || !plain_in(t[42], 2, 0, 59) || !plain_in(t[43], 2, 0, 59))
            return false;
        if (!t[44].empty() && !plain_in(t[44], 3, 0, 999)) return false;
    }
    return true;
}

}  // namespace

EventColumns stored_event_as_shown(std::span<const db::Value> fields) {
    EventColumns event;
    for (std::size_t k = 0; k < fields.size() && k + 1 < event.size(); ++k)
        if (!fields[k].is_null()) event[k + 1] = fields[k].as_text();
    event[event_column::options] = std::string(kNotUsed);
    return event;
}

std::vector<std::string> stored_record_faults(std::span<const db::Value> fields) {
    return stored_event_faults(stored_event_as_shown(fields));
}

bool stored_record_usable(std::span<const db::Value> fields) {
    return plainly_usable(fields) || stored_record_faults(fields).empty();
}

void fill_slot_columns(std::span<const db::Value> fields, EventColumns& slot) {
    for (std::size_t k = 0; k < fields.size() && k + 1 < slot.size(); ++k) {
        std::string& column = slot[k + 1];
        const db::Value& value = fields[k];
        if (value.is_null()) {
            column.assign(event_field(static_cast<int>(k + 1)).if_null);
        } else if (value.is_text()) {
            column.assign(value.text_view());
        } else {
            column = value.as_text();
        }
    }
    slot[event_column::options] = std::string(kNotUsed);
}

std::string event_title(const EventColumns& event) {
    std::string name = trimmed(event[event_column::firstname]);
    const std::string surname = trimmed(event[event_column::surname]);
    if (!surname.empty()) name += (name.empty() ? "" : " ") + surname;
    std::string title = trimmed(event[event_column::event]);
    if (!name.empty()) title += (title.empty() ? "" : " of ") + name;
    const std::string version = trimmed(event[event_column::version]);
    if (!version.empty()) title += " (version " + version + ")";
    return title.empty() ? std::string("(an event without a name)") : title;
}

Message stored_event_message(const EventColumns& event, const std::vector<std::string>& faults,
                             const std::string& consequence) {
    std::string text = "The stored event \"" + event_title(event) + "\" holds what the program cannot use:\n\n";
    for (const std::string& fault : faults) text += fault + "\n";
    text += "\n" + consequence;
    return Message{"VELMORAK", std::move(text), MessageIcon::Exclamation, MessageButtons::Ok};
}

}  // namespace velmorak
