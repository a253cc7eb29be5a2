#pragma once
// A biography run whose window and samples a test writes by hand: bodies moving in
// straight lines (or turning), stored charts at chosen longitudes, a one- or two-aspect
// set, and the detectors' context over them. Chart time and lifetime date are one.

#include "biography/detectors.h"
#include "biography/transit_like_kind.h"
#include "common/zodiac_setup.h"
#include "core/aspect_matrices.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/orbs.h"
#include "data/aspect_set.h"
#include "data/option_views.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace velmorak::testing {

inline double wrapped_radians(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    return d * kDegToRad;
}

struct AspectSpec {
    float angle;
    const char* digraph;
    float orb;  // for the Sun, Moon and planets; elements and stars get none
};

struct DetectorFixture {
    RecordingMessages messages;
    AspectSet aspects;
    AspectOrbTables orbs;
    ZodiacState zodiac;
    BiographyRun run;
    TransitLikeKind kind{2.0f};
    std::unique_ptr<DetectionContext> context;

    // The display list Sun, Moon, Mercury .. Pluto; the heliocentric list Earth,
    // Mercury .. Pluto; a window with sample 3 at day 1000.
    explicit DetectorFixture(int direction = 1, float step = 2.0f) {
        set_zodiac("Tropical", true, nullptr, zodiac);
        run.kind_code = 'T';
        run.geo_rows.count = run.geo_rows.list_rows = 10;
        for (int r = 1; r <= 10; ++r) {
            run.geo_rows.glyphs[r] = glyph_text(geo_glyphs_start[static_cast<std::size_t>(r)]);
            run.geo_rows.orb_classes[r] = static_cast<std::int16_t>(orb_class(run.geo_rows.glyphs[r], {}));
        }
        run.helio_rows.count = run.helio_rows.list_rows = 9;
        for (int r = 1; r <= 9; ++r) {
            run.helio_rows.glyphs[r] = glyph_text(helio_glyphs_start[static_cast<std::size_t>(r)]);
            run.helio_rows.orb_classes[r] = static_cast<std::int16_t>(orb_class(run.helio_rows.glyphs[r], {}));
        }
        run.window.direction = static_cast<std::int16_t>(direction);
        run.window.step = step;
        for (int k = 1; k <= 5; ++k) {
            run.window.times[k] = 1000.0 + (k - 3) * direction * static_cast<double>(step);
            run.window_lifetimes[k] = run.window.times[k];
        }
        set_aspects({{90.0f, "SQ", 0.8f}});
    }

    void set_aspects(const std::vector<AspectSpec>& specs) {
        aspects = AspectSet{};
        aspects.aspect_count = static_cast<std::int16_t>(specs.size());
        aspects.aspect_angles.assign(1, 0.0f);
        aspects.aspect_set_glyphs.assign(1, "");
        aspects.aspect_digraphs.assign(1, "");
        aspects.aspect_aspectogram.assign(1, 0);
        for (auto* v : {&aspects.orbs_sun, &aspects.orbs_moon, &aspects.orbs_planets, &aspects.orbs_elements,
                        &aspects.orbs_stars}) {
            v->assign(1, 0.0f);
        }
        for (const AspectSpec& s : specs) {
            aspects.aspect_angles.push_back(s.angle);
            aspects.aspect_set_glyphs.push_back(aspect_glyph(s.angle, 0.0));
            aspects.aspect_digraphs.push_back(s.digraph);
            aspects.aspect_aspectogram.push_back(1);
            aspects.orbs_sun.push_back(s.orb);
            aspects.orbs_moon.push_back(s.orb);
            aspects.orbs_planets.push_back(s.orb);
            aspects.orbs_elements.push_back(0.0f);
            aspects.orbs_stars.push_back(0.0f);
        }
        orbs = aspect_orb_tables(aspects);
        context.reset(new DetectionContext{run, kind, aspects, orbs, messages, zodiac, -1});
    }

    // Row r of a table: sample 3 at `at` degrees, moving `per_step` degrees a step
    // along the samples, wrapped into 0..360, plus a turn of `bend` degrees times the
    // square of the steps from sample 3 less `vertex`.
    static void move(SampleRow& row, double at, double per_step, double bend = 0.0, double vertex = 0.0) {
        for (int k = 1; k <= 5; ++k) {
            const double n = k - 3;
            row.set(k, wrapped_radians(at + per_step * n + bend * ((n - vertex) * (n - vertex) - vertex * vertex)));
        }
    }

    void select(const BiographyParameters& parameters) {
        run.parameters = parameters;
        const ListGlyphs display{run.geo_rows.count, run.geo_rows.glyphs.data()};
        const ListGlyphs helio{run.helio_rows.count, run.helio_rows.glyphs.data()};
        select_geo_pairs(run.pairs, parameters, display, {});
        select_helio_pairs(run.pairs, parameters, helio, {});
        select_geo_helio_pairs(run.pairs, parameters, display, helio, {});
    }

    std::vector<PhenomenonRecord>& rows() { return run.hits.rows; }
};

}  // namespace velmorak::testing
