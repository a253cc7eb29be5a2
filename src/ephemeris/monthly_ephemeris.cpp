/*
 * Steps a window of five samples through the period a day at a time and prints the middle sample
 * as a table row. The loop in run() drives everything: row 1 opens a table, each further day adds
 * a row, and the step that brings a new month closes the table, with its phenomena and wheel if
 * requested. Phenomena gather in one list during the walk and are sorted and printed when a month
 * closes, so a search has to come before the closing. Row number, page half and the current y
 * position are shared by these steps and decide where the next table goes.
 */
#include "ephemeris/monthly_ephemeris.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "display/chart_context.h"
#include "ephemeris/ephemeris_page_parts.h"
#include "ephemeris/ephemeris_samples.h"
#include "ephemeris/ephemeris_wheels.h"
#include "ephemeris/month_phenomena.h"

#include <algorithm>
#include <array>

namespace velmorak {

namespace {

// A page is 70 rows high: two month tables of at most 34 rows and a row between them,
// or one table with its phenomena.
constexpr float kPageRows = 70.0f;
// Column 0 holds the day, so the table is one column wider than this count. Arrays indexed by
// column have an unused slot 0 for the same reason.
constexpr int kGridColumns = 12;
// The phenomena columns: four of 34 entries, then four of 9 above the wheel.
const std::vector<int> kPhenomenaColumns = {34, 34, 34, 34, 9, 9, 9, 9};
// Long and short columns are equally many, so twice this number spans the whole row of boxes.
constexpr int kLongColumns = 4;
// The wheel's square has a side of the page width divided by this: a width of 1050 gives a side of
// 500 and leaves 550 to its left.
constexpr float kWheelPart = 2.1f;

// A name that matches neither of the two strings exactly falls back to geocentric.
SampleKind kind_of(const std::string& world_view) {
    if (world_view == "Heliocentric") return SampleKind::heliocentric;
    if (world_view == "Lemnicentric") return SampleKind::lemnicentric;
    return SampleKind::geocentric;
}

WheelView wheel_of(SampleKind kind) {
    switch (kind) {
    case SampleKind::heliocentric: return WheelView::heliocentric;
    case SampleKind::lemnicentric: return WheelView::lemnicentric;
    default: return WheelView::geocentric;
    }
}

class MonthlyRun {
public:
    // The view is turned into a sample kind here, before run() starts; later choices between views
    // test the kind and not the string.
    MonthlyRun(EphemerisContext& c, const MonthlyRequest& r)
        : c_(c), r_(r), canvas_(c.wheels.canvas), state_(c.calculation.state), kind_(kind_of(r.world_view)) {}

    void run();

private:
    void print_day();
    void open_table();
    void size_page();
    void heading();
    void day_row();
    void close_month();
    void phenomena_section();

    float area(int entry) const { return canvas_.display.drawing_area[static_cast<std::size_t>(entry)]; }

    EphemerisContext& c_;
    const MonthlyRequest& r_;
    Canvas& canvas_;
    CalculationState& state_;
    SampleKind kind_;
    ChartInputs inputs_{};
    PositionCalculation calculate_;
    EphemerisSamples samples_;
    // Initialised from samples_ and calculate_, so it must stay declared after both. calculate_ is
    // still empty at that point and gets its function in run() before the walk begins.
    SampleWalk walk_{samples_, calculate_};
    MonthPhenomena phenomena_;
    // Only the star calendar fills an ingress list of its own; here ingresses go into phenomena_,
    // and this merely satisfies the search's parameter.
    MonthPhenomena unused_ingresses_;
    bool sign_mode_ = true;

    // The middle sample's date and the day printed last.
    CalendarDate date_{};
    // Row in the current table, from 1. close_month sets it to 0 so that the increment after it in
    // the loop gives 1, which makes the next print_day open a table.
    int row_number_ = 1;
    // 1 for the upper table of a page, 2 for the lower one. With phenomena it stays at 1, so every
    // month starts a page.
    int page_half_ = 1;
    // The month closes over the half-open span from this day to next_month_jd_, which is the first
    // day of the following table.
    double month_start_jd_ = 0.0;
    double next_month_jd_ = 0.0;
    // Last known direction per column: a blank at the top of a table, then "R" or "D".
    std::array<std::string, kGridColumns + 1> motion_marks_{};
    // Carried from row to row by the longitude formatter; unlike the motion marks it is not reset
    // when a table opens.
    std::array<std::string, kGridColumns + 1> last_signs_{};

    // Page geometry.
    float left_ = 0.0f, right_ = 0.0f, top_ = 0.0f, bottom_ = 0.0f;
    // y_ moves down as rows are printed, while table_top_ stays at the title line so that
    // close_month can draw its rules from there.
    float x_ = 0.0f, y_ = 0.0f, table_top_ = 0.0f;
    float row_ = 0.0f, half_blank_ = 0.0f, column_ = 0.0f;
    // The phenomena columns: day, text and clock time.
    float day_width_ = 0.0f, entry_width_ = 0.0f, time_width_ = 0.0f, box_ = 0.0f;
};

void MonthlyRun::run() {
    Messages& messages = c_.calculation.messages;
    set_daily_switches(state_);
    read_aspect_set(c_.aspect_set, messages, c_.options.current_aspect_set);
    // Leaving here is still harmless to the display: neither the progress bar nor a page has been
    // started.
    if (!set_up_run_zodiac(c_)) return;
    sign_mode_ = c_.zodiac.sign_mode;
    // The world view has to be set in the calculation before chart_inputs reads it, otherwise the
    // inputs would describe the view used before.
    canvas_.display.world_view = r_.world_view;
    c_.calculation.world_view = r_.world_view;
    inputs_ = chart_inputs(c_.calculation);
    // The function hands back the shared state itself, so each call overwrites the positions of
    // the call before.
    calculate_ = [this](double jd) -> const CalculationState& {
        calculate_positions(state_, jd, inputs_);
        return state_;
    };
    measure_text_line_height(canvas_);
    const double start = first_of_month(r_.start_year, r_.start_month, r_.calendar);
    const double end = first_of_month(r_.end_year, r_.end_month, r_.calendar);
    const std::int32_t last_month = month_index(r_.end_year, r_.end_month);

    // Crossing windows at 0 h of the first day and every second day after.
    walk_.begin(kind_, false, start, 1.0f, start);
    set_daily_switches(state_);
    date_ = jd_to_date(samples_.window.times[3], r_.calendar);
    row_number_ = 1;
    page_half_ = 1;
    c_.host.show_progress(true);
    phenomena_.clear();
    // The settings keep references to the aspect set and the sign boundaries, so both must stay in
    // place for the whole loop. The final false selects the plain forms of the texts.
    const MonthSearchSettings settings{c_.aspect_set, c_.options.moon_node, c_.options.moon_peri,
                                       c_.zodiac.sign_boundaries, false};
    if (kind_ == SampleKind::geocentric && r_.phenomena) {
        // Up to the first day after the last month, so that its last days are covered.
        const double after_end = first_of_next_month(r_.end_year, r_.end_month, r_.calendar);
        find_month_eclipses(state_, start, after_end, samples_.glyphs[geo_entry::sun],
                            samples_.glyphs[geo_entry::moon], false, phenomena_);
    }

    // Each turn prints the middle day, moves on one day, searches, and then looks at whether the
    // month has changed. The comparisons with the start keep samples that lie before the period
    // out of the tables.
    for (;;) {
        if (samples_.window.times[3] >= start) print_day();
        const CalendarDate previous = date_;
        walk_.advance();
        // This must run before close_month. When the middle sample reaches 1 March, a crossing
        // step covers 28 February to 2 March; if crossings were searched a step earlier instead,
        // that window already reached 1 March. Either way February is complete when it is printed.
        if (r_.phenomena) search_month_phenomena(samples_, settings, walk_.crossings(), phenomena_, unused_ingresses_);
        date_ = jd_to_date(samples_.window.times[3], r_.calendar);
        const std::int32_t now = month_index(date_.year, date_.month);
        // After the advance, sample 2 is the day that was in the middle before, so this asks
        // whether that day was printed and its row must be counted.
        if (samples_.window.times[2] >= start) {
            // date_ is already the first day of the new month here, and close_month relies on that
            // for the end of its span.
            if (now > month_index(previous.year, previous.month)) close_month();
            ++row_number_;
        }
        // The last month was closed just above, so leaving now loses nothing and keeps the first
        // day of the following month from being printed.
        if (now > last_month) break;
        c_.host.set_progress(run_progress(samples_.window.times[3], start, end));
        c_.host.yield();
        // A cancelled run stops inside a month: the rows already drawn stay, but the table gets no
        // closing rules and no phenomena.
        if (c_.host.cancel_requested()) break;
    }
    c_.host.show_progress(false);
    if (canvas_.display.print_to_printer) print_new_page(canvas_);
}

void MonthlyRun::print_day() {
    if (row_number_ == 1) open_table();
    day_row();
}

// Only the upper half reads the page area and goes back to the top; a lower table continues from
// the y_ that close_month left behind.
void MonthlyRun::open_table() {
    if (page_half_ == 1) {
        set_display_area(canvas_);
        left_ = area(area::left);
        right_ = area(area::right);
        top_ = area(area::top);
        bottom_ = area(area::bottom);
        y_ = top_;
        x_ = left_;
    }
    // Blank marks make the first row show "R" for a body already moving backwards, even if the
    // table before had shown it.
    motion_marks_.fill(" ");
    row_ = (bottom_ - top_) / kPageRows;
    size_page();
    display_line_width(canvas_, 1.0f);
    // One row is left free above the title. With 31 days the first table ends 34 rows down; a row
    // between and another free row put the second title at 36, and that table ends at 69 of the 70
    // rows.
    y_ += row_;
    table_top_ = y_;
    heading();
    // Computed from the whole day number, so a fraction in the date cannot shift the start of the
    // month's span.
    month_start_jd_ = julian_day(static_cast<std::int16_t>(vb_int(date_.day)), date_.month, date_.year, r_.calendar,
                                 0.0);
}

// Sets the font and all column widths together. The widths depend on the font, so they are
// measured inside the function passed to fit_page_font and not before it.
void MonthlyRun::size_page() {
    const std::string sun = glyph_text(glyph_bodies[0]);
    const std::string widest_entry = sun + sun + sun + sun;
    const std::string widest_eclipse = glyph_text(glyph_bodies[1]) + glyph_text(month_mark::lunar_eclipse) +
                                       glyph_text(month_mark::separator) + "PN";
    fit_page_font(canvas_, row_, [&] {
        half_blank_ = text_width(canvas_, " ") / 2.0f;
        // A column holds a full cell and its motion mark.
        column_ = std::max(
            symbol_width(canvas_, format_zodiac_position_dm(state_.position_lists.geo_longitudes[1], sign_mode_) + "R "),
            symbol_width(canvas_, widest_longitude_text(sign_mode_) + "R") + half_blank_);
        day_width_ = text_width(canvas_, "222");
        entry_width_ = std::max({text_width(canvas_, "222222"), symbol_width(canvas_, widest_entry) + half_blank_,
                                 symbol_width(canvas_, widest_eclipse) + half_blank_});
        time_width_ = text_width(canvas_, "22222");
        box_ = day_width_ + entry_width_ + time_width_;
        const float room = right_ - left_;
        // Required width as a fraction of the available width; above 1 the table would not fit. It
        // matches the right edge used in day_row and close_month.
        float share = (static_cast<float>(kGridColumns + 1) * column_ - half_blank_) / room;
        if (r_.phenomena) {
            // Eight columns across the page, the four long ones left of the wheel.
            share = std::max({share, 2.0f * kLongColumns * box_ / room,
                              kLongColumns * box_ / (room - room / kWheelPart)});
        }
        return share;
    });
}

// Prints the title line and the glyph row and leaves y_ two rows lower, at the first day's row.
void MonthlyRun::heading() {
    std::string title = " " + r_.world_view + " " + c_.options.current_zodiac + " Monthly Ephemeris for " +
                        upper_case(month_names[static_cast<std::size_t>(date_.month)]) +
                        title_year_text(date_.year) + title_calendar_text(r_.calendar) + " at 0 hours UT";
    display_text_outside(canvas_, x_, y_, title);
    const std::string& zodiac = c_.options.current_zodiac;
    if (zodiac != "Tropical" && zodiac != "Draconic") {
        // The vernal point in the zodiac on the table's first day.
        const float after_title = x_ + text_width(canvas_, title);
        display_text_outside(canvas_, after_title, y_, " - VP ");
        display_glyph_outside(canvas_, after_title + text_width(canvas_, " - VP "), y_,
                              format_zodiac_position_dms(samples_.zodiac_offsets[3], sign_mode_));
    }
    y_ += row_;
    display_text_outside(canvas_, x_, y_, "    DAY");
    // Bodies beyond the twelfth column get no column, although the phenomena search still receives
    // the complete samples.
    const int columns = std::min(samples_.count, kGridColumns);
    for (int i = 1; i <= columns; ++i) {
        display_glyph_outside(canvas_, x_ + static_cast<float>(i) * column_, y_,
                              "   " + samples_.glyphs[static_cast<std::size_t>(i)]);
    }
    y_ += row_;
}

void MonthlyRun::day_row() {
    const std::string weekday(day_abbreviations[static_cast<std::size_t>(day_of_week(samples_.window.times[3]))]);
    const int day = static_cast<int>(vb_int(date_.day));
    display_text_outside(canvas_, x_ + half_blank_, y_, two_character_number(day) + " " + weekday);
    // Thirteen columns less half a blank from the left edge; close_month must use the same formula
    // or the Sunday rules would miss the frame.
    const float table_right = x_ - half_blank_ + static_cast<float>(kGridColumns + 1) * column_;
    if (weekday == "SU") table_rule(canvas_, x_, table_right, y_, y_);
    const int columns = std::min(samples_.count, kGridColumns);
    for (int i = 1; i <= columns; ++i) {
        const auto col = static_cast<std::size_t>(i);
        const std::string cell =
            format_ephemeris_longitude(samples_.longitudes.at(i, 3), row_number_, last_signs_[col], sign_mode_);
        const float cell_x = x_ + static_cast<float>(i) * column_;
        display_glyph_outside(canvas_, cell_x, y_, cell);
        // The first two columns carry no motion mark.
        if (i < 3) continue;
        // The longitude a day before less the one a day after: above 0 the body moves back.
        const double d = signed_difference_rad(samples_.longitudes.at(i, 2), samples_.longitudes.at(i, 4));
        std::string mark;
        if (d > 0.0) {
            // "R" is printed only on a change or on the first row; a body that stays retrograde
            // gets no further mark.
            if (motion_marks_[col] == " " || motion_marks_[col] == "D") mark = "R";
            motion_marks_[col] = "R";
        } else {
            // Requires a preceding "R", so a body that is direct on the first row stays unmarked.
            if (motion_marks_[col] == "R") mark = "D";
            motion_marks_[col] = "D";
        }
        if (!mark.empty()) display_text_outside(canvas_, cell_x + symbol_width(canvas_, cell), y_, mark);
    }
    y_ += row_;
}

// Draws the frame around the finished rows, then prepares the place of the next table. Without
// phenomena that is the lower half or a new page; with them the lists and the wheel fill the rest
// of this one.
void MonthlyRun::close_month() {
    next_month_jd_ = julian_day(static_cast<std::int16_t>(vb_int(date_.day)), date_.month, date_.year, r_.calendar,
                                0.0);
    row_number_ = 0;
    const float table_right = x_ - half_blank_ + static_cast<float>(kGridColumns + 1) * column_;
    table_rule(canvas_, x_, x_, table_top_, y_);
    // These lines start below the title row, which runs undivided across the table.
    for (int i = 1; i <= kGridColumns; ++i) {
        const float x = x_ - half_blank_ + static_cast<float>(i) * column_;
        table_rule(canvas_, x, x, table_top_ + row_, y_);
    }
    table_rule(canvas_, table_right, table_right, table_top_, y_);
    for (const float y : {table_top_, table_top_ + row_, table_top_ + 2.0f * row_, y_}) {
        table_rule(canvas_, x_, table_right, y, y);
    }
    if (!r_.phenomena) {
        if (page_half_ == 1) {
            page_half_ = 2;
            y_ += row_;
        } else {
            page_half_ = 1;
            y_ = top_;
            if (canvas_.display.print_to_printer) print_new_page(canvas_);
        }
        return;
    }
    phenomena_section();
    const float side = (right_ - left_) / kWheelPart;
    draw_ephemeris_wheel(c_.wheels, wheel_of(kind_), inputs_, right_ - side, right_, bottom_ - side, month_start_jd_,
                         next_month_jd_, 1.0f);
    y_ = top_;
    if (canvas_.display.print_to_printer) print_new_page(canvas_);
    // Set again after the wheel has been drawn, before the walk calculates the next day.
    set_daily_switches(state_);
}

void MonthlyRun::phenomena_section() {
    const float box = box_;
    y_ += row_;
    // Eclipses were put in before the walk began and the search adds its finds window by window,
    // so the list is not in time order until here.
    sort_month_phenomena(phenomena_);
    std::string legend = "Phenomena: Aspects (" + c_.aspect_set.aspect_set_name + "), Ingresses";
    if (kind_ == SampleKind::geocentric) legend += ", Eclipses";
    if (kind_ == SampleKind::geocentric || kind_ == SampleKind::lemnicentric) legend += ", Retrograde Motion";
    display_text_outside(canvas_, x_ + half_blank_, y_, legend);
    // The legend takes the first row of the boxes. After a 31-day table this lies 35 rows down,
    // and the legend plus 34 entries reach exactly row 70.
    const float list_top = y_;

    EntryColumns columns;
    columns.left = left_;
    columns.top = list_top;
    columns.row_height = row_;
    columns.column_width = box;
    columns.capacity = kPhenomenaColumns;
    columns.day_offset = half_blank_;
    columns.text_offset = day_width_;
    columns.time_offset = day_width_ + entry_width_;
    print_month_entries(canvas_, phenomena_, month_start_jd_, next_month_jd_, columns, r_.calendar,
                        c_.date_options);

    const float x0 = left_;
    const float long_bottom = list_top + static_cast<float>(kPhenomenaColumns[0] + 1) * row_;
    const float short_bottom = list_top + static_cast<float>(kPhenomenaColumns.back() + 1) * row_;
    const float middle = x0 + kLongColumns * box;
    const float end = x0 + 2 * kLongColumns * box;
    table_rule(canvas_, x0, end, list_top, list_top);
    table_rule(canvas_, x0, end, list_top + row_, list_top + row_);
    table_rule(canvas_, x0, middle, long_bottom, long_bottom);
    table_rule(canvas_, middle, end, short_bottom, short_bottom);
    table_rule(canvas_, x0, x0, list_top, long_bottom);
    // The verticals start below the legend. The one at the middle belongs to this loop, because
    // the long columns reach lower than the short ones beside it.
    for (int k = 1; k <= kLongColumns; ++k) {
        const float x = x0 + static_cast<float>(k) * box;
        table_rule(canvas_, x, x, list_top + row_, long_bottom);
    }
    for (int k = kLongColumns + 1; k < 2 * kLongColumns; ++k) {
        const float x = x0 + static_cast<float>(k) * box;
        table_rule(canvas_, x, x, list_top + row_, short_bottom);
    }
    table_rule(canvas_, end, end, list_top, short_bottom);
    x_ = x0;
}

}  // namespace

void display_monthly_ephemeris(EphemerisContext& context, const MonthlyRequest& request) {
    MonthlyRun(context, request).run();
}

}  // namespace velmorak
