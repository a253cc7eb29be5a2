/*
 * Draws one page per month by sliding a window of five daily samples through the period. Each
 * instant is calculated once and stored in a geocentric and a heliocentric window; the middle
 * sample, number 3, is the day being written, and samples 2 and 4 beside it tell which way a body
 * moves. A month's first day sets up the page, each day adds a row to both tables, and when the
 * middle sample enters the next month the tables are ruled and the lists gathered meanwhile are
 * printed. These steps share the running date, the y positions and the lists, so they must keep
 * that order.
 */
#include "ephemeris/star_calendar.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/date_text.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/chart_options.h"
#include "display/chart_context.h"
#include "ephemeris/ephemeris_page_parts.h"
#include "ephemeris/ephemeris_samples.h"
#include "ephemeris/month_phenomena.h"

#include <algorithm>
#include <array>

namespace velmorak {

namespace {

// A page is 98 rows high.
constexpr float kPageRows = 98.0f;
// The geocentric columns show display-list entries 1, 2, 11, 3 .. 10.
constexpr std::array<int, 12> kGeoColumns = {0, 1, 2, 11, 3, 4, 5, 6, 7, 8, 9, 10};
// Slot 0 of kGeoColumns stands for the day column and is not looked up: the loops run from 1 to
// 11, and the table is 12 position widths wide.
constexpr int kGeoColumnCount = 11;
// The Moon's mean node or perigee, as the option set names it.
constexpr std::int16_t kMeanMoonPoint = 2;
// Heliocentric rows 2..10 are printed (Mercury, Venus, the Earth, Mars .. Pluto).
constexpr int kFirstHelioColumn = 2, kLastHelioColumn = 10;
// Entry rows of a box; with its title row a box is 12 rows high.
constexpr int kSectionRows = 11;
// Two lists share the eight columns of a box: 3 and 5 columns under the geocentric table, 2 and 6
// under the heliocentric one.
constexpr int kSectionColumns = 8;

// The values of an aspect set, without its table.
AspectSet aspects_only(const AspectSet& a) {
    // Copied field by field, so a field added to AspectSet that the searches need must be added
    // here too, or it keeps its default value in the copy.
    AspectSet copy;
    copy.aspect_set_name = a.aspect_set_name;
    copy.aspect_count = a.aspect_count;
    copy.aspect_angles = a.aspect_angles;
    copy.aspect_set_glyphs = a.aspect_set_glyphs;
    copy.aspect_digraphs = a.aspect_digraphs;
    copy.aspect_aspectogram = a.aspect_aspectogram;
    copy.orbs_sun = a.orbs_sun;
    copy.orbs_moon = a.orbs_moon;
    copy.orbs_planets = a.orbs_planets;
    copy.orbs_elements = a.orbs_elements;
    copy.orbs_stars = a.orbs_stars;
    return copy;
}

// The set an option field names; a field without a name gives no aspects.
AspectSet load_named_set(EphemerisContext& c, std::string_view field) {
    // The set is read into the context's shared aspect_set and copied out at once, because run
    // loads two sets in a row and the second load overwrites the first.
    std::string name = c.chart_options.field(field).text_or_empty();
    if (name.find_first_not_of(' ') == std::string::npos) name = "None";
    read_aspect_set(c.aspect_set, c.calculation.messages, name);
    return aspects_only(c.aspect_set);
}

// The widths of a boxed list's column: the day, the entry and the clock time, each
// written in the glyph font after a blank. An entry is at most six glyphs (a body,
// separators, a mark, a body and its element's mark, or an eclipse's two letters), so
// six Suns hold any of them.
struct SectionWidths {
    float day = 0.0f;
    float text = 0.0f;
    float column = 0.0f;
};

// Measures in the font the canvas has at the moment of the call, so the section font must be set
// first. Each width is the larger of a plain-text and a glyph-font sample, since a column has to
// hold both.
SectionWidths section_widths(Canvas& canvas) {
    const std::string sun = glyph_text(glyph_bodies[0]);
    SectionWidths w;
    w.day = std::max(text_width(canvas, "2222"), text_width(canvas, " ") + symbol_width(canvas, "22 "));
    w.text = std::max(text_width(canvas, "2222222"), symbol_width(canvas, sun + sun + sun + sun + sun + sun + " "));
    w.column = w.day + w.text +
               std::max(text_width(canvas, "22222" + glyph_text(glyph_points_f[2])), symbol_width(canvas, "22:22 "));
    return w;
}

// One run over a period. new_page, day_rows and month_end are called from run only and rely on the
// members the earlier steps left: day_rows needs the widths and y positions of new_page, and
// month_end needs the y positions after the last row.
class StarCalendarRun {
public:
    StarCalendarRun(EphemerisContext& c, const MonthlyRequest& r)
        : c_(c), r_(r), canvas_(c.wheels.canvas), state_(c.calculation.state) {}

    void run();

private:
    void fill(double t0);
    void advance(double& t);
    void new_page();
    void day_rows();
    void month_end();
    void heading_geo(float y);
    void heading_helio(float y);
    void section(MonthPhenomena& list, float title_y, const std::string& title, int first_column, int columns);
    void section_box(float y, int border);
    std::string title(const std::string& kind) const;

    float area(int entry) const { return canvas_.display.drawing_area[static_cast<std::size_t>(entry)]; }

    EphemerisContext& c_;
    const MonthlyRequest& r_;
    Canvas& canvas_;
    CalculationState& state_;
    // The run's own copy of the inputs, so that forcing the Moon's node and perigee on does not
    // touch the option set.
    ChartInputs inputs_{};
    EphemerisSamples geo_;
    EphemerisSamples helio_;
    bool sign_mode_ = true;
    AspectSet geo_aspects_;
    AspectSet helio_aspects_;
    // Filled by the searches as the days pass and printed by month_end. The eclipses of the whole
    // period enter the first list before the loop starts.
    MonthPhenomena geo_aspects_eclipses_, geo_ingresses_, helio_aspects_list_, helio_ingresses_;

    // The date of the middle sample, which is the day the next row will show.
    CalendarDate date_{};
    // The row of the page, counted from 1; the value 1 makes run open a new page before it writes.
    int row_number_ = 1;
    // The month's first day and the first day of the next month, passed to the printing of the
    // lists as the bounds of the page.
    double month_start_jd_ = 0.0;
    double next_month_jd_ = 0.0;
    // These three are indexed by display-list entry or heliocentric row, not by printed column:
    // the third geocentric column uses index 11.
    std::array<std::string, 21> motion_marks_{};
    std::array<std::string, 21> last_sign_geo_{};
    std::array<std::string, 21> last_sign_helio_{};

    float left_ = 0.0f, top_ = 0.0f;
    float row_ = 0.0f, font_ = 0.0f, half_blank_ = 0.0f;
    float section_font_ = 0.0f;  // the boxed lists': the tables' font or smaller
    float position_width_ = 0.0f;  // cw
    float dm_width_ = 0.0f;        // dw
    float dms_width_ = 0.0f;       // sw
    float time_width_ = 0.0f;      // tw
    float geo_heading_y_ = 0.0f, geo_y_ = 0.0f, helio_heading_y_ = 0.0f, helio_y_ = 0.0f;
};

// Fills both windows so that sample 5 falls on t0 and the others lie before it: with a step of one
// day, sample 1 is t0 - 4 and the middle sample t0 - 2. The windows are prepared after the first
// calculation because they are set up from the position lists it fills.
void StarCalendarRun::fill(double t0) {
    // One calculation per instant feeds both windows.
    for (int k = 1; k <= 5; ++k) {
        const double t = t0 + static_cast<double>((k - 5) * geo_.window.direction) * static_cast<double>(geo_.window.step);
        // The calculation works on its own copy, so the time stored with the sample is exactly the
        // one computed here.
        double jd = t;
        calculate_positions(state_, jd, inputs_);
        if (k == 1) {
            prepare_ephemeris_samples(geo_, SampleKind::geocentric, false, state_.position_lists);
            prepare_ephemeris_samples(helio_, SampleKind::heliocentric, true, state_.position_lists);
        }
        store_ephemeris_sample(geo_, k, t, state_);
        store_ephemeris_sample(helio_, k, t, state_);
    }
}

// Moves both windows on by one step. Only the newest instant is calculated; the slide has to come
// first, because the new values go into slot 5, which until then holds the previous newest sample.
void StarCalendarRun::advance(double& t) {
    slide_ephemeris_samples(geo_);
    slide_ephemeris_samples(helio_);
    t = t + static_cast<double>(to_single(static_cast<float>(geo_.window.direction) * geo_.window.step));
    double jd = t;
    calculate_positions(state_, jd, inputs_);
    store_ephemeris_sample(geo_, 5, t, state_);
    store_ephemeris_sample(helio_, 5, t, state_);
}

void StarCalendarRun::run() {
    Messages& messages = c_.calculation.messages;
    set_daily_switches(state_);
    read_aspect_set(c_.aspect_set, messages, c_.options.current_aspect_set);
    // Without a usable zodiac the run ends here, before the progress display is switched on.
    if (!set_up_run_zodiac(c_)) return;
    sign_mode_ = c_.zodiac.sign_mode;
    c_.calculation.world_view = "Geocentric";
    canvas_.display.world_view = "Geocentric";
    inputs_ = chart_inputs(c_.calculation);
    // The geocentric table has a column of the Moon's node and the heliocentric Moon
    // row searches its node and perigee: they are calculated whatever the option set
    // puts in charts, the mean ones where it has none, so that they hold rows 11 and 12.
    if (inputs_.moon_node <= 0) inputs_.moon_node = kMeanMoonPoint;
    if (inputs_.moon_peri <= 0) inputs_.moon_peri = kMeanMoonPoint;
    geo_aspects_ = load_named_set(c_, "star_calender_geo");
    helio_aspects_ = load_named_set(c_, "star_calender_helio");
    for (EphemerisSamples* s : {&geo_, &helio_}) {
        s->window.direction = 1;
        s->window.step = 1.0f;
    }
    measure_text_line_height(canvas_);
    const double start = first_of_month(r_.start_year, r_.start_month, r_.calendar);
    const double end = first_of_month(r_.end_year, r_.end_month, r_.calendar);
    const std::int32_t last_month = month_index(r_.end_year, r_.end_month);

    double t = start;
    // The window ends on the start day, so its middle sample is two days early. The first two
    // passes of the loop write nothing and only advance; the third writes day 1.
    fill(t);
    set_daily_switches(state_);
    date_ = jd_to_date(geo_.window.times[3], r_.calendar);
    row_number_ = 1;
    c_.host.show_progress(true);
    bool crossings = false;
    // Up to the first day after the last month, so that its last days are covered.
    find_month_eclipses(state_, start, first_of_next_month(r_.end_year, r_.end_month, r_.calendar),
                        geo_.glyphs[geo_entry::sun], geo_.glyphs[geo_entry::moon], true, geo_aspects_eclipses_);
    const MonthSearchSettings geo_settings{geo_aspects_, inputs_.moon_node, inputs_.moon_peri,
                                           c_.zodiac.sign_boundaries, true};
    const MonthSearchSettings helio_settings{helio_aspects_, inputs_.moon_node, inputs_.moon_peri,
                                             c_.zodiac.sign_boundaries, true};

    for (;;) {
        if (geo_.window.times[3] >= start) {
            if (row_number_ == 1) new_page();
            day_rows();
        }
        const CalendarDate previous = date_;
        advance(t);
        // The searches run on every second advance. The first one has the middle sample on the
        // start day, the next one two days later, and so on, while the rows are written daily.
        if (crossings) {
            search_month_phenomena(geo_, geo_settings, true, geo_aspects_eclipses_, geo_ingresses_);
            search_month_phenomena(helio_, helio_settings, true, helio_aspects_list_, helio_ingresses_);
        }
        crossings = !crossings;
        date_ = jd_to_date(geo_.window.times[3], r_.calendar);
        const std::int32_t now = month_index(date_.year, date_.month);
        // Sample 2 is the day just written. Until it reaches the start no row has been printed, so
        // the row number stays at 1 and a month change during the lead-in closes no page.
        if (geo_.window.times[2] >= start) {
            if (now > month_index(previous.year, previous.month)) {
                month_end();
                // Zero here becomes 1 in the increment below, which opens the next page on the
                // following pass.
                row_number_ = 0;
            }
            ++row_number_;
        }
        // Tested after month_end, so the last page is complete: for a period ending in March, the
        // step to 1 April closes March and then leaves the loop.
        if (now > last_month) break;
        c_.host.set_progress(run_progress(geo_.window.times[3], start, end));
        c_.host.yield();
        if (c_.host.cancel_requested()) break;
    }
    c_.host.show_progress(false);
    if (canvas_.display.print_to_printer) print_new_page(canvas_);
}

// Sets up the page of the month that date_ stands in and draws both headings. The motion marks are
// cleared, so every page states anew which bodies are moving back.
void StarCalendarRun::new_page() {
    set_display_area(canvas_);
    left_ = area(area::left);
    top_ = area(area::top);
    geo_y_ = top_;
    motion_marks_.fill(" ");
    if (position_width_ == 0.0f) {
        // The sizes of the first page hold for the whole run.
        row_ = (area(area::bottom) - top_) / kPageRows;
        const double sun = state_.position_lists.geo_longitudes[geo_entry::sun];
        // The columns hold the widest cell the tables write (a sign between separators
        // and a motion mark); the font is made smaller where the two tables would
        // otherwise run past the right edge.
        const float room = area(area::right) - left_;
        // Measures the columns at the font being tried and returns the wider table's share of the
        // room, so a result above 1 means it would pass the right edge. The geocentric table has
        // the day and 11 bodies; the heliocentric one the day, the sidereal time, nine bodies and
        // the vernal point.
        font_ = fit_page_font(canvas_, row_, [&] {
            half_blank_ = text_width(canvas_, " ") / 2.0f;
            const float widest = symbol_width(canvas_, widest_longitude_text(sign_mode_) + "R") + 2.0f * half_blank_;
            position_width_ = std::max(
                symbol_width(canvas_, "  " + format_zodiac_position_dm(sun, sign_mode_) + "R "), widest);
            dm_width_ = std::max(symbol_width(canvas_, "  " + format_zodiac_position_dm(sun, sign_mode_) + " "), widest);
            dms_width_ = symbol_width(canvas_, "  " + format_zodiac_position_dms(sun, sign_mode_) + " ");
            time_width_ = symbol_width(canvas_, "  " + format_signed_hms(12.33) + " ");
            const float geo = 12.0f * position_width_;
            const float helio = position_width_ + time_width_ + 9.0f * dm_width_ + dms_width_;
            return std::max(geo, helio) / room;
        });
        // The boxed lists below the tables take the tables' font, or a smaller one where
        // their eight columns would run past the right edge.
        section_font_ =
            fit_font(canvas_, font_, [&] { return kSectionColumns * section_widths(canvas_).column / room; });
        display_font_size(canvas_, font_);
    } else {
        display_font_size(canvas_, font_);
    }
    display_line_width(canvas_, 1.0f);
    geo_y_ += row_;
    geo_heading_y_ = geo_y_;
    heading_geo(geo_heading_y_);
    geo_y_ = geo_heading_y_ + 2.0f * row_;
    const auto day = static_cast<std::int16_t>(vb_int(date_.day));
    month_start_jd_ = julian_day(day, date_.month, date_.year, r_.calendar, 0.0);
    const int days = days_in_month(date_.month, date_.year, r_.calendar);
    // The 15 rows are the two heading rows, half a row of space, the 12 rows of the box and
    // another half row. With 31 days the geocentric heading is at row 1, its box ends at 46.5, the
    // second heading is at 47 and the last box ends at 92.5, within the 98 rows.
    helio_heading_y_ = row_ * static_cast<float>(days) + geo_heading_y_ + row_ * 15.0f;
    heading_helio(helio_heading_y_);
    helio_y_ = helio_heading_y_ + 2.0f * row_;
}

// Takes the month from date_, so it must be called while the middle sample is still in the page's
// month.
std::string StarCalendarRun::title(const std::string& kind) const {
    return " SIDEREAL  " + kind + "  LONGITUDES :       " +
           upper_case(month_names[static_cast<std::size_t>(date_.month)]) + title_year_text(date_.year) +
           title_calendar_text(r_.calendar) + " at 0 hours UT";
}

void StarCalendarRun::heading_geo(float y) {
    display_text_outside(canvas_, left_, y, title("GEOCENTRIC"));
    y += row_;
    display_text_outside(canvas_, left_, y, "    DAY");
    const std::string marks = glyph_text(glyph_points_f[2]) + glyph_text(glyph_points_f[3]);
    for (int i = 1; i <= kGeoColumnCount; ++i) {
        const std::string& glyph = geo_.glyphs[static_cast<std::size_t>(kGeoColumns[static_cast<std::size_t>(i)])];
        display_glyph_outside(canvas_, left_ + static_cast<float>(i) * position_width_, y, "   " + marks + glyph);
    }
}

void StarCalendarRun::heading_helio(float y) {
    display_text_outside(canvas_, left_, y, title("HELIOCENTRIC"));
    y += row_;
    // Each heading stands over its column.
    const float first = left_ + position_width_ + time_width_;
    display_text_outside(canvas_, left_, y, "    DAY");
    display_text_outside(canvas_, left_ + position_width_, y, "  Sid. Time");
    for (int r = kFirstHelioColumn; r <= kLastHelioColumn; ++r) {
        display_glyph_outside(canvas_, first + static_cast<float>(r - kFirstHelioColumn) * dm_width_, y,
                              "     " + glyph_text(monthly_glyphs[static_cast<std::size_t>(r)]));
    }
    display_text_outside(canvas_, first + 9.0f * dm_width_, y, "    Vernal Point");
}

// Writes the middle sample's day as one row in each table and moves both y positions down. A row's
// y is its upper edge, so the Sunday rule separates the week before from the new one.
void StarCalendarRun::day_rows() {
    const std::string weekday(day_abbreviations[static_cast<std::size_t>(day_of_week(geo_.window.times[3]))]);
    const int day = static_cast<int>(vb_int(date_.day));
    const std::string day_text = "  " + two_character_number(day) + "   " + weekday;
    display_text_outside(canvas_, left_ + half_blank_, geo_y_, day_text);
    display_text_outside(canvas_, left_ + half_blank_, helio_y_, day_text);
    const float geo_right = left_ - half_blank_ + 12.0f * position_width_;
    const float first = left_ + position_width_ + time_width_;
    const float helio_right = first + 9.0f * dm_width_ + dms_width_;
    if (weekday == "SU") {
        table_rule(canvas_, left_, geo_right, geo_y_, geo_y_);
        table_rule(canvas_, left_, helio_right, helio_y_, helio_y_);
    }
    for (int c = 1; c <= kGeoColumnCount; ++c) {
        const int e = kGeoColumns[static_cast<std::size_t>(c)];
        const auto col = static_cast<std::size_t>(e);
        std::string cell = " " + format_ephemeris_longitude(geo_.longitudes.at(e, 3), row_number_, last_sign_geo_[col],
                                                              sign_mode_);
        // The Sun and the Moon, entries 1 and 2, get no motion mark.
        if (e > 2) {
            // The longitude a day before less the one a day after: above 0 the body moves back.
            const double d = signed_difference_rad(geo_.longitudes.at(e, 2), geo_.longitudes.at(e, 4));
            if (d > 0.0) {
                // R is written on the page's first row of a backward-moving body or where it turns
                // back, and not repeated on the rows between. D appears only after an R: a body
                // moving forward from the first row on stays unmarked.
                if (motion_marks_[col] == " " || motion_marks_[col] == "D") cell += "R";
                motion_marks_[col] = "R";
            } else {
                if (motion_marks_[col] == "R") cell += "D";
                motion_marks_[col] = "D";
            }
        }
        display_glyph_outside(canvas_, left_ + static_cast<float>(c) * position_width_, geo_y_, cell);
    }
    geo_y_ += row_;
    display_glyph_outside(canvas_, left_ + position_width_, helio_y_, " " + format_sidereal_time(geo_.sidereal_times[3]));
    for (int r = kFirstHelioColumn; r <= kLastHelioColumn; ++r) {
        const std::string cell = " " + format_ephemeris_longitude(helio_.longitudes.at(r, 3), row_number_,
                                                                  last_sign_helio_[static_cast<std::size_t>(r)],
                                                                  sign_mode_);
        display_glyph_outside(canvas_, first + static_cast<float>(r - kFirstHelioColumn) * dm_width_, helio_y_, cell);
    }
    display_glyph_outside(canvas_, first + 9.0f * dm_width_, helio_y_,
                          " " + format_zodiac_position_dms(geo_.zodiac_offsets[3], sign_mode_));
    helio_y_ += row_;
}

// Finishes the page. date_ already stands on the first day of the next month, which gives the
// lists their upper bound, and the tables can be ruled only now because geo_y_ and helio_y_ have
// come to rest below the last row.
void StarCalendarRun::month_end() {
    const auto day = static_cast<std::int16_t>(vb_int(date_.day));
    next_month_jd_ = julian_day(day, date_.month, date_.year, r_.calendar, 0.0);
    const float h = row_;
    // The geocentric table.
    const float geo_right = left_ - half_blank_ + 12.0f * position_width_;
    for (const float y : {geo_heading_y_, geo_heading_y_ + h, geo_heading_y_ + 2.0f * h, geo_y_}) {
        table_rule(canvas_, left_, geo_right, y, y);
    }
    table_rule(canvas_, left_, left_, geo_heading_y_, geo_y_);
    table_rule(canvas_, geo_right, geo_right, geo_heading_y_, geo_y_);
    for (int c = 1; c <= kGeoColumnCount; ++c) {
        const float x = left_ - half_blank_ + static_cast<float>(c) * position_width_;
        table_rule(canvas_, x, x, geo_heading_y_ + h, geo_y_);
    }
    // The heliocentric table.
    const float first = left_ + position_width_ + time_width_;
    const float helio_right = first + 9.0f * dm_width_ + dms_width_;
    for (const float y : {helio_heading_y_, helio_heading_y_ + h, helio_heading_y_ + 2.0f * h, helio_y_}) {
        table_rule(canvas_, left_, helio_right, y, y);
    }
    table_rule(canvas_, left_, left_, helio_heading_y_, helio_y_);
    table_rule(canvas_, helio_right, helio_right, helio_heading_y_, helio_y_);
    table_rule(canvas_, left_ + position_width_, left_ + position_width_, helio_heading_y_ + h, helio_y_);
    table_rule(canvas_, first, first, helio_heading_y_ + h, helio_y_);
    // Closes each of the nine body columns; the ninth line separates Pluto from the vernal point.
    for (int c = 1; c <= 9; ++c) {
        const float x = first + static_cast<float>(c) * dm_width_;
        table_rule(canvas_, x, x, helio_heading_y_ + h, helio_y_);
    }

    // Set before the sections and boxes, which measure their column width in the current font; the
    // tables' font is restored afterwards.
    display_font_size(canvas_, section_font_);
    const float geo_section = geo_y_ + h / 2.0f;
    section(geo_aspects_eclipses_, geo_section, " ASPECTS & ECLIPSES :", 3, 5);
    section(geo_ingresses_, geo_section, " INGRESSES :", 0, 3);
    section_box(geo_section, 3);
    geo_y_ = top_;
    const float helio_section = helio_y_ + h / 2.0f;
    section(helio_aspects_list_, helio_section, " ASPECTS (HELIOCENTRIC +MOON(TYCHONIC)) :", 2, 6);
    section(helio_ingresses_, helio_section, " INGRESSES :", 0, 2);
    section_box(helio_section, 2);
    display_font_size(canvas_, font_);
    if (canvas_.display.print_to_printer) print_new_page(canvas_);
}

// Prints one list in its share of a box, beginning at first_column, counted in box columns from
// the left edge. The capacity is 11 entries for each column, so five columns hold 55.
void StarCalendarRun::section(MonthPhenomena& list, float title_y, const std::string& heading, int first_column,
                              int columns) {
    const SectionWidths w = section_widths(canvas_);
    const float pw = w.column;
    const float x0 = left_ + static_cast<float>(first_column) * pw;
    sort_month_phenomena(list);
    display_text_outside(canvas_, x0 + half_blank_, title_y, heading);
    EntryColumns layout;
    layout.left = x0;
    layout.top = title_y;
    layout.row_height = row_;
    layout.column_width = pw;
    layout.capacity.assign(static_cast<std::size_t>(columns), kSectionRows);
    layout.day_offset = 2.0f * half_blank_;
    layout.text_offset = w.day;
    layout.time_offset = w.day + w.text;
    print_month_entries(canvas_, list, month_start_jd_, next_month_jd_, layout, r_.calendar, c_.date_options);
}

// Rules a box around two lists. The column lines start below the title row, except the one at
// border, which runs through it and parts the two titles.
void StarCalendarRun::section_box(float y, int border) {
    const float pw = section_widths(canvas_).column;
    const float h = row_;
    const float right = left_ + kSectionColumns * pw;
    const float bottom = y + (kSectionRows + 1) * h;
    for (const float line : {y, y + h, bottom}) table_rule(canvas_, left_, right, line, line);
    table_rule(canvas_, left_, left_, y, bottom);
    table_rule(canvas_, right, right, y, bottom);
    for (int k = 1; k < kSectionColumns; ++k) {
        const float x = left_ + static_cast<float>(k) * pw;
        table_rule(canvas_, x, x, k == border ? y : y + h, bottom);
    }
}

}  // namespace

void display_star_calendar(EphemerisContext& context, const MonthlyRequest& request) {
    StarCalendarRun(context, request).run();
}

}  // namespace velmorak
