#pragma once
// The names by which the star windows find stars: the constellations of the
// catalogue, the star groups of the catalogue editor with the flag that marks a
// member, the star-group lists of the star options, and the test by which every
// star analysis and star listing takes a star into the group a stored selection
// names.

#include "data/star_choice.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// The constellation list of the catalogue editor: the twelve zodiac constellations,
// the others in alphabetical order, then the catalogue sections "Celestial Bodies",
// "Other Bright Stars" and "Mega". A constellation name that the stars table holds
// but the fixed items lack joins the others at its alphabetical place, so that every
// star can be found.
inline constexpr std::size_t kFixedConstellationItems = 90;
std::span<const std::string_view> fixed_constellation_items();
std::vector<std::string> constellation_items(std::span<const std::string> stored_constellations);

// The twelve user groups: the option field of the name (star_1 .. star_12) and the
// star field of the member flag (sel_2, sel_3, sel_2_1 .. sel_2_10), group 1 first.
inline constexpr std::array<std::string_view, 12> kStarGroupNameFields = {
    "star_1", "star_2", "star_3", "star_4",  "star_5",  "star_6",
    "star_7", "star_8", "star_9", "star_10", "star_11", "star_12"};
inline constexpr std::array<std::string_view, 12> kUserGroupFlags = {
    "sel_2",   "sel_3",   "sel_2_1", "sel_2_2", "sel_2_3", "sel_2_4",
    "sel_2_5", "sel_2_6", "sel_2_7", "sel_2_8", "sel_2_9", "sel_2_10"};

// One item of the catalogue editor's group list and the flag that marks its members.
struct CatalogueGroupItem {
    std::string text;
    std::string_view flag;
};
// The fifteen items: "Basic star zodiac stars" (in_zodiac), "Star Group stars in
// chart" (sel_1), the twelve user group names, "Excluded stars" (sel_4).
std::array<CatalogueGroupItem, 15> catalogue_group_items(const std::array<std::string, 12>& names);

// The fixed items of the star options' group lists.
inline constexpr std::string_view kNoStarGroup = "None";
inline constexpr std::string_view kBasicZodiacStarGroup = "Basic Star Zodiac stars";
inline constexpr std::string_view kChartStarGroup = "Star Group for charts";
inline constexpr std::string_view kAllStarsGroup = "All Stars";

// The sixteen items of a star options group list: "None", "Basic Star Zodiac stars",
// "Star Group for charts", the twelve user group names, "All Stars".
std::vector<std::string> star_group_list_items(const std::array<std::string, 12>& names);

// True when a user group name would read as one of the fixed items (letter case and
// surrounding blanks aside): such a group could never be chosen by its name.
bool is_fixed_star_group_name(std::string_view name);

// Whether a star belongs to the group a stored selection names: is_star_chosen, the
// one test of every star analysis and star listing.
bool star_group_selects(std::string_view selection, const StarGroupFlags& flags,
                        const std::array<std::string, 12>& names);

}  // namespace velmorak
