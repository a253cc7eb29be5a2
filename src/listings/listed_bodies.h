#pragma once
// The bodies of the planetary listing and of the elements listing, in their fixed
// order, with the user's ticks and the walks that take the ticked bodies (or body and
// element pairs) in that order and resume a screen listing where it stopped.
//
// The planetary listing numbers its 48 bodies 1 to 48 (the counters' pair_count names
// the body a screen listing goes on with). The elements listing sets 33 aspecting
// bodies (pair_count) against 27 heliocentric elements (the counters' line): the
// ascending nodes of Mercury to Pallas and the perihelia of the Earth to Pallas.
// pair_count and line 0 take every ticked body and element (a printed listing).

#include "listings/listing_rows.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmorak {

struct CurrentOptionSet;

// The option of the listings' option set a body needs; the listing windows' check
// boxes of a body are enabled by the same test.
enum class BodyOption { none, moon_node, moon_peri, chiron, asteroids };
bool body_option_on(BodyOption option, const CurrentOptionSet& options);

// A body of a listing: where its longitude is found and how the pages name it.
struct ListedBody {
    std::string_view box;      // its check box: "geo_sun", "hel_earth", "moon_node" ...
    std::string_view caption;  // the box's caption
    std::string_view view;     // "Geocentric", "Heliocentric" or "Lemnicentric"
    std::string glyph;         // the glyph its view's list carries it under
    std::string label;         // the heading's name for it
    BodyOption option;
};

// A heliocentric element: the ascending node or the perihelion of a planet.
struct ListedElement {
    std::string_view box;      // "node_mars", "per_earth" ...
    std::string_view caption;
    bool node;                 // else the perihelion
    std::string planet_glyph;  // the planet's glyph in the heliocentric list
    std::string label;         // the node or apsides glyph, then the planet's
    BodyOption option;
};

// The 48 bodies of the planetary listing: the Ascendant, the Midheaven and 17
// geocentric bodies, 14 heliocentric and 15 lemnicentric ones.
std::span<const ListedBody> planetary_bodies();
// The 33 aspecting bodies of the elements listing: 19 geocentric, then the Earth and
// 13 heliocentric bodies.
std::span<const ListedBody> aspecting_bodies();
// The 27 elements: 13 nodes, then 14 perihelia.
std::span<const ListedElement> listed_elements();

inline constexpr std::int32_t kPlanetaryBodies = 48;
inline constexpr std::int32_t kAspectingBodies = 33;
inline constexpr std::int32_t kElements = 27;

// The ticks of the planetary listing window; clear at each opening.
struct PlanetaryChoices {
    std::array<bool, kPlanetaryBodies> bodies{};
    void clear_ticks() { bodies.fill(false); }
};

// The ticks of the elements listing window; clear at each opening.
struct ElementsChoices {
    std::array<bool, kAspectingBodies> bodies{};
    std::array<bool, kElements> elements{};
    void clear_ticks() {
        bodies.fill(false);
        elements.fill(false);
    }
};

// What a walk runs for the body (planetary) or pair (elements) it takes: collect and
// sort when no rows of it are kept, then write; stop is set when a screen page ends.
class BodyStep {
public:
    virtual ~BodyStep() = default;
    // number: 1-based in planetary_bodies() or aspecting_bodies(); element: 1-based in
    // listed_elements(), 0 in the planetary listing.
    virtual void run(std::int32_t number, std::int32_t element, bool& stop) = 0;
};

// The planetary bodies in order while stop stays clear. A body is taken when it is
// ticked, its option is on and pair_count is 0 or its number; a body not taken at the
// resume point moves the resume point to the next body.
void walk_planetary_bodies(const PlanetaryChoices& choices, const CurrentOptionSet& options,
                           ListingCounters& counters, BodyStep& step, bool& stop);

// The pairs in order: every ticked body with every ticked element, while stop stays
// clear. The resume point is pair_count (the body) and line (the element); one not
// taken moves on, and after the 27th element a screen walk goes on with the next body
// from its first element.
void walk_element_pairs(const ElementsChoices& choices, ListingCounters& counters, BodyStep& step, bool& stop);

}  // namespace velmorak
