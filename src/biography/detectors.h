#pragma once
// The phenomenon detectors of a biography run. Each looks, inside the current sample
// window, for the moments of one kind of phenomenon and appends a row to the run's hit
// table for each: aspects becoming exact and pairs entering and leaving their orbs,
// recurrences of a pair's separation, ingresses into constellations, signs and birth
// houses, stations, and the eclipses collected for the run's span.
//
// Every detector searches the quantity's five samples with the window's searches, so
// it overwrites the window's values. A crossing counts in [sample 2, sample 4) along
// the run; the run calls the crossing detectors on every second step, so each moment
// is searched once. Before any sampling a search is dropped when its middle value,
// reduced to (-pi, pi], lies farther than pi/10 from zero: the full search could not
// accept it either.

#include "biography/biography_driver.h"
#include "core/date_span.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace velmorak {

struct AspectOrbTables;
struct AspectSet;
struct ZodiacState;
class Messages;

// A pair an aspect search looks at, with what every aspect's searches share.
struct AspectCandidate {
    std::int16_t i = 0;
    std::int16_t j = 0;
    std::int16_t class_i = 0;
    std::int16_t class_j = 0;
    int orb_category = 3;      // the edge orb: 1 Sun's, 2 Moon's, 3 planets'
    bool first_faster = true;  // D = P - Q; otherwise Q - P
    double middle = 0.0;       // P3 - Q3, reduced to (-pi, pi]
    double before = 0.0;       // its change from sample 2 to 3, reduced
    double after = 0.0;        // its change from sample 3 to 4, reduced
    double stored = 0.0;       // Q of a stored chart
};

struct DetectionContext {
    BiographyRun& run;
    const BiographyKind& kind;
    const AspectSet& aspects;
    const AspectOrbTables& orbs;
    Messages& messages;
    const ZodiacState& zodiac;
    // The option set's house direction: 0 lists house ingresses the other way round.
    std::int16_t house_direction = -1;
    // Room the aspect searches reuse from step to step.
    std::vector<AspectCandidate> aspect_candidates{};
    // The lemnicentric longitudes of the Sun and the Earth at a moment, for the branch
    // checks of the lemnicentric aspects; false when they cannot be had. Unset: the
    // branch rows are taken as they are.
    std::function<bool(double moment, double& sun, double& earth)> lemni_sun_earth{};
};

// True when both orb classes lie in 1..5 and the aspect set gives both classes a
// non-zero orb for aspect k (1..aspect_count).
bool aspect_is_active(const AspectSet& aspects, std::int16_t class_1, std::int16_t class_2, std::int16_t k);

// Aspects: "A" within the moving chart, "E" to the epoch chart, "B" to the radical
// chart, exact ("aspects" ticked) and at the orb edges ("orb": "AE", "AL", "SL", "SE").
void detect_geo_aspects(DetectionContext& context);
void detect_geo_helio_aspects(DetectionContext& context);
void detect_helio_geo_aspects(DetectionContext& context);
void detect_helio_aspects(DetectionContext& context);
void detect_helio_node_aspects(DetectionContext& context);
void detect_helio_perihelion_aspects(DetectionContext& context);

// Recurrences of a pair's separation: "RA" of the first sample set, "RE" of the epoch
// chart, "RB" of the radical chart; "F" the same separation, "R" the mirrored one.
void detect_geo_recurrences(DetectionContext& context);
void detect_geo_helio_recurrences(DetectionContext& context);
void detect_helio_geo_recurrences(DetectionContext& context);
void detect_helio_recurrences(DetectionContext& context);
void detect_helio_node_recurrences(DetectionContext& context);
void detect_helio_perihelion_recurrences(DetectionContext& context);

// Ingresses: "IC" the current zodiac's boundaries, "IS" the tropical signs, "IH" the
// radical chart's house cusps (nothing when that chart has no houses).
void detect_constellation_ingress(DetectionContext& context);
void detect_sign_ingress(DetectionContext& context);
void detect_house_ingress(DetectionContext& context);
void detect_helio_constellation_ingress(DetectionContext& context);
void detect_geo_helio_sign_ingress(DetectionContext& context);
void detect_geo_helio_house_ingress(DetectionContext& context);

// Stations "R" of the display list from its third row on; a station seen again on the
// next step is listed once.
void detect_stations(DetectionContext& context);

// The lemnicentric view. Every step, before its detectors: rows 3 and 4 of both
// lemnicentric sample tables follow the Sun of row 1 across a turn of its direction
// (row 3 continuous, row 4 half a turn on), rows 5 and 6 the Earth of row 2, and the
// run's lemni_flips say which of them turned inside the window.
void prepare_lemni_rows(DetectionContext& context);
// Stations "R" and ingresses into the current zodiac's signs "IC" of the planets' rows
// (7 on); recurrences "RA", "RE", "RB" of rows 1, 2 and 7 on; aspects "A", "E", "B" of
// rows 3 on, exact and at the orb edges, a branch row's crossing counting only where
// the body actually lies on that branch.
void detect_lemni_stations(DetectionContext& context);
void detect_lemni_constellation_ingress(DetectionContext& context);
void detect_lemni_recurrences(DetectionContext& context);
void detect_lemni_aspects(DetectionContext& context);

// The eclipses of the run's span that fall inside the current window.
void add_window_eclipses(DetectionContext& context);

// Fills the run's eclipse list over [from, to): all lunar eclipses in time order, then
// all solar ones; the first eclipse at or after `to` is kept too. Eclipses the
// planetary tables cannot serve (outside span) are left out.
void collect_eclipses(BiographyRun& run, CalculationState& state, const ChartInputs& inputs, double from,
                      double to, ServedSpan span);

}  // namespace velmorak
