/*
 * Examines one sample window for aspects, passages of nodes and perihelia, sign ingresses and
 * stations, and appends an entry with time, text and positions for each one found. A selection
 * prepared beforehand from glyphs says which rows and pairs take part. The crossing searches
 * express their event as a quantity that passes through zero and share one root search, while
 * stations look for a turning point. All of them write their values into the same window, one
 * search after another. The positions of an entry are then either calculated for its moment or
 * interpolated from the samples.
 */
#include "ephemeris/phenomena_detectors.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/moon.h"
#include "core/time_calendar.h"
#include "data/aspect_set.h"
#include "ephemeris/month_phenomena.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace velmorak {

namespace {

// 18 degrees. A crossing within one step of the middle is found only if the quantity moves no more
// than this per step; the Moon's roughly 15 degrees a day stay below it at daily steps. Longer
// steps would need a wider limit.
constexpr double kPiTenth = kPi / 10.0;
// Round-off allowed in the pre-test of a middle value before the full search.
constexpr double kPreTestSlack = 1e-9;
// The heliocentric planets whose nodes (Mercury to Pluto) and perihelia (the Earth to
// Pluto) are passed.
constexpr int kFirstNodePlanet = 2, kFirstPerihelionPlanet = 1, kLastElementPlanet = 9;

std::string ch(GlyphCode code) { return glyph_text(code); }

// An empty string counts as blank too, since nothing but spaces is found in it.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Aspects without a glyph of their own are written with their digraph.
std::string aspect_symbol(const AspectSet& a, int k) {
    const std::string& glyph = a.aspect_set_glyphs[static_cast<std::size_t>(k)];
    return blank(glyph) ? a.aspect_digraphs[static_cast<std::size_t>(k)] : glyph;
}

enum class Passage { node, perihelion };

// Made for a single window: the coarse Moon values and the last calculation are kept without any
// check that the window has moved, so an object must not be used again after the samples advance.
class Detector {
public:
    Detector(EphemerisSamples& s, const PhenomenaPairs& pairs, const PhenomenaDetection& d,
             const PositionCalculation& calculate, std::vector<PhenomenaEntry>& found)
        : s_(s), pairs_(pairs), d_(d), aspects_(d.aspects), calculate_(calculate), found_(found) {}

    void run(bool crossings) {
        if (s_.kind == SampleKind::none) return;
        // The smaller of both counts keeps row numbers valid in the selection as well as in the
        // samples.
        n_ = std::min(pairs_.count(), s_.count);
        if (crossings && d_.search.aspects) aspects();
        if (crossings && d_.search.nodes_apsides && s_.kind == SampleKind::heliocentric) {
            passages(Passage::node);
            passages(Passage::perihelion);
        }
        if (crossings && d_.search.ingresses) ingresses();
        // Does not depend on `crossings`, so stations are looked for in every window, except
        // heliocentric ones.
        if (d_.search.stations && s_.kind != SampleKind::heliocentric) stations();
    }

private:
    double value(int row, int k) const { return ephemeris_sample_value(row, k, s_.kind, s_.longitudes); }
    const std::string& glyph(int row) const { return s_.glyphs[static_cast<std::size_t>(row)]; }

    // The crossings of zero by the five values f(1..5); none when the middle value lies
    // farther than pi/10 from zero on the circle.
    template <typename F>
    std::vector<WindowCrossing> cross(F f) {
        if (std::fabs(signed_difference_rad(f(3), 0.0)) > kPiTenth + kPreTestSlack) return {};
        SampleWindow& w = s_.window;
        // Differences of longitudes can jump by a full turn between samples, as from 359 degrees
        // to 1, so they are unwrapped before the root search. The window's previous values are
        // lost.
        for (int k = 1; k <= 5; ++k) w.values[static_cast<std::size_t>(k)] = f(k);
        unwrap_samples(w);
        return window_crossings(w);
    }

    // The positions at a phenomenon's moment; one calculation serves every entry of
    // that moment.
    const PositionLists& lists_at(double time) {
        // The times are compared exactly: only entries with the identical moment share a
        // calculation. The flag covers the first call, when no time has been stored.
        if (!calculated_ || time != calculated_at_) {
            // Points into the result of the calculation, so the lists hold good only until the
            // next one.
            lists_ = &calculate_(time).position_lists;
            calculated_ = true;
            calculated_at_ = time;
        }
        return *lists_;
    }

    double list_longitude(const PositionLists& p, int row) const {
        const auto r = static_cast<std::size_t>(row);
        switch (s_.kind) {
        case SampleKind::geocentric: return p.geo_longitudes[r];
        case SampleKind::heliocentric: return p.helio_longitudes[r];
        case SampleKind::lemnicentric: return p.lemni_longitudes[r];
        case SampleKind::none: break;
        }
        return 0.0;
    }

    std::string position(double longitude) const { return format_zodiac_position_dm(longitude, d_.sign_mode); }

    // The longitude of `row` of a sample table at a moment inside the window, from the
    // window's interpolation. The Moon's own polynomial misses by more than a second of
    // arc, so for the Moon the window interpolates only what its coarse series leaves
    // out, and the coarse series is added back at the moment itself.
    double interpolated(const EphemerisSampleTable& table, int row, double time) {
        // The table's address is compared because a row number means a planet, not a body of the
        // list, in the node and perihelion tables.
        const bool moon = &table == &s_.longitudes && is_moon(row);
        // A copy, so that interpolating a position leaves the values of the running search alone.
        SampleWindow w = s_.window;
        for (int k = 1; k <= 5; ++k) {
            const auto i = static_cast<std::size_t>(k);
            w.values[i] = table.at(row, k) - (moon ? coarse_moon_at_sample(k) : 0.0);
        }
        unwrap_samples(w);
        compute_differences(w);
        // Distance from the middle sample in steps: with daily samples, a moment six hours after
        // the middle gives 0.25.
        const double n = (time - w.times[3]) / (w.times[4] - w.times[3]);
        const double l = interpolate_at(w, n) + (moon ? coarse_moon(time) : 0.0);
        // Brings the result into 0 to a full turn; -0.1 has the floor -1 and becomes about 6.183.
        return l - kTwoPi * std::floor(l / kTwoPi);
    }

    // Recognised by glyph, since the row number alone does not say which body a list holds.
    bool is_moon(int row) const { return s_.kind == SampleKind::geocentric && glyph(row) == glyph_text(glyph_bodies[1]); }

    static double coarse_moon(double jd) { return moon_coarse_longitude(julian_centuries(jd)); }

    // The coarse Moon at the window's samples, found once for all entries of the window.
    double coarse_moon_at_sample(int k) {
        // Filled on first use, so windows without a Moon entry skip the series altogether.
        if (!coarse_moon_found_) {
            for (int i = 1; i <= 5; ++i) {
                coarse_moon_[static_cast<std::size_t>(i)] = coarse_moon(s_.window.times[static_cast<std::size_t>(i)]);
            }
            coarse_moon_found_ = true;
        }
        return coarse_moon_[static_cast<std::size_t>(k)];
    }

    // Rows whose motion the window's polynomial follows less closely than a second of
    // arc at the run's steps: Mercury, the Moon's node and perigee. (The Moon is
    // interpolated against its coarse series, see interpolated.)
    bool fast(int row) const {
        const std::string& g = glyph(row);
        return g == glyph_text(glyph_bodies[2]) || g == glyph_text(glyph_moon_nodes[0]) ||
               g == glyph_text(glyph_moon_apsides[0]);
    }

    // Where the second body of an entry stands.
    struct Second {
        const EphemerisSampleTable* table = nullptr;  // nullptr: no second body
        int row = 0;
        enum class From { list, nodes, perihelia } from = From::list;
    };

    // The parts of the chart a body of the run's list needs, or nothing for a body the
    // parts do not name (Quaoar, Sedna, a star), which takes the whole chart.
    std::optional<ChartParts> parts_for(int row) const {
        const std::string& g = glyph(row);
        if (g.size() != 1) return std::nullopt;
        // Goes through unsigned char because chart-font codes above 127 would turn negative where
        // char is signed.
        const auto code = static_cast<GlyphCode>(static_cast<unsigned char>(g[0]));
        const bool named = std::find(glyph_bodies.begin(), glyph_bodies.end(), code) != glyph_bodies.end() ||
                           code == glyph_moon_nodes[0] || code == glyph_moon_apsides[0] || code == glyph_chiron ||
                           std::find(glyph_asteroids.begin(), glyph_asteroids.end(), code) != glyph_asteroids.end();
        if (!named) return std::nullopt;
        // Lemnicentric windows never get this far, as lists_for gives them the whole chart first.
        return chart_parts_for(s_.kind == SampleKind::heliocentric ? "Heliocentric" : "Geocentric", g);
    }

    // The positions at a phenomenon's moment: only what its two bodies need where the
    // run allows it, the whole chart otherwise.
    const PositionLists& lists_for(double time, int a, const Second& second) {
        if (!d_.calculate_parts || s_.kind == SampleKind::lemnicentric) return lists_at(time);
        std::optional<ChartParts> parts = parts_for(a);
        if (parts && second.table != nullptr) {
            if (second.from == Second::From::list) {
                const std::optional<ChartParts> other = parts_for(second.row);
                // If either body has no parts, the result is empty and the whole chart is
                // calculated.
                parts = other ? std::optional<ChartParts>(combine(*parts, *other)) : std::nullopt;
            } else {
                // The heliocentric nodes and perihelia of Mercury .. Pluto.
                ChartParts elements = kChartCore;
                elements.planets = 8;
                elements.nodes_perihelia = true;
                parts = combine(*parts, elements);
            }
        }
        if (!parts) return lists_at(time);
        // Without this, a later entry at the same moment could take the partial lists for a
        // complete chart.
        calculated_ = false;  // the lists no longer hold a whole chart
        return d_.calculate_parts(time, *parts).position_lists;
    }

    void record(double time, std::string text, int a, Second second) {
        PhenomenaEntry e;
        e.date = time;
        e.text = std::move(text);
        // Interpolation is used only if the run asks for it, the view is not lemnicentric and no
        // body involved is too fast. A node or perihelion as second body is not tested, because
        // its row is a planet number and the element itself hardly moves.
        const bool calculated = !d_.interpolate_positions || s_.kind == SampleKind::lemnicentric || fast(a) ||
                                (second.table == &s_.longitudes && fast(second.row));
        if (calculated) {
            // Both longitudes are read before anything else is calculated, since the lists can be
            // overwritten.
            const PositionLists& p = lists_for(time, a, second);
            e.longitude1 = list_longitude(p, a);
            if (second.table != nullptr) {
                const auto r = static_cast<std::size_t>(second.row);
                e.longitude2 = second.from == Second::From::nodes       ? p.helio_nodes[r]
                               : second.from == Second::From::perihelia ? p.helio_perihelia[r]
                                                                        : list_longitude(p, second.row);
            }
        } else {
            e.longitude1 = interpolated(s_.longitudes, a, time);
            if (second.table != nullptr) e.longitude2 = interpolated(*second.table, second.row, time);
        }
        e.body1 = position(e.longitude1);
        if (second.table != nullptr) e.body2 = position(e.longitude2);
        found_.push_back(std::move(e));
    }

    // For each pair the quantity is the difference in longitude less the aspect angle, which
    // passes through zero when the aspect is exact.
    void aspects() {
        for (int k = 1; k <= aspects_.aspect_count; ++k) {
            const float angle = aspects_.aspect_angles[static_cast<std::size_t>(k)];
            const double radians = static_cast<double>(angle) * kDegToRad;
            // At 0 and 180 degrees both sides fall on the same point of the circle, and searching
            // twice would list the aspect twice.
            const bool both_sides = angle > 0.0f && angle < 180.0f;
            const std::string symbol = aspect_symbol(aspects_, k);
            for (int a = 1; a <= n_; ++a) {
                for (int b = 1; b <= n_; ++b) {
                    if (!pairs_.pair(a, b)) continue;
                    for (const double side : {-1.0, 1.0}) {
                        if (side > 0.0 && !both_sides) break;
                        // For a square, side -1 is exact with a at 100 degrees and b at 10, side
                        // +1 with a at 10 and b at 100.
                        const auto f = [&](int i) { return value(a, i) - value(b, i) + side * radians; };
                        for (const WindowCrossing& c : cross(f)) {
                            record(c.time, glyph(a) + " " + symbol + " " + glyph(b), a,
                                   {&s_.longitudes, b, Second::From::list});
                        }
                    }
                }
            }
        }
    }

    // Takes every selected body against the elements of every planet, its own included; the
    // right-hand selection plays no part.
    void passages(Passage passage) {
        const EphemerisSampleTable& elements = passage == Passage::node ? s_.nodes : s_.perihelia;
        // Nodes start one planet later because the Earth's orbit defines the ecliptic and has no
        // node on it.
        const int first_planet = passage == Passage::node ? kFirstNodePlanet : kFirstPerihelionPlanet;
        // Also limited by the sample count, as the planet number is used to look up a glyph in the
        // list.
        const int last_planet = std::min(kLastElementPlanet, s_.count);
        const std::string mark = ch(passage == Passage::node ? glyph_moon_nodes[0] : glyph_moon_apsides[0]);
        for (int k = 1; k <= aspects_.aspect_count; ++k) {
            const float angle = aspects_.aspect_angles[static_cast<std::size_t>(k)];
            // Only conjunction, square and opposition are kept, compared exactly, and only if the
            // aspect set contains them.
            if (angle != 0.0f && angle != 90.0f && angle != 180.0f) continue;
            const double radians = static_cast<double>(angle) * kDegToRad;
            const std::string symbol = aspect_symbol(aspects_, k);
            for (int a = 1; a <= n_; ++a) {
                if (!pairs_.body(a)) continue;
                for (int planet = first_planet; planet <= last_planet; ++planet) {
                    for (const double side : {-1.0, 1.0}) {
                        // The square alone has two distinct sides here.
                        if (side > 0.0 && angle != 90.0f) break;
                        const auto f = [&](int i) { return value(a, i) - elements.at(planet, i) + side * radians; };
                        for (const WindowCrossing& c : cross(f)) {
                            record(c.time, glyph(a) + " " + symbol + " " + glyph(planet) + " " + mark, a,
                                   {&elements, planet,
                                    passage == Passage::node ? Second::From::nodes : Second::From::perihelia});
                        }
                    }
                }
            }
        }
    }

    // Treats each of the twelve sign boundaries as a fixed point that a body may cross in either
    // direction.
    void ingresses() {
        const std::string mark = ch(glyph_marks.back());
        for (int sign = 1; sign <= 12; ++sign) {
            const double boundary =
                static_cast<double>(d_.sign_boundaries[static_cast<std::size_t>(sign)]) * kDegToRad;
            for (int a = 1; a <= n_; ++a) {
                if (!pairs_.body(a)) continue;
                for (const WindowCrossing& c : cross([&](int i) { return value(a, i) - boundary; })) {
                    // Rising, the body enters this sign; falling, it moves back into the one before.
                    const int entered = c.rising ? sign - 1 : (sign == 1 ? 11 : sign - 2);
                    // The glyphs count from 0: crossing boundary 5 forwards gives index 4,
                    // backwards index 3, and boundary 1 backwards gives 11, the last sign.
                    record(c.time, glyph(a) + " " + mark + " " + ch(sign_glyphs[static_cast<std::size_t>(entered)]), a,
                           {});
                }
            }
        }
    }

    void stations() {
        SampleWindow& w = s_.window;
        const double step = static_cast<double>(w.step);
        // The first two rows are left out, as they are for the motion marks of the monthly table.
        for (int a = 3; a <= n_; ++a) {
            if (!pairs_.body(a)) continue;
            for (int k = 1; k <= 5; ++k) w.values[static_cast<std::size_t>(k)] = value(a, k);
            double time = 0.0;
            bool is_max = false;
            const auto r = static_cast<std::size_t>(a);
            // The windows overlap: a turning point seen again within two steps is listed once.
            if (!find_new_station(w, 2.0 * step, s_.last_station_time[r], s_.last_station_kind[r], time, is_max)) {
                continue;
            }
            // A maximum of longitude means the body turns back, a minimum that it goes forward
            // again.
            record(time, glyph(a) + (is_max ? " R" : " D"), a, {});
        }
    }

    EphemerisSamples& s_;
    const PhenomenaPairs& pairs_;
    const PhenomenaDetection& d_;
    const AspectSet& aspects_;
    const PositionCalculation& calculate_;
    std::vector<PhenomenaEntry>& found_;
    int n_ = 0;
    bool calculated_ = false;
    double calculated_at_ = 0.0;
    // Valid only while calculated_ is true.
    const PositionLists* lists_ = nullptr;
    bool coarse_moon_found_ = false;
    // Slots 1 to 5 match the window's samples; slot 0 is unused.
    std::array<double, 6> coarse_moon_{};
};

}  // namespace

// The glyph is what links a ticked body to a row of the samples, so it must agree with the one in
// the run's glyph list.
std::string phenomena_body_glyph(PhenomenaBody body) {
    using B = PhenomenaBody;
    switch (body) {
    case B::sun: return glyph_text(glyph_bodies[0]);
    case B::moon: return glyph_text(glyph_bodies[1]);
    case B::earth: return glyph_text(glyph_bodies[10]);
    case B::node: return glyph_text(glyph_moon_nodes[0]);
    case B::perigee: return glyph_text(glyph_moon_apsides[0]);
    case B::chiron: return glyph_text(glyph_chiron);
    case B::ceres: return glyph_text(glyph_ceres);
    case B::pallas: return glyph_text(glyph_pallas);
    case B::juno: return glyph_text(glyph_juno);
    case B::vesta: return glyph_text(glyph_vesta);
    case B::quaoar: return glyph_text(glyph_quaoar);
    case B::sedna: return glyph_text(glyph_sedna);
    default: break;
    }
    // Mercury to Pluto.
    return glyph_text(glyph_bodies[static_cast<std::size_t>(body) - static_cast<std::size_t>(B::mercury) + 2]);
}

// Keeps a ticked body from being looked for in a view that does not have it, such as the Moon
// outside the geocentric one.
bool phenomena_body_in_kind(PhenomenaBody body, SampleKind kind) {
    using B = PhenomenaBody;
    switch (body) {
    case B::sun: return kind == SampleKind::geocentric || kind == SampleKind::lemnicentric;
    case B::moon:
    case B::node:
    case B::perigee: return kind == SampleKind::geocentric;
    case B::earth: return kind == SampleKind::heliocentric || kind == SampleKind::lemnicentric;
    default: return kind != SampleKind::none;
    }
}

void PhenomenaPairs::reset(int count) {
    count_ = count;
    // Rows count from 1, so one extra row and column is reserved and index 0 stays unused. Any
    // earlier selection is wiped.
    const auto n = static_cast<std::size_t>(count + 1);
    bodies_.assign(n, 0);
    pairs_.assign(n * n, 0);
}

PhenomenaPairs prepare_phenomena_pairs(SampleKind kind, const PhenomenaBodies& bodies,
                                       const std::vector<std::string>& glyphs,
                                       const std::vector<std::string>& star_glyphs) {
    PhenomenaPairs pairs;
    // Entry 0 of the glyph list is not a body. The check for an empty list prevents a count of -1.
    const int n = glyphs.empty() ? 0 : static_cast<int>(glyphs.size()) - 1;
    pairs.reset(n);
    // Compares glyphs rather than positions, so the order of the run's list does not matter.
    const auto ticked = [&](const std::array<bool, kPhenomenaBodyCount>& column, const std::string& glyph) {
        for (int b = 0; b < kPhenomenaBodyCount; ++b) {
            const auto body = static_cast<PhenomenaBody>(b);
            if (column[static_cast<std::size_t>(b)] && phenomena_body_in_kind(body, kind) &&
                phenomena_body_glyph(body) == glyph) {
                return true;
            }
        }
        return false;
    };
    // Stars can only be the second body of a pair, and only if they are switched on.
    const auto is_star = [&](const std::string& glyph) {
        if (!bodies.stars) return false;
        for (const std::string& s : star_glyphs)
            if (s == glyph) return true;
        return false;
    };
    for (int a = 1; a <= n; ++a) {
        if (!ticked(bodies.left, glyphs[static_cast<std::size_t>(a)])) continue;
        // Marked even if no partner follows: ingresses, stations and passages need only the body
        // itself.
        pairs.set_body(a);
        for (int b = 1; b <= n; ++b) {
            const std::string& g = glyphs[static_cast<std::size_t>(b)];
            // Pairs are ordered, left body first. Two bodies ticked on both sides therefore give
            // (a, b) as well as (b, a), while a body is never paired with itself.
            if (a != b && (ticked(bodies.right, g) || is_star(g))) pairs.set_pair(a, b);
        }
    }
    // Both orders are removed, so the first two rows never form an aspect with each other in this
    // view. They remain selected as single bodies.
    if (kind == SampleKind::lemnicentric && n >= 2) {
        pairs.clear_pair(1, 2);
        pairs.clear_pair(2, 1);
    }
    return pairs;
}

// Builds a new Detector for each window so that its stored values start empty. `found` is added to
// and never cleared, and the samples must not change during the call except through the search
// itself.
void detect_phenomena(EphemerisSamples& samples, const PhenomenaPairs& pairs, const PhenomenaDetection& detection,
                      bool search_crossings, const PositionCalculation& calculate,
                      std::vector<PhenomenaEntry>& found) {
    Detector(samples, pairs, detection, calculate, found).run(search_crossings);
}

}  // namespace velmorak
