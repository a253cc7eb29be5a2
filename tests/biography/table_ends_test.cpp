// Runs that meet an end of the planetary tables, on the real tables: transit runs (two
// days and a third of a day a step), a progression and a prenatal and lifetime
// biography compared with the sky of the lifetime dates, all past the end in October
// 3002; a converse progression whose chart time runs back into September -3001; a
// transit run and a progression whose start lies too early. Each message names a date, in
// the calendar the event is kept in (the one the window reads and lists its dates in),
// and a run holds to it: every period ending on or before the date it names "up to"
// is listed whole (each exact aspect to the event's chart and each sign ingress the
// program's own positions give is there) and ends without a word; a period ending a
// day later is told the same date again. A period starting on the date named "from …
// on" is listed from its start; one starting a day earlier is told the same date. A
// run that would meet the tables' end before it lists anything cannot start there, and
// names the last start date from which it lists.

#include "run_fixture.h"

#include "biography/biography_kinds.h"
#include "biography/lifetime_mapping.h"
#include "core/angles.h"
#include "core/calculation_state.h"
#include "core/constant_tables.h"
#include "core/date_span.h"
#include "core/time_calendar.h"
#include "data/chart_calculation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using testing::RunFixture;

constexpr char kStopped[] = "No planetary tables beyond this date: the biography ends here. ";
// A run whose start lies before the first day the tables serve is told of their start.
constexpr char kNotStarted[] = "The planetary tables begin after the start of the biography: it cannot start there. ";

// The aspects sought: conjunction, sextile, square, trine and opposition, 6 degrees of
// orb for every body.
void five_aspects(AspectSet& a) {
    const float angles[] = {0.0f, 60.0f, 90.0f, 120.0f, 180.0f};
    const char* codes[] = {"CO", "SX", "SQ", "TR", "OP"};
    a.aspect_count = 5;
    a.aspect_angles = {0.0f};
    a.aspect_set_glyphs = {""};
    a.aspect_digraphs = {""};
    a.aspect_aspectogram = {0};
    a.orbs_sun = a.orbs_moon = a.orbs_planets = {0.0f};
    a.orbs_elements = a.orbs_stars = {0.0f};
    for (int k = 0; k < 5; ++k) {
        a.aspect_angles.push_back(angles[k]);
        a.aspect_set_glyphs.push_back(aspect_glyph(angles[k], 0.0));
        a.aspect_digraphs.push_back(codes[k]);
        a.aspect_aspectogram.push_back(1);
        for (auto* orbs : {&a.orbs_sun, &a.orbs_moon, &a.orbs_planets}) orbs->push_back(6.0f);
        for (auto* orbs : {&a.orbs_elements, &a.orbs_stars}) orbs->push_back(0.0f);
    }
}

// Sun, Mercury, Venus and Mars move; aspects to the event's Sun to Pluto and sign
// ingresses are sought. Every other choice is cleared, as the biography window copies
// all of them for each run.
void moving_inner_planets(RunFixture& f) {
    BiographyParameters& p = f.run.parameters;
    const BiographyParameters opened = p;
    p = BiographyParameters{};
    p.output_format = opened.output_format;
    p.time_zone = opened.time_zone;
    p.t_sun = p.t_mercury = p.t_venus = 1;
    p.t_mars = 1.0;
    p.c_sun = p.c_moon = p.c_mercury = p.c_venus = p.c_mars = p.c_jupiter = p.c_saturn = p.c_uranus =
        p.c_neptune = p.c_pluto = 1;
    p.aspects = p.signs = 1;
    five_aspects(f.aspect_set);
}

// The event in chart slot 1 moved to 1 October -3001 (Julian calendar), 12:00 GMT.
void event_of_minus_3001(RunFixture& f) {
    auto& s = f.slots.columns(1);
    s[15] = "1";
    s[16] = "10";
    s[17] = "-3001";
    s[18] = "J";
    s[19] = "12";
}

void transits(RunFixture& f) {
    moving_inner_planets(f);
    f.run.parameters.transit_event = 1;
}

// The same for the event kept in the Julian calendar: the window reads and lists its dates,
// and names the tables' ends, in that calendar.
void transits_of_a_julian_event(RunFixture& f) {
    transits(f);
    f.slots.columns(1)[18] = "J";
}

// The transiting Moon too: a third of a day a step.
void transits_with_the_moon(RunFixture& f) {
    transits(f);
    f.run.parameters.t_moon = 1;
}

// A secondary progression forward, compared with the sky of the lifetime dates (only
// its sign ingresses are checked).
void progression_against_the_lifetime_sky(RunFixture& f) {
    moving_inner_planets(f);
    BiographyParameters& p = f.run.parameters;
    p.pr_secondary = p.pr_forward = p.geo = -1;
    p.aspects = 0;
    // Without the Moon the chart step is a fiftieth of a day.
    p.c_moon = 0;
}

void progression_against_the_lifetime_sky_of_minus_3001(RunFixture& f) {
    progression_against_the_lifetime_sky(f);
    event_of_minus_3001(f);
}

// A prenatal and lifetime biography from the birth forwards, true projection at the
// first ratio (a sidereal month of the prenatal sky for seven years of life), compared
// with the sky of the lifetime dates: a birth on 1 March 2995, its epoch on 4 June 2994.
void lifetime_biography_of_2995(RunFixture& f) {
    progression_against_the_lifetime_sky(f);
    BiographyParameters& p = f.run.parameters;
    p.pr_secondary = p.pr_forward = 0;
    p.prenatal = p.eb = 0;
    p.bf = p.tr1 = -1;
    p.linear_time = 0;
    f.run.biography_world_view = "Geocentric";
    f.store_epoch();
    auto& s = f.slots.columns(1);
    s[15] = "1";
    s[16] = "3";
    s[17] = "2995";
    s[40] = "2994";
}

// One degree a year (a day of chart time a day of life), forward, compared with itself
// and the event's chart, a month a step: the event on 1 September 3002 (Gregorian
// calendar), 12:00 GMT.
void one_degree_directions_of_3002(RunFixture& f) {
    moving_inner_planets(f);
    BiographyParameters& p = f.run.parameters;
    p.pr_od = p.prenatal = p.geo = p.pr_forward = -1;
    p.pr_event = 1;
    f.put_event({{15, "1"}, {16, "9"}, {17, "3002"}, {18, "G"}});
}

// The same directed backwards from the event of -3001 and compared with the sky of the
// lifetime dates, two days a step: chart time runs back a day a day of life.
void converse_one_degree_directions_against_the_lifetime_sky(RunFixture& f) {
    moving_inner_planets(f);
    BiographyParameters& p = f.run.parameters;
    p.pr_od = p.geo = -1;
    p.aspects = 0;
    event_of_minus_3001(f);
}

// The Moon's transits of a birth on the tables' last day, 9 October 3002, 22:00 GMT.
void transits_with_the_moon_of_a_birth_on_the_last_day(RunFixture& f) {
    transits_with_the_moon(f);
    f.put_event({{15, "9"}, {16, "10"}, {17, "3002"}, {18, "G"}, {19, "22"}});
}

// The same biography at the mean projection of a birth on 20 September -3001 (Julian
// calendar), 12:00 GMT, four days after the tables' first day, its epoch stored two days
// before it: the sky of the lifetime dates of its first window reaches four steps, 7.5
// days, back from its start, which is the birth for a start typed before it.
void lifetime_biography_of_minus_3001(RunFixture& f) {
    lifetime_biography_of_2995(f);
    f.run.parameters.linear_time = -1;
    f.put_event({{15, "20"}, {16, "9"}, {17, "-3001"}, {18, "J"}, {19, "12"}, {20, "0"}, {38, "18"}, {39, "9"},
                 {40, "-3001"}, {41, "0"}, {42, "0"}});
}

// A converse secondary progression of the event of -3001, compared with itself and the
// event's chart: chart time runs back to the start of the tables within 15 days.
void converse_progression(RunFixture& f) {
    moving_inner_planets(f);
    BiographyParameters& p = f.run.parameters;
    p.pr_secondary = p.prenatal = p.geo = -1;
    p.pr_forward = 0;
    p.pr_event = 1;
    event_of_minus_3001(f);
}

// The same of an event on 7 October 3002 (Gregorian calendar), 12:00 GMT: its window,
// a day a step, reaches four days after the run's first chart, past the tables' end.
void converse_progression_of_3002(RunFixture& f) {
    converse_progression(f);
    f.put_event({{15, "7"}, {16, "10"}, {17, "3002"}, {18, "G"}});
}

// A prenatal biography of a birth on 15 June -3000 (Julian calendar), 0h GMT, whose epoch
// lies on 18 September -3001, two days after the tables' first day: from the epoch
// forwards, at the true projection and the first ratio, the prenatal sky compared with
// itself and the two charts. The run's first chart is the epoch's moment and its window,
// a prenatal day a step, reaches four days back from there.
void prenatal_biography_of_minus_3000(RunFixture& f) {
    moving_inner_planets(f);
    BiographyParameters& p = f.run.parameters;
    p.prenatal = p.eb = p.tr1 = p.geo = p.ab = p.birth_transits = -1;
    p.linear_time = 0;
    f.run.biography_world_view = "Geocentric";
    f.store_epoch();
    f.put_event({{15, "15"}, {16, "6"}, {17, "-3000"}, {18, "J"}, {19, "0"}, {20, "0"}, {38, "18"}, {39, "9"},
                 {40, "-3001"}});
}

// The date typed into the period's boxes for a Julian day at 0h, in the event's calendar.
struct Typed {
    std::string day, month, year;
};
Typed typed(double jd, const std::string& calendar) {
    const CalendarDate d = jd_to_date(jd, calendar);
    return {std::to_string(static_cast<int>(std::floor(d.day))), std::to_string(d.month), std::to_string(d.year)};
}

// A phenomenon: its code, bodies, aspect or sign entered, and moment (chart time, or
// the lifetime date where the sky of the lifetime dates moves).
struct Moment {
    std::string code, name_1, name_2, what;
    double time;
};

std::string describe(const Moment& m) {
    return m.code + " " + m.name_1 + " " + m.name_2 + " " + m.what + " at " + std::to_string(m.time);
}

// The moving bodies: Sun, Mercury, Venus and Mars.
constexpr int kMoving = 4;
std::string moving_glyph(int b) { return glyph_text(glyph_bodies[static_cast<std::size_t>(b == 0 ? 0 : b + 1)]); }

// The program's own longitudes of the moving bodies at an instant, as listed and less
// the zodiac's offset, from the calculation the run left set up.
struct Longitudes {
    std::array<double, kMoving> listed{}, tropical{};
};

class OwnSky {
public:
    explicit OwnSky(RunFixture& f) : f_(f), inputs_(chart_inputs(f.context->calculation)) {}

    Longitudes at(double jd) {
        CalculationState& state = f_.context->calculation.state;
        double t = jd;
        calculate_positions(state, t, inputs_);
        const PositionLists& p = state.position_lists;
        Longitudes out;
        for (int b = 0; b < kMoving; ++b) {
            int e = 1;
            while (e <= p.display_count && p.display_glyphs[e] != moving_glyph(b)) ++e;
            EXPECT_LE(e, p.display_count) << "no body " << moving_glyph(b);
            if (e > p.display_count) continue;
            out.listed[static_cast<std::size_t>(b)] = p.display_longitudes[e];
            out.tropical[static_cast<std::size_t>(b)] = p.display_longitudes[e] - state.zodiac_offset;
        }
        return out;
    }

private:
    RunFixture& f_;
    ChartInputs inputs_;
};

// A quantity of the moving bodies whose zeros are the moments sought.
struct Quantity {
    Moment moment;  // without its time
    std::function<double(const Longitudes&)> q;
};

// Every sign ingress of the moving bodies in [from, to], and every exact aspect of
// theirs to the event's chart when aspects are sought: the sky scanned every 0.1 day,
// each zero found to a millionth of a day.
std::vector<Moment> expected_moments(RunFixture& f, double from, double to) {
    std::vector<Quantity> quantities;
    for (int b = 0; b < kMoving; ++b) {
        const auto i = static_cast<std::size_t>(b);
        for (int sign = 1; sign <= 12; ++sign) {
            const double edge = (30.0 * sign - 30.0) * kDegToRad;
            quantities.push_back({{"IS", moving_glyph(b), "", glyph_text(sign_glyphs[static_cast<std::size_t>(sign - 1)]), 0.0},
                                  [=](const Longitudes& l) { return signed_difference_rad(l.tropical[i], edge); }});
        }
        if (f.run.parameters.aspects == 0) continue;
        const AspectSet& a = f.aspect_set;
        for (int r = 1; r <= f.run.geo_rows.list_rows; ++r) {
            const std::string& point = f.run.geo_rows.glyphs[static_cast<std::size_t>(r)];
            bool planet = false;
            for (int p = 0; p < 10; ++p) planet = planet || point == glyph_text(glyph_bodies[static_cast<std::size_t>(p)]);
            if (!planet) continue;
            const double stored = f.run.radical.longitudes[static_cast<std::size_t>(r)];
            for (int k = 1; k <= a.aspect_count; ++k) {
                const double angle = a.aspect_angles[static_cast<std::size_t>(k)] * kDegToRad;
                for (const double side : {1.0, -1.0}) {
                    const double target = stored + side * angle;
                    quantities.push_back({{"B", moving_glyph(b), point, a.aspect_digraphs[static_cast<std::size_t>(k)], 0.0},
                                          [=](const Longitudes& l) { return signed_difference_rad(l.listed[i], target); }});
                    // A conjunction and an opposition have one side.
                    if (angle == 0.0 || angle == kPi) break;
                }
            }
        }
    }
    OwnSky sky(f);
    std::vector<double> times;
    std::vector<Longitudes> scan;
    for (double t = from; t < to + 0.1; t += 0.1) {
        times.push_back(std::min(t, to));
        scan.push_back(sky.at(times.back()));
    }
    std::vector<Moment> out;
    for (const Quantity& quantity : quantities) {
        for (std::size_t n = 0; n + 1 < times.size(); ++n) {
            const double qa = quantity.q(scan[n]);
            const double qb = quantity.q(scan[n + 1]);
            if ((qa < 0.0) == (qb < 0.0) || std::fabs(qa - qb) > kPi) continue;
            double lo = times[n], hi = times[n + 1], qlo = qa;
            while (hi - lo > 1e-6) {
                const double mid = 0.5 * (lo + hi);
                const double qm = quantity.q(sky.at(mid));
                if ((qm < 0.0) == (qlo < 0.0)) {
                    lo = mid;
                    qlo = qm;
                } else {
                    hi = mid;
                }
            }
            out.push_back(quantity.moment);
            out.back().time = 0.5 * (lo + hi);
        }
    }
    return out;
}

// The listed rows of those kinds whose moving body is one of those checked.
std::vector<Moment> listed_moments(const RunFixture& f, bool by_lifetime) {
    std::vector<Moment> out;
    for (const PhenomenonRecord& r : f.writer.all_rows()) {
        bool checked = false;
        for (int b = 0; b < kMoving; ++b) checked = checked || r.name_1 == moving_glyph(b);
        if (!checked) continue;
        const double t = by_lifetime ? r.lifetime_time : r.time;
        if (r.code == "IS") out.push_back({"IS", r.name_1, "", r.to, t});
        if (r.code == "B") out.push_back({"B", r.name_1, r.name_2, r.aspect_code, t});
    }
    return out;
}

// Whether a listed row stands for a moment: the same phenomenon, matched within a minute
// for a moment of the moving chart, and within half a day for one of the lifetime sky,
// which the window samples days apart (7.3 for the progression).
bool stands_for(const Moment& listed, const Moment& m, bool lifetime_sky) {
    const double match = lifetime_sky ? 0.5 : 1.0 / 1440.0;
    return listed.code == m.code && listed.name_1 == m.name_1 && listed.name_2 == m.name_2 && listed.what == m.what &&
           std::fabs(listed.time - m.time) <= match;
}

// The lifetime date of a moment of the run.
double lifetime_of(const RunFixture& f, bool lifetime_sky, double t) {
    return lifetime_sky ? t : lifetime_time(f.run, t, 0);
}

// The moments of the program's own positions whose lifetime dates lie in [from, to].
std::vector<Moment> moments_between(RunFixture& f, bool lifetime_sky, double from, double to) {
    // The moments of the moving chart that stand for those lifetime dates.
    double a = from, b = to;
    if (!lifetime_sky) {
        a = f.run.radical_julian_day + (from - f.run.radical_julian_day) / (f.run.time_ratio * f.run.window.direction);
        b = f.run.radical_julian_day + (to - f.run.radical_julian_day) / (f.run.time_ratio * f.run.window.direction);
        if (b < a) std::swap(a, b);
    }
    std::vector<Moment> out;
    for (const Moment& m : expected_moments(f, a - 0.5, b + 0.5)) {
        const double l = lifetime_of(f, lifetime_sky, m.time);
        if (l >= from && l <= to) out.push_back(m);
    }
    return out;
}

// Each expected moment whose lifetime date lies in [from, to] is listed once, and
// nothing else of those kinds is listed in that range.
void expect_listed_whole(RunFixture& f, bool lifetime_sky, double from, double to, const char* what) {
    const std::vector<Moment> expected = moments_between(f, lifetime_sky, from, to);
    const std::vector<Moment> listed = listed_moments(f, lifetime_sky);
    EXPECT_GE(expected.size(), 3u) << what << ": the range holds phenomena to check";
    std::vector<bool> used(listed.size(), false);
    for (const Moment& m : expected) {
        int hits = 0;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (!stands_for(listed[i], m, lifetime_sky)) continue;
            used[i] = true;
            ++hits;
        }
        EXPECT_EQ(hits, 1) << what << ": " << describe(m) << " (lifetime " << lifetime_of(f, lifetime_sky, m.time)
                           << ")";
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const double l = lifetime_of(f, lifetime_sky, listed[i].time);
        if (!used[i] && l >= from + 0.01 && l <= to - 0.01) {
            ADD_FAILURE() << what << ": listed but not found in the program's positions: " << describe(listed[i]);
        }
    }
}

// The expected moments with lifetime dates in [from, to] that the run does not list.
std::vector<Moment> left_out(RunFixture& f, bool lifetime_sky, double from, double to) {
    const std::vector<Moment> listed = listed_moments(f, lifetime_sky);
    std::vector<Moment> out;
    for (const Moment& m : moments_between(f, lifetime_sky, from, to)) {
        const bool found = std::any_of(listed.begin(), listed.end(),
                                       [&](const Moment& l) { return stands_for(l, m, lifetime_sky); });
        if (!found) out.push_back(m);
    }
    return out;
}

// The rows of a run by what they are and when.
std::vector<std::string> row_keys(const RunFixture& f, double up_to) {
    std::vector<std::string> out;
    for (const PhenomenonRecord& r : f.writer.all_rows()) {
        if (r.lifetime_time > up_to) continue;
        out.push_back(r.code + r.name_1 + r.name_2 + r.aspect_code + r.to + r.qualifier + std::to_string(r.time));
    }
    return out;
}

struct Case {
    const char* what;
    void (*set_up)(RunFixture&);
    char kind;
    // The period, Julian days at 0h; the run stops at its end ("up to") or is kept
    // from its start ("from … on").
    double start, end;
    bool at_end;
    // The date the message names, at 0h, and as it names it.
    double named_day;
    const char* named;
    // The phenomena checked move with the sky of the lifetime dates; the lifetime days
    // next to the named date they are checked over.
    bool lifetime_sky;
    double check_days;
    // Two days a step from 0h: the run's lifetime dates fall at 0h.
    bool whole_days;
    // What the message says before the date it names, where that is not kStopped or
    // kNotStarted: what the start of the run lacks.
    const char* told = nullptr;
};

std::unique_ptr<BiographyKind> kind_of(char code) {
    if (code == 'T') return std::make_unique<TransitsKind>();
    if (code == 'B') return std::make_unique<PrenatalLifetimeKind>();
    return std::make_unique<ProgressionsKind>();
}

// A run of the case over [start, end], printed so that it runs to its end.
void run_case(RunFixture& f, const Case& c, double start, double end) {
    c.set_up(f);
    const std::string& calendar = f.slots.columns(1)[18];
    const Typed s = typed(start, calendar);
    const Typed e = typed(end, calendar);
    f.period(s.day.c_str(), s.month.c_str(), s.year.c_str(), e.day.c_str(), e.month.c_str(), e.year.c_str());
    f.writer.print = true;
    f.writer.rows_per_page = 1000000;
    const auto kind = kind_of(c.kind);
    f.call(0, *kind);
    ASSERT_EQ(f.run.status, RunStatus::finished) << c.what;
    // A prenatal and lifetime biography starts at the birth at the earliest.
    ASSERT_EQ(f.run.lifetime_start, c.kind == 'B' ? std::max(start, f.run.radical_julian_day) : start) << c.what;
    ASSERT_EQ(f.run.lifetime_end, end) << c.what;
}

std::string last_message(const RunFixture& f) { return f.messages.empty() ? "" : f.messages.last().text; }

// What a run of the case over [start, end] says: its one message, or "".
std::string message_of_run(RunFixture& f, const Case& c, double start, double end) {
    const std::size_t before = f.messages.shown().size();
    run_case(f, c, start, end);
    const std::size_t told = f.messages.shown().size() - before;
    EXPECT_LE(told, 1u) << c.what;
    return told == 0 ? "" : last_message(f);
}

// The day (0h) a message names after "serve the biography up to " or "… from ";
// NaN when it names none.
double named_day(const std::string& message) {
    for (const char* lead : {"serve the biography up to ", "serve the biography from "}) {
        const std::size_t at = message.find(lead);
        if (at == std::string::npos) continue;
        std::istringstream words(message.substr(at + std::strlen(lead)));
        int day = 0;
        std::string month_name;
        int year = 0;
        words >> day >> month_name >> year;
        std::int16_t month = 0;
        for (std::size_t m = 1; m <= 12; ++m) {
            if (month_names[m] == month_name) month = static_cast<std::int16_t>(m);
        }
        const char* calendar = message.find("Gregorian calendar", at) != std::string::npos ? "G" : "J";
        return julian_day(static_cast<std::int16_t>(day), month, static_cast<std::int16_t>(year), calendar, 0.0);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// The days a message says the start needs before it ("needs the planetary tables for
// 4.4 days before its start"); NaN when it counts none.
double days_needed(const std::string& message) {
    const std::string lead = "needs the planetary tables for ";
    const std::size_t at = message.find(lead);
    if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
    return std::stod(message.substr(at + lead.size()));
}

// Runs the case and holds the run to the date its message names: the period up to it
// (from it) is listed whole, without a word, and a day further names it again.
void expect_run_holds_to_named_date(const Case& c) {
    SCOPED_TRACE(c.what);
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    if (!f.open_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb");
    run_case(f, c, c.start, c.end);
    const std::string message = std::string(c.told != nullptr ? c.told : c.at_end ? kStopped : kNotStarted) +
                                "The planetary tables serve the biography " +
                                (c.at_end ? "up to " : "from ") + c.named + (c.at_end ? "." : " on.");
    EXPECT_EQ(last_message(f), message);
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages.last().title, "BIOGRAPHY");
    // What follows holds the run to the date its message names.
    const double named = named_day(last_message(f));
    ASSERT_TRUE(std::isfinite(named));
    EXPECT_EQ(named, c.named_day);
    // Days of tables needed before the start are counted from the date typed: it lies
    // fewer days after the tables' first day, and the first start served is the first
    // day (0h) as many days after it.
    const double days = days_needed(last_message(f));
    if (std::isfinite(days)) {
        EXPECT_LT(c.start - days, kFirstServedJulianDay) << "the start typed lacks them";
        EXPECT_EQ(std::ceil(kFirstServedJulianDay + days - 0.5) + 0.5, named) << "the first start served follows";
    }

    if (c.at_end) {
        // The period up to the named date is listed whole (from a day after the event:
        // at the event itself a progressed body stands on its own place).
        const double from = std::max(c.start, f.run.radical_julian_day + 1.0);
        expect_listed_whole(f, c.lifetime_sky, std::max(from, named - c.check_days), named, c.what);
        // A period ending on the named date: the same rows, and no word.
        RunFixture to_named;
        ASSERT_TRUE(to_named.open() && to_named.open_tables());
        run_case(to_named, c, c.start, named);
        EXPECT_EQ(last_message(to_named), "");
        EXPECT_EQ(row_keys(to_named, named), row_keys(f, named));
        EXPECT_FALSE(row_keys(to_named, named).empty());
        // A day later: the same date named again.
        RunFixture a_day_later;
        ASSERT_TRUE(a_day_later.open() && a_day_later.open_tables());
        run_case(a_day_later, c, c.start, named + 1.0);
        EXPECT_EQ(last_message(a_day_later), last_message(f));
        // With whole-day steps the listing reaches 0h of the named day itself, no
        // further: every phenomenon after it is left out, one of that very day too.
        if (c.whole_days) {
            const double last_day = kEndServedJulianDay - 1.0;
            const std::size_t after = moments_between(f, c.lifetime_sky, named, last_day).size();
            EXPECT_GE(after, 1u) << "phenomena after the named date to check";
            EXPECT_EQ(left_out(f, c.lifetime_sky, named, last_day).size(), after)
                << "a phenomenon after the named date is listed";
        }
    } else {
        EXPECT_TRUE(f.writer.all_rows().empty());
        // A period starting on the named date is listed from its start, without a word.
        RunFixture from_named;
        ASSERT_TRUE(from_named.open() && from_named.open_tables());
        run_case(from_named, c, named, c.end);
        EXPECT_EQ(last_message(from_named), "");
        // (A prenatal sky's moments stand for lifetime dates by the true projection,
        // which expect_listed_whole does not map: the period is seen listed.)
        if (c.check_days > 0.0) {
            expect_listed_whole(from_named, c.lifetime_sky, named, named + c.check_days, c.what);
        } else {
            EXPECT_FALSE(from_named.writer.all_rows().empty());
        }
        // A day earlier: the same date named again (what the start lacks may be said
        // otherwise: a start inside the tables lacks the days its window reaches back).
        RunFixture a_day_earlier;
        ASSERT_TRUE(a_day_earlier.open() && a_day_earlier.open_tables());
        run_case(a_day_earlier, c, named - 1.0, c.end);
        EXPECT_EQ(named_day(last_message(a_day_earlier)), named);
    }
}

TEST(BiographyTableEnds, ARunListsWholeEveryPeriodUpToTheDateItsMessageNamesAndNoFurther) {
    const double sep_3002 = julian_day(1, 9, 3002, "G", 0.0);
    const double oct_6_3002 = julian_day(6, 10, 3002, "G", 0.0);
    const double event_minus_3001 = julian_day(1, 10, -3001, "J", 0.0);
    const Case cases[] = {
        // Two days a step: the middle sample of the last output pass lies four to eight
        // days before the tables' end (10 October 3002, 0h), at 0h of a day: a period
        // ending on that day is listed whole.
        {"transits forward, past the end", transits, 'T', sep_3002, oct_6_3002, true,
         julian_day(4, 10, 3002, "G", 0.0), "4 October 3002 (Gregorian calendar)", false, 40.0, true},
        {"transits of an event kept in the Julian calendar, forward past the end", transits_of_a_julian_event, 'T',
         sep_3002, oct_6_3002, true, julian_day(13, 9, 3002, "J", 0.0), "13 September 3002 (Julian calendar)", false,
         40.0, true},
        // A third of a day a step: the last output pass reaches between sixteen hours and
        // a day and eight hours before the end, here past 9 October, 0h.
        {"transits with the Moon, forward past the end", transits_with_the_moon, 'T', sep_3002,
         julian_day(31, 10, 3002, "G", 0.0), true, julian_day(9, 10, 3002, "G", 0.0),
         "9 October 3002 (Gregorian calendar)", false, 20.0, false},
        // A chart day a step is a lifetime year: the lifetime sky is sampled every 7.3
        // days (a fiftieth of a chart day, with Mercury), so the run lists up to some
        // two to four such steps before the end.
        {"progression against the lifetime sky, forward past the end", progression_against_the_lifetime_sky, 'P',
         julian_day(1, 6, 3002, "G", 0.0), oct_6_3002, true, julian_day(18, 9, 3002, "G", 0.0),
         "18 September 3002 (Gregorian calendar)", true, 60.0, false},
        // A fiftieth of a prenatal day a step stands for about two days of life.
        {"lifetime biography, forward past the end", lifetime_biography_of_2995, 'B', sep_3002, oct_6_3002, true,
         julian_day(5, 10, 3002, "G", 0.0), "5 October 3002 (Gregorian calendar)", true, 40.0, false},
        // Chart time runs back a day a step from the event towards 16 September -3001;
        // lifetime dates run forward a year a step.
        {"converse progression, back past the start", converse_progression, 'P', event_minus_3001,
         julian_day(1, 10, -2961, "J", 0.0), true, julian_day(30, 9, -2988, "J", 0.0),
         "30 September -2988 (2989 BC, Julian calendar)", false, 20.0 * 365.25, false},
        // The window's first sample lies three days and four steps before the start; the
        // event is kept in the Gregorian calendar, which names the date.
        {"transits starting before the start", transits, 'T', julian_day(1, 9, -3001, "J", 0.0),
         julian_day(1, 12, -3001, "J", 0.0), false, kFirstServedJulianDay + 11.0,
         "2 September -3001 (3002 BC, Gregorian calendar)", false, 40.0, true},
        // The lifetime sky of the window's first sample lies four steps (29.2 days) before
        // the event's moment, 12h, which the run's chart starts from for a start typed
        // before it (at 0h of the event's day): the day it needs is named.
        {"progression against the lifetime sky starting before the start",
         progression_against_the_lifetime_sky_of_minus_3001, 'P', event_minus_3001,
         julian_day(1, 6, -3000, "J", 0.0), false, julian_day(16, 10, -3001, "J", 0.0),
         "16 October -3001 (3002 BC, Julian calendar)", true, 60.0, false,
         "The biography from 1 October -3001 (3002 BC, Julian calendar) needs the planetary tables from 2 "
         "September -3001 (3002 BC, Julian calendar), and they begin on 16 September -3001 (3002 BC, Julian "
         "calendar): it cannot start there. "},
    };
    for (const Case& c : cases) expect_run_holds_to_named_date(c);
}

// A start the tables serve whose window reaches back past them: the message says how
// many days of tables the run needs before its start, and the day they begin (for a
// chart time run backwards: after its first chart, and the day they end), and names
// the first start date served, under the true projection too.
TEST(BiographyTableEnds, AStartWhoseWindowReachesPastTheTablesNamesTheDaysItNeedsAndTheFirstStartServed) {
    const Case cases[] = {
        // The window's first sample lies three days and four steps (eleven days) before
        // the start, which lies within eleven days after the tables' first day.
        {"transits starting just after the tables' first day", transits, 'T', julian_day(25, 8, -3001, "G", 0.0),
         julian_day(1, 12, -3001, "J", 0.0), false, kFirstServedJulianDay + 11.0,
         "2 September -3001 (3002 BC, Gregorian calendar)", false, 40.0, true,
         "The biography needs the planetary tables for 11 days before its start, and they begin on 22 August -3001 "
         "(3002 BC, Gregorian calendar): it cannot start there. "},
        // Chart time runs back from the event, a day a step: the window's first sample
        // lies four days after it, past 9 October 3002, 24h.
        // A progression's charts are of another time than the date typed: the day its
        // window reaches is named, after the date typed.
        {"converse progression of an event just before the tables' end", converse_progression_of_3002, 'P',
         julian_day(7, 10, 3002, "G", 0.0), julian_day(1, 1, 3030, "G", 0.0), false,
         julian_day(18, 4, 3004, "G", 0.0), "18 April 3004 (Gregorian calendar)", false, 20.0 * 365.25, false,
         "The biography from 7 October 3002 (Gregorian calendar) needs the planetary tables up to 11 October 3002 "
         "(Gregorian calendar), and they end on 9 October 3002 (Gregorian calendar): it cannot start there. "},
        // The default true projection: the start typed before the tables' first day
        // starts at the birth, whose prenatal chart starts at the epoch (18 September,
        // 21:12), its window reaching four prenatal days back.
        {"prenatal biography at the true projection, its epoch just after the tables' first day",
         prenatal_biography_of_minus_3000, 'B', julian_day(1, 9, -3001, "J", 0.0), julian_day(1, 1, -2980, "J", 0.0),
         false, julian_day(6, 7, -2999, "J", 0.0), "6 July -2999 (3000 BC, Julian calendar)", false, 0.0, false,
         "The biography from 1 September -3001 (3002 BC, Julian calendar) needs the planetary tables from 14 "
         "September -3001 (3002 BC, Julian calendar), and they begin on 16 September -3001 (3002 BC, Julian "
         "calendar): it cannot start there. "},
        // Typed for a date within the window's reach after the epoch: the run, its first
        // chart three prenatal days after the epoch, needs the same days, told against the
        // date typed; the next day is served.
        {"prenatal biography at the true projection, typed the day before the first start served",
         prenatal_biography_of_minus_3000, 'B', julian_day(5, 7, -2999, "J", 0.0), julian_day(1, 1, -2980, "J", 0.0),
         false, julian_day(6, 7, -2999, "J", 0.0), "6 July -2999 (3000 BC, Julian calendar)", false, 0.0, false,
         "The biography from 5 July -2999 (3000 BC, Julian calendar) needs the planetary tables from 15 September "
         "-3001 (3002 BC, Julian calendar), and they begin on 16 September -3001 (3002 BC, Julian calendar): it "
         "cannot start there. "},
        // Typed on the tables' very first day: the days the window reaches back are
        // missing, not the start.
        {"transits starting on the tables' first day", transits, 'T', kFirstServedJulianDay,
         julian_day(1, 12, -3001, "J", 0.0), false, kFirstServedJulianDay + 11.0,
         "2 September -3001 (3002 BC, Gregorian calendar)", false, 40.0, true,
         "The biography needs the planetary tables for 11 days before its start, and they begin on 22 August -3001 "
         "(3002 BC, Gregorian calendar): it cannot start there. "},
        // A third of a day a step: the window's first sample lies three days and four
        // steps, 4 1/3 days, before the start, told rounded up.
        {"transits with the Moon starting two days after the tables' first day", transits_with_the_moon, 'T',
         kFirstServedJulianDay + 2.0, julian_day(1, 12, -3001, "J", 0.0), false, kFirstServedJulianDay + 5.0,
         "27 August -3001 (3002 BC, Gregorian calendar)", false, 20.0, false,
         "The biography needs the planetary tables for 4.4 days before its start, and they begin on 22 August -3001 "
         "(3002 BC, Gregorian calendar): it cannot start there. "},
        // A progression against the lifetime sky of the event of 1 October -3001, 12h,
        // typed to start before the event: its first chart is the event's own, its window
        // reaching 29.2 days of lifetime sky back from the event to 2 September, whatever
        // date was typed. That day is named after the date typed (days counted from the
        // date typed, 13.7 and 27.7, told a start the tables' first day and 30 September,
        // and grew as the start moved on towards the first start served).
        {"progression against the lifetime sky typed on the tables' first day, before the event",
         progression_against_the_lifetime_sky_of_minus_3001, 'P', julian_day(16, 9, -3001, "J", 0.0),
         julian_day(1, 6, -3000, "J", 0.0), false, julian_day(16, 10, -3001, "J", 0.0),
         "16 October -3001 (3002 BC, Julian calendar)", true, 60.0, false,
         "The biography from 16 September -3001 (3002 BC, Julian calendar) needs the planetary tables from 2 "
         "September -3001 (3002 BC, Julian calendar), and they begin on 16 September -3001 (3002 BC, Julian "
         "calendar): it cannot start there. "},
        {"progression against the lifetime sky typed the day before the event", progression_against_the_lifetime_sky_of_minus_3001,
         'P', julian_day(30, 9, -3001, "J", 0.0), julian_day(1, 6, -3000, "J", 0.0), false,
         julian_day(16, 10, -3001, "J", 0.0), "16 October -3001 (3002 BC, Julian calendar)", true, 60.0, false,
         "The biography from 30 September -3001 (3002 BC, Julian calendar) needs the planetary tables from 2 "
         "September -3001 (3002 BC, Julian calendar), and they begin on 16 September -3001 (3002 BC, Julian "
         "calendar): it cannot start there. "},
        // Typed the day after the event: the window reaches 29.2 days back from the date
        // typed, told rounded up, and the first start served is that many days after the
        // tables' first day.
        {"progression against the lifetime sky typed the day after the event",
         progression_against_the_lifetime_sky_of_minus_3001, 'P', julian_day(2, 10, -3001, "J", 0.0),
         julian_day(1, 6, -3000, "J", 0.0), false, julian_day(16, 10, -3001, "J", 0.0),
         "16 October -3001 (3002 BC, Julian calendar)", true, 60.0, false,
         "The biography needs the planetary tables for 29.3 days before its start, and they begin on 16 September "
         "-3001 (3002 BC, Julian calendar): it cannot start there. "},
        // A lifetime biography typed to start before the birth starts at the birth: the
        // day its window needs is named after the date typed (days counted from the birth,
        // 7.5, read against the date typed would put that day on 8 September).
        {"lifetime biography typed before the birth", lifetime_biography_of_minus_3001, 'B',
         julian_day(16, 9, -3001, "J", 0.0), julian_day(1, 1, -3000, "J", 0.0), false,
         julian_day(24, 9, -3001, "J", 0.0), "24 September -3001 (3002 BC, Julian calendar)", true, 0.0, false,
         "The biography from 16 September -3001 (3002 BC, Julian calendar) needs the planetary tables from 13 "
         "September -3001 (3002 BC, Julian calendar), and they begin on 16 September -3001 (3002 BC, Julian "
         "calendar): it cannot start there. "},
        {"lifetime biography typed the day after the birth", lifetime_biography_of_minus_3001, 'B',
         julian_day(21, 9, -3001, "J", 0.0), julian_day(1, 1, -3000, "J", 0.0), false,
         julian_day(24, 9, -3001, "J", 0.0), "24 September -3001 (3002 BC, Julian calendar)", true, 0.0, false,
         "The biography needs the planetary tables for 7.5 days before its start, and they begin on 16 September "
         "-3001 (3002 BC, Julian calendar): it cannot start there. "},
    };
    for (const Case& c : cases) expect_run_holds_to_named_date(c);
}

// The last start a run that meets the end of the tables is served from, as its refusal
// names it: after "from a start on or before "; NaN when it names none.
double last_start_named(const std::string& message) {
    const std::string lead = "from a start on or before ";
    const std::size_t at = message.find(lead);
    if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
    return named_day("The planetary tables serve the biography up to " + message.substr(at + lead.size()));
}

// A run that would meet the tables' end (for a converse progression, whose charts run
// back, their first day) before it lists anything cannot start there: it says so, with
// the date typed, the day its window needs and the last start date served, under either
// time projection, and lists nothing. A run from that date lists and is stopped by the
// tables as a run that has started is; one from a day later is refused, naming the same
// date.
TEST(BiographyTableEnds, ARunThatWouldMeetTheTablesEndBeforeListingAnythingCannotStartThere) {
    const struct {
        const char* what;
        void (*set_up)(RunFixture&);
        char kind;
        double start, end;
        const char* told;
        double last_start;
    } cases[] = {
        // Two days a step from three days before the start: a run lists from its start
        // once its newest sample lies five days past it.
        {"transits", transits, 'T', julian_day(8, 10, 3002, "G", 0.0), julian_day(31, 10, 3002, "G", 0.0),
         "The biography from 8 October 3002 (Gregorian calendar) needs the planetary tables on 11 October 3002 "
         "(Gregorian calendar) before it lists anything, and they end on 9 October 3002 (Gregorian calendar): it "
         "cannot start there. The planetary tables serve the biography from a start on or before 4 October 3002 "
         "(Gregorian calendar).",
         julian_day(4, 10, 3002, "G", 0.0)},
        // Fifty years after the event its progressed chart lies fifty days before it, in
        // August -3001, before the tables' first day: the first chart of its window
        // (the latest) is named.
        {"converse progression", converse_progression, 'P', julian_day(1, 1, -2950, "J", 0.0),
         julian_day(1, 1, -2940, "J", 0.0),
         "The biography from 1 January -2950 (2951 BC, Julian calendar) needs the planetary tables on 16 August "
         "-3001 (3002 BC, Julian calendar) before it lists anything, and they begin on 16 September -3001 (3002 BC, "
         "Julian calendar): it cannot start there. The planetary tables serve the biography from a start on or "
         "before 11 April -2988 (2989 BC, Julian calendar).",
         julian_day(11, 4, -2988, "J", 0.0)},
        // The true projection: the sky of the lifetime dates meets the tables' end. A
        // run from 3 to 6 October would list part of its first day and no more.
        {"lifetime biography at the true projection", lifetime_biography_of_2995, 'B',
         julian_day(8, 10, 3002, "G", 0.0), julian_day(31, 10, 3002, "G", 0.0),
         "The biography from 8 October 3002 (Gregorian calendar) needs the planetary tables on 10 October 3002 "
         "(Gregorian calendar) before it lists anything, and they end on 9 October 3002 (Gregorian calendar): it "
         "cannot start there. The planetary tables serve the biography from a start on or before 2 October 3002 "
         "(Gregorian calendar).",
         julian_day(2, 10, 3002, "G", 0.0)},
        // A month a step from the event of 1 September 3002, 12h: a start before the event
        // starts there. From 2 August a run would list to 2 August, 12h, its first day
        // unfinished (it was named, and told it was served "up to 2 August").
        {"one-degree directions", one_degree_directions_of_3002, 'P', julian_day(1, 10, 3002, "G", 0.0),
         julian_day(31, 12, 3002, "G", 0.0),
         "The biography from 1 October 3002 (Gregorian calendar) needs the planetary tables on 31 October 3002 "
         "(Gregorian calendar) before it lists anything, and they end on 9 October 3002 (Gregorian calendar): it "
         "cannot start there. The planetary tables serve the biography from a start on or before 1 August 3002 "
         "(Gregorian calendar).",
         julian_day(1, 8, 3002, "G", 0.0)},
        // Chart time runs back from the event of 1 October -3001 towards the tables' first
        // day as lifetime dates run on from it.
        {"converse one-degree directions", converse_one_degree_directions_against_the_lifetime_sky, 'P',
         julian_day(20, 10, -3001, "J", 0.0), julian_day(1, 1, -2990, "J", 0.0),
         "The biography from 20 October -3001 (3002 BC, Julian calendar) needs the planetary tables on 15 September "
         "-3001 (3002 BC, Julian calendar) before it lists anything, and they begin on 16 September -3001 (3002 BC, "
         "Julian calendar): it cannot start there. The planetary tables serve the biography from a start on or "
         "before 11 October -3001 (3002 BC, Julian calendar).",
         julian_day(11, 10, -3001, "J", 0.0)},
        // A third of a day a step, typed on the tables' last day: the window's middle
        // sample would reach just past its 0h, as the steps add up, and no further.
        {"transits with the Moon from the tables' last day", transits_with_the_moon_of_a_birth_on_the_last_day, 'T',
         julian_day(9, 10, 3002, "G", 0.0), julian_day(31, 12, 3002, "G", 0.0),
         "The biography from 9 October 3002 (Gregorian calendar) needs the planetary tables on 10 October 3002 "
         "(Gregorian calendar) before it lists anything, and they end on 9 October 3002 (Gregorian calendar): it "
         "cannot start there. The planetary tables serve the biography from a start on or before 7 October 3002 "
         "(Gregorian calendar).",
         julian_day(7, 10, 3002, "G", 0.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Case run_of{c.what, c.set_up, c.kind, 0.0, 0.0, true, 0.0, "", false, 0.0, false};
        RunFixture f;
        VELMORAK_OPEN_RUN(f);
        if (!f.open_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb");
        const std::string told = message_of_run(f, run_of, c.start, c.end);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(f.messages.last().title, "BIOGRAPHY");
        EXPECT_TRUE(f.writer.all_rows().empty());
        EXPECT_TRUE(f.run.start_refused);
        const double last_start = last_start_named(told);
        ASSERT_TRUE(std::isfinite(last_start)) << told;
        EXPECT_EQ(last_start, c.last_start);

        // From the date named: started, and stopped where the tables end, a day after
        // its start at the earliest (a period from the start to the day named is
        // listed whole).
        RunFixture from_named;
        ASSERT_TRUE(from_named.open() && from_named.open_tables());
        const std::string stopped = message_of_run(from_named, run_of, last_start, c.end);
        EXPECT_EQ(stopped.rfind(kStopped, 0), 0u) << stopped;
        EXPECT_GT(named_day(stopped), last_start) << stopped;
        EXPECT_FALSE(from_named.run.start_refused);
        // A day later: refused, the same date named.
        RunFixture a_day_later;
        ASSERT_TRUE(a_day_later.open() && a_day_later.open_tables());
        const std::string refused = message_of_run(a_day_later, run_of, last_start + 1.0, c.end);
        EXPECT_NE(refused.find("it cannot start there"), std::string::npos) << refused;
        EXPECT_EQ(last_start_named(refused), last_start) << refused;
        EXPECT_TRUE(a_day_later.writer.all_rows().empty());
    }
}

// A run whose start is the event's own moment, its window reaching back to the tables'
// first day and no further, starts there and lists from it without a word: a
// progression whose start typed is the event's day, the event at 0h four days (its
// window's four steps) after the tables' first day, and a prenatal biography typed to
// start before the birth, which starts at the birth, its prenatal chart at the epoch
// four days after the tables' first day. An hour earlier each is refused and names the
// first start date served.
void progression_of_20_september_minus_3001(RunFixture& f) {
    converse_progression(f);
    BiographyParameters& p = f.run.parameters;
    p.pr_forward = -1;
    f.put_event({{15, "20"}, {16, "9"}, {17, "-3001"}, {18, "J"}, {19, "0"}, {20, "0"}});
}
void progression_of_19_september_minus_3001_at_23h(RunFixture& f) {
    progression_of_20_september_minus_3001(f);
    f.put_event({{15, "19"}, {19, "23"}});
}
// Mean projection: the first chart is the epoch itself.
void prenatal_biography_with_its_epoch_on_20_september_minus_3001(RunFixture& f) {
    prenatal_biography_of_minus_3000(f);
    f.run.parameters.linear_time = -1;
    f.put_event({{38, "20"}, {41, "0"}, {42, "0"}});
}
// A minute earlier, the birth at 18h: a quarter of a day of life later the first chart
// lies 3.8 minutes later, within the tables' reach.
void prenatal_biography_with_its_epoch_a_minute_earlier(RunFixture& f) {
    prenatal_biography_with_its_epoch_on_20_september_minus_3001(f);
    f.put_event({{19, "18"}, {38, "19"}, {41, "23"}, {42, "59"}});
}

TEST(BiographyTableEnds, ARunStartingAtTheEventsOwnMomentWithItsWindowWithinTheTablesStartsThere) {
    const struct {
        const char* what;
        void (*set_up)(RunFixture&);
        char kind;
        double start;
    } cases[] = {
        {"progression", progression_of_20_september_minus_3001, 'P', julian_day(20, 9, -3001, "J", 0.0)},
        {"prenatal biography", prenatal_biography_with_its_epoch_on_20_september_minus_3001, 'B',
         julian_day(1, 9, -3001, "J", 0.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Case run_of{c.what, c.set_up, c.kind, 0.0, 0.0, false, 0.0, "", false, 0.0, false};
        RunFixture f;
        VELMORAK_OPEN_RUN(f);
        if (!f.open_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb");
        EXPECT_EQ(message_of_run(f, run_of, c.start, julian_day(1, 1, -2975, "J", 0.0)), "");
        EXPECT_EQ(f.run.lifetime_start, f.run.radical_julian_day) << "the event's own moment";
        const std::vector<PhenomenonRecord> rows = f.writer.all_rows();
        ASSERT_FALSE(rows.empty());
        EXPECT_GE(rows.front().lifetime_time, f.run.lifetime_start);
        EXPECT_LT(rows.front().lifetime_time, f.run.lifetime_start + 365.25) << "listed from the start";
    }
    // Earlier: refused, the first start date served named. An hour of the progression's
    // charts is 15.2 days of life: its first chart reaches the tables from 5 October, 4h,
    // on. The prenatal biography starts at the birth, 18h, and is served from the next
    // day's 0h.
    const Case refused[] = {
        {"progression an hour earlier", progression_of_19_september_minus_3001_at_23h, 'P',
         julian_day(19, 9, -3001, "J", 0.0), julian_day(1, 1, -2975, "J", 0.0), false,
         julian_day(6, 10, -3001, "J", 0.0), "6 October -3001 (3002 BC, Julian calendar)", false, 20.0 * 365.25,
         false,
         "The biography from 19 September -3001 (3002 BC, Julian calendar) needs the planetary tables from 15 "
         "September -3001 (3002 BC, Julian calendar), and they begin on 16 September -3001 (3002 BC, Julian "
         "calendar): it cannot start there. "},
        {"prenatal biography, its epoch a minute earlier", prenatal_biography_with_its_epoch_a_minute_earlier, 'B',
         julian_day(1, 9, -3001, "J", 0.0), julian_day(1, 1, -2975, "J", 0.0), false,
         julian_day(16, 6, -3000, "J", 0.0), "16 June -3000 (3001 BC, Julian calendar)", false, 0.0, false,
         "The biography from 1 September -3001 (3002 BC, Julian calendar) needs the planetary tables from 15 "
         "September -3001 (3002 BC, Julian calendar), and they begin on 16 September -3001 (3002 BC, Julian "
         "calendar): it cannot start there. "},
    };
    for (const Case& c : refused) expect_run_holds_to_named_date(c);
}

// One session, one run after another from other dates and choices, as a user makes them
// with DISPLAY: each run names the date of its own listing, as the same run made first
// in a session does, never what an earlier run reached, nor nothing. The Moon's transits
// reach 9 October; a progression started on 5 October meets the tables' end before it
// lists anything and names the date every run of its step lists whole, as does one from
// 3 to 8 October, a period ending before the Moon's transits reached.
TEST(BiographyTableEnds, ARunMadeAgainInTheSameSessionNamesTheDateOfItsOwnListing) {
    const double oct_31_3002 = julian_day(31, 10, 3002, "G", 0.0);
    const double sep_1_3002 = julian_day(1, 9, 3002, "G", 0.0);
    const auto run_of = [](const char* what, void (*set_up)(RunFixture&), char kind) {
        return Case{what, set_up, kind, 0.0, 0.0, true, 0.0, "", false, 0.0, false};
    };
    const Case moon = run_of("transits with the Moon", transits_with_the_moon, 'T');
    const Case progression = run_of("progression", progression_against_the_lifetime_sky, 'P');
    const Case plain = run_of("transits", transits, 'T');
    const struct {
        const Case& c;
        double start, end;
    } runs[] = {
        {moon, sep_1_3002, oct_31_3002},
        {progression, julian_day(5, 10, 3002, "G", 0.0), oct_31_3002},
        {moon, sep_1_3002, oct_31_3002},
        {progression, julian_day(3, 10, 3002, "G", 0.0), julian_day(8, 10, 3002, "G", 0.0)},
        {plain, julian_day(1, 9, -3001, "J", 0.0), julian_day(1, 12, -3001, "J", 0.0)},
        {plain, sep_1_3002, julian_day(6, 10, 3002, "G", 0.0)},
    };
    RunFixture session;
    VELMORAK_OPEN_RUN(session);
    if (!session.open_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb");
    for (const auto& r : runs) {
        SCOPED_TRACE(r.c.what);
        const std::string told = message_of_run(session, r.c, r.start, r.end);
        RunFixture first;
        ASSERT_TRUE(first.open() && first.open_tables());
        const std::string told_first = message_of_run(first, r.c, r.start, r.end);
        EXPECT_NE(told_first, "");
        EXPECT_EQ(told, told_first);
    }
}

}  // namespace
}  // namespace velmorak
