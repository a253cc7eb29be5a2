/*
 * Sets a run to go forward with time ratio 1 and prenatal comparison on, then starts its period at
 * the radical chart's moment.
 */
#include "biography/transit_like_kind.h"

namespace velmorak {

bool TransitLikeKind::prepare_run(BiographyRun& run, BiographyContext& context) {
    (void)context;
    run.window.direction = 1;
    run.compare_prenatal = true;
    run.prenatal_mode = 2;
    run.time_ratio = 1.0;
    return true;
}

void TransitLikeKind::after_radical_chart(BiographyRun& run, BiographyContext& context) {
    (void)context;
    run.period_start = run.radical_julian_day;
}

}  // namespace velmorak
