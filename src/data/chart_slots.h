#pragma once
// The chart slots: the events the charts are calculated for.

namespace velmorak {

struct ChartSlots {
};

}  // namespace velmorak
