#include "data/entry_window_check.h"

#include "common/entry_validation.h"
#include "common/field_validators.h"
#include "core/legacy_numeric.h"
#include "data/event_record.h"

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

// Characters of a UTF-8 text (what a field's width counts).
std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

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

// One line for each text longer than its field (the search date is the program's own).
void length_lines(const EventColumns& event, std::vector<std::string>& lines) {
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        if (k == event_column::search_date) continue;
        const int width = event_field(k).width;
        if (static_cast<int>(char_count(event[static_cast<std::size_t>(k)])) > width) {
            lines.push_back(std::string(kFieldNames[static_cast<std::size_t>(k)]) +
                            " - Cannot be longer than " + std::to_string(width) + " characters");
        }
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

// The milliseconds of column `column`: none (blank) or 0 to 999.
void milliseconds_line(const EventColumns& event, int column, std::vector<std::string>& lines) {
    const std::string& msecs = event[static_cast<std::size_t>(column)];
    if (!blank(msecs) && !field_accepts(kMilliseconds, msecs))
        lines.push_back(invalid_entry_line(kFieldNames[static_cast<std::size_t>(column)], 0, 999));
}

// The stored epoch of an event: its place, date and time by the rules of their boxes.
void epoch_lines(const EventColumns& event, std::vector<std::string>& lines) {
    using namespace field_rule;
    const std::pair<int, const FieldRule*> boxes[] = {
        {30, &latitude_degrees}, {31, &north_south}, {32, &minutes}, {33, &minutes},
        {34, &longitude_degrees}, {35, &east_west}, {36, &minutes}, {37, &minutes},
        {38, &day}, {39, &month}, {40, &kYear}, {41, &hours_24}, {42, &minutes}, {43, &minutes},
    };
    for (const auto& [column, rule] : boxes) rule_line(event, column, *rule, lines);
    // They become the epoch chart's milliseconds.
    milliseconds_line(event, event_column::epoch_msecs, lines);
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
    milliseconds_line(event, event_column::msecs, lines);
    if (event[event_column::epoch_exists] == "Y") epoch_lines(event, lines);
    return lines;
}

std::vector<std::string> stored_event_faults(const EventColumns& event) {
    EventEntryBoxes boxes = boxes_of(event);
    std::string epoch_msecs = event[event_column::epoch_msecs];
    std::vector<std::string> lines = validate_event_entry(boxes, epoch_msecs);
    for (std::string& line : faults_beyond_boxes(event)) lines.push_back(std::move(line));
    length_lines(event, lines);
    return lines;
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
