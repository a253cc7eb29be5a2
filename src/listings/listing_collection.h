#pragma once
// The walk every listing makes to collect one unit's rows: each event of the listing
// tables and, after an event with a stored epoch, that epoch, with the progress shown,
// the windows' events let run between events and the user's Cancel heard.

#include "core/date_text.h"
#include "listings/listing_events.h"
#include "listings/listing_host.h"
#include "listings/listing_rows.h"

#include <functional>

namespace velmorak {

// What one chart gives.
enum class ChartRow { added, none, left_out };

// Calls `chart` with each event of the listing tables and, after an event with a
// stored epoch, with that epoch, showing the progress and letting the windows' events
// run between events. A cancel by the host throws ListingCancelled. Returns how many
// stored events were left out as holding what an event may not (ListingEvents).
std::int64_t walk_events_and_epochs(ListingEvents& events, ListingHost& host,
                                    const std::function<void(const ChartSlotColumns&)>& chart);

// make_row fills the listing's columns of a chart's row; the event columns are filled
// here. A chart whose date cannot be written is left out, and so is a stored event that
// holds what an event may not: both are counted in the rows' left_out. A cancel by the host throws
// ListingCancelled, leaving the rows incomplete; a finished collection marks them
// complete (not yet sorted).
void collect_listing_rows(ListingEvents& events, ListingHost& host, const DateClockTextOptions& date_options,
                          const std::function<ChartRow(const ChartSlotColumns&, ListingRow&)>& make_row,
                          ListingRows& rows);

}  // namespace velmorak
