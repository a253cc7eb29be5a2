/*
 * Reads, checks, lists and writes records of the places table. read_place_point turns the eight
 * coordinate texts into signed seconds of arc or stops at the first part it refuses, and
 * place_point_fault makes a report from that refusal. The list text and the search work on the
 * recordset's current record and move it, while writing relies on the caller to begin and finish
 * the update. The order of kPlaceFields ties values, boxes and columns together throughout.
 */
#include "data/place_records.h"

#include "core/messages.h"
#include "data/reference_databases.h"

namespace velmorak {

namespace {

constexpr std::string_view kSearchErrorTitle = "SEARCH NAME INPUT ERROR";

bool blank_after_trailing_trim(const std::string& text) {
    return text.find_last_not_of(' ') == std::string::npos;
}

// A coordinate part as the place window's check reads its box: none for a blank box (but
// `blank_is_zero`), a character other than a digit or a first minus sign, a number beyond
// `high` or below 0 ("-" and "-0" are 0, as the check reads them).
std::optional<std::int32_t> coordinate_part(std::string_view text, std::int32_t high, bool blank_is_zero) {
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        if (blank_is_zero) return 0;
        return std::nullopt;
    }
    const bool negative = text.front() == '-';
    std::int32_t value = 0;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        // A space beside the digits is refused here, so " 5" is no number although a wholly blank
        // text was dealt with above.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // With a limit of 59, "600" stops at 60, after its second digit.
        if (value > high) return std::nullopt;  // read no further: a long text of digits is no overflow
    }
    if (negative && value != 0) return std::nullopt;
    return value;
}

// The text of a stored value as the place window shows it in a box.
std::string_view box_text_of(const db::Value& value, std::string& kept) {
    // The view points into the value itself or into `kept`, so both must outlive it.
    if (value.is_text() || value.is_blob()) return value.text_view();
    kept = value.text_or_empty();
    return kept;
}

}  // namespace

// Needs eight values, latitude first. On a refusal the point stays empty, and the field and the
// wanted text are set instead.
PlacePointReading read_place_point(std::span<const db::Value> v) {
    struct Part {
        std::int32_t high;
        bool blank_is_zero;
        std::string_view wanted;
    };
    // tpl_lat_deg, tpl_lat_ns, tpl_lat_min, tpl_lat_sec, then the same of the longitude.
    static constexpr Part kLatitude[] = {{89, false, "a whole number from 0 to 89"},
                                         {0, false, "\"N\" or \"S\""},
                                         {59, false, "a whole number from 0 to 59"},
                                         {59, true, "a whole number from 0 to 59, or nothing"}};
    static constexpr Part kLongitude[] = {{179, false, "a whole number from 0 to 179"},
                                          {0, false, "\"E\" or \"W\""},
                                          {59, false, "a whole number from 0 to 59"},
                                          {59, true, "a whole number from 0 to 59, or nothing"}};
    PlacePointReading reading;
    std::int32_t seconds[2] = {0, 0};
    for (std::size_t side = 0; side < 2; ++side) {
        const Part* parts = side == 0 ? kLatitude : kLongitude;
        const char* letters = side == 0 ? "NS" : "WE";  // the second one negative
        std::int32_t total = 0;
        bool second_letter = false;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t at = 4 * side + k;
            std::string kept;
            const std::string_view text = box_text_of(v[at], kept);
            bool taken = true;
            if (k == 1) {
                // The letter must stand alone and in upper case: "n" and "N " are refused. The
                // limit and the blank rule in this part's table row are not used.
                taken = text.size() == 1 && (text[0] == letters[0] || text[0] == letters[1]);
                second_letter = taken && text[0] == letters[1];
            } else if (const std::optional<std::int32_t> part = coordinate_part(text, parts[k].high, parts[k].blank_is_zero)) {
                // Degrees, minutes and seconds add up to seconds: 51, 30 and 0 give 183600 + 1800
                // + 0 = 185400, which stays positive for "N" and becomes -185400 for "S".
                total += *part * (k == 0 ? 3600 : k == 2 ? 60 : 1);
            } else {
                taken = false;
            }
            if (!taken) {
                // Counted over the whole record, whose first three fields are the name, region and
                // country: the longitude minutes have at = 6 and so give field 9.
                reading.field = 3 + at;
                reading.wanted = parts[k].wanted;
                return reading;
            }
        }
        // South and east are negative.
        seconds[side] = second_letter ? -total : total;
    }
    reading.point = PlacePoint{seconds[0], seconds[1]};
    return reading;
}

// Takes all eleven values of the record, not just the coordinates, and a reading that was refused,
// since its field picks the column and the value reported.
RowFault place_point_fault(std::span<const db::Value> values, std::int64_t row, const PlacePointReading& reading) {
    std::string name(values[0].text_view());
    for (const std::string_view part : {values[1].text_view(), values[2].text_view()}) {
        if (part.empty()) continue;
        // The comma is added only after some text, so a record without a name starts with its
        // region or country.
        if (!name.empty()) name += ", ";
        name += part;
    }
    return {std::string(kPlaceDatabaseFile), "places", row, "the place \"" + shortened_text(name) + "\"",
            std::string(kPlaceFields[reading.field]), values[reading.field], std::string(reading.wanted)};
}

// The caller must have begun an edit or a new record, and must call update afterwards to store it.
// Coordinates are written as the text in the boxes, with no conversion.
void write_place_record(db::Recordset& places_recordset, const PlaceEntry& entry) {
    const std::array<const std::string*, 11> texts = {
        &entry.ll_place_name, &entry.ll_region,   &entry.ll_country,  &entry.ll_lat_deg,
        &entry.ll_lat_ns,     &entry.ll_lat_min,  &entry.ll_lat_sec,  &entry.ll_long_deg,
        &entry.ll_long_ew,    &entry.ll_long_min, &entry.ll_long_sec};
    // One index serves both lists, so `texts` must keep the order of kPlaceFields.
    for (std::size_t i = 0; i < kPlaceFields.size(); ++i) {
        places_recordset.set(kPlaceFields[i], db::Value(*texts[i]));
    }
}

// Reads the current record. A blank part is dropped with its comma, so "Leeds" with no region and
// the country "England" reads "Leeds, England".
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

// Seeks by the index now set on the recordset, so that choice must come first. An empty name
// returns with the old list untouched, while a failed search leaves the list empty.
void search_place_name(PlaceSearch& search, db::Recordset& places_recordset, Messages& messages) {
    if (search.ll_search_name.empty()) {
        messages.show(std::string(kSearchErrorTitle), "No Search Name Entered");
        return;
    }
    search.ll_search_list.clear();
    const std::vector<db::Value> key{db::Value(search.ll_search_name)};
    // Finds the first entry at or after the typed letters, so "Lee" reaches "Leeds" when no entry
    // lies between them.
    places_recordset.seek(db::SeekOp::GreaterEqual, key);
    if (places_recordset.no_match()) {
        // A name beyond the last entry has nothing after it, so the search falls back to the
        // nearest entry before it. Only when both seeks fail, as in an empty table, is the failure
        // told.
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
        // Stops before moving on, so a full page leaves its last row as the current record.
        if (i >= kPlaceSearchEntries) break;
        places_recordset.move_next();
        if (places_recordset.eof()) break;
    }
}

}  // namespace velmorak
