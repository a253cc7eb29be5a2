/*
 * Carries the entries of the epoch windows as plain texts and chart slot columns. preset and
 * preset_place start the options from the active event, leave_epoch_box tests a single box, and
 * check_epoch_fields tests the place as a whole. prepare_epoch_birth_slot then writes the place
 * into slot 5 without testing it, so the check has to come first. The loops count on the boxes
 * standing in the order of columns 29 to 37. Time steps, label colours and the prenatal day range
 * share no state with that path.
 */
#include "windows/biography/epoch_windows_model.h"

#include "common/entry_validation.h"
#include "common/field_validators.h"
#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

using B = EpochBox;

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The value a text begins with; a number too large for any value counts as too large.
double value_of(std::string_view text) {
    try {
        return val(text);
    } catch (const RuntimeError&) {
        // 1e300 stays finite through the sums of total(), yet lies above the limits it is compared
        // with here (90, 180, 400 and 450), so an overflowing text is refused like a large one.
        return 1e300;
    }
}

// A number box of the whole-window check: its line when it is blank or its rule
// refuses it (a text may arrive pasted or from a look-up, past the box's own check).
struct NumberCheck {
    B box;
    const FieldRule& rule;
    const char* line;
};

// The order degrees, minutes, seconds matters: check_epoch_fields picks the entries by index and
// puts the letter's check between 0 and 1. Seconds share the minutes rule.
const NumberCheck kLatitudeNumbers[] = {
    {B::epoch_lat_deg, field_rule::latitude_degrees,
     "DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90"},
    {B::epoch_lat_min, field_rule::minutes, "MINUTES OF LATITUDE - Invalid entry - Must be a number between 0 and 59"},
    {B::epoch_lat_sec, field_rule::minutes, "SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59"},
};
const NumberCheck kLongitudeNumbers[] = {
    {B::epoch_long_deg, field_rule::longitude_degrees,
     "DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 180"},
    {B::epoch_long_min, field_rule::minutes,
     "MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59"},
    {B::epoch_long_sec, field_rule::minutes,
     "SECONDS OF LONGITUDE - Invalid entry - Must be a number between 0 and 59"},
};

void check_number(const EpochOptionsModel& m, const NumberCheck& check, std::vector<std::string>& lines) {
    const std::string& text = m.box(check.box);
    if (blank(text) || !field_accepts(check.rule, text)) lines.emplace_back(check.line);
}

// Sums the parts as decimal degrees: 90, 0 and 1 give 90 + 1/3600 = 90.00028, over the latitude
// limit although each box is within its own range.
double total(const EpochOptionsModel& m, B degrees, B minutes, B seconds) {
    return value_of(m.box(degrees)) + value_of(m.box(minutes)) / 60.0 + value_of(m.box(seconds)) / 3600.0;
}

}  // namespace

void EpochOptionsModel::preset(const EpochOptionsPreset& p) {
    // A stored count outside 6 to 12 leaves months.count as it was. The kind and the red month are
    // taken in either case, the red month as stored and not derived from the kind.
    if (p.months >= 6 && p.months <= 12) months.count = p.months;
    months.sidereal = p.sidereal;
    red_month_option = p.red_option;
}

void EpochOptionsModel::preset_place(const SlotColumns& event) {
    // The birth place stands in columns 6 to 14, the epoch place in 29 to 37; the place names (6
    // and 29) alone are compared. On the early return the boxes keep their former texts, which
    // prepare_epoch_birth_slot does not read while same_as_birth is set.
    if (event[50] == "N" || event[6] == event[29]) {
        same_as_birth = true;
        return;
    }
    same_as_birth = false;
    for (int k = 0; k < kEpochBoxCount; ++k) boxes[static_cast<std::size_t>(k)] = event[29 + k];
}

std::optional<std::string> epoch_line_outside_tables(const SlotColumns& line) {
    if (event_date_served(event_time_fields(line))) return std::nullopt;
    return date_outside_span_line("EPOCH DATE", line[slot_column::F_gj]);
}

std::vector<std::string> check_epoch_fields(const EpochOptionsModel& m) {
    std::vector<std::string> lines;
    if (blank(m.box(B::epoch_place))) lines.emplace_back("PLACE - Cannot be left blank or with only spaces");
    check_number(m, kLatitudeNumbers[0], lines);
    if (m.box(B::epoch_lat_ns) != "N" && m.box(B::epoch_lat_ns) != "S")
        lines.emplace_back("LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries");
    check_number(m, kLatitudeNumbers[1], lines);
    check_number(m, kLatitudeNumbers[2], lines);
    // The total is tested even when a single box was refused, so degrees of 95 give this line too;
    // exactly 90 passes.
    if (total(m, B::epoch_lat_deg, B::epoch_lat_min, B::epoch_lat_sec) > 90.0)
        lines.emplace_back("LATITUDE - Cannot exceed 90 degrees");
    check_number(m, kLongitudeNumbers[0], lines);
    if (m.box(B::epoch_long_ew) != "E" && m.box(B::epoch_long_ew) != "W")
        lines.emplace_back("LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries");
    check_number(m, kLongitudeNumbers[1], lines);
    check_number(m, kLongitudeNumbers[2], lines);
    if (total(m, B::epoch_long_deg, B::epoch_long_min, B::epoch_long_sec) > 180.0)
        lines.emplace_back("LONGITUDE - Cannot exceed 180 degrees");
    return lines;
}

bool leave_epoch_box(EpochBox box, std::string& text, Messages& messages) {
    switch (box) {
    case B::epoch_place:
        return false;
    case B::epoch_lat_deg:
        return check_latitude_degrees_field(text, true, messages);
    case B::epoch_long_deg:
        return check_longitude_degrees_field(text, true, messages);
    case B::epoch_lat_ns:
    case B::epoch_long_ew: {
        text = upper_case(text);
        return box == B::epoch_lat_ns ? check_north_south_field(text, true, messages)
                                      : check_east_west_field(text, true, messages);
    }
    default:
        return check_minutes_field(text, true, messages);
    }
}

void prepare_epoch_birth_slot(ChartSlots& slots, const EpochOptionsModel& model) {
    const SlotColumns& event = slots.columns(slots.active_slot);
    SlotColumns& birth = slots.columns(kEpochBirthSlot);
    // The copy has to come before the place is written: the loop below overwrites 29 to 37 and,
    // for the birth place, reads 6 to 14 of the copy. With k = 8, birth[37] takes birth[14] or
    // boxes[8].
    for (int c = 1; c <= 54; ++c) birth[c] = event[c];
    for (int k = 0; k < kEpochBoxCount; ++k)
        birth[29 + k] = model.same_as_birth ? birth[6 + k] : model.boxes[static_cast<std::size_t>(k)];
}

namespace {

// Each helper fills one part and leaves the others at zero: hours are the fourth, minutes the
// fifth, seconds the sixth, milliseconds the seventh.
constexpr DateTimeParts ms(int v) { return {0, 0, 0, 0, 0, 0, static_cast<std::int16_t>(v)}; }
constexpr DateTimeParts sec(int v) { return {0, 0, 0, 0, 0, static_cast<std::int16_t>(v), 0}; }
constexpr DateTimeParts mins(int v) { return {0, 0, 0, 0, static_cast<std::int16_t>(v), 0, 0}; }
constexpr DateTimeParts hrs(int v) { return {0, 0, 0, static_cast<std::int16_t>(v), 0, 0, 0}; }

}  // namespace

// Entry k + 12 undoes entry k: 0 adds 100 ms and 12 takes 100 ms away. Names must be unique, since
// the look-up stops at the first match.
const std::array<EpochTimeStep, 24> kEpochTimeSteps = {{
    {"pluspoint1sec", "+0.1 secs", ms(100)},   {"plus1sec", "+1 sec", sec(1)},
    {"plus2sec", "+2 secs", sec(2)},           {"plus5sec", "+5 secs", sec(5)},
    {"plus10sec", "+10 secs", sec(10)},        {"plus20sec", "+20 secs", sec(20)},
    {"plus1min", "+1 min", mins(1)},           {"plus2min", "+2 mins", mins(2)},
    {"plus5min", "+5 mins", mins(5)},          {"plus10min", "+10mins", mins(10)},
    {"plus20min", "+20mins", mins(20)},        {"plus1hour", "+1hour", hrs(1)},
    {"minuspoint1sec", "-0.1 secs", ms(-100)}, {"minus1sec", "-1 sec", sec(-1)},
    {"minus2sec", "-2 secs", sec(-2)},         {"minus5sec", "-5 secs", sec(-5)},
    {"minus10sec", "-10 secs", sec(-10)},      {"minus20sec", "-20 secs", sec(-20)},
    {"minus1min", "-1 min", mins(-1)},         {"minus2min", "-2 mins", mins(-2)},
    {"minus5min", "-5 mins", mins(-5)},        {"minus10min", "-10mins", mins(-10)},
    {"minus20min", "-20mins", mins(-20)},      {"minus1hour", "-1hour", hrs(-1)},
}};

// The pointer leads into the static table and must not be freed; an unknown name gives null, which
// the caller has to test.
const EpochTimeStep* find_epoch_time_step(std::string_view name) {
    for (const EpochTimeStep& step : kEpochTimeSteps) {
        if (step.name == name) return &step;
    }
    return nullptr;
}

// Candidates count from 1 and colours from 0; close_marks[0] is not read. The marks come after the
// green and replace it: candidate 2 with close_marks[2] red leaves colours[1] red. A rule
// candidate outside 1 to 4 turns nothing green.
std::array<RgbColour, 4> candidate_colours(int rule_candidate, const std::array<CloseMark, 5>& close_marks) {
    std::array<RgbColour, 4> colours{kLabelWhite, kLabelWhite, kLabelWhite, kLabelWhite};
    if (rule_candidate >= 1 && rule_candidate <= 4) colours[static_cast<std::size_t>(rule_candidate - 1)] = kLabelGreen;
    for (int k = 1; k <= 4; ++k) {
        if (close_marks[static_cast<std::size_t>(k)] == CloseMark::red) colours[static_cast<std::size_t>(k - 1)] = kLabelRed;
        if (close_marks[static_cast<std::size_t>(k)] == CloseMark::yellow) colours[static_cast<std::size_t>(k - 1)] = kLabelYellow;
    }
    return colours;
}

// Integer arithmetic, multiplied before it is divided so that the fraction is not lost: red {255,
// 0, 0} becomes {255, 178, 178}, as 255 * 7 / 10 is 178. White stays white.
RgbColour readable_background(const RgbColour& mark) {
    RgbColour tint{};
    // 70 % of the way to white.
    for (std::size_t k = 0; k < 3; ++k) tint[k] = mark[k] + (255 - mark[k]) * 7 / 10;
    return tint;
}

// Stops at the first fault, start before end, and returns through refuse with ok false, both days
// 0 and focus on the faulty box. Each text passes the empty and numeric tests before its value is
// read.
PrenatalDaysChecked check_prenatal_range(std::string_view start_text, std::string_view end_text, Messages& messages) {
    PrenatalDaysChecked range;
    // An empty text: the numeric check has told the user already.
    const auto refuse = [&](PrenatalDayBox box, const std::string& text) {
        if (!text.empty()) messages.show("VELMORAK", text, MessageIcon::None, MessageButtons::Ok);
        range.focus = box;
        return range;
    };
    using D = PrenatalDayBox;
    if (start_text.empty()) return refuse(D::start_day, "Start Day cannot be left BLANK");
    if (check_numeric_entry(start_text, messages)) return refuse(D::start_day, "");
    const double start = value_of(start_text);
    if (start < 0 || start > 400) return refuse(D::start_day, "Start Day - Invalid number of days - Valid Range 0 to 400");
    if (end_text.empty()) return refuse(D::end_day, "End Day cannot be left BLANK");
    if (check_numeric_entry(end_text, messages)) return refuse(D::end_day, "");
    const double end = value_of(end_text);
    // The lower limit in the message follows the start: after a start of 10 it reads 11 to 450.
    if (end <= start || end > 450)
        return refuse(D::end_day, "End Day - Invalid number of days or less than Start Day - Valid Range " +
                                      std::to_string(static_cast<long>(start) + 1) + " to 450");
    range.ok = true;
    range.start_day = static_cast<std::int16_t>(start);
    range.end_day = static_cast<std::int16_t>(end);
    return range;
}

}  // namespace velmorak
