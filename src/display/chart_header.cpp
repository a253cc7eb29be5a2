// The chart data header above a printed chart.

#include "core/angle_text.h"
#include "core/constant_tables.h"
#include "core/date_text.h"
#include "core/legacy_numeric.h"
#include "display/wheels.h"

namespace velmorak {

namespace {

// Composes the header texts of a chart from the columns of one slot and draws them centred between
// two edges, on printed pages only. display_chart_header draws the title, then from level 2 the
// place, date and time lines, and from level 3 the sidereal time and zodiac details. The title and
// line builders only return strings, so what is measured and what is drawn come from the same
// text. The vertical position y is shared by reference through all the drawing steps, each moving
// it down by the height last measured. A column that is empty or holds only spaces counts as
// blank.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The arguments swap places here: callers name the slot first, while ChartSlots::at takes the
// column first.
const std::string& field(const ChartSlots& slots, int slot, int column) {
    return slots.at(column, slot);
}

std::string event_part(const ChartSlots& slots, int slot) {
    return text_before_colon(field(slots, slot, 1)) + " of ";
}

// With columns 3, 5 and 4 holding "Dr", "Ann" and "Lee" the result is "(Dr) Ann Lee". A blank
// column 3 or 5 takes its brackets and space with it.
std::string name_part(const ChartSlots& slots, int slot) {
    std::string name;
    if (!blank(field(slots, slot, 3))) name += "(" + field(slots, slot, 3) + ") ";
    if (!blank(field(slots, slot, 5))) name += field(slots, slot, 5) + " ";
    return name + field(slots, slot, 4);
}

// An empty result, not a space, marks a missing version, because display_chart_header skips pieces
// that are empty.
std::string version_part(const ChartSlots& slots, int slot) {
    const std::string& version = field(slots, slot, 2);
    return blank(version) ? std::string() : " (V. " + version + ")";
}

}  // namespace

// The parts must keep the order in which display_chart_header draws its pieces, since that
// function centres the pieces by the width of this whole string.
std::string chart_header_title(const ChartSlots& slots, int slot, const std::string& caption,
                               bool show_view) {
    std::string title = event_part(slots, slot) + name_part(slots, slot) + version_part(slots, slot);
    if (show_view) title += " - " + caption;
    return title;
}

// The columns are joined without separators: 46, N and 57 in columns 7 to 9 give "Latitude
// 46N57'". Seconds are added to both coordinates or to neither.
std::string chart_header_place_line(const ChartSlots& slots, int slot, bool lat_long_secs) {
    auto f = [&](int column) { return field(slots, slot, column); };
    std::string line = "At " + f(6) + ", Latitude " + f(7) + f(8) + f(9) + "'";
    if (lat_long_secs) line += f(10) + "\"";
    line += ", Longitude " + f(11) + f(12) + f(13) + "'";
    if (lat_long_secs) line += f(14) + "\"";
    return line;
}

std::string chart_header_date_line(const ChartSlots& slots, int slot, double day_of_week,
                                   const DateClockTextOptions& options) {
    auto f = [&](int column) { return field(slots, slot, column); };
    int weekday = static_cast<int>(round_half_even(day_of_week));
    // Values outside 0 to 7 fall back to entry 0 before the cast below, where a negative number
    // would become a huge index.
    if (weekday < 0 || weekday > 7) weekday = 0;
    return "Date: " + std::string(day_names[static_cast<std::size_t>(weekday)]) + ", " +
           format_date_text(f(15), f(16), f(17), options) + ", " +
           (f(18) == "G" ? "Gregorian" : "Julian");
}

std::string chart_header_time_line(const ChartSlots& slots, int slot,
                                   const DateClockTextOptions& options) {
    auto f = [&](int column) { return field(slots, slot, column); };
    std::string line = "Time: " + format_clock_time(f(19), f(20), f(21), options);
    // Codes "L" and "Z" end the line here, so the meridian and daylight saving texts appear only
    // for other codes.
    if (f(24) == "L") return line + ", Local Time";
    if (f(24) == "Z") return line + ", Time Zone " + f(23);
    line += ", Meridian " + f(25) + f(26) + f(27);
    // Column 28 is text and is compared as a number: 1 gives the "One hour" wording, 2 gives
    // "Daylight Saving Time 2 hours", and anything below 1 adds nothing.
    const double saving = val(f(28));
    if (saving == 1.0) {
        line += ", One hour daylight saving time";
    } else if (saving > 1.0) {
        line += ", Daylight Saving Time " + f(28) + " hours";
    }
    return line;
}

void display_header_event_lines(ChartContext& context, float& y, float left, float right, float factor,
                                float& height) {
    Canvas& canvas = context.canvas;
    const ChartSlots& slots = context.chart_slots;
    const int slot = slots.display_slot;
    const DateClockTextOptions options = context.sources.date_clock_options();
    const std::string lines[3] = {
        chart_header_place_line(slots, slot, context.sources.option_lat_long_secs()),
        chart_header_date_line(slots, slot, context.calculation.time.event_day_of_week, options),
        chart_header_time_line(slots, slot, options)};
    for (int i = 0; i < 3; ++i) {
        // The step is taken between lines only, by the height of the line before. On return y is
        // still at the third line and height holds that line's height, so the caller has to add it
        // before drawing further.
        if (i > 0) y += height;
        float width = 0.0f;
        display_text_w_h(canvas, lines[i], factor, width, height);
        // With left 10, right 110 and a width of 40 the line starts at 10 + 50 - 20 = 40.
        display_text_outside(canvas, left + (right - left) / 2.0f - width / 2.0f, y, lines[i]);
    }
}

void display_chart_header(ChartContext& context, float& y, int level,
                          const std::string& view_caption, float left, float right,
                          bool show_view) {
    Canvas& canvas = context.canvas;
    DisplayState& display = canvas.display;
    // On screen nothing is drawn and y stays as it was, so the caller loses no room to the header.
    if (!display.print_to_printer) return;
    const ChartSlots& slots = context.chart_slots;
    const int slot = slots.display_slot;
    const float half = (right - left) / 2.0f;
    float w = 0.0f, h = 0.0f;
    auto centred_x = [&](const std::string& whole) {
        // The measurement also overwrites the shared w and h, and later steps of y rely on that h.
        display_text_w_h(canvas, whole, 0.95f, w, h);
        return left + half - w / 2.0f;
    };
    auto centred_line = [&](const std::string& line) {
        const float x = centred_x(line);
        display_text_outside(canvas, x, y, line);
    };

    float title_size = display.chart_scale * 1.2f;
    display_font_size(canvas, title_size);
    // The start is found from the full title, view caption included, although the title is drawn
    // piece by piece. It is measured after the font size is set, because the larger title font
    // decides the width.
    float x = centred_x(chart_header_title(slots, slot, view_caption, show_view));
    // The title is split so that the name alone can go through display_name_outside. Each piece is
    // measured again to find where the next one starts.
    const std::string pieces[3] = {event_part(slots, slot), name_part(slots, slot),
                                   version_part(slots, slot)};
    for (int i = 0; i < 3; ++i) {
        if (pieces[i].empty()) continue;
        display_text_w_h(canvas, pieces[i], 0.95f, w, h);
        if (i == 1) display_name_outside(canvas, x, y, pieces[i]);
        else display_text_outside(canvas, x, y, pieces[i]);
        x += w;
    }
    if (show_view) display_text_outside(canvas, x, y, " - " + view_caption);
    // Here h is still the height in the title font, so the step clears the larger line before the
    // normal size returns.
    y += h;
    float size = display.chart_scale;
    display_font_size(canvas, size);

    if (level >= 2) display_header_event_lines(context, y, left, right, 0.95f, h);
    if (level >= 3) {
        y += h;
        const std::string& zodiac = context.option_set.current_zodiac;
        // Every zodiac name other than these two is treated as sidereal and gets the vernal point.
        const bool sidereal = zodiac != "Tropical" && zodiac != "Draconic";
        const std::string& view = display.world_view;
        const bool house_piece =
            show_view && (view == "Geocentric" || view == "Tychonic" || view == "Geo/Helio");
        std::string first = "Sidereal Time " +
                            format_sidereal_time(context.calculation.time.local_sidereal_time);
        if (sidereal) first += ", Vernal Point ";
        // An unused part stays an empty string, so the line can be joined for centring without
        // separate cases.
        const std::string vernal =
            sidereal ? format_zodiac_position_dms(context.calculation.zodiac_offset,
                                                  context.zodiac.sign_mode)
                     : std::string();
        const std::string houses =
            house_piece ? ",  House System: " + context.calculation.houses.houses_in_use
                        : std::string();
        x = centred_x(first + vernal + houses);
        display_text_w_h(canvas, first, 0.95f, w, h);
        display_text_outside(canvas, x, y, first);
        x += w;
        if (sidereal) {
            // The vernal point goes through the symbol text routines for both width and drawing,
            // unlike the plain text on either side of it.
            display_symbol_text_w_h(canvas, vernal, 0.95f, w, h);
            display_glyph_outside(canvas, x, y, vernal);
            x += w;
        }
        if (house_piece) {
            display_text_w_h(canvas, houses, 0.95f, w, h);
            display_text_outside(canvas, x, y, houses);
        }
        if (show_view) {
            y += h;
            centred_line("Zodiac: " + zodiac + ", Aspect set: " + context.aspect_set_name);
        }
        // The first step leaves the last line drawn and the second leaves an empty line below the
        // header.
        y += h;
        y += h;
    } else if (level == 2) {
        // The event lines leave y on their third line, so one step is needed here. At level 1 the
        // step after the title has already been taken.
        y += h;
    }
}

}  // namespace velmorak
