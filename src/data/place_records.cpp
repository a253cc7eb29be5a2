#include "data/place_records.h"

#include "core/messages.h"

namespace velmorak {

namespace {

constexpr std::string_view kSearchErrorTitle = "SEARCH NAME INPUT ERROR";

bool blank_after_trailing_trim(const std::string& text) {
    return text.find_last_not_of(' ') == std::string::npos;
}

}  // namespace

void write_place_record(db::Recordset& places_recordset, const PlaceEntry& entry) {
    const std::array<const std::string*, 11> texts = {
        &entry.ll_place_name, &entry.ll_region,   &entry.ll_country,  &entry.ll_lat_deg,
        &entry.ll_lat_ns,     &entry.ll_lat_min,  &entry.ll_lat_sec,  &entry.ll_long_deg,
        &entry.ll_long_ew,    &entry.ll_long_min, &entry.ll_long_sec};
    for (std::size_t i = 0; i < kPlaceFields.size(); ++i) {
        places_recordset.set(kPlaceFields[i], db::Value(*texts[i]));
    }
}

std::string place_list_text(const db::Recordset& places_recordset) {
    std::string text = places_recordset.get("tpl_place").text_or_empty();
    for (std::string_view field : {"tpl_region", "tpl_country"}) {
        const std::string part = places_recordset.get(field).text_or_empty();
        if (!blank_after_trailing_trim(part)) {
            text += ", ";
            text += part;
        }
    }
    return text;
}

void search_place_name(PlaceSearch& search, db::Recordset& places_recordset, Messages& messages) {
    if (search.ll_search_name.empty()) {
        messages.show(std::string(kSearchErrorTitle), "No Search Name Entered");
        return;
    }
    search.ll_search_list.clear();
    const std::vector<db::Value> key{db::Value(search.ll_search_name)};
    places_recordset.seek(db::SeekOp::GreaterEqual, key);
    if (places_recordset.no_match()) {
        places_recordset.seek(db::SeekOp::LessEqual, key);
        if (places_recordset.no_match()) {
            messages.show(std::string(kSearchErrorTitle), "Search Failed to find Name");
            return;
        }
    }
    for (int i = 0;;) {
        search.place_search_bookmarks[static_cast<std::size_t>(i)] = places_recordset.bookmark();
        search.ll_search_list.push_back(place_list_text(places_recordset));
        ++i;
        if (i >= kPlaceSearchEntries) break;
        places_recordset.move_next();
        if (places_recordset.eof()) break;
    }
}

}  // namespace velmorak
