/*
 * Draws the planetary data page: a block of lines about the event, then a table of positions for
 * the current world view. display_planetary_data sets up the Page cursor (left edge, row height,
 * current y), calculates the chart and calls event_block, which draws straight to the canvas. The
 * row functions instead gather their cells in Page::table, because column places and font size can
 * be settled only when the widest cell of each column is known; draw_table then does both and
 * draws. set_chart_switches also serves the chart pages and must run before a calculation.
 */
#include "display/planetary_data_page.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/horizon.h"
#include "common/slot_columns.h"
#include "core/legacy_numeric.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace velmorak {
namespace {

// The circle in 28 equal parts, about 12.857 degrees each, in radians.
constexpr double kNakshatraWidth = 6.28318530717958 / 28.0;

// True for an empty text as well as one of spaces; a tab counts as content.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }


// The writing position on the page together with the cells gathered for the table. A cell takes
// the y in force when it is added, so step must come after a row's last cell.
struct Page {
    ChartPageContext& page;
    float x0 = 0.0f;
    float width = 0.0f;
    float row = 0.0f;
    float y = 0.0f;
    float font_size = 0.0f;

    // The body table is gathered first and drawn by draw_table.
    struct Item {
        // Both the wanted place across the page and the column's identity: cells with exactly the
        // same fraction form one column, so a heading and its values must use the same number.
        double fraction;
        float y;
        std::string text;
        bool symbol;
    };
    std::vector<Item> table{};

    Canvas& canvas() { return page.canvas; }
    // With x0 at 50 and a width of 800, the fraction 0.025 lands at 70.
    float at(double fraction) const { return x0 + static_cast<float>(fraction) * width; }
    void text(double fraction, const std::string& s) { table.push_back({fraction, y, s, false}); }
    void glyphs(double fraction, const std::string& s) { table.push_back({fraction, y, s, true}); }
    void step(int rows = 1) { y += static_cast<float>(rows) * row; }

    // Draws the table in the page's font. Each column starts at its place on the page,
    // or further right where the column before it needs the room (the glyphs and the
    // positions are wider on a small screen than the places allow); only when the
    // columns then run past the page's right edge is the font made smaller, as much as
    // that takes, so the table stays as large as the page lets it be.
    void draw_table() {
        std::vector<double> columns;
        for (const Item& item : table) columns.push_back(item.fraction);
        // Sorted so that each column can be pushed by the one to its left, whatever order the
        // cells were added in.
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        // Without cells there is no first or last column, and front() and back() below would be
        // undefined.
        if (columns.empty()) return;
        const DisplayState& d = canvas().display;
        const float page_right = d.drawing_area[area::page_right];
        // Every cell's fraction is in the list, so the lower bound is an exact hit and the index
        // is valid.
        const auto column_of = [&](double fraction) {
            return static_cast<std::size_t>(std::lower_bound(columns.begin(), columns.end(), fraction) -
                                            columns.begin());
        };
        std::vector<float> lefts(columns.size());
        // Lays the columns out in the font in force; returns the table's right edge.
        const auto lay_out = [&] {
            float w = 0.0f;
            float h = 0.0f;
            // Measured again in each pass, since the gap of half a blank shrinks with the font.
            display_symbol_text_w_h(canvas(), " ", 1.0f, w, h);
            const float gap = w / 2.0f;
            std::vector<float> widths(columns.size(), 0.0f);
            for (const Item& item : table) {
                if (item.text.empty()) continue;
                if (item.symbol) {
                    display_symbol_text_w_h(canvas(), item.text, 1.0f, w, h);
                } else {
                    display_text_w_h(canvas(), item.text, 1.0f, w, h);
                }
                float& widest = widths[column_of(item.fraction)];
                widest = std::max(widest, w);
            }
            for (std::size_t k = 0; k < columns.size(); ++k) {
                lefts[k] = at(columns[k]);
                // A column from 70 whose widest cell is 100, with a gap of 4, moves the next one
                // to 174 if its own place was 150; a place at 200 would be kept.
                if (k > 0) lefts[k] = std::max(lefts[k], lefts[k - 1] + widths[k - 1] + gap);
            }
            return lefts.back() + widths.back();
        };
        float size = font_size;
        // The text shrinks with the font but the column places do not, so one step may miss the
        // target and the layout is tried again, up to four times.
        for (int pass = 0; pass < 4; ++pass) {
            const float right = lay_out();
            // The second test keeps the divisor below positive when the table has no width.
            if (right <= page_right || right <= lefts.front()) break;
            // Scales by the room over the width, less one percent. From 50, with the page ending
            // at 850 and the table at 1050, that is 800 / 1000 * 0.99 = 0.792.
            size *= (page_right - lefts.front()) / (right - lefts.front()) * 0.99f;
            display_font_size(canvas(), size);
        }
        for (const Item& item : table) {
            const float x = lefts[column_of(item.fraction)];
            if (item.symbol) {
                display_glyph_outside(canvas(), x, item.y, item.text);
            } else {
                display_text_outside(canvas(), x, item.y, item.text);
            }
        }
        table.clear();
    }
};

// Builds a title such as "Birth of Surname, Firstname (Version 2) - Geocentric"; a blank first
// name, version or column 3 is left out along with its punctuation.
std::string event_title(const SlotColumns& slot, const std::string& world_view) {
    std::string title = text_before_colon(slot[slot_column::F_Event]) + " of ";
    if (!blank(slot[3])) title += "(" + slot[3] + ") ";
    title += slot[slot_column::F_Surname];
    if (!blank(slot[slot_column::F_Firstname])) title += ", " + slot[slot_column::F_Firstname];
    if (!blank(slot[slot_column::F_Version])) title += " (Version " + slot[slot_column::F_Version] + ")";
    return title + " - " + world_view;
}

std::string time_line(const SlotColumns& s, const DateClockTextOptions& options) {
    using namespace slot_column;
    std::string line = "Time: " + format_clock_time(s[F_hours], s[F_mins], s[F_secs], options);
    // Local time and zone time return here, so the meridian and daylight saving parts are written
    // for the remaining kinds alone.
    if (s[F_lz] == "L") return line + ", Local Time";
    if (s[F_lz] == "Z") return line + ", Time Zone " + s[F_time_zone];
    line += ", Meridian " + s[F_med_deg] + s[F_med_ew] + s[F_med_min];
    // Exactly 1 is put in words, larger values are quoted as stored, and values below 1 add
    // nothing.
    const double dst = val(s[F_dst]);
    if (dst == 1.0) {
        line += ", One hour daylight saving time";
    } else if (dst > 1.0) {
        line += ", Daylight Saving Time " + s[F_dst] + " hours";
    }
    return line;
}

// Writes six lines and leaves y on the last of them; the caller makes the step to the table.
void event_block(Page& p, const SlotColumns& s) {
    using namespace slot_column;
    ChartPageContext& page = p.page;
    const CalculationState& c = page.calculation;
    display_name_outside(p.canvas(), p.x0, p.y, event_title(s, page.canvas.display.world_view));
    p.step();
    display_text_outside(p.canvas(), p.x0, p.y, "At " + s[F_Place] + ", Latitude " + s[F_Lat_deg] + s[F_Lat_ns] + s[F_lat_min] + "'" +
                  s[F_lat_sec] + "\", Longitude " + s[F_long_deg] + s[F_long_ew] + s[F_long_min] + "'" +
                  s[F_long_sec] + "\"");
    p.step();
    // A day outside 0 to 7 falls back to entry 0, so the table is not read out of range.
    const int day = static_cast<int>(c.time.event_day_of_week);
    display_text_outside(p.canvas(), p.x0, p.y, "Date: " + std::string(day_names[static_cast<std::size_t>(day >= 0 && day <= 7 ? day : 0)]) +
                  ", " + format_date_text(s[F_day], s[F_month], s[F_year], page.date_options) + ", " +
                  (s[F_gj] == "G" ? "Gregorian" : "Julian"));
    p.step();
    display_text_outside(p.canvas(), p.x0, p.y, time_line(s, page.date_options));
    p.step();
    display_text_outside(p.canvas(), p.x0, p.y, "Sidereal Time " + format_sidereal_time(c.time.local_sidereal_time) + ", Julian Day " +
                  str(c.time.jde) + ", T2000 " + str(c.time.time_te[0]));
    p.step();
    float w = 0.0f;
    float h = 0.0f;
    display_text_outside(p.canvas(), p.x0, p.y, "Obliquity");
    // This line mixes plain text with glyph text, which are drawn by different calls, so each
    // piece is measured to find where the next begins.
    display_text_w_h(p.canvas(), "Obliquity", 1.0f, w, h);
    const float x1 = p.x0 + w;
    const std::string obliquity = format_longitude_dms(c.obliquity);
    display_glyph_outside(p.canvas(), x1, p.y, obliquity);
    display_symbol_text_w_h(p.canvas(), obliquity, 1.0f, w, h);
    const float x2 = x1 + w;
    // Radians to arc seconds, rounded to the nearest whole one; floor with the added half also
    // works for negative values: -0.00005 gives -10.31, then -9.81, then -10.
    const long long nutation =
        static_cast<long long>(std::floor(c.nutation_longitude * 206264.80624709657 + 0.5));
    const std::string middle = ", Nutation " + std::to_string(nutation) + "\", dT " +
                               format_signed_hms(c.time.delta_t / 3600.0) + ", Vernal Point ";
    display_text_outside(p.canvas(), x2, p.y, middle);
    display_text_w_h(p.canvas(), middle, 1.0f, w, h);
    display_glyph_outside(p.canvas(), x2 + w, p.y, format_zodiac_position_dms(c.zodiac_offset, page.sign_mode));
}

// Adds one row per entry of the geocentric list, which is counted from 1. Entries after the base
// bodies and stars get no latitude or derived coordinates, and distances stop at the base bodies.
void geocentric_rows(Page& p) {
    ChartPageContext& page = p.page;
    const CalculationState& c = page.calculation;
    const PositionLists& l = c.position_lists;
    // Any zodiac other than these two counts as sidereal and gets the two nakshatra columns.
    const bool sidereal = page.current_zodiac != "Tropical" && page.current_zodiac != "Draconic";
    struct Places {
        double latitude, distance, ascension, declination, azimuth, altitude;
    };
    // The nakshatra columns take the room after the longitude, so the other columns move right:
    // latitude from 0.12 to 0.36, for example.
    const Places f = sidereal ? Places{0.36, 0.46, 0.55, 0.64, 0.73, 0.82}
                              : Places{0.12, 0.22, 0.32, 0.42, 0.52, 0.62};
    p.text(0.025, "LONGITUDE");
    if (sidereal) p.text(0.11, "     NAKSHATRA");
    p.text(f.latitude, "   LATITUDE");
    p.text(f.distance, "DISTANCE");
    p.text(f.ascension, "RIGHT ASC.");
    p.text(f.declination, "     DECL.");
    p.text(f.azimuth, "  AZIMUTH");
    p.text(f.altitude, "  ALTITUDE");
    p.step();
    const HorizonFrame frame{c.sin_obliquity, c.cos_obliquity, c.time.local_sidereal_time,
                             page.values.place_latitude};
    // With 13 base bodies, 2 stars and 18 entries, rows 1 to 13 are complete, 14 and 15 lack the
    // distance, and 16 to 18 show the longitude but no coordinates.
    const int with_coordinates = l.geo_base_count + page.values.chart_star_count;
    for (int i = 1; i <= l.geo_count; ++i) {
        p.glyphs(0, l.geo_glyphs[i]);
        p.glyphs(0.025, format_zodiac_position_dms(l.geo_longitudes[i], page.sign_mode));
        if (sidereal) {
            const NakshatraPlace n = nakshatra_of(l.geo_longitudes[i]);
            // Number 0 means no division was found; both cells then stay empty.
            if (n.number > 0) {
                p.glyphs(0.11, format_longitude_dms(n.arc));
                p.text(0.21, std::string(nakshatras[static_cast<std::size_t>(n.number)]));
            }
        }
        if (i <= with_coordinates) {
            p.glyphs(f.latitude, format_latitude_dms(l.geo_latitudes[i]));
            double ra = 0.0, decl = 0.0, azimuth = 0.0, altitude = 0.0;
            // The listed longitude is counted in the chosen zodiac; the offset is taken off first
            // because the conversion through the obliquity needs it counted from the equinox.
            ecliptic_to_equatorial(frame, l.geo_longitudes[i] - c.true_equinox_zodiac_offset, l.geo_latitudes[i], ra,
                                   decl);
            // Takes the right ascension and declination the call before has just filled in.
            equatorial_to_horizontal(frame, ra, decl, azimuth, altitude);
            p.glyphs(f.ascension, format_longitude_dms(ra));
            p.glyphs(f.declination, format_latitude_dms(decl));
            p.glyphs(f.azimuth, format_longitude_dms(azimuth));
            p.glyphs(f.altitude, format_latitude_dms(altitude));
        }
        if (i <= l.geo_base_count) p.text(f.distance, distance_text(l.geo_distances[i]));
        p.step();
    }
}

// The headings of the columns the lemnicentric and heliocentric lists share.
void sidereal_tropical_headings(Page& p) {
    p.text(0.025, "  SIDEREAL");
    p.text(0.125, " TROPICAL");
    p.text(0.21, "   LATITUDE");
    p.text(0.32, "DISTANCE");
}

// A body's glyph, its longitude as computed and less the zodiac offset, and its latitude.
void sidereal_tropical_columns(Page& p, const std::string& glyph, double longitude, double latitude) {
    const ChartPageContext& page = p.page;
    p.glyphs(0, glyph);
    p.glyphs(0.025, format_zodiac_position_dms(longitude, page.sign_mode));
    // The first longitude column shows the value as stored; taking off the offset gives the
    // tropical one.
    p.glyphs(0.125, format_zodiac_position_dms(longitude - page.calculation.zodiac_offset, page.sign_mode));
    p.glyphs(0.21, format_latitude_dms(latitude));
}

void lemnicentric_rows(Page& p) {
    ChartPageContext& page = p.page;
    const PositionLists& l = page.calculation.position_lists;
    sidereal_tropical_headings(p);
    p.step();
    for (int i = 1; i <= l.lemni_count; ++i) {
        sidereal_tropical_columns(p, l.lemni_glyphs[i], l.lemni_longitudes[i], l.lemni_latitudes[i]);
        // The stars are the last entries of the list and get no distance: with 14 entries and 3
        // stars, rows 1 to 11 have one.
        if (i <= l.lemni_count - page.values.chart_star_count) p.text(0.32, distance_text(l.lemni_distances[i]));
        p.step();
    }
}

void heliocentric_rows(Page& p) {
    ChartPageContext& page = p.page;
    const PositionLists& l = page.calculation.position_lists;
    sidereal_tropical_headings(p);
    p.text(0.42, "   NODES");
    p.text(0.52, "PERIHELIONS");
    p.step();
    const int bodies = l.helio_count - page.values.chart_star_count;
    for (int i = 1; i <= l.helio_count; ++i) {
        sidereal_tropical_columns(p, l.helio_glyphs[i], l.helio_longitudes[i], l.helio_latitudes[i]);
        if (i <= bodies) {
            p.text(0.32, distance_text(l.helio_distances[i]));
            // The first entry gets a perihelion but no node.
            if (i >= 2) p.glyphs(0.42, format_zodiac_position_dms(l.helio_nodes[i], page.sign_mode));
            p.glyphs(0.52, format_zodiac_position_dms(l.helio_perihelia[i], page.sign_mode));
        }
        p.step();
    }
}

}  // namespace

// Counts the divisions from 30 degrees and returns the number, 1 to 28, with the arc inside it. A
// longitude of 50 degrees leaves 20; less 12.857 that is 7.143 degrees in number 2. One of 20
// degrees wraps to 350 and falls 2.857 degrees into number 28.
NakshatraPlace nakshatra_of(double longitude) {
    double arc = modulo_two_pi(longitude - 30.0 * kDegToRad);
    for (int k = 1; k <= 28; ++k) {
        if (arc >= 0.0 && arc < kNakshatraWidth) return {k, arc};
        arc -= kNakshatraWidth;
    }
    // Reached if rounding in the repeated subtraction leaves the arc just outside the last
    // division; the caller checks the number before using it.
    return {};
}

std::string distance_text(double distance) {
    char buffer[64];
    // Seven decimals, padded with zeros to ten characters so that the points line up: 1 becomes
    // 01.0000000. A value of 100 or more is wider.
    std::snprintf(buffer, sizeof buffer, "%010.7f", distance);
    return buffer;
}

void display_planetary_data(ChartPageContext& page) {
    Canvas& canvas = page.canvas;
    DisplayState& d = canvas.display;
    // The chart window is shown and cleared when printing too. Showing it makes it the
    // active window, which hands the output back to the screen: a printed page keeps
    // the printer and its colours.
    const bool printing = d.print_to_printer;
    // The printing flag is saved before this call because showing the window can clear it.
    if (d.surfaces.chart_display != nullptr) d.surfaces.chart_display->show_and_clear();
    if (printing && !d.print_to_printer) {
        d.print_to_printer = true;
        // Reloaded after the flag is set again, so that the colours are chosen for the printer.
        load_colour_sets(canvas);
    }
    set_chart_switches(page.calculation, true);
    measure_text_line_height(canvas);
    // Chosen after the flag is restored. A page 880 high has rows of 20 on the screen and 11 on
    // the printer.
    const int lines_per_page = d.print_to_printer ? 80 : 44;
    Page p{page};
    p.y = d.drawing_area[area::page_top];
    p.x0 = d.drawing_area[area::page_left] +
           0.05f * (d.drawing_area[area::page_right] - d.drawing_area[area::page_left]);
    set_display_area(canvas);
    p.row = (d.drawing_area[area::page_bottom] - d.drawing_area[area::page_top]) /
            static_cast<float>(lines_per_page);
    float size = row_font_size(d, p.row);
    display_font_size(canvas, size);
    // draw_table starts from this size when it has to shrink the font.
    p.font_size = size;
    p.width = (d.drawing_area[area::page_right] - d.drawing_area[area::page_left]) - 2.0f * p.x0;
    // Comes before event_block, which already prints calculated values such as the sidereal time
    // and the obliquity.
    page.calculate(page.chart_slots.display_slot);

    event_block(p, page.chart_slots.columns(page.chart_slots.display_slot));
    // One step leaves the event block's last line, the other leaves a blank row before the
    // headings.
    p.step(2);
    if (d.world_view == "Geocentric") {
        geocentric_rows(p);
    } else if (d.world_view == "Lemnicentric") {
        lemnicentric_rows(p);
    } else {
        heliocentric_rows(p);
    }
    // Until this call the rows exist only as gathered cells.
    p.draw_table();
}

// Here -1 means on and 0 off. The Moon's distance is the one switch callers choose: the geocentric
// and geo-helio chart pages leave it off, while this data page and the other two chart pages turn
// it on.
void set_chart_switches(CalculationState& calculation, bool moon_distance) {
    CalculationSwitches& s = calculation.calculation_switches;
    s.planets = -1;
    s.sun = -1;
    s.moon_longitude = -1;
    s.moon_latitude = -1;
    s.moon_distance = moon_distance ? -1 : 0;
    s.moon_node = -1;
    s.series_level = 1;
}

}  // namespace velmorak
