#pragma once
// The star positions listing ("List selected stars"): every catalogue star's
// ecliptic longitude (in the listings zodiac) and latitude for 0 h UT on 1 January
// of a chosen year, stored in the star table, and a table of the chosen stars in the
// order of one of the table's indexes with their magnitudes, spectrum, distance and
// luminosity. On the screen one page a run; on paper every page in one run.

#include "core/chart_pipeline.h"
#include "data/star_choice.h"
#include "display/canvas.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmorak {

struct ZodiacState;

enum class StarOrder {
    number, longitude, const_long, const_app_mag, const_abs_mag, type_abs, class_abs, type_class_abs, const_ly,
    abs_mag,
};
// The index of the stars table an order walks ("star", "longitude" ...).
std::string_view star_order_index(StarOrder order);

enum class StarMagnitudes { all, apparent, absolute };

// The choices of the LIST STARS window, as it starts.
struct StarPositionChoices {
    std::string year = "2000";
    StarListChoice stars = StarListChoice::all_stars;
    StarMagnitudes magnitudes = StarMagnitudes::all;
    std::string max_magnitude = "6";
    StarOrder order = StarOrder::number;
};

// The number a text begins with (0 when it begins with none): "1950.7" 1950.7,
// " -44" -44, "6abc" 6, "x" 0.
double leading_number(std::string_view text);
// The year of the year box: the whole part of its leading number; empty when it lies
// outside the years a date can hold here (-32768 to 28051).
std::optional<int> listing_year(std::string_view text);

// Whether the magnitude choice keeps the star out: only magnitudes strictly under
// the limit are listed; a star without the magnitude the choice tests is kept.
bool magnitude_keeps_out(const StarPositionChoices& choices, const StarEntry& star);

struct StarPositionsListing {
    StarPositionChoices choices;
    // The place (1-based, in the chosen order) of the last star written on the page
    // before; 0 or 1 start with the first.
    int row = 1;
    int page = 1;
    // The screen page on show, to draw again when the window takes a new size: the
    // choices it was listed with and the row and page number it started at.
    struct ShownPage {
        StarPositionChoices choices;
        int row = 1;
        int page = 1;
        std::string stored_for;
    };
    std::optional<ShownPage> shown;
    // The year and zodiac of the positions stored in the star table last.
    std::string stored_for;
};

struct StarPositionsContext {
    Canvas& canvas;
    db::Database& database;
    db::Recordset& stars;
    // The listings zodiac, set up by the caller.
    const ChartInputs& inputs;
    const ZodiacState& zodiac;
    const std::string& zodiac_name;
};

// Stores every star's longitude and latitude for the instant, each record once by
// its id, in one transaction. Stars without a position are left as they are.
// Returns the stars stored.
int store_star_positions(db::Database& database, db::Recordset& stars, double jd, const ChartInputs& inputs);

// One run: the positions stored, then the page (or, on paper, every page). A year
// outside the years that can be listed is told and nothing is listed (false).
bool list_star_positions(StarPositionsListing& listing, StarPositionsContext& context);

// Draws the screen page on show again from the positions stored for it; the next page
// stays where it was.
void redraw_star_positions_page(StarPositionsListing& listing, StarPositionsContext& context);

}  // namespace velmorak
