/*
 * Lays out the sorted rows of one pair as headed pages, on the screen or on paper. A PageWriter
 * lives for a single call: write() works out the starting row from the counters, then places the
 * rows, with heading() opening a page and next_line() keeping y_ and line_count_ in step. On the
 * screen a call draws at most one page, and the counters carry the row, page and pair over to the
 * next call; on paper it loops until the rows run out. The line height must be measured before the
 * first heading(), which derives the font size from it.
 */
#include "listings/aspect_pages.h"

#include "core/messages.h"
#include "display/fitted_text.h"
#include "listings/listing_cells.h"

#include <algorithm>
#include <string>

namespace velmorak {

namespace {

// Where the columns start, as fractions of the text width.
struct Layout {
    float date, first, aspect, second, orb, approach, separation;
};
constexpr Layout kAspectLayout{0.52f, 0.67f, 0.75f, 0.77f, 0.85f, 0.91f, 0.92f};
// The zeros stand for columns that a separation listing does not draw. separations() tells the two
// layouts apart by the zero in aspect, so that entry must stay exactly 0.
constexpr Layout kSeparationLayout{0.55f, 0.70f, 0.0f, 0.80f, 0.0f, 0.0f, 0.90f};
constexpr float kNameColumn = 0.15f;
constexpr float kPageColumn = 0.95f;
constexpr float kFactor = 0.75f;

class PageWriter {
public:
    PageWriter(Canvas& canvas, const TakenPair& pair, const ListingRows& rows, AspectListingKind kind,
               ListingCounters& counters)
        : canvas_(canvas), pair_(pair), rows_(rows), aspects_(kind == AspectListingKind::Aspects),
          layout_(kind == AspectListingKind::Separations ? kSeparationLayout : kAspectLayout),
          counters_(counters), paper_(canvas.display.print_to_printer), lines_(paper_ ? kPaperLines : kScreenLines) {}

    void write(bool& stop) {
        const std::int32_t count = rows_.row_count();
        // A stored value above 1 is the last row already written, so the following one is due; 1
        // means a fresh start. After a page that ended with row 40, the writing goes on at 41.
        if (counters_.current_row > 1) ++counters_.current_row;
        if (counters_.current_row > count) {
            // Nothing left of this pair: on the screen the walk goes on to the next one.
            if (!paper_) advance_without_wrap();
            counters_.current_row = 1;
            return;
        }
        measure_text_line_height(canvas_);
        set_display_area(canvas_);
        const float* area = canvas_.display.drawing_area.data();
        // With a left edge of 0 and a right edge of 1000, x0_ is 50 and width_ is 900, so at(0.5)
        // gives 500.
        x0_ = area[area::page_left] + 0.05f * (area[area::page_right] - area[area::page_left]);
        width_ = (area[area::page_right] - area[area::page_left]) - 2.0f * x0_;
        heading();
        bool heading_due = false;
        for (std::int32_t i = counters_.current_row; i <= count; ++i) {
            // A new sheet is started only for a row that follows.
            if (heading_due) {
                heading();
                heading_due = false;
            }
            const ListingRow& row = rows_.rows[static_cast<std::size_t>(i - 1)];
            next_line();
            // heading() sets group_ to the glyph of the pair's first row, so that row gets no
            // empty line above it, while a page that resumes in a later group does.
            if (row.aspect_glyph != group_) {
                next_line();  // an empty line between two aspects
                if (line_count_ >= lines_ - 2) {
                    end_page();
                    if (!paper_) {
                        stop = true;
                        // Row i is not written yet, so the row before it is stored and the next
                        // call resumes at i.
                        counters_.current_row = i - 1;
                        return;
                    }
                    heading();
                    next_line();
                }
                // This must follow heading(), which puts the glyph of the pair's first row back
                // into group_.
                group_ = row.aspect_glyph;
            }
            write_row(row);
            if (line_count_ >= lines_ - 2) {
                end_page();
                if (!paper_) {
                    stop = true;
                    // If this was the last row, the next call finds i + 1 beyond count, draws
                    // nothing and moves on to the next pair.
                    counters_.current_row = i;
                    return;
                }
                heading_due = true;
            }
        }
        if (paper_) {
            print_new_page(canvas_);
            return;
        }
        // The finished page stays on show and the walk returns at once, so the counters must
        // already name the next pair. The walk does not reach its own wrap then, hence the one
        // here: after partner 14, line becomes 15, goes back to 1 and pair_count rises.
        stop = true;
        if (pair_.advance) {
            ++counters_.pair_count;
        } else if (++counters_.line > 14) {
            counters_.line = 1;
            ++counters_.pair_count;
        }
        counters_.current_row = 1;
    }

private:
    // Here the walk is still inside its partner loop and does the wrap itself. Wrapping here too
    // would raise pair_count twice after partner 14 and skip a geocentric body.
    void advance_without_wrap() {
        if (pair_.advance) {
            ++counters_.pair_count;
        } else {
            ++counters_.line;  // the geo/helio walk brings it back to 1 after the 14th
        }
    }

    // A page ends on paper; a screen page simply stays on show.
    void end_page() {
        if (paper_) print_new_page(canvas_);
        ++counters_.page;
    }

    void next_line() {
        y_ += step_;
        ++line_count_;
    }

    float at(float fraction) const { return x0_ + fraction * width_; }

    float text_width(const std::string& text, bool glyphs) { return listing_text_width(canvas_, text, glyphs); }

    void heading() {
        const float* area = canvas_.display.drawing_area.data();
        line_count_ = 0;
        y_ = area[area::page_top];
        set_display_area(canvas_);
        step_ = (area[area::page_bottom] - area[area::page_top]) / static_cast<float>(lines_);
        // The size follows the line step, so 85 lines get a smaller font than 45 in the same area.
        // A step of 15 with a measured line height of 20 gives 20.
        float size = step_ * 20.0f / canvas_.display.text_line_height / kFactor;
        display_font_size(canvas_, size);
        font_size_ = size;
        next_line();

        const std::string title = pair_.world_view + (separations() ? " Sorted Angular Separation listing for "
                                                                    : " Sorted Aspects listing for ");
        // The title keeps to the room before the page number.
        write_fitted_line(canvas_,
                          {{title}, {pair_.first_label, PieceFont::Glyph}, {" and "}, {pair_.second_label, PieceFont::Glyph}},
                          x0_, at(kPageColumn) - 0.008f * width_, y_, font_size_, FitRule{0.5f, true});
        display_text_outside(canvas_, at(kPageColumn), y_, "Page " + std::to_string(counters_.page));
        if (rows_.left_out > 0) {
            display_text_outside(canvas_, x0_, y_ + step_,
                                 counted(rows_.left_out, "chart", "charts") +
                                     " left out: a side the chart does not hold, or an event "
                                     "that cannot be calculated");
        }

        y_ += 2.0f * step_;
        // y_ is now three steps below the top, and the count is set to match. The second line
        // stays empty unless the note on left out charts fills it.
        line_count_ = 3;
        display_text_outside(canvas_, x0_, y_, "EVENT");
        display_text_outside(canvas_, at(kNameColumn), y_, "NAME");
        display_text_outside(canvas_, at(layout_.date), y_, "DATE");
        display_glyph_outside(canvas_, at(layout_.first), y_, pair_.first_label);
        display_glyph_outside(canvas_, at(layout_.second), y_, pair_.second_label);
        if (!separations()) display_text_outside(canvas_, at(layout_.orb), y_, "  ORB");
        display_text_outside(canvas_, at(layout_.separation), y_, "SEPARATION");
        group_ = rows_.rows.empty() ? 0 : rows_.rows.front().aspect_glyph;
    }

    // A text in its cell: written smaller when too wide, names and kinds cut when
    // still too wide; a date is never cut, its year and calendar mark being the row's data.
    void write_cell(const std::string& text, float left, float right, float smallest, bool may_cut) {
        write_listing_cell(canvas_, text, left, right, y_, font_size_, 0.008f * width_, smallest, may_cut);
    }

    void write_row(const ListingRow& row) {
        write_cell(row.event, x0_, at(kNameColumn), 0.6f, true);
        write_cell(row.name, at(kNameColumn), at(layout_.date), 0.6f, true);
        write_cell(row.date, at(layout_.date), at(layout_.first), 0.5f, false);
        display_glyph_outside(canvas_, at(layout_.first), y_,
                              row.first_position + " " + ListingRow::text(row.first_retrograde));
        if (aspects_) display_glyph_outside(canvas_, at(layout_.aspect), y_, ListingRow::text(row.aspect_glyph));
        display_glyph_outside(canvas_, at(layout_.second), y_,
                              row.second_position + " " + ListingRow::text(row.second_retrograde));
        if (aspects_) {
            display_glyph_outside(canvas_, at(layout_.orb), y_, row.orb);
            display_glyph_outside(canvas_, at(layout_.approach), y_, ListingRow::text(row.approach));
        }
        display_glyph_outside(canvas_, at(layout_.separation), y_, row.separation);
    }

    bool separations() const { return layout_.aspect == 0.0f; }

    Canvas& canvas_;
    const TakenPair& pair_;
    const ListingRows& rows_;
    bool aspects_;
    Layout layout_;
    ListingCounters& counters_;
    // paper_ must stay declared before lines_: members are initialised in declaration order, and
    // lines_ is chosen from paper_.
    bool paper_;
    int lines_;
    float x0_ = 0.0f, width_ = 0.0f, y_ = 0.0f, step_ = 0.0f;
    int line_count_ = 0;
    char group_ = 0;
    float font_size_ = 0.0f;
};

}  // namespace

void write_aspect_listing_page(Canvas& canvas, const TakenPair& pair, const ListingRows& rows,
                               AspectListingKind kind, ListingCounters& counters, bool& stop) {
    PageWriter(canvas, pair, rows, kind, counters).write(stop);
}

}  // namespace velmorak
