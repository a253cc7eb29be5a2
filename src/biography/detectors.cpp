#include "biography/detectors.h"

#include "common/zodiac_setup.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/eclipses.h"
#include "core/legacy_numeric.h"
#include "core/orbs.h"
#include "data/aspect_set.h"

#include <array>
#include <cmath>
#include <string_view>

namespace velmorak {

namespace {

// The pre-test of the zero search (|Y3| > pi/10 rejects), with room for the rounding
// of the unwrapping's whole turns.
constexpr double kRejectLimit = kPi / 10.0 + 1e-9;

// The change between two samples of a lemnicentric Sun or Earth row that counts as its
// direction turning over, in radians.
constexpr double kLemniTurn = 0.1;

// x brought into (-pi, pi].
double reduced(double x) {
    if (!(std::fabs(x) <= 3.0 * kTwoPi)) x = std::remainder(x, kTwoPi);
    while (x > kPi) x -= kTwoPi;
    while (x <= -kPi) x += kTwoPi;
    return x;
}

bool rejected(double middle) {
    return !(std::fabs(reduced(middle)) <= kRejectLimit);
}

// Both tests of the zero search before any sampling, for a quantity whose middle value
// less a term (an aspect angle with its orb) is given reduced, with its changes over the
// steps before and after the middle sample: the unwrapped middle value is the one turn
// of it within pi/10 of zero, and the samples beside it lie those changes away. A
// search is dropped only when all three lie clearly on one side of zero; the full
// search decides everything closer.
bool rejected_window(double middle_less_term, double before, double after) {
    double y3 = middle_less_term;
    if (!(std::fabs(y3) <= kRejectLimit)) {
        if (std::fabs(y3 - kTwoPi) <= kRejectLimit) {
            y3 -= kTwoPi;
        } else if (std::fabs(y3 + kTwoPi) <= kRejectLimit) {
            y3 += kTwoPi;
        } else {
            return true;
        }
    }
    constexpr double kClear = 1e-12;
    const double y2 = y3 - before;
    const double y4 = y3 + after;
    return (y2 > kClear && y3 > kClear && y4 > kClear) || (y2 < -kClear && y3 < -kClear && y4 < -kClear);
}

// The five samples of a quantity into the window, unwrapped, and the zero search.
template <typename Quantity>
bool search(SampleWindow& w, Quantity y, double& time, bool& rising) {
    for (int n = 1; n <= 5; ++n) w.values[static_cast<std::size_t>(n)] = y(n);
    unwrap_samples(w);
    bool found = false;
    find_zero_crossing(w, found, time, rising);
    return found;
}

// A body's interpolated longitude and motion mark at a time inside the window.
void body_at(SampleWindow& w, const SampleRow& row, double time, double& value, std::string& mark) {
    for (int n = 1; n <= 5; ++n) w.values[static_cast<std::size_t>(n)] = row.samples[static_cast<std::size_t>(n)];
    unwrap_samples(w);
    interpolate_window(w, time, value, mark);
}

PhenomenonRecord& add_row(DetectionContext& c) {
    ++c.run.phenomena_found;
    return add_phenomenon(c.run.hits);
}

struct Parts {
    bool a = false;
    bool e = false;
    bool b = false;
};

// Which comparisons a run of this kind asks for: within the moving chart (A), to the
// epoch chart (E), to the radical chart (B).
Parts comparison_parts(const BiographyRun& run) {
    const BiographyParameters& p = run.parameters;
    const char kind = run.kind_code;
    Parts parts;
    parts.a = (kind == 'B' && ticked(p.ab)) || (kind == 'T' && ticked(p.transit_transit)) ||
              (kind == 'P' && ticked(p.pr_progressed));
    parts.e = kind == 'B' && ticked(p.epoch_transits);
    parts.b = (kind == 'B' && ticked(p.birth_transits)) || (kind == 'T' && ticked(p.transit_event)) ||
              (kind == 'P' && ticked(p.pr_event));
    return parts;
}

// The heliocentric bodies, their nodes or their perihelia: the sample tables and the
// stored charts' arrays of each.
enum class HelioPart { bodies, nodes, perihelia };

struct HelioPartMembers {
    SampleTable<kHelioRows> SampleSet::*samples;
    std::array<double, kHelioRows + 1> StoredChart::*stored;
};

constexpr HelioPartMembers kHelioParts[] = {
    {&SampleSet::helio, &StoredChart::helio_longitudes},
    {&SampleSet::helio_nodes, &StoredChart::helio_nodes},
    {&SampleSet::helio_perihelia, &StoredChart::helio_perihelia},
};

const HelioPartMembers& helio_part(HelioPart part) {
    return kHelioParts[static_cast<std::size_t>(part)];
}

// ---- aspects ----------------------------------------------------------------------

enum class OrbRule {
    geo_pair,         // Sun orb for display position 1 on either side, else Moon for 2, else planets
    helio_by_first,   // by the first body's display position
    helio_by_second,  // by the second body's display position
    planets,          // the planets orb, whatever the bodies
    elements,         // the elements orb
    lemniscate,       // Sun orb for a Sun row (1, 3, 4) on either side, else planets
};

// One member of the aspect family: its two lists and what it records.
struct AspectMember {
    // First body i: rows first_from..first_count of the second sample set.
    int first_from = 1;
    int first_count = 0;
    const SampleRow* first = nullptr;
    const std::int16_t* first_classes = nullptr;
    const std::string* first_glyphs = nullptr;
    std::string_view first_suffix;
    // Second body j: rows second_from..moving_count of the first sample set (part A),
    // second_from..stored_count of the stored charts (parts E and B).
    int second_from = 1;
    int moving_count = 0;
    const SampleRow* moving = nullptr;
    int stored_count = 0;
    const std::int16_t* second_classes = nullptr;
    const std::string* second_glyphs = nullptr;
    std::string_view second_suffix;
    const double* epoch_values = nullptr;
    const double* radical_values = nullptr;
    // The stored marks of parts E and B (null: none), written only for the rows of
    // Mercury to Pluto.
    const std::string* epoch_marks = nullptr;
    const std::string* radical_marks = nullptr;
    int stored_marks_from = 3;
    int stored_marks_to = 10;
    // Part A writes the second body's interpolated mark from this row on; the first
    // body's mark is written from first_marks_from on.
    bool moving_marks = true;
    int moving_marks_from = 1;
    int first_marks_from = 1;
    // Lemnicentric rows: the Sun and Earth branch rows are checked against the bodies'
    // actual places before a hit is recorded, and parts E and B leave out the stored
    // rows 4 and 6 (they repeat rows 3 and 5).
    bool lemni_branches = false;
    OrbRule orb_rule = OrbRule::geo_pair;
    const PairMatrix* part_a_pairs = nullptr;
    const PairMatrix* stored_pairs = nullptr;
    Parts parts;
};

// One aspect of the set as the searches use it.
struct AspectTerms {
    double exact = 0.0;                    // a r
    bool both_sides = false;               // 0 < a < 180
    std::array<double, 4> orbs{};          // the edge orb by category 1..3 (degrees)
    std::uint8_t active_classes = 0;       // bit c: class c has a non-zero orb
};

std::uint8_t active_class_mask(const AspectSet& aspects, int k) {
    const auto orb = [&](const std::vector<float>& v) {
        return static_cast<std::size_t>(k) < v.size() ? v[static_cast<std::size_t>(k)] : 0.0f;
    };
    std::uint8_t mask = 0;
    const float by_class[6] = {0.0f, orb(aspects.orbs_sun), orb(aspects.orbs_moon), orb(aspects.orbs_planets),
                               orb(aspects.orbs_elements), orb(aspects.orbs_stars)};
    for (int c = 1; c <= 5; ++c) {
        if (by_class[c] != 0.0f) mask = static_cast<std::uint8_t>(mask | (1u << c));
    }
    return mask;
}

bool class_active(std::uint8_t mask, int c) {
    return c >= 1 && c <= 5 && ((mask >> c) & 1u) != 0;
}

AspectTerms aspect_terms(DetectionContext& c, OrbRule rule, int k, bool edges) {
    AspectTerms t;
    const double a = c.aspects.aspect_angles[static_cast<std::size_t>(k)];
    t.exact = a * kDegToRad;
    t.both_sides = a > 0.0 && a < 180.0;
    t.active_classes = active_class_mask(c.aspects, k);
    if (!edges) return t;
    const auto aspect = static_cast<std::int16_t>(k);
    // The orb functions give the same orb to every pair of a category.
    for (int category = 1; category <= 3; ++category) {
        const auto body = static_cast<std::int16_t>(category);
        float o = 0.0f;
        switch (rule) {
            case OrbRule::geo_pair: o = aspect_orb_geo(c.orbs, c.messages, "B", body, 3, aspect); break;
            case OrbRule::helio_by_first:
            case OrbRule::helio_by_second: o = aspect_orb_helio(c.orbs, c.messages, "B", body, aspect); break;
            case OrbRule::planets: o = aspect_orb_helio_default(c.orbs, c.messages, "B", aspect); break;
            case OrbRule::elements: o = aspect_orb_elements(c.orbs, c.messages, "B", aspect); break;
            case OrbRule::lemniscate:
                o = aspect_orb_lemniscate(c.orbs, c.messages, "B", static_cast<std::int16_t>(category == 1 ? 1 : 0), 0,
                                          aspect);
                break;
        }
        t.orbs[static_cast<std::size_t>(category)] = o;
    }
    return t;
}

int orb_category(OrbRule rule, int i, int j) {
    switch (rule) {
        case OrbRule::geo_pair:
            if (i == 1 || j == 1) return 1;
            if (i == 2 || j == 2) return 2;
            return 3;
        case OrbRule::helio_by_first: return i == 1 ? 1 : i == 2 ? 2 : 3;
        case OrbRule::helio_by_second: return j == 1 ? 1 : j == 2 ? 2 : 3;
        case OrbRule::lemniscate: {
            const auto sun_row = [](int r) { return r == 1 || r == 3 || r == 4; };
            return sun_row(i) || sun_row(j) ? 1 : 3;
        }
        default: return 3;
    }
}

std::string_view edge_qualifier(int search_number, bool rising) {
    if (search_number <= 2) return "";
    if (search_number <= 4) return rising ? "AE" : "AL";
    return rising ? "SL" : "SE";
}

void record_aspect(DetectionContext& c, const AspectMember& m, char part, const AspectCandidate& pair, int k,
                   double time, int search_number, bool rising) {
    SampleWindow& w = c.run.window;
    PhenomenonRecord& row = add_row(c);
    row.code.assign(1, part);
    row.time = time;
    body_at(w, m.first[pair.i], time, row.longitude_1, row.mark_1);
    if (pair.i < m.first_marks_from) row.mark_1.clear();
    row.name_1 = m.first_glyphs[pair.i];
    row.name_1 += m.first_suffix;
    row.lifetime_time = c.kind.lifetime_time(c.run, time, 0);
    if (part == 'A') {
        std::string mark;
        body_at(w, m.moving[pair.j], time, row.longitude_2, mark);
        if (m.moving_marks && pair.j >= m.moving_marks_from) row.mark_2 = mark;
    } else {
        row.longitude_2 = pair.stored;
        const std::string* marks = part == 'E' ? m.epoch_marks : m.radical_marks;
        if (marks != nullptr && pair.j >= m.stored_marks_from && pair.j <= m.stored_marks_to) {
            row.mark_2 = marks[pair.j];
        }
    }
    row.name_2 = m.second_glyphs[pair.j];
    row.name_2 += m.second_suffix;
    row.aspect_glyph = c.aspects.aspect_set_glyphs[static_cast<std::size_t>(k)];
    row.aspect_code = c.aspects.aspect_digraphs[static_cast<std::size_t>(k)];
    row.qualifier = edge_qualifier(search_number, rising);
}

// The lemnicentric branch checks of a crossing on the Sun or Earth rows 3 to 6: the
// second branch counts only in a window where the body turns over, and a crossing on
// a branch counts only when the body's actual place at that moment lies on it (within
// 0.1 radian of the branch's middle sample, either side).
bool branch_accepts(DetectionContext& c, const AspectMember& m, char part, const AspectCandidate& pair, double time) {
    if (!m.lemni_branches) return true;
    const LemniFlips& f = c.run.lemni_flips;
    const int i = pair.i;
    const int j = pair.j;
    if ((i == 4 && !f.sun_first) || (i == 6 && !f.earth_first)) return false;
    if (part == 'A' && ((j == 4 && !f.sun_second) || (j == 6 && !f.earth_second))) return false;
    if (!c.lemni_sun_earth) return true;
    const auto on_branch = [&](double moment, bool sun, double middle) {
        double actual_sun = 0.0;
        double actual_earth = 0.0;
        if (!c.lemni_sun_earth(moment, actual_sun, actual_earth)) return false;
        return std::fabs(signed_difference_rad(sun ? actual_sun : actual_earth, middle)) <= kLemniTurn;
    };
    const bool sun_i = i == 3 || i == 4;
    const bool earth_i = i == 5 || i == 6;
    const bool sun_j = j == 3 || j == 4;
    const bool earth_j = j == 5 || j == 6;
    if ((sun_i && f.sun_first) || (earth_i && f.earth_first)) {
        // The first table holds the instants of the lifetime dates unless both are one.
        const double t1 = c.run.compare_prenatal ? time : c.kind.lifetime_time(c.run, time, 0);
        if (!on_branch(t1, sun_i, m.first[i].samples[3])) return false;
    }
    if (part == 'A' && ((sun_j && f.sun_second) || (earth_j && f.earth_second))) {
        if (!on_branch(time, sun_j, m.moving[j].samples[3])) return false;
    }
    return true;
}

void run_aspect_part(DetectionContext& c, const AspectMember& m, char part, bool exact, bool edges,
                     std::vector<AspectCandidate>& candidates) {
    const PairMatrix& pairs = part == 'A' ? *m.part_a_pairs : *m.stored_pairs;
    const int second_count = part == 'A' ? m.moving_count : m.stored_count;
    const double* stored = part == 'E' ? m.epoch_values : m.radical_values;
    candidates.clear();
    for (int i = m.first_from; i <= m.first_count; ++i) {
        if (!m.first[i].complete()) continue;
        const auto& p = m.first[i].samples;
        for (int j = m.second_from; j <= second_count; ++j) {
            if (!pairs.pair(i, j)) continue;
            if (m.lemni_branches && part != 'A' && (j == 4 || j == 6)) continue;
            AspectCandidate cand;
            cand.i = static_cast<std::int16_t>(i);
            cand.j = static_cast<std::int16_t>(j);
            cand.class_i = m.first_classes[i];
            cand.class_j = m.second_classes[j];
            cand.orb_category = orb_category(m.orb_rule, i, j);
            if (part == 'A') {
                if (!m.moving[j].complete()) continue;
                const auto& q = m.moving[j].samples;
                cand.middle = reduced(p[3] - q[3]);
                cand.before = reduced((p[3] - p[2]) - (q[3] - q[2]));
                cand.after = reduced((p[4] - p[3]) - (q[4] - q[3]));
                // The faster body over the middle step comes first; equal motions take j.
                const double mi = std::fabs(signed_difference_rad(p[4], p[3]));
                const double mj = std::fabs(signed_difference_rad(q[4], q[3]));
                cand.first_faster = mi > mj;
            } else {
                cand.stored = stored[j];
                if (!std::isfinite(cand.stored)) continue;
                cand.middle = reduced(p[3] - cand.stored);
                cand.before = reduced(p[3] - p[2]);
                cand.after = reduced(p[4] - p[3]);
            }
            candidates.push_back(cand);
        }
    }
    if (candidates.empty()) return;

    SampleWindow& w = c.run.window;
    const int aspect_count = c.aspects.aspect_count;
    for (int k = 1; k <= aspect_count; ++k) {
        const AspectTerms t = aspect_terms(c, m.orb_rule, k, edges);
        if (t.active_classes == 0) continue;
        const double a = c.aspects.aspect_angles[static_cast<std::size_t>(k)];
        for (const AspectCandidate& pair : candidates) {
            if (!class_active(t.active_classes, pair.class_i) || !class_active(t.active_classes, pair.class_j)) continue;
            const SampleRow& first = m.first[pair.i];
            const SampleRow* moving = part == 'A' ? &m.moving[pair.j] : nullptr;
            const auto q = [&](int n) { return moving != nullptr ? moving->samples[static_cast<std::size_t>(n)] : pair.stored; };
            const auto p = [&](int n) { return first.samples[static_cast<std::size_t>(n)]; };
            double time = 0.0;
            bool rising = false;
            // Searches 1 and 2: P - Q = +a, and -a for an angle strictly between 0 and 180.
            if (exact) {
                for (int s = 1; s <= (t.both_sides ? 2 : 1); ++s) {
                    const double term = s == 1 ? t.exact : -t.exact;
                    if (rejected_window(pair.middle - term, pair.before, pair.after)) continue;
                    if (search(w, [&](int n) { return p(n) - q(n) - term; }, time, rising) &&
                        branch_accepts(c, m, part, pair, time)) {
                        record_aspect(c, m, part, pair, k, time, s, rising);
                    }
                }
            }
            if (!edges) continue;
            // Searches 3 to 6 on the separation D of the faster body from the slower:
            // the approach edges a - o and -(a + o), the separation edges a + o and -(a - o).
            const double o = t.orbs[static_cast<std::size_t>(pair.orb_category)];
            const bool forward = part != 'A' || pair.first_faster;
            const double d_middle = forward ? pair.middle : -pair.middle;
            const double d_before = forward ? pair.before : -pair.before;
            const double d_after = forward ? pair.after : -pair.after;
            const std::array<double, 7> terms = {0.0, 0.0, 0.0, (a - o) * kDegToRad, -((a + o) * kDegToRad),
                                                 (a + o) * kDegToRad, -((a - o) * kDegToRad)};
            for (int s = 3; s <= 6; ++s) {
                if ((s == 4 || s == 6) && !t.both_sides) continue;
                const double term = terms[static_cast<std::size_t>(s)];
                if (rejected_window(d_middle - term, d_before, d_after)) continue;
                const auto d = [&](int n) { return forward ? p(n) - q(n) : q(n) - p(n); };
                if (search(w, [&](int n) { return d(n) - term; }, time, rising) &&
                    branch_accepts(c, m, part, pair, time)) {
                    record_aspect(c, m, part, pair, k, time, s, rising);
                }
            }
        }
    }
}

void detect_aspect_member(DetectionContext& c, const AspectMember& m) {
    const bool exact = ticked(c.run.parameters.aspects);
    const bool edges = ticked(c.run.parameters.orb);
    if ((!exact && !edges) || c.aspects.aspect_count <= 0) return;
    std::vector<AspectCandidate>& candidates = c.aspect_candidates;
    if (m.parts.a) run_aspect_part(c, m, 'A', exact, edges, candidates);
    if (m.parts.e) run_aspect_part(c, m, 'E', exact, edges, candidates);
    if (m.parts.b) run_aspect_part(c, m, 'B', exact, edges, candidates);
}

constexpr char kNodeMark[] = {static_cast<char>(glyph_points_a[2]), '\0'};
constexpr char kApsisMark[] = {static_cast<char>(glyph_points_a[0]), '\0'};

// The members of the aspect family: the first body from the display or heliocentric
// list of the second sample set, the second from the display list or from the
// heliocentric bodies, nodes or perihelia, and what each records.
struct AspectMemberSpec {
    bool first_helio;
    std::string_view first_suffix;
    bool second_helio;
    HelioPart second_part;
    std::string_view second_suffix;
    int second_from;
    bool moving_marks;
    OrbRule orb_rule;
    PairMatrix PairMatrices::*within;
    PairMatrix PairMatrices::*between;
    // Within the moving chart only where the two sample sets differ, and never in a
    // progression.
    bool within_needs_two_sets;
};

constexpr AspectMemberSpec kAspectMembers[] = {
    // detect_geo_aspects
    {false, "", false, HelioPart::bodies, "", 1, true, OrbRule::geo_pair, &PairMatrices::geo_pairs_within,
     &PairMatrices::geo_pairs_between, false},
    // detect_geo_helio_aspects
    {false, "G", true, HelioPart::bodies, "H", 1, true, OrbRule::helio_by_first,
     &PairMatrices::geo_helio_pairs_within, &PairMatrices::geo_helio_pairs_between, false},
    // detect_helio_geo_aspects
    {true, "H", false, HelioPart::bodies, "G", 1, true, OrbRule::helio_by_second,
     &PairMatrices::helio_geo_pairs_within, &PairMatrices::helio_geo_pairs_between, true},
    // detect_helio_aspects
    {true, "", true, HelioPart::bodies, "", 1, false, OrbRule::planets, &PairMatrices::helio_pairs_within,
     &PairMatrices::helio_pairs_between, false},
    // detect_helio_node_aspects: the Earth has no node; every ticked pair, also inside one chart
    {true, "", true, HelioPart::nodes, kNodeMark, 2, true, OrbRule::elements, &PairMatrices::helio_pairs_between,
     &PairMatrices::helio_pairs_between, false},
    // detect_helio_perihelion_aspects
    {true, "", true, HelioPart::perihelia, kApsisMark, 1, true, OrbRule::elements,
     &PairMatrices::helio_pairs_within, &PairMatrices::helio_pairs_between, false},
};

AspectMember aspect_member(const BiographyRun& run, const AspectMemberSpec& spec) {
    AspectMember m;
    if (spec.first_helio) {
        m.first_count = run.helio_rows.count;
        m.first = run.lifetime_samples().helio.data();
        m.first_classes = run.helio_rows.orb_classes.data();
        m.first_glyphs = run.helio_rows.glyphs.data();
    } else {
        m.first_count = run.geo_rows.count;
        m.first = run.lifetime_samples().geo.data();
        m.first_classes = run.geo_rows.orb_classes.data();
        m.first_glyphs = run.geo_rows.glyphs.data();
    }
    m.first_suffix = spec.first_suffix;
    if (spec.second_helio) {
        const HelioPartMembers& members = helio_part(spec.second_part);
        m.moving_count = run.helio_rows.count;
        m.moving = (run.first.*members.samples).data();
        m.stored_count = run.helio_rows.count;
        m.second_classes = run.helio_rows.orb_classes.data();
        m.second_glyphs = run.helio_rows.glyphs.data();
        m.epoch_values = (run.epoch.*members.stored).data();
        m.radical_values = (run.radical.*members.stored).data();
    } else {
        m.moving_count = run.geo_rows.count;
        m.moving = run.first.geo.data();
        m.stored_count = run.pairs.paired_display_count;
        m.second_classes = run.geo_rows.orb_classes.data();
        m.second_glyphs = run.geo_rows.glyphs.data();
        m.epoch_values = run.epoch.longitudes.data();
        m.radical_values = run.radical.longitudes.data();
        m.epoch_marks = run.epoch.retrograde.data();
        m.radical_marks = run.radical.retrograde.data();
    }
    m.second_suffix = spec.second_suffix;
    m.second_from = spec.second_from;
    m.moving_marks = spec.moving_marks;
    m.orb_rule = spec.orb_rule;
    m.part_a_pairs = &(run.pairs.*(run.compare_prenatal ? spec.within : spec.between));
    m.stored_pairs = &(run.pairs.*spec.between);
    m.parts = comparison_parts(run);
    if (spec.within_needs_two_sets) {
        const char kind = run.kind_code;
        m.parts.a = (kind == 'B' && ticked(run.parameters.ab)) ||
                    (kind == 'T' && ticked(run.parameters.transit_transit) && !run.compare_prenatal);
    }
    return m;
}

// ---- recurrences ----------------------------------------------------------------

struct RecurrenceList {
    int from = 1;
    int count = 0;
    // Rows gap_from..gap_to take no part (the lemnicentric branch rows), and the
    // motion marks are written from marks_from on.
    int gap_from = 0;
    int gap_to = -1;
    int marks_from = 1;
    const SampleRow* lifetime = nullptr;  // second sample set
    const SampleRow* moving = nullptr;    // first sample set
    const std::string* glyphs = nullptr;
    std::string_view suffix;
    const double* epoch = nullptr;
    const double* radical = nullptr;
};

void record_recurrence(DetectionContext& c, std::string_view code, const RecurrenceList& first,
                       const RecurrenceList& second, int i, int j, double time, std::string_view sense) {
    SampleWindow& w = c.run.window;
    PhenomenonRecord& row = add_row(c);
    row.code = code;
    row.time = time;
    body_at(w, first.lifetime[i], time, row.longitude_1, row.mark_1);
    if (i < first.marks_from) row.mark_1.clear();
    row.name_1 = first.glyphs[i];
    row.name_1 += first.suffix;
    row.lifetime_time = c.kind.lifetime_time(c.run, time, 0);
    body_at(w, second.lifetime[j], time, row.longitude_2, row.mark_2);
    if (j < second.marks_from) row.mark_2.clear();
    row.name_2 = second.glyphs[j];
    row.name_2 += second.suffix;
    row.aspect_glyph = sense;
}

void detect_recurrence_member(DetectionContext& c, const RecurrenceList& first, const RecurrenceList& second,
                              const PairMatrix& pairs) {
    const BiographyRun& run = c.run;
    const BiographyParameters& p = run.parameters;
    const char kind = run.kind_code;
    const bool ra = !run.compare_prenatal && ((kind == 'B' && ticked(p.ab)) || (kind == 'T' && ticked(p.transit_transit)));
    const Parts parts = comparison_parts(run);
    SampleWindow& w = c.run.window;
    double time = 0.0;
    bool rising = false;

    // One block: "RA" against the first sample set, "RE" and "RB" against a stored
    // chart, the same separation ("F") and the mirrored one ("R").
    const auto block = [&](std::string_view code, const double* first_ref, const double* second_ref) {
        for (int i = first.from; i <= first.count; ++i) {
            if (i >= first.gap_from && i <= first.gap_to) continue;
            const SampleRow& u = first.lifetime[i];
            if (!u.complete()) continue;
            for (int j = second.from; j <= second.count; ++j) {
                if (j >= second.gap_from && j <= second.gap_to) continue;
                if (!pairs.pair(i, j)) continue;
                const SampleRow& v = second.lifetime[j];
                if (!v.complete()) continue;
                const auto uv = [&](int n) {
                    return u.samples[static_cast<std::size_t>(n)] - v.samples[static_cast<std::size_t>(n)];
                };
                if (first_ref == nullptr) {
                    const SampleRow& um = first.moving[i];
                    const SampleRow& vm = second.moving[j];
                    if (!um.complete() || !vm.complete()) continue;
                    const auto y = [&](int n) {
                        return uv(n) - um.samples[static_cast<std::size_t>(n)] + vm.samples[static_cast<std::size_t>(n)];
                    };
                    if (rejected(y(3))) continue;
                    if (search(w, y, time, rising)) record_recurrence(c, code, first, second, i, j, time, "F");
                    continue;
                }
                const double ei = first_ref[i];
                const double ej = second_ref[j];
                if (!std::isfinite(ei) || !std::isfinite(ej)) continue;
                const auto same = [&](int n) { return uv(n) - ei + ej; };
                const auto mirrored = [&](int n) { return uv(n) + ei - ej; };
                if (!rejected(same(3)) && search(w, same, time, rising)) {
                    record_recurrence(c, code, first, second, i, j, time, "F");
                }
                if (!rejected(mirrored(3)) && search(w, mirrored, time, rising)) {
                    record_recurrence(c, code, first, second, i, j, time, "R");
                }
            }
        }
    };
    if (ra) block("RA", nullptr, nullptr);
    if (parts.e) block("RE", first.epoch, second.epoch);
    if (parts.b) block("RB", first.radical, second.radical);
}

RecurrenceList geo_recurrence_list(const BiographyRun& run, std::string_view suffix) {
    RecurrenceList l;
    l.count = run.geo_rows.count;
    l.lifetime = run.lifetime_samples().geo.data();
    l.moving = run.first.geo.data();
    l.glyphs = run.geo_rows.glyphs.data();
    l.suffix = suffix;
    l.epoch = run.epoch.longitudes.data();
    l.radical = run.radical.longitudes.data();
    return l;
}

RecurrenceList helio_recurrence_list(const BiographyRun& run, HelioPart part, std::string_view suffix) {
    const HelioPartMembers& m = helio_part(part);
    RecurrenceList l;
    l.count = run.helio_rows.count;
    l.glyphs = run.helio_rows.glyphs.data();
    l.suffix = suffix;
    l.lifetime = (run.lifetime_samples().*m.samples).data();
    l.moving = (run.first.*m.samples).data();
    l.epoch = (run.epoch.*m.stored).data();
    l.radical = (run.radical.*m.stored).data();
    return l;
}

RecurrenceList lemni_recurrence_list(const BiographyRun& run) {
    RecurrenceList l;
    l.count = run.lemni_rows.count;
    l.gap_from = 3;
    l.gap_to = 6;
    l.marks_from = 7;
    l.lifetime = run.lifetime_samples().lemni.data();
    l.moving = run.first.lemni.data();
    l.glyphs = run.lemni_rows.glyphs.data();
    l.epoch = run.epoch.lemni_longitudes.data();
    l.radical = run.radical.lemni_longitudes.data();
    return l;
}

// The lemnicentric member of the aspect family: rows 3 on (the Sun and Earth by their
// branch rows), the Sun's orb for a Sun row, marks for the planets' rows only.
AspectMember lemni_aspect_member(const BiographyRun& run) {
    AspectMember m;
    m.first_from = 3;
    m.first_count = run.lemni_rows.count;
    m.first = run.lifetime_samples().lemni.data();
    m.first_classes = run.lemni_rows.orb_classes.data();
    m.first_glyphs = run.lemni_rows.glyphs.data();
    m.second_from = 3;
    m.moving_count = run.lemni_rows.count;
    m.moving = run.first.lemni.data();
    m.stored_count = run.lemni_rows.count;
    m.second_classes = run.lemni_rows.orb_classes.data();
    m.second_glyphs = run.lemni_rows.glyphs.data();
    m.epoch_values = run.epoch.lemni_longitudes.data();
    m.radical_values = run.radical.lemni_longitudes.data();
    m.epoch_marks = run.epoch.lemni_retrograde.data();
    m.radical_marks = run.radical.lemni_retrograde.data();
    m.stored_marks_from = 7;
    m.stored_marks_to = 14;
    m.moving_marks_from = 7;
    m.first_marks_from = 7;
    m.lemni_branches = true;
    m.orb_rule = OrbRule::lemniscate;
    m.part_a_pairs = run.compare_prenatal ? &run.pairs.lemni_pairs_within : &run.pairs.lemni_pairs_between;
    m.stored_pairs = &run.pairs.lemni_pairs_between;
    m.parts = comparison_parts(run);
    return m;
}

// ---- ingresses ------------------------------------------------------------------

enum class Boundary { constellation, sign, house };

std::string house_text(int house) {
    return house < 10 ? " " + std::to_string(house) : std::to_string(house);
}

// The rows' longitudes are referred to the true equinox (the display list) or to the
// mean equinox (heliocentric rows); tropical signs take off the zodiac offset of that frame.
enum class Frame { true_equinox, mean_equinox };

void detect_ingress_member(DetectionContext& c, std::string_view code, Boundary boundary, int from, int count,
                           const SampleRow* samples, const std::string* glyphs, std::string_view prefix,
                           const PairMatrix& flags, bool both_ways, Frame frame = Frame::mean_equinox) {
    BiographyRun& run = c.run;
    if (boundary == Boundary::house && !run.radical_has_houses) return;
    const SampleSet& set = run.lifetime_samples();
    const std::array<double, 6>& offsets =
        frame == Frame::true_equinox ? set.true_equinox_zodiac_offsets : set.zodiac_offsets;
    SampleWindow& w = run.window;
    double time = 0.0;
    bool rising = false;
    for (int j = 1; j <= 12; ++j) {
        double edge = 0.0;
        switch (boundary) {
            case Boundary::constellation:
                edge = static_cast<double>(c.zodiac.sign_boundaries[static_cast<std::size_t>(j)]) * kDegToRad;
                break;
            case Boundary::sign: edge = (30.0 * j - 30.0) * kDegToRad; break;
            case Boundary::house: edge = run.radical_house_cusps[static_cast<std::size_t>(j)]; break;
        }
        for (int t = from; t <= count; ++t) {
            if (!flags.watched(t)) continue;
            const SampleRow& s = samples[t];
            if (!s.complete()) continue;
            // Tropical signs: each sample's own zodiac offset taken off first.
            const auto y = [&](int n) {
                const double longitude = s.samples[static_cast<std::size_t>(n)];
                if (boundary == Boundary::sign) return (longitude - offsets[static_cast<std::size_t>(n)]) - edge;
                return longitude - edge;
            };
            if (rejected(y(3))) continue;
            if (!search(w, y, time, rising)) continue;
            PhenomenonRecord& row = add_row(c);
            body_at(w, s, time, row.longitude_1, row.mark_1);
            row.code = code;
            row.time = time;
            row.name_1 = prefix;
            row.name_1 += glyphs[t];
            row.lifetime_time = c.kind.lifetime_time(run, time, 0);
            if (boundary == Boundary::house) {
                row.to = house_text(j);
                row.from = house_text(j == 1 ? 12 : j - 1);
                if (c.house_direction == 0) std::swap(row.to, row.from);
            } else {
                row.to = glyph_text(sign_glyphs[static_cast<std::size_t>(j - 1)]);
                row.from = glyph_text(sign_glyphs[static_cast<std::size_t>(j == 1 ? 11 : j - 2)]);
            }
            row.qualifier = (!both_ways || rising) ? "TO" : "FROM";
        }
    }
}

bool in_order_window(double x, double start, double end) {
    return start <= end ? (start <= x && x < end) : (end < x && x <= start);
}

// Stations "R" of rows from..count whose column 0 of `flags` is set.
void detect_station_member(DetectionContext& c, int from, int count, const SampleRow* samples,
                           const std::string* glyphs, const PairMatrix& flags) {
    BiographyRun& run = c.run;
    SampleWindow& w = run.window;
    const double step = static_cast<double>(w.step);
    for (int t = from; t <= count; ++t) {
        if (!flags.watched(t)) continue;
        const SampleRow& s = samples[t];
        if (!s.complete()) continue;
        for (int n = 1; n <= 5; ++n) w.values[static_cast<std::size_t>(n)] = s.samples[static_cast<std::size_t>(n)];
        double time = 0.0;
        bool is_max = false;
        const auto r = static_cast<std::size_t>(t);
        if (!find_new_station(w, step, run.last_station_time[r], run.last_station_kind[r], time, is_max)) continue;
        PhenomenonRecord& row = add_row(c);
        interpolate_window(w, time, row.longitude_1, row.mark_1);
        row.code = "R";
        row.time = time;
        row.lifetime_time = c.kind.lifetime_time(run, time, 0);
        row.name_1 = glyphs[t];
        row.station = is_max ? "R" : "D";
    }
}

}  // namespace

bool aspect_is_active(const AspectSet& aspects, std::int16_t class_1, std::int16_t class_2, std::int16_t k) {
    const std::uint8_t mask = active_class_mask(aspects, k);
    return class_active(mask, class_1) && class_active(mask, class_2);
}

void detect_geo_aspects(DetectionContext& c) {
    detect_aspect_member(c, aspect_member(c.run, kAspectMembers[0]));
}

void detect_geo_helio_aspects(DetectionContext& c) {
    detect_aspect_member(c, aspect_member(c.run, kAspectMembers[1]));
}

void detect_helio_geo_aspects(DetectionContext& c) {
    detect_aspect_member(c, aspect_member(c.run, kAspectMembers[2]));
}

void detect_helio_aspects(DetectionContext& c) {
    detect_aspect_member(c, aspect_member(c.run, kAspectMembers[3]));
}

void detect_helio_node_aspects(DetectionContext& c) {
    detect_aspect_member(c, aspect_member(c.run, kAspectMembers[4]));
}

void detect_helio_perihelion_aspects(DetectionContext& c) {
    detect_aspect_member(c, aspect_member(c.run, kAspectMembers[5]));
}

void detect_geo_recurrences(DetectionContext& c) {
    const RecurrenceList geo = geo_recurrence_list(c.run, "");
    detect_recurrence_member(c, geo, geo, c.run.pairs.geo_pairs_within);
}

void detect_geo_helio_recurrences(DetectionContext& c) {
    detect_recurrence_member(c, geo_recurrence_list(c.run, "G"), helio_recurrence_list(c.run, HelioPart::bodies, "H"),
                             c.run.pairs.geo_helio_pairs_all);
}

void detect_helio_geo_recurrences(DetectionContext& c) {
    detect_recurrence_member(c, helio_recurrence_list(c.run, HelioPart::bodies, "H"), geo_recurrence_list(c.run, "G"),
                             c.run.pairs.helio_geo_pairs_within);
}

void detect_helio_recurrences(DetectionContext& c) {
    const RecurrenceList helio = helio_recurrence_list(c.run, HelioPart::bodies, "");
    detect_recurrence_member(c, helio, helio, c.run.pairs.helio_pairs_within);
}

void detect_helio_node_recurrences(DetectionContext& c) {
    RecurrenceList nodes = helio_recurrence_list(c.run, HelioPart::nodes, kNodeMark);
    nodes.from = 2;  // the Earth has no node
    detect_recurrence_member(c, helio_recurrence_list(c.run, HelioPart::bodies, ""), nodes,
                             c.run.pairs.helio_pairs_all);
}

void detect_helio_perihelion_recurrences(DetectionContext& c) {
    detect_recurrence_member(c, helio_recurrence_list(c.run, HelioPart::bodies, ""),
                             helio_recurrence_list(c.run, HelioPart::perihelia, kApsisMark),
                             c.run.pairs.helio_pairs_all);
}

void detect_constellation_ingress(DetectionContext& c) {
    const BiographyRun& run = c.run;
    detect_ingress_member(c, "IC", Boundary::constellation, 1, run.geo_rows.count, run.lifetime_samples().geo.data(),
                          run.geo_rows.glyphs.data(), "", run.pairs.geo_pairs_all, true);
}

void detect_sign_ingress(DetectionContext& c) {
    const BiographyRun& run = c.run;
    detect_ingress_member(c, "IS", Boundary::sign, 1, run.geo_rows.count, run.lifetime_samples().geo.data(),
                          run.geo_rows.glyphs.data(), "", run.pairs.geo_pairs_all, true, Frame::true_equinox);
}

void detect_house_ingress(DetectionContext& c) {
    const BiographyRun& run = c.run;
    detect_ingress_member(c, "IH", Boundary::house, 1, run.geo_rows.count, run.lifetime_samples().geo.data(),
                          run.geo_rows.glyphs.data(), "", run.pairs.geo_pairs_all, true);
}

void detect_helio_constellation_ingress(DetectionContext& c) {
    const BiographyRun& run = c.run;
    detect_ingress_member(c, "IC", Boundary::constellation, 1, run.helio_rows.count,
                          run.lifetime_samples().helio.data(), run.helio_rows.glyphs.data(), "",
                          run.pairs.helio_pairs_between, false);
}

void detect_geo_helio_sign_ingress(DetectionContext& c) {
    const BiographyRun& run = c.run;
    detect_ingress_member(c, "IS", Boundary::sign, 1, run.helio_rows.count, run.lifetime_samples().helio.data(),
                          run.helio_rows.glyphs.data(), "H", run.pairs.helio_geo_pairs_all, false);
}

void detect_geo_helio_house_ingress(DetectionContext& c) {
    const BiographyRun& run = c.run;
    detect_ingress_member(c, "IH", Boundary::house, 1, run.helio_rows.count, run.lifetime_samples().helio.data(),
                          run.helio_rows.glyphs.data(), "H", run.pairs.helio_geo_pairs_all, false);
}

void detect_stations(DetectionContext& c) {
    const BiographyRun& run = c.run;
    detect_station_member(c, 3, run.geo_rows.count, run.lifetime_samples().geo.data(), run.geo_rows.glyphs.data(),
                          run.pairs.geo_pairs_all);
}

void add_window_eclipses(DetectionContext& c) {
    BiographyRun& run = c.run;
    for (std::size_t i = 0; i < run.eclipse_list.size(); ++i) {
        const EclipseEntry& e = run.eclipse_list[i];
        if (run.compare_prenatal) {
            if (!in_order_window(e.time, run.window.times[2], run.window.times[4])) continue;
        } else if (!in_order_window(e.time, run.window_lifetimes[2], run.window_lifetimes[4])) {
            continue;
        }
        PhenomenonRecord& row = add_row(c);
        row.code = e.code;
        if (run.compare_prenatal) {
            row.time = e.time;
            row.lifetime_time = c.kind.lifetime_time(run, e.time, 0);
        } else {
            row.lifetime_time = e.time;
        }
        row.aspect_glyph = e.type;
        row.longitude_1 = e.sun_longitude;
        row.longitude_2 = e.moon_longitude;
    }
}

void collect_eclipses(BiographyRun& run, CalculationState& state, const ChartInputs& inputs, double from, double to,
                      ServedSpan span) {
    run.eclipse_list.clear();
    for (const bool lunar : {true, false}) {
        double t = from;
        while (t < to) {
            const EclipseResult result = next_eclipse(state, lunar, t);
            t = result.jd;
            if (!span.holds(t)) break;
            EclipseEntry entry;
            entry.code = lunar ? "M" : "S";
            entry.type = result.type;
            entry.time = t;
            double jd = t;
            calculate_positions(state, jd, inputs);
            entry.sun_longitude = state.position_lists.geo_longitudes[1];
            entry.moon_longitude = state.position_lists.geo_longitudes[2];
            run.eclipse_list.push_back(entry);
            t = t + 1.0;
        }
    }
}

void detect_lemni_constellation_ingress(DetectionContext& c) {
    const BiographyRun& run = c.run;
    detect_ingress_member(c, "IC", Boundary::constellation, 7, run.lemni_rows.count,
                          run.lifetime_samples().lemni.data(), run.lemni_rows.glyphs.data(), "",
                          run.pairs.lemni_pairs_between, true);
}

void detect_lemni_stations(DetectionContext& c) {
    const BiographyRun& run = c.run;
    detect_station_member(c, 7, run.lemni_rows.count, run.lifetime_samples().lemni.data(),
                          run.lemni_rows.glyphs.data(), run.pairs.lemni_pairs_all);
}

void detect_lemni_recurrences(DetectionContext& c) {
    const RecurrenceList lemni = lemni_recurrence_list(c.run);
    detect_recurrence_member(c, lemni, lemni, c.run.pairs.lemni_pairs_within);
}

void detect_lemni_aspects(DetectionContext& c) {
    detect_aspect_member(c, lemni_aspect_member(c.run));
}

}  // namespace velmorak
