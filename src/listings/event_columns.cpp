/*
 * Fills the event, name and date columns of a row from the text fields of a chart slot.
 */
#include "listings/event_columns.h"

#include "core/plain_text.h"
#include "common/slot_columns.h"

#include <algorithm>
#include <array>

namespace velmorak {

namespace {

// Returns a view into the caller's text, so that text must outlive it; all blanks give an empty
// view.
std::string_view without_leading_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

}  // namespace

bool is_version_mark(std::string_view version) {
    static constexpr std::array<std::string_view, 6> kMarks = {"*", "?", "!", "+", "=", "#"};
    return std::find(kMarks.begin(), kMarks.end(), version) != kMarks.end();
}

void fill_event_columns(const ChartSlotColumns& slot, const DateClockTextOptions& date_options, ListingRow& row) {
    const std::string& version = slot[slot_column::F_Version];
    row.event = first_characters(slot[slot_column::F_Event], 15);
    if (is_version_mark(version)) row.event += " (" + version + ")";

    // The joined text is a temporary that ends with this statement, so the name has to be copied
    // here. An empty title leaves only the added blank, which is then stripped.
    row.name = without_leading_blanks(slot[slot_column::F_Title] + " ");
    if (!without_leading_blanks(slot[slot_column::F_Firstname]).empty()) row.name += slot[slot_column::F_Firstname];
    row.name += " ";
    row.name += slot[slot_column::F_Surname];

    row.date = format_date_text(slot[slot_column::F_day], slot[slot_column::F_month], slot[slot_column::F_year],
                                date_options);
    if (slot[slot_column::F_gj] == "J") row.date += " (J)";
}

}  // namespace velmorak
