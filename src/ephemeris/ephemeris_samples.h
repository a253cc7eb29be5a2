#pragma once
// The sample window of the ephemeris pages: five equally spaced samples of the body
// longitudes of one world view, filled at a starting time and then moved one step at
// a time by computing only the newest sample. The month search reads the samples, and
// the value it reads of the lemnicentric Sun and Earth is turned by half a circle where
// that point has flipped inside the window.
//
// Each run owns its window (times, step and direction in `window`); the body rows are
// the position list of the world view the window samples:
//   geocentric    the display list: 1 the Sun, 2 the Moon, 3 Mercury .. 10 Pluto, 11 the
//                 Moon's node, 12 its perigee (twelve rows at most);
//   heliocentric  the heliocentric list (1 the Earth, 2 Mercury .. 9 Pluto, then further
//                 bodies) with the nodes and perihelia of its planets; on the star
//                 calendar ten rows instead: 1 the geocentric Moon (with the Moon's node
//                 and perigee as its node and perihelion), 2 Mercury, 3 Venus, 4 the
//                 Earth, 5 Mars .. 10 Pluto;
//   lemnicentric  the lemnicentric list: 1 the Sun, 2 the Earth, 3 Mercury .. 10 Pluto.

#include "biography/sample_window.h"
#include "core/calculation_state.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {

enum class SampleKind : std::int8_t { none = 0, geocentric = 1, heliocentric = 2, lemnicentric = 3 };

// Rows 1..count of samples 1..5, radians; row 0 and sample 0 are unused.
class EphemerisSampleTable {
public:
    void resize(int count) { rows_.assign(static_cast<std::size_t>(count) + 1, {}); }
    int count() const { return rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1; }
    double& at(int row, int sample) { return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(sample)]; }
    double at(int row, int sample) const {
        return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(sample)];
    }
    // Every row: sample k - 1 takes sample k, k = 2..5.
    void slide();

private:
    std::vector<std::array<double, 6>> rows_;
};

// The value a search reads of body row `row` at sample `sample`: the stored longitude,
// except for the lemnicentric Sun and Earth (rows 1 and 2), which flip by half a turn
// as the centre of the view passes them: a sample lying more than 0.1 radian from the
// middle sample, on either side, is turned by pi (and left unreduced) so that the five
// values follow one branch.
double ephemeris_sample_value(int row, int sample, SampleKind kind, const EphemerisSampleTable& longitudes);

// A position calculation for one Universal Time Julian day; it returns the state the
// calculation left.
using PositionCalculation = std::function<const CalculationState&(double jd)>;

struct EphemerisSamples {
    SampleWindow window;
    SampleKind kind = SampleKind::none;
    // The star calendar's ten heliocentric rows.
    bool star_calendar = false;
    // Geocentric rows from the whole geocentric list (every body and point the
    // calculation lists) instead of the display list's first twelve; set before the fill.
    bool whole_geocentric_list = false;
    int count = 0;
    EphemerisSampleTable longitudes;
    EphemerisSampleTable nodes;      // heliocentric only
    EphemerisSampleTable perihelia;  // heliocentric only
    // The glyph of each row (1..count), and its latitude at the newest sample: the
    // geocentric rows from the geocentric list, the heliocentric rows from the list
    // that feeds them.
    std::vector<std::string> glyphs;
    std::vector<double> latitudes;
    // The zodiac offset (mean equinox) and Greenwich sidereal time (hours) of samples
    // 1..5.
    std::array<double, 6> zodiac_offsets{};
    std::array<double, 6> sidereal_times{};
    // The last station found of each row and whether it was a maximum (+1) or a
    // minimum (-1); the windows overlap, so a station is seen more than once.
    std::vector<double> last_station_time;
    std::vector<std::int8_t> last_station_kind;
};

// The number of rows a kind takes from the lists of a calculation: the display list's
// first twelve entries, the star calendar's ten heliocentric rows, or the whole
// heliocentric or lemnicentric list.
int ephemeris_row_count(SampleKind kind, bool star_calendar, const PositionLists& lists);

// Fills the five samples of the window whose newest sample lies at t0 (sample k at
// t0 + (k - 5) * direction * step), sizing the tables and the row glyphs from the
// first calculation; returns the row count.
int fill_ephemeris_samples(EphemerisSamples& samples, double t0, SampleKind kind, bool star_calendar,
                           const PositionCalculation& calculate);
// Moves the window one step: t advances by direction * step and the new sample 5 is
// computed there.
void shift_ephemeris_samples(EphemerisSamples& samples, double& t, const PositionCalculation& calculate);

// A window walked forward through time a step at a time, as the phenomena searches
// walk it. A crossing search reaches one step either side of the middle sample, so the
// crossings are searched in every second window; a turning point shows only within
// about half a step of the middle sample, so the stations are searched in every window.
// The walk keeps the time of the newest sample and which windows are crossing windows.
class SampleWalk {
public:
    SampleWalk(EphemerisSamples& samples, const PositionCalculation& calculate)
        : samples_(samples), calculate_(calculate) {}

    // Fills the window whose newest sample lies at `start`, its samples `step` days
    // apart; returns the row count. The crossing windows are those whose middle sample
    // lies an even number of steps from `crossing_middle`.
    int begin(SampleKind kind, bool star_calendar, double start, float step, double crossing_middle);
    // Moves the window one step on.
    void advance();
    // Whether the window as it stands is a crossing window.
    bool crossings() const { return crossings_; }

private:
    EphemerisSamples& samples_;
    const PositionCalculation& calculate_;
    double t_ = 0.0;
    bool crossings_ = false;
};

// The parts of a fill and a shift, for a run that moves two windows with one
// calculation per instant: every sample moves one place back; and sample k is copied
// from the lists of a calculation at `time`.
void slide_ephemeris_samples(EphemerisSamples& samples);
void store_ephemeris_sample(EphemerisSamples& samples, int k, double time, const CalculationState& state);
// Sizes the tables and takes the row glyphs for a kind from a calculation's lists.
void prepare_ephemeris_samples(EphemerisSamples& samples, SampleKind kind, bool star_calendar,
                               const PositionLists& lists);

}  // namespace velmorak
