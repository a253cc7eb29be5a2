#pragma once
// The printed series of predictive bi-wheels for one chosen moment: for every chosen
// world view the transit chart, the progressed charts and the transits to them, and the
// prenatal and lifetime biography charts, one page each (two for Geo/Helio). The pages
// are listed first (predictive_pages), so the print knows their count for its progress
// and an empty choice is refused before a print job starts; each page then fills the
// chart slots and the predictive options and hands the double wheel to the caller.
//
// Slots: the active event is the radix; 9 holds the chosen moment at the event's
// place, 10 the same moment at the transit place, 11 the progressed or prenatal moment
// (rewritten before each page that uses it), 0 the event's epoch for the biography
// charts.

#include "data/chart_slots.h"
#include "display/double_chart_request.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmorak {

class Messages;

// The choices of the predictive print window, as the series reads them.
struct PredictiveChoices {
    bool geo = true, hermetic = false, lemniscate = false, geo_helio = false, helio = false;
    bool transit = false;
    bool progression = false, transit_to_progression = false;
    bool secondary = true, solar_arc = false, od = false;
    bool forward = true, backward = false;
    bool prenatal = false, lifetime = false;
    bool birth = false, epoch = false, ab = false;
    bool eb = true, be = false, bf = false;
    std::array<bool, 5> ratios{true, false, false, false, false};  // tr1 .. tr5
    bool linear_time = false, linear_angle = true;
    std::string time_zone = "GMT +0     0";
};

// One page of the series.
struct PredictivePage {
    std::string world_view;       // "Geocentric", "Tychonic", "Lemnicentric", "Geo/Helio", "Heliocentric"
    std::string chart_key;        // "geo_double", "lemni_double", "helio_double", "geo_helio_double", "helio_geo_double"
    char kind = 'T';              // 'T' transit, 'P' progression, 'Q' transits to a progression, 'B' biography
    std::string progression_method;
    std::int16_t direction = 1;   // 1 forward, -1 backward
    bool prenatal = false;        // a prenatal biography chart
    std::int16_t comparison = 0;  // 1 prenatal (lifetime only), 2 birth, 3 epoch
    std::int16_t time_direction = 0;  // 0 none, 1 epoch to birth, 2 birth forward, 3 birth to epoch
    int ratio_kind = 0;           // 0 none, 1 .. 5
    std::int16_t projection = 1;  // 1 mean, 2 true
};

// The pages of a choice, in print order. Biography pages only when the event has a
// stored epoch; no page for "Primary", which is not offered.
std::vector<PredictivePage> predictive_pages(const PredictiveChoices& choices, bool has_epoch);

// The precession period: days in which the equinox precesses one degree at T (Julian
// centuries of dynamical time from J2000).
double precession_period_days(double time_te);

// The time ratio (days of life per prenatal day) of a ratio kind 1..5.
double biography_time_ratio(int ratio_kind, double precession_period);

// What a biography chart needs to find its prenatal moment.
struct PrenatalMomentInputs {
    double birth = 0.0;     // B: Julian day (UT) of the event
    double epoch = 0.0;     // E: of its epoch
    double lifetime = 0.0;  // T: of the chosen moment
    std::int16_t direction = 1;
    std::int16_t time_direction = 1;
    int ratio_kind = 1;
    double time_ratio = 1.0;
    double precession_period = 26146.0;
    std::int16_t projection = 1;
    // Geocentric Sun and Moon longitudes (radians) at a Julian day (UT).
    std::function<std::pair<double, double>(double jd)> sun_moon;
};

// The prenatal moment; false when the true projection finds none (its revolution
// count lies more than 6 days off, or 50 steps leave it more than 1e-5 day out).
bool prenatal_moment(const PrenatalMomentInputs& in, double& moment);

// The inner and outer slots of a biography chart; false for a prenatal chart compared
// with the prenatal chart (which the series never asks for).
bool biography_pair(bool prenatal, std::int16_t comparison, std::int16_t active_slot, std::int16_t& first,
                    std::int16_t& second);

// What the series works with.
struct PredictiveSeriesContext {
    ChartSlots& slots;
    DoubleChartRequest& request;
    PredictiveOptions& options;
    // The Julian day (UT) of a slot's event.
    std::function<double(std::int16_t slot)> julian_day;
    // T of the active event's chart, for the precession period.
    std::function<double()> radix_time_te;
    std::function<std::pair<double, double>(double jd)> sun_moon;
    // Draws one page: the world view, the double wheel's key, and the page ended.
    std::function<void(const PredictivePage& page)> draw_page;
    // Before each page (number from 1, and the count): false stops the series.
    std::function<bool(int page, int count)> progress;
};

// Prints the pages; returns how many biography charts were left out because their
// true projection found no moment.
int print_predictive_series(PredictiveSeriesContext& context, const PredictiveChoices& choices,
                            const std::vector<PredictivePage>& pages);

}  // namespace velmorak
