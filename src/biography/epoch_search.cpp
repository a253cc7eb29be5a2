#include "biography/epoch_search.h"

#include "common/calendar_text.h"
#include "common/event_time.h"
#include "core/angle_text.h"
#include "core/angles.h"
#include "core/legacy_numeric.h"

#include <cmath>

namespace velmorak {

namespace {

constexpr double kSiderealMonth = 27.32;
constexpr double kSynodicMonth = 29.53;
constexpr double kDegreesPerRadian = 57.29577951308238;

// The chart of one slot with only what the epoch needs: the Sun, the Moon's longitude
// and the houses, the series in full.
void calculate(EpochSearchContext& c, const SlotColumns& slot) {
    auto& sw = c.state.calculation_switches;
    sw.planets = 0;
    sw.sun = -1;
    sw.moon_longitude = -1;
    sw.moon_latitude = 0;
    sw.moon_distance = 0;
    sw.moon_node = 0;
    sw.series_level = 1;
    calculate_chart(c.state, slot, 0, c.inputs);
}

double sun(const EpochSearchContext& c) { return c.state.position_lists.geo_longitudes[1]; }
double moon(const EpochSearchContext& c) { return c.state.position_lists.geo_longitudes[2]; }
double ascendant(const EpochSearchContext& c) { return c.state.houses.ascendant; }

// Moves the slot's moment by a signed number of days.
void move_by_days(SlotColumns& slot, double days) {
    const DaysHms s = split_days_hms(days);
    add_to_event_time(slot, DateTimeParts{0, 0, s.days, s.hours, s.minutes, s.seconds, s.milliseconds});
}

// Steps the slot's moment by -f / rate days until the angle f (radians, -pi to pi)
// is within the tolerance. `f` is the angle at the slot's present moment; `angle`
// reads it from a fresh chart of the slot. False when the limit is reached first.
// `moved` tells whether the state now holds the chart of the slot's final moment.
template <typename Angle>
bool approach(EpochSearchContext& c, SlotColumns& slot, double f, Angle angle, bool& moved) {
    moved = false;
    for (int step = 0; std::fabs(f) > kEpochTolerance; ++step) {
        if (step == kEpochApproachLimit) return false;
        move_by_days(slot, -f / kEpochApproachRate);
        calculate(c, slot);
        moved = true;
        f = angle();
    }
    return true;
}

std::string phase_word(double moon_longitude, double sun_longitude) {
    return signed_difference_rad(moon_longitude, sun_longitude) > 0 ? " WAXING" : " WANING";
}

std::string horizon_word(double moon_longitude, double ascendant_longitude) {
    return signed_difference_rad(moon_longitude, ascendant_longitude) <= 0 ? " ABOVE" : " BELOW";
}

std::string date_and_clock(const EpochSearchContext& c, const SlotColumns& s) {
    return format_date_text(s[15], s[16], s[17], c.text_options) + "  " +
           upper_case(format_clock_time_ms(s[19], s[20], s[21], s[22], c.text_options));
}

// " AS", the Ascendant, two blanks, the Moon's glyph, a blank and its position.
std::string angles_text(const EpochSearchContext& c) {
    return "AS" + format_zodiac_position_dm(ascendant(c), c.sign_mode) + "  " +
           c.state.position_lists.geo_glyphs[2] + " " + format_zodiac_position_dm(moon(c), c.sign_mode);
}

// Columns 6 to 14 of the slot (place, latitude, longitude) from its epoch place.
void stand_at_epoch_place(SlotColumns& slot, const SlotColumns& from) {
    for (int c = 6; c <= 14; ++c) slot[c] = from[c + 23];
}

}  // namespace

std::string lunar_months_caption(const EpochMonths& months) {
    return std::to_string(-months.count) + (months.sidereal ? " Sidereal Months" : " Synodic Months");
}

std::string epoch_day_count_text(double days) { return str(vb_int(10.0 * days) / 10.0); }

void rewrite_as_greenwich_time(SlotColumns& slot) {
    double hours_west = 0.0;
    if (slot[24] != "Z" && slot[24] != "M") {
        hours_west = (val(slot[11]) + val(slot[13]) / 60.0 + val(slot[14]) / 3600.0) / 15.0;
        if (slot[12] == "E") hours_west = -hours_west;
    } else {
        double meridian = (val(slot[25]) + val(slot[27]) / 60.0) / 15.0;
        if (slot[26] == "E") meridian = -meridian;
        hours_west = meridian - val(slot[28]);
    }
    const DaysHms s = split_days_hms(hours_west / 24.0);
    slot[24] = "Z";
    slot[25] = "0";
    slot[26] = "W";
    slot[27] = "0";
    slot[28] = "0";
    add_to_event_time(slot, DateTimeParts{0, 0, s.days, s.hours, s.minutes, s.seconds, s.milliseconds});
}

bool list_epoch_dates(EpochSearchContext& c, ChartSlots& slots, const EpochMonths& months, EpochResults& r) {
    r = EpochResults{};
    r.months = months;
    r.months_caption = lunar_months_caption(months);
    // Only the Sun, the Moon's longitude and the houses.
    c.inputs.parts = kChartCore;
    c.inputs.parts.moon = true;
    c.inputs.parts.houses = true;
    c.inputs.moon_node = c.inputs.moon_peri = c.inputs.chiron = c.inputs.asteroids = 0;
    c.inputs.quaoar = c.inputs.sedna = c.inputs.stars_in_charts = 0;
    c.inputs.show_part_of_fortune = c.inputs.extra_point = 0;

    // The birth.
    const SlotColumns& birth = slots.columns(kEpochBirthSlot);
    calculate(c, birth);
    const double birth_jd = c.state.time.chart_julian_day;
    const double birth_sun = sun(c);
    const double birth_moon = moon(c);
    const double birth_ascendant = ascendant(c);
    const double birth_descendant = birth_ascendant + kPi;
    const bool waxing = signed_difference_rad(birth_moon, birth_sun) > 0;
    const bool above = signed_difference_rad(birth_moon, birth_ascendant) <= 0;
    const std::string birth_words = phase_word(birth_moon, birth_sun) + horizon_word(birth_moon, birth_ascendant);
    r.texts[1] = date_and_clock(c, birth) + " " + angles_text(c) + birth_words;

    // The index date, at the epoch place.
    SlotColumns& index = slots.columns(kEpochIndexSlot);
    index = birth;
    index[1] = "Epoch";
    stand_at_epoch_place(index, birth);
    const double month_days = months.sidereal ? kSiderealMonth : kSynodicMonth;
    add_to_event_time(index, DateTimeParts{0, 0, to_int16(-vb_int(month_days * months.count)), 0, 0, 0, 0});
    calculate(c, index);
    bool moved = false;
    const double birth_elongation = signed_difference_rad(birth_sun, birth_moon);
    const auto index_angle = [&] {
        return months.sidereal ? signed_difference_rad(moon(c), birth_moon)
                               : signed_difference_rad(birth_elongation, signed_difference_rad(sun(c), moon(c)));
    };
    if (!approach(c, index, index_angle(), index_angle, moved)) return false;
    const double index_jd = c.state.time.chart_julian_day;
    const double index_moon = moon(c);
    const double index_te = c.state.time.time_te[0];
    r.texts[2] = date_and_clock(c, index) + " (" + epoch_day_count_text(birth_jd - index_jd) + ") " +
                 angles_text(c) + birth_words;

    // The four candidates, each from the index moment.
    for (int k = 1; k <= 4; ++k) {
        const bool on_ascendant = k <= 2;
        const double target = on_ascendant ? birth_ascendant : birth_descendant;
        SlotColumns& candidate = slots.columns(kEpochIndexSlot + k);
        candidate = index;
        stand_at_epoch_place(candidate, index);
        double f = signed_difference_rad(index_moon, target);
        if (k == 2 || k == 4) f = f > 0 ? f - kTwoPi : f + kTwoPi;
        const auto angle = [&] { return signed_difference_rad(moon(c), target); };
        if (!approach(c, candidate, f, angle, moved)) return false;
        if (!moved) calculate(c, candidate);
        const double te = c.state.time.time_te[0];
        // The rule: a waxing Moon takes its epoch on the Ascendant, a waning one on the
        // Descendant; after the index date when above and waxing or below and waning.
        if (on_ascendant == waxing && ((te > index_te && above == waxing) || (te < index_te && above != waxing)))
            r.rule_candidate = k;

        const double asc = ascendant(c);
        r.differences[k] = signed_difference_rad(birth_moon, asc) * kDegreesPerRadian;
        r.differences[k + 4] = signed_difference_rad(birth_moon, asc + kPi) * kDegreesPerRadian;
        const std::string words = phase_word(moon(c), sun(c)) + horizon_word(moon(c), asc) +
                                  (te > index_te ? " SHORTER" : " LONGER");
        const std::string angles = angles_text(c);
        const double candidate_jd = c.state.time.chart_julian_day;
        rewrite_as_greenwich_time(candidate);
        r.texts[2 + k] = date_and_clock(c, candidate) + " (" + epoch_day_count_text(index_jd - candidate_jd) + ") " +
                         angles + words;
    }
    r.converged = true;
    return true;
}

}  // namespace velmorak
