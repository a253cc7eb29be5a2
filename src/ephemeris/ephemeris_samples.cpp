/*
 * Keeps five samples of each body's longitude and moves them through time. A fill calculates
 * samples 1 to 5 in turn, and the first result sizes the tables before anything is stored; a shift
 * moves the old samples down, then stores a new sample 5. The window's step and direction must be
 * set before a fill, which SampleWalk::begin does itself. ephemeris_sample_value corrects flips as
 * it reads, so the tables keep the longitudes as calculated.
 */
#include "ephemeris/ephemeris_samples.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"

#include <algorithm>
#include <cmath>

namespace velmorak {

namespace {

// Columns of the geocentric rows: the Sun to Pluto, the Moon's node and perigee.
constexpr int kGeocentricRows = 12;
constexpr int kStarCalendarHelioRows = 10;
// A lemnicentric Sun or Earth this far from the middle sample has flipped.
constexpr double kFlip = 0.1;

// The heliocentric list entry that feeds star-calendar row r (2..10): Mercury and
// Venus keep their places, the Earth moves to row 4, Mars to Pluto follow it.
int star_calendar_helio_entry(int row) {
    // The list has the Earth first, so row 3 reads entry 3, row 5 entry 4 and row 10 entry 9. Row
    // 1 is the Moon and is filled without this function.
    if (row == 4) return helio_entry::earth;
    return row <= 3 ? row : row - 1;
}

}  // namespace

void EphemerisSampleTable::slide() {
    for (auto& row : rows_) {
        // Upward order matters: each sample is read before it is overwritten. Sample 5 keeps its
        // old value until a new one is stored.
        for (std::size_t k = 2; k <= 5; ++k) row[k - 1] = row[k];
    }
}

double ephemeris_sample_value(int row, int sample, SampleKind kind, const EphemerisSampleTable& longitudes) {
    const double stored = longitudes.at(row, sample);
    if (kind != SampleKind::lemnicentric || row > 2) return stored;
    const double d = signed_difference_rad(stored, longitudes.at(row, 3));
    // With the middle sample at 1.0 and this one at 4.1, the difference of 3.1 marks a flip and
    // 4.1 + pi = 7.24 is returned, the same direction as 0.96. The test relies on ordinary motion
    // within the window staying below 0.1.
    return std::fabs(d) > kFlip ? stored + kPi : stored;
}

int ephemeris_row_count(SampleKind kind, bool star_calendar, const PositionLists& lists) {
    switch (kind) {
    case SampleKind::geocentric: return std::min<int>(kGeocentricRows, lists.display_count);
    case SampleKind::heliocentric: return star_calendar ? kStarCalendarHelioRows : lists.helio_count;
    case SampleKind::lemnicentric: return lists.lemni_count;
    case SampleKind::none: break;
    }
    return 0;
}

void prepare_ephemeris_samples(EphemerisSamples& s, SampleKind kind, bool star_calendar, const PositionLists& p) {
    s.kind = kind;
    // The flag is cleared for the other kinds. It must be set before the count, which depends on
    // it.
    s.star_calendar = star_calendar && kind == SampleKind::heliocentric;
    s.count = kind == SampleKind::geocentric && s.whole_geocentric_list ? p.geo_count
                                                                        : ephemeris_row_count(kind, s.star_calendar, p);
    // One more than the count, because rows are numbered from 1.
    const std::size_t rows = static_cast<std::size_t>(s.count) + 1;
    s.longitudes.resize(s.count);
    const bool elements = kind == SampleKind::heliocentric;
    // The other kinds keep just the unused row 0, so sliding these tables stays harmless.
    s.nodes.resize(elements ? s.count : 0);
    s.perihelia.resize(elements ? s.count : 0);
    s.glyphs.assign(rows, std::string());
    s.latitudes.assign(rows, 0.0);
    // A new fill forgets the stations found before it.
    s.last_station_time.assign(rows, 0.0);
    s.last_station_kind.assign(rows, 0);
    for (int r = 1; r <= s.count; ++r) {
        std::string& glyph = s.glyphs[static_cast<std::size_t>(r)];
        switch (kind) {
        case SampleKind::geocentric:
            glyph = s.whole_geocentric_list ? p.geo_glyphs[static_cast<std::size_t>(r)]
                                            : p.display_glyphs[static_cast<std::size_t>(r)];
            break;
        case SampleKind::heliocentric:
            // These rows have an order of their own, so their glyphs come from a fixed table
            // instead of the calculation's list.
            glyph = s.star_calendar ? glyph_text(monthly_glyphs[static_cast<std::size_t>(r)])
                                    : p.helio_glyphs[static_cast<std::size_t>(r)];
            break;
        case SampleKind::lemnicentric: glyph = p.lemni_glyphs[static_cast<std::size_t>(r)]; break;
        case SampleKind::none: break;
        }
    }
}

// Needs prepare_ephemeris_samples first: the row count and table sizes come from there, and the
// lists of every later calculation are read up to that same count.
void store_ephemeris_sample(EphemerisSamples& s, int k, double time, const CalculationState& state) {
    const PositionLists& p = state.position_lists;
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    s.window.times[at(k)] = time;
    s.zodiac_offsets[at(k)] = state.zodiac_offset;
    s.sidereal_times[at(k)] = greenwich_sidereal_time(julian_centuries(time));
    for (int r = 1; r <= s.count; ++r) {
        double& latitude = s.latitudes[at(r)];
        switch (s.kind) {
        case SampleKind::geocentric:
            s.longitudes.at(r, k) = s.whole_geocentric_list ? p.geo_longitudes[at(r)] : p.display_longitudes[at(r)];
            // Latitudes have no sample index, so each call overwrites them; the newest remains
            // because sample 5 is stored last. Points after the fixed entries get 0.
            latitude = r <= kGeoFixedCount ? p.geo_latitudes[at(r)] : 0.0;
            break;
        case SampleKind::heliocentric:
            if (s.star_calendar && r == 1) {
                // The geocentric Moon with the Moon's node and perigee.
                s.longitudes.at(r, k) = p.display_longitudes[at(geo_entry::moon)];
                // The node and perigee stand in the two places after the fixed entries of the
                // display list.
                s.nodes.at(r, k) = p.display_longitudes[at(kGeoFixedCount + 1)];
                s.perihelia.at(r, k) = p.display_longitudes[at(kGeoFixedCount + 2)];
                latitude = p.geo_latitudes[at(geo_entry::moon)];
            } else {
                const int e = s.star_calendar ? star_calendar_helio_entry(r) : r;
                s.longitudes.at(r, k) = p.helio_longitudes[at(e)];
                s.nodes.at(r, k) = p.helio_nodes[at(e)];
                s.perihelia.at(r, k) = p.helio_perihelia[at(e)];
                latitude = p.helio_latitudes[at(e)];
            }
            break;
        case SampleKind::lemnicentric:
            s.longitudes.at(r, k) = p.lemni_longitudes[at(r)];
            latitude = p.lemni_latitudes[at(r)];
            break;
        case SampleKind::none: break;
        }
    }
}

void slide_ephemeris_samples(EphemerisSamples& s) {
    // Latitudes are left out, since only those of the newest sample are held.
    for (std::size_t k = 2; k <= 5; ++k) {
        s.window.times[k - 1] = s.window.times[k];
        s.zodiac_offsets[k - 1] = s.zodiac_offsets[k];
        s.sidereal_times[k - 1] = s.sidereal_times[k];
    }
    s.longitudes.slide();
    s.nodes.slide();
    s.perihelia.slide();
}

int fill_ephemeris_samples(EphemerisSamples& s, double t0, SampleKind kind, bool star_calendar,
                           const PositionCalculation& calculate) {
    const SampleWindow& w = s.window;
    // With direction 1 and step 1 the samples lie at t0 - 4 to t0; with direction -1 they start at
    // t0 + 4 and come down to t0. Each result is stored before the next calculation, which may
    // reuse the same state.
    for (int k = 1; k <= 5; ++k) {
        // The whole-number factor times the single-precision step, added to t0.
        const double t = t0 + static_cast<double>((k - 5) * w.direction) * static_cast<double>(w.step);
        const CalculationState& state = calculate(t);
        if (k == 1) prepare_ephemeris_samples(s, kind, star_calendar, state.position_lists);
        store_ephemeris_sample(s, k, t, state);
    }
    return s.count;
}

void shift_ephemeris_samples(EphemerisSamples& s, double& t, const PositionCalculation& calculate) {
    // The slide has to come before the store, or the old sample 5 would be lost and the new one
    // copied into sample 4.
    slide_ephemeris_samples(s);
    t = t + static_cast<double>(to_single(static_cast<float>(s.window.direction) * s.window.step));
    store_ephemeris_sample(s, 5, t, calculate(t));
}

// The samples and the calculation are held by reference, so both must outlive the walk.
int SampleWalk::begin(SampleKind kind, bool star_calendar, double start, float step, double crossing_middle) {
    samples_.window.direction = 1;
    samples_.window.step = step;
    t_ = start;
    const int count = fill_ephemeris_samples(samples_, t_, kind, star_calendar, calculate_);
    // advance() turns the flag before the first window is searched.
    const double steps = (crossing_middle - samples_.window.times[3]) / static_cast<double>(step);
    // With the crossing middle at 100, the filled window's middle at 98 and step 1, the distance
    // is 2 and the flag is true; it is false at 99 and true again at 100. Rounding absorbs small
    // errors in the times.
    crossings_ = std::llround(steps) % 2 == 0;
    return count;
}

void SampleWalk::advance() {
    shift_ephemeris_samples(samples_, t_, calculate_);
    // One step changes the distance to the crossing middle by one, so even and odd alternate.
    crossings_ = !crossings_;
}

}  // namespace velmorak
