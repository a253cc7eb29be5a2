/*
 * Lays out the records of a biography run in one to eight columns on screen or printer.
 * set_up_columns picks the layout and derives font size, line height and tabs; begin_page then
 * resets the position and writes the page heading, after which write_phenomenon takes one record
 * at a time and hands the position to end_of_line. The drawing position, the column and the texts
 * last written live in the PageState of the KindValues, so these calls must come in that order.
 * When write_phenomenon returns true the sheet is full and needs begin_page before the next row,
 * while write_note turns the page itself. Rows drawn on screen also leave an item with their
 * rectangle and times in the run's page_items.
 */
#include "biography/phenomena_page.h"

#include "core/plain_text.h"
#include "common/slot_columns.h"
#include "core/angle_text.h"
#include "core/angles.h"
#include "core/calculation_state.h"
#include "core/constant_tables.h"
#include "core/date_text.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "display/fitted_text.h"
#include "core/time_calendar.h"
#include "data/aspect_set.h"
#include "data/chart_options.h"
#include "data/chart_slots.h"
#include "display/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace velmorak {

namespace {

// The column layouts: the font divisor and the tabs as fractions of the column width.
// Kinds "B" and "P" share one set of tabs; kind "T" draws no second date and has its
// own. A tab of 0 beyond the first is one nothing is drawn at.
struct ColumnLayout {
    // The key: layout_of compares it exactly, so the caller's text must match it to the letter.
    std::string_view format;
    int columns;
    // The column width divided by this is the font size. On an area 1200 wide one column gives
    // 1200 / 1200 = 1.0, two columns 600 / 730 = 0.82.
    float divisor;
    // date, time, second date, second date text, age, planet 1, planet 2, phenomenon
    std::array<float, 8> prenatal;
    // date, time, age, planet 1, planet 2, phenomenon
    std::array<float, 6> transit;
};

// In the two, three and four column rows the second date and its text share a tab, because the
// weekday that would stand at the first is drawn in one column only; the heading then sits right
// above the date text.
constexpr ColumnLayout kLayouts[] = {
    {"1 Column", 1, 1200.0f, {0.0f, 0.09f, 0.18f, 0.23f, 0.42f, 0.53f, 0.64f, 0.75f},
     {0.0f, 0.09f, 0.16f, 0.33f, 0.47f, 0.62f}},
    {"2 Columns", 2, 730.0f, {0.0f, 0.04f, 0.14f, 0.14f, 0.0f, 0.45f, 0.63f, 0.80f},
     {0.0f, 0.13f, 0.0f, 0.27f, 0.45f, 0.63f}},
    {"3 Columns", 3, 450.0f, {0.0f, 0.06f, 0.22f, 0.22f, 0.0f, 0.0f, 0.0f, 0.72f},
     {0.0f, 0.22f, 0.0f, 0.0f, 0.0f, 0.45f}},
    {"4 Columns", 4, 400.0f, {0.0f, 0.07f, 0.23f, 0.23f, 0.0f, 0.0f, 0.0f, 0.65f},
     {0.0f, 0.22f, 0.0f, 0.0f, 0.0f, 0.45f}},
    {"5 Columns", 5, 250.0f, {0.0f, 0.14f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.45f},
     {0.0f, 0.14f, 0.0f, 0.0f, 0.0f, 0.45f}},
    {"6 Columns", 6, 250.0f, {0.0f, 0.14f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.45f},
     {0.0f, 0.14f, 0.0f, 0.0f, 0.0f, 0.45f}},
    {"8 Columns", 8, 250.0f, {0.0f, 0.14f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.45f},
     {0.0f, 0.14f, 0.0f, 0.0f, 0.0f, 0.45f}},
};

// The pointer leads into the constant table, so it stays valid for the whole run; an unknown
// format gives nullptr, which each caller tests.
const ColumnLayout* layout_of(std::string_view format) {
    for (const ColumnLayout& l : kLayouts) {
        if (l.format == format) return &l;
    }
    return nullptr;
}

std::string glyph(GlyphCode code) { return glyph_text(code); }

// The column headings of a kind: long and short chart-time headings, long and short
// lifetime headings, the age heading.
struct Headings {
    std::string_view long_time, short_time, long_lifetime, short_lifetime, age;
};

// Kind "T" takes the default branch. Its lifetime headings are empty, and the heading writer skips
// empty texts.
Headings headings_of(char kind) {
    switch (kind) {
        case 'B': return {"Prenatal Date", "Prenatal", "Lifetime Date", "Lifetime", "Age"};
        case 'P': return {"Progressed Date", "Progr.", "Lifetime Date", "Lifetime", "Age"};
        default: return {"Date of Transit", "Date of Transit", "", "", "Time from Event"};
    }
}

// Decides whether the "Planet 2" position is drawn. Stations and ingresses concern one body, so
// their second longitude is just the initial zero and must not appear as a position.
bool has_second_body(const std::string& code) {
    return code == "A" || code == "B" || code == "E" || code == "RA" || code == "RB" || code == "RE" || code == "M" ||
           code == "S";
}

// The world view of a row's bodies, for the item window.
std::string item_view(const BiographyRun& run, const PhenomenonRecord& row) {
    // The geocentric flag wins over the others. In a Geo/Helio run the last letter of the second
    // name decides: a name ending in "H" gives "GH", one ending in "G" gives "HG", first body
    // first. A row without a second name gets an empty view there.
    const BiographyParameters& p = run.parameters;
    if (p.geo != 0) return "G";
    if (p.geo_helio != 0) {
        if (!row.name_2.empty() && row.name_2.back() == 'G') return "HG";
        if (!row.name_2.empty() && row.name_2.back() == 'H') return "GH";
        return "";
    }
    if (run.world_view == "Lemnicentric") return "L";
    if (run.world_view == "Heliocentric") return "H";
    return "";
}

std::string trimmed(const std::string& text) { return trim_blanks(text); }

// The texts of one moment in the page's zone: weekday (three letters), day, month
// and year texts, the date text and the clock text.
struct MomentTexts {
    std::string weekday;
    std::string day_text;
    std::string month_text;
    std::string year_text;
    std::string date_text;
    std::string clock_text;
};

MomentTexts moment_texts(double jd, const std::string& calendar, std::int16_t clock_detail,
                         const DateTextOptions& options) {
    MomentTexts t;
    std::int16_t day = 0;
    std::int16_t month = 0;
    std::int16_t year = 0;
    format_date_time(jd, calendar, t.weekday, day, month, year, t.date_text, t.clock_text, 1, clock_detail, false,
                     options);
    const std::string day_number = str(static_cast<long long>(day));
    // Keeps at most the last two characters: a text of three such as " 12" becomes "12", while one
    // of two or fewer stays as it is.
    t.day_text = day_number.size() > 2 ? day_number.substr(day_number.size() - 2) : day_number;
    // The month number itself is the index into the table. A month outside 1 to 12 leaves the text
    // empty instead of reading beyond the valid entries.
    if (month >= 1 && month <= 12) t.month_text = std::string(month_abbreviations[static_cast<std::size_t>(month)]);
    t.year_text = str(static_cast<long long>(year));
    return t;
}

// "at PLACE, Latitude 51N30'0", Longitude 0W7'0"" from the place column and the eight
// coordinate columns that follow it.
std::string place_line(const SlotColumns& s, int place_column) {
    // Offset 0 is the place, 1 to 4 the latitude and 5 to 8 the longitude. Called with 6 it reads
    // columns 6 to 14, with 29 columns 29 to 37, so both blocks must keep this order.
    const auto c = [&](int offset) { return s[static_cast<std::size_t>(place_column + offset)]; };
    return "at " + c(0) + ", Latitude " + c(1) + c(2) + c(3) + "'" + c(4) + "\"" + ", Longitude " + c(5) + c(6) +
           c(7) + "'" + c(8) + "\"";
}

}  // namespace

// Returns 0 for a format that has no layout, the same formats for which set_up_columns returns
// false.
int output_format_columns(std::string_view output_format) {
    const ColumnLayout* l = layout_of(output_format);
    return l == nullptr ? 0 : l->columns;
}

// Counts whole years and months between two calendar dates, not days divided by a mean length.
// Both moments go through the same calendar, so their day, month and year can be subtracted field
// by field.
std::string age_text(double lifetime_time, double radical_julian_day, std::string_view calendar) {
    const CalendarDate event = jd_to_date(radical_julian_day, calendar);
    const CalendarDate at = jd_to_date(lifetime_time, calendar);
    // The later date is always the minuend, so the differences describe a length; the direction
    // returns as a leading minus for a moment before the event.
    const bool after = lifetime_time >= radical_julian_day;
    const CalendarDate& later = after ? at : event;
    const CalendarDate& earlier = after ? event : at;
    const double days = later.day - earlier.day;
    int months = later.month - earlier.month;
    int years = later.year - earlier.year;
    // A month not yet completed is taken back, then a negative month count borrows a year. From 20
    // March 1950 to 5 January 1980 the differences are -15 days, -2 months, 30 years; the months
    // become -3, then 9, and the years 29.
    if (days <= 0.0) --months;
    if (months < 0) {
        --years;
        months += 12;
    }
    // Two equal moments land here: a day difference of 0 makes the months -1, the borrow turns
    // that into -1 years and 11 months, and the result is set to zero years and months.
    if (years < 0) {
        years = 0;
        months = 0;
    }
    return std::string(after ? "" : "-") + std::to_string(years) + "y" + str(static_cast<long long>(months)) + "m";
}

// Builds the text by record code. The same string is drawn in the phenomenon column and stored in
// the page item, so a change here shows in both. A code not handled below gives an empty text.
std::string phenomenon_text(const PhenomenonRecord& row, bool full_row) {
    const std::string& code = row.code;
    std::string text;
    if (code == "A" || code == "B" || code == "E") {
        text = row.name_1;
        // The mark of an orb edge stands before the aspect for "AE" and "AL" and after it for "SL"
        // and "SE"; the unused side gets a blank, so an exact aspect has a blank on both sides.
        text += row.qualifier == "AE" ? glyph(glyph_marks[5]) : row.qualifier == "AL" ? glyph(glyph_marks[4]) : " ";
        // An aspect whose glyph is empty or blank is shown by its two-letter code instead.
        text += trimmed(row.aspect_glyph).empty() ? row.aspect_code : row.aspect_glyph;
        text += row.qualifier == "SL" ? glyph(glyph_marks[5]) : row.qualifier == "SE" ? glyph(glyph_marks[4]) : " ";
        text += row.name_2;
        // Only "B" and "E" aspects carry their code at the end; a plain "A" row has no suffix.
        if (code != "A") text += code;
    } else if (code == "RA" || code == "RB" || code == "RE") {
        text = row.name_1 + "R" + row.name_2;
        // In a recurrence the aspect glyph field holds "F" or "R"; only "R" is written out, and
        // "F" shows as a blank.
        text += row.aspect_glyph == "R" ? "R" : " ";
        if (code == "RB") text += " B";
        if (code == "RE") text += " E";
        if (full_row) {
            // The factor turns radians into degrees, and the fraction is cut towards zero: 119.7
            // shows as 119 and -59.8 as -59. Rows that are not full leave the number out.
            const double degrees = signed_difference_rad(row.longitude_1, row.longitude_2) * 57.29577951308238;
            text += str(static_cast<long long>(std::trunc(degrees)));
        }
    } else if (code == "R") {
        text = row.name_1 + " " + row.station;
    } else if (code == "IC" || code == "IS" || code == "IH") {
        text = row.name_1 + " " + row.from;
        // Any qualifier other than "TO" takes the second mark. It stands between the zone left and
        // the zone entered.
        text += row.qualifier == "TO" ? glyph(glyph_marks[2]) : glyph(glyph_marks[3]);
        text += row.to;
        // Constellation ingresses ("IC") get no suffix, so a missing suffix is what tells them
        // from sign and house ingresses.
        if (code == "IS") text += full_row ? " SIGN" : " S";
        if (code == "IH") text += full_row ? " HOUSE" : " H";
    } else if (code == "M" || code == "S") {
        // The bodies are fixed glyphs here, not the names in the record; the only field of the
        // record shown is the eclipse type, kept in aspect_glyph.
        text = glyph(geo_glyphs_start[1]) + " " + glyph(code == "M" ? glyph_points_d[1] : glyph_points_d[0]) + " " +
               glyph(geo_glyphs_start[2]) + row.aspect_glyph;
    }
    return text;
}

// Decides more than the device: the sub-heading is written only when printing, and page items are
// kept only when not.
bool PhenomenaPage::printing() const { return in_.canvas.display.print_to_printer; }

void PhenomenaPage::break_page() { print_new_page(in_.canvas); }

// Needs run.kind_code set, since it selects the tabs. An unknown format returns false before
// anything in the page state or the canvas has changed.
bool PhenomenaPage::set_up_columns(BiographyRun& run, KindValues& values, std::string_view output_format) {
    const ColumnLayout* layout = layout_of(output_format);
    if (layout == nullptr) return false;
    Canvas& canvas = in_.canvas;
    const auto& area = canvas.display.drawing_area;
    PageState& page = values.page;
    page.column_count = static_cast<float>(layout->columns);
    // Columns share the drawing area equally with no gap between them. An area 1460 wide in two
    // columns gives a width of 730 and, with the divisor 730, a font size of 1.0.
    page.column_width = (area[area::right] - area[area::left]) / page.column_count;
    page.font_size = page.column_width / layout->divisor;
    display_font_size(canvas, page.font_size);
    float width = 0.0f;
    // Measured after the font size is set, because the line height of all rows comes from this
    // sample; only its height is kept.
    display_text_w_h(canvas, "TEST", page.line_factor, width, page.line_height);
    const float w = page.column_width;
    ColumnTabs& t = page.tabs;
    if (run.kind_code == 'T') {
        const auto& f = layout->transit;
        // The six transit fractions are spread over the eight tabs: the two second-date tabs are
        // set to 0, so the third fraction is the age tab and the last the phenomenon tab.
        t = ColumnTabs{f[0] * w, f[1] * w, 0.0f, 0.0f, f[2] * w, f[3] * w, f[4] * w, f[5] * w};
    } else {
        const auto& f = layout->prenatal;
        t = ColumnTabs{f[0] * w, f[1] * w, f[2] * w, f[3] * w, f[4] * w, f[5] * w, f[6] * w, f[7] * w};
    }
    return true;
}

// Relies on the font size and line factor left by set_up_columns. It prints page.page_number as it
// finds it, so the number must be raised before the call, as write_note does. The heading line of
// the columns is not set here but by the first row or note.
void PhenomenaPage::begin_page(BiographyRun& run, KindValues& values, std::int16_t heading_slot, bool first_page) {
    Canvas& canvas = in_.canvas;
    const auto& area = canvas.display.drawing_area;
    PageState& page = values.page;
    // The font of the layout, again: another run may have drawn on this device since.
    display_font_size(canvas, page.font_size);
    page.line_y = area[area::top];
    page.page_full = false;
    page.headings_written = false;
    // Every page starts in its first column, also after a run stopped mid-page.
    page.current_column = 1;
    page.column_left = area[area::left];
    // With the last texts forgotten, the first row of the page writes its month line and day
    // again, even when they continue the previous page.
    page.last_month_text.clear();
    page.last_year_text.clear();
    page.last_day_text.clear();
    // The heading moves line_y down through its reference, so whatever follows starts below it.
    ab_heading(run, heading_slot, page.line_y, page.line_factor, page.page_number);
    if (first_page && printing()) {
        ab_sub_heading(run, heading_slot, values.zone.trigraph, run.biography_zone_hours, page.line_y,
                       page.line_factor);
    }
}

void PhenomenaPage::ab_heading(BiographyRun& run, std::int16_t slot, float& y, float line_factor,
                               std::int16_t page) {
    Canvas& canvas = in_.canvas;
    // A new screen heading begins a new page, so the items of the rows drawn before it are
    // dropped; otherwise they would point at places now holding other rows.
    if (!printing()) run.page_items.clear();
    const BiographyParameters& p = run.parameters;
    std::string title;
    if (run.kind_code == 'P') {
        // The boxes are tested in this order and the first one ticked gives the title; with none
        // ticked it stays empty.
        title = p.pr_secondary != 0   ? "Secondary Progressions of: "
                : p.pr_primary != 0   ? "Primary Progressions of: "
                : p.pr_solar_arc != 0 ? "Solar Arc directions of:"
                : p.pr_od != 0        ? "OD directions of:"
                                      : "";
    } else {
        std::string prefix;
        // Only biography runs carry the prenatal or lifetime word; a transit title starts straight
        // with the world view.
        if (run.kind_code == 'B') prefix = p.prenatal != 0 ? "PRENATAL " : "LIFETIME ";
        prefix += upper_case(run.world_view);
        title = prefix + (run.kind_code == 'B' ? " Astrological Biography of: " : " TRANSITS of: ");
    }
    const SlotColumns& s = in_.chart_slots.columns(slot);
    std::string name;
    // Each optional part brings its own brackets or comma, so a blank column leaves no stray
    // punctuation behind.
    if (!trimmed(s[3]).empty()) name = "(" + s[3] + ") ";
    name += s[4];
    if (!trimmed(s[5]).empty()) name += ", " + s[5];
    if (!trimmed(s[2]).empty()) name += " (Version " + s[2] + ")";

    const auto& area = canvas.display.drawing_area;
    const float left = area[area::left];
    const float right = area[area::right];
    float width = 0.0f;
    float h = 0.0f;
    display_text_w_h(canvas, title + name, line_factor, width, h);
    const std::string page_text = "Page" + str(static_cast<long long>(page));
    // One line is used while title and name fill at most 85 percent of the width, for example 850
    // of 1000; the rest is room for the page number on the same line.
    if (width <= 0.85f * (right - left)) {
        y += h;
        display_text_outside(canvas, left, y, title);
        float title_width = 0.0f;
        // The title is measured again by itself, since the name is drawn by a different call and
        // has to start where the title ends.
        display_text_w_h(canvas, title, line_factor, title_width, h);
        display_name_outside(canvas, left + title_width, y, name);
    } else {
        y += h;
        display_text_outside(canvas, left, y, title);
        y += h;
        // The name on its own line keeps to the room before the page number.
        display_text_w_h(canvas, page_text, line_factor, width, h);
        write_fitted_line(canvas, {{name, PieceFont::Name}}, left, right - width - 0.01f * (right - left), y,
                          canvas.display.current_font_size, FitRule{0.5f, true});
    }
    // Measured anew because in the one-line case width still holds the size of title and name; the
    // page number is set against the right edge from this value.
    display_text_w_h(canvas, page_text, line_factor, width, h);
    display_text_outside(canvas, right - width, y, page_text);
    y += h;
}

// Draws two blocks side by side, the options on the left and the bodies on the right, then the
// aspect set under the options. y is moved back up for the right block and finally set below the
// lower of the two.
void PhenomenaPage::ab_sub_heading(BiographyRun& run, std::int16_t slot, const std::string& zone, float zone_hours,
                                   float& y, float line_factor) {
    Canvas& canvas = in_.canvas;
    const char kind = run.kind_code;
    if (kind != 'B' && kind != 'T' && kind != 'P') {
        fatal_error(canvas.messages, "AB SUB HEADING", fatal_code_text("QZ15"));
    }
    const BiographyParameters& p = run.parameters;
    const SlotColumns& s = in_.chart_slots.columns(slot);
    const DateTextOptions& options = in_.date_options;
    const auto& area = canvas.display.drawing_area;
    const float left = area[area::left];
    const float w_area = area[area::right] - left;
    float width = 0.0f;
    float h = 0.0f;
    // Besides returning the width it leaves width and h set for the code that follows, which reads
    // them after a text_line. A measurement added in between would shift those later texts.
    const auto measure = [&](const std::string& text) {
        display_text_w_h(canvas, text, line_factor, width, h);
        return width;
    };
    // Moves down first and draws afterwards, so y stays on the line just written and a second text
    // can be put beside it with the same y.
    const auto text_line = [&](float x, const std::string& text) {
        measure(text);
        y += h;
        display_text_outside(canvas, x, y, text);
    };

    // 1. The period listed, in the page's zone.
    const auto date_of = [&](double jd) {
        // The zone hours are subtracted, so a positive zone gives an earlier clock: 5 hours take 5
        // / 24 = 0.2083 day off the Julian day.
        MomentTexts t = moment_texts(jd - zone_hours / 24.0, run.biography_calendar, 0, options);
        return t.weekday + ", " + t.date_text;
    };
    text_line(left, "from " + date_of(run.lifetime_start) + " to " + date_of(run.lifetime_end) + " " + zone);

    // 2-4. The birth.
    const float x_v = left + measure("EPOCH: ");
    const auto day_name = [](double jd) { return std::string(day_names[static_cast<std::size_t>(day_of_week(jd))]); };
    text_line(left, "BORN: ");
    // Shares the line of its label. The values stand at x_v, measured from "EPOCH: ", so those of
    // the birth, the epoch and the options line up.
    display_text_outside(canvas, x_v, y,
                         day_name(run.radical_julian_day) + ", " + format_date_text(s[15], s[16], s[17], options) +
                             " " + (s[18] == "G" ? "Gregorian" : "Julian"));
    std::string time = "Time: " + format_clock_time(s[19], s[20], s[21], options);
    // Column 24 says how the clock time was given: "L" local, "Z" a named zone, anything else a
    // meridian from columns 25 to 27. Only the meridian case goes on to daylight saving.
    if (s[24] == "L") {
        time += ", Local Time";
    } else if (s[24] == "Z") {
        time += ", Time Zone " + s[23];
    } else {
        time += ", Meridian " + s[25] + s[26] + s[27];
        // Exactly 1 has its own wording, and larger values are shown as the text stored in the
        // column.
        const double saving = val(s[28]);
        if (saving == 1.0) {
            time += ", One hour daylight saving time";
        } else if (saving > 1.0) {
            time += ", Daylight Saving Time " + s[28] + " hours";
        }
    }
    text_line(x_v, time);
    text_line(x_v, place_line(s, 6));

    // 5. The epoch of a prenatal run.
    if (kind == 'B') {
        text_line(left, "EPOCH: ");
        display_text_outside(canvas, x_v, y,
                             day_name(run.epoch_julian_day) + ", " + format_date_text(s[38], s[39], s[40], options) +
                                 " at " + format_clock_time(s[41], s[42], s[43], options) + " GMT");
        // The epoch place gets a line only if its name differs from the birth place; the names
        // alone are compared, not the coordinates.
        if (s[29] != s[6]) text_line(x_v, place_line(s, 29));
    }

    // 6. The zodiac; its line is the top of the options block.
    const std::string& zodiac = in_.options.current_zodiac;
    // These two zodiacs are fully told by their name; for the others the offset is written as a
    // zodiac position.
    if (zodiac == "Tropical" || zodiac == "Draconic") {
        text_line(left, "ZODIAC: " + zodiac);
    } else {
        const std::string text = "ZODIAC: " + zodiac + ", Vernal Point:";
        text_line(left, text);
        // width still holds the text measured by text_line, so the position starts right where
        // that text ends.
        display_glyph_outside(canvas, left + width, y,
                              format_zodiac_position_dms(in_.state.zodiac_offset, in_.sign_mode));
    }
    const float options_top = y;

    // 7. The options chosen.
    text_line(left, "OPTIONS SELECTED:");
    // A clear box writes nothing and takes no line, so the ticked options close up.
    const auto ticked_line = [&](std::int16_t box, const char* text) {
        if (box > 0) text_line(x_v, text);
    };
    if (kind == 'B') {
        text_line(x_v, std::string("Prenatal time direction: ") +
                           (p.eb != 0 ? "EPOCH to BIRTH" : p.be != 0 ? "BIRTH to EPOCH" : "From BIRTH forwards"));
        // The first ticked ratio in this order is the one printed.
        const char* ratio = p.tr1 != 0   ? "Sidereal lunar month = 7 years"
                            : p.tr2 != 0 ? "10 sidereal lunar months = 71.6 years"
                            : p.tr3 != 0 ? "Synodic lunar month=7 years"
                            : p.tr4 != 0 ? "9 synodic months=71.6 years"
                            : p.tr5 != 0 ? "9 solar months=71.6 years"
                                         : "";
        text_line(x_v, std::string("Time ratio: ") + ratio);
        text_line(x_v, std::string("Time projection: ") +
                           (p.linear_angle != 0 ? " true (using actual position of SUN or MOON)" : " mean (linear)"));
        ticked_line(p.ab, "ASTROLOGICAL BIOGRAPHY");
        ticked_line(p.epoch_transits, "TRANSITS OF EPOCH CHART");
        ticked_line(p.birth_transits, "TRANSITS OF BIRTH CHART");
    } else if (kind == 'T') {
        ticked_line(p.transit_transit, "TRANSITS OF TRANSIT CHART");
        ticked_line(p.transit_event, "TRANSITS OF EVENT CHART");
    } else {
        text_line(x_v, std::string("Time direction: ") + (p.pr_forward != 0 ? "FORWARD" : "BACKWARDS"));
        ticked_line(p.pr_event, "ASPECTS TO EVENT CHART");
        ticked_line(p.pr_progressed, "ASPECTS TO PROGRESSED CHART");
    }

    // 8. The phenomena listed, the first on the "PRINT" line.
    display_text_outside(canvas, left, y + h, "PRINT");
    // The ticked kinds start to the right of the word "PRINT". That word was drawn one line below
    // y, so the first kind written, which moves down by a line, lands beside it.
    const float x_kinds = left + measure("PRINT");
    const std::pair<std::int16_t, const char*> kinds[] = {
        {p.aspects, "    Aspects"},
        {p.orb, "    Entering and Leaving Orbs"},
        {p.recur, "    Recurrence of Aspects"},
        {p.houses, "    Ingresses into Houses"},
        {p.signs, "    Ingresses into Signs"},
        {p.constellations, "    Ingresses into Constellations"},
        {p.retro, "    Retrograde motion"},
        {p.eclipses, "    Sun and Moon Eclipses"}};
    for (const auto& [box, text] : kinds) {
        if (box > 0) text_line(x_kinds, text);
    }
    // Kept because y now returns to the top for the body table; the aspect set later continues
    // from here.
    const float options_bottom = y;

    // 9. The bodies watched, to the right of the options.
    y = options_top;
    text_line(left + 0.65f * w_area, " PLANETS:  Transiting   Aspected");
    const std::string& view = run.world_view;
    // The node, the perigee, the angles and the part of fortune appear only in these views.
    const bool geo_views = view == "Geocentric" || view == "Tychonic" || view == "Geo/Helio";
    const CurrentOptionSet& o = in_.options;
    const auto mark = [](bool box) { return glyph(box ? glyph_marks[1] : glyph_marks[0]); };
    // One row a body: whether the view shows it, its glyph (the angles in the text
    // font), its transiting box (none for the angles, the part of fortune and the chart
    // stars) and its aspected box.
    enum class Box { none, clear, ticked };
    const auto box = [](bool on) { return on ? Box::ticked : Box::clear; };
    struct BodyRow {
        bool shown;
        std::string glyph;
        bool text_font;
        Box transiting;
        bool aspected;
    };
    // The four asteroids are ticked together, so their glyphs form one row with a single pair of
    // boxes.
    const std::string asteroids = glyph(glyph_asteroids[3]) + glyph(glyph_asteroids[2]) + glyph(glyph_asteroids[0]) +
                                  glyph(glyph_asteroids[1]);
    const bool not_helio = view != "Heliocentric";
    // The order here is the order on the page. Chiron and the asteroids need both their option and
    // a loaded table state; the Earth is left out of Geocentric and Tychonic runs and the Sun and
    // Moon out of Heliocentric ones.
    const BodyRow rows[] = {
        {not_helio, glyph(glyph_bodies[0]), false, box(p.t_sun != 0), p.c_sun != 0},
        {not_helio, glyph(glyph_bodies[1]), false, box(p.t_moon != 0), p.c_moon != 0},
        {view != "Geocentric" && view != "Tychonic", glyph(glyph_bodies[10]), false, box(p.t_earth != 0),
         p.c_earth != 0},
        {true, glyph(glyph_bodies[2]), false, box(p.t_mercury != 0), p.c_mercury != 0},
        {true, glyph(glyph_bodies[3]), false, box(p.t_venus != 0), p.c_venus != 0},
        {true, glyph(glyph_bodies[4]), false, box(p.t_mars != 0.0), p.c_mars != 0},
        {true, glyph(glyph_bodies[5]), false, box(p.t_jupiter != 0), p.c_jupiter != 0},
        {true, glyph(glyph_bodies[6]), false, box(p.t_saturn != 0), p.c_saturn != 0},
        {true, glyph(glyph_bodies[7]), false, box(p.t_uranus != 0), p.c_uranus != 0},
        {true, glyph(glyph_bodies[8]), false, box(p.t_neptune != 0), p.c_neptune != 0},
        {true, glyph(glyph_bodies[9]), false, box(p.t_pluto != 0), p.c_pluto != 0},
        {o.chiron == 1 && in_.state.chiron_table_ok != 0, glyph(glyph_chiron), false, box(p.t_chiron != 0),
         p.c_chiron != 0},
        {o.asteroids == 1 && in_.state.asteroid_table_ok != 0, asteroids, false, box(p.t_asteroids != 0),
         p.c_asteroids != 0},
        {geo_views && o.moon_node > 0, glyph(glyph_moon_nodes[0]), false, box(p.t_node != 0), p.c_node != 0},
        {geo_views && o.moon_peri > 0, glyph(glyph_moon_apsides[0]), false, box(p.t_perigee != 0), p.c_perigee != 0},
        {geo_views, "AS", true, Box::none, p.c_ascendant != 0},
        {geo_views, "MC", true, Box::none, p.c_mid_heaven != 0},
        {geo_views && o.show_part_of_fortune == 1, glyph(glyph_part_of_fortune), false, Box::none, p.c_parts != 0},
        {o.stars_in_charts == 1, "a", false, Box::none, p.c_stars != 0},
    };
    for (const BodyRow& row : rows) {
        // Skipped before y moves, so a hidden body leaves no gap in the table.
        if (!row.shown) continue;
        measure(row.glyph);
        y += h;
        if (row.text_font) {
            display_text_outside(canvas, left + 0.70f * w_area, y, row.glyph);
        } else {
            display_glyph_outside(canvas, left + 0.70f * w_area, y, row.glyph);
        }
        if (row.transiting != Box::none) {
            display_glyph_outside(canvas, left + 0.79f * w_area, y, mark(row.transiting == Box::ticked));
        }
        display_glyph_outside(canvas, left + 0.88f * w_area, y, mark(row.aspected));
    }
    // One line below the last row shown, using the height of that row's glyph.
    const float table_bottom = y + h;

    // 10. The aspect set with its orbs, below the options.
    y = options_bottom;
    const AspectSet& set = in_.aspect_set;
    text_line(left, "Aspect set: " + set.aspect_set_name);
    text_line(left, "- - Aspect - -  Orbs:");
    const float d = canvas.display.drawable_width;
    const float orb_x[5] = {left + 0.17f * d, left + 0.26f * d, left + 0.35f * d, left + 0.44f * d, left + 0.53f * d};
    const char* orb_headings[5] = {"  Sun", "  Moon", "  Planets", "  Elements", "  Stars"};
    for (int c = 0; c < 5; ++c) display_text_outside(canvas, orb_x[c], y, orb_headings[c]);
    // A list shorter than the aspect count reads as 0 instead of beyond its end; in the orb
    // columns such an entry then appears as the clear mark.
    const auto orb_of = [](const std::vector<float>& v, int k) {
        return static_cast<std::size_t>(k) < v.size() ? v[static_cast<std::size_t>(k)] : 0.0f;
    };
    // Counts from 1 up to and including aspect_count, as element 0 of these lists is not an aspect
    // to show.
    for (int k = 1; k <= set.aspect_count; ++k) {
        const auto index = static_cast<std::size_t>(k);
        const std::string glyph_k = index < set.aspect_set_glyphs.size() ? set.aspect_set_glyphs[index] : "";
        measure(glyph_k);
        y += h;
        display_glyph_outside(canvas, left, y, glyph_k);
        // The two letters in the text font: letters of the chart font can be symbols.
        display_text_outside(canvas, left + 0.03f * d, y,
                             index < set.aspect_digraphs.size() ? set.aspect_digraphs[index] : "");
        display_glyph_outside(canvas, left + 0.07f * d, y, format_longitude_deg_min(orb_of(set.aspect_angles, k)));
        const float orbs[5] = {orb_of(set.orbs_sun, k), orb_of(set.orbs_moon, k), orb_of(set.orbs_planets, k),
                               orb_of(set.orbs_elements, k), orb_of(set.orbs_stars, k)};
        for (int c = 0; c < 5; ++c) {
            // An orb of exactly 0 is drawn as the clear mark, not as zero degrees.
            display_glyph_outside(canvas, orb_x[c], y,
                                  orbs[c] == 0.0f ? "  " + glyph(glyph_marks[0]) : format_longitude_deg_min(orbs[c]));
        }
    }

    // 11. Below whichever ends lower: the aspect set or the body table.
    y += h;
    // Without this the rows would start inside the body table whenever it reaches further down
    // than the aspect set.
    if (table_bottom > y) y = table_bottom;
}

// Draws one record and returns whether the page is now full. A record already drawn, coded "X", is
// passed over with false and moves nothing, so a table can be gone through again for the next
// page.
bool PhenomenaPage::write_phenomenon(BiographyRun& run, KindValues& values, PhenomenonRecord& row) {
    if (row.code == "X") return false;
    Canvas& canvas = in_.canvas;
    PageState& page = values.page;
    const ColumnTabs& tab = page.tabs;
    float& y = page.line_y;
    const float lh = page.line_height;
    const char kind = run.kind_code;
    const int columns = static_cast<int>(page.column_count);
    const bool cp = run.compare_prenatal;
    // Transit rows have no second date, so they keep the long form up to four columns; prenatal
    // and progression rows have it in a single column only.
    const bool full_row = columns == 1 || (kind == 'T' && columns <= 4);
    // Taken before end_of_line runs, which may already move column_left to the next column.
    const float x = page.column_left;

    // The column headings, once a page, above the first column that receives a row.
    if (!page.headings_written) {
        if (kind != 'B' && kind != 'T' && kind != 'P') {
            fatal_error(canvas.messages, "DISPLAY PHENOMENA", fatal_code_text("QZ18"));
        }
        const Headings h = headings_of(kind);
        y += lh;
        page.headings_written = true;
        // Remembered so that end_of_line can start the next columns at the same height; the
        // headings themselves are not repeated there.
        page.heading_line_y = y;
        const auto heading = [&](float at, std::string_view text) {
            if (!text.empty()) display_text_outside(canvas, x + at, y, std::string(text));
        };
        // compare_prenatal swaps the two dates: the chart time comes first with it, the lifetime
        // date without it. The choice must agree with the one for the times of the row further
        // down.
        if (columns == 1) {
            heading(tab.date, cp ? h.long_time : h.long_lifetime);
            heading(tab.second_date, cp ? h.long_lifetime : h.long_time);
            heading(tab.age, h.age);
        } else if (columns <= 4) {
            heading(tab.date, cp ? h.short_time : h.short_lifetime);
            heading(tab.second_date, cp ? h.long_lifetime : h.long_time);
        } else {
            // From five columns on there is room for one date, and it is the lifetime date
            // whatever compare_prenatal says.
            heading(tab.date, h.short_lifetime);
        }
        if (columns <= 2) {
            heading(tab.planet_1, "Planet 1");
            heading(tab.planet_2, "Planet 2");
        }
        heading(tab.phenomenon, "Phenomena");
    }

    // The first date: the moment on the chart time axis, or its lifetime date.
    const double zone_days = run.biography_zone_hours / 24.0;
    // The same rule as for the headings: chart time first only when comparing in at most four
    // columns.
    const double t1 = cp && columns <= 4 ? row.time : row.lifetime_time;
    const std::string& calendar = values.calendar_letter;
    const MomentTexts first =
        moment_texts(t1 - zone_days, calendar, static_cast<std::int16_t>(full_row ? 2 : 1), in_.date_options);
    // A change of month or year gets a line of its own. The last texts survive a change of column,
    // so a month running on into the next column is not named again until a new page clears them.
    if (first.month_text + first.year_text != page.last_month_text + page.last_year_text) {
        y += lh;
        page.last_month_text = first.month_text;
        page.last_year_text = first.year_text;
        // Clears the day so that it is written under the new month even if the number is the same,
        // as with 5 March after 5 February.
        page.last_day_text.clear();
        // The year is what follows the first seven characters: "12 Mar 1985" leaves "1985". A date
        // text of seven characters or fewer leaves it empty.
        const std::string year_part = first.date_text.size() > 7 ? first.date_text.substr(7) : "";
        display_text_outside(canvas, x + tab.date, y, first.month_text + " " + year_part);
    }
    y += lh;
    // Several rows on one day show the day once, and the later ones only their clock time.
    if (first.day_text != page.last_day_text) {
        display_text_outside(canvas, x + tab.date, y,
                             full_row ? first.day_text + " " + first.weekday : first.day_text);
        page.last_day_text = first.day_text;
    }
    display_text_outside(canvas, x + tab.time, y, first.clock_text);

    // The second date of a prenatal or progression row.
    if (kind != 'T' && columns <= 4 && (cp || row.code == "A" || row.code == "RA")) {
        // The opposite of the first date, so the row shows both moments. Without compare_prenatal
        // only "A" and "RA" rows reach this point.
        const double t2 = cp ? row.lifetime_time : row.time;
        const MomentTexts second = moment_texts(t2 - zone_days, calendar, 1, in_.date_options);
        if (columns == 1) display_text_outside(canvas, x + tab.second_date, y, second.weekday);
        // Four columns have no room for the second clock time, so only the date is written.
        display_text_outside(canvas, x + tab.second_date_text, y,
                             columns <= 3 ? second.date_text + " " + second.clock_text : second.date_text);
    }

    if (columns == 1) {
        display_text_outside(canvas, x + tab.age, y, age_text(row.lifetime_time, run.radical_julian_day, calendar));
    }

    if (columns <= 2) {
        display_glyph_outside(canvas, x + tab.planet_1, y,
                              format_zodiac_position_dm(row.longitude_1, in_.sign_mode) + row.mark_1);
        // The position and motion mark of a single-body row are left blank here instead of showing
        // a zero longitude.
        if (has_second_body(row.code)) {
            display_glyph_outside(canvas, x + tab.planet_2, y,
                                  format_zodiac_position_dm(row.longitude_2, in_.sign_mode) + row.mark_2);
        }
    }
    const std::string text = phenomenon_text(row, full_row);
    if (!text.empty()) display_glyph_outside(canvas, x + tab.phenomenon, y, text);

    // The page item of a screen row.
    if (!printing()) {
        PageItem item;
        // The rectangle is the full column width and one line high, starting at the row's y; a
        // month line above the row is not part of it.
        item.left = x;
        item.right = x + page.column_width;
        item.top = y;
        item.bottom = y + lh;
        item.view = item_view(run, row);
        item.time = row.time;
        item.lifetime_time = row.lifetime_time;
        // Copied while the record still has its code; once it is replaced by "X" below, the kind
        // of phenomenon is lost from the record.
        item.code = row.code;
        item.text = text;
        run.page_items.push_back(std::move(item));
    }
    // Marks the caller's own record as drawn, which is why the row is passed as a changeable
    // reference.
    row.code = "X";
    return end_of_line(page);
}

// Called after each row and before each line of a note. The result is the page_full flag, which
// stays set until begin_page clears it.
bool PhenomenaPage::end_of_line(PageState& page) {
    // The next column once this one is within three lines of the bottom.
    const auto& area = in_.canvas.display.drawing_area;
    // Three lines are what the next row may need: with a bottom of 1000 and lines of 20 a row may
    // follow from 940 at most, its month line at 960 and itself at 980, ending at 1000.
    if (page.line_y > area[area::bottom] - 3.0f * page.line_height) {
        ++page.current_column;
        if (page.current_column > static_cast<int>(page.column_count)) {
            // After the last column the position goes back to the first, but line_y stays near the
            // bottom; only begin_page moves it up again.
            page.current_column = 1;
            page.column_left = area[area::left];
            page.page_full = true;
        } else {
            // Back to the heading line, so the next row, which moves down first, stands level with
            // the first line below the headings.
            page.line_y = page.heading_line_y;
            page.column_left += page.column_width;
        }
    }
    return page.page_full;
}

// Writes a text into the running column and, unlike write_phenomenon, starts further pages by
// itself when it does not fit.
void PhenomenaPage::write_note(BiographyRun& run, KindValues& values, const std::string& text) {
    Canvas& canvas = in_.canvas;
    PageState& page = values.page;
    // A column that has had no row yet starts below the page's heading.
    if (!page.headings_written) page.heading_line_y = page.line_y;
    const auto& area = canvas.display.drawing_area;
    // The smaller of the column width and what is left to the right edge, less 2 percent of the
    // column width so that words do not touch the next column.
    const float room = std::min(page.column_width, area[area::right] - page.column_left) - 0.02f * page.column_width;
    const auto width_of = [&](const std::string& words) {
        float width = 0.0f;
        float height = 0.0f;
        display_text_w_h(canvas, words, page.line_factor, width, height);
        return width;
    };
    // The words wrapped to the column, a blank line above them.
    std::vector<std::string> lines;
    std::string line;
    // Splits at blanks; after the last word the position passes the end of the text and the loop
    // stops.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        // A line is closed only if it already holds something, so a word wider than the column
        // goes on a line of its own, uncut.
        if (!line.empty() && width_of(line + " " + word) > room) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    // The blank line is added even for an empty text, which then draws nothing.
    page.line_y += page.line_height;
    for (const std::string& words : lines) {
        // Tested before each line rather than after, so no page is turned behind the last line. A
        // page already filled by the row before the note is also turned here, as the flag is still
        // set.
        if (end_of_line(page)) {
            // The next sheet, headed as every later page of the run is (working slot 5).
            break_page();
            // Raised before begin_page, which prints the number in the heading.
            page.page_number = static_cast<std::int16_t>(page.page_number + 1);
            begin_page(run, values, 5, false);
            // No row has written column headings on this sheet, so the later columns of the note
            // would otherwise start at the height kept from the previous page.
            page.heading_line_y = page.line_y;
        }
        page.line_y += page.line_height;
        display_text_outside(canvas, page.column_left + page.tabs.date, page.line_y, words);
    }
}

}  // namespace velmorak
