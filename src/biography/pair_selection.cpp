/*
 * Turns the ticked boxes of a run's parameters into matrices telling which transiting position is
 * paired with which partner. Each glyph of a list is matched against one table of body kinds,
 * which names the box to read and the lists the kind counts in. The selectors size their matrices
 * anew, then fill them with transiting positions as rows and partners as columns, both counted
 * from 1; column 0 marks a row whose body is ticked as transiting. Excluded pairs are cleared only
 * after the fill, which would otherwise set them again.
 */
#include "biography/pair_selection.h"

#include "core/constant_tables.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace velmorak {

namespace {

using Box = bool (*)(const BiographyParameters&);

// One kind of body the window offers: the glyphs it is recognised by, its transiting
// and partner boxes (null: none), and the lists it is looked for in.
struct BodyKind {
    std::array<GlyphCode, 4> glyphs;
    // Bounds the comparison in has_glyph, so the zero-filled rest of the glyph array can't match
    // anything.
    int glyph_count;
    Box transiting;
    Box partner;
    bool display_list;
    bool helio_list;
};

// The lambda captures nothing, so it converts to the plain function pointer Box, and a table row
// can name its parameter field directly.
#define VELMORAK_BOX(field) [](const BiographyParameters& p) { return ticked(p.field); }

// The last two flags are the display list and the heliocentric list: the Sun counts only in the
// first, the Earth only in the second. The four asteroids share one pair of boxes, so they are
// ticked together. The part of fortune has no transiting box and can only be a partner.
const BodyKind kBodyKinds[] = {
    {{glyph_bodies[0]}, 1, VELMORAK_BOX(t_sun), VELMORAK_BOX(c_sun), true, false},
    {{glyph_bodies[1]}, 1, VELMORAK_BOX(t_moon), VELMORAK_BOX(c_moon), true, false},
    {{glyph_bodies[10]}, 1, VELMORAK_BOX(t_earth), VELMORAK_BOX(c_earth), false, true},
    {{glyph_bodies[2]}, 1, VELMORAK_BOX(t_mercury), VELMORAK_BOX(c_mercury), true, true},
    {{glyph_bodies[3]}, 1, VELMORAK_BOX(t_venus), VELMORAK_BOX(c_venus), true, true},
    {{glyph_bodies[4]}, 1, VELMORAK_BOX(t_mars), VELMORAK_BOX(c_mars), true, true},
    {{glyph_bodies[5]}, 1, VELMORAK_BOX(t_jupiter), VELMORAK_BOX(c_jupiter), true, true},
    {{glyph_bodies[6]}, 1, VELMORAK_BOX(t_saturn), VELMORAK_BOX(c_saturn), true, true},
    {{glyph_bodies[7]}, 1, VELMORAK_BOX(t_uranus), VELMORAK_BOX(c_uranus), true, true},
    {{glyph_bodies[8]}, 1, VELMORAK_BOX(t_neptune), VELMORAK_BOX(c_neptune), true, true},
    {{glyph_bodies[9]}, 1, VELMORAK_BOX(t_pluto), VELMORAK_BOX(c_pluto), true, true},
    {{glyph_moon_nodes[0]}, 1, VELMORAK_BOX(t_node), VELMORAK_BOX(c_node), true, false},
    {{glyph_moon_apsides[0]}, 1, VELMORAK_BOX(t_perigee), VELMORAK_BOX(c_perigee), true, false},
    {{glyph_ascendant}, 1, VELMORAK_BOX(t_ascendant), VELMORAK_BOX(c_ascendant), true, false},
    {{glyph_midheaven}, 1, VELMORAK_BOX(t_mid_heaven), VELMORAK_BOX(c_mid_heaven), true, false},
    {{glyph_chiron}, 1, VELMORAK_BOX(t_chiron), VELMORAK_BOX(c_chiron), true, true},
    {{glyph_asteroids[0], glyph_asteroids[1], glyph_asteroids[2], glyph_asteroids[3]}, 4,
     VELMORAK_BOX(t_asteroids), VELMORAK_BOX(c_asteroids), true, true},
    {{glyph_part_of_fortune}, 1, nullptr, VELMORAK_BOX(c_parts), true, false},
};

#undef VELMORAK_BOX

bool has_glyph(const BodyKind& kind, const std::string& glyph) {
    // An empty or longer text is no single glyph code and matches no kind.
    if (glyph.size() != 1) return false;
    const auto code = static_cast<GlyphCode>(glyph[0]);
    for (int i = 0; i < kind.glyph_count; ++i) {
        if (kind.glyphs[static_cast<std::size_t>(i)] == code) return true;
    }
    return false;
}

bool looked_for(const BodyKind& kind, BodyList list) {
    switch (list) {
        case BodyList::display: return kind.display_list;
        case BodyList::helio: return kind.helio_list;
        // The lemnicentric list accepts a kind from either list, so both the Sun and the Earth are
        // found there.
        case BodyList::lemni: return kind.display_list || kind.helio_list;
    }
    return false;
}

void resize_side(std::initializer_list<PairMatrix*> matrices, int rows, int columns) {
    for (PairMatrix* m : matrices) m->resize(rows, columns);
}

// One family side: every transiting position of the row list against every partner
// position of the column list. same(t, p) tells a body with itself.
template <typename Same>
void fill_side(PairMatrix& within, PairMatrix& all, PairMatrix& between, const BiographyParameters& parameters,
               ListGlyphs rows, BodyList rows_list, ListGlyphs columns, BodyList columns_list,
               const ChartStarChoice& stars, Same same) {
    // With self ticked, the between matrix keeps only a body with itself; otherwise it takes every
    // ticked pair, as the all matrix does. For Mars and Venus ticked on both sides, self leaves
    // Mars-Mars and Venus-Venus in between, while within holds just the two mixed pairs.
    const bool self = ticked(parameters.self);
    for (int t = 1; t <= rows.count; ++t) {
        if (!ticked_as_transiting(parameters, rows.glyphs[t], rows_list)) continue;
        // Marked before any partner is looked at, so a transiting body keeps its column-0 mark
        // even when no partner is ticked.
        within.set(t, 0, -1);
        all.set(t, 0, -1);
        between.set(t, 0, -1);
        for (int p = 1; p <= columns.count; ++p) {
            if (!ticked_as_partner(parameters, columns.glyphs[p], columns_list, stars)) continue;
            const bool itself = same(t, p);
            if (!itself) within.set(t, p, -1);
            all.set(t, p, -1);
            if (!self || itself) between.set(t, p, -1);
        }
    }
}

void select_single_list(PairMatrix& within, PairMatrix& all, PairMatrix& between,
                        const BiographyParameters& parameters, ListGlyphs list, BodyList kind,
                        const ChartStarChoice& stars, bool apart_from_sun_and_earth_rows = false) {
    const int n = list.count;
    resize_side({&within, &all, &between}, n, n);
    fill_side(within, all, between, parameters, list, kind, list, kind, stars,
              [](int t, int p) { return t == p; });
    // The lemnicentric Sun and Earth rows and their branch rows form no pair among
    // themselves; their column-0 marks stay.
    if (apart_from_sun_and_earth_rows) {
        // The limit of 6 is cut to n because a shorter list has a smaller matrix. Starting p at 1
        // is what spares column 0.
        for (int t = 1; t <= std::min(n, 6); ++t) {
            for (int p = 1; p <= std::min(n, 6); ++p) {
                within.set(t, p, 0);
                all.set(t, p, 0);
                between.set(t, p, 0);
            }
        }
    }
    // Each unordered pair once: the order whose transiting body comes first stays.
    for (int t = 1; t <= n - 1; ++t) {
        // Only within is thinned; all and between keep both orders. With bodies 1 and 2 ticked on
        // both sides, (1, 2) stays and (2, 1) goes. If body 1 is ticked only as a partner, (1, 2)
        // was never set, so (2, 1) survives as the sole record of the pair.
        for (int p = t + 1; p <= n; ++p) {
            if (within.pair(t, p)) within.set(p, t, 0);
        }
    }
}

}  // namespace

void PairMatrix::resize(int rows, int columns) {
    rows_ = rows < 0 ? 0 : rows;
    columns_ = columns < 0 ? 0 : columns;
    // The extra row and column make room for index 0: 3 rows by 4 columns take 4 * 5 = 20 cells.
    // assign also zeroes every cell, so no pair of an earlier selection remains.
    cells_.assign(static_cast<std::size_t>(rows_ + 1) * static_cast<std::size_t>(columns_ + 1), 0);
}

bool ticked_as_transiting(const BiographyParameters& parameters, const std::string& glyph, BodyList list) {
    for (const BodyKind& kind : kBodyKinds) {
        if (kind.transiting != nullptr && looked_for(kind, list) && has_glyph(kind, glyph) &&
            kind.transiting(parameters)) {
            return true;
        }
    }
    return false;
}

bool ticked_as_partner(const BiographyParameters& parameters, const std::string& glyph, BodyList list,
                       const ChartStarChoice& stars) {
    for (const BodyKind& kind : kBodyKinds) {
        if (kind.partner != nullptr && looked_for(kind, list) && has_glyph(kind, glyph) &&
            kind.partner(parameters)) {
            return true;
        }
    }
    // Stars are matched by their whole glyph text, from index 1, whatever the list.
    // ticked_as_transiting has no such step, so the stars box never makes a row.
    if (ticked(parameters.c_stars) && stars.glyphs != nullptr) {
        for (int k = 1; k <= stars.count; ++k) {
            if (glyph == stars.glyphs[k]) return true;
        }
    }
    return false;
}

void select_geo_pairs(PairMatrices& pairs, const BiographyParameters& parameters, ListGlyphs display,
                      const ChartStarChoice& stars) {
    select_single_list(pairs.geo_pairs_within, pairs.geo_pairs_all, pairs.geo_pairs_between, parameters, display,
                       BodyList::display, stars);
    // select_geo_helio_pairs writes this count too, so it reflects whichever of the two ran last.
    pairs.paired_display_count = static_cast<std::int16_t>(display.count);
}

void select_helio_pairs(PairMatrices& pairs, const BiographyParameters& parameters, ListGlyphs helio,
                        const ChartStarChoice& stars) {
    select_single_list(pairs.helio_pairs_within, pairs.helio_pairs_all, pairs.helio_pairs_between, parameters,
                       helio, BodyList::helio, stars);
}

void select_lemni_pairs(PairMatrices& pairs, const BiographyParameters& parameters, ListGlyphs lemni,
                        const ChartStarChoice& stars) {
    select_single_list(pairs.lemni_pairs_within, pairs.lemni_pairs_all, pairs.lemni_pairs_between, parameters,
                       lemni, BodyList::lemni, stars, true);
}

void select_geo_helio_pairs(PairMatrices& pairs, const BiographyParameters& parameters, ListGlyphs display,
                            ListGlyphs helio, const ChartStarChoice& stars) {
    resize_side({&pairs.geo_helio_pairs_within, &pairs.geo_helio_pairs_all, &pairs.geo_helio_pairs_between},
                display.count, helio.count);
    // The second side is the transpose in shape: heliocentric rows against geocentric columns.
    resize_side({&pairs.helio_geo_pairs_within, &pairs.helio_geo_pairs_all, &pairs.helio_geo_pairs_between},
                helio.count, display.count);
    pairs.paired_display_count = static_cast<std::int16_t>(display.count);
    // A body with itself: the geocentric Sun and the heliocentric Earth, or the same
    // body (glyph) in both lists.
    const std::string sun = glyph_text(glyph_bodies[0]);
    const std::string earth = glyph_text(glyph_bodies[10]);
    // Takes the geocentric index first, whichever side is being filled.
    const auto counterparts = [&](int g, int h) {
        const std::string& geo_glyph = display.glyphs[g];
        const std::string& helio_glyph = helio.glyphs[h];
        return (geo_glyph == sun && helio_glyph == earth) || geo_glyph == helio_glyph;
    };
    fill_side(pairs.geo_helio_pairs_within, pairs.geo_helio_pairs_all, pairs.geo_helio_pairs_between, parameters,
              display, BodyList::display, helio, BodyList::helio, stars, counterparts);
    // fill_side passes the row index first, here the heliocentric one, so the lambda swaps the two
    // before asking counterparts. Neither side is thinned against the other: geocentric Mars to
    // heliocentric Venus and the reverse transit are separate entries.
    fill_side(pairs.helio_geo_pairs_within, pairs.helio_geo_pairs_all, pairs.helio_geo_pairs_between, parameters,
              helio, BodyList::helio, display, BodyList::display, stars,
              [&](int h, int g) { return counterparts(g, h); });
    // The Sun and the Earth are one body seen from two sides: never a pair.
    for (int g = 1; g <= display.count; ++g) {
        // Runs over all positions and clears the pair in both sides, with the indices swapped for
        // the second. Column 0 is untouched, so the Sun and the Earth can still pair with other
        // bodies.
        for (int h = 1; h <= helio.count; ++h) {
            if (display.glyphs[g] != sun || helio.glyphs[h] != earth) continue;
            for (PairMatrix* m : {&pairs.geo_helio_pairs_within, &pairs.geo_helio_pairs_all,
                                  &pairs.geo_helio_pairs_between}) {
                m->set(g, h, 0);
            }
            for (PairMatrix* m : {&pairs.helio_geo_pairs_within, &pairs.helio_geo_pairs_all,
                                  &pairs.helio_geo_pairs_between}) {
                m->set(h, g, 0);
            }
        }
    }
}

}  // namespace velmorak
