/*
 * Holds the body lists of the four frames and walks their pairs in a fixed order, handing each
 * ticked one to a PairStep. One running number passes through walk_frame() and walk_geo_helio()
 * and counts pairs whether they are ticked or not, so a number names the same pair in each call.
 * The walk and the step share the counters: the walk moves the resume point past what is not
 * ticked, and the step is expected to move it past what it has finished. When the step sets stop,
 * the walk returns at once, and a later call counts from the start again until it meets the resume
 * point.
 */
#include "listings/aspect_pairs.h"

#include "core/constant_tables.h"

#include <algorithm>
#include <vector>

namespace velmorak {

namespace {

std::string g(GlyphCode code) { return glyph_text(code); }

// The glyphs of the bodies, as the position lists carry them.
const std::string kSun = g(glyph_bodies[0]), kMoon = g(glyph_bodies[1]), kMercury = g(glyph_bodies[2]),
                  kVenus = g(glyph_bodies[3]), kMars = g(glyph_bodies[4]), kJupiter = g(glyph_bodies[5]),
                  kSaturn = g(glyph_bodies[6]), kUranus = g(glyph_bodies[7]), kNeptune = g(glyph_bodies[8]),
                  kPluto = g(glyph_bodies[9]), kEarth = g(glyph_bodies[10]), kChiron = g(glyph_chiron),
                  kNode = g(glyph_moon_nodes[0]), kPerigee = g(glyph_moon_apsides[0]),
                  kCeres = g(glyph_ceres), kPallas = g(glyph_pallas), kVesta = g(glyph_vesta),
                  kJuno = g(glyph_juno), kAscendant = g(glyph_ascendant), kMidheaven = g(glyph_midheaven);

// The order is part of the numbering: a body's position selects its ticks in geo_1, geo_2 and
// gh_left and determines the pair numbers listed in kGeocentricSwapped. The glyph strings must
// stay defined above the lists, since such objects in one source file are initialised from top to
// bottom.
const std::vector<PairBody> kGeocentric = {
    {"asc", "Ascendant", kAscendant, "ASC"},
    {"mh", "Mid Heaven", kMidheaven, "MC"},
    {"sun", "Sun", kSun, kSun},
    {"moon", "Moon", kMoon, kMoon},
    {"mercury", "Mercury", kMercury, "GEO " + kMercury},
    {"venus", "Venus", kVenus, "GEO " + kVenus},
    {"mars", "Mars", kMars, "GEO " + kMars},
    {"jupiter", "Jupiter", kJupiter, "GEO " + kJupiter},
    {"saturn", "Saturn", kSaturn, "GEO " + kSaturn},
    {"uranus", "Uranus", kUranus, "GEO " + kUranus},
    {"neptune", "Neptune", kNeptune, "GEO " + kNeptune},
    {"pluto", "Pluto", kPluto, "GEO " + kPluto},
    {"node", "Moon's Node", kNode, kNode + kMoon},
    {"perigee", "Mn's Perigee", kPerigee, kPerigee + kMoon},
    {"chiron", "Chiron", kChiron, "GEO " + kChiron},
    {"vesta", "Vesta", kVesta, "GEO " + kVesta},
    {"juno", "Juno", kJuno, "GEO " + kJuno},
    {"ceres", "Ceres", kCeres, "GEO " + kCeres},
    {"pallas", "Pallas", kPallas, "GEO " + kPallas},
};

// A body's position, counted from 1, is the partner number kept in counters.line, and it also
// selects the tick in gh_right. The page writer wraps line after 14, so the length of this list
// and that limit must agree.
const std::vector<PairBody> kGeoHelioPartners = {
    {"earth", "Earth", kEarth, "EARTH"},
    {"mercury", "Mercury", kMercury, "HEL " + kMercury},
    {"venus", "Venus", kVenus, "HEL " + kVenus},
    {"mars", "Mars", kMars, "HEL " + kMars},
    {"jupiter", "Jupiter", kJupiter, "HEL " + kJupiter},
    {"saturn", "Saturn", kSaturn, "HEL " + kSaturn},
    {"uranus", "Uranus", kUranus, "HEL " + kUranus},
    {"neptune", "Neptune", kNeptune, "HEL " + kNeptune},
    {"pluto", "Pluto", kPluto, "HEL " + kPluto},
    {"chiron", "Chiron", kChiron, "HEL " + kChiron},
    {"vesta", "Vesta", kVesta, "HEL " + kVesta},
    {"juno", "Juno", kJuno, "HEL " + kJuno},
    {"ceres", "Ceres", kCeres, "HEL" + kCeres},
    {"pallas", "Pallas", kPallas, "HEL " + kPallas},
};

// The bodies and their order are those of kGeoHelioPartners, but some labels differ: the Earth is
// named by its glyph here and by a word there.
const std::vector<PairBody> kHeliocentric = {
    {"earth", "Earth", kEarth, kEarth},
    {"mercury", "Mercury", kMercury, "HEL " + kMercury},
    {"venus", "Venus", kVenus, "HEL " + kVenus},
    {"mars", "Mars", kMars, "HEL " + kMars},
    {"jupiter", "Jupiter", kJupiter, "HEL " + kJupiter},
    {"saturn", "Saturn", kSaturn, "HEL " + kSaturn},
    {"uranus", "Uranus", kUranus, "HEL " + kUranus},
    {"neptune", "Neptune", kNeptune, "HEL " + kNeptune},
    {"pluto", "Pluto", kPluto, "HEL " + kPluto},
    {"chiron", "Chiron", kChiron, "HEL " + kChiron},
    {"vesta", "Vesta", kVesta, "VESTA"},
    {"juno", "Juno", kJuno, "HEL " + kJuno},
    {"ceres", "Ceres", kCeres, "HEL " + kCeres},
    {"pallas", "Pallas", kPallas, "HEL " + kPallas},
};

// kLemnicentricRank is read by position in this list, so a body added or moved here needs the same
// change there and in the tick arrays.
const std::vector<PairBody> kLemnicentric = {
    {"sun", "Sun", kSun, "SUN"},
    {"earth", "Earth", kEarth, "EARTH"},
    {"mercury", "Mercury", kMercury, "MERCURY"},
    {"venus", "Venus", kVenus, "VENUS"},
    {"mars", "Mars", kMars, "MARS"},
    {"jupiter", "Jupiter", kJupiter, "JUPITER"},
    {"saturn", "Saturn", kSaturn, "SATURN"},
    {"uranus", "Uranus", kUranus, "URANUS"},
    {"neptune", "Neptune", kNeptune, "NEPTUNE"},
    {"pluto", "Pluto", kPluto, "PLUTO"},
    {"chiron", "Chiron", kChiron, "CHIRON"},
    {"vesta", "Vesta", kVesta, "VESTA"},
    {"juno", "Juno", kJuno, "JUNO"},
    {"ceres", "Ceres", kCeres, "CERES"},
    {"pallas", "Pallas", kPallas, "PALLAS"},
};

// The geocentric pairs whose later body of the list is the first side.
constexpr std::int32_t kGeocentricSwapped[] = {36,  37,  38,  111, 113, 114, 115, 116, 120, 121, 122, 123, 124, 125,
                                               126, 129, 130, 131, 132, 133, 134, 135, 137, 138, 139, 140, 141, 142,
                                               143, 144, 145, 146, 147, 148, 149, 150, 151, 162, 163, 164, 165};

// The side order of the heliocentric and lemnicentric pairs: the body of lower rank is
// the first side. Ranks by list position.
constexpr int kHeliocentricRank[] = {3, 1, 2, 4, 9, 11, 12, 13, 14, 10, 5, 6, 7, 8};
// The ranks within a table are all different, so each pair has one definite order.
constexpr int kLemnicentricRank[] = {3, 4, 1, 2, 5, 10, 12, 13, 14, 15, 11, 6, 7, 8, 9};

// The numbers are running pair numbers of the 19-body list. Number 36 is the pair (3, 4), Sun and
// Moon, because bodies 1 and 2 open 18 + 17 = 35 pairs; being listed, it takes the Moon as its
// first side.
bool geocentric_swapped(std::int32_t number) {
    return std::find(std::begin(kGeocentricSwapped), std::end(kGeocentricSwapped), number) !=
           std::end(kGeocentricSwapped);
}

// A two-column frame: its bodies, its ticks, its view and how the first side is chosen.
struct TwoColumnFrame {
    // The spans only refer to the lists and the tick arrays, which must outlive the walk.
    std::span<const PairBody> bodies;
    // Both columns need an entry for each body, as they are read by position without a bounds
    // check.
    std::span<const bool> column_1, column_2;
    std::string view;
    std::string world_view;
    bool tychonic = false;
    // True when body j (the later in the list) of pair (i, j) with that number is the first side.
    bool (*swapped)(std::int32_t number, int i, int j);
};

bool geocentric_swap(std::int32_t number, int, int) { return geocentric_swapped(number); }
// Positions count from 1 and the rank table from 0. For Earth and Mercury, i is 1 and j is 2; the
// ranks are 3 and 1, so Mercury becomes the first side.
bool heliocentric_swap(std::int32_t, int i, int j) { return kHeliocentricRank[j - 1] < kHeliocentricRank[i - 1]; }
bool lemnicentric_swap(std::int32_t, int i, int j) { return kLemnicentricRank[j - 1] < kLemnicentricRank[i - 1]; }

std::string label_of(const PairBody& body, bool tychonic) { return tychonic ? tychonic_label(body) : body.label; }

// Takes the ticked pairs of one frame; pair_counter is the number before its first pair.
void walk_frame(const TwoColumnFrame& frame, std::int32_t& pair_counter, ListingCounters& counters, PairStep& step,
                bool& stop) {
    const int n = static_cast<int>(frame.bodies.size());
    for (int i = 1; i < n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            // The number rises before any test, so unticked pairs use theirs up as well and the
            // numbers do not depend on the ticks.
            const std::int32_t number = ++pair_counter;
            const auto ticked = [](std::span<const bool> column, int k) { return column[static_cast<std::size_t>(k - 1)]; };
            // Both directions are tried, so it does not matter which of the two bodies is ticked
            // in which column. Two bodies ticked only in the same column form no pair.
            const bool crossed = (ticked(frame.column_1, i) && ticked(frame.column_2, j)) ||
                                 (ticked(frame.column_2, i) && ticked(frame.column_1, j));
            if (crossed && (counters.pair_count == number || counters.pair_count == 0)) {
                const bool swap = frame.swapped(number, i, j);
                const PairBody& first = frame.bodies[static_cast<std::size_t>((swap ? j : i) - 1)];
                const PairBody& second = frame.bodies[static_cast<std::size_t>((swap ? i : j) - 1)];
                TakenPair pair;
                pair.number = number;
                pair.world_view = frame.world_view;
                pair.first = {frame.view, first.glyph};
                pair.second = {frame.view, second.glyph};
                pair.first_label = label_of(first, frame.tychonic);
                pair.second_label = label_of(second, frame.tychonic);
                // If the step returns with stop clear on a screen listing, the pair had no rows
                // left and the page writer has already raised pair_count to the next number, which
                // the following pair then matches.
                step.run(pair, stop);
                if (stop) return;
            } else if (counters.pair_count == number) {
                // The resume point rests on a pair that is not ticked, so it moves on one pair at
                // a time until a ticked one is met. Without this no later pair would match.
                counters.pair_count = number + 1;
            }
        }
    }
}

void walk_geo_helio(const AspectPairChoices& choices, std::int32_t& pair_counter, ListingCounters& counters,
                    PairStep& step, bool& stop) {
    for (std::size_t b = 0; b < kGeocentric.size(); ++b) {
        // One number covers a geocentric body with all its partners; the partner is told apart by
        // counters.line alone.
        const std::int32_t number = ++pair_counter;
        if (!(choices.gh_left[b] && (counters.pair_count == number || counters.pair_count == 0))) {
            // Only pair_count moves on here; line keeps its value for the next body.
            if (counters.pair_count == number) counters.pair_count = number + 1;
            continue;
        }
        for (std::int32_t p = 1; p <= static_cast<std::int32_t>(kGeoHelioPartners.size()); ++p) {
            const PairBody& partner = kGeoHelioPartners[static_cast<std::size_t>(p - 1)];
            // A line of 0 takes each ticked partner, as a pair_count of 0 does for the bodies.
            if (choices.gh_right[static_cast<std::size_t>(p - 1)] && (counters.line == 0 || counters.line == p)) {
                TakenPair pair;
                pair.number = number;
                pair.line = p;
                pair.world_view = "Geo/Helio";
                pair.first = {"Geocentric", kGeocentric[b].glyph};
                pair.second = {"Heliocentric", partner.glyph};
                pair.first_label = kGeocentric[b].label;
                pair.second_label = partner.label;
                pair.advance = false;
                step.run(pair, stop);
                if (stop) return;
            } else if (counters.line == p) {
                // With only partner 3 ticked and line at 1, the line goes to 2, then 3, and the
                // partner is taken. If its page stops the walk with line at 4, the next call moves
                // line from 4 up to 15 and then leaves the loop.
                counters.line = p + 1;
            }
        }
        // After the last partner a counting line stands at 15, so it returns to 1 and the next
        // geocentric body is due. A line of 0 does not count, and both counters are then left
        // alone.
        if (counters.line > 0) {
            counters.line = 1;
            ++counters.pair_count;
        }
    }
}

}  // namespace

std::span<const PairBody> geocentric_bodies() { return kGeocentric; }
std::span<const PairBody> geo_helio_partners() { return kGeoHelioPartners; }
std::span<const PairBody> heliocentric_bodies() { return kHeliocentric; }
std::span<const PairBody> lemnicentric_bodies() { return kLemnicentric; }

// Only labels that begin with the prefix change: "GEO " is four characters long, and what follows
// it is kept. Labels such as "ASC" or the bare glyph of the Sun come back as they are.
std::string tychonic_label(const PairBody& body) {
    if (body.label.starts_with("GEO ")) return "HEM " + body.label.substr(4);
    return body.label;
}

// Only the ticks are reset; the choice of the first frame, the kind and the grouping keep their
// values.
void AspectPairChoices::clear_ticks() {
    geo_1.fill(false);
    geo_2.fill(false);
    gh_left.fill(false);
    gh_right.fill(false);
    hel_1.fill(false);
    hel_2.fill(false);
    lem_1.fill(false);
    lem_2.fill(false);
}

// The first term counts the pairs opened by the bodies before i; its product is always even, so
// the halving loses nothing. For n = 14 and the pair (3, 5) it is 2 * 25 / 2 = 25, and 2 more
// gives 27. The result counts within the frame, not from the start of the walk.
std::int32_t pair_index(int n, int i, int j) { return (i - 1) * (2 * n - i) / 2 + (j - i); }

void walk_aspect_pairs(const AspectPairChoices& choices, ListingCounters& counters, PairStep& step, bool& stop) {
    stop = false;
    // Counting starts afresh in each call and runs on through the frames, so their order and the
    // lengths of their lists fix the numbers: 171, then 19 more to 190, 91 more to 281 and 105
    // more to 386.
    std::int32_t pair_counter = 0;
    const std::string first_view = choices.geocentric ? "Geocentric" : "Tychonic";
    // The Tychonic view uses the same bodies, ticks and numbers as the geocentric one; only the
    // view name and the labels differ.
    walk_frame({kGeocentric, choices.geo_1, choices.geo_2, first_view, first_view, !choices.geocentric,
                geocentric_swap},
               pair_counter, counters, step, stop);
    // The counters may already name a pair of the next frame. After pair 171, pair_count is 172,
    // and without this return the geo/helio walk could go on to write over the page still on show.
    if (stop) return;
    walk_geo_helio(choices, pair_counter, counters, step, stop);
    if (stop) return;
    walk_frame({kHeliocentric, choices.hel_1, choices.hel_2, "Heliocentric", "Heliocentric", false,
                heliocentric_swap},
               pair_counter, counters, step, stop);
    if (stop) return;
    walk_frame({kLemnicentric, choices.lem_1, choices.lem_2, "Lemnicentric", "Lemnicentric", false,
                lemnicentric_swap},
               pair_counter, counters, step, stop);
}

}  // namespace velmorak
