#pragma once
// What every prenatal drawing runs on: the chart inputs taken once, the birth chart
// at full precision, slot 0 stepped from the epoch at the coarse precision, and the
// refusal of a period too long to step through.

#include "common/event_time.h"
#include "display/prenatal_charts.h"

#include <cstdint>
#include <string_view>

namespace velmorak {

class PrenatalRun {
public:
    explicit PrenatalRun(PrenatalContext& context);

    // Slot 0 set to the epoch of the displayed event; false, with the message shown,
    // when the epoch lies more than 450 days before the event.
    bool prepare();

    // The displayed event at full precision; keeps its instant.
    void calculate_birth(std::int16_t with_motion);
    // The stepped slot 0 at the coarse precision of the samples.
    void calculate_sample();
    // Any slot at a precision level.
    void calculate(std::int16_t slot, std::int16_t level, std::int16_t with_motion);
    // Moves slot 0 on by the step.
    void step(const DateTimeParts& step);
    // True once the sample just calculated reaches the birth.
    bool at_or_past_birth() const;

    double birth_jde() const { return birth_jde_; }
    // Chart stars in the lists of the calculations.
    std::int16_t chart_star_count() const;
    // Bodies of the lemnicentric list (no chart stars or fixed points).
    int lemni_bodies() const;

    PrenatalContext& context;
    CalculationState& state;
    ChartInputs inputs;

private:
    double birth_te_ = 0.0;
    double birth_jde_ = 0.0;
};

// The bodies the graphs scale by, recognised by their glyph.
enum class PrenatalBody {
    other, sun, moon, earth, mercury, venus, mars, jupiter, saturn, uranus, neptune, pluto,
    chiron, juno, vesta, ceres, pallas,
};
PrenatalBody prenatal_body(std::string_view glyph);

}  // namespace velmorak
