#pragma once
// What the planetary phenomena search looks for in its five-sample window: the bodies
// and body pairs the user ticked, turned into tables over the position list of the
// run's world view, and the detector that finds, in the current window, the exact
// aspects of the aspect set between those pairs, the passages of a body over the
// planets' nodes and perihelia (heliocentric), sign ingresses and stations.
//
// The left column of bodies chooses the bodies of every search, the right column only
// the second bodies of aspects. A pair (A, B) is searched as the longitude of A less
// that of B; two bodies ticked in both columns form both pairs, so each aspect
// between them is listed twice, once from each side. Boxes are matched to list
// entries by glyph, so the set-up does not depend on which optional bodies the
// calculation lists or in which order.

#include "core/chart_pipeline.h"
#include "ephemeris/ephemeris_samples.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {

struct AspectSet;

// The bodies of the two columns, from the top.
enum class PhenomenaBody : std::int8_t {
    sun,
    moon,
    mercury,
    venus,
    mars,
    jupiter,
    saturn,
    uranus,
    neptune,
    pluto,
    earth,
    node,
    perigee,
    chiron,
    vesta,
    juno,
    ceres,
    pallas,
    quaoar,
    sedna,
};
inline constexpr int kPhenomenaBodyCount = 20;

// The ticks of the two columns; `stars` is the right column's "Stars" (every chart
// star as a second body).
struct PhenomenaBodies {
    std::array<bool, kPhenomenaBodyCount> left{};
    std::array<bool, kPhenomenaBodyCount> right{};
    bool stars = false;

    bool& first(PhenomenaBody b) { return left[static_cast<std::size_t>(b)]; }
    bool& second(PhenomenaBody b) { return right[static_cast<std::size_t>(b)]; }
    bool first(PhenomenaBody b) const { return left[static_cast<std::size_t>(b)]; }
    bool second(PhenomenaBody b) const { return right[static_cast<std::size_t>(b)]; }
    bool either(PhenomenaBody b) const { return first(b) || second(b); }
};

// The glyph text a body's box is matched with.
std::string phenomena_body_glyph(PhenomenaBody body);
// Whether a world view's list can hold the body at all (the Moon only geocentric, the
// Earth not geocentric, the Sun not heliocentric, the Moon's node and perigee only
// geocentric).
bool phenomena_body_in_kind(PhenomenaBody body, SampleKind kind);

// The kinds of phenomenon searched.
struct PhenomenaSearch {
    bool aspects = true;
    bool ingresses = false;
    bool stations = false;
    bool nodes_apsides = false;
};

// The searched bodies and pairs over list entries 1..count of one world view.
class PhenomenaPairs {
public:
    void reset(int count);
    int count() const { return count_; }
    bool body(int a) const { return bodies_[static_cast<std::size_t>(a)] != 0; }
    bool pair(int a, int b) const { return pairs_[index(a, b)] != 0; }
    void set_body(int a) { bodies_[static_cast<std::size_t>(a)] = 1; }
    void set_pair(int a, int b) { pairs_[index(a, b)] = 1; }
    void clear_pair(int a, int b) { pairs_[index(a, b)] = 0; }

private:
    std::size_t index(int a, int b) const {
        return static_cast<std::size_t>(a) * static_cast<std::size_t>(count_ + 1) + static_cast<std::size_t>(b);
    }
    int count_ = 0;
    std::vector<std::uint8_t> bodies_;
    std::vector<std::uint8_t> pairs_;
};

// The pair set-up: `glyphs` are the entries 1..count of the run's list (element 0
// unused), `star_glyphs` the chart stars'. A body is never paired with itself, and the
// lemnicentric Sun and Earth are never paired with each other.
PhenomenaPairs prepare_phenomena_pairs(SampleKind kind, const PhenomenaBodies& bodies,
                                       const std::vector<std::string>& glyphs,
                                       const std::vector<std::string>& star_glyphs);

// One entry of the listing: its Julian day (UT), the phenomenon in chart-font
// characters and the positions of its bodies at that moment.
struct PhenomenaEntry {
    double date = 0.0;
    std::string text;
    std::string body1;
    std::string body2;
    // The longitudes the two texts give, radians (the second 0 without a second body).
    double longitude1 = 0.0;
    double longitude2 = 0.0;
};

// What the detector reads besides the window.
struct PhenomenaDetection {
    const AspectSet& aspects;
    // Entries 1..12: where the signs of the run's zodiac begin, degrees.
    const std::array<float, 13>& sign_boundaries;
    bool sign_mode = true;
    PhenomenaSearch search;
    // The positions of a phenomenon's bodies read from the window's interpolation (within
    // a fraction of a second of arc of a calculation at the moment, and far cheaper);
    // otherwise calculated at the moment. Entries of the Moon, Mercury and the Moon's
    // node and perigee, whose motion the window follows less closely, and the
    // lemnicentric ones (the Sun and the Earth flip inside a window) are always
    // calculated.
    bool interpolate_positions = true;
    // When set, a phenomenon whose body texts are calculated has only the parts of the
    // chart its bodies need calculated (the pipeline's own functions, so the values are
    // those of a whole chart); otherwise `calculate` gives the whole chart.
    std::function<const CalculationState&(double jd, const ChartParts& parts)> calculate_parts{};
};

// Searches the current window and appends every phenomenon found. Aspects, node and
// apsis passages and ingresses are searched when `search_crossings` is set (the run
// alternates it, each such search covering one step either side of the middle
// sample); stations on every window, each turning point listed once however many
// windows see it. `calculate` gives the positions at a phenomenon's moment for its
// body texts when they are not interpolated (the window is moved on with a fresh
// calculation afterwards).
void detect_phenomena(EphemerisSamples& samples, const PhenomenaPairs& pairs, const PhenomenaDetection& detection,
                      bool search_crossings, const PositionCalculation& calculate,
                      std::vector<PhenomenaEntry>& found);

}  // namespace velmorak
