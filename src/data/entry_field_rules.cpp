#include "data/entry_field_rules.h"

#include "common/field_validators.h"
#include "common/time_zones.h"
#include "core/legacy_numeric.h"

#include <string>

namespace velmorak {

namespace {

using C = EntryControl;

constexpr std::string_view kProgramTitle = "VELMORAK";

void tell(Messages& messages, std::string_view title, std::string_view text) {
    messages.show(std::string(title), std::string(text), MessageIcon::None, MessageButtons::Ok);
}

std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string trim_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

FieldRuleOutcome refused_if(bool error) {
    FieldRuleOutcome outcome;
    outcome.return_focus = error;
    return outcome;
}

// A letter box: upper-cased, checked, and written back whatever the check said.
FieldRuleOutcome letter_rule(EntryWindowModel& model, C field, Messages& messages,
                             bool (*check)(std::string_view, bool, Messages&)) {
    const std::string upper = upper_case(model.text(field));
    const bool error = check(upper, true, messages);
    model.set_text(field, upper);
    return refused_if(error);
}

// The zone box's text as a zone: without the blanks around it.
std::string zone_of(std::string_view text) { return trim_blanks(text); }

// The zone rule: a blank zone or one of the zone table passes, anything else is refused.
// The meridian and saving are filled from the table only for a zone other than the one
// they belong to (`meridian_zone`), or always (`fill`): a zone left as it was keeps the
// event's own, which for an event of an imported zone may differ from the table's
// (old New Zealand war time with two hours of saving).
FieldRuleOutcome zone_rule(EntryWindowModel& model, Messages& messages, bool fill) {
    const std::string& text = model.text(C::inp_time_zone);
    const std::string zone = zone_of(text);
    if (zone.empty()) {
        model.meridian_zone = text;
        return {};
    }
    std::string degrees, side, minutes, saving;
    bool error = false;
    trigraph_meridian(zone, degrees, side, minutes, saving, error);
    if (error) {
        tell(messages, "INVALID TIME ZONE", "Only a BLANK or a standard TRIGRAPH allowed");
        return refused_if(true);
    }
    if (fill || !model.meridian_zone || zone_of(*model.meridian_zone) != zone) {
        model.set_text(C::inp_med_deg, degrees);
        model.set_text(C::inp_med_ew, side);
        model.set_text(C::inp_med_min, minutes);
        model.set_text(C::inp_dst, saving);
    }
    model.meridian_zone = text;
    return {};
}

FieldRuleOutcome time_mode_rule(EntryWindowModel& model, Messages& messages) {
    const std::string mode = upper_case(model.text(C::inp_lz));
    if (mode.empty()) return {};
    model.set_text(C::inp_lz, mode);
    FieldRuleOutcome outcome;
    const bool known = mode == "L" || mode == "Z" || mode == "M";
    if (!known) {
        tell(messages, kProgramTitle, "Enter 'L'- Local, 'Z'- Zone time or 'M'- Meridian time");
        outcome.return_focus = true;
    }
    outcome.layout = switch_lmz_fields(mode);
    if (mode == "L") outcome.next_focus = C::inp_lat_deg;
    if (mode == "Z") outcome.next_focus = C::inp_time_zone;
    if (mode == "M") outcome.next_focus = C::inp_med_deg;
    return outcome;
}

FieldRuleOutcome hours_rule(EntryWindowModel& model, const EntryRuleOptions& options,
                            Messages& messages) {
    const bool error = check_hours_field(model.text(C::inp_hours), true,
                                         options.twelve_hour_clock, messages);
    apply_clock_on_hours_left(model, options.twelve_hour_clock);
    return refused_if(error);
}

FieldRuleOutcome am_pm_rule(EntryWindowModel& model, Messages& messages) {
    const std::string marker = lower_case(model.text(C::inp_am_pm));
    if (marker != "am" && marker != "pm") {
        tell(messages, kProgramTitle, "Only 'am' or 'pm' are valid");
        return refused_if(true);
    }
    model.set_text(C::inp_am_pm, marker);
    return {};
}

FieldRuleOutcome calendar_rule(EntryWindowModel& model, Messages& messages) {
    const std::string letter = upper_case(model.text(C::INP_GJ));
    if (letter.empty()) return {};
    const bool error = letter != "G" && letter != "J";
    if (error) tell(messages, kProgramTitle, "Enter G for Gregorian or J for Julian date");
    model.set_text(C::INP_GJ, letter);
    return refused_if(error);
}

// Hours with a fraction (".5" for half an hour, as the atlas writes it): what the event
// check would refuse is refused here, the text kept for mending; more than two hours is
// warned about and kept.
FieldRuleOutcome daylight_saving_rule(EntryWindowModel& model, Messages& messages) {
    return refused_if(check_daylight_saving_field(model.text(C::inp_dst), true, messages));
}

// Puts a year's default into its box and remembers the text it replaced. A box that
// already holds the default keeps it as it is: the user's, a stored event's, or the
// rule's own from an earlier year.
void put_year_default(EntryWindowModel& model, C box, const char* value,
                      std::optional<std::string> EntryWindowModel::YearDefaults::*replaced) {
    if (model.text(box) == value) return;
    std::string before = model.text(box);
    model.set_text(box, value);
    model.year_defaults.*replaced = std::move(before);
}

// Takes back a default the rule put in and nobody has changed since; true when it did.
bool take_back_year_default(EntryWindowModel& model, C box,
                            std::optional<std::string> EntryWindowModel::YearDefaults::*replaced) {
    std::optional<std::string>& kept = model.year_defaults.*replaced;
    if (!kept) return false;
    std::string before = std::move(*kept);
    kept.reset();
    model.set_text(box, std::move(before));
    return true;
}

FieldRuleOutcome year_rule(EntryWindowModel& model, Messages& messages) {
    const std::string& year = model.text(C::INP_YEAR);
    if (check_not_blank_field(year, true, messages)) return refused_if(true);
    if (!model.new_event_mode) return {};

    // The defaults follow the year now in the box: an empty box counts as year 0 (as
    // does the month or day), before both the Gregorian calendar and zone time; a year
    // that no longer asks for a default the rule put in takes it back, so the event
    // ends as if this year had been the first typed.
    FieldRuleOutcome outcome;
    const double y = val(year);
    const double m = val(model.text(C::INP_MONTH));
    const double d = val(model.text(C::INP_DAY));
    const bool gregorian_era =
        y > 1582 || (y == 1582 && m > 10) || (y == 1582 && m == 10 && d >= 15);
    using Defaults = EntryWindowModel::YearDefaults;
    if (!gregorian_era) {
        put_year_default(model, C::INP_GJ, "J", &Defaults::calendar);
        outcome.next_focus = C::INP_GJ;
    } else {
        take_back_year_default(model, C::INP_GJ, &Defaults::calendar);
    }
    if (y < 1848) {
        put_year_default(model, C::inp_lz, "L", &Defaults::time_mode);
        const FieldRuleOutcome mode = time_mode_rule(model, messages);
        outcome.layout = mode.layout;
        outcome.next_focus = C::INP_GJ;
    } else if (take_back_year_default(model, C::inp_lz, &Defaults::time_mode)) {
        outcome.layout = switch_lmz_fields(model.text(C::inp_lz));
    }
    return outcome;
}

}  // namespace

LmzLayout switch_lmz_fields(std::string_view mode) {
    if (mode == "L") return {false, false, false};
    if (mode == "M") return {false, true, true};
    return {true, false, false};
}

FieldRuleOutcome leave_entry_field(EntryWindowModel& model, EntryControl field,
                                   const EntryRuleOptions& options, Messages& messages) {
    const std::string& text = model.text(field);
    switch (field) {
        case C::INP_DAY:
            return refused_if(check_day_field(text, true, messages));
        case C::INP_MONTH:
            return refused_if(check_month_field(text, true, messages));
        case C::inp_lat_deg:
            return refused_if(check_latitude_degrees_field(text, true, messages));
        case C::inp_long_deg:
            return refused_if(check_longitude_degrees_field(text, true, messages));
        case C::inp_med_deg:
            // Each meridian box by its own range; the event check holds the two together.
            return refused_if(check_field(field_rule::meridian_degrees, text, true, messages));
        case C::inp_lat_min:
        case C::inp_lat_sec:
        case C::inp_long_min:
        case C::inp_long_sec:
        case C::inp_med_min:
        case C::inp_mins:
        case C::inp_secs:
            return refused_if(check_minutes_field(text, true, messages));
        case C::inp_lat_ns:
            return letter_rule(model, field, messages, check_north_south_field);
        case C::inp_long_ew:
        case C::inp_med_ew:
            return letter_rule(model, field, messages, check_east_west_field);
        case C::inp_hours:
            return hours_rule(model, options, messages);
        case C::inp_am_pm:
            return am_pm_rule(model, messages);
        case C::inp_time_zone:
            return zone_rule(model, messages, false);
        case C::inp_lz:
            return time_mode_rule(model, messages);
        case C::INP_GJ:
            return calendar_rule(model, messages);
        case C::inp_dst:
            return daylight_saving_rule(model, messages);
        case C::INP_YEAR:
            return year_rule(model, messages);
        default:
            return {};
    }
}

FieldRuleOutcome time_zone_written(EntryWindowModel& model, const EntryRuleOptions& options,
                                   Messages& messages) {
    if (options.pc_atlas && model.text(C::inp_lz) == "Z") return zone_rule(model, messages, true);
    return {};
}

bool selects_text_on_focus(EntryControl field) {
    switch (field) {
        case C::inp_am_pm: case C::INP_DAY: case C::inp_dst: case C::inp_firstname:
        case C::INP_GJ: case C::inp_hours: case C::inp_lat_deg: case C::inp_lat_min:
        case C::inp_lat_ns: case C::inp_lat_sec: case C::inp_long_deg: case C::inp_long_ew:
        case C::inp_long_min: case C::inp_long_sec: case C::inp_lz: case C::inp_med_deg:
        case C::inp_med_ew: case C::inp_med_min: case C::inp_mins: case C::INP_MONTH:
        case C::inp_place: case C::inp_secs: case C::inp_surname: case C::inp_time_zone:
        case C::inp_version: case C::INP_YEAR:
            return true;
        default:
            return false;
    }
}

}  // namespace velmorak
