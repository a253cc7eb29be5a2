/*
 * Turns longitudes into table cells, fits the page font to its row and lays out a month's
 * phenomena in boxed columns. fit_page_font picks a starting size from the row height and hands it
 * to fit_font, which sets a size on the canvas before each measurement by the callback.
 * print_month_entries uses up the caller's list: entries it prints or drops are gone afterwards.
 */
#include "ephemeris/ephemeris_page_parts.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "display/canvas.h"

#include <cstdlib>
#include <numeric>

namespace velmorak {

namespace {

constexpr double kMinutesPerRadian = 57.29577951308238 * 60.0;
constexpr double kMinutesPerCircle = 21600.0;
constexpr double kMinutesPerSign = 1800.0;
// Measurements of the pages take this part of a line's height.
constexpr float kHeightFactor = 0.75f;

}  // namespace

std::string format_ephemeris_longitude(double longitude, int row_number, std::string& remembered_sign,
                                       bool sign_mode) {
    // Rounding comes before the wrap: 359 degrees 59.7 minutes becomes 21600.2, wraps to 0.2 and
    // reads 0 0 instead of 360 0. The parts below are only cut down, not rounded again.
    double minutes = modulo_floor(longitude * kMinutesPerRadian + 0.5, kMinutesPerCircle);
    std::string full;
    std::string brief;
    std::string sign;
    if (sign_mode) {
        const int s = static_cast<int>(vb_int(minutes / kMinutesPerSign));
        // 45 degrees 30 minutes arrives as 2730.5: sign 1, 930.5 minutes left, then 15 degrees and
        // 30 minutes.
        minutes -= kMinutesPerSign * s;
        const int d = static_cast<int>(vb_int(minutes / 60.0));
        const int n = static_cast<int>(vb_int(minutes - 60.0 * d));
        sign = glyph_text(sign_glyphs[static_cast<std::size_t>(s)]);
        const std::string separator = glyph_text(glyph_points_f[2]);
        full = two_character_number(d) + separator + sign + separator + two_character_number(n);
        brief = two_character_number(d) + "   " + two_character_number(n);
    } else {
        const int d = static_cast<int>(vb_int(minutes / 60.0));
        const int n = static_cast<int>(vb_int(minutes - 60.0 * d));
        std::string degrees = str(static_cast<long long>(d));
        if (degrees.size() > 3) degrees = degrees.substr(degrees.size() - 3);
        degrees.insert(0, 3 - degrees.size(), ' ');
        // Both texts are equal and the sign is constant in this mode, so the test on the
        // remembered sign cannot change what is returned.
        full = brief = "  " + degrees + " " + two_character_number(n);
        sign = "  ";
    }
    // Row 1 gets the glyph even when the sign carries on from the table before. The caller needs a
    // separate string for each column.
    if (row_number == 1 || sign != remembered_sign) {
        remembered_sign = sign;
        return full;
    }
    return brief;
}

// Has to follow the layout of format_ephemeris_longitude: blanks or separators changed there must
// be changed here too, or the columns are sized for the wrong text.
std::string widest_longitude_text(bool sign_mode) {
    if (!sign_mode) return "  359 59";
    const std::string separator = glyph_text(glyph_points_f[2]);
    return "29" + separator + glyph_text(sign_glyphs[0]) + separator + "59";
}

std::string title_year_text(int year) {
    if (year >= 1) return " " + str(static_cast<long long>(year));
    // The BC count has no year 0, hence the shift by one: -4 gives 5.
    return " " + str(static_cast<long long>(std::abs(year - 1))) + " BC";
}

std::string title_calendar_text(const std::string& calendar) {
    return calendar == "G" ? "  Gregorian" : "  Julian";
}

float text_width(Canvas& canvas, const std::string& text) {
    float w = 0.0f;
    float h = 0.0f;
    display_text_w_h(canvas, text, kHeightFactor, w, h);
    return w;
}

float symbol_width(Canvas& canvas, const std::string& text) {
    float w = 0.0f;
    float h = 0.0f;
    display_symbol_text_w_h(canvas, text, kHeightFactor, w, h);
    return w;
}

void table_rule(Canvas& canvas, float x1, float x2, float y1, float y2) {
    Colour colour = canvas.display.print_background;
    display_line(canvas, x1, x2, y1, y2, colour, 0);
}

float fit_page_font(Canvas& canvas, float row_height, const std::function<float()>& needed) {
    return fit_font(canvas, row_font_size(canvas.display, row_height), needed);
}

float fit_font(Canvas& canvas, float size, const std::function<float()>& needed) {
    // Widths follow the size; a further pass takes up the devices' rounding.
    for (int pass = 0; pass < 3; ++pass) {
        display_font_size(canvas, size);
        const float share = needed();
        if (!(share > 1.0f)) break;
        // A share of 1.2 at size 12 gives 12 / 1.2 * 0.99 = 9.9; the one per cent margin helps the
        // next measurement to stay below 1.
        size = size / share * 0.99f;
    }
    return size;
}

int print_month_entries(Canvas& canvas, MonthPhenomena& list, double month_start, double next_month,
                        const EntryColumns& columns, const std::string& calendar,
                        const DateTextOptions& date_options) {
    const int room = std::accumulate(columns.capacity.begin(), columns.capacity.end(), 0);
    int in_month = 0;
    for (const MonthPhenomenon& e : list) {
        if (e.time >= month_start && e.time < next_month) ++in_month;
    }
    // When the month overflows, its last place tells how many were left out.
    const bool overflow = in_month > room;
    // With 40 places and 45 entries, 39 are printed, the last place reads "+6 more" and 40 is
    // returned.
    const int printable = overflow ? room - 1 : in_month;

    MonthPhenomena kept;
    std::size_t column = 0;
    int row = 0;
    int printed = 0;
    int previous_day = -1;
    float x = columns.left;
    float y = columns.top;
    for (MonthPhenomenon& e : list) {
        if (e.time < month_start) continue;
        if (e.time >= next_month) {
            kept.push_back(std::move(e));
            continue;
        }
        // Entries of this month that found no place are dropped, not kept for a later one.
        if (printed >= printable) continue;
        // Tested only when another entry is to be placed, so a list ending exactly at the foot of
        // the last column does not step past the capacities.
        if (row == columns.capacity[column]) {
            ++column;
            row = 0;
            x += columns.column_width;
            y = columns.top;
        }
        y += columns.row_height;
        ++row;
        ++printed;
        std::string weekday, date_text, clock_text;
        std::int16_t day = 0, month = 0, year = 0;
        format_date_time(e.time, calendar, weekday, day, month, year, date_text, clock_text, 0, 2, true,
                         date_options);
        // The blanks keep the width of a day. The previous day is not reset at a new column, so a
        // day running over the break is not repeated at its top.
        const std::string day_text = day == previous_day ? "  " : two_character_number(day);
        previous_day = day;
        display_glyph_outside(canvas, x + columns.day_offset, y, day_text);
        display_glyph_outside(canvas, x + columns.text_offset, y, e.text);
        display_glyph_outside(canvas, x + columns.time_offset, y, clock_text);
    }
    if (overflow) {
        const std::size_t last = columns.capacity.size() - 1;
        const float last_x = columns.left + static_cast<float>(last) * columns.column_width;
        const float last_y = columns.top + static_cast<float>(columns.capacity[last]) * columns.row_height;
        display_text_outside(canvas, last_x + columns.day_offset, last_y,
                             "+" + std::to_string(in_month - printable) + " more");
        ++printed;
    }
    list = std::move(kept);
    return printed;
}

}  // namespace velmorak
