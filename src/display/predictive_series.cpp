/*
 * Plans and draws a series of two-chart pages around one radix: transits, progressions and
 * biography charts. predictive_pages expands the ticked choices into a flat list, view by view;
 * print_predictive_series then takes each page, writes the needed moments into chart slots, sets
 * the request and options, and calls draw_page. The slots carry the shared state: the active slot
 * holds the radix, 0 the epoch, 9 the chosen moment, 10 the transit and 11 the derived moment.
 * Slot 11 is rewritten from page to page, so a page must be drawn before the next is prepared.
 */
#include "display/predictive_series.h"

#include "common/event_time.h"
#include "common/slot_columns.h"
#include "common/time_zones.h"
#include "core/angles.h"

#include <cmath>
#include <numbers>

namespace velmorak {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Mean lengths in days: the sidereal month measures the Moon against the stars, the synodic month
// against the Sun.
constexpr double kSiderealMonth = 27.32166;
constexpr double kSynodicMonth = 29.53059;
constexpr double kYear = 365.25;

// A row ties a tick box, reached through a member pointer, to its world view. The order of the
// rows in kViews is the order of the pages.
struct ViewEntry {
    bool PredictiveChoices::*box;
    const char* world_view;
    bool progressions;
};
constexpr ViewEntry kViews[] = {
    {&PredictiveChoices::geo, "Geocentric", true},
    {&PredictiveChoices::hermetic, "Tychonic", true},
    {&PredictiveChoices::lemniscate, "Lemnicentric", false},
    {&PredictiveChoices::geo_helio, "Geo/Helio", false},
    {&PredictiveChoices::helio, "Heliocentric", false},
};

// The double wheels of a transit or biography chart in a view.
std::vector<const char*> chart_keys(const std::string& view) {
    // Geo/Helio is the one view that yields two pages per choice; the Tychonic view falls through
    // to the geocentric wheel.
    if (view == "Lemnicentric") return {"lemni_double"};
    if (view == "Heliocentric") return {"helio_double"};
    if (view == "Geo/Helio") return {"geo_helio_double", "helio_geo_double"};
    return {"geo_double"};
}

PredictivePage page_of(char kind) {
    PredictivePage page;
    page.kind = kind;
    return page;
}

PredictivePage biography_page(bool prenatal, std::int16_t comparison) {
    PredictivePage page = page_of('B');
    page.prenatal = prenatal;
    page.comparison = comparison;
    return page;
}

}  // namespace

// Within a view the order is transit, progressions, transits to progressions, prenatal and then
// lifetime charts. The choices multiply: Secondary and OD ticked with both directions give four
// progression pages in each of the geocentric and Tychonic views.
std::vector<PredictivePage> predictive_pages(const PredictiveChoices& c, bool has_epoch) {
    std::vector<PredictivePage> pages;
    for (const ViewEntry& view : kViews) {
        if (!(c.*view.box)) continue;
        // Takes the page by value and stamps the view and key on it, so one template can be pushed
        // once per wheel without changing the caller's page.
        auto add = [&](PredictivePage page) {
            page.world_view = view.world_view;
            for (const char* key : chart_keys(page.world_view)) {
                page.chart_key = key;
                pages.push_back(page);
            }
        };
        if (c.transit) add(page_of('T'));
        // Progressed charts are drawn in the geocentric and Tychonic views only.
        auto progressions = [&](char kind) {
            if (!view.progressions) return;
            const std::pair<bool, const char*> methods[] = {
                {c.secondary, "Secondary"}, {c.solar_arc, "Solar Arc"}, {c.od, "OD"}};
            for (const auto& [ticked, method] : methods) {
                if (!ticked) continue;
                for (const auto& [on, direction] : {std::pair{c.forward, 1}, std::pair{c.backward, -1}}) {
                    if (!on) continue;
                    PredictivePage page = page_of(kind);
                    page.world_view = view.world_view;
                    page.chart_key = "geo_double";
                    page.progression_method = method;
                    page.direction = static_cast<std::int16_t>(direction);
                    page.prenatal = kind == 'P';
                    pages.push_back(page);
                }
            }
        };
        if (c.progression) progressions('P');
        if (c.transit_to_progression) progressions('Q');
        // Without an epoch no biography page is made, not even one that compares with the birth
        // chart alone.
        if (!has_epoch) continue;
        // The biography charts: each direction, ratio and projection of a comparison.
        auto directions = [&](bool prenatal, std::int16_t comparison) {
            // Each row holds the tick, the time direction and the sign of counting. Time direction
            // 1 counts from the epoch, 2 and 3 from the birth; only the third row counts
            // backwards. Two directions, two ratios and both projections make 2 * 2 * 2 = 8 pages
            // for a comparison, or 16 in the Geo/Helio view.
            const std::tuple<bool, std::int16_t, std::int16_t> dirs[] = {
                {c.eb, 1, 1}, {c.be, 3, -1}, {c.bf, 2, 1}};
            for (const auto& [on, time_direction, direction] : dirs) {
                if (!on) continue;
                for (int k = 1; k <= 5; ++k) {
                    if (!c.ratios[static_cast<std::size_t>(k - 1)]) continue;
                    for (const auto& [projected, projection] : {std::pair{c.linear_time, 1}, std::pair{c.linear_angle, 2}}) {
                        if (!projected) continue;
                        PredictivePage page = biography_page(prenatal, comparison);
                        page.direction = direction;
                        page.time_direction = time_direction;
                        page.ratio_kind = k;
                        page.projection = static_cast<std::int16_t>(projection);
                        add(page);
                    }
                }
            }
        };
        // Comparison 2 sets the birth chart and 3 the epoch chart against the moment;
        // biography_pair turns these numbers into slots.
        if (c.prenatal) {
            if (c.birth) directions(true, 2);
            if (c.epoch) directions(true, 3);
        }
        if (c.lifetime) {
            if (c.ab) directions(false, 1);
            // Birth and epoch charts against the moment itself, in real time.
            if (c.birth) add(biography_page(false, 2));
            if (c.epoch) add(biography_page(false, 3));
        }
    }
    return pages;
}

double precession_period_days(double t) {
    // The divisor is the general precession in arcseconds per century, t in Julian centuries. The
    // result is the time for one degree, not for a full circle: 3600 / 5029.0966 centuries, which
    // at t = 0 is about 26145.85 days or 71.6 years.
    return kYear * 360000.0 / (5029.0966 + 2.22226 * t - 0.000042 * t * t);
}

double biography_time_ratio(int ratio_kind, double p) {
    switch (ratio_kind) {
    case 1: return 7.0 * kYear / kSiderealMonth;
    case 2: return p / 10.0 / kSiderealMonth;
    case 3: return 7.0 * kYear / kSynodicMonth;
    case 4: return p / 9.0 / kSynodicMonth;
    case 5: return p / kYear / 0.75;
    default: return 1.0;
    }
}

// Maps a moment of life to a prenatal one. The linear projection divides the age by the ratio:
// with kind 1, an age of 2556.75 days lies 27.32 days from the base. Projection 2 instead looks
// for the moment whose Sun or Moon arc corresponds to that age, by repeated correction. On false,
// moment may hold a trial value and must not be used.
bool prenatal_moment(const PrenatalMomentInputs& in, double& moment) {
    const double base = in.time_direction == 1 ? in.epoch : in.birth;
    const double d = in.direction;
    moment = base + d * (in.lifetime - in.birth) / in.time_ratio;
    if (in.projection != 2) return true;

    // The reference positions: the epoch's for "Epoch to Birth", else the birth's.
    const auto [sun_ref, moon_ref] = in.sun_moon(in.time_direction == 1 ? in.epoch : in.birth);
    const int k = in.ratio_kind;
    // The cycle the arc is counted in: the month of the Moon's motion, or the year of
    // the Sun's.
    const double cycle = k == 1 || k == 2 ? kSiderealMonth : k == 3 || k == 4 ? kSynodicMonth : kYear;
    // x is a trial lifetime moment. Each pass maps it to a prenatal moment, converts the arc found
    // there back into a lifetime, and shifts x by the amount still missing.
    double x = in.lifetime;
    for (int step = 0; step < 50; ++step) {
        const double p = base + d * (x - in.birth) / in.time_ratio;
        const auto [sun, moon] = in.sun_moon(p);
        double a = 0.0;
        if (k == 1 || k == 2) a = signed_difference_rad(moon, moon_ref);
        else if (k == 3 || k == 4)
            a = signed_difference_rad(signed_difference_rad(moon, sun), signed_difference_rad(moon_ref, sun_ref));
        else a = signed_difference_rad(sun, sun_ref);
        // The arc is turned to the direction of counting, so that going forward it is never
        // negative and going backward never positive.
        if (d > 0 && a < 0) a += kTwoPi;
        if (d < 0 && a > 0) a -= kTwoPi;
        // Whole cycles: the count that brings the arc nearest the elapsed prenatal time.
        const double elapsed = p - base;
        // With a synodic cycle, 70 days elapsed and an arc of 0.37 cycles, 70 / 29.53 - 0.37 is
        // about 2.0, so two whole cycles are added. If cycles and arc together still miss the
        // elapsed time by six days or more, the count is not trusted and the search fails.
        const double n = std::round(elapsed / cycle - a / kTwoPi);
        if (std::fabs((kTwoPi * n + a) * cycle / kTwoPi - elapsed) >= 6.0) return false;
        const double r = n + a / kTwoPi;
        double lifetime = 0.0;
        switch (k) {
        case 1:
        // Counting backwards, r and d are both negative, so their product still leads to a
        // lifetime after the birth.
        case 3: lifetime = in.birth + d * 7.0 * kYear * r; break;
        case 2: lifetime = in.birth + d * in.precession_period * r / 10.0; break;
        case 4: lifetime = in.birth + d * in.precession_period * r / 9.0; break;
        default: lifetime = in.birth + d * in.precession_period * r / 0.75; break;
        }
        const double g = in.lifetime - lifetime;
        moment = p;
        // The tolerance is a little under one second.
        if (std::fabs(g) < 0.00001) return true;
        x += g;
    }
    return false;
}

bool biography_pair(bool prenatal, std::int16_t comparison, std::int16_t active_slot, std::int16_t& first,
                    std::int16_t& second) {
    // Fills in the inner and outer slots. Prenatal pages put slot 11 outside, around the radix or
    // the epoch; lifetime pages put slot 9 outside, around slot 11, the radix or the epoch. A
    // prenatal comparison of 1 would set slot 11 against itself, so it returns false and leaves
    // both arguments untouched.
    if (prenatal) {
        if (comparison == 1) return false;
        first = comparison == 2 ? active_slot : 0;
        second = 11;
        return true;
    }
    first = comparison == 1 ? 11 : comparison == 2 ? active_slot : 0;
    second = 9;
    return true;
}

namespace {

// Writes a moment into a slot's date and time in the zone of the zone text, with the
// calendar of `calendar`.
void write_moment(ChartSlots& slots, std::int16_t slot, double jd, const ZoneText& zone, const std::string& calendar) {
    namespace c = slot_column;
    auto& s = slots.columns(slot);
    EventTimeFields fields = event_time_fields(s);
    fields.F_gj = calendar;
    // zone_hours counts positive to the west, so it is subtracted: with 5, noon becomes 07:00;
    // with -1 it becomes 13:00.
    write_local_moment(fields, jd - zone.zone_hours / 24.0);
    store_event_time_fields(fields, s);
    // Written after the store, so that these columns describe the zone the clock time was just
    // formed in. Daylight time is off because zone_hours alone made the shift.
    s[c::F_gj] = calendar;
    s[c::F_time_zone] = zone.trigraph;
    s[c::F_lz] = "Z";
    s[c::F_med_deg] = std::to_string(zone.meridian_degrees);
    s[c::F_med_ew] = zone.side;
    s[c::F_med_min] = std::to_string(zone.meridian_minutes);
    s[c::F_dst] = "0";
}

}  // namespace

// Returns how many pages were left out because their prenatal moment could not be found; pages
// lost to cancelling are not counted.
int print_predictive_series(PredictiveSeriesContext& c, const PredictiveChoices& choices,
                            const std::vector<PredictivePage>& pages) {
    namespace col = slot_column;
    ChartSlots& slots = c.slots;
    const std::int16_t active = slots.active_slot;
    const ZoneText zone = parse_zone_text(choices.time_zone);
    const std::string calendar = slots.at(col::F_gj, active);
    c.options.predictive_zone_text = zone.trigraph;
    // The world view makes the Tychonic pages; the geocentric outer ring stays geocentric.
    c.request.tychonic_view = false;

    // The epoch of the biography charts, in the zone of the chosen moment.
    bool epoch_made = false;
    // Made on first need and at most once, so a series without biography pages leaves slot 0
    // alone.
    auto make_epoch = [&] {
        if (epoch_made) return;
        make_epoch_slot(slots, active, 0);
        slots.at(col::F_Event, 0) = "Epoch";
        convert_event_to_zone(slots.columns(0), zone.trigraph);
        slots.at(col::F_time_zone, 0) = zone.trigraph;
        epoch_made = true;
    };
    double precession = 0.0;
    auto precession_period = [&] {
        // Zero means not yet calculated. The radix is the same for the whole series, so one value
        // serves every page.
        if (precession == 0.0) precession = precession_period_days(c.radix_time_te());
        return precession;
    };

    int left_out = 0;
    int number = 0;
    const int count = static_cast<int>(pages.size());
    for (const PredictivePage& page : pages) {
        ++number;
        if (c.progress && !c.progress(number, count)) break;
        c.request.double_chart_flags = {true, true};
        switch (page.kind) {
        case 'T':
            slots.first_chart_slot = active;
            slots.second_chart_slot = 10;
            slots.at(col::F_Event, 10) = "Transit";
            slots.at(col::F_Version, 10).clear();
            c.request.double_chart_kind = "T";
            break;
        case 'P':
        case 'Q': {
            const double t = c.julian_day(9);
            const double b = c.julian_day(active);
            // A day stands for a year: 30 tropical years after the birth give a moment 30 days
            // after it, or 30 days before it with direction -1. OD takes the chosen moment itself,
            // so its direction does not enter here.
            const double p = page.progression_method == "OD" ? t : b + page.direction * (t - b) / 365.2422;
            slots.at(col::F_Event, 11) = "Progressed:";
            write_moment(slots, 11, p, zone, calendar);
            if (page.kind == 'P') {
                // Kind P sets the progressed chart around the radix; kind Q makes it the inner
                // chart with the chosen moment outside.
                slots.first_chart_slot = active;
                slots.second_chart_slot = 11;
            } else {
                slots.at(col::F_Event, 9) = "Trans. of Prog.:";
                slots.first_chart_slot = 11;
                slots.second_chart_slot = 9;
            }
            // The radix from which calculate_bi_wheel_chart has a progressed chart worked out.
            slots.predictive_slot = active;
            c.request.double_chart_kind = "P";
            c.options.prenatal_or_own_chart = page.kind == 'P';
            c.options.predictive_direction = page.direction;
            c.options.progression_method = page.progression_method;
            break;
        }
        default: {
            make_epoch();
            PrenatalMomentInputs in;
            in.birth = c.julian_day(active);
            in.epoch = c.julian_day(0);
            in.lifetime = c.julian_day(9);
            in.direction = page.direction;
            in.time_direction = page.time_direction;
            in.ratio_kind = page.ratio_kind;
            in.projection = page.projection;
            if (page.ratio_kind > 0) {
                in.precession_period = precession_period();
                in.time_ratio = biography_time_ratio(page.ratio_kind, in.precession_period);
            }
            in.sun_moon = c.sun_moon;
            double moment = 0.0;
            // The continue belongs to the page loop, so a page without a moment is counted and
            // never reaches draw_page.
            if (!prenatal_moment(in, moment)) {
                ++left_out;
                continue;
            }
            // The prenatal moment: a copy of the chosen moment's slot at its own time,
            // written on the clock of that slot's zone.
            for (int k = 2; k < ChartSlots::kColumnCount; ++k) slots.at(k, 11) = slots.at(k, 9);
            slots.at(col::F_Event, 11) = "Prenatal";
            write_moment(slots, 11, moment, zone, slots.at(col::F_gj, 9));
            std::int16_t first = -1, second = 9;
            // The result can be ignored because predictive_pages makes prenatal pages with
            // comparisons 2 and 3 only.
            biography_pair(page.prenatal, page.comparison, active, first, second);
            slots.first_chart_slot = first;
            slots.second_chart_slot = second;
            c.request.double_chart_kind = "B";
            c.options.prenatal_or_own_chart = page.prenatal;
            c.options.prenatal_time_direction = page.time_direction;
            c.options.predictive_direction = page.direction;
            c.options.time_ratio = page.ratio_kind;
            c.options.time_projection = page.projection;
            break;
        }
        }
        c.draw_page(page);
    }
    return left_out;
}

}  // namespace velmorak
