#pragma once
// One body's longitude and retrograde mark in a chart, and optionally the longitude
// of a heliocentric element (a planet's ascending node or perihelion), calculated for
// what they read and nothing more.
//
// The chart is the chart pipeline's, asked for the parts the body and the element need
// (chart_parts_for, and the planets' nodes and perihelia for an element); the pass one
// minute later runs only for a body whose retrograde mark can show (a geocentric or
// lemnicentric planet, Chiron or asteroid). So every value equals the whole chart's.

#include "core/calculation_state.h"
#include "core/chart_pipeline.h"
#include "listings/pair_positions.h"

#include <optional>
#include <string>

namespace velmorak {

// A heliocentric element: the planet's glyph in the heliocentric list, node or perihelion.
struct ElementSide {
    std::string planet_glyph;
    bool node = true;
};

struct BodyValues {
    double longitude = 0.0;      // radians, in the listing zodiac
    char retrograde = ' ';       // 'R' or ' '
    double element = 0.0;        // the element's longitude, radians (with an element)
    double zodiac_offset = 0.0;  // the chart's zodiac offset, radians
};

// True when the body's list carries a retrograde mark for it: a geocentric or
// lemnicentric body other than the angles, the Sun, the Moon, the Earth and the
// Moon's node and perigee.
bool body_may_be_retrograde(const ListingSide& body);

class BodyCalculator {
public:
    // inputs: the chart inputs of the listing's option set; their world view (the
    // body's) and parts are set here.
    BodyCalculator(const ChartInputs& inputs, ListingSide body, std::optional<ElementSide> element = std::nullopt);
    BodyCalculator(const BodyCalculator&) = delete;
    BodyCalculator& operator=(const BodyCalculator&) = delete;

    // False when the chart leaves the body or the element out: not in its list (an
    // option off, a table that does not serve the date), Uranus to Pluto outside their
    // table, or the event's fields cannot be calculated.
    bool calculate(CalculationState& state, const ChartSlotColumns& slot, BodyValues& values) const;

    const ListingSide& body() const { return body_; }

private:
    ListingSide body_;
    std::optional<ElementSide> element_;
    ChartInputs inputs_;
    bool motion_ = false;
};

}  // namespace velmorak
