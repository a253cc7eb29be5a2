#include "listings/body_pages.h"

#include "core/messages.h"
#include "display/fitted_text.h"
#include "listings/listing_cells.h"

namespace velmorak {

namespace {

constexpr float kFactor = 0.75f;
constexpr float kNameColumn = 0.15f;
constexpr float kDateColumn = 0.55f;
constexpr float kPageColumn = 0.95f;

// What the two listings' pages share: the geometry, the line stepping, the heading's
// start and the event columns of a row.
class BodyPage {
public:
    BodyPage(Canvas& canvas, const ListingRows& rows, ListingCounters& counters, int screen_lines, int paper_lines)
        : canvas_(canvas), rows_(rows), counters_(counters), paper_(canvas.display.print_to_printer),
          lines_(paper_ ? paper_lines : screen_lines) {}

protected:
    // Steps past the last row shown. False when the unit has no row left: the unit is
    // done, and on the screen the counter `next` moves the walk on in the same run.
    bool rows_left(std::int32_t ListingCounters::*next) {
        if (counters_.current_row > 1) ++counters_.current_row;
        if (counters_.current_row <= rows_.row_count()) {
            measure_text_line_height(canvas_);
            return true;
        }
        if (!paper_) ++(counters_.*next);
        counters_.current_row = 1;
        return false;
    }

    // The unit's last row is written: on paper its sheet ends; on the screen the page
    // stops, and true tells the caller to move the resume point to the next unit.
    bool end_of_unit(bool& stop) {
        counters_.current_row = 1;
        if (paper_) {
            print_new_page(canvas_);
            return false;
        }
        stop = true;
        return true;
    }

    // A fresh page: the area prepared (on paper with the page title where the listing
    // has one), the line height and font size set, the first line reached.
    void start_page() {
        set_display_area(canvas_);
        const float* area = canvas_.display.drawing_area.data();
        x0_ = area[area::page_left] + 0.05f * (area[area::page_right] - area[area::page_left]);
        width_ = (area[area::page_right] - area[area::page_left]) - 2.0f * x0_;
        line_count_ = 0;
        y_ = area[area::page_top];
        step_ = (area[area::page_bottom] - area[area::page_top]) / static_cast<float>(lines_);
        font_size_ = step_ * 20.0f / canvas_.display.text_line_height / kFactor;
        display_font_size(canvas_, font_size_);
        next_line();
    }

    // The title line keeps to the room before the page number.
    void write_title(const std::vector<TextPiece>& pieces) {
        write_fitted_line(canvas_, pieces, x0_, at(kPageColumn) - gap(), y_, font_size_, FitRule{0.5f, true});
    }

    // The page number on the title line, the note of charts left out on the line below
    // it, and the column headings two lines down.
    void finish_heading() {
        display_text_outside(canvas_, at(kPageColumn), y_, "Page " + std::to_string(counters_.page));
        if (rows_.left_out > 0) {
            display_text_outside(canvas_, x0_, y_ + step_,
                                 counted(rows_.left_out, "chart", "charts") +
                                     " left out: a body the chart does not hold, or an event "
                                     "that cannot be calculated");
        }
        y_ += 2.0f * step_;
        line_count_ += 2;
        display_text_outside(canvas_, x0_, y_, "EVENT");
        display_text_outside(canvas_, at(kNameColumn), y_, "NAME");
        display_text_outside(canvas_, at(kDateColumn), y_, "DATE");
    }

    void event_columns(const ListingRow& row, float date_end) {
        write_listing_cell(canvas_, row.event, x0_, at(kNameColumn), y_, font_size_, gap(), 0.6f, true);
        write_listing_cell(canvas_, row.name, at(kNameColumn), at(kDateColumn), y_, font_size_, gap(), 0.6f, true);
        // A date is never cut: its year and calendar mark are the row's data.
        write_listing_cell(canvas_, row.date, at(kDateColumn), at(date_end), y_, font_size_, gap(), 0.5f, false);
    }

    void next_line() {
        y_ += step_;
        ++line_count_;
    }
    bool page_full() const { return line_count_ >= lines_ - 2; }
    // A full page: ended on paper (a screen page stays on show), the number moved on.
    void end_full_page() {
        if (paper_) print_new_page(canvas_);
        ++counters_.page;
    }
    float at(float fraction) const { return x0_ + fraction * width_; }
    // The room kept free before the next column.
    float gap() const { return 0.008f * width_; }
    const ListingRow& row(std::int32_t i) const { return rows_.rows[static_cast<std::size_t>(i - 1)]; }

    Canvas& canvas_;
    const ListingRows& rows_;
    ListingCounters& counters_;
    bool paper_;
    int lines_;
    float x0_ = 0.0f, width_ = 0.0f, y_ = 0.0f, step_ = 0.0f, font_size_ = 0.0f;
    int line_count_ = 0;
};

class PlanetaryPage : BodyPage {
public:
    PlanetaryPage(Canvas& canvas, const std::string& body_name, const ListingRows& rows, ListingCounters& counters)
        : BodyPage(canvas, rows, counters, kPlanetaryScreenLines, kPlanetaryPaperLines), body_name_(body_name) {}

    void write(bool& stop) {
        // Nothing left of this body: on the screen the walk goes on with the next one.
        if (!rows_left(&ListingCounters::pair_count)) return;
        const std::int32_t count = rows_.row_count();
        bool heading_due = true;
        for (std::int32_t i = counters_.current_row; i <= count; ++i) {
            // A sheet is started only for a row that goes on it.
            if (heading_due) {
                heading();
                heading_due = false;
            }
            next_line();
            write_row(row(i));
            if (page_full()) {
                end_full_page();
                if (!paper_) {
                    stop = true;
                    counters_.current_row = i;
                    return;
                }
                heading_due = true;
            }
        }
        if (end_of_unit(stop)) ++counters_.pair_count;
    }

private:
    void heading() {
        start_page();
        write_title({{"Sorted Planetary listing for " + body_name_}});
        finish_heading();
        display_text_outside(canvas_, at(0.75f), y_, "   SID.         TROP.        DEGREES");
    }

    void write_row(const ListingRow& r) {
        event_columns(r, 0.75f);
        std::string positions = r.zodiac_position + "  " + r.tropical_position + "  " + r.separation;
        if (r.motion == 'R') positions += " R";
        display_glyph_outside(canvas_, at(0.75f), y_, positions);
    }

    const std::string& body_name_;
};

class ElementsPage : BodyPage {
public:
    ElementsPage(Canvas& canvas, const std::string& world_view, const std::string& body_label,
                 const std::string& element_label, const ListingRows& rows, ListingCounters& counters)
        : BodyPage(canvas, rows, counters, kElementsScreenLines, kElementsPaperLines), world_view_(world_view),
          body_label_(body_label), element_label_(element_label) {}

    void write(bool& stop) {
        // A pair without rows: the walk goes on with the next element.
        if (!rows_left(&ListingCounters::line)) return;
        const std::int32_t count = rows_.row_count();
        heading();
        for (std::int32_t i = counters_.current_row; i <= count; ++i) {
            next_line();
            write_row(row(i));
            // The pair's last row ends the pair, never a page of its own.
            if (i == count) break;
            if (page_full()) {
                end_full_page();
                if (!paper_) {
                    stop = true;
                    counters_.current_row = i;
                    return;
                }
                heading();
            }
        }
        if (end_of_unit(stop) && ++counters_.line > 27) {
            counters_.line = 1;
            ++counters_.pair_count;
        }
    }

private:
    void heading() {
        start_page();
        // The title laid end to end: the texts in the text font, the labels in the symbol font.
        write_title({{world_view_ + " Sorted Aspects listing for "},
                     {body_label_, PieceFont::Glyph},
                     {" and "},
                     {element_label_, PieceFont::Glyph}});
        finish_heading();
        display_glyph_outside(canvas_, at(0.70f), y_, body_label_);
        display_glyph_outside(canvas_, at(0.80f), y_, element_label_);
        display_text_outside(canvas_, at(0.90f), y_, "SEPARATION");
    }

    void write_row(const ListingRow& r) {
        event_columns(r, 0.70f);
        display_glyph_outside(canvas_, at(0.70f), y_, r.first_position + " " + ListingRow::text(r.first_retrograde));
        display_glyph_outside(canvas_, at(0.80f), y_,
                              r.second_position + " " + ListingRow::text(r.second_retrograde));
        display_glyph_outside(canvas_, at(0.90f), y_, r.separation);
    }

    const std::string& world_view_;
    const std::string& body_label_;
    const std::string& element_label_;
};

}  // namespace

void write_planetary_listing_page(Canvas& canvas, const std::string& body_name, const ListingRows& rows,
                                  ListingCounters& counters, bool& stop) {
    PlanetaryPage(canvas, body_name, rows, counters).write(stop);
}

void write_elements_listing_page(Canvas& canvas, const std::string& world_view, const std::string& body_label,
                                 const std::string& element_label, const ListingRows& rows,
                                 ListingCounters& counters, bool& stop) {
    ElementsPage(canvas, world_view, body_label, element_label, rows, counters).write(stop);
}

}  // namespace velmorak
