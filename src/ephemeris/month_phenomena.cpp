/*
 * Finds when bodies form aspects, enter signs, turn in longitude or are eclipsed, and writes each
 * event as a time with a glyph string. A walk moves a window of five samples through the period;
 * for each window a quantity that is zero at the event is put into the window and its zeros or
 * extremes are interpolated. All searches share that one window and overwrite its values, so each
 * fills it afresh. Eclipses come from a separate search of their own. Results are collected
 * unordered and may lie outside the period, so search_period_phenomena trims and sorts them at the
 * end.
 */
#include "ephemeris/month_phenomena.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/eclipses.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "ephemeris/ephemeris_run.h"

#include <algorithm>
#include <cmath>

namespace velmorak {

namespace {

namespace m = month_mark;

// 18 degrees, taken as more than a difference can change within one step. With daily samples even
// the Moon, which moves at most about 15 degrees a day, stays below it.
constexpr double kPiTenth = kPi / 10.0;
// Round-off allowed in the pre-test of a middle value before the full search.
constexpr double kPreTestSlack = 1e-9;
constexpr int kGeoNode = 11, kGeoPerigee = 12;
// Later rows of the geocentric list, such as the node and perigee, get no station search.
constexpr int kGeoLastPlanet = 10;
constexpr int kStarCalendarMoon = 1, kStarCalendarEarth = 4;
// Days an eclipse search starts before a period.
constexpr double kEclipseLead = 90.0;

// Each mark is a single byte, so the texts built here are strings of glyph codes and not UTF-8.
std::string ch(unsigned char code) { return std::string(1, static_cast<char>(code)); }

// An empty string counts as blank too, since the search then finds nothing.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Says where the second longitude of an aspect comes from: another body, or the node or perihelion
// of an orbit.
enum class Target { bodies, nodes, perihelia };

// The aspect mark of aspect k: its glyph, or its two-letter code when the glyph is blank.
struct AspectMark {
    std::string text;
    // Set when the text is the two-letter code; the star calendar texts then pass over their
    // special marks.
    bool digraph = false;
};

AspectMark aspect_mark(const AspectSet& a, int k) {
    const std::string& glyph = a.aspect_set_glyphs[static_cast<std::size_t>(k)];
    if (!blank(glyph)) return {glyph, false};
    return {a.aspect_digraphs[static_cast<std::size_t>(k)], true};
}

// Searches one window position. It holds only references, so everything passed in must outlive it,
// and what has to last from window to window, such as the last station of each row, is kept in the
// samples.
class MonthSearch {
public:
    MonthSearch(EphemerisSamples& s, const MonthSearchSettings& settings, MonthPhenomena& main,
                MonthPhenomena& ingresses)
        : s_(s), set_(settings), aspects_(settings.aspects), main_(main), ingresses_(ingresses) {}

    // Crossing searches reach one step to either side of the middle sample, so they are needed
    // only at every second daily window; the caller says which. Stations are looked for at every
    // window.
    void run(bool crossings) {
        if (crossings) {
            aspects_between_bodies();
            if (s_.kind == SampleKind::heliocentric) {
                aspects_to_elements(Target::nodes);
                aspects_to_elements(Target::perihelia);
            }
            sign_ingresses();
        }
        if (!set_.star_calendar && (s_.kind == SampleKind::geocentric || s_.kind == SampleKind::lemnicentric)) {
            stations();
        }
    }

private:
    double value(int row, int k) const { return ephemeris_sample_value(row, k, s_.kind, s_.longitudes); }
    const std::string& glyph(int row) const { return s_.glyphs[static_cast<std::size_t>(row)]; }

    // The crossing of zero by value(i) - other(j) + offset within one step of the
    // middle sample.
    std::vector<WindowCrossing> cross(int i, Target target, int j, double offset) {
        const auto other = [&](int k) {
            switch (target) {
            case Target::bodies: return value(j, k);
            case Target::nodes: return s_.nodes.at(j, k);
            case Target::perihelia: return s_.perihelia.at(j, k);
            }
            return 0.0;
        };
        // A middle value farther than pi/10 from zero (on the circle) cannot cross.
        if (std::fabs(signed_difference_rad(value(i, 3) - other(3) + offset, 0.0)) > kPiTenth + kPreTestSlack) {
            return {};
        }
        // The raw differences can jump by a full circle between two samples, as when one body
        // passes from 359 to 1 degree, so they are unwrapped before any interpolation.
        SampleWindow& w = s_.window;
        for (int k = 1; k <= 5; ++k) w.values[static_cast<std::size_t>(k)] = value(i, k) - other(k) + offset;
        unwrap_samples(w);
        return window_crossings(w);
    }

    // Limits only the rows whose node or perihelion is aimed at; the moving body may be any row.
    int element_rows() const {
        return s_.star_calendar ? s_.count : std::min(s_.count, static_cast<int>(kHelioFixedCount));
    }

    // An orb of zero for aspect k switches that aspect off for the row concerned. Which orb list
    // governs row 1 depends on the view, and a sample kind of none skips everything.
    bool skip_first(int i, int k) const {
        const auto at = [k](const std::vector<float>& orbs) { return orbs[static_cast<std::size_t>(k)]; };
        switch (s_.kind) {
        case SampleKind::geocentric:
            if (i == geo_entry::sun && at(aspects_.orbs_sun) == 0.0f) return true;
            if (i == geo_entry::moon && at(aspects_.orbs_moon) == 0.0f) return true;
            // The node is recognised by its glyph and not by its row, and needs both a nonzero
            // element orb and its own setting.
            return glyph(i) == ch(m::ascending_node) && !(at(aspects_.orbs_elements) != 0.0f && set_.moon_node != 0);
        case SampleKind::heliocentric: return i == 1 && at(aspects_.orbs_moon) == 0.0f;
        case SampleKind::lemnicentric: return i == 1 && at(aspects_.orbs_sun) == 0.0f;
        case SampleKind::none: break;
        }
        return true;
    }

    // Complements skip_first for the later row of the pair. The geocentric Sun needs no test here,
    // because it is row 1 and the second row is always greater than the first.
    bool skip_second(int i, int j, int k) const {
        const auto at = [k](const std::vector<float>& orbs) { return orbs[static_cast<std::size_t>(k)]; };
        switch (s_.kind) {
        case SampleKind::geocentric:
            if (j == geo_entry::moon && at(aspects_.orbs_moon) == 0.0f) return true;
            if (glyph(j) == ch(m::ascending_node)) return !(at(aspects_.orbs_elements) != 0.0f && set_.moon_node != 0);
            if (glyph(j) == ch(m::perihelion)) return !(at(aspects_.orbs_elements) != 0.0f && set_.moon_peri != 0);
            return false;
        // This one pair is left out for every aspect, whatever its orbs.
        case SampleKind::heliocentric: return i == 1 && j == 4;
        case SampleKind::lemnicentric: return i == 1 && j == 2;
        case SampleKind::none: break;
        }
        return true;
    }

    // Star calendar: which aspects between the geocentric bodies are kept (rows 11 and
    // 12 being the Moon's node and perigee).
    static bool star_calendar_keeps(int i, int j, float angle) {
        // The angles are compared exactly, so only 0, 90 and 180 themselves pass; a trine of 120
        // falls through to false.
        if (angle == 0.0f || angle == 180.0f) return j < kGeoPerigee || (i == geo_entry::moon && j == kGeoPerigee);
        if (angle == 90.0f) {
            // Squares of the Moon are kept only with its node, so a Moon square to a planet is
            // dropped, while one between two planets stays.
            return i == geo_entry::sun || (i > geo_entry::moon && j < kGeoPerigee) ||
                   (i == geo_entry::moon && j == kGeoNode);
        }
        return false;
    }

    // Row i is the earlier one of the pair, but the crossing was searched as j minus i, so a
    // rising crossing means that j is overtaking i.
    std::string body_aspect_text(int i, int j, int k, const WindowCrossing& c) const {
        const AspectMark x = aspect_mark(aspects_, k);
        const std::string& a = glyph(i);
        const std::string& b = glyph(j);
        if (!set_.star_calendar) return a + x.text + b;
        const std::string sep = ch(m::separator);
        // Must come before the special cases below, whose row numbers belong to the geocentric
        // list.
        if (s_.kind == SampleKind::heliocentric) return a + sep + x.text + sep + b;
        if (x.digraph) return a + x.text + b;
        const float angle = aspects_.aspect_angles[static_cast<std::size_t>(k)];
        if (i == geo_entry::moon && j == kGeoNode) {
            // The two nodes lie opposite each other, so an opposition to the ascending node is
            // written as a conjunction with the descending one.
            if (angle == 180.0f) return a + sep + ch(m::conjunction) + sep + ch(m::descending_node);
            if (angle == 90.0f) {
                // A quarter circle from the node the Moon is near its greatest latitude, about 5
                // degrees, so the sign is clear even if the latitude belongs to a neighbouring
                // moment.
                const bool north = s_.latitudes[geo_entry::moon] > 0.0;
                return a + sep + ch(north ? m::node_square_north : m::node_square_south) + sep + ch(m::ascending_node);
            }
        }
        if (i == geo_entry::moon && j == kGeoPerigee) {
            if (angle == 0.0f) return a + sep + ch(m::conjunction) + sep + ch(m::perigee);
            if (angle == 180.0f) return a + sep + ch(m::conjunction) + sep + ch(m::aphelion);
        }
        if (i == geo_entry::sun && (j == geo_entry::mercury || j == geo_entry::venus) && angle == 0.0f) {
            // Rising means the planet gains on the Sun, as at a superior conjunction; falling
            // means the Sun passes it, as at an inferior one. No separator stands before the
            // planet's glyph here.
            return a + sep + ch(c.rising ? m::sun_conjunct_rising : m::sun_conjunct_falling) + b;
        }
        return a + sep + x.text + sep + b;
    }

    // In the star calendar the caller lets only i equal to j through, so the special texts name
    // the body once and leave out glyph(j).
    std::string element_text(int i, int j, int k, Target target) const {
        const AspectMark x = aspect_mark(aspects_, k);
        const std::string& a = glyph(i);
        const std::string mark = ch(target == Target::nodes ? m::ascending_node : m::perihelion);
        if (!set_.star_calendar) return a + x.text + glyph(j) + mark;
        const std::string sep = ch(m::separator);
        const float angle = aspects_.aspect_angles[static_cast<std::size_t>(k)];
        if (!x.digraph) {
            if (target == Target::nodes) {
                if (angle == 0.0f) return a + sep + ch(m::conjunction) + sep + ch(m::ascending_node);
                if (angle == 180.0f) return a + sep + ch(m::conjunction) + sep + ch(m::descending_node);
                if (angle == 90.0f) {
                    const bool north = s_.latitudes[static_cast<std::size_t>(i)] > 0.0;
                    return a + sep + ch(north ? m::node_square_north : m::node_square_south) + sep +
                           ch(m::ascending_node);
                }
            } else {
                if (angle == 0.0f) return a + sep + ch(m::conjunction) + sep + ch(m::perigee);
                if (angle == 180.0f) return a + sep + ch(m::conjunction) + sep + ch(m::aphelion);
            }
        }
        // A two-letter code, or an angle without a mark of its own: the aspect's mark.
        return a + sep + x.text + sep + glyph(j) + mark;
    }

    // Appends in the order of discovery, without checking the time against any period.
    void record(MonthPhenomena& list, double time, std::string text) { list.push_back({time, std::move(text)}); }

    void aspects_between_bodies() {
        const int n = s_.count;
        for (int k = 1; k <= aspects_.aspect_count; ++k) {
            // An aspect whose planet orb is zero is switched off for all pairs.
            if (!(aspects_.orbs_planets[static_cast<std::size_t>(k)] > 0.0f)) continue;
            const float angle = aspects_.aspect_angles[static_cast<std::size_t>(k)];
            const double radians = static_cast<double>(angle) * kDegToRad;
            // A square can stand 90 degrees ahead or behind, so both signs are searched. For 0 and
            // 180 the two signs mean the same place on the circle, and a second pass would record
            // every event twice.
            const bool both_sides = angle > 0.0f && angle < 180.0f;
            for (int i = 1; i <= n - 1; ++i) {
                if (skip_first(i, k)) continue;
                for (int j = i + 1; j <= n; ++j) {
                    if (skip_second(i, j, k)) continue;
                    for (const double side : {-1.0, 1.0}) {
                        if (side > 0.0 && !both_sides) break;
                        // value(j) - value(i) -/+ angle, searched as value(j) - other(i).
                        for (const WindowCrossing& c : cross(j, Target::bodies, i, side * radians)) {
                            if (set_.star_calendar && s_.kind == SampleKind::geocentric &&
                                !star_calendar_keeps(i, j, angle)) {
                                continue;
                            }
                            record(main_, c.time, body_aspect_text(i, j, k, c));
                        }
                    }
                }
            }
        }
    }

    void aspects_to_elements(Target target) {
        const int last = element_rows();
        // The node of row 1 is never aimed at, while its perihelion is.
        const int first_element = target == Target::nodes ? 2 : 1;
        for (int k = 1; k <= aspects_.aspect_count; ++k) {
            // Both orbs have to be set: one admits the aspect as such, the other admits it to
            // orbital elements.
            if (!(aspects_.orbs_planets[static_cast<std::size_t>(k)] > 0.0f &&
                  aspects_.orbs_elements[static_cast<std::size_t>(k)] > 0.0f)) {
                continue;
            }
            const float angle = aspects_.aspect_angles[static_cast<std::size_t>(k)];
            const double radians = static_cast<double>(angle) * kDegToRad;
            const bool both_sides = angle > 0.0f && angle < 180.0f;
            // All ordered pairs count, a body with its own element included, because body i at the
            // node of j is a different event from body j at the node of i.
            for (int i = 1; i <= s_.count; ++i) {
                for (int j = first_element; j <= last; ++j) {
                    if (set_.star_calendar) {
                        // A planet's own node or perihelion only; not the Moon's or the Earth's
                        // node, no square to a perihelion.
                        if (i != j) continue;
                        if (target == Target::nodes && (i == kStarCalendarMoon || i == kStarCalendarEarth)) continue;
                        if (target == Target::perihelia && (i == kStarCalendarMoon || angle == 90.0f)) continue;
                    }
                    for (const double side : {-1.0, 1.0}) {
                        if (side > 0.0 && !both_sides) break;
                        for (const WindowCrossing& c : cross(i, target, j, side * radians)) {
                            record(main_, c.time, element_text(i, j, k, target));
                        }
                    }
                }
            }
        }
    }

    // Treats every sign boundary as a fixed longitude and looks for bodies crossing it in either
    // direction. Star calendar results go to the separate ingress list, all others to the main
    // one.
    void sign_ingresses() {
        const bool star_helio = set_.star_calendar && s_.kind == SampleKind::heliocentric;
        const int first = star_helio ? 2 : 1;
        const std::string sep = ch(m::separator);
        for (int b = 1; b <= 12; ++b) {
            const double boundary = static_cast<double>(set_.sign_boundaries[static_cast<std::size_t>(b)]) * kDegToRad;
            for (int i = first; i <= s_.count; ++i) {
                if (set_.star_calendar && s_.kind == SampleKind::geocentric && i == kGeoPerigee) continue;
                // value(i) - boundary: searched against a constant of zero.
                for (const WindowCrossing& c : cross_constant(i, boundary)) {
                    // Rising: the body enters sign b; falling: it moves back into the sign before.
                    const int entered = c.rising ? b - 1 : (b == 1 ? 11 : b - 2);
                    const std::string sign = glyph_text(sign_glyphs[static_cast<std::size_t>(entered)]);
                    if (!set_.star_calendar) {
                        record(main_, c.time, glyph(i) + ch(m::ingress) + sign);
                    } else if (s_.kind == SampleKind::geocentric) {
                        record(ingresses_, c.time, glyph(i) + sep + ch(m::ingress) + sep + sign);
                    } else {
                        record(ingresses_, c.time, glyph(i) + sep + sep + ch(m::ingress) + sep + sign);
                    }
                }
            }
        }
    }

    // The counterpart of cross for a fixed longitude in radians, with the same early exit and the
    // same use of the shared window.
    std::vector<WindowCrossing> cross_constant(int i, double constant) {
        if (std::fabs(signed_difference_rad(value(i, 3), constant)) > kPiTenth + kPreTestSlack) return {};
        SampleWindow& w = s_.window;
        for (int k = 1; k <= 5; ++k) w.values[static_cast<std::size_t>(k)] = value(i, k) - constant;
        unwrap_samples(w);
        return window_crossings(w);
    }

    void stations() {
        const int last = s_.kind == SampleKind::geocentric ? std::min(s_.count, kGeoLastPlanet) : s_.count;
        SampleWindow& w = s_.window;
        const double step = static_cast<double>(w.step);
        // Rows 1 and 2 are passed over; in the geocentric list these are the Sun and the Moon,
        // which never turn back.
        for (int i = 3; i <= last; ++i) {
            for (int k = 1; k <= 5; ++k) w.values[static_cast<std::size_t>(k)] = value(i, k);
            double time = 0.0;
            bool is_max = false;
            const auto r = static_cast<std::size_t>(i);
            // Neighbouring windows overlap and can show the same turn, so the time and kind of the
            // row's last station are handed in for comparison.
            if (!find_new_station(w, step, s_.last_station_time[r], s_.last_station_kind[r], time, is_max)) continue;
            // Longitude at a maximum starts to decrease, which is retrograde; at a minimum it
            // starts to increase again.
            record(main_, time, glyph(i) + (is_max ? " R" : " D"));
        }
    }

    EphemerisSamples& s_;
    const MonthSearchSettings& set_;
    const AspectSet& aspects_;
    MonthPhenomena& main_;
    MonthPhenomena& ingresses_;
};

}  // namespace

// Expects unwrapped values. Usually there is one crossing at most, but a body that turns close to
// zero can cross it, turn and cross back within the same window. The span is then split at the
// turn, so that each part runs one way and holds no more than one zero.
std::vector<WindowCrossing> window_crossings(SampleWindow& w) {
    std::vector<WindowCrossing> out;
    WindowCrossing first;
    find_zero_crossing(w, first.found, first.time, first.rising);
    bool turns = false;
    double turn_time = 0.0, turn_value = 0.0;
    bool is_max = false;
    if (std::fabs(w.values[3]) <= kPiTenth + kPreTestSlack) find_extremum(w, turns, turn_time, turn_value, is_max);
    const double step = static_cast<double>(w.step) * w.direction;
    // From here on places are counted in steps from the middle sample: with the middle at 100, a
    // step of 1 and a turn at 100.4 this is 0.4.
    const double turn = turns ? (turn_time - w.times[3]) / step : 0.0;
    if (!turns || turn <= -1.0 || turn >= 1.0) {
        if (first.found) out.push_back(first);
        return out;
    }
    // interpolate_at works from the differences, so they are brought in line with the present
    // values first.
    compute_differences(w);
    const auto side = [&](double a, double b) {
        double fa = interpolate_at(w, a);
        const double fb = interpolate_at(w, b);
        // Zero counts as positive. A curve that rises from below and just touches zero at its turn
        // therefore gives two crossings at one time, and one that touches it from above gives
        // none.
        if ((fa < 0.0) == (fb < 0.0)) return;
        const bool rising = fb > fa;
        // The span is at most 2 steps wide, so 60 halvings bring it down to the resolution of a
        // double.
        for (int i = 0; i < 60; ++i) {
            const double m = 0.5 * (a + b);
            const double fm = interpolate_at(w, m);
            if ((fm < 0.0) == (fa < 0.0)) {
                a = m;
                fa = fm;
            } else {
                b = m;
            }
        }
        const double n = 0.5 * (a + b);
        // The lower edge belongs to the window and the upper one does not, so a zero on the border
        // of two adjoining windows is taken once.
        if (n < -1.0 || n >= 1.0) return;
        out.push_back({true, w.times[3] + n * step, rising});
    };
    // Called in this order, the crossing before the turn is listed first.
    side(-1.0, turn);
    side(turn, 1.0);
    return out;
}

// To be called once for each position of the walk with the same samples object, because the
// station memory in it prevents repeats. Both lists are only added to.
void search_month_phenomena(EphemerisSamples& samples, const MonthSearchSettings& settings, bool crossings,
                            MonthPhenomena& main, MonthPhenomena& ingresses) {
    MonthSearch(samples, settings, main, ingresses).run(crossings);
}

namespace {

EclipseFound next_eclipse_found(CalculationState& state, bool lunar, double from) {
    const EclipseResult result = next_eclipse(state, lunar, from);
    return {result.jd, lunar, result.type};
}

// Days before a chain's period its first searches start: more than the day a search
// may pass over.
constexpr double kChainLead = 2.0;

}  // namespace

// Lists all lunar eclipses first and then the solar ones, so the result is not in order of time.
// The last of each kind may lie past the end: with to at 100 and an eclipse at 95, the search goes
// on from 96 and keeps whatever comes next.
std::vector<EclipseFound> collect_eclipses(CalculationState& state, double from, double to) {
    std::vector<EclipseFound> found;
    for (const bool lunar : {true, false}) {
        double t = from;
        while (t < to) {
            found.push_back(next_eclipse_found(state, lunar, t));
            // Going on a day later keeps the search from finding the same eclipse again.
            t = found.back().time + 1.0;
        }
    }
    return found;
}

EclipseChain::EclipseChain(double from) : from_(from) {
    kinds_[0].lunar = true;
    kinds_[1].lunar = false;
    for (Kind& k : kinds_) k.search_from = from - kChainLead;
}

// Each kind keeps the eclipse it found last until a call reaches it. If 120 is found while to is
// 100, it stays pending, and a later call with 130 returns it without a new search. The calls
// should therefore go forward in time, since an eclipse before to is dropped once it has been
// handled.
std::vector<EclipseFound> EclipseChain::until(CalculationState& state, double to, bool first_after) {
    std::vector<EclipseFound> found;
    for (Kind& k : kinds_) {
        for (;;) {
            if (!k.pending) {
                k.next = next_eclipse_found(state, k.lunar, k.search_from);
                k.search_from = k.next.time + 1.0;
                k.pending = true;
            }
            if (k.next.time >= to) {
                // The eclipse stays pending, so a later call can return it again.
                if (first_after) found.push_back(k.next);
                break;
            }
            // The early start of the search can turn up eclipses before the chain's period; they
            // are passed over here.
            if (k.next.time >= from_) found.push_back(k.next);
            k.pending = false;
        }
    }
    return found;
}

// The lead and the open end of the collection put eclipses from outside the period into the list
// as well, so the caller has to trim it.
void find_month_eclipses(CalculationState& state, double start, double end, const std::string& sun_glyph,
                         const std::string& moon_glyph, bool star_calendar, MonthPhenomena& list) {
    const std::string sep = ch(m::separator);
    for (const EclipseFound& e : collect_eclipses(state, start - kEclipseLead, end)) {
        const std::string body = e.lunar ? moon_glyph : sun_glyph;
        const std::string mark = ch(e.lunar ? m::lunar_eclipse : m::solar_eclipse);
        list.push_back({e.time, star_calendar ? body + sep + mark + sep + sep + e.type : body + mark + sep + e.type});
    }
}

MonthPhenomena search_period_phenomena(CalculationState& state, const PositionCalculation& calculate,
                                       const MonthSearchSettings& settings, SampleKind kind, double start,
                                       double end, bool eclipses) {
    // Set before the walk begins, so that its first samples are already calculated with these
    // switches.
    set_daily_switches(state);
    EphemerisSamples samples;
    SampleWalk walk(samples, calculate);
    // Crossing windows at 0 h of the start and every second day after, as on the pages.
    walk.begin(kind, settings.star_calendar, start, 1.0f, start);
    MonthPhenomena found;
    MonthPhenomena ingresses;
    if (eclipses && kind == SampleKind::geocentric) {
        // Needs the walk to have begun, because the glyphs are taken from the samples.
        find_month_eclipses(state, start, end, samples.glyphs[geo_entry::sun], samples.glyphs[geo_entry::moon],
                            settings.star_calendar, found);
        // The eclipse search works on the same state and may leave other switches behind, so they
        // are set again before the walk goes on.
        set_daily_switches(state);
    }
    // The last crossing search reaches one step past its middle sample.
    while (samples.window.times[3] < end + 1.0) {
        walk.advance();
        search_month_phenomena(samples, settings, walk.crossings(), found, ingresses);
    }
    found.insert(found.end(), ingresses.begin(), ingresses.end());
    // An event exactly at start is kept and one exactly at end is dropped, so adjoining periods
    // never both report it.
    std::erase_if(found, [&](const MonthPhenomenon& p) { return p.time < start || p.time >= end; });
    sort_month_phenomena(found);
    return found;
}

// The stable sort leaves events with equal times in the order in which they were found.
void sort_month_phenomena(MonthPhenomena& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const MonthPhenomenon& a, const MonthPhenomenon& b) { return a.time < b.time; });
}

}  // namespace velmorak
