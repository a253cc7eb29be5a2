#pragma once
// The pairs of the aspect listing: the bodies of its four frames (geocentric or
// Tychonic, geo/helio, heliocentric, lemnicentric) with their glyphs and labels, the
// user's ticks, and the walk that takes the ticked pairs in their fixed order and
// resumes a screen listing at the pair where it stopped.
//
// The pairs carry one running number: the geocentric pairs 1 to 171, the geocentric
// bodies of the geo/helio frame 172 to 190 (each with its 14 heliocentric partners,
// numbered 1 to 14 by the inner counter), the heliocentric pairs 191 to 281 and the
// lemnicentric pairs 282 to 386. The counters' pair_count names the pair at which a
// screen listing goes on (its line the geo/helio partner); 0 takes every ticked pair.

#include "listings/listing_rows.h"
#include "listings/pair_positions.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmorak {

enum class PairFrame { Geocentric, GeoHelio, Heliocentric, Lemnicentric };

// A body of a frame's list (a column of the geo/helio frame is a list of its own).
struct PairBody {
    std::string_view key;      // the body's part of its check boxes' names: "sun", "mercury" ...
    std::string_view caption;  // "Sun", "Mid Heaven" ...
    std::string glyph;
    std::string label;         // how the pages name it; the Tychonic label is worked out
};

// The lists in their order: the 19 geocentric bodies (labels with "GEO "), the 14
// heliocentric partners of the geo/helio frame, the 14 heliocentric and the 15
// lemnicentric bodies.
std::span<const PairBody> geocentric_bodies();
std::span<const PairBody> geo_helio_partners();
std::span<const PairBody> heliocentric_bodies();
std::span<const PairBody> lemnicentric_bodies();

// The label of a geocentric body in the Tychonic view ("HEM " instead of "GEO ").
std::string tychonic_label(const PairBody& body);

// "Aspect listing" or "Planetary separations listing".
enum class AspectListingKind { Separations, Aspects };

// The choices of the aspect pairs window. The kind and the grouping hold for the
// program's run; the ticks start clear at each opening.
struct AspectPairChoices {
    std::array<bool, 19> geo_1{}, geo_2{};
    std::array<bool, 19> gh_left{};
    std::array<bool, 14> gh_right{};
    std::array<bool, 14> hel_1{}, hel_2{};
    std::array<bool, 15> lem_1{}, lem_2{};
    bool geocentric = true;  // else the first frame is Tychonic ("Hermetic")
    AspectListingKind kind = AspectListingKind::Separations;
    bool grouped = false;

    void clear_ticks();
    bool aspects() const { return kind == AspectListingKind::Aspects; }
};

// One taken pair: its sides as the collection and the page writer need them.
struct TakenPair {
    std::int32_t number = 0;  // the pair's running number
    std::int32_t line = 0;    // the geo/helio partner, 1..14; 0 in the other frames
    std::string world_view;   // "Geocentric", "Tychonic", "Geo/Helio", "Heliocentric", "Lemnicentric"
    ListingSide first, second;
    std::string first_label, second_label;
    // True when the pair's end moves pair_count on; false for the geo/helio pairs,
    // whose end moves line on.
    bool advance = true;
};

// What the walk runs for each pair it takes: collect and sort when no rows of the
// pair are pending, then write; it sets stop when a screen page is finished.
class PairStep {
public:
    virtual ~PairStep() = default;
    virtual void run(const TakenPair& pair, bool& stop) = 0;
};

// The numbers of the pairs.
inline constexpr std::int32_t kGeocentricPairs = 171;
inline constexpr std::int32_t kLastGeoHelioBody = 190;
inline constexpr std::int32_t kLastHeliocentricPair = 281;
inline constexpr std::int32_t kLastPair = 386;

// The walk over the four frames in their order while stop stays clear. Each frame
// with its pairs in order: a pair is taken when its bodies are ticked in opposite
// columns and the resume test passes (pair_count is 0 or the pair's number); a pair
// not taken at the resume point moves the resume point on.
void walk_aspect_pairs(const AspectPairChoices& choices, ListingCounters& counters, PairStep& step, bool& stop);

// The running number of pair (i, j), 1-based positions with i < j, in a frame of n bodies.
std::int32_t pair_index(int n, int i, int j);

}  // namespace velmorak
