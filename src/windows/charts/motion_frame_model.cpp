/*
 * Turns the texts and ticks of the motion frame into settings for a drawing, and refuses a period
 * the drawing cannot take. Field texts pass through part(), which gives whole numbers, and
 * small(), which clamps them to 16 bits; check_dates and motion_settings share both, so the dates
 * judged are the dates drawn. display_motion runs them in that order and changes the window's
 * modes once no fault is found. The checks read the ticks and not the view, so choose_motion_view
 * has to untick the bodies a view hides.
 */
#include "windows/charts/motion_frame_model.h"

#include "common/entry_validation.h"
#include "common/field_validators.h"
#include "core/date_span.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"

#include <algorithm>
#include <cmath>

namespace velmorak {

namespace {

using enum MotionBody;

// The numeric value of a field, rounded to a whole number; a blank field is 0.
double part(const std::string& text) { return round_half_even(val(text)); }

// Clamps before the cast, because converting a double outside the 16-bit range is undefined. A day
// of 123456 with limit 9999 becomes 9999. The limit itself must not exceed 32767.
std::int16_t small(double value, double limit) {
    return static_cast<std::int16_t>(std::clamp(value, -limit, limit));
}

// An empty text counts as blank too, since all_of is true for an empty range. A tab does not count
// as a space.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// The years the calendar arithmetic takes; anything further is outside the tables'
// dates anyway and is refused by the span rule.
constexpr double kYearLimit = 9999.0;

// The parts stay doubles so that the range checks see what was typed, before any clamping.
struct DateParts {
    double day, month, year;
};

// Appends a line for each fault of one date and goes on after the first, so the user sees them
// together. The day is compared with the month's length only if both are usable by themselves; a
// blank year is reported and then reads as 0 in that comparison.
void check_date(const std::string& prefix, const std::string& day, const std::string& month,
                const std::string& year, std::vector<std::string>& lines) {
    const DateParts p{part(day), part(month), part(year)};
    // A blank day reads as 0 and is caught here as well, as is 0.4, which rounds to 0.
    if (!(p.day > 0.0)) lines.push_back(prefix + " DAY - Invalid entry ");
    const bool month_ok = !blank(month) && p.month >= 1.0 && p.month <= 12.0;
    if (!month_ok) lines.push_back(prefix + " MONTH - Invalid entry ");
    if (blank(year)) {
        lines.push_back(prefix + " YEAR - Cannot be left blank or with only spaces ");
        lines.push_back("             0 and negative years are allowed");
        lines.push_back("             NOTE: enter for example year -35 for 36BC");
    }
    // February by the Gregorian rule, whatever calendar the user has in mind; the
    // leap-year rule repeats every 400 years.
    if (month_ok && p.day > 0.0) {
        // The remainder is taken while the year is still a double, so a year too long for 16 bits
        // can be cast. It keeps the sign and lies between -399 and 399: 12345 gives 345 and -35
        // stays -35.
        const auto cycle_year = static_cast<std::int16_t>(std::fmod(p.year, 400.0));
        if (p.day > days_in_month(static_cast<std::int16_t>(p.month), cycle_year, "G"))
            lines.push_back(prefix + " DATE - Invalid number of days for the month");
    }
}

// Accepts faulty fields as well, clamped, so check_dates can call it before it knows whether the
// date is valid.
double date_julian_day(const std::string& day, const std::string& month, const std::string& year) {
    return julian_day(small(part(day), 9999.0), small(part(month), 9999.0), small(part(year), kYearLimit), "G", 0.0);
}

// The last day (its 0h) a period can end on when its positions are drawn `step` days apart.
double last_end_day(double step) {
    // Steps back in whole days until the position one step later is served too. If the first
    // unserved day is E, a step of 5 starts at E - 1 and stops at E - 6, because E - 5 + 5 is
    // still E.
    double day = kEndServedJulianDay - 1.0;
    while (!julian_day_served(day + step)) day -= 1.0;
    return day;
}

}  // namespace

MotionFrame default_motion_frame(int day, int month, int year) {
    MotionFrame f;
    f.start_day = f.end_day = std::to_string(day);
    f.start_month = f.end_month = std::to_string(month);
    f.start_year = std::to_string(year);
    f.end_year = std::to_string(year + 1);
    return f;
}

// The values stand in the order sun, moon, earth, jupiter_to_pallas, rotations, so a new field in
// the struct must keep them aligned. The 3D view takes the return after the switch.
MotionViewControls motion_view_controls(MotionView view) {
    switch (view) {
    case MotionView::geocentric:
        return {true, true, false, true, false};
    case MotionView::heliocentric:
        return {false, false, true, true, false};
    case MotionView::lemnicentric:
        return {true, false, true, true, false};
    case MotionView::lemnicentric_3d:
        break;
    }
    return {true, false, true, false, true};
}

// Ticks taken away here do not come back: going from geocentric to heliocentric and back leaves
// the Sun and Moon unticked. Mercury, Venus and Mars keep their ticks in every view.
MotionViewControls choose_motion_view(MotionFrame& frame, MotionView view) {
    frame.view = view;
    const MotionViewControls shown = motion_view_controls(view);
    auto untick = [&](MotionBody body) { frame.ticks[static_cast<std::size_t>(body)] = false; };
    if (!shown.sun) untick(sun);
    if (!shown.moon) untick(moon);
    if (!shown.earth) untick(earth);
    if (!shown.jupiter_to_pallas)
        for (MotionBody body : {jupiter, saturn, uranus, neptune, pluto, chiron, vesta, juno, ceres, pallas})
            untick(body);
    return shown;
}

std::vector<std::string> check_dates(const MotionFrame& f) {
    std::vector<std::string> lines;
    check_date("START", f.start_day, f.start_month, f.start_year, lines);
    check_date("END", f.end_day, f.end_month, f.end_year, lines);

    const double start = date_julian_day(f.start_day, f.start_month, f.start_year);
    const double end = date_julian_day(f.end_day, f.end_month, f.end_year);
    // Equal dates are refused as well, since the period must have some length.
    if (!(end > start)) lines.push_back("END DATE IS EARLIER THEN THE START DATE");
    // Years of 365.25 days are used, so with whole-day dates the Moon's 2 years come to 730 days:
    // 731 / 365.25 is already just over 2.
    const double years = (end - start) / 365.25;
    const MotionTicks& t = f.ticks;
    if (ticked(t, moon) && years > 2.0) lines.push_back("WITH THE MOON SELECTED THE MAXIMUM PERIOD IS 2 YEARS");
    // The Moon is left out because its own limit is stricter. Chiron is not counted either, so it
    // may be drawn over more than 100 years.
    const bool inner = ticked(t, sun) || ticked(t, earth) || ticked(t, venus) || ticked(t, mercury) ||
                       ticked(t, mars) || ticked(t, vesta) || ticked(t, pallas) || ticked(t, ceres) ||
                       ticked(t, juno);
    if (years > 100.0 && inner)
        lines.push_back("ONLY THE PLANETS FROM JUPITER CAN BE USED WITH PERIODS GREATER THAN 100 YEARS");
    if (years > 2000.0) lines.push_back("THE MAXIMUM PERIOD IS 2000 YEARS");
    // The last position drawn can lie one step after the end date, so the last end date
    // the frame takes depends on the bodies ticked. Both dates are named as the frame reads
    // its dates, in the Gregorian calendar.
    const double step = motion_step_days(t);
    // start and end were computed from clamped years, so a year of 12000 would pass for 9999. The
    // unclamped years are therefore tested as well.
    const bool years_in_reach = std::abs(part(f.start_year)) <= kYearLimit && std::abs(part(f.end_year)) <= kYearLimit;
    if (!years_in_reach || !julian_day_served(start) || !julian_day_served(end + step))
        lines.push_back("THE PERIOD MUST LIE WITHIN THE DATES THE PLANETARY TABLES SERVE: " +
                        served_days_text(kFirstServedJulianDay, last_end_day(step), "G") + ", with the bodies ticked");
    return lines;
}

// The date parts go through the same rounding and clamping as in check_dates. The rotations are
// not rounded to whole numbers.
MotionSettings motion_settings(const MotionFrame& f) {
    MotionSettings s;
    s.view = f.view;
    s.start_day = small(part(f.start_day), 9999.0);
    s.start_month = small(part(f.start_month), 9999.0);
    s.start_year = small(part(f.start_year), kYearLimit);
    s.end_day = small(part(f.end_day), 9999.0);
    s.end_month = small(part(f.end_month), 9999.0);
    s.end_year = small(part(f.end_year), kYearLimit);
    s.ticks = f.ticks;
    s.rot_x = to_single(val(f.rot_x));
    s.rot_y = to_single(val(f.rot_y));
    s.rot_z = to_single(val(f.rot_z));
    return s;
}

bool motion_date_field_refused(MotionDateField field, const std::string& text, Messages& messages) {
    switch (field) {
    case MotionDateField::day:
        return check_day_field(text, true, messages);
    case MotionDateField::month:
        return check_month_field(text, true, messages);
    case MotionDateField::year:
        break;
    }
    // Only blankness is looked at for a year here; whether the tables reach it is left to
    // check_dates.
    return check_not_blank_field(text, true, messages);
}

bool display_motion(const MotionFrame& frame, DisplayState& display,
                  ChartWindowState& window, MotionFrameHooks& hooks,
                  MotionSettings& drawn) {
    display.chart_key = "plan display";
    const std::vector<std::string> faults = check_dates(frame);
    if (!faults.empty()) {
        hooks.show_errors(faults);
        return false;
    }
    hooks.load_planetary_motion_options();
    // `drawn` is written after the check has passed, so a refused frame leaves the settings of the
    // previous drawing as they were.
    drawn = motion_settings(frame);
    display.chart_key = "planets motion";
    // screen_display takes no arguments, so the mode, the output and the colours are set before it
    // is called. A refused frame returns above and leaves these modes untouched.
    window.motion_mode = true;
    display.print_to_printer = false;
    hooks.load_colour_sets();
    window.flags.adjust_time_allowed = false;
    window.flags.aspect_pattern_mode = false;
    window.chart_popup_allowed = false;
    hooks.screen_display();
    return true;
}

}  // namespace velmorak
