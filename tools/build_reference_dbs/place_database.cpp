/*
 * Turns GeoNames' list of cities, with names for its country and region codes, into the place
 * database. Reading runs in a fixed order: parse the lines, drop records that a newer list no
 * longer bears out, correct time zones, then keep one record for each name, region and country.
 * That three-part key, made by place_key, also ties the places table to the time zone table and
 * new places to those of an earlier file. User places and corrected coordinates are collected from
 * the old file before the new one is built. The new file is filled under a temporary name and
 * finished at the end.
 */
#include "builder.h"

#include "core/plain_text.h"
#include "data/reference_upgrade.h"
#include "data/row_faults.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace velmorak::builder {

namespace {

// Text that is no valid JSON gives an empty document, and so an empty list. Broken JSON, a missing
// key and an empty list therefore all end in the same exception.
QJsonArray read_json_list(const std::string& path, const char* key) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonArray list = document.object().value(QString::fromLatin1(key)).toArray();
    if (list.isEmpty()) throw std::runtime_error(path + " holds no list \"" + key + "\"");
    return list;
}

// A value that is missing or no string gives an empty text, which the callers test for where it
// matters.
std::string utf8(const QJsonValue& v) { return v.toString().toStdString(); }

// Empty columns are kept, so column numbers stay fixed: "a", tab, tab, "b" gives three parts with
// an empty one in the middle. The parts point into the line and are valid only while it is
// unchanged.
std::vector<std::string_view> split_tabs(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return parts;
}

// These widths serve both for cutting names as they are read and for the columns of the tables.
// The two uses must agree, as the cut names are also what the keys are made of.
constexpr std::size_t kPlaceWidth = 120;
constexpr std::size_t kRegionWidth = 100;
constexpr std::size_t kCountryWidth = 100;
constexpr std::string_view kFormatTable = "place_database_format";

// The fields of a place record, in the order of the place window's boxes.
constexpr std::array<std::string_view, 11> kPlaceFields = {
    "tpl_place", "tpl_region", "tpl_country", "tpl_lat_deg", "tpl_lat_ns", "tpl_lat_min",
    "tpl_lat_sec", "tpl_long_deg", "tpl_long_ew", "tpl_long_min", "tpl_long_sec"};

}  // namespace

// Rounds to whole seconds before splitting, so that a carry reaches the minutes and degrees:
// 29.99999 becomes 108000 seconds and gives 30 0 0, where rounding the seconds last would give 29
// 59 60. The sign is lost here and has to be taken from the angle by the caller.
void split_degrees(double angle, int& degrees, int& minutes, int& seconds) {
    const long total = std::lround(std::fabs(angle) * 3600.0);
    degrees = static_cast<int>(total / 3600);
    minutes = static_cast<int>((total % 3600) / 60);
    seconds = static_cast<int>(total % 60);
}

// The texts come in the order of kPlaceFields from its fourth entry on, latitude before longitude.
// Zero counts as N and E. Numbers carry no leading zeros, which matters when keep_user_places
// compares these texts with stored ones.
CoordinateTexts coordinate_texts(double latitude, double longitude) {
    int lat_d, lat_m, lat_s, long_d, long_m, long_s;
    split_degrees(latitude, lat_d, lat_m, lat_s);
    split_degrees(longitude, long_d, long_m, long_s);
    return {std::to_string(lat_d), latitude < 0 ? "S" : "N", std::to_string(lat_m), std::to_string(lat_s),
            std::to_string(long_d), longitude < 0 ? "W" : "E", std::to_string(long_m), std::to_string(long_s)};
}

std::string place_key(std::string_view place, std::string_view region, std::string_view country) {
    // The text index compares letters A to Z without regard to case, other characters as they are.
    std::string key;
    // The separator after each part keeps different splits apart: "ab" with "c" and "a" with "bc"
    // would otherwise give one key. The cast to unsigned char is needed because bytes of UTF-8
    // letters can be negative as char, which std::tolower does not accept.
    for (std::string_view part : {place, region, country}) {
        for (char c : part) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        key += '\x1f';
    }
    return key;
}

std::string place_key(const PlaceSeed& place) { return place_key(place.place, place.region, place.country); }

// Keeps one record for each key, the most populous, and the earlier one when populations are
// equal. The winner takes the position where the key was first met, so the order of the list is
// otherwise unchanged.
std::vector<PlaceSeed> unique_places(std::vector<PlaceSeed> places) {
    std::unordered_map<std::string, std::size_t> index;
    std::vector<PlaceSeed> kept;
    kept.reserve(places.size());
    for (auto& place : places) {
        const std::string key = place_key(place);
        // The map remembers where in the kept list the key stands. When the key is new, that is
        // the position the record is about to take.
        auto [it, inserted] = index.emplace(key, kept.size());
        if (inserted) {
            kept.push_back(std::move(place));
            continue;
        }
        // The record kept stands for the records of its key that another took the place of.
        PlaceSeed& standing = kept[it->second];
        // After the swap `place` holds the loser in either case, so the next line can add its
        // replaced ids to the winner's. With populations 500 and then 900, the second record moves
        // into the first one's slot.
        if (place.population > standing.population) std::swap(standing, place);
        standing.replaced_ids.insert(standing.replaced_ids.end(), place.replaced_ids.begin(), place.replaced_ids.end());
    }
    return kept;
}

// Fills the country names by two-letter code. When a code occurs twice, the later entry stands.
void read_country_names(const std::string& iso_json_folder, PlaceNames& names) {
    for (const QJsonValue& v : read_json_list(iso_json_folder + "/iso_3166-1.json", "3166-1")) {
        const QJsonObject o = v.toObject();
        const QJsonValue common = o.value("common_name");
        // The common name is preferred where the entry has one, and the formal name is used
        // otherwise.
        names.countries[utf8(o.value("alpha_2"))] = utf8(common.isString() ? common : o.value("name"));
    }
}

// Unlike the country file, this one is a bare JSON array. Its codes must have the form
// read_geonames builds, country code, dot, region code, or no name will be found. Entries lacking
// a code or a name are passed over.
void read_region_names(const std::string& admin1_json_path, PlaceNames& names) {
    QFile file(QString::fromStdString(admin1_json_path));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + admin1_json_path);
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).array();
    if (list.isEmpty()) throw std::runtime_error(admin1_json_path + " holds no list of first-level divisions");
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        const std::string code = utf8(o.value("code"));
        const std::string name = utf8(o.value("name"));
        if (!code.empty() && !name.empty()) names.regions[code] = name;
    }
}

// Reads the newer list that records are checked against. Entries without a name or with an
// unreadable coordinate are left out.
std::vector<NewerPlace> read_newer_places(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path);
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).array();
    std::vector<NewerPlace> places;
    places.reserve(static_cast<std::size_t>(list.size()));
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        bool lat_ok = false, long_ok = false;
        // Coordinates are expected as JSON strings. A plain number would turn into an empty text,
        // fail the conversion and leave the entry out.
        NewerPlace place{utf8(o.value("name")), utf8(o.value("country")), utf8(o.value("admin1")),
                         o.value("lat").toString().toDouble(&lat_ok), o.value("lng").toString().toDouble(&long_ok)};
        if (!place.name.empty() && lat_ok && long_ok) places.push_back(std::move(place));
    }
    // An empty list would confirm no record at all, so it is refused rather than used for the
    // check.
    if (places.empty()) throw std::runtime_error(path + " holds no list of places");
    return places;
}

namespace {

// A record's name and region as the newer list files them: the name without regard to the
// case of A to Z, the country's and first-level codes.
std::string newer_key(std::string_view name, std::string_view country_code, std::string_view region_code) {
    // Uses codes where place_key normally gets names, so the match does not depend on how either
    // list spells a country or region. Both sides must pass the codes in the same order.
    return place_key(name, country_code, region_code);
}

}  // namespace

// Judges the records that share a name, region and country. A record is dropped only if it lies
// far from the newer list's places of its name, a twin in its group is confirmed by that list, and
// no place of any name lies close to it. The other cases are kept and reported, or only counted.
// The places that remain keep their order.
RecordReview drop_records_newer_list_dropped(std::vector<PlaceSeed>& places, const std::vector<NewerPlace>& newer) {
    // The pointers refer to elements of the caller's list, which stays unchanged throughout this
    // function.
    std::unordered_map<std::string, std::vector<const NewerPlace*>> newer_places;
    for (const NewerPlace& place : newer)
        newer_places[newer_key(place.name, place.country_code, place.region_code)].push_back(&place);
    // How far the nearest place of the record's name and region in the newer list lies.
    const auto nearest_km = [&](const PlaceSeed& record) {
        // Infinity stands for a name the newer list does not have in that region, and so counts as
        // farther away than any limit.
        double nearest = std::numeric_limits<double>::infinity();
        const auto it = newer_places.find(newer_key(record.place, record.country_code, record.region_code));
        if (it != newer_places.end())
            for (const NewerPlace* each : it->second)
                nearest = std::min(nearest, kilometres_between(record.latitude, record.longitude, each->latitude,
                                                               each->longitude));
        return nearest;
    };
    // The newer list's place of any name nearest the record, and how far it lies; asked only
    // of the records that would be dropped, a few dozen of the list.
    const auto nearest_of_any_name = [&](const PlaceSeed& record) {
        std::pair<const NewerPlace*, double> nearest{nullptr, std::numeric_limits<double>::infinity()};
        for (const NewerPlace& each : newer) {
            // A degree of latitude is 111 km: places farther north or south cannot be nearer.
            if (std::abs(each.latitude - record.latitude) * 111.0 > nearest.second) continue;
            // Only places that pass the latitude test reach this costlier distance. With 5 km as
            // the nearest so far, a place 0.1 degrees to the north is at least 11.1 km away and is
            // skipped.
            const double km = kilometres_between(record.latitude, record.longitude, each.latitude, each.longitude);
            if (km < nearest.second) nearest = {&each, km};
        }
        return nearest;
    };
    // Groups are made by the same key as unique_places uses, so they are the records that would
    // later compete for one entry. They hold positions, which is why dropped records are only
    // marked until the end.
    std::unordered_map<std::string, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < places.size(); ++i) groups[place_key(places[i])].push_back(i);
    RecordReview review;
    std::vector<bool> dropped(places.size(), false);
    std::vector<std::size_t> twins;  // of each record dropped
    for (const auto& [key, members] : groups) {
        // Runs parallel to the group's members: km[k] is the distance for members[k].
        std::vector<double> km;
        for (std::size_t i : members) km.push_back(nearest_km(places[i]));
        // The confirmed record that takes the others' place: the most populous confirmed.
        std::optional<std::size_t> twin;
        for (std::size_t k = 0; k < members.size(); ++k)
            if (km[k] <= kConfirmedWithinKm && (!twin || places[members[k]].population > places[*twin].population))
                twin = members[k];
        for (std::size_t k = 0; k < members.size(); ++k) {
            // Records up to this limit stay without remark, including those too far off to be
            // confirmed themselves.
            if (km[k] <= kDroppedBeyondKm) continue;
            const PlaceSeed& record = places[members[k]];
            if (members.size() == 1) {
                // A record with no other of its key has nothing to take its place, so it is kept
                // and only counted.
                ++review.lone;
            } else if (!twin) {
                // None of the group is confirmed, so there is no ground for choosing between them:
                // the record is kept and listed.
                review.unconfirmed.push_back(record);
            } else if (const auto at = nearest_of_any_name(record); at.second <= kHeldWithinKm) {
                // A place under another name lies close by, which may be the same place renamed.
                // The record is kept, and the log gets that name and its distance.
                review.held.push_back({record, at.first->name, at.second});
            } else {
                PlaceSeed& confirmed = places[*twin];
                // The twin takes over the larger population, so a twin of 300 that replaces a
                // record of 900 goes on with 900. That bears on the later choice in unique_places
                // and on the order by population.
                confirmed.population = std::max(confirmed.population, record.population);
                // The dropped id stays with its twin, and build_place_database writes the pair out
                // from there.
                confirmed.replaced_ids.push_back(record.geonames_id);
                dropped[members[k]] = true;
                // The twin is left empty for now, because later members of the group may still
                // change its population and replaced ids.
                review.dropped.push_back({record, {}, kilometres_between(record.latitude, record.longitude,
                                                                         confirmed.latitude, confirmed.longitude)});
                twins.push_back(*twin);
            }
        }
    }
    // Each dropped record's twin as it stands once every record of its group is judged.
    for (std::size_t k = 0; k < twins.size(); ++k) review.dropped[k].twin = places[twins[k]];
    // The groups come from an unordered map, whose order is not fixed. Sorting by names, with the
    // id to break ties, gives the log the same order on each run.
    const auto by_place = [](const PlaceSeed& a, const PlaceSeed& b) {
        return std::tie(a.country, a.region, a.place, a.geonames_id) < std::tie(b.country, b.region, b.place, b.geonames_id);
    };
    // Sorting has to wait until the twins are filled in, since twins[k] belongs to dropped[k] only
    // in the order they were added.
    std::sort(review.dropped.begin(), review.dropped.end(),
              [&](const DroppedRecord& a, const DroppedRecord& b) { return by_place(a.dropped, b.dropped); });
    std::sort(review.unconfirmed.begin(), review.unconfirmed.end(), by_place);
    std::sort(review.held.begin(), review.held.end(),
              [&](const HeldRecord& a, const HeldRecord& b) { return by_place(a.record, b.record); });
    // Closes the gaps by moving kept records forward in one pass. This must come last, because the
    // positions in groups and twins are no longer right afterwards. The test next != i avoids
    // moving a record onto itself.
    std::size_t next = 0;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (!dropped[i]) {
            if (next != i) places[next] = std::move(places[i]);
            ++next;
        }
    places.resize(next);
    return review;
}

// The last four arguments are optional. Without a zone list the corrections come from
// correct_region_zones, and the boundaries are then not used. Without a newer list no record is
// dropped on its account.
std::vector<PlaceSeed> read_geonames(const std::string& cities_path, const PlaceNames& names, PlaceLog* log,
                                     const ZoneList* list, const BoundaryLookup* boundaries,
                                     const std::vector<NewerPlace>* newer) {
    std::ifstream in(cities_path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + cities_path);
    std::vector<PlaceSeed> places;
    places.reserve(140000);
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened as binary, so a carriage return at the end of a line has to be
        // removed here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto p = split_tabs(line);
        // Lines with fewer than 19 columns or without a name are passed over, which also makes the
        // column numbers used below valid.
        if (p.size() < 19 || p[1].empty()) continue;
        PlaceSeed place;
        try {
            place.geonames_id = std::stoll(std::string(p[0]));
            place.latitude = std::stod(std::string(p[4]));
            place.longitude = std::stod(std::string(p[5]));
            // An empty population counts as 0. Text that is no number, or one out of range, makes
            // these conversions throw, and then the line is skipped while reading goes on.
            place.population = p[14].empty() ? 0 : std::stoll(std::string(p[14]));
        } catch (const std::exception&) {
            continue;
        }
        if (std::fabs(place.latitude) > 90.0 || std::fabs(place.longitude) > 180.0) continue;
        place.place = first_characters(std::string(p[1]), kPlaceWidth);
        const std::string country_code(p[8]);
        place.country_code = country_code;
        // A country code without a name leaves the country empty. The record is still kept.
        if (auto it = names.countries.find(country_code); it != names.countries.end()) {
            place.country = first_characters(it->second, kCountryWidth);
        }
        place.region_code = std::string(p[10]);
        if (!p[10].empty()) {
            // Region codes are unique only within a country, so both are joined: FR and 11 give
            // "FR.11".
            const std::string code = country_code + "." + std::string(p[10]);
            if (auto it = names.regions.find(code); it != names.regions.end()) {
                place.region = first_characters(it->second, kRegionWidth);
            } else if (log) {
                // The record stays, with an empty region. The log shows the country's code when
                // its name is missing too.
                log->unnamed.push_back(
                    {place.place, place.country.empty() ? country_code : place.country, code, place.geonames_id});
            }
        }
        // 40 is the width of the time_zone column in build_place_database.
        place.time_zone = first_characters(std::string(p[17]), 40);
        places.push_back(std::move(place));
    }
    RecordReview records;
    // This has to come before unique_places. That function would keep the most populous record of
    // a key, which may be the very one the newer list dropped, and the confirmed twin would be
    // gone.
    if (newer) records = drop_records_newer_list_dropped(places, *newer);
    std::vector<ZoneCorrection> refused;
    std::vector<ZoneCorrection> corrections =
        list ? correct_zones(places, *list, boundaries, &refused) : correct_region_zones(places);
    // The atlas holds one place of a name, region and country. The log speaks of the records
    // it holds: a record left out for a more populous twin is named only where the newer list
    // dropped it, never as given another zone or kept.
    places = unique_places(std::move(places));
    if (log) {
        // Ids of the records that remain once duplicates are removed. The lists gathered earlier
        // are cut down to these before they go into the log.
        std::unordered_set<long long> held;
        for (const PlaceSeed& place : places) held.insert(place.geonames_id);
        const auto left_out = [&](long long id) { return !held.contains(id); };
        const auto record_left_out = [&](const auto& each) { return left_out(each.geonames_id); };
        std::erase_if(corrections, record_left_out);
        std::erase_if(refused, record_left_out);
        // This list was filled while the lines were read, so it can name records that have since
        // been dropped or lost to a twin.
        std::erase_if(log->unnamed, record_left_out);
        std::erase_if(records.unconfirmed, record_left_out);
        std::erase_if(records.held, [&](const HeldRecord& each) { return left_out(each.record.geonames_id); });
        log->corrected = std::move(corrections);
        log->refused = std::move(refused);
        log->records = std::move(records);
    }
    return places;
}

// Tells the layout version of a place database. 0 stands for a file without the version table or
// with an empty one, and a file that cannot be opened is left to the caller as an exception.
long place_database_format(const std::string& path) {
    auto database = db::Database::open(path);
    if (!database->has_table(kFormatTable)) return 0;
    auto rs = database->open_table(kFormatTable);
    if (rs->eof()) return 0;
    return static_cast<long>(rs->get("version").as_long());
}

// Carries a user's work over from an old file in two ways. Places not tied to a GeoNames id are
// returned, and changed coordinates of GeoNames places are written into `places`. The old file is
// read twice: first for the ids by key, then for the places themselves.
std::vector<PlaceSeed> keep_user_places(const std::string& old_path, std::vector<PlaceSeed>& places) {
    std::vector<PlaceSeed> user_places;
    auto database = db::Database::open(old_path);
    // Both tables are needed, since without the ids a user's place could not be told from one of
    // GeoNames'. Nothing is kept then.
    if (!database->has_table("place_time_zones") || !database->has_table("places")) return user_places;

    // Which stored places came from GeoNames, by their key.
    std::unordered_map<std::string, long long> geonames_ids;
    // The order here fixes the positions used below: v[3] is the id.
    const std::vector<std::string> zone_fields = {"tpl_place", "tpl_region", "tpl_country", "geonames_id"};
    database->open_table("place_time_zones")
        ->read_all("", zone_fields, [&](std::span<const db::Value> v) {
            // An id another program left as no whole number (letters, a BLOB, a fraction)
            // ties the place to no GeoNames entry: it is kept as one of the user's.
            const std::optional<double> number = usable_number(v[3]);
            // Below 1e15 a double holds whole numbers exactly, and the cast to long long cannot
            // overflow. The test for a value comes first because the others read it.
            const bool whole = number && *number == std::floor(*number) && std::fabs(*number) < 1e15;
            const long long id = whole ? static_cast<long long>(*number) : 0;
            if (id != 0) geonames_ids[place_key(v[0].text_or_empty(), v[1].text_or_empty(), v[2].text_or_empty())] = id;
        });
    // Finds the new record by id rather than by name, so a correction follows a place whose name
    // or region has changed in the new list.
    std::unordered_map<long long, std::size_t> seed_of_id;
    for (std::size_t i = 0; i < places.size(); ++i) seed_of_id[places[i].geonames_id] = i;

    std::vector<std::string> place_fields(kPlaceFields.begin(), kPlaceFields.end());
    database->open_table("places")->read_all("", place_fields, [&](std::span<const db::Value> v) {
        CoordinateTexts entered;
        // The coordinate fields start at position 3 of kPlaceFields, after place, region and
        // country.
        for (std::size_t k = 0; k < entered.size(); ++k) entered[k] = v[3 + k].text_or_empty();
        const std::string key = place_key(v[0].text_or_empty(), v[1].text_or_empty(), v[2].text_or_empty());
        if (auto id = geonames_ids.find(key); id != geonames_ids.end()) {
            auto seed = seed_of_id.find(id->second);
            if (seed == seed_of_id.end()) return;  // GeoNames no longer lists it
            PlaceSeed& place = places[seed->second];
            // The comparison is made on the texts, so "05" differs from "5" and is then kept as
            // entered.
            if (coordinate_texts(place.latitude, place.longitude) != entered) place.entered_coordinates = entered;
            return;
        }
        PlaceSeed place;
        place.place = v[0].text_or_empty();
        place.region = v[1].text_or_empty();
        place.country = v[2].text_or_empty();
        // Latitude and longitude are not worked out for such a place. The entered texts are what
        // build_place_database writes, just as the old file had them.
        place.entered_coordinates = entered;
        user_places.push_back(std::move(place));
    });
    return user_places;
}

// Writes each place into two tables, its coordinates into places and its zone, id and population
// into place_time_zones. Rows of the two belong together by name, region and country.
void build_place_database(const std::vector<PlaceSeed>& all_places, const PlaceNames& names,
                          const std::string& out_path, const std::vector<PlaceSeed>& kept) {
    using db::FieldType;
    // Removes duplicates again, so the rule of one record to a key holds for whatever list the
    // caller passes. On a list that is already unique it changes nothing.
    std::vector<PlaceSeed> places = unique_places(all_places);
    {
        // Places carried over from the file being replaced, unless GeoNames now has one
        // of the same name, region and country.
        std::unordered_set<std::string> keys;
        for (const auto& place : places) keys.insert(place_key(place));
        for (const auto& place : kept) {
            // insert reports false for a key already present, so this also drops a second kept
            // place with the same key.
            if (keys.insert(place_key(place)).second) places.push_back(place);
        }
    }

    // Coordinates are stored as texts, with widths that fit what coordinate_texts makes: up to 3
    // digits for degrees, as in 180, 2 for minutes and seconds, and one letter for the direction.
    db::TableDef table{"places",
                       {{"tpl_place", FieldType::Text, static_cast<int>(kPlaceWidth)},
                        {"tpl_region", FieldType::Text, static_cast<int>(kRegionWidth)},
                        {"tpl_country", FieldType::Text, static_cast<int>(kCountryWidth)},
                        {"tpl_lat_deg", FieldType::Text, 3},
                        {"tpl_lat_ns", FieldType::Text, 1},
                        {"tpl_lat_min", FieldType::Text, 2},
                        {"tpl_lat_sec", FieldType::Text, 2},
                        {"tpl_long_deg", FieldType::Text, 3},
                        {"tpl_long_ew", FieldType::Text, 1},
                        {"tpl_long_min", FieldType::Text, 2},
                        {"tpl_long_sec", FieldType::Text, 2}},
                       {{"place", "tpl_place", false, false},
                        {"Country", "tpl_country;tpl_place", false, false},
                        {"place_region_country", "tpl_place;tpl_region;tpl_country", false, true},
                        // A country's regions, and a region's places, for the atlas.
                        {"country_region", "tpl_country;tpl_region", false, false}}};
    db::TableDef countries{"countries",
                           {{"country_code", FieldType::Text, 2}, {"country", FieldType::Text, static_cast<int>(kCountryWidth)}},
                           {{"country", "country", false, false}}};
    // This table is created but gets no rows here.
    db::TableDef time_changes{"time_changes",
                              {{"country_code", FieldType::Text, 2},
                               {"time_zone", FieldType::Text, 40},
                               {"time_change_date", FieldType::Date, 0},
                               {"utc_offset_hours", FieldType::Double, 0},
                               {"daylight_saving_hours", FieldType::Double, 0}},
                              {{"time_change_date", "time_change_date", false, false}}};
    db::TableDef number_of_countries{"number_of_countries", {{"number_of_countries", FieldType::Long, 0}}, {}};
    db::TableDef format{std::string(kFormatTable), {{"version", FieldType::Long, 0}}, {}};
    // The time zone of each place, for the atlas look-up.
    db::TableDef zones{"place_time_zones",
                       {{"tpl_place", FieldType::Text, static_cast<int>(kPlaceWidth)},
                        {"tpl_region", FieldType::Text, static_cast<int>(kRegionWidth)},
                        {"tpl_country", FieldType::Text, static_cast<int>(kCountryWidth)},
                        {"time_zone", FieldType::Text, 40},
                        {"geonames_id", FieldType::Long, 0},
                        {"population", FieldType::Long, 0}},
                       {{"place_region_country", "tpl_place;tpl_region;tpl_country", true, true},
                        // For the atlas: the most populous places first, of the file (the list
                        // without a name) and of each country (a country's list); the names of
                        // each country (a name typed in a country); and the populations of each
                        // name, which the index holds (a name typed in any country).
                        {"population", "-population", false, false},
                        {"country_population", "tpl_country;-population", false, false},
                        {"country_place", "tpl_country;tpl_place", false, false},
                        {"place_population", "tpl_place;population", false, false}}};

    const std::string temporary = temporary_path(out_path);
    {
        auto database = db::Database::create(temporary);
        for (const auto* def : {&table, &countries, &time_changes, &number_of_countries, &zones, &format}) {
            database->create_table(*def);
        }
        // All rows go in under one transaction, so a failure part way commits none of them.
        db::Transaction transaction(*database);
        auto rs = database->open_table("places");
        auto zone_rs = database->open_table("place_time_zones");
        for (const auto& place : places) {
            // Entered coordinates take precedence over those computed from latitude and longitude.
            // This is how a user's correction reaches the new file.
            const CoordinateTexts texts =
                place.entered_coordinates ? *place.entered_coordinates : coordinate_texts(place.latitude, place.longitude);
            rs->add_new();
            rs->set("tpl_place", place.place);
            rs->set("tpl_region", place.region);
            rs->set("tpl_country", place.country);
            // Relies on CoordinateTexts and kPlaceFields having the same order from position 3 on.
            for (std::size_t k = 0; k < texts.size(); ++k) rs->set(kPlaceFields[3 + k], texts[k]);
            rs->update();
            zone_rs->add_new();
            zone_rs->set("tpl_place", place.place);
            zone_rs->set("tpl_region", place.region);
            zone_rs->set("tpl_country", place.country);
            zone_rs->set("time_zone", place.time_zone);
            // Numbers are passed as double, which holds whole numbers exactly up to 2 to the power
            // of 53.
            zone_rs->set("geonames_id", static_cast<double>(place.geonames_id));
            zone_rs->set("population", static_cast<double>(place.population));
            zone_rs->update();
        }
        auto country_rs = database->open_table("countries");
        for (const auto& [code, name] : names.countries) {
            country_rs->add_new();
            country_rs->set("country_code", code);
            country_rs->set("country", first_characters(name, kCountryWidth));
            country_rs->update();
        }
        auto count_rs = database->open_table("number_of_countries");
        count_rs->add_new();
        // The number equals the rows just written to countries, as both come from the same map.
        count_rs->set("number_of_countries", static_cast<double>(names.countries.size()));
        count_rs->update();
        auto format_rs = database->open_table(kFormatTable);
        format_rs->add_new();
        // place_database_format reads this number back, and the place-current command compares it
        // with the same constant. A change of layout therefore needs a new value of the constant.
        format_rs->set("version", static_cast<double>(kPlaceDatabaseFormat));
        format_rs->update();
        transaction.commit();
        database->close();
    }
    // Which record took the place of each record an earlier file may hold.
    std::vector<std::pair<long long, long long>> replaced;
    // One place may have replaced several records, which gives one pair for each: old id first,
    // then the id that stands for it now.
    for (const auto& place : places)
        for (const long long id : place.replaced_ids) replaced.emplace_back(id, place.geonames_id);
    // Runs after the database has been closed and before the file is finished, so the pairs are
    // already in the file when it takes its final name.
    write_replaced_identities(temporary, replaced);
    finish_database(temporary, out_path);
}

}  // namespace velmorak::builder
