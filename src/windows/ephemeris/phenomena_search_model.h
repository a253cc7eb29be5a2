#pragma once
// The rules of the window "PLANETARY PHENOMENA" where a phenomena listing is set up:
// which body and search boxes the chosen world view offers (and Chiron and the
// asteroids only for runs from 1489 on, where their tables serve), the check DISPLAY
// and PRINT run before anything starts, and the request a run takes from the fields
// as they stand when it starts.

#include "ephemeris/phenomena_run.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmorak {

inline constexpr const char* kPhenomenaCaption = "PLANETARY PHENOMENA";
inline constexpr const char* kPhenomenaExplanation =
    "Aspects are displayed between the planets selected on the left with those on the right. Other phenomena "
    "only use the planets selected on the left.";

// The fields; as the window is first loaded: 2005 to 2010, Gregorian, geocentric, the
// aspects searched, no body ticked.
struct PhenomenaSearchFields {
    std::string start = "2005";
    std::string end_year = "2010";
    std::string gj = "G";
    PhenomenaView view = PhenomenaView::geocentric;
    std::string aspects;
    PhenomenaSearch search;
    PhenomenaBodies bodies;
};

// Which controls can be used.
struct PhenomenaEnabled {
    std::array<bool, kPhenomenaBodyCount> bodies{};  // both columns alike
    bool stations = true;
    bool nodes_apsides = false;
    // The body frame, the search kinds, the aspect set and the two explanations.
    bool choices = true;

    PhenomenaEnabled() { bodies.fill(true); }
    bool body(PhenomenaBody b) const { return bodies[static_cast<std::size_t>(b)]; }
};

// The world view's rules, then the start-year rule: a body the view has no place for
// is disabled and unticked in both columns, and so is a search it does not offer
// (stations only geocentric and lemnicentric, node and apsis passages only
// heliocentric); the eclipses leave every tick and disable the body and search
// frames and the aspect set. Before 1489 Chiron and the four asteroids are disabled
// and unticked and `minor_bodies` is false; from 1489 on they are enabled again,
// their ticks untouched.
void which_planets(PhenomenaSearchFields& fields, PhenomenaEnabled& enabled, bool& minor_bodies);

// Unticks every body of both columns.
void clear_planets(PhenomenaSearchFields& fields);

// The first fault of the fields, with its message, title and the field to go back to.
struct PhenomenaFault {
    enum class Field : std::uint8_t { start, end_year, aspects };
    std::string text;
    std::string title;
    Field focus = Field::start;
};
std::optional<PhenomenaFault> phenomena_ok(const PhenomenaSearchFields& fields);

// The request of a run (the years read as numbers rounded to whole ones, "G" for the
// Gregorian calendar and "J" for any other text).
PhenomenaRequest phenomena_request(const PhenomenaSearchFields& fields);

}  // namespace velmorak
