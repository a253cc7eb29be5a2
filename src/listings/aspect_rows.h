#pragma once
// The rows of one pair of the aspect listing: for every event of the listing tables
// and every stored epoch, the separation of the pair's two sides, and in an aspect
// listing only the charts in which they form an aspect of the aspect set within orb.

#include "core/calculation_state.h"
#include "core/date_text.h"
#include "listings/listing_events.h"
#include "listings/listing_host.h"
#include "listings/listing_rows.h"
#include "listings/pair_positions.h"

#include <cstdint>

namespace velmorak {

struct AspectSet;

// The choices a pair's rows are collected under.
struct AspectRowSettings {
    bool aspects = false;   // "Aspect listing": charts with an aspect, with the aspect columns
    bool grouped = false;   // with aspects: ordered by aspect, the most exact first
    bool sign_mode = true;  // positions as degrees within a sign
    DateClockTextOptions date_options;
};

// The aspect a separation forms: the first of the set within its orb, tried at the
// separation and at the separation less a turn.
struct AspectMatch {
    int aspect = 0;          // 1 .. aspect_count; 0 when none
    float deviation = 0.0f;  // degrees from the exact aspect
    bool across_zero = false;  // a conjunction reached from just below 360 degrees
};

// Which orbs the pair takes: the Sun's when either side is the Sun, else the Moon's
// when either is the Moon, else the planets'.
enum class OrbClass { Sun, Moon, Planets };
OrbClass orb_class(const std::string& first_glyph, const std::string& second_glyph);

AspectMatch match_aspect(double separation_degrees, const AspectSet& aspects, OrbClass orbs);

// The approach mark: glyph 237 when the separation moves toward the exact aspect,
// 236 when away from it; ' ' when either side does not move (an angle).
char approach_mark(float deviation, double first_motion, double second_motion);

// Fills a row's pair columns (not the event's) from the two sides. False when an
// aspect listing keeps no row for the chart.
bool make_aspect_row(const SideValues& first, const SideValues& second, OrbClass orbs, const AspectSet& aspects,
                     const AspectRowSettings& settings, ListingRow& row);

// Collects the pair's rows in collection order (table by table, each event followed
// by its epoch) into rows, counting the charts left out. The rows are sorted
// afterwards by the caller. A cancel by the host throws ListingCancelled, leaving rows
// incomplete.
void collect_pair_rows(ListingEvents& events, PairCalculator& calculator, CalculationState& state,
                       const AspectSet& aspects, const AspectRowSettings& settings, ListingHost& host,
                       ListingRows& rows);

}  // namespace velmorak
