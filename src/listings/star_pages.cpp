/*
 * Lays out one block of star rows as pages of text on a canvas, for the screen or the printer. The
 * writer draws a heading, steps down the rows line by line, and returns or starts another sheet
 * when its line count comes within two of the page's lines. The heading sets the margins, line
 * step and font size that the rows then use, so it has to run before the first row of a page. The
 * caller's row and page carry the place from one screen page to the next. The capacity function
 * works out the same limit without drawing.
 */
#include "listings/star_pages.h"

#include "core/messages.h"
#include "display/fitted_text.h"
#include "listings/star_bodies.h"

#include <string>

namespace velmorak {

namespace {

constexpr float kFactor = 0.75f;
constexpr float kPageColumn = 0.95f;
constexpr float kNameColumn = 0.15f;

// Left edges of the columns as fractions of the usable width. A cell runs from its own edge to the
// next column's, so moving one edge also resizes the column before it. 0.0 marks a column the
// listing does not have; write_row() does not read it for that kind.
struct Columns {
    float date, star, aspect, body, body_latitude, orb;
};
// Horizon: azimuth at star, altitude at body, orb; long/lat; longitude.
constexpr Columns kHorizon{0.55f, 0.68f, 0.0f, 0.81f, 0.0f, 0.91f};
// The date a little left of the spaced-out columns, so that the body's position and
// latitude and the separation have room for their texts at the row's size.
constexpr Columns kLongLat{0.53f, 0.67f, 0.0f, 0.815f, 0.905f, 0.965f};
// The aspect glyph has the narrowest column: 0.75 to 0.77 is 18 units of a width of 900, less the
// 7.2 that gap() keeps free.
constexpr Columns kLongitude{0.52f, 0.67f, 0.75f, 0.77f, 0.0f, 0.85f};

const char* title_of(StarListingKind kind) {
    switch (kind) {
    case StarListingKind::horizon: return "Horizon and Zenith Listing for the star ";
    case StarListingKind::long_lat: return "Aspects Listing in Longitude and Latitude for the star ";
    case StarListingKind::longitude: break;
    }
    return "Aspects Listing in Longitude star ";
}

// A text of two bytes or fewer counts as having nothing to show.
bool longer_than_two(const std::string& text) { return text.size() > 2; }

// Must equal the line count heading() ends with: title, data line and column titles make 3, a
// meaning and a description one more each. A line added there has to be added here, or
// star_page_capacity() no longer agrees with the pages.
int heading_lines(const StarEntry& star) {
    return 3 + (longer_than_two(star.star_name_meaning) ? 1 : 0) + (longer_than_two(star.description) ? 1 : 0);
}

// Keeps references to the canvas and the block, whose star and rows are references too, so all of
// them must outlive the writer. The place, step and font members are zero until heading() has run.
class StarPageWriter {
public:
    StarPageWriter(Canvas& canvas, const StarPageBlock& block)
        : canvas_(canvas), block_(block), paper_(canvas.display.print_to_printer),
          lines_(paper_ ? kStarPaperLines : kStarScreenLines),
          columns_(block.kind == StarListingKind::horizon    ? kHorizon
                   : block.kind == StarListingKind::long_lat ? kLongLat
                                                             : kLongitude) {}

    // After the last row, row is the number of rows plus 1. That value, not the result, shows that
    // the block is done, since each path returns true. An empty block still gets its heading, and
    // row becomes 1.
    bool write(int& row, int& page) {
        const int count = static_cast<int>(block_.rows.size());
        // heading() divides by the canvas's text_line_height, so the measuring comes first.
        measure_text_line_height(canvas_);
        // The aspect groups start afresh with each block.
        group_ = row > 1 && row <= count ? block_.rows[static_cast<std::size_t>(row - 2)].aspect_glyph : "\x01";
        heading(page);
        bool heading_due = false;
        for (int r = row; r <= count; ++r) {
            if (heading_due) {
                heading(page);
                heading_due = false;
            }
            const StarRow& cells = block_.rows[static_cast<std::size_t>(r - 1)];
            next_line();
            // A page that goes on inside a group starts with group_ taken from the row before it,
            // so the same aspect gets no second blank line. At row 1 group_ is a control
            // character, so the first glyph counts as new.
            if (block_.kind == StarListingKind::longitude && cells.aspect_glyph != group_) {
                // A blank line before each new aspect.
                next_line();
                if (line_count_ >= lines_ - 2) {
                    ++page;
                    if (!paper_) {
                        // Row r is not written yet, so the next call begins with it and makes its
                        // blank line again under the new heading.
                        row = r;
                        return true;
                    }
                    print_new_page(canvas_);
                    heading(page);
                    // heading() has reset the line count, so the row needs its line again; the
                    // heading parts the groups and no blank line is added.
                    next_line();
                }
                group_ = cells.aspect_glyph;
            }
            write_row(cells);
            // With a heading of 3 lines and no group gaps, the 39th row brings the count to 42 of
            // 44 and fills the screen page.
            if (line_count_ >= lines_ - 2) {
                if (r == count) break;  // the block's end ends the page
                ++page;
                if (!paper_) {
                    row = r + 1;
                    return true;
                }
                print_new_page(canvas_);
                // The heading waits for the next row, which is sure to exist because the last row
                // has left the loop above.
                heading_due = true;
            }
        }
        row = count + 1;
        if (paper_) {
            // A last sheet that was exactly full left the loop without a page end, so this call
            // ends it just as it ends a partly filled one.
            print_new_page(canvas_);
            page = 1;
        }
        return true;
    }

private:
    void next_line() {
        y_ += step_;
        ++line_count_;
    }
    // With x0_ 50 and width_ 900, at(0.55f) is 50 + 495 = 545.
    float at(float fraction) const { return x0_ + fraction * width_; }

    // The Bayer letter in the Greek font, or the star number.
    TextPiece designation() const {
        const StarEntry& star = block_.star;
        if (is_bayer_letter(star.greek_letter)) return {star.greek_letter, PieceFont::Greek};
        return {star.star_number, PieceFont::Text};
    }
    // The room kept free before the next column.
    float gap() const { return 0.008f * width_; }
    float right_edge() const { return canvas_.display.drawing_area[area::page_right]; }
    // A line of pieces from left, drawn smaller (never cut) when it would run past right.
    void fit(const std::vector<TextPiece>& pieces, float left, float right, float smallest = 0.5f,
             bool may_cut = false) {
        write_fitted_line(canvas_, pieces, left, right - gap(), y_, font_size_, FitRule{smallest, may_cut});
    }

    void heading(int page) {
        set_display_area(canvas_);
        const float* area = canvas_.display.drawing_area.data();
        x0_ = area[area::page_left] + 0.05f * (area[area::page_right] - area[area::page_left]);
        width_ = (area[area::page_right] - area[area::page_left]) - 2.0f * x0_;
        line_count_ = 0;
        y_ = area[area::page_top];
        step_ = (area[area::page_bottom] - area[area::page_top]) / static_cast<float>(lines_);
        // The font follows the line step, so text shrinks as more lines share the page: a step of
        // 15 and a text_line_height of 20 give 20 * 15 / 20 / 0.75 = 20.
        float size = 20.0f * step_ / canvas_.display.text_line_height / kFactor;
        display_font_size(canvas_, size);
        font_size_ = size;
        const StarEntry& star = block_.star;
        const bool aspects = block_.kind != StarListingKind::horizon;
        // The block's body is read for the aspect listings alone; for a horizon block its value
        // does not matter.
        const std::string body = aspects ? glyph_text(star_bodies()[block_.body].glyph) : std::string();

        next_line();
        std::string text = " " + star.constellation;
        if (longer_than_two(star.star_name)) text += " (" + star.star_name + ")";
        if (aspects) text += " and ";
        std::vector<TextPiece> title{{title_of(block_.kind)}, designation(), {text}};
        if (aspects) title.push_back({body, PieceFont::Glyph});
        // The title keeps to the room before the page number.
        fit(title, x0_, at(kPageColumn), 0.5f, true);
        display_text_outside(canvas_, at(kPageColumn), y_, "Page " + std::to_string(page));

        next_line();
        const bool short_form = block_.kind == StarListingKind::horizon &&
                                (!star.absolute_magnitude || *star.absolute_magnitude == 10.0);
        fit({{star_data_line(star, short_form)}}, x0_, right_edge(), 0.5f, true);
        if (longer_than_two(star.star_name_meaning)) {
            next_line();
            fit({{"Meaning of the star name: " + star.star_name_meaning}}, x0_, right_edge(), 0.5f, true);
        }
        if (longer_than_two(star.description)) {
            next_line();
            fit({{"Star description: " + star.description}}, x0_, right_edge(), 0.5f, true);
        }
        // Two steps down but one line counted: without meaning or description the column titles
        // stand at step 4 with a count of 3. The step left empty takes the message about charts
        // left out.
        y_ += 2.0f * step_;
        ++line_count_;
        display_text_outside(canvas_, x0_, y_, "EVENT");
        display_text_outside(canvas_, at(kNameColumn), y_, "NAME");
        display_text_outside(canvas_, at(columns_.date), y_, "DATE");
        if (block_.kind == StarListingKind::horizon) {
            fit({{" AZIMUTH", PieceFont::Glyph}}, at(columns_.star), at(columns_.body));
            fit({{" ALTITUDE", PieceFont::Glyph}}, at(columns_.body), at(columns_.orb));
            fit({{"  ORB", PieceFont::Glyph}}, at(columns_.orb), right_edge());
        } else {
            fit({designation(), {" " + star.constellation}}, at(columns_.star), at(columns_.body));
            fit({{"  " + body, PieceFont::Glyph}}, at(columns_.body), at(columns_.orb));
            fit({{"     ORB"}}, at(columns_.orb), right_edge());
        }
        if (block_.left_out > 0) {
            display_text_outside(canvas_, at(0.55f), y_ - step_,
                                 counted(block_.left_out, "chart", "charts") + " could not be calculated");
        }
    }

    // Each cell keeps to its column: an event kind or name too wide is written smaller,
    // then cut; a date (its year and calendar mark are the row's data) and a position
    // are only written smaller.
    void write_row(const StarRow& row) {
        fit({{row.event}}, x0_, at(kNameColumn), 0.6f, true);
        fit({{row.name}}, at(kNameColumn), at(columns_.date), 0.6f, true);
        fit({{row.date}}, at(columns_.date), at(columns_.star));
        const auto glyphs = [](std::string text) { return std::vector<TextPiece>{{std::move(text), PieceFont::Glyph}}; };
        switch (block_.kind) {
        case StarListingKind::horizon:
            fit(glyphs(row.star_position), at(columns_.star), at(columns_.body));
            fit(glyphs(row.star_latitude), at(columns_.body), at(columns_.orb));
            fit(glyphs(row.orb), at(columns_.orb), right_edge());
            break;
        case StarListingKind::long_lat:
            fit(glyphs(row.star_position + " " + row.star_latitude), at(columns_.star), at(columns_.body));
            fit(glyphs(row.body_position + std::string(1, row.retrograde)), at(columns_.body),
                at(columns_.body_latitude));
            fit(glyphs(row.body_latitude), at(columns_.body_latitude), at(columns_.orb));
            fit(glyphs(row.orb), at(columns_.orb), right_edge());
            break;
        case StarListingKind::longitude:
            fit(glyphs(row.star_position + " "), at(columns_.star), at(columns_.aspect));
            fit(glyphs(row.aspect_glyph), at(columns_.aspect), at(columns_.body));
            fit(glyphs(row.body_position + std::string(1, row.retrograde)), at(columns_.body), at(columns_.orb));
            fit(glyphs(row.orb), at(columns_.orb), right_edge());
            break;
        }
    }

    Canvas& canvas_;
    const StarPageBlock& block_;
    // Stays declared before lines_, which the constructor sets from it: members are initialised in
    // the order of declaration.
    bool paper_;
    int lines_;
    Columns columns_;
    float x0_ = 0.0f, width_ = 0.0f, y_ = 0.0f, step_ = 0.0f, font_size_ = 0.0f;
    int line_count_ = 0;
    std::string group_;
};

}  // namespace

// A page is full at its lines less 2, and the heading has used some of those: 44 - 2 - 3 = 39.
int star_page_capacity(const StarEntry& star, bool paper) {
    return (paper ? kStarPaperLines : kStarScreenLines) - 2 - heading_lines(star);
}

bool write_star_pages(Canvas& canvas, const StarPageBlock& block, int& row, int& page) {
    return StarPageWriter(canvas, block).write(row, page);
}

}  // namespace velmorak
