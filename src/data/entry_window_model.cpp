#include "data/entry_window_model.h"

#include "core/date_text.h"
#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

#include <ctime>

namespace velmorak {

namespace {

using C = EntryControl;

// The box of each column 1 to 53, or count for the columns held by edit values.
constexpr std::array<EntryControl, 54> kColumnControls = {
    C::count,  // column 0: the bookmark, not a field
    C::inp_event, C::inp_version, C::inp_title, C::inp_surname, C::inp_firstname, C::inp_place,
    C::inp_lat_deg, C::inp_lat_ns, C::inp_lat_min, C::inp_lat_sec,
    C::inp_long_deg, C::inp_long_ew, C::inp_long_min, C::inp_long_sec,
    C::INP_DAY, C::INP_MONTH, C::INP_YEAR, C::INP_GJ,
    C::inp_hours, C::inp_mins, C::inp_secs, C::count /* 22 event_msecs */,
    C::inp_time_zone, C::inp_lz, C::inp_med_deg, C::inp_med_ew, C::inp_med_min, C::inp_dst,
    C::inp_epoch_place, C::inp_epoch_lat_deg, C::inp_epoch_lat_ns, C::inp_epoch_lat_min,
    C::inp_epoch_lat_sec, C::inp_epoch_long_deg, C::inp_epoch_long_ew, C::inp_epoch_long_min,
    C::inp_epoch_long_sec, C::inp_epoch_day, C::inp_epoch_month, C::inp_epoch_year,
    C::inp_epoch_hours, C::inp_epoch_mins, C::inp_epoch_secs, C::count /* 44 epoch_msecs */,
    C::inp_moon_on_asc, C::inp_source, C::inp_group, C::inp_reference, C::inp_comments,
    C::count /* 50 epoch_exists */, C::count /* 51 search_date_text */,
    C::inp_epoch_months, C::inp_epoch_moon_type,
};

void check_column(int column) {
    if (column < 1 || column > 53) {
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    }
}

template <typename Model>
auto* edit_value(Model& model, int column) {
    switch (column) {
        case 22: return &model.event_msecs;
        case 44: return &model.epoch_msecs;
        case 50: return &model.epoch_exists;
        case 51: return &model.search_date_text;
        default: return static_cast<decltype(&model.event_msecs)>(nullptr);
    }
}

// Characters of a UTF-8 text (code points).
std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

// The last n characters of a UTF-8 text.
std::string right_chars(std::string_view text, std::size_t n) {
    std::size_t count = 0;
    std::size_t pos = text.size();
    while (pos > 0 && count < n) {
        --pos;
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) ++count;
    }
    return std::string(text.substr(pos));
}

// The text without its first character.
std::string drop_first_char(std::string_view text) {
    std::size_t pos = text.empty() ? 0 : 1;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    return std::string(text.substr(pos));
}

// "0" in front of a text of exactly one character.
std::string two_digits(const std::string& text) {
    return char_count(text) == 1 ? std::string("0").append(text) : text;
}

// A number as a plain decimal text, without the blank the runtime puts before a
// non-negative number.
std::string plain_number(double x) {
    std::string s = str(x);
    if (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

}  // namespace

bool has_change_handler(EntryControl control) {
    if (control == C::inp_med_ew || control == C::count) return false;
    switch (control) {
        case C::inp_epoch_place: case C::inp_epoch_lat_deg: case C::inp_epoch_lat_ns:
        case C::inp_epoch_lat_min: case C::inp_epoch_lat_sec: case C::inp_epoch_long_deg:
        case C::inp_epoch_long_ew: case C::inp_epoch_long_min: case C::inp_epoch_long_sec:
        case C::inp_epoch_day: case C::inp_epoch_month: case C::inp_epoch_year:
        case C::inp_epoch_hours: case C::inp_epoch_mins: case C::inp_epoch_secs:
        case C::inp_moon_on_asc: case C::inp_epoch_months: case C::inp_epoch_moon_type:
            return false;
        default:
            return true;
    }
}

void EntryWindowModel::set_text(EntryControl control, std::string value) {
    // A zone the program puts into the window (an event shown, a new one begun, a
    // look-up's answer) comes with the meridian and saving beside it, also when the box
    // held that text already.
    if (control == C::inp_time_zone) meridian_zone = value;
    std::string& box = texts[static_cast<std::size_t>(control)];
    if (box == value) return;
    box = std::move(value);
    if (has_change_handler(control)) event_changed = true;
    if (control == C::INP_GJ) year_defaults.calendar.reset();
    if (control == C::inp_lz) year_defaults.time_mode.reset();
}

void EntryWindowModel::type_text(EntryControl control, std::string value) {
    if (control == C::INP_GJ) year_defaults.calendar.reset();
    if (control == C::inp_lz) year_defaults.time_mode.reset();
    // A typed zone has no meridian of its own yet: the zone rule decides as the box is left.
    const std::optional<std::string> zone_noted = meridian_zone;
    set_text(control, std::move(value));
    meridian_zone = zone_noted;
}

std::string entry_column(const EntryWindowModel& model, int column) {
    check_column(column);
    if (const std::string* value = edit_value(model, column)) return *value;
    return model.text(kColumnControls[static_cast<std::size_t>(column)]);
}

void set_entry_column(EntryWindowModel& model, int column, std::string value) {
    check_column(column);
    if (std::string* edit = edit_value(model, column)) {
        *edit = std::move(value);
        return;
    }
    model.set_text(kColumnControls[static_cast<std::size_t>(column)], std::move(value));
}

int column_of(EntryControl control) {
    for (std::size_t k = 1; k < kColumnControls.size(); ++k) {
        if (kColumnControls[k] == control) return static_cast<int>(k);
    }
    return 0;
}

std::string hours_to_store(const EntryWindowModel& model) {
    return hour_of_day(model.text(C::inp_hours), model.text(C::inp_am_pm));
}

void apply_clock_on_activation(EntryWindowModel& model, bool twelve_hour_clock) {
    const bool changed = model.event_changed;
    if (twelve_hour_clock) {
        if (model.text(C::inp_am_pm).empty()) {
            const double hour = val(model.text(C::inp_hours));
            if (hour > 11) {
                model.set_text(C::inp_hours, plain_number(hour - 12.0));
                model.set_text(C::inp_am_pm, "pm");
            } else {
                model.set_text(C::inp_am_pm, "am");
            }
        }
    } else if (!model.text(C::inp_am_pm).empty()) {
        // Back from the 12-hour clock: the hour of the day, then no half day.
        model.set_text(C::inp_hours, hours_to_store(model));
        model.set_text(C::inp_am_pm, "");
    }
    model.event_changed = changed;
}

void apply_clock_on_hours_left(EntryWindowModel& model, bool twelve_hour_clock) {
    if (twelve_hour_clock && val(model.text(C::inp_hours)) == 12.0) model.set_text(C::inp_hours, "0");
}

HalfDayHour half_day_hour(long hour) {
    return {std::to_string(hour % 12), hour >= 12 ? "pm" : "am"};
}

std::string build_search_date(const EntryWindowModel& model) {
    const std::string& year = model.text(C::INP_YEAR);
    std::string key;
    if (val(year) < 0) {
        key.append("-").append(right_chars(std::string("000000").append(drop_first_char(year)), 6));
    } else {
        key.append(right_chars(std::string("000000").append(year), 6));
    }
    key.append("/").append(two_digits(model.text(C::INP_MONTH)));
    key.append("/").append(two_digits(model.text(C::INP_DAY)));
    key.append(" ").append(model.text(C::INP_GJ)).append(" ");
    // The hour of the day, so that the key orders the events by time on either clock.
    key.append(two_digits(hours_to_store(model)));
    key.append(":").append(two_digits(model.text(C::inp_mins)));
    key.append(":").append(two_digits(model.text(C::inp_secs)));
    return key;
}

LocalDateTime local_date_time_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour, local.tm_min, local.tm_sec};
}

void fill_present_moment(EntryWindowModel& model, const LocalDateTime& now) {
    model.set_text(C::INP_DAY, std::to_string(now.day));
    model.set_text(C::INP_MONTH, std::to_string(now.month));
    model.set_text(C::INP_YEAR, std::to_string(now.year));
    model.set_text(C::inp_hours, std::to_string(now.hour));
    model.set_text(C::inp_mins, std::to_string(now.minute));
    model.set_text(C::inp_secs, std::to_string(now.second));
    model.event_msecs = std::string("0");
}

}  // namespace velmorak
