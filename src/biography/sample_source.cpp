#include "biography/sample_source.h"

#include "core/aspect_matrices.h"
#include "core/calculation_state.h"
#include "core/date_span.h"
#include "core/messages.h"
#include "core/tabulated_bodies.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace velmorak {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The entry of a list holding the glyph, trying `guess` first; 0 when none does.
int find_entry(const std::string* glyphs, int count, const std::string& glyph, int guess) {
    if (guess >= 1 && guess <= count && glyphs[guess] == glyph) return guess;
    for (int e = 1; e <= count; ++e) {
        if (glyphs[e] == glyph) return e;
    }
    return 0;
}

void fill_set(const BiographyRun& run, SampleSet& set, int k, const CalculationState& state) {
    const PositionLists& p = state.position_lists;
    for (int r = 1; r <= run.geo_rows.list_rows; ++r) {
        const int e = find_entry(p.display_glyphs.data(), p.display_count, run.geo_rows.glyphs[r], r);
        if (e != 0) {
            set.geo[r].set(k, p.display_longitudes[e]);
        } else {
            set.geo[r].clear(k);
        }
    }
    for (int r = 1; r <= run.helio_rows.list_rows; ++r) {
        const int e = find_entry(p.helio_glyphs.data(), p.helio_count, run.helio_rows.glyphs[r], r);
        if (e != 0) {
            set.helio[r].set(k, p.helio_longitudes[e]);
            set.helio_nodes[r].set(k, p.helio_nodes[e]);
            set.helio_perihelia[r].set(k, p.helio_perihelia[e]);
        } else {
            set.helio[r].clear(k);
            set.helio_nodes[r].clear(k);
            set.helio_perihelia[r].clear(k);
        }
    }
    // Lemnicentric rows 1 and 2 hold entries 1 and 2, row r from 7 on entry r - 4; rows
    // 3 to 6 are the lemnicentric run's own.
    for (int r = 1; r <= run.lemni_rows.list_rows; ++r) {
        if (r >= 3 && r <= 6) continue;
        const int guess = r <= 2 ? r : r - 4;
        const int e = find_entry(p.lemni_glyphs.data(), p.lemni_count, run.lemni_rows.glyphs[r], guess);
        if (e != 0) {
            set.lemni[r].set(k, p.lemni_longitudes[e]);
        } else {
            set.lemni[r].clear(k);
        }
    }
    set.zodiac_offsets[static_cast<std::size_t>(k)] = state.zodiac_offset;
    set.true_equinox_zodiac_offsets[static_cast<std::size_t>(k)] = state.true_equinox_zodiac_offset;
}

template <std::size_t N>
void slide_rows(std::array<SampleRow, N>& table, int rows) {
    for (int r = 1; r <= rows; ++r) table[static_cast<std::size_t>(r)].slide();
}

void slide_set(const BiographyRun& run, SampleSet& set) {
    slide_rows(set.geo, run.geo_rows.count);
    slide_rows(set.helio, run.helio_rows.count);
    slide_rows(set.helio_nodes, run.helio_rows.count);
    slide_rows(set.helio_perihelia, run.helio_rows.count);
    slide_rows(set.lemni, run.lemni_rows.count);
    for (std::size_t k = 1; k <= 4; ++k) {
        set.zodiac_offsets[k] = set.zodiac_offsets[k + 1];
        set.true_equinox_zodiac_offsets[k] = set.true_equinox_zodiac_offsets[k + 1];
    }
}

// The last first instant of a day (0h) at or before jd, and the first at or after it.
double day_to(double jd) { return std::floor(jd - 0.5) + 0.5; }
double day_from(double jd) { return std::ceil(jd - 0.5) + 0.5; }

// Dates the message names: within 30000 years of ours, as a date box takes them.
bool nameable(double jd) { return std::fabs(jd - 2451545.0) < 30000.0 * 365.25; }

// A trial of the source's run started on lifetime date `start`, placed as every run
// places it; nothing is told and the run itself is left as it is.
struct TrialStart {
    BiographyRun run;
    SampleSource source;
    TrialStart(const SampleSource& s, double start)
        : run(s.run), source{run, s.kind, s.state, s.inputs, s.messages, s.span, false} {
        place_run_start(s.kind, run, start);
    }
};

// Whether a run of the source's kind and step started on lifetime date `start` fills
// its first window within the span.
bool starts_within_tables(const SampleSource& s, double start) {
    TrialStart trial(s, start);
    return fill_start_window(trial.source);
}

// Whether a run of the source's kind and step started on lifetime date `start` lists
// something from its start within the span: it steps as the run does until an output
// pass (every second step once the window has reached the start) has its middle sample
// at the first date it lists up to (first_listing_end). Bounded by the steps the run
// itself may take to get there.
bool lists_within_tables(const SampleSource& s, double start) {
    TrialStart trial(s, start);
    BiographyRun& run = trial.run;
    if (!fill_start_window(trial.source)) return false;
    const double lifetime_step = std::fabs(run.time_ratio) * static_cast<double>(run.window.step);
    const double lead = std::max(0.0, first_listing_end(run) - run.window_lifetimes[5]) / lifetime_step;
    const double bound = std::isfinite(lead) ? std::min(1.5 * lead, 1e7) + 8.0 : 8.0;
    bool toggle = false;
    for (double n = 0.0; n < bound; n += 1.0) {
        if (!add_next_interval(trial.source, run.run_time)) return false;
        if (!window_reached_start(run)) continue;
        toggle = !toggle;
        if (toggle && window_reached_first_listing(run)) return true;
    }
    return false;
}

// The start day (its 0h) nearest `from` that `served_from` serves, `from` itself or a
// day further in the direction `toward` (+1 later, -1 earlier): the days are tried at
// doubling distances until one is served, then halved back to the nearest that is. Every
// day further on than a day served is served too (a start further on moves the window
// away from the bound the run crossed), so the days served follow those refused. NaN
// where no day within 30000 years is.
template <typename Served>
double nearest_start_day_served(double from, double toward, const Served& served_from) {
    const auto served = [&](double days) { return served_from(from + toward * days); };
    double refused = -1.0;
    double tried = 0.0;
    while (!served(tried)) {
        refused = tried;
        tried = tried == 0.0 ? 1.0 : 2.0 * tried;
        if (!nameable(from + toward * tried)) return kNaN;
    }
    while (tried - refused > 1.0) {
        const double middle = std::floor((refused + tried) / 2.0);
        if (served(middle)) {
            tried = middle;
        } else {
            refused = middle;
        }
    }
    return from + toward * tried;
}

// The first day (its 0h) after the run's start from which a run of its kind and step
// starts within the span (on from the tables' first day, or back from their end for a
// chart time run backwards).
double first_start_day_served(const SampleSource& s) {
    // The run's own start did not start; a later 0h on its day may.
    const double first = day_from(s.run.lifetime_start);
    const double from = first == s.run.lifetime_start ? first + 1.0 : first;
    return nearest_start_day_served(from, 1.0, [&](double day) { return starts_within_tables(s, day); });
}

// The last day (its 0h) before the date typed from which a run of its kind and step
// lists something before it meets the end of the span (or, for a chart time run
// backwards, its first day).
double last_start_day_served(const SampleSource& s) {
    return nearest_start_day_served(day_from(s.run.typed_lifetime_start) - 1.0, -1.0,
                                    [&](double day) { return lists_within_tables(s, day); });
}

// "11 days", "4.4 days", "1 day": a span of days rounded up to a tenth.
std::string days_text(double days) {
    const double tenths = std::ceil(days * 10.0 - 1e-6);
    std::string text = std::to_string(static_cast<long long>(tenths) / 10);
    if (static_cast<long long>(tenths) % 10 != 0) text += "." + std::to_string(static_cast<long long>(tenths) % 10);
    return text + (tenths == 10.0 ? " day" : " days");
}

// "The biography from 3 January -2999 (3000 BC, Julian calendar)": the run by the date
// the user typed.
std::string biography_from_typed(const BiographyRun& run) {
    if (!nameable(run.typed_lifetime_start)) return "The biography";
    return "The biography from " + julian_day_date_text(run.typed_lifetime_start, run.biography_calendar);
}

struct StopWords {
    TablesStop stop;
    std::optional<std::string> text;
};

// What the run is told when instant t (a chart time, or a lifetime date whose sky the
// run compares) lies outside the span; nothing when the run has already listed its
// whole period. Lifetime dates always run forward, so an instant past one end of the
// span stops a run at its end, one before the other end keeps it from its start:
// - at its end, once an output pass has listed something from the run's start, the
//   message names the last day such that a period ending on it is complete. A period
//   ending on a day runs to that day's 0h, so once an output pass has written
//   everything before listed_to and past the period's start, that is the last day
//   whose 0h lies at or before listed_to (with whole-day steps listed_to itself; the
//   same period ended on that day is listed whole, and a period ending there or before
//   is listed whole without a word). The first output pass reaches the first 0h after
//   the start (first_listing_end), so the day named lies after the run's start;
// - at its end before any output pass has listed something from its start, the run
//   has not started: the date typed, the day of the instant its window needs beyond
//   the tables (the first it met), and the last start date from which a run of its
//   kind and step lists, found by starting the run on earlier dates;
// - at its start the message says what the run lacks: where the instant its start
//   stands for (its lifetime start, or the chart time of that start) lies outside the
//   tables, that they begin after its start; where only the window's lead-in does, the
//   days of tables the run needs before the date typed, where its window's instants
//   are of the same time as that date and reach back from it (a transit run's, the sky
//   of the lifetime dates from a start on or after the event), and otherwise the date
//   typed and the day from which (up to which) its window needs the tables, and the
//   day the tables begin (end). A start typed before the event is taken from the
//   event's own moment (a biography's lifetime start, a progression's first chart): its
//   window reaches back from the event, by as many days whatever date was typed, so
//   days counted from the date typed would not tell how far the start must move. It
//   names the first start date from which the run starts within the tables, found by
//   starting the run on later dates.
StopWords tables_stop_words(const SampleSource& s, double t, bool lifetime_date) {
    if (s.span.first > s.span.end)
        return {TablesStop::start_refused,
                "The planetary tables hold too few records to calculate from: the biography cannot start"};
    const BiographyRun& run = s.run;
    const bool before = t < s.span.first;
    const bool chart_backward = !lifetime_date && run.window.direction == -1;
    const bool at_end = before == chart_backward;
    const std::string& calendar = run.biography_calendar;
    const auto date = [&](double day) { return julian_day_date_text(day, calendar); };
    // The first and the last day the tables serve, named where the run needs a day
    // beyond them.
    const auto first_day = [&] { return date(day_to(s.span.first)); };
    const auto last_day = [&] { return date(day_to(std::nextafter(s.span.end, -kInfinity))); };
    if (at_end && run.listed_to >= first_listing_end(run)) {
        if (run.lifetime_end <= run.listed_to) return {TablesStop::run_cut, std::nullopt};
        std::string text = "No planetary tables beyond this date: the biography ends here";
        const double day = day_to(run.listed_to);
        if (nameable(day)) text += ". The planetary tables serve the biography up to " + date(day) + ".";
        return {TablesStop::run_cut, text};
    }
    std::string text;
    if (at_end) {
        text = biography_from_typed(run) + " needs the planetary tables on " + date(day_to(t)) +
               " before it lists anything, and they " + (before ? "begin on " + first_day() : "end on " + last_day()) +
               ": it cannot start there";
        const double day = last_start_day_served(s);
        text += std::isfinite(day) ? ". The planetary tables serve the biography from a start on or before " +
                                         date(day) + "."
                                   : ".";
        return {TablesStop::start_refused, text};
    }
    // Days counted before the start mean days before the date typed where the window's
    // instants are of that date's time and the run starts there.
    const bool counted_from_typed = (lifetime_date || s.kind.code() == 'T') &&
                                    run.lifetime_start == run.typed_lifetime_start &&
                                    (s.kind.code() == 'T' || run.typed_lifetime_start >= run.radical_julian_day);
    const double start = lifetime_date ? run.lifetime_start : s.kind.start_chart_time(run);
    if (counted_from_typed && start < s.span.first) {
        text = "The planetary tables begin after the start of the biography: it cannot start there";
    } else if (counted_from_typed) {
        text = "The biography needs the planetary tables for " + days_text(start - t) +
               " before its start, and they begin on " + first_day() + ": it cannot start there";
    } else {
        text = biography_from_typed(run) + " needs the planetary tables " +
               (before ? "from " + date(day_to(t)) + ", and they begin on " + first_day()
                       : "up to " + date(day_to(t)) + ", and they end on " + last_day()) +
               ": it cannot start there";
    }
    const double day = first_start_day_served(s);
    text += std::isfinite(day) ? ". The planetary tables serve the biography from " + date(day) + " on." : ".";
    return {TablesStop::start_refused, text};
}

bool within_tables(SampleSource& s, double t, bool lifetime_date) {
    if (s.span.holds(t)) return true;
    if (!s.tell) return false;
    const StopWords words = tables_stop_words(s, t, lifetime_date);
    s.stop = words.stop;
    if (words.text) {
        s.told = *words.text;
        s.messages.show("BIOGRAPHY", s.told, MessageIcon::Information, MessageButtons::Ok);
    }
    return false;
}

bool compute_sample(SampleSource& s, int k, double t) {
    BiographyRun& run = s.run;
    if (!within_tables(s, t, false)) return false;
    double jd = t;
    calculate_positions(s.state, jd, s.inputs);
    run.window.times[static_cast<std::size_t>(k)] = t;
    fill_set(run, run.first, k, s.state);
    s.kind.moving_chart(run, s.state, k);
    const double lifetime = s.kind.lifetime_time(run, t, static_cast<std::int16_t>(k));
    run.window_lifetimes[static_cast<std::size_t>(k)] = lifetime;
    if (!run.compare_prenatal) {
        // The second set: the sky on the sample's lifetime date.
        if (!within_tables(s, lifetime, true)) return false;
        double jd_lifetime = lifetime;
        calculate_positions(s.state, jd_lifetime, s.inputs);
        fill_set(run, run.second, k, s.state);
    }
    return true;
}

}  // namespace

ServedSpan tabulated_span(TabulatedTables* tables) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (tables == nullptr) return {-kInf, kInf};
    // An interpolation reads two records before the instant and three after it: with
    // fewer than six there is nothing to interpolate in, and every instant would stop
    // the calculation.
    if (loaded_table(tables->planets).size() < 6) return {kInf, -kInf};
    return kServedSpan;
}

bool fill_first_samples(SampleSource& s, double t0) {
    const SampleWindow& w = s.run.window;
    for (int i = 1; i <= 5; ++i) {
        const double offset = static_cast<double>((i - 5) * w.direction) * static_cast<double>(w.step);
        if (!compute_sample(s, i, t0 + offset)) return false;
    }
    return true;
}

bool fill_start_window(SampleSource& s) {
    BiographyRun& run = s.run;
    run.run_time = run.run_start_time;
    if (!fill_first_samples(s, run.run_time)) return false;
    return !s.kind.replace_window(run) || fill_first_samples(s, run.run_time);
}

void place_run_start(const BiographyKind& kind, BiographyRun& run, double lifetime_start) {
    run.typed_lifetime_start = lifetime_start;
    run.lifetime_start = lifetime_start;
    kind.adjust_lifetime_start(run);
    run.run_start_time = kind.run_start_time(run);
}

bool add_next_interval(SampleSource& s, double& t) {
    BiographyRun& run = s.run;
    for (int k = 1; k <= 4; ++k) {
        run.window.times[static_cast<std::size_t>(k)] = run.window.times[static_cast<std::size_t>(k + 1)];
        run.window_lifetimes[static_cast<std::size_t>(k)] = run.window_lifetimes[static_cast<std::size_t>(k + 1)];
    }
    slide_set(run, run.first);
    if (!run.compare_prenatal) slide_set(run, run.second);
    t = t + run.window.direction * static_cast<double>(run.window.step);
    return compute_sample(s, 5, t);
}

void store_chart_rows(const BiographyRun& run, const CalculationState& state, StoredChart& chart) {
    const PositionLists& p = state.position_lists;
    chart.julian_day = state.time.chart_julian_day;
    for (int r = 1; r <= run.geo_rows.list_rows; ++r) {
        const int e = find_entry(p.display_glyphs.data(), p.display_count, run.geo_rows.glyphs[r], r);
        chart.longitudes[r] = e != 0 ? p.display_longitudes[e] : kNaN;
        chart.retrograde[r] = e != 0 ? p.geo_retrograde[e] : std::string();
    }
    for (int r = 1; r <= run.helio_rows.list_rows; ++r) {
        const int e = find_entry(p.helio_glyphs.data(), p.helio_count, run.helio_rows.glyphs[r], r);
        chart.helio_longitudes[r] = e != 0 ? p.helio_longitudes[e] : kNaN;
        chart.helio_nodes[r] = e != 0 ? p.helio_nodes[e] : kNaN;
        chart.helio_perihelia[r] = e != 0 ? p.helio_perihelia[e] : kNaN;
    }
    for (int r = 1; r <= run.lemni_rows.list_rows; ++r) {
        // Rows 3 and 4 repeat entry 1, rows 5 and 6 entry 2, without a mark.
        const int guess = r <= 2 ? r : r <= 4 ? 1 : r <= 6 ? 2 : r - 4;
        const int e = find_entry(p.lemni_glyphs.data(), p.lemni_count, run.lemni_rows.glyphs[r], guess);
        chart.lemni_longitudes[r] = e != 0 ? p.lemni_longitudes[e] : kNaN;
        chart.lemni_retrograde[r] = (e != 0 && (r <= 2 || r >= 7)) ? p.lemni_retrograde[e] : std::string();
    }
}

void store_radical_chart(BiographyRun& run, const CalculationState& state,
                         std::span<const std::string> chart_star_glyphs) {
    const PositionLists& p = state.position_lists;
    auto& geo = run.geo_rows;
    geo.count = geo.list_rows = p.display_count;
    for (int r = 1; r <= geo.count; ++r) {
        geo.glyphs[r] = p.display_glyphs[r];
        geo.orb_classes[r] = static_cast<std::int16_t>(orb_class(geo.glyphs[r], chart_star_glyphs));
    }
    auto& helio = run.helio_rows;
    helio.count = helio.list_rows = p.helio_count;
    for (int r = 1; r <= helio.count; ++r) {
        helio.glyphs[r] = p.helio_glyphs[r];
        helio.orb_classes[r] = static_cast<std::int16_t>(orb_class(helio.glyphs[r], chart_star_glyphs));
    }
    auto& lemni = run.lemni_rows;
    lemni.count = lemni.list_rows = static_cast<std::int16_t>(p.lemni_count + 4);
    for (int r = 1; r <= lemni.count; ++r) {
        const int entry = r <= 2 ? r : r <= 4 ? 1 : r <= 6 ? 2 : r - 4;
        lemni.glyphs[r] = p.lemni_glyphs[entry];
        lemni.orb_classes[r] = static_cast<std::int16_t>(orb_class(lemni.glyphs[r], chart_star_glyphs));
    }
    store_chart_rows(run, state, run.radical);
    for (int i = 1; i <= 12; ++i) run.radical_house_cusps[i] = state.houses.house_cusps[i];
    run.radical_has_houses = state.houses.houses_in_use != "None";
}

}  // namespace velmorak
