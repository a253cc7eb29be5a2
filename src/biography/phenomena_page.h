#pragma once
// The pages of a biography listing, drawn through the canvas on the biography window
// or on paper: the heading of every page (the kind of biography, the event and the
// page number); on the first printed page a block that documents the run (the period,
// the birth and the epoch, the zodiac, the options chosen, the bodies watched and the
// aspect set with its orbs); and the phenomena in 1 to 8 columns, each row with its
// dates and clock time, the age, the bodies' positions and the phenomenon in chart
// glyphs, under a month label for each new month. Every row written on the screen is
// kept as a page item (its box, moment, code and text), so that a click can find it.

#include "biography/biography_driver.h"
#include "common/calendar_text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmorak {

struct AspectSet;
struct Canvas;
struct CalculationState;
struct ChartSlots;
struct CurrentOptionSet;

// What the pages read besides the run.
struct PhenomenaPageInputs {
    Canvas& canvas;
    const ChartSlots& chart_slots;
    const AspectSet& aspect_set;
    const CurrentOptionSet& options;
    // The zodiac offset and whether the Chiron and asteroid tables served the last
    // instant calculated.
    const CalculationState& state;
    // Positions as degrees within the sign and the sign's glyph.
    bool sign_mode = true;
    DateTextOptions date_options{};
};

// The number of columns of an output format ("1 Column" .. "6 Columns", "8 Columns");
// 0 for any other text.
int output_format_columns(std::string_view output_format);

// The age on a lifetime date: whole years and months since the event ("34y 5m"), or
// before it with a leading "-" ("-1y 11m"). A month is complete only on a later day
// of the month; a negative count of years reads 0y 0m.
std::string age_text(double lifetime_time, double radical_julian_day, std::string_view calendar);

// The phenomenon of a row in chart-font text: an aspect with its orb-edge marks, a
// recurrence (with its separation in whole degrees on a full row), a station, an
// ingress, an eclipse.
std::string phenomenon_text(const PhenomenonRecord& row, bool full_row);

class PhenomenaPage : public PhenomenaPageWriter {
public:
    explicit PhenomenaPage(PhenomenaPageInputs inputs) : in_(inputs) {}

    bool set_up_columns(BiographyRun& run, KindValues& values, std::string_view output_format) override;
    void begin_page(BiographyRun& run, KindValues& values, std::int16_t heading_slot, bool first_page) override;
    bool write_phenomenon(BiographyRun& run, KindValues& values, PhenomenonRecord& row) override;
    bool printing() const override;
    void break_page() override;
    // The words wrapped to the column, below a blank line, going on in the next column
    // or on the next sheet as rows do.
    void write_note(BiographyRun& run, KindValues& values, const std::string& text) override;

    // The title line of a page for the event of `slot`, from y down (y advances).
    void ab_heading(BiographyRun& run, std::int16_t slot, float& y, float line_factor, std::int16_t page);
    // The block of a printed run's first page.
    void ab_sub_heading(BiographyRun& run, std::int16_t slot, const std::string& zone, float zone_hours, float& y,
                        float line_factor);

private:
    // After a line: on to the next column once this one is within three lines of the
    // bottom; true when the page's last column is full.
    bool end_of_line(PageState& page);

    PhenomenaPageInputs in_;
};

}  // namespace velmorak
