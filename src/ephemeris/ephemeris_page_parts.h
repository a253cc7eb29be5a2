#pragma once
// What the monthly ephemeris and the star calendar pages share: the text of one
// longitude cell, the year and calendar parts of their titles, text extents and table
// rules, and the boxed lists of a month's phenomena (each entry its day, text and
// clock time; an entry of the same day as the one above it without its day).

#include "common/calendar_text.h"
#include "ephemeris/month_phenomena.h"

#include <functional>
#include <string>
#include <vector>

namespace velmorak {

struct Canvas;

// The text of one longitude cell in chart-font characters, to the nearest arc minute.
// With sign_mode: degrees within the sign, the sign glyph between separators and the
// minutes (" 5" 234 sign 234 "12"); the glyph is written on the first row of a table
// (row_number 1) and where the sign differs from the one remembered for the column,
// otherwise three blanks stand in its place. Without sign_mode: degrees 0..359 in
// three places, a blank and the minutes, after two blanks. The remembered sign is
// updated whenever the full text is returned.
std::string format_ephemeris_longitude(double longitude, int row_number, std::string& remembered_sign,
                                       bool sign_mode);

// The widest text format_ephemeris_longitude writes: a full cell, the columns are
// sized to hold it.
std::string widest_longitude_text(bool sign_mode);

// The year of a page title: two blanks and the year, or for a year of 0 or less two
// blanks, the number of the year BC and " BC" (0 is 1 BC, -35 is 36 BC).
std::string title_year_text(int year);
// "  Gregorian" for the calendar "G", else "  Julian".
std::string title_calendar_text(const std::string& calendar);

// Widths of a text in the text font and in the chart font.
float text_width(Canvas& canvas, const std::string& text);
float symbol_width(Canvas& canvas, const std::string& text);
// A rule of a table, in the colour of the lines outside the charts.
void table_rule(Canvas& canvas, float x1, float x2, float y1, float y2);

// The font size of a page: the size whose line fills a row, made smaller where the
// widths measured at it (returned by `needed` as the share of the room they take,
// 1 filling it exactly) do not fit. Applies the size and returns it.
float fit_page_font(Canvas& canvas, float row_height, const std::function<float()>& needed);
// The same, starting from |size| instead of the size that fills a row.
float fit_font(Canvas& canvas, float size, const std::function<float()>& needed);

// Where the entries of one boxed list go.
struct EntryColumns {
    float left = 0.0f;          // x of the first column
    float top = 0.0f;           // y of the row above the first entry of each column
    float row_height = 0.0f;
    float column_width = 0.0f;
    std::vector<int> capacity;  // entries each column holds, left to right
    // Offsets from a column's x of the day, the entry's text and its clock time.
    float day_offset = 0.0f;
    float text_offset = 0.0f;
    float time_offset = 0.0f;
};

// Prints the entries of [month_start, next_month) into the columns, in list order;
// entries before month_start are dropped and entries from next_month on are kept in
// the list, in their order, for a later month. When the month has more entries than
// the columns hold, the last place reads how many were left out ("+12 more").
// Returns the number printed (the last place included when it holds the count).
int print_month_entries(Canvas& canvas, MonthPhenomena& list, double month_start, double next_month,
                        const EntryColumns& columns, const std::string& calendar,
                        const DateTextOptions& date_options);

}  // namespace velmorak
