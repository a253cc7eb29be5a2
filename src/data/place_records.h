#pragma once
// The place records of the place database and the search of the place window.

#include "data/row_faults.h"
#include "platform/db/recordset.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

class Messages;

// The eleven texts of the place window's boxes, in the order of the record's fields.
struct PlaceEntry {
    std::string ll_place_name;
    std::string ll_region;
    std::string ll_country;
    std::string ll_lat_deg;
    std::string ll_lat_ns;
    std::string ll_lat_min;
    std::string ll_lat_sec;
    std::string ll_long_deg;
    std::string ll_long_ew;
    std::string ll_long_min;
    std::string ll_long_sec;
};

// The field names of a place record, in the order of PlaceEntry.
inline constexpr std::array<std::string_view, 11> kPlaceFields = {
    "tpl_place", "tpl_region", "tpl_country", "tpl_lat_deg", "tpl_lat_ns", "tpl_lat_min",
    "tpl_lat_sec", "tpl_long_deg", "tpl_long_ew", "tpl_long_min", "tpl_long_sec"};

// A place's point, in seconds of arc, north and west positive, as the atlas hands it on.
struct PlacePoint {
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
};

// What a place's coordinate fields give, read by the place window's own check of its boxes
// (validate_place_entry): degrees from 0 to 89 (latitude) or 179 (longitude), minutes and
// seconds from 0 to 59, each a text of digits as the window shows it (a minus sign only
// before zeros; seconds without a value, empty or blank are 0, as the check fills that box),
// and the sides "N" or "S", "E" or "W" exactly. Another program may have stored anything
// there: a value the check refuses gives no point, and names the first such field.
struct PlacePointReading {
    std::optional<PlacePoint> point;
    std::size_t field = 0;   // where there is none: the field's index in kPlaceFields (3 to 10)
    std::string_view wanted;  // and what the check takes there ("a whole number from 0 to 89")
};
// `coordinates`: the values of tpl_lat_deg to tpl_long_sec, in the order of kPlaceFields.
PlacePointReading read_place_point(std::span<const db::Value> coordinates);

// The fault of a place whose point cannot be read, as the messages name it: `values` the
// eleven fields of row `row` of place.mdb's places (kPlaceFields' order), `reading` what
// read_place_point gave for their coordinates. The place is named by the parts of its name
// that are not empty: "the place \"Paris, Île-de-France, France\"".
RowFault place_point_fault(std::span<const db::Value> values, std::int64_t row, const PlacePointReading& reading);

// Sets the eleven fields of the current record (being edited or added) to the texts,
// unchanged. Neither starts nor commits the change.
void write_place_record(db::Recordset& places_recordset, const PlaceEntry& entry);

inline constexpr int kPlaceSearchEntries = 21;

// The search list of the place window: ll_search_name is the text searched for,
// ll_search_list the entries found, place_search_bookmarks the record of each entry.
struct PlaceSearch {
    std::string ll_search_name;
    std::vector<std::string> ll_search_list;
    std::array<db::Bookmark, kPlaceSearchEntries> place_search_bookmarks{};
};

// The text of one search list entry: the place, then ", " and the region and ", " and
// the country, each only when it holds more than blanks.
std::string place_list_text(const db::Recordset& places_recordset);

// Lists the first place at or after the search text on the selected index of the places
// record set, with the places that follow, up to 21 entries. An empty search text shows
// "No Search Name Entered" and changes nothing; an empty table shows "Search Failed to
// find Name" (both titled "SEARCH NAME INPUT ERROR").
void search_place_name(PlaceSearch& search, db::Recordset& places_recordset, Messages& messages);

}  // namespace velmorak
