#pragma once
// The event entry window as plain data: the texts of its boxes and the edit state
// of the one event being edited. The window binds its controls to this model; the
// event store moves events between it, the chart slots and the event table by one
// field map (entry_column / set_entry_column).

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmorak {

// The boxes of the entry window that hold event data, in field order; inp_am_pm
// stands between the calendar letter and the hours.
enum class EntryControl {
    inp_event, inp_version, inp_title, inp_surname, inp_firstname, inp_place,
    inp_lat_deg, inp_lat_ns, inp_lat_min, inp_lat_sec,
    inp_long_deg, inp_long_ew, inp_long_min, inp_long_sec,
    INP_DAY, INP_MONTH, INP_YEAR, INP_GJ, inp_am_pm, inp_hours, inp_mins, inp_secs,
    inp_time_zone, inp_lz, inp_med_deg, inp_med_ew, inp_med_min, inp_dst,
    inp_epoch_place, inp_epoch_lat_deg, inp_epoch_lat_ns, inp_epoch_lat_min, inp_epoch_lat_sec,
    inp_epoch_long_deg, inp_epoch_long_ew, inp_epoch_long_min, inp_epoch_long_sec,
    inp_epoch_day, inp_epoch_month, inp_epoch_year,
    inp_epoch_hours, inp_epoch_mins, inp_epoch_secs,
    inp_moon_on_asc, inp_source, inp_group, inp_reference, inp_comments,
    inp_epoch_months, inp_epoch_moon_type,
    count
};

inline constexpr std::size_t kEntryControlCount = static_cast<std::size_t>(EntryControl::count);

// True for the boxes whose change sets event_changed: every box except inp_med_ew
// and the boxes of the epoch frame.
bool has_change_handler(EntryControl control);

struct EntryWindowModel {
    const std::string& text(EntryControl control) const {
        return texts[static_cast<std::size_t>(control)];
    }
    // Sets a box's text as the program puts it into the window: a change of the text of a
    // box with a change handler sets event_changed; a zone notes that the meridian and
    // saving belong to it (meridian_zone).
    void set_text(EntryControl control, std::string value);
    // A text the user typed into a box: as set_text, but a typed zone is not noted as
    // the meridian's, and a calendar letter or time mode the year put there becomes the
    // user's own even when the same letter is typed over it.
    void type_text(EntryControl control, std::string value);

    std::array<std::string, kEntryControlCount> texts{};

    // Edit state: values without a box.
    std::string event_bookmark;   // the stored record's bookmark; empty for a new event
    std::string event_msecs;      // F_msecs
    std::string epoch_msecs;      // F_epoch_msecs
    std::string epoch_exists;     // F_epoch_exists, "Y" or "N"
    std::string search_date_text; // F_search_date
    bool event_changed = false;
    bool focus_first_field = false;
    bool new_event_mode = false;
    // The texts the year's defaults of a new event (calendar "J", time mode "L")
    // replaced, while the default stands as the year rule put it: any other text
    // written into the box forgets it, so that the rule takes back only a default
    // nobody has chosen since.
    struct YearDefaults {
        std::optional<std::string> calendar;   // INP_GJ before its "J"
        std::optional<std::string> time_mode;  // inp_lz before its "L"
    };
    YearDefaults year_defaults;
    // The zone text the meridian and saving boxes belong to: the zone as the program last
    // put it into the window (set_text: an event shown or begun, a look-up's answer), or
    // as the zone rule last took it; a zone typed (type_text) leaves it as it was. A zone
    // left in the box as it was keeps the event's own meridian and saving; another zone
    // fills them from the zone table. Unset: not known, every zone fills them.
    std::optional<std::string> meridian_zone;
    // On while the results of the aspect-figure search are browsed.
    bool aspect_pattern_mode = false;
    bool shown = false;           // the window is on show
};

// The field map: column k (1 to 53) of a chart slot, field k of an event record, and
// the box or edit value of the window that holds it. Columns 22, 44, 50 and 51 are
// the edit values event_msecs, epoch_msecs, epoch_exists and search_date_text. A
// column outside 1 to 53 raises error 9.
std::string entry_column(const EntryWindowModel& model, int column);
void set_entry_column(EntryWindowModel& model, int column, std::string value);
// The column a box holds; 0 for inp_am_pm, which is no field of its own.
int column_of(EntryControl control);

// The hour to store from the window (24-hour clock): hour_of_day of the hours box and
// the am/pm box (12 am is 0, 12 pm and 0 pm are 12, the hours box unchanged without
// "am" or "pm").
std::string hours_to_store(const EntryWindowModel& model);

// An hour of the day (0 to 23) as the 12-hour clock writes it: 0 to 11 with "am" or
// "pm", midnight 0 am and noon 0 pm.
struct HalfDayHour {
    std::string hours;
    std::string am_pm;
};
HalfDayHour half_day_hour(long hour);

// The window's own clock rules. On activation with the 12-hour clock and an empty
// am/pm box, an hour above 11 becomes the hour minus 12 with "pm" and any other hour
// stays with "am" (so 0 stays 0 am and 12 becomes 0 pm); with the 24-hour clock an
// hour with "am" or "pm" becomes the hour of the day and the am/pm box is emptied.
// event_changed keeps the value it had.
void apply_clock_on_activation(EntryWindowModel& model, bool twelve_hour_clock);
// Leaving the hours box with the 12-hour clock: an hour of 12 becomes "0" (12 o'clock
// is hour 0 of its half day).
void apply_clock_on_hours_left(EntryWindowModel& model, bool twelve_hour_clock);

// The search key of the date: "001985/03/07 G 14:05:09" from the year, month, day,
// calendar, hours, minutes and seconds boxes (the hour as hours_to_store gives it).
std::string build_search_date(const EntryWindowModel& model);

// The computer's local date and time.
struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
LocalDateTime local_date_time_now();

// The event kind that stands for the present moment.
inline constexpr std::string_view kNowEvent = "NOW";

// Puts the present moment into the date and time boxes (plain numbers, no leading
// zero) and "0" into event_msecs.
void fill_present_moment(EntryWindowModel& model, const LocalDateTime& now);

}  // namespace velmorak
