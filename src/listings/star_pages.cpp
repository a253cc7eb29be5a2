#include "listings/star_pages.h"

#include "listings/star_bodies.h"

#include <string>

namespace velmorak {

namespace {

constexpr float kFactor = 0.75f;
constexpr float kPageColumn = 0.95f;
constexpr float kNameColumn = 0.15f;

struct Columns {
    float date, star, aspect, body, body_latitude, orb;
};
// Horizon: azimuth at star, altitude at body, orb; long/lat; longitude.
constexpr Columns kHorizon{0.55f, 0.68f, 0.0f, 0.81f, 0.0f, 0.91f};
constexpr Columns kLongLat{0.57f, 0.69f, 0.0f, 0.83f, 0.90f, 0.94f};
constexpr Columns kLongitude{0.52f, 0.67f, 0.75f, 0.77f, 0.0f, 0.85f};

const char* title_of(StarListingKind kind) {
    switch (kind) {
    case StarListingKind::horizon: return "Horizon and Zenith Listing for the star ";
    case StarListingKind::long_lat: return "Aspects Listing in Longitude and Latitude for the star ";
    case StarListingKind::longitude: break;
    }
    return "Aspects Listing in Longitude star ";
}

bool longer_than_two(const std::string& text) { return text.size() > 2; }

int heading_lines(const StarEntry& star) {
    return 3 + (longer_than_two(star.star_name_meaning) ? 1 : 0) + (longer_than_two(star.description) ? 1 : 0);
}

class StarPageWriter {
public:
    StarPageWriter(Canvas& canvas, const StarPageBlock& block)
        : canvas_(canvas), block_(block), paper_(canvas.display.print_to_printer),
          lines_(paper_ ? kStarPaperLines : kStarScreenLines),
          columns_(block.kind == StarListingKind::horizon    ? kHorizon
                   : block.kind == StarListingKind::long_lat ? kLongLat
                                                             : kLongitude) {}

    bool write(int& row, int& page) {
        const int count = static_cast<int>(block_.rows.size());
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
            if (block_.kind == StarListingKind::longitude && cells.aspect_glyph != group_) {
                // A blank line before each new aspect.
                next_line();
                if (line_count_ >= lines_ - 2) {
                    ++page;
                    if (!paper_) {
                        row = r;
                        return true;
                    }
                    print_new_page(canvas_);
                    heading(page);
                    next_line();
                }
                group_ = cells.aspect_glyph;
            }
            write_row(cells);
            if (line_count_ >= lines_ - 2) {
                if (r == count) break;  // the block's end ends the page
                ++page;
                if (!paper_) {
                    row = r + 1;
                    return true;
                }
                print_new_page(canvas_);
                heading_due = true;
            }
        }
        row = count + 1;
        if (paper_) {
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
    float at(float fraction) const { return x0_ + fraction * width_; }
    float text_width(const std::string& text) {
        float w = 0.0f, h = 0.0f;
        display_text_w_h(canvas_, text, kFactor, w, h);
        return w;
    }

    // The Bayer letter in the Greek font, or the star number; x moves past it.
    void designation(float& x) {
        const StarEntry& star = block_.star;
        if (is_bayer_letter(star.greek_letter)) {
            display_greek_text_outside(canvas_, x, y_, star.greek_letter);
            x += text_width(star.greek_letter);
        } else {
            display_text_outside(canvas_, x, y_, star.star_number);
            x += text_width(star.star_number);
        }
    }

    void heading(int page) {
        set_display_area(canvas_);
        const float* area = canvas_.display.drawing_area.data();
        x0_ = area[area::page_left] + 0.05f * (area[area::page_right] - area[area::page_left]);
        width_ = (area[area::page_right] - area[area::page_left]) - 2.0f * x0_;
        line_count_ = 0;
        y_ = area[area::page_top];
        step_ = (area[area::page_bottom] - area[area::page_top]) / static_cast<float>(lines_);
        float size = 20.0f * step_ / canvas_.display.text_line_height / kFactor;
        display_font_size(canvas_, size);
        const StarEntry& star = block_.star;
        const bool aspects = block_.kind != StarListingKind::horizon;
        const std::string body = aspects ? glyph_text(star_bodies()[block_.body].glyph) : std::string();

        next_line();
        float x = x0_;
        const std::string title = title_of(block_.kind);
        display_text_outside(canvas_, x, y_, title);
        x += text_width(title);
        designation(x);
        std::string text = " " + star.constellation;
        if (longer_than_two(star.star_name)) text += " (" + star.star_name + ")";
        if (aspects) text += " and ";
        display_text_outside(canvas_, x, y_, text);
        x += text_width(text);
        if (aspects) display_glyph_outside(canvas_, x, y_, body);
        display_text_outside(canvas_, at(kPageColumn), y_, "Page " + std::to_string(page));

        next_line();
        const bool short_form = block_.kind == StarListingKind::horizon &&
                                (!star.absolute_magnitude || *star.absolute_magnitude == 10.0);
        display_text_outside(canvas_, x0_, y_, star_data_line(star, short_form));
        if (longer_than_two(star.star_name_meaning)) {
            next_line();
            display_text_outside(canvas_, x0_, y_, "Meaning of the star name: " + star.star_name_meaning);
        }
        if (longer_than_two(star.description)) {
            next_line();
            display_text_outside(canvas_, x0_, y_, "Star description: " + star.description);
        }
        y_ += 2.0f * step_;
        ++line_count_;
        display_text_outside(canvas_, x0_, y_, "EVENT");
        display_text_outside(canvas_, at(kNameColumn), y_, "NAME");
        display_text_outside(canvas_, at(columns_.date), y_, "DATE");
        if (block_.kind == StarListingKind::horizon) {
            display_glyph_outside(canvas_, at(columns_.star), y_, " AZIMUTH");
            display_glyph_outside(canvas_, at(columns_.body), y_, " ALTITUDE");
            display_glyph_outside(canvas_, at(columns_.orb), y_, "  ORB");
        } else {
            float sx = at(columns_.star);
            designation(sx);
            display_text_outside(canvas_, sx, y_, " " + star.constellation);
            display_glyph_outside(canvas_, at(columns_.body), y_, "  " + body);
            display_text_outside(canvas_, at(columns_.orb), y_, "     ORB");
        }
        if (block_.left_out > 0) {
            display_text_outside(canvas_, at(0.55f), y_ - step_,
                                 std::to_string(block_.left_out) + " charts could not be calculated");
        }
    }

    void write_row(const StarRow& row) {
        display_text_outside(canvas_, x0_, y_, row.event);
        display_text_outside(canvas_, at(kNameColumn), y_, row.name);
        display_text_outside(canvas_, at(columns_.date), y_, row.date);
        switch (block_.kind) {
        case StarListingKind::horizon:
            display_glyph_outside(canvas_, at(columns_.star), y_, row.star_position);
            display_glyph_outside(canvas_, at(columns_.body), y_, row.star_latitude);
            display_glyph_outside(canvas_, at(columns_.orb), y_, row.orb);
            break;
        case StarListingKind::long_lat:
            display_glyph_outside(canvas_, at(columns_.star), y_, row.star_position + " " + row.star_latitude);
            display_glyph_outside(canvas_, at(columns_.body), y_, row.body_position + std::string(1, row.retrograde));
            display_glyph_outside(canvas_, at(columns_.body_latitude), y_, row.body_latitude);
            display_glyph_outside(canvas_, at(columns_.orb), y_, row.orb);
            break;
        case StarListingKind::longitude:
            display_glyph_outside(canvas_, at(columns_.star), y_, row.star_position + " ");
            display_glyph_outside(canvas_, at(columns_.aspect), y_, row.aspect_glyph);
            display_glyph_outside(canvas_, at(columns_.body), y_, row.body_position + std::string(1, row.retrograde));
            display_glyph_outside(canvas_, at(columns_.orb), y_, row.orb);
            break;
        }
    }

    Canvas& canvas_;
    const StarPageBlock& block_;
    bool paper_;
    int lines_;
    Columns columns_;
    float x0_ = 0.0f, width_ = 0.0f, y_ = 0.0f, step_ = 0.0f;
    int line_count_ = 0;
    std::string group_;
};

}  // namespace

int star_page_capacity(const StarEntry& star, bool paper) {
    return (paper ? kStarPaperLines : kStarScreenLines) - 2 - heading_lines(star);
}

bool write_star_pages(Canvas& canvas, const StarPageBlock& block, int& row, int& page) {
    return StarPageWriter(canvas, block).write(row, page);
}

}  // namespace velmorak
