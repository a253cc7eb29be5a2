/*
 * Carries a biography run from one call to the next. run_biography wraps the caller's run in a
 * short-lived Call; window samples, waiting rows and page number stay with the run, while
 * calculation inputs, table span and orb tables are taken afresh. A new run stores the radical
 * chart and picks its pairs, then, like a restart, places and fills the window; a next page skips
 * all this. The loop steps the window, detectors add rows to run.hits, and output_pass writes
 * those dated before the middle sample. Once entered, the loop ends in pause or finish, which set
 * status and menus.
 */
#include "biography/biography_driver.h"

#include "biography/detectors.h"
#include "biography/sample_source.h"
#include "core/calculation_state.h"
#include "core/date_text.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/time_calendar.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/chart_slots.h"
#include "data/options_state.h"
#include "data/option_views.h"
#include "data/star_catalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace velmorak {

namespace {

constexpr std::string_view kTitle = "BIOGRAPHY";
constexpr int kGeoView = 1, kTychonicView = 2, kHelioView = 4, kGeoHelioView = 8, kLemniView = 16;

// A name outside the five gives 0, which shares no bit with a detector row, so detect runs nothing
// and select_pairs selects nothing for it.
int view_bit(std::string_view view) {
    if (view == "Geocentric") return kGeoView;
    if (view == "Tychonic") return kTychonicView;
    if (view == "Heliocentric") return kHelioView;
    if (view == "Geo/Helio") return kGeoHelioView;
    if (view == "Lemnicentric") return kLemniView;
    return 0;
}

using Wanted = bool (*)(const BiographyParameters&);

// The detectors of each world view, in the order they run. The station searches run on
// every step, the others on every second step (each of their searches covers two).
struct DetectorRow {
    // A mask of view bits: kGeoView | kTychonicView is 1 | 2 = 3, so one row serves both views.
    int views;
    bool every_step;
    // Asked again at each step the row is due, from the run's current parameters.
    Wanted wanted;
    void (*detect)(DetectionContext&);
};

// The lambda captures nothing, so it converts to the plain function pointer Wanted. A condition
// with a comma at its top level needs parentheses of its own, or the preprocessor would take it
// for two arguments, as with ((void)p, true).
#define VELMORAK_WHEN(condition) [](const BiographyParameters& p) { return condition; }

// Within one pass of detect the rows run from top to bottom. prepare_lemni_rows stands before
// detect_lemni_stations for that reason, and as an every-step row it also precedes the second-step
// lemnicentric detectors. Aspect rows are wanted when only the orb option is ticked, too.
const DetectorRow kDetectors[] = {
    {kGeoView | kTychonicView, true, VELMORAK_WHEN(ticked(p.retro)), detect_stations},
    {kGeoView | kTychonicView, false, VELMORAK_WHEN(ticked(p.constellations)), detect_constellation_ingress},
    {kGeoView | kTychonicView, false, VELMORAK_WHEN(ticked(p.signs)), detect_sign_ingress},
    {kGeoView | kTychonicView, false, VELMORAK_WHEN(ticked(p.houses)), detect_house_ingress},
    {kGeoView | kTychonicView, false, VELMORAK_WHEN(ticked(p.aspects) || ticked(p.orb)), detect_geo_aspects},
    {kGeoView | kTychonicView, false, VELMORAK_WHEN(ticked(p.recur)), detect_geo_recurrences},
    {kGeoView | kTychonicView, false, VELMORAK_WHEN(ticked(p.eclipses)), add_window_eclipses},
    {kGeoHelioView, false, VELMORAK_WHEN(ticked(p.signs)), detect_geo_helio_sign_ingress},
    {kGeoHelioView, false, VELMORAK_WHEN(ticked(p.houses)), detect_geo_helio_house_ingress},
    {kGeoHelioView, false, VELMORAK_WHEN(ticked(p.aspects) || ticked(p.orb)), detect_helio_geo_aspects},
    {kGeoHelioView, false, VELMORAK_WHEN(ticked(p.aspects) || ticked(p.orb)), detect_geo_helio_aspects},
    {kGeoHelioView, false, VELMORAK_WHEN(ticked(p.recur)), detect_helio_geo_recurrences},
    {kGeoHelioView, false, VELMORAK_WHEN(ticked(p.recur)), detect_geo_helio_recurrences},
    {kHelioView, false, VELMORAK_WHEN(ticked(p.constellations)), detect_helio_constellation_ingress},
    {kHelioView, false, VELMORAK_WHEN(ticked(p.aspects) || ticked(p.orb)), detect_helio_aspects},
    {kHelioView, false, VELMORAK_WHEN((ticked(p.aspects) || ticked(p.orb)) && ticked(p.c_helio_nodes)),
     detect_helio_node_aspects},
    {kHelioView, false, VELMORAK_WHEN((ticked(p.aspects) || ticked(p.orb)) && ticked(p.c_helio_perihelions)),
     detect_helio_perihelion_aspects},
    {kHelioView, false, VELMORAK_WHEN(ticked(p.recur)), detect_helio_recurrences},
    {kHelioView, false, VELMORAK_WHEN((ticked(p.recur) || ticked(p.orb)) && ticked(p.c_helio_nodes)),
     detect_helio_node_recurrences},
    {kHelioView, false, VELMORAK_WHEN((ticked(p.recur) || ticked(p.orb)) && ticked(p.c_helio_perihelions)),
     detect_helio_perihelion_recurrences},
    {kLemniView, true, VELMORAK_WHEN(((void)p, true)), prepare_lemni_rows},
    {kLemniView, true, VELMORAK_WHEN(ticked(p.retro)), detect_lemni_stations},
    {kLemniView, false, VELMORAK_WHEN(ticked(p.constellations)), detect_lemni_constellation_ingress},
    {kLemniView, false, VELMORAK_WHEN(ticked(p.aspects) || ticked(p.orb)), detect_lemni_aspects},
    {kLemniView, false, VELMORAK_WHEN(ticked(p.recur)), detect_lemni_recurrences},
};

#undef VELMORAK_WHEN

// How a listing pass ended: done means the loop steps on, paused that a screen page is full and
// the later rows wait, finished that a row lay past the run's end and the remaining rows were
// dropped.
enum class PassEnd { done, paused, finished };

// One driver call: the run, its kind, and what the call computes once.
class Call {
public:
    // Only binds references; run() fills the other members. values_ refers to the entry for this
    // kind's code, so the page number and calendar letter written through it are there for the
    // next call.
    Call(BiographyRun& run, BiographyKind& kind, BiographyContext& context)
        : run_(run), kind_(kind), context_(context), values_(run.values_of(kind.code())),
          messages_(context.calculation.messages) {}

    void run();

private:
    CalculationState& state() { return context_.calculation.state; }
    std::int16_t biography_slot() const { return context_.chart_slots.biography_slot; }
    // Call it only after run() has set inputs_ and span_, which the source is built from.
    SampleSource source() {
        return SampleSource{run_, kind_, state(), inputs_, messages_, span_};
    }

    bool new_run();
    bool start_run(std::int16_t request);
    void next_page();
    void select_pairs();
    void loop();
    void detect();
    PassEnd output_pass();
    void show_progress();
    void first_heading();
    void stopped_by_tables(const SampleSource& samples);
    void pause();
    void finish(bool start_refused = false);
    double lifetime_from_texts(const std::string& day, const std::string& month, const std::string& year) const;

    BiographyRun& run_;
    BiographyKind& kind_;
    BiographyContext& context_;
    KindValues& values_;
    Messages& messages_;
    ChartInputs inputs_;
    ServedSpan span_{0.0, 0.0};
    DateClockTextOptions date_options_;
    // Built anew by run() once orbs_ is filled. Its lemni_sun_earth callback captures this Call,
    // so it must not outlive it.
    std::unique_ptr<DetectionContext> detection_;
    AspectOrbTables orbs_;
    // A printed run's first heading, drawn once the run has started (before its first
    // row, or as it ends or pauses): a run refused at its start draws nothing.
    bool heading_owed_ = false;
};

// run() applies these values on every call. new_run applies them again after prepare_run, which
// can reach the same state through the context, so the radical chart is calculated with them
// whatever the kind did there.
void set_calculation_switches(CalculationState& state) {
    auto& sw = state.calculation_switches;
    sw.planets = sw.sun = sw.moon_longitude = sw.moon_latitude = sw.moon_distance = sw.moon_node = -1;
    sw.series_level = 1;
}

void Call::run() {
    const std::int16_t request = run_.biography_state;
    // Nothing to take up before a run has been started.
    if (request != 0 && run_.status == RunStatus::idle) return;
    // A next page belongs to a start already made, so it keeps the flag; any other request is a
    // fresh start and clears it.
    if (request != 3) run_.start_refused = false;
    run_.kind_code = kind_.code();
    // Only a new run chooses its view. A restart or next page keeps the one stored in the run, so
    // the detectors still match the pairs selected for it. The view must reach the calculation
    // context before chart_inputs is taken from that context.
    if (request == 0) run_.world_view = kind_.world_view(run_);
    context_.calculation.world_view = run_.world_view;
    set_calculation_switches(state());
    inputs_ = chart_inputs(context_.calculation);
    span_ = tabulated_span(context_.calculation.tabulated_tables);
    date_options_ = date_text_options(context_.calculation.program_options);
    orbs_ = aspect_orb_tables(context_.aspect_set);
    detection_.reset(new DetectionContext{run_, kind_, context_.aspect_set, orbs_, messages_,
                                          context_.calculation.zodiac,
                                          context_.calculation.current_option_set.house_direction});
    // The branch checks of the lemnicentric aspects ask for the Sun's and the Earth's
    // actual places; the next sample is computed afresh after them.
    detection_->lemni_sun_earth = [this](double moment, double& sun, double& earth) {
        // Outside the tabulated span the callback returns false and leaves sun and earth
        // untouched, so the caller must test the result before using them.
        if (!span_.holds(moment)) return false;
        double jd = moment;
        calculate_positions(state(), jd, inputs_);
        sun = state().position_lists.lemni_longitudes[1];
        earth = state().position_lists.lemni_longitudes[2];
        return true;
    };

    if (request == 0) {
        // Set before new_run so that a refused run stays idle: a later restart or next-page
        // request then returns at the top of run() instead of working on a half-prepared run.
        run_.status = RunStatus::idle;
        if (!new_run()) {
            run_.start_refused = true;
            return;
        }
    }
    if (request != 3) {
        // Unlike a refusal in new_run, one here leaves the status finished, because finish also
        // resets the menus and the Continue command.
        if (!start_run(request)) {
            finish(true);
            return;
        }
    } else {
        next_page();
    }
    // With the toggle off, the first step runs only the every-step detectors. The loop turns it on
    // again for a next page.
    values_.detection_toggle = false;
    run_.status = RunStatus::paused;
    context_.host.show_progress(true);
    context_.host.set_biography_menus(true);
    loop();
}

// The order matters: the kind prepares its settings, the radical chart is calculated and stored,
// and after_radical_chart builds on it. select_pairs comes last because after_radical_chart may
// add rows, as a secondary progression does, and the pairs are chosen from the final row counts.
bool Call::new_run() {
    if (!kind_.prepare_run(run_, context_)) return false;
    set_calculation_switches(state());
    const auto& slot = context_.chart_slots.columns(biography_slot());
    calculate_chart(state(), slot, -1, inputs_);
    run_.radical_julian_day = state().time.chart_julian_day;
    const StarCatalogue& stars = context_.calculation.star_catalogue;
    store_radical_chart(run_, state(), std::span<const std::string>(stars.chart_star_glyphs));
    // lifetime_from_texts reads this letter, so it must be set before start_run turns the entered
    // dates into Julian days.
    values_.calendar_letter = slot[18];
    run_.biography_calendar = slot[18];
    kind_.after_radical_chart(run_, context_);
    if (!context_.writer.set_up_columns(run_, values_, run_.parameters.output_format)) {
        messages_.show("VELMORAK", "Illegal Output _Format", MessageIcon::None, MessageButtons::Ok);
        return false;
    }
    // The working slot names the run's event on the headings of the later pages.
    auto& working = context_.chart_slots.columns(5);
    // The kind names the slot to copy, so a prenatal run's later pages are headed by its epoch.
    // Columns 1 to 54 are copied; column 0 of the working slot stays as it was.
    const auto& heading = context_.chart_slots.columns(kind_.heading_slot(run_, biography_slot()));
    for (int c = 1; c <= 54; ++c) working[static_cast<std::size_t>(c)] = heading[static_cast<std::size_t>(c)];
    select_pairs();
    return true;
}

// The lists are handed over as a count and a pointer into the run's rows, so those rows must be
// complete by now. The Geo/Helio view needs both the display and the heliocentric list, the others
// one.
void Call::select_pairs() {
    const StarCatalogue& stars = context_.calculation.star_catalogue;
    const ChartStarChoice chart_stars{stars.chart_star_count, stars.chart_star_glyphs.data()};
    const ListGlyphs display{run_.geo_rows.count, run_.geo_rows.glyphs.data()};
    const ListGlyphs helio{run_.helio_rows.count, run_.helio_rows.glyphs.data()};
    const int view = view_bit(run_.world_view);
    if (view & (kGeoView | kTychonicView)) {
        select_geo_pairs(run_.pairs, run_.parameters, display, chart_stars);
    } else if (view & kHelioView) {
        select_helio_pairs(run_.pairs, run_.parameters, helio, chart_stars);
    } else if (view & kGeoHelioView) {
        select_geo_helio_pairs(run_.pairs, run_.parameters, display, helio, chart_stars);
    } else if (view & kLemniView) {
        const ListGlyphs lemni{run_.lemni_rows.count, run_.lemni_rows.glyphs.data()};
        select_lemni_pairs(run_.pairs, run_.parameters, lemni, chart_stars);
    }
}

// Uses the calendar letter of the run's event, so the same day, month and year can give a
// different Julian day for an event in another calendar.
double Call::lifetime_from_texts(const std::string& day, const std::string& month, const std::string& year) const {
    return julian_day(to_int16(val(day)), to_int16(val(month)), to_int16(val(year)), values_.calendar_letter, 0.0);
}

// Serves new runs and both sorts of restart, so it resets everything an earlier start may have
// left: page number, waiting rows, counts and station memory. False means the start window could
// not be filled.
bool Call::start_run(std::int16_t request) {
    const BiographyParameters& p = run_.parameters;
    // Request 2 takes its start from the restart texts. The end comes from the parameters in
    // either case.
    place_run_start(kind_, run_,
                    request == 2 ? lifetime_from_texts(run_.restart_day, run_.restart_month, run_.restart_year)
                                 : lifetime_from_texts(p.start_day, p.start_month, p.start_year));
    run_.lifetime_end = lifetime_from_texts(p.end_day, p.end_month, p.end_year);

    values_.zone_text = p.time_zone;
    values_.zone = parse_zone_text(values_.zone_text);
    // Saving time is taken off the zone: a zone of 5 hours with a saving of 1 gives 4.
    run_.biography_zone_hours = values_.zone.zone_hours - values_.zone.saving;
    values_.page.page_number = 1;
    heading_owed_ = true;
    // On screen the heading is drawn now, before the window is filled. A printed run leaves it
    // owed until first_heading is next called.
    if (!context_.writer.printing()) first_heading();

    // Must be set before fill_start_window, which lays out the samples, and before the step budget
    // below, which divides by it.
    run_.window.step = kind_.window_step(run_);
    clear_phenomena(run_.hits);
    run_.phenomena_found = 0;
    // NaN stands for "nothing listed yet" here and "no station yet" below, where 0 would be a
    // valid Julian day.
    run_.listed_to = std::numeric_limits<double>::quiet_NaN();
    run_.last_station_time.fill(std::numeric_limits<double>::quiet_NaN());
    run_.last_station_kind.fill(0);
    SampleSource samples = source();
    if (!fill_start_window(samples)) return false;

    // Every run ends: the steps its lifetime range takes at the kind's mean ratio, half
    // as many again, and a few for the window's lead-in.
    const double span = std::max(0.0, run_.lifetime_end - run_.window_lifetimes[5]);
    const double ratio = std::fabs(run_.time_ratio);
    // The span in chart days divided by the step. With 1000 lifetime days left, a ratio of 1 and a
    // step of 2 this gives 500, and the budget becomes 750 + 8 = 758 steps.
    double steps = span / ratio / static_cast<double>(run_.window.step);
    // A ratio of zero would give infinity or NaN, which must not reach the integer conversion; the
    // run then has only the 8 spare steps. The cap of 1e15 likewise keeps the product within long
    // long.
    if (!std::isfinite(steps)) steps = 0.0;
    run_.steps_left = static_cast<long long>(std::min(1.5 * steps, 1e15)) + 8;

    const int view = view_bit(run_.world_view);
    // Gathered once per start, and only for the views whose detector rows include
    // add_window_eclipses. The span follows from lifetime start and end, so both must be set by
    // now.
    if ((view & (kGeoView | kTychonicView)) && ticked(p.eclipses)) {
        double from = 0.0;
        double to = 0.0;
        kind_.eclipse_span(run_, from, to);
        collect_eclipses(run_, state(), inputs_, from, to, span_);
    }
    return true;
}

// Used both for a Continue request and after a printed page break. Slot 5 holds the heading
// columns new_run copied; false marks it as not the first page.
void Call::next_page() {
    values_.page.page_number = static_cast<std::int16_t>(values_.page.page_number + 1);
    context_.writer.begin_page(run_, values_, 5, false);
}

// The first call runs the every-step rows alone and turns the toggle on; the second runs them,
// then the others, and turns it off. The loop lists rows only while the toggle is on, thus after
// every second call.
void Call::detect() {
    const int view = view_bit(run_.world_view);
    const bool toggle = values_.detection_toggle;
    for (const bool every_step : {true, false}) {
        if (!every_step && !toggle) continue;
        for (const DetectorRow& row : kDetectors) {
            if ((row.views & view) != 0 && row.every_step == every_step && row.wanted(run_.parameters)) {
                row.detect(*detection_);
            }
        }
    }
    values_.detection_toggle = !toggle;
}

PassEnd Call::output_pass() {
    auto& rows = run_.hits.rows;
    // A row without a lifetime date can be neither sorted nor listed.
    std::erase_if(rows, [](const PhenomenonRecord& r) { return !std::isfinite(r.lifetime_time); });
    // The loop below stops at the first row that is too late, which is right only with the rows in
    // date order.
    sort_phenomena(run_.hits);
    // The crossing windows searched so far end at the middle sample; rows beyond it
    // (stations reach half a step further) wait for the next pass, so that the pages
    // keep date order.
    const double reached = run_.window_lifetimes[3];
    std::size_t i = 0;
    PassEnd end = PassEnd::done;
    for (; i < rows.size(); ++i) {
        PhenomenonRecord& row = rows[i];
        // A row exactly on the middle sample waits too. Written as a negated "less than", the test
        // also stops at once if the middle sample's date is NaN.
        if (!(row.lifetime_time < reached)) break;
        if (row.lifetime_time > run_.lifetime_end || kind_.ends_run_at(run_, row)) {
            end = PassEnd::finished;
            break;
        }
        // A skipped row still advances i, so it is erased with the written ones and not examined
        // again.
        if (!kind_.listed(run_, row)) continue;
        first_heading();
        if (!context_.writer.write_phenomenon(run_, values_, row)) continue;
        // The page is full.
        if (context_.writer.printing()) {
            context_.writer.break_page();
            next_page();
        } else {
            // Counts the row just written, so that it is erased and not written again on Continue.
            // With ten rows and the page full at index 3, four are removed and six wait.
            ++i;
            end = PassEnd::paused;
            break;
        }
    }
    if (end == PassEnd::finished) {
        rows.clear();
    } else {
        rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return end;
}

void Call::show_progress() {
    const double start = run_.lifetime_start;
    const double end = run_.lifetime_end;
    std::int16_t percent = 100;
    // Equal start and end would divide by zero, so that run shows 100. Otherwise a start of 2000,
    // an end of 3000 and a middle sample at 2250 give 25.
    if (start != end) {
        double value = std::fabs((run_.window_lifetimes[3] - start) / (end - start) * 100.0);
        // The negated test also turns NaN into 100 before the conversion to a 16-bit integer.
        if (!(value < 100.0)) value = 100.0;
        percent = to_int16(value);
    }
    values_.progress_percent = percent;
    context_.host.show_lifetime(format_date_from_julian_day(run_.window_lifetimes[3], values_.calendar_letter,
                                                            date_options_));
    context_.host.show_percent(percent);
}

// One turn is one step of the window, or, for a next page, one listing pass without a step.
// Listing, progress and the cancel check happen only in turns that leave the toggle on.
void Call::loop() {
    BiographyHost& host = context_.host;
    SampleSource samples = source();
    while (true) {
        bool reached = true;
        // A run pauses only with the toggle on, so setting it again puts the detectors back in the
        // phase they stopped in. Changing the request to -1 makes the following turn step
        // normally.
        if (run_.biography_state == 3) {
            // Continue: the rows a full page left are written first, without stepping.
            run_.biography_state = -1;
            values_.detection_toggle = true;
        } else {
            if (run_.steps_left <= 0) return finish();
            --run_.steps_left;
            if (!add_next_interval(samples, run_.run_time)) return stopped_by_tables(samples);
            // Tests sample 1, not the middle one: output_pass lists only what lies before the
            // middle sample, so stopping sooner could leave the last rows of the range unwritten.
            if (run_.window_lifetimes[1] > run_.lifetime_end) return finish();
            host.show_lifetime(format_date_from_julian_day(run_.window_lifetimes[3], values_.calendar_letter,
                                                           date_options_));
            reached = window_reached_start(run_);
            if (reached) detect();
        }
        if (reached && values_.detection_toggle && window_reached_first_listing(run_)) {
            if (!run_.hits.rows.empty()) {
                const PassEnd end = output_pass();
                if (end == PassEnd::finished) return finish();
                if (end == PassEnd::paused) return pause();
            }
            // Everything before the middle sample is written now.
            run_.listed_to = run_.window_lifetimes[3];
            // Tested between passes, so the count can exceed the cap by what one pass adds.
            if (run_.phenomena_found >= kPhenomenaCap) {
                messages_.show(std::string(kTitle), "The biography stopped after 1000000 phenomena",
                               MessageIcon::Information, MessageButtons::Ok);
                return finish();
            }
        }
        if (values_.detection_toggle) {
            host.yield();
            show_progress();
            // Cancelling pauses instead of finishing, so the run can be taken up again with
            // Continue.
            if (host.cancel_requested()) return pause();
        }
    }
}

// Safe to call before anything is written: the flag is cleared at the first call, so the heading
// appears once per start and later calls return at once.
void Call::first_heading() {
    if (!heading_owed_) return;
    heading_owed_ = false;
    context_.writer.begin_page(run_, values_, biography_slot(), true);
}

void Call::stopped_by_tables(const SampleSource& samples) {
    // A refused start gets neither heading nor note, so a printed run leaves no page. A stop later
    // on ends as an ordinary finish.
    if (samples.stop == TablesStop::start_refused) return finish(true);
    // On paper the words told stand where the rows stop.
    if (context_.writer.printing() && !samples.told.empty()) {
        first_heading();
        context_.writer.write_note(run_, values_, samples.told);
    }
    finish();
}

void Call::pause() {
    // A printed run that pauses before its first row still gets its heading here.
    first_heading();
    run_.status = RunStatus::paused;
    context_.host.set_continue_enabled(true);
    context_.host.show_progress(false);
    context_.host.set_biography_menus(false);
}

// The refusal flag is stored in the run for the caller to read, and it also withholds the owed
// heading. A normal end without a single row still draws it.
void Call::finish(bool start_refused) {
    run_.start_refused = start_refused;
    if (!start_refused) first_heading();
    run_.status = RunStatus::finished;
    context_.host.set_biography_menus(false);
    context_.host.set_continue_enabled(false);
    context_.host.show_progress(false);
}

}  // namespace

// The 'P' branch must come before the prenatal_mode tests, since progressions set that mode to 2
// as well.
void eclipse_span_of_run(const BiographyRun& run, double& from, double& to) {
    from = run.lifetime_start;
    to = run.lifetime_end;
    if (!run.compare_prenatal || run.kind_code == 'T') return;
    if (run.kind_code == 'P') {
        const double e = run.radical_julian_day;
        // A lifetime start 3652.422 days after birth, at a ratio of 365.2422, stands for 10 days
        // after birth going forward and 10 days before it going backward.
        from = e + (run.lifetime_start - e) / run.time_ratio * run.window.direction;
        to = e + (run.lifetime_end - e) / run.time_ratio * run.window.direction;
        // Going backward, lifetime days 10 and 20 years after birth become 10 and 20 chart days
        // before it, in falling order; the swap puts the earlier one first.
        if (to < from) std::swap(from, to);
    } else if (run.prenatal_mode == 2) {
        from = run.radical_julian_day;
        // Mirrors the epoch about the birth: with the epoch at 730 and the birth at 1000, the span
        // is 1000 to 1270.
        to = 2.0 * run.radical_julian_day - run.epoch_julian_day;
    } else {
        from = run.epoch_julian_day;
        to = run.radical_julian_day;
    }
}

void BiographyKind::eclipse_span(const BiographyRun& run, double& from, double& to) const {
    eclipse_span_of_run(run, from, to);
}

void run_biography(BiographyRun& run, BiographyKind& kind, BiographyContext& context) {
    Call call(run, kind, context);
    call.run();
}

}  // namespace velmorak
