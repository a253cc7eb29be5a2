/*
 * Builds the lists from which constellations and star groups are picked, and tests group names and
 * selections. The constellation list starts as a copy of the fixed names and takes in stored names
 * they lack; the two group lists set the same twelve user names between different fixed items. A
 * stored selection is plain text, so a name equal to a fixed item is detected here, and "None" is
 * settled before the star's flags are looked at.
 */
#include "stars/star_groups.h"

#include <algorithm>
#include <cctype>

namespace velmorak {

namespace {

// Spellings as the catalogue stores them ("Antila", "Bootes", "Corana Australis").
constexpr std::array<std::string_view, kFixedConstellationItems> kConstellations = {
    "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio", "Sagittarius", "Capricorn",
    "Aquarius", "Pisces",
    // The others, alphabetical.
    "Andromeda", "Antila", "Apus", "Aquila", "Ara", "Auriga", "Bootes", "Camelopardalis", "Canes Venatici",
    "Canis Major", "Canis Minor", "Carina", "Cassiopeia", "Centaurus", "Cepheus", "Cetus", "Chamaeleon",
    "Circinus", "Columba", "Coma Berenices", "Corana Australis", "Corona Borealis", "Corvus", "Crater", "Crux",
    "Cygnus", "Delphinus", "Dorado", "Draco", "Equuleus", "Eridanus", "Fornax", "Grus", "Hercules",
    "Horologium", "Hydra", "Hydrus", "Indus", "Lacerta", "Leo Minor", "Lepus", "Lupus", "Lynx", "Lyra", "Mensa",
    "Microscopium", "Monoceros", "Musca", "Norma", "Octans", "Ophiuchus", "Orion", "Pavo", "Pegasus",
    "Perseus", "Phoenix", "Pictor", "Piscis Austrinus", "Puppis", "Pyxis", "Reticulum", "Sagitta", "Sculptor",
    "Scutum", "Serpens", "Sextans", "Telescopium", "Triangulum", "Triangulum Australe", "Tucana",
    "Ursa Major", "Ursa Minor", "Vela", "Volans", "Vulpecula",
    // The catalogue sections.
    "Celestial Bodies", "Other Bright Stars", "Mega"};

constexpr std::size_t kFirstOther = 12;
// 90 - 3 = 87, the index of "Celestial Bodies"; the others fill indexes 12 to 86. The 3 has to
// follow the number of sections at the end of the table.
constexpr std::size_t kFirstSection = kFixedConstellationItems - 3;

bool less_ignoring_case(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for a negative char, hence the cast.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::span<const std::string_view> fixed_constellation_items() { return kConstellations; }

std::vector<std::string> constellation_items(std::span<const std::string> stored_constellations) {
    std::vector<std::string> items(kConstellations.begin(), kConstellations.end());
    std::size_t end_of_others = kFirstSection;
    for (const std::string& name : stored_constellations) {
        // The match is exact and also covers names added in earlier rounds, so a repeated name is
        // added once, while one that differs in letter case gets its own item.
        if (name.empty() || std::find(items.begin(), items.end(), name) != items.end()) continue;
        // "Argo" stops at "Auriga", the first later name, and goes in after "Ara". A name later
        // than all the others lands just before the sections. The iterators are taken anew each
        // round because insert can move the items.
        auto place = std::find_if(items.begin() + kFirstOther, items.begin() + static_cast<std::ptrdiff_t>(end_of_others),
                                  [&](const std::string& item) { return less_ignoring_case(name, item); });
        items.insert(place, name);
        ++end_of_others;
    }
    return items;
}

std::array<CatalogueGroupItem, 15> catalogue_group_items(const std::array<std::string, 12>& names) {
    std::array<CatalogueGroupItem, 15> items;
    items[0] = {"Basic star zodiac stars", "in_zodiac"};
    items[1] = {"Star Group stars in chart", "sel_1"};
    // names[0] becomes item 2 with flag "sel_2", names[11] item 13 with "sel_2_10".
    for (std::size_t k = 0; k < 12; ++k) items[k + 2] = {names[k], kUserGroupFlags[k]};
    items[14] = {"Excluded stars", "sel_4"};
    return items;
}

std::vector<std::string> star_group_list_items(const std::array<std::string, 12>& names) {
    std::vector<std::string> items{std::string(kNoStarGroup), std::string(kBasicZodiacStarGroup),
                                   std::string(kChartStarGroup)};
    items.insert(items.end(), names.begin(), names.end());
    items.emplace_back(kAllStarsGroup);
    return items;
}

bool is_fixed_star_group_name(std::string_view name) {
    // " all stars " is caught, but a doubled blank inside the name is not removed and makes it a
    // different name.
    const std::string_view n = trimmed(name);
    for (std::string_view fixed : {kNoStarGroup, kBasicZodiacStarGroup, kChartStarGroup, kAllStarsGroup})
        if (equals_ignoring_case(n, fixed)) return true;
    return false;
}

bool star_group_selects(std::string_view selection, const StarGroupFlags& flags,
                        const std::array<std::string, 12>& names) {
    // "None" is matched exactly and gives false without calling is_star_chosen.
    return selection != kNoStarGroup && is_star_chosen(selection, flags, names);
}

}  // namespace velmorak
