#pragma once
// The phenomena of the ephemeris pages: what the sample window shows around its
// middle sample (aspects between the bodies, heliocentric aspects to the planets' own
// nodes and perihelia, sign ingresses, stations) and the eclipses around a period,
// each kept as its time and a ready-made text of chart-font characters.
//
// The monthly ephemeris lists every phenomenon found in the plain forms ("A X B",
// "A X B" + node or perihelion mark, "A" + ingress mark + sign, "A R", "A D"); the star
// calendar keeps only its own selection (conjunctions, oppositions and squares of the
// geocentric bodies, a planet's passages of its own node and perihelion) in forms
// with separators and the special marks of the Moon's node and perigee, and puts the
// ingresses into a list of their own.

#include "ephemeris/ephemeris_samples.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmorak {

struct AspectSet;
struct CalculationState;

struct MonthPhenomenon {
    double time = 0.0;  // Julian day, Universal Time
    std::string text;   // chart-font characters
};
using MonthPhenomena = std::vector<MonthPhenomenon>;

// Fixed characters of the chart font in the texts.
namespace month_mark {
inline constexpr unsigned char ascending_node = 176, descending_node = 177, perihelion = 180;
inline constexpr unsigned char solar_eclipse = 190, lunar_eclipse = 191, conjunction = 192;
inline constexpr unsigned char sun_conjunct_rising = 230, sun_conjunct_falling = 231;
inline constexpr unsigned char node_square_north = 232, node_square_south = 233;
inline constexpr unsigned char separator = 234, aphelion = 242, perigee = 243, ingress = 251;
}  // namespace month_mark

struct MonthSearchSettings {
    const AspectSet& aspects;
    // The Moon's node and perigee options of the option set (0 off).
    std::int16_t moon_node = 0;
    std::int16_t moon_peri = 0;
    // Entries 1..12: where the signs of the current zodiac begin, degrees.
    const std::array<float, 13>& sign_boundaries;
    // The star calendar's selection and texts.
    bool star_calendar = false;
};

// One zero crossing of the window's values: its time and whether the values rise there.
struct WindowCrossing {
    bool found = false;
    double time = 0.0;
    bool rising = false;
};

// The zero crossings of the window's values within one step of the middle sample,
// [sample 2, sample 4) along the run. The sample window's own search follows one root
// from the middle sample; where the quantity turns inside the window (a station of
// Mercury close to a sign boundary or an aspect) it may cross zero on both sides of
// the turning point, and each side is searched on its own with the direction it
// moves there. The caller has written and unwrapped the five values.
std::vector<WindowCrossing> window_crossings(SampleWindow& window);

// Searches the window of `samples` around its middle sample and appends what it finds:
// ingresses of the star calendar to `ingresses`, everything else to `main`. With
// `crossings` false only the stations are searched: the aspects and ingresses are
// searched within one step either side of the middle sample, so on every second
// step, while a turning point shows only within about half a step of it, so the
// stations are searched on every step (a station seen again on the next step is
// listed once). Stations are searched in geocentric and lemnicentric windows of the
// monthly ephemeris only.
void search_month_phenomena(EphemerisSamples& samples, const MonthSearchSettings& settings, bool crossings,
                            MonthPhenomena& main, MonthPhenomena& ingresses);

// The phenomena of [start, end) of one world view, found day by day at 0 h UT as the
// monthly pages find them (stations on every step, crossings on every second), with
// the eclipses of the period when `eclipses` is set, ordered by time; for runs that
// need the list without the pages. `state` is the calculation `calculate` fills.
MonthPhenomena search_period_phenomena(CalculationState& state, const PositionCalculation& calculate,
                                       const MonthSearchSettings& settings, SampleKind kind, double start,
                                       double end, bool eclipses);

struct EclipseFound {
    double time = 0.0;  // greatest eclipse, Julian day UT
    bool lunar = true;
    std::string type;   // lunar "T", "P", "PN"; solar "T", "A", "AT", "P"
};

// Every lunar eclipse from `from` on, up to and including the first whose time plus one
// day reaches `to`, then every solar one the same way.
std::vector<EclipseFound> collect_eclipses(CalculationState& state, double from, double to);

// The eclipses of a long period walked a piece at a time, as one chain of searches per
// kind: each search starts one day after the eclipse before it, so what is found does
// not depend on where the pieces begin. The first searches start two days before the
// period (a search passes over an eclipse less than a day ahead of its start) and what
// they find before the period is dropped.
class EclipseChain {
public:
    explicit EclipseChain(double from);
    // The eclipses not yet returned that lie before `to`, lunar ones first; with
    // `first_after` also the first of each kind at or after `to`.
    std::vector<EclipseFound> until(CalculationState& state, double to, bool first_after);

private:
    struct Kind {
        bool lunar = true;
        double search_from = 0.0;
        bool pending = false;  // `next` is found and not yet returned
        EclipseFound next;
    };
    double from_;
    std::array<Kind, 2> kinds_;
};

// The eclipses of a period [start, end) for a page's list, from 90 days before its
// start (the page drops what lies before its months and keeps later ones for later
// months): the Moon's or the Sun's glyph, the eclipse mark and the type, with
// separators on the star calendar.
void find_month_eclipses(CalculationState& state, double start, double end, const std::string& sun_glyph,
                         const std::string& moon_glyph, bool star_calendar, MonthPhenomena& list);

// Orders a list by time; entries of one time keep the order they were found in.
void sort_month_phenomena(MonthPhenomena& list);

}  // namespace velmorak
