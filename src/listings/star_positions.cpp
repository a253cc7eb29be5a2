/*
 * Works out where the stars of the star table stand at the start of a year, stores the places in
 * that table and writes them as listing pages in a chosen order. A run checks the year, then
 * stores, then writes, because the page writer reads the places back from the table. The page
 * class writes one star a line and tells its caller when a screen page is full; the listing's row
 * and page carry the place to the next call. A redraw stores the shown year's places again if
 * others have replaced them, then writes from a copy of the listing.
 */
#include "listings/star_positions.h"

#include "common/zodiac_setup.h"
#include "core/angle_text.h"
#include "core/star_position.h"
#include "core/time_calendar.h"
#include "display/fitted_text.h"
#include "data/row_faults.h"
#include "listings/star_rows.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace velmorak {

namespace {

// line() ends a page two lines short of these, and the heading takes three, which leaves 39 stars
// on a screen page and 78 on a sheet.
constexpr int kScreenLines = 44;
constexpr int kPaperLines = 83;
constexpr float kFactor = 0.75f;

// k is the column's left edge as a fraction of w_, and also the right limit of the text in the
// column before it.
struct Column {
    float k;
    const char* heading;
};
constexpr Column kStar{0.0f, "STAR"}, kLong{0.61f, "LONG."}, kLat{0.69f, "LAT."}, kApp{0.74f, " m"},
    kAbs{0.79f, "M"}, kType{0.84f, "Ty."}, kClass{0.87f, "Cl."}, kLy{0.895f, " ly"}, kLum{0.955f, "LUM."};

// The name column: the name and its meaning in brackets, at most 55 characters.
std::string name_text(const StarEntry& star) {
    // An empty field and a single space both count as missing. A meaning without a name still
    // gives its brackets, with a space before them.
    const std::string name = star.star_name.empty() ? " " : star.star_name;
    const std::string meaning = star.star_name_meaning.empty() ? " " : star.star_name_meaning;
    std::string text = name == " " ? "" : name;
    if (meaning != " ") text += " (" + meaning + ")";
    // Whole characters: a UTF-8 sequence is not cut.
    std::size_t chars = 0, end = 0;
    // Each pass takes one leading byte and then the continuation bytes (10xxxxxx) after it, so a
    // two-byte é counts as one character. A longer text loses its end, closing bracket included.
    while (end < text.size() && chars < 55) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        ++chars;
    }
    return text.substr(0, end);
}

// set_place() gives the longitude and latitude that line() writes, so it has to be called before
// line() for each star. One object serves all the sheets of a printed run and raises the page
// number in the caller's listing directly.
class PositionsPage {
public:
    PositionsPage(StarPositionsContext& context, StarPositionsListing& listing, std::string title)
        : context_(context), listing_(listing), title_(std::move(title)),
          paper_(context.canvas.display.print_to_printer), lines_(paper_ ? kPaperLines : kScreenLines) {}

    // Writes the star's line; true when a screen page is full.
    bool line(const StarEntry& star) {
        // The heading waits until there is a star to write, so a page with no star left gets none.
        // A count of 0 marks that state.
        if (count_ == 0) heading();
        Canvas& c = context_.canvas;
        if (star.flags.sel_1 == 1 && !star.glyph.empty() && star.glyph != " ")
            display_glyph_outside(c, at(kStar.k), y_, star.glyph);
        if (is_bayer_letter(star.greek_letter)) {
            fit({{star.greek_letter + " " + star.same_letter, PieceFont::Greek}}, at(0.02f), at(0.05f));
        } else {
            fit({{star.star_number}}, at(0.02f), at(0.05f));
        }
        // Each text keeps to its column: a long constellation or name is written
        // smaller, then cut; the numbers and the spectrum only smaller.
        fit({{star.constellation}}, at(0.05f), at(0.19f), 0.6f, true);
        const std::string name = name_text(star);
        if (!name.empty()) fit({{name}}, at(0.19f), at(kLong.k), 0.6f, true);
        fit({{format_zodiac_position_dm(longitude_, context_.zodiac.sign_mode), PieceFont::Glyph}}, at(kLong.k),
            at(kLat.k));
        fit({{format_latitude_compact(latitude_)}}, at(kLat.k), at(kApp.k));
        fit({{star_number_text(star.magnitude)}}, at(kApp.k), at(kAbs.k));
        const double absolute = star.absolute_magnitude.value_or(0.0);
        fit({{star.spectral_type_null ? " " : star.spectral_type}}, at(kType.k), at(kClass.k));
        fit({{star.luminosity_class_null ? " " : star.luminosity_class}}, at(kClass.k), at(kLy.k));
        // An absolute magnitude of 10 stands for none: no distance or luminosity either.
        if (absolute != 10.0) {
            fit({{star_number_text(absolute)}}, at(kAbs.k), at(kType.k));
            fit({{star_number_text(star.distance.value_or(0.0))}}, at(kLy.k), at(kLum.k));
            fit({{star_number_text(star.luminosity.value_or(0.0))}}, at(kLum.k), right_edge());
        }
        y_ += h_;
        ++count_;
        // The heading leaves the count at 3, so the 39th star makes it 42 = 44 - 2 and ends the
        // screen page. On paper the result stays false, the caller goes on, and the count of 0
        // brings the heading of the next sheet.
        if (count_ < lines_ - 2) return false;
        ++listing_.page;
        print_new_page(c);
        count_ = 0;
        return !paper_;
    }

    void set_place(double longitude, double latitude) {
        longitude_ = longitude;
        latitude_ = latitude;
    }

private:
    float at(float k) const { return x0_ + k * w_; }
    float right_edge() const { return context_.canvas.display.drawing_area[area::page_right]; }
    // A line of pieces from left, drawn smaller when it would run into the next column at right.
    void fit(const std::vector<TextPiece>& pieces, float left, float right, float smallest = 0.5f,
             bool may_cut = false) {
        // Keeps 0.004 of the width free before the next column, 3.6 units of 900.
        write_fitted_line(context_.canvas, pieces, left, right - 0.004f * w_, y_, font_size_,
                          FitRule{smallest, may_cut});
    }

    void heading() {
        Canvas& c = context_.canvas;
        // The font size below divides by text_line_height, so it is measured first.
        measure_text_line_height(c);
        set_display_area(c);
        const float* area = c.display.drawing_area.data();
        const float left = area[area::page_left], right = area[area::page_right];
        x0_ = left + 0.05f * (right - left);
        w_ = (right - left) - 2.0f * x0_;
        y_ = area[area::page_top];
        h_ = (area[area::page_bottom] - area[area::page_top]) / static_cast<float>(lines_);
        // With h_ 15 and a text_line_height of 20 the size is 300 / 15 = 20.
        float size = 20.0f * h_ / (c.display.text_line_height * kFactor);
        display_font_size(c, size);
        font_size_ = size;
        // The title keeps to the room before the page number.
        fit({{title_}}, x0_, at(0.95f), 0.5f, true);
        display_text_outside(c, at(0.95f), y_, "Page " + std::to_string(listing_.page));
        y_ += 2.0f * h_;
        for (const Column& col : {kStar, kLong, kLat, kApp, kAbs, kType, kClass, kLy, kLum})
            display_text_outside(c, at(col.k), y_, col.heading);
        // Title, empty line and column titles make three steps of h_, which the count of 3
        // matches; from here y_ and count_ go down together.
        y_ += h_;
        count_ = 3;
    }

    StarPositionsContext& context_;
    StarPositionsListing& listing_;
    std::string title_;
    bool paper_;
    int lines_;
    float x0_ = 0.0f, w_ = 0.0f, y_ = 0.0f, h_ = 0.0f, font_size_ = 0.0f;
    int count_ = 0;
    double longitude_ = 0.0, latitude_ = 0.0;
};

}  // namespace

std::string_view star_order_index(StarOrder order) {
    // The value of the order is the subscript, so the names must stay in the order of StarOrder,
    // and a new order needs its name at the same place.
    static constexpr std::string_view names[] = {"star", "longitude", "constellation", "app_magnitude",
                                                 "abs_magnitude", "type", "class", "type_class", "ly", "abs"};
    return names[static_cast<std::size_t>(order)];
}

// Takes the number the text starts with and ignores the rest: "4.5 mag" gives 4.5. A text that
// starts with no number gives 0.0, and so do infinity, NaN and an overflow such as 1e999, so a
// caller cannot tell these from a typed 0.
double leading_number(std::string_view text) {
    // strtod needs a terminating zero, which a string_view need not have.
    const std::string s(text);
    const char* begin = s.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    return end == begin || !std::isfinite(value) ? 0.0 : value;
}

// Rounds down: 1990.7 is the year 1990 and -0.5 the year -1. A word without a number is the year 0
// and is accepted; only a year out of range gives no value.
std::optional<int> listing_year(std::string_view text) {
    const double year = std::floor(leading_number(text));
    if (year < -32768.0 || year > 28051.0) return std::nullopt;
    return static_cast<int>(year);
}

// A limit of 4.5 keeps out a star of 4.5 and takes one of 4.25. A star without the magnitude asked
// for is not kept out, and a limit that is no number counts as 0.
bool magnitude_keeps_out(const StarPositionChoices& choices, const StarEntry& star) {
    const double limit = leading_number(choices.max_magnitude);
    switch (choices.magnitudes) {
    case StarMagnitudes::all: return false;
    case StarMagnitudes::apparent: return star.magnitude && static_cast<float>(*star.magnitude) >= limit;
    case StarMagnitudes::absolute:
        return star.absolute_magnitude && static_cast<float>(*star.absolute_magnitude) >= limit;
    }
    return false;
}

// Calculates the chart core for jd once and takes each star's place from that state. Returns how
// many stars were stored.
int store_star_positions(db::Database& database, db::Recordset& stars, double jd, const ChartInputs& inputs) {
    CalculationState state;
    set_start_glyphs(state.position_lists);
    state.calculation_switches = {0, -1, 0, 0, 0, 0, 1};
    // A copy, so that the caller's inputs keep their own parts.
    ChartInputs core = inputs;
    core.parts = kChartCore;
    calculate_positions(state, jd, core);
    // The whole table is read before the first edit, because go_to() below moves the same
    // recordset.
    const std::vector<StarEntry> entries = read_star_entries(stars, "");
    db::Transaction transaction(database);
    int stored = 0;
    for (const StarEntry& star : entries) {
        // Guards the four values dereferenced below. A star passed over here keeps the place its
        // record already had.
        if (!star.has_position()) continue;
        EclipticPlace place =
            star_mean_place_of_date(state, StarJ2000{*star.right_ascension, *star.declination, *star.pm_ra, *star.pm_dec});
        place.longitude += state.zodiac_offset;
        // Brings the sum back into one turn after the zodiac offset: -0.5 becomes about 5.783 and
        // 6.5 about 0.217. One step is enough only while the sum is less than a turn outside the
        // range.
        if (place.longitude < 0.0) place.longitude += 6.28318530717958;
        if (place.longitude > 6.28318530717958) place.longitude -= 6.28318530717958;
        stars.go_to(star.bookmark);
        stars.edit();
        stars.set("longitude", place.longitude);
        stars.set("Latitude", place.latitude);
        stars.update();
        ++stored;
    }
    // One commit after the last star, so the places of a year are committed together.
    transaction.commit();
    return stored;
}

namespace {

void store_positions_of_year(StarPositionsListing& listing, StarPositionsContext& context, int year) {
    // The cast keeps the value because listing_year() lets through only -32768 to 28051, which a
    // 16-bit integer holds.
    const double jd = julian_day(1, 1, static_cast<std::int16_t>(year), "G", 0.0);
    store_star_positions(context.database, context.stars, jd, context.inputs);
    // Names what the table now holds, and is set only once the storing has returned. It uses the
    // parsed year, so "1990" and "1990.7" give the same key; a redraw compares it with the key of
    // the page on show.
    listing.stored_for = std::to_string(year) + "|" + context.zodiac_name;
}

// The page (on paper every page) from listing.row on, from the positions stored in the
// star table.
void write_positions_pages(StarPositionsListing& listing, StarPositionsContext& context) {
    const StarPositionChoices& choices = listing.choices;
    const std::vector<StarEntry> entries = read_star_entries(context.stars, star_order_index(choices.order));
    // The stored places, read in the same order.
    std::vector<std::pair<double, double>> places;
    // Entries and places come from two readings and are matched by subscript alone, so both must
    // use the same index with no change to the table between them.
    const std::vector<std::string> fields{"longitude", "Latitude"};
    context.stars.read_all(star_order_index(choices.order), fields, [&](std::span<const db::Value> v) {
        // A place another program wrote that is no number reads as none, as no value does.
        places.emplace_back(usable_number(v[0]).value_or(0.0), usable_number(v[1]).value_or(0.0));
    });
    const bool paper = context.canvas.display.print_to_printer;
    // Taken before any line is written, while row and page still hold the start of this page;
    // line() and the end of the loop change them.
    if (!paper) listing.shown = StarPositionsListing::ShownPage{choices, listing.row, listing.page, listing.stored_for};
    PositionsPage page(context, listing,
                       "Geocentric Star Listing for Zodiac " + context.zodiac_name + " and year " + choices.year + ".");
    // row holds the place of the last star written, so a page that ended at 60 goes on at 61. A
    // value of 1 or less means the start.
    int position = listing.row <= 1 ? 1 : listing.row + 1;
    for (; position <= static_cast<int>(entries.size()); ++position) {
        const StarEntry& star = entries[static_cast<std::size_t>(position - 1)];
        // Stars left out still count in position, which keeps it in step with places and makes row
        // a place in the whole table, not a count of lines.
        if (!star_list_takes(choices.stars, star.flags, star.greek_letter)) continue;
        if (magnitude_keeps_out(choices, star)) continue;
        page.set_place(places[static_cast<std::size_t>(position - 1)].first,
                       places[static_cast<std::size_t>(position - 1)].second);
        if (page.line(star)) {
            listing.row = position;
            return;
        }
    }
    // Reached when the stars run out before a screen page fills, and on each printed run: row is
    // then one past the last star.
    listing.row = position;
    if (paper) print_new_page(context.canvas);
}

}  // namespace

bool list_star_positions(StarPositionsListing& listing, StarPositionsContext& context) {
    const StarPositionChoices& choices = listing.choices;
    // Checked before anything is stored or drawn, so a refused year leaves the table and the
    // listing as they were.
    const std::optional<int> year = listing_year(choices.year);
    if (!year) {
        context.canvas.messages.show("VELMORAK",
                                     "The year \"" + choices.year +
                                         "\" cannot be listed: give a year from -32768 to 28051.",
                                     MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    // Runs again for each page, since another run may have stored a different year. It comes
    // before the writing also because the order by longitude sorts on the stored values.
    store_positions_of_year(listing, context, *year);
    write_positions_pages(listing, context);
    return true;
}

void redraw_star_positions_page(StarPositionsListing& listing, StarPositionsContext& context) {
    if (!listing.shown || context.canvas.display.print_to_printer) return;
    // The page is written with the choices and from the row it was shown with; what
    // the next Continue starts from is kept.
    // A print for another year or zodiac since has stored other positions.
    if (listing.shown->stored_for != listing.stored_for) {
        const std::optional<int> year = listing_year(listing.shown->choices.year);
        if (!year) return;
        store_positions_of_year(listing, context, *year);
        // The storing used the zodiac now in the context, so its key can differ from the one the
        // page was shown with. Taking the new key keeps the next redraw from storing again.
        listing.shown->stored_for = listing.stored_for;
    }
    // Writing moves row and page and sets shown, so it works on a copy and the listing's own place
    // stays put.
    StarPositionsListing page = listing;
    page.choices = listing.shown->choices;
    page.row = listing.shown->row;
    page.page = listing.shown->page;
    write_positions_pages(page, context);
}

}  // namespace velmorak
