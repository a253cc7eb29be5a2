#pragma once
// Which catalogue stars a star listing or a star analysis takes: the group a stored
// selection names ("None", "Basic Star Zodiac stars", "Star Group for charts", a
// user group's name, "All Stars"), and the choice of the LIST STARS window. Also the
// catalogue records the star listings and pages read, loaded in one pass.

#include "platform/db/recordset.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// The group flags of one star, as stored (a flag counts only when it is 1; Null reads 0).
struct StarGroupFlags {
    double in_zodiac = 0;
    double sel_1 = 0;
    std::array<double, 12> user{};  // sel_2, sel_3, sel_2_1 .. sel_2_10: user groups 1 to 12
    double sel_4 = 0;
};

// Whether the star is taken under the selection text, tested in this order: an
// excluded star (sel_4 1) never; "Basic Star Zodiac stars" by in_zodiac, "Star Group
// for charts" by sel_1, the name of user group 1 by sel_2 and of group 2 by sel_3 (a
// matching text decides); the names of groups 3 to 12 by their flags (a group of the
// name the star is not in lets the later ones and "All Stars" be tried); "All Stars"
// always; any other text (also "None") never. Texts compare exactly.
bool is_star_chosen(std::string_view selection, const StarGroupFlags& flags,
                    const std::array<std::string, 12>& names);

// The stars of the LIST STARS window, first button on decides.
enum class StarListChoice {
    all_stars,
    greek,           // a Bayer letter of one character other than a blank
    star_charts,     // in_zodiac 1
    stars_in_charts, // sel_1 1
    group_1, group_2, group_3, group_4, group_5, group_6,
    group_7, group_8, group_9, group_10, group_11, group_12,
};
// Excluded stars (sel_4 1) are never taken.
bool star_list_takes(StarListChoice choice, const StarGroupFlags& flags, std::string_view greek_letter);

// One catalogue record as the star listings and pages read it. Texts are as stored
// ("" for Null); numbers without a value are empty.
struct StarEntry {
    db::Bookmark bookmark;
    std::int32_t position = 0;  // 1-based, in the order read
    std::string constellation, greek_letter, same_letter, star_number, star_name, star_name_meaning,
        description, glyph, spectral_type, luminosity_class;
    bool spectral_type_null = true, luminosity_class_null = true;
    std::optional<double> magnitude, absolute_magnitude, distance, luminosity;
    // J2000 place: radians and radians per year; empty when a coordinate is missing.
    std::optional<double> right_ascension, declination, pm_ra, pm_dec;
    StarGroupFlags flags;

    bool has_position() const { return right_ascension && declination && pm_ra && pm_dec; }
};

// Every record of the star table in the order of the index (one read).
std::vector<StarEntry> read_star_entries(db::Recordset& stars, std::string_view index = "star");

// A star's number (magnitude, distance ...) as the star pages write it: four
// significant digits (whole from 1000 on) with a blank before it when it is not
// negative, no 0 before the decimal point (" 1.5", " .5", "-.3", " 10", " .451",
// " 1087"); "" for none.
std::string star_number_text(std::optional<double> value);

// The figures the catalogue works out from a parallax, none for a star without one: it
// stores absolute magnitude 10, distance 0 and luminosity 0 there, which the star pages
// and the star database window leave blank.
struct StarParallaxFigures {
    std::optional<double> absolute_magnitude, distance, luminosity;
};
StarParallaxFigures star_parallax_figures(const StarEntry& star);

// A Bayer letter the pages draw in the Greek font: one character, not a blank.
bool is_bayer_letter(std::string_view greek_letter);

}  // namespace velmorak
