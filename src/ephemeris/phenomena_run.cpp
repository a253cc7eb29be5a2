#include "ephemeris/phenomena_run.h"

#include "common/calendar_text.h"
#include "core/angle_text.h"
#include "core/constant_tables.h"
#include "core/date_span.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/chart_options.h"
#include "display/canvas.h"
#include "display/chart_context.h"
#include "display/fitted_text.h"
#include "ephemeris/month_phenomena.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <cmath>

namespace velmorak {

namespace {

// Days the tables must serve before the span (the sample window's first steps and room
// for an eclipse search that starts early).
constexpr double kEclipseLead = 90.0;
// The eclipses are collected five years at a time.
constexpr double kEclipseChunkDays = 5.0 * 365.25;
// Days after the span the searches may reach: the sample window a few steps ahead
// and the first eclipse of each kind after the span.
constexpr double kDaysAfterSpan = 200.0;
constexpr float kLongestStep = 6.0f;
// Chiron and the asteroids are calculated for runs from this year on.
constexpr std::int32_t kFirstMinorBodyYear = 1489;
// Lines of a page; the heading takes two, and the page is full after lines - 5 rows.
constexpr int kScreenLines = 44;
constexpr int kPrintedLines = 75;
constexpr int kHeadingLines = 2;
constexpr int kReservedLines = 4;

// The columns, as shares of the text width.
constexpr float kDateColumn = 0.06f, kClockColumn = 0.18f, kEntryColumn = 0.25f;
constexpr float kFirstBodyColumn = 0.40f, kSecondBodyColumn = 0.49f, kPageColumn = 0.95f;

void sort_by_date(std::vector<PhenomenaEntry>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const PhenomenaEntry& a, const PhenomenaEntry& b) { return a.date < b.date; });
}

// What both sources share: the calculation set up for the run and the span.
class RunCalculation {
public:
    RunCalculation(EphemerisContext& c, const PhenomenaRequest& r)
        : c_(c), state_(c.calculation.state), start_(first_of_year(r.start_year, r.calendar)),
          end_(first_of_year(r.end_year + 1, r.calendar)) {
        c.calculation.world_view = phenomena_world_view(r.view);
        c.wheels.canvas.display.world_view = c.calculation.world_view;
        inputs_ = chart_inputs(c.calculation);
        // Chiron and the asteroids where their tables serve the span; the optional bodies
        // ticked are calculated whatever the option set says.
        const bool minor = r.start_year >= kFirstMinorBodyYear;
        inputs_.chiron = minor ? 1 : 0;
        inputs_.asteroids = minor ? 1 : 0;
        const PhenomenaBodies& b = r.bodies;
        if (b.either(PhenomenaBody::quaoar)) inputs_.quaoar = 1;
        if (b.either(PhenomenaBody::sedna)) inputs_.sedna = 1;
        if (b.either(PhenomenaBody::node) && inputs_.moon_node == 0) inputs_.moon_node = 2;
        if (b.either(PhenomenaBody::perigee) && inputs_.moon_peri == 0) inputs_.moon_peri = 2;
        set_daily_switches(state_);
        calculate_ = [this](double jd) -> const CalculationState& {
            double t = jd;
            calculate_positions(state_, t, inputs_);
            return state_;
        };

    }

protected:
    // The positions with only `parts` of the chart calculated.
    const CalculationState& calculate_parts(double jd, const ChartParts& parts) {
        ChartInputs only = inputs_;
        only.parts = parts;
        double t = jd;
        calculate_positions(state_, t, only);
        return state_;
    }

    void report_progress(double middle) {
        const double p = std::fabs((middle - start_) / (end_ - start_) * 100.0);
        const int percent = static_cast<int>(std::min(p, 100.0));
        if (percent != progress_) {
            progress_ = percent;
            c_.host.set_progress(percent);
        }
    }

    EphemerisContext& c_;
    CalculationState& state_;
    ChartInputs inputs_{};
    PositionCalculation calculate_;
    double start_;
    double end_;
    int progress_ = 0;
};

// Yields what a run found in date order, from the start of the span on, up to and
// including the first entry after its end.
class OrderedOutput {
public:
    bool pop(PhenomenaEntry& e, double end) {
        if (ready_.empty() || ended_) return false;
        e = std::move(ready_.front());
        ready_.pop_front();
        if (e.date > end) ended_ = true;
        return true;
    }
    bool ended() const { return ended_; }
    void push(PhenomenaEntry e) { ready_.push_back(std::move(e)); }
    bool empty() const { return ready_.empty(); }

private:
    std::deque<PhenomenaEntry> ready_;
    bool ended_ = false;
};

// The eclipses a few years at a time, so that a first page need not wait for the
// whole span.
class EclipseSource : public PhenomenaSource, RunCalculation {
public:
    EclipseSource(EphemerisContext& c, const PhenomenaRequest& r)
        : RunCalculation(c, r), from_(start_), chain_(start_) {}

    bool next(PhenomenaEntry& entry) override {
        while (out_.empty() && !out_.ended() && from_ < end_) collect();
        return out_.pop(entry, end_);
    }
    int progress() const override { return progress_; }

private:
    void collect() {
        const double to = std::min(from_ + kEclipseChunkDays, end_);
        const bool last = to >= end_;
        std::vector<PhenomenaEntry> list;
        const std::string separator = glyph_text(month_mark::separator);
        const ChartParts sun_and_moon = chart_parts_for("Geocentric", glyph_text(glyph_bodies[1]));
        // One chain over the span: each chunk takes the eclipses before its end, the last
        // also the first of each kind after the span.
        for (const EclipseFound& e : chain_.until(state_, to, last)) {
            set_daily_switches(state_);
            // The texts name the Sun and the Moon only.
            const PositionLists& p = calculate_parts(e.time, sun_and_moon).position_lists;
            PhenomenaEntry entry;
            entry.date = e.time;
            const std::string type = separator + e.type;
            entry.text = p.geo_glyphs[e.lunar ? geo_entry::moon : geo_entry::sun] +
                         glyph_text(e.lunar ? month_mark::lunar_eclipse : month_mark::solar_eclipse) +
                         type.substr(type.size() > 3 ? type.size() - 3 : 0);
            entry.longitude1 = p.geo_longitudes[geo_entry::sun];
            entry.longitude2 = p.geo_longitudes[geo_entry::moon];
            entry.body1 = format_zodiac_position_dm(entry.longitude1, c_.zodiac.sign_mode);
            entry.body2 = format_zodiac_position_dm(entry.longitude2, c_.zodiac.sign_mode);
            list.push_back(std::move(entry));
        }
        // Lunar before solar at one moment: the order they were collected in.
        sort_by_date(list);
        for (PhenomenaEntry& e : list) out_.push(std::move(e));
        from_ = to;
        report_progress(from_);
    }

    double from_;
    EclipseChain chain_;
    OrderedOutput out_;
};

class PlanetarySource : public PhenomenaSource, RunCalculation {
public:
    PlanetarySource(EphemerisContext& c, const PhenomenaRequest& r)
        : RunCalculation(c, r),
          detection_{c.aspect_set, c.zodiac.sign_boundaries, c.zodiac.sign_mode, r.search,
                     r.interpolate_positions, {}} {
        // A phenomenon's body texts need only its two bodies calculated.
        detection_.calculate_parts = [this](double jd, const ChartParts& parts) -> const CalculationState& {
            return calculate_parts(jd, parts);
        };
        samples_.whole_geocentric_list = true;
        // The first crossing window is the one whose second sample is the start, so that
        // its search covers the start's first step.
        const float step = phenomena_step(r);
        walk_.begin(phenomena_kind(r.view), false, start_, step, start_ + static_cast<double>(step));
        std::vector<std::string> stars;
        if (inputs_.chart_stars.chart_star_glyphs != nullptr) {
            for (int s = 1; s <= inputs_.chart_stars.chart_star_count; ++s) {
                stars.push_back((*inputs_.chart_stars.chart_star_glyphs)[static_cast<std::size_t>(s)]);
            }
        }
        std::vector<std::string> glyphs(samples_.glyphs.begin(), samples_.glyphs.end());
        pairs_ = prepare_phenomena_pairs(samples_.kind, r.bodies, glyphs, stars);
    }

    bool next(PhenomenaEntry& entry) override {
        while (out_.empty() && !done_ && !out_.ended()) step();
        return out_.pop(entry, end_);
    }
    int progress() const override { return progress_; }

private:
    // One window: the search once the window reaches the span (its second sample at the
    // start, so that the first crossing search covers the start's first step), then
    // what is complete goes out and the window moves on.
    void step() {
        SampleWindow& w = samples_.window;
        if (w.times[2] >= start_) {
            detect_phenomena(samples_, pairs_, detection_, walk_.crossings(), calculate_, pending_);
            // Before the middle sample every crossing and station has been found: later
            // crossing searches begin at it, later stations lie after it.
            sort_by_date(pending_);
            const double complete = w.times[3];
            std::size_t n = 0;
            for (; n < pending_.size() && pending_[n].date < complete; ++n) {
                if (pending_[n].date >= start_) out_.push(std::move(pending_[n]));
            }
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        }
        if (w.times[2] > end_) {
            done_ = true;
            return;
        }
        walk_.advance();
        report_progress(w.times[3]);
        c_.host.yield();
        if (c_.host.cancel_requested()) done_ = true;
    }

    PhenomenaDetection detection_;
    EphemerisSamples samples_;
    SampleWalk walk_{samples_, calculate_};
    PhenomenaPairs pairs_;
    bool done_ = false;
    std::vector<PhenomenaEntry> pending_;
    OrderedOutput out_;
};

}  // namespace

std::string phenomena_world_view(PhenomenaView view) {
    switch (view) {
    case PhenomenaView::tychonic: return "Tychonic";
    case PhenomenaView::heliocentric: return "Heliocentric";
    case PhenomenaView::lemnicentric: return "Lemnicentric";
    default: return "Geocentric";
    }
}

SampleKind phenomena_kind(PhenomenaView view) {
    switch (view) {
    case PhenomenaView::heliocentric: return SampleKind::heliocentric;
    case PhenomenaView::lemnicentric: return SampleKind::lemnicentric;
    default: return SampleKind::geocentric;
    }
}

float phenomena_step(const PhenomenaRequest& r) {
    using B = PhenomenaBody;
    const PhenomenaBodies& b = r.bodies;
    switch (r.view) {
    case PhenomenaView::geocentric:
    case PhenomenaView::tychonic:
        if (b.either(B::moon) || b.either(B::perigee)) return 1.0f;
        return b.either(B::mercury) ? 2.0f : 5.0f;
    case PhenomenaView::heliocentric:
        if (b.either(B::mercury)) return 2.0f;
        return b.either(B::venus) ? 4.0f : kLongestStep;
    case PhenomenaView::lemnicentric: return 1.0f;
    case PhenomenaView::eclipses: break;
    }
    return 1.0f;
}

double first_of_year(std::int32_t year, const std::string& calendar) {
    return julian_day(1, 1, to_int16(year), calendar, 0.0);
}

bool phenomena_years_served(std::int32_t start_year, std::int32_t end_year, const std::string& calendar) {
    try {
        const double before = kEclipseLead + 4.0 * static_cast<double>(kLongestStep);
        return julian_day_served(first_of_year(start_year, calendar) - before) &&
               julian_day_served(first_of_year(end_year + 1, calendar) + kDaysAfterSpan);
    } catch (const RuntimeError&) {
        return false;
    }
}

std::int32_t first_phenomena_year(const std::string& calendar) {
    std::int32_t year = jd_to_date(kFirstServedJulianDay, calendar).year;
    while (!phenomena_years_served(year, year, calendar)) ++year;
    return year;
}

std::int32_t last_phenomena_year(const std::string& calendar) {
    std::int32_t year = jd_to_date(kEndServedJulianDay, calendar).year;
    while (!phenomena_years_served(year, year, calendar)) --year;
    return year;
}

std::unique_ptr<PhenomenaSource> make_phenomena_source(EphemerisContext& c, const PhenomenaRequest& r) {
    read_aspect_set(c.aspect_set, c.calculation.messages, r.aspect_set);
    if (!set_up_run_zodiac(c)) return nullptr;
    if (r.view == PhenomenaView::eclipses) return std::make_unique<EclipseSource>(c, r);
    return std::make_unique<PlanetarySource>(c, r);
}

PhenomenaListing::PhenomenaListing(EphemerisContext& context, PhenomenaRequest request)
    : c_(context), request_(std::move(request)) {}

PhenomenaListing::~PhenomenaListing() = default;

bool PhenomenaListing::start() {
    Canvas& canvas = c_.wheels.canvas;
    canvas.display.display_destination = "Phenomena";
    measure_text_line_height(canvas);
    source_ = make_phenomena_source(c_, request_);
    started_ = source_ != nullptr;
    finished_ = !started_;
    end_ = first_of_year(request_.end_year + 1, request_.calendar);
    return started_;
}

bool PhenomenaListing::take(PhenomenaEntry& entry) {
    if (!ahead_.empty()) {
        entry = std::move(ahead_.front());
        ahead_.pop_front();
        return true;
    }
    if (finished_ || !source_->next(entry)) {
        finished_ = true;
        cancelled_ = c_.host.cancel_requested();
        return false;
    }
    return true;
}

bool PhenomenaListing::next_screen_page() {
    if (!started_ && !start()) return false;
    c_.wheels.canvas.display.display_destination = "Phenomena";
    c_.host.show_progress(true);
    std::vector<PhenomenaEntry> entries;
    PhenomenaEntry e;
    while (static_cast<int>(entries.size()) < kPhenomenaScreenRows && take(e)) entries.push_back(std::move(e));
    // One entry ahead tells whether a further page has anything on it.
    if (take(e)) ahead_.push_back(std::move(e));
    c_.host.show_progress(false);
    shown_ = std::move(entries);
    draw_screen_page(shown_);
    return true;
}

void PhenomenaListing::redraw_screen_page() {
    if (!started_) return;
    --page_;
    draw_screen_page(shown_);
}

void PhenomenaListing::draw_screen_page(const std::vector<PhenomenaEntry>& entries) {
    c_.wheels.canvas.display.display_destination = "Phenomena";
    lines_ = kScreenLines;
    heading();
    for (const PhenomenaEntry& e : entries) write(e);
}

bool PhenomenaListing::print_all() {
    if (!start()) return false;
    Canvas& canvas = c_.wheels.canvas;
    c_.host.show_progress(true);
    lines_ = kPrintedLines;
    heading();
    PhenomenaEntry e;
    int rows = 0;
    while (take(e)) {
        // A page starts only when an entry follows.
        if (rows == kPhenomenaPrintedRows) {
            print_new_page(canvas);
            heading();
            rows = 0;
        }
        write(e);
        ++rows;
    }
    print_new_page(canvas);
    c_.host.show_progress(false);
    return true;
}

void PhenomenaListing::heading() {
    Canvas& canvas = c_.wheels.canvas;
    set_display_area(canvas);
    const auto area_at = [&](int i) { return canvas.display.drawing_area[static_cast<std::size_t>(i)]; };
    const float left = area_at(area::left), right = area_at(area::right);
    top_ = area_at(area::top);
    const float bottom = area_at(area::bottom);
    step_ = (bottom - top_) / static_cast<float>(lines_);
    float size = row_font_size(canvas.display, step_);
    display_font_size(canvas, size);
    x0_ = left + 0.05f * (right - left);
    width_ = 0.9f * (right - left);
    float h = 0.0f;
    display_text_w_h(canvas, " ", 0.75f, half_blank_, h);
    half_blank_ /= 2.0f;
    line_ = 0;
    y_ = top_;
    const bool eclipses = request_.view == PhenomenaView::eclipses;
    y_ += step_;
    ++line_;
    ++page_;
    // The title keeps to the room before the page number.
    write_fitted_text(canvas, eclipses ? "Sun and Moon Eclipses - Positions at eclipse maximum" : "Planetary Phenomena",
                      x0_, x0_ + (kPageColumn - 0.01f) * width_, y_, size, FitRule{0.5f, true});
    display_text_outside(canvas, x0_ + kPageColumn * width_, y_, "Page " + std::to_string(page_));
    y_ += step_;
    ++line_;
    display_text_outside(canvas, x0_, y_, "DATE");
    display_text_outside(canvas, x0_ + kEntryColumn * width_, y_, eclipses ? "Type of Eclipse" : "PHENOMENA");
    display_text_outside(canvas, x0_ + kFirstBodyColumn * width_, y_, eclipses ? "SUN" : "PLANET 1");
    display_text_outside(canvas, x0_ + kSecondBodyColumn * width_, y_, eclipses ? "MOON" : "PLANET 2");
    static_assert(kHeadingLines + kPhenomenaScreenRows == kScreenLines - kReservedLines + 1);
    static_assert(kHeadingLines + kPhenomenaPrintedRows == kPrintedLines - kReservedLines + 1);
}

void PhenomenaListing::write(const PhenomenaEntry& e) {
    Canvas& canvas = c_.wheels.canvas;
    std::string weekday, date_text, clock_text;
    std::int16_t day = 0, month = 0, year = 0;
    format_date_time(e.date, request_.calendar, weekday, day, month, year, date_text, clock_text, 1, 2, true,
                     c_.date_options);
    y_ += step_;
    ++line_;
    display_text_outside(canvas, x0_ + half_blank_, y_, weekday);
    display_text_outside(canvas, x0_ + kDateColumn * width_, y_, date_text);
    display_glyph_outside(canvas, x0_ + kClockColumn * width_, y_, clock_text);
    display_glyph_outside(canvas, x0_ + kEntryColumn * width_, y_, e.text);
    display_glyph_outside(canvas, x0_ + kFirstBodyColumn * width_, y_, e.body1);
    display_glyph_outside(canvas, x0_ + kSecondBodyColumn * width_, y_, e.body2);
}

}  // namespace velmorak
