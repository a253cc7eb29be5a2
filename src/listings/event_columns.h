#pragma once
// The columns every listing writes from the event itself: the event's kind with its
// version mark, the person's name and the date; and the version marks, which take
// the Ascendant and Midheaven out of an event's rows.

#include "core/chart_pipeline.h"
#include "core/date_text.h"
#include "listings/listing_rows.h"

#include <string_view>

namespace velmorak {

// "*", "?", "!", "+", "=" and "#", compared as the whole field.
bool is_version_mark(std::string_view version);

// event: the first 15 characters of F_Event, then " (mark)" for a version mark;
// name: F_Title and one blank with leading blanks removed, F_Firstname when it is not
// blank, one blank and F_Surname; date: the date text, then " (J)" for a Julian date.
// A month the date text cannot name raises its run-time error.
void fill_event_columns(const ChartSlotColumns& slot, const DateClockTextOptions& date_options, ListingRow& row);

}  // namespace velmorak
