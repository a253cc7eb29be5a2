#include "data/atlas.h"

#include "core/legacy_numeric.h"
#include "data/place_records.h"
#include "data/row_faults.h"
#include "platform/db/change_count.h"
#include "platform/db/text_order.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <span>
#include <utility>

namespace velmorak {

namespace {

bool name_before(std::string_view a, std::string_view b) { return db::compare_text_keys(a, b) < 0; }

// A zone row's population; none (Null), and a count below zero or a value that is no
// count (a text, a BLOB, a number beyond 64 bits) that only another program can have
// written, count as 0.
std::int64_t population_of(const db::Value& value) {
    if (const std::optional<std::int64_t> whole = value.whole_integer()) return std::max<std::int64_t>(*whole, 0);
    // A number (every zone row the builder writes) read at once, an infinity or NaN failing
    // the range below; otherwise also a count stored as its text.
    const std::optional<double> number = value.is_number() ? value.as_double() : usable_number(value);
    if (!number) return 0;
    const double count = std::nearbyint(*number);  // halves to even, as the runtime rounds
    return count > 0.0 && count < 9.2e18 ? static_cast<std::int64_t>(count) : 0;
}

struct ZoneRow {
    std::string place, region, country, zone;
    std::int64_t population = 0;
};

constexpr std::string_view kNameIndex = "place_region_country";
// A name whose range holds at most this many zone rows, none of them kept, is read from its
// range alone (places and zone rows), which costs less than reading and keeping its zone rows.
constexpr std::size_t kFewPlaces = 2000;
constexpr std::string_view kZoneTable = "place_time_zones";
// The places' index of each country's names, and of each country's regions.
constexpr std::string_view kCountryIndex = "Country";
constexpr std::string_view kCountryRegionIndex = "country_region";
// The zone table's indexes: the most populous places first, of the file and of each
// country; each country's names; each name's populations.
constexpr std::string_view kPopulationIndex = "population";
constexpr std::string_view kCountryPopulationIndex = "country_population";
constexpr std::string_view kCountryPlaceIndex = "country_place";
constexpr std::string_view kPlacePopulationIndex = "place_population";
// The most populous places are read from the population index a band of populations at a
// time, from this one up, each band reaching down as far as should give the places still
// wanted.
constexpr double kFirstBand = 1 << 20;
// A country of at most this many places lists its most populous from its own places, each
// with its zone row, rather than from the population index, where its places lie far apart.
constexpr std::size_t kSmallCountry = 2500;
// At most this many ranges of names' zone rows, and this many searches' places, are kept;
// a new one beyond clears them.
constexpr std::size_t kRangesKept = 16;
constexpr std::size_t kListsKept = 64;
// A name whose range holds more zone rows than this, a first letter or two, takes its most
// populous places through the population index: they lie among the most populous places of
// the file, and the range holds many more.
constexpr std::size_t kNameBandsFrom = 10000;
// The fields of a place (kPlaceFields, place_records.h), as the reads take them.
const std::array<std::string, 11> kPlaceReadFields = [] {
    std::array<std::string, 11> names;
    std::copy(kPlaceFields.begin(), kPlaceFields.end(), names.begin());
    return names;
}();
const std::array<std::string, 5> kZoneFields = {"tpl_place", "tpl_region", "tpl_country", "time_zone", "population"};

// The zone row of a read of kZoneFields.
ZoneRow zone_row_of(std::span<const db::Value> v) {
    return {v[0].text_or_empty(), v[1].text_or_empty(), v[2].text_or_empty(), v[3].text_or_empty(), population_of(v[4])};
}

// Cuts a list to `limit` places; true when it held as many (the list is full).
bool cut_to(std::vector<AtlasPlace>& places, std::size_t limit) {
    if (places.size() < limit) return false;
    places.resize(limit);
    return true;
}

// The end of the index range of the names whose letters begin with `letters`.
std::string range_end(const std::string& letters) { return letters + std::string(db::kLastCharacter); }

// The zone rows of the places whose names lie from `from` to `to` (every row when both
// are empty), in the order of the (place, region, country) index.
std::vector<ZoneRow> read_zones(db::Database& database, std::string_view from, std::string_view to) {
    std::vector<ZoneRow> zones;
    const auto keep = [&](std::span<const db::Value> v) { zones.push_back(zone_row_of(v)); };
    auto table = database.open_table(kZoneTable);
    if (from.empty() && to.empty()) {
        table->read_all(kNameIndex, kZoneFields, keep);
    } else {
        table->read_text_range(kNameIndex, kZoneFields, from, to, keep);
    }
    return zones;
}

// The positions of the places, most populous first, at most `limit` of them; equal
// populations keep the order they come in (name order).
std::vector<std::uint32_t> most_populous_first(const std::vector<AtlasPlace>& places, std::size_t limit) {
    std::vector<std::uint32_t> found(places.size());
    for (std::uint32_t k = 0; k < found.size(); ++k) found[k] = k;
    const auto more_populous = [&](std::uint32_t a, std::uint32_t b) {
        return places[a].population > places[b].population;
    };
    if (found.size() > limit) {
        std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(limit), found.end(),
                          [&](std::uint32_t a, std::uint32_t b) {
                              return more_populous(a, b) || (!more_populous(b, a) && a < b);
                          });
        found.resize(limit);
    } else {
        std::stable_sort(found.begin(), found.end(), more_populous);
    }
    return found;
}

// Runs `read` as one read of the file: its records are read under one lock of the file
// instead of one each, which costs the system more than reading a record does.
template <typename Read>
auto in_one_read(db::Database& database, Read&& read) {
    db::Transaction reading(database);
    auto result = read();
    reading.commit();
    return result;
}

std::vector<std::uint32_t> first(std::size_t count) {
    std::vector<std::uint32_t> found(count);
    for (std::uint32_t k = 0; k < found.size(); ++k) found[k] = k;
    return found;
}

}  // namespace

Atlas::Atlas(std::function<db::Database&()> database, RowFaults* faults)
    : database_(std::move(database)), faults_(faults) {}

Atlas::Atlas(db::Database& database, RowFaults* faults)
    : database_([&database]() -> db::Database& { return database; }), faults_(faults) {}

std::uint32_t Atlas::country_id(std::string_view name) {
    if (const auto it = country_ids_.find(name); it != country_ids_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(countries_.size());
    country_ids_.emplace(std::string(name), id);
    countries_.emplace_back(name);
    return id;
}

std::uint32_t Atlas::region_id(std::string_view name) {
    if (const auto it = region_ids_.find(name); it != region_ids_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(regions_.size());
    region_ids_.emplace(std::string(name), id);
    regions_.emplace_back(name);
    return id;
}

Atlas::Held& Atlas::held(db::Database& database) {
    const std::uint64_t changes = db::change_count(database);
    if (held_.change_count != changes) {
        held_ = Held{};
        held_.change_count = changes;
    }
    return held_;
}

std::optional<std::size_t> Atlas::ZoneRows::position(std::int64_t wanted) const {
    const auto it = std::lower_bound(by_row.begin(), by_row.end(), std::pair<std::int64_t, std::uint32_t>{wanted, 0});
    if (it == by_row.end() || it->first != wanted) return std::nullopt;
    return it->second;
}

void Atlas::read_zone_rows(db::Database& database, const std::string& letters, ZoneRows& zones) {
    const std::array<std::string, 3> fields = {"population", "tpl_country", "tpl_region"};
    // Neighbouring rows often share their country and region.
    std::string country_name, region_name;
    std::uint32_t country = 0, region = 0;
    const auto keep = [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        if (!zones.mark) zones.mark = mark;
        if (v[1].text_view() != country_name) {
            country_name = v[1].text_view();
            country = country_id(country_name);
        }
        if (v[2].text_view() != region_name) {
            region_name = v[2].text_view();
            region = region_id(region_name);
        }
        zones.row.push_back(mark.row);
        zones.population.push_back(population_of(v[0]));
        zones.country.push_back(country);
        zones.region.push_back(region);
    };
    auto table = database.open_table(kZoneTable);
    if (letters.empty())
        table->read_all("", fields, keep);
    else
        table->read_text_range(kNameIndex, fields, letters, range_end(letters), keep);
    zones.by_row.reserve(zones.row.size());
    for (std::uint32_t k = 0; k < zones.row.size(); ++k) zones.by_row.emplace_back(zones.row[k], k);
    std::sort(zones.by_row.begin(), zones.by_row.end());
}

const Atlas::ZoneRows& Atlas::zone_rows(db::Database& database) {
    Held& kept = held(database);
    if (const auto it = kept.zone_ranges.find(""); it != kept.zone_ranges.end()) return it->second;
    ZoneRows zones;
    read_zone_rows(database, "", zones);
    // Most populous first, equal populations in row order: the rows with a population
    // sorted by the complement of their population (held within 32 bits), sixteen bits at
    // a time, each pass keeping the order of the one before.
    std::vector<std::uint32_t> order, sorted;
    for (std::uint32_t k = 0; k < zones.row.size(); ++k)
        if (zones.population[k] > 0) order.push_back(k);
    const auto digit = [&](std::uint32_t k, int shift) {
        const auto population = static_cast<std::uint32_t>(std::min<std::int64_t>(zones.population[k], 0xFFFFFFFF));
        return ((0xFFFFFFFFu - population) >> shift) & 0xFFFFu;
    };
    sorted.resize(order.size());
    std::vector<std::size_t> start(0x10001);
    for (const int shift : {0, 16}) {
        std::fill(start.begin(), start.end(), 0);
        for (const std::uint32_t k : order) ++start[digit(k, shift) + 1];
        for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
        for (const std::uint32_t k : order) sorted[start[digit(k, shift)]++] = k;
        order.swap(sorted);
    }
    zones.most_populous = std::move(order);
    // The whole table holds every range: no other is needed.
    kept.zone_ranges.clear();
    return kept.zone_ranges.emplace("", std::move(zones)).first->second;
}

const Atlas::ZoneRows* Atlas::covering_zone_rows(db::Database& database, const std::string& letters) {
    Held& kept = held(database);
    // The longest kept letters that begin `letters` hold the fewest rows.
    const ZoneRows* best = nullptr;
    std::size_t best_length = 0;
    for (const auto& [range, zones] : kept.zone_ranges) {
        if (!letters.starts_with(range) || (best && range.size() < best_length)) continue;
        best = &zones;
        best_length = range.size();
    }
    return best;
}

const Atlas::ZoneRows& Atlas::zone_rows_of_range(db::Database& database, const std::string& letters) {
    Held& kept = held(database);
    if (const auto it = kept.zone_ranges.find(letters); it != kept.zone_ranges.end()) return it->second;
    ZoneRows zones;
    read_zone_rows(database, letters, zones);
    if (kept.zone_ranges.size() >= kRangesKept) kept.zone_ranges.clear();
    return kept.zone_ranges.emplace(letters, std::move(zones)).first->second;
}

const Atlas::CountryPlaces& Atlas::country_places(db::Database& database, std::uint32_t country) {
    Held& kept = held(database);
    if (const auto known = kept.country_places.find(country); known != kept.country_places.end()) return known->second;
    CountryPlaces places;
    const std::string name = countries_[country];
    const std::array<std::string, 3> fields = {"tpl_place", "tpl_region", "tpl_country"};
    const auto visit = [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        // A range of a country's name also holds the countries whose names begin with it.
        if (v[2].text_view() != name || v[0].text_view().empty()) return;
        if (!places.mark) places.mark = mark;
        places.name.push_back(v[0].text_or_empty());
        places.region.push_back(region_id(v[1].text_view()));
        places.row.push_back(mark.row);
    };
    auto table = database.open_table("places");
    if (indexes(database).country) {
        table->read_text_range(kCountryIndex, fields, name, range_end(name), visit);
    } else {
        table->read_all("", fields, visit);  // a file without the country index
    }
    return kept.country_places.emplace(country, std::move(places)).first->second;
}

namespace {

// Ends a count once it has passed what it was asked.
struct CountPassed {};

}  // namespace

bool Atlas::small_country(db::Database& database, std::uint32_t country) {
    Held& kept = held(database);
    if (const auto known = kept.country_places.find(country); known != kept.country_places.end())
        return known->second.name.size() <= kSmallCountry;
    if (const auto known = kept.small_countries.find(country); known != kept.small_countries.end())
        return known->second;
    bool small = true;
    if (indexes(database).country) {
        // The index alone, no record, and no further than the count asked.
        const std::string& name = countries_[country];
        std::size_t count = 0;
        try {
            database.open_table("places")->read_text_range(
                kCountryIndex, {}, name, range_end(name), [&](std::span<const db::Value>, const db::Bookmark&) {
                    if (++count > kSmallCountry) throw CountPassed{};
                });
        } catch (const CountPassed&) {
            small = false;
        }
    } else {
        small = country_places(database, country).name.size() <= kSmallCountry;
    }
    return kept.small_countries[country] = small;
}

namespace {

// A name or field list as the layer compares them: letter case and brackets do not count.
std::string plain_name(std::string_view text) {
    std::string plain;
    for (const char c : text)
        if (c != '[' && c != ']') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return plain;
}

// Whether a table definition has an index of that name on those fields (a file of an
// earlier layout, or another program's, may have another of the name).
bool has_index(const std::optional<db::TableDef>& def, std::string_view name, std::string_view fields) {
    return def && std::any_of(def->indexes.begin(), def->indexes.end(), [&](const db::IndexDef& index) {
               return plain_name(index.name) == plain_name(name) && plain_name(index.fields) == fields;
           });
}

}  // namespace

const Atlas::Indexes& Atlas::indexes(db::Database& database) {
    Held& kept = held(database);
    if (!kept.indexes) {
        const auto places = database.table_def("places");
        const auto zones = database.table_def(kZoneTable);
        Indexes found;
        found.country = has_index(places, kCountryIndex, "tpl_country;tpl_place");
        found.country_region = has_index(places, kCountryRegionIndex, "tpl_country;tpl_region");
        found.population = has_index(zones, kPopulationIndex, "-population");
        found.country_population = has_index(zones, kCountryPopulationIndex, "tpl_country;-population");
        found.country_place = has_index(zones, kCountryPlaceIndex, "tpl_country;tpl_place");
        found.place_population = has_index(zones, kPlacePopulationIndex, "tpl_place;population");
        kept.indexes = found;
    }
    return *kept.indexes;
}

void Atlas::prepare() {
    db::Database& database = database_();
    in_one_read(database, [&] {
        const bool zoned = database.has_table(kZoneTable);
        if (zoned) zone_rows(database);
        return zoned;
    });
}

std::vector<std::uint32_t> Atlas::countries_in_order() {
    db::Database& database = database_();
    return in_one_read(database, [&] { return countries_in_order(database); });
}

std::vector<std::uint32_t> Atlas::countries_in_order(db::Database& database) {
    auto places = database.open_table("places");
    Held& kept = held(database);
    if (kept.countries) return *kept.countries;
    std::vector<std::uint32_t> result;
    const auto add = [&](const db::Value& v) {
        if (v.is_null() || v.text_view().empty()) return;
        const std::uint32_t id = country_id(v.text_view());
        if (result.empty() || result.back() != id) result.push_back(id);
    };
    if (indexes(database).country) {
        // One seek a country through the (country, place) index.
        places->set_index(kCountryIndex);
        places->move_first();
        while (!places->eof()) {
            const db::Value country = places->get("tpl_country");
            add(country);
            if (country.is_null()) {
                places->move_next();
            } else {
                places->seek(">", {country});
            }
        }
    } else {
        const std::array<std::string, 1> field = {"tpl_country"};
        places->read_all("", field, [&](std::span<const db::Value> v) { add(v[0]); });
    }
    std::sort(result.begin(), result.end(),
              [this](std::uint32_t a, std::uint32_t b) { return name_before(countries_[a], countries_[b]); });
    result.erase(std::unique(result.begin(), result.end()), result.end());
    kept.countries = result;
    return result;
}

std::vector<std::uint32_t> Atlas::regions_of(std::uint32_t country) {
    if (country >= countries_.size() || country == 0) return {};
    db::Database& database = database_();
    return in_one_read(database, [&] { return regions_of(database, country); });
}

std::vector<std::uint32_t> Atlas::regions_of(db::Database& database, std::uint32_t country) {
    std::vector<std::uint32_t> result;
    database.has_table("places");  // notes another program's changes before anything kept is used
    Held& kept = held(database);
    if (const auto known = kept.regions.find(country); known != kept.regions.end()) return known->second;
    if (indexes(database).country_region && !kept.country_places.contains(country)) {
        // One seek a region through the places' (country, region) index, from the last
        // region back (a seek back to the region before is one step of the index, where a
        // seek on to the next would pass over every place of the regions before it).
        const std::string& name = countries_[country];
        auto places = database.open_table("places");
        places->set_index(kCountryRegionIndex);
        places->seek("<=", {db::Value(name)});
        while (!places->no_match() && db::compare_text_keys(places->get("tpl_country").text_view(), name) == 0) {
            const db::Value region = places->get("tpl_region");
            if (!region.text_view().empty()) result.push_back(region_id(region.text_view()));
            places->seek("<", {db::Value(name), region});
        }
        std::reverse(result.begin(), result.end());
    } else {
        const CountryPlaces& places = country_places(database, country);
        std::vector<bool> seen(regions_.size(), false);
        for (const std::uint32_t id : places.region) {
            if (id == 0 || seen[id]) continue;
            seen[id] = true;
            result.push_back(id);
        }
        std::sort(result.begin(), result.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return name_before(regions_[a], regions_[b]); });
    }
    kept.regions[country] = result;
    return result;
}

bool Atlas::has_regions(std::uint32_t country) {
    if (country >= countries_.size() || country == 0) return false;
    db::Database& database = database_();
    return in_one_read(database, [&] { return has_regions(database, country); });
}

bool Atlas::has_regions(db::Database& database, std::uint32_t country) {
    const Held& kept = held(database);
    if (const auto known = kept.regions.find(country); known != kept.regions.end()) return !known->second.empty();
    // The regions themselves, one seek each through the places' (country, region) index,
    // which the County list then shows.
    if (indexes(database).country_region) return !regions_of(database, country).empty();
    if (indexes(database).country) {
        // A place of the country in a region among its first places of the country index:
        // a few records before the look at every place of the country.
        auto places = database.open_table("places");
        places->set_index(kCountryIndex);
        places->seek(">=", {db::Value(countries_[country])});
        for (int tries = 0; tries < 8 && !places->eof(); ++tries, places->move_next()) {
            if (places->get("tpl_country").text_view() != countries_[country]) break;
            if (!places->get("tpl_region").text_view().empty()) return true;
        }
    }
    return !regions_of(database, country).empty();
}

std::uint32_t Atlas::find_country(std::string_view name) {
    if (name.empty()) return kAny;
    auto it = country_ids_.find(name);
    if (it == country_ids_.end()) {
        countries_in_order();
        it = country_ids_.find(name);
    }
    return it == country_ids_.end() ? kAny : it->second;
}

std::uint32_t Atlas::find_region(std::string_view name) const {
    if (name.empty()) return kAny;
    const auto it = region_ids_.find(name);
    return it == region_ids_.end() ? kAny : it->second;
}

namespace {

// The country and region a search asks for (kAny: any), by the indexes of their names.
struct Wanted {
    std::uint32_t country, region;
    bool operator()(std::uint32_t c, std::uint32_t r) const {
        return (country == Atlas::kAny || c == country) && (region == Atlas::kAny || r == region);
    }
};

}  // namespace

namespace {

// The place, region and country a record names.
std::vector<db::Value> names_of(const db::Recordset& record) {
    return {record.get("tpl_place"), record.get("tpl_region"), record.get("tpl_country")};
}

}  // namespace

void Atlas::add_place_of_zone_row(db::Recordset& places, const std::vector<db::Value>& names, std::string_view zone,
                                  std::int64_t population, std::uint32_t country, std::uint32_t region) {
    if (names[0].text_view().empty()) return;
    places.seek("=", names);
    if (places.no_match()) return;
    std::optional<AtlasPlace> place = place_of_record(places);
    if (!place || !Wanted{country, region}(place->country, place->region)) return;
    place->zone = zone;
    place->population = population;
    places_.push_back(std::move(*place));
}

std::vector<std::uint32_t> Atlas::search(std::string_view prefix, std::uint32_t country, std::uint32_t region,
                                         std::size_t limit) {
    ++generation_;
    places_.clear();
    // The index compares a name's beginning by its letters alone: the range of a
    // prefix starts where the index puts its letters, before any accented, hyphenated
    // or apostrophed form of them.
    const std::string letters = db::key_letters(prefix);
    db::Database& database = database_();
    return in_one_read(database, [&] { return search(database, letters, country, region, limit); });
}

std::vector<std::uint32_t> Atlas::search(db::Database& database, const std::string& letters, std::uint32_t country,
                                         std::uint32_t region, std::size_t limit) {
    // (Asking for the table notes another program's changes before anything kept is used.)
    const bool zoned = database.has_table(kZoneTable);
    // A search made before is kept with what it found.
    const ListKey key{letters, country, region, limit};
    Held& kept = held(database);
    if (const auto known = kept.lists.find(key); known != kept.lists.end()) {
        places_ = known->second;
        return first(places_.size());
    }
    // The places in the order found, kept so.
    std::vector<AtlasPlace> in_order;
    in_order.reserve(places_.size());
    for (const std::uint32_t k : find(database, letters, country, region, limit, zoned))
        in_order.push_back(std::move(places_[k]));
    places_ = std::move(in_order);
    if (kept.lists.size() >= kListsKept) kept.lists.clear();
    kept.lists[key] = places_;
    return first(places_.size());
}

std::vector<std::uint32_t> Atlas::find(db::Database& database, const std::string& letters, std::uint32_t country,
                                       std::uint32_t region, std::size_t limit, bool zoned) {
    // Through the indexes made for them, where the file has them (and the whole zone table
    // is not kept): a name in a country, a country, one of its regions, a name in any country.
    const Indexes& ix = indexes(database);
    const bool by_index = zoned && !held(database).zone_ranges.contains("");
    if (by_index) {
        if (!letters.empty() && country != kAny && ix.country && ix.country_place) {
            places_of_country_range(database, letters, country, region);
            return most_populous_first(places_, limit);
        }
        if (letters.empty() && country != kAny && region == kAny && ix.country_population) {
            if (!most_populous_of_country_by_index(database, country, limit))
                unpopulated_places_of_country(database, letters, country, region, limit, zoned);
            return first(places_.size());
        }
        if (letters.empty() && country != kAny && region != kAny && region != 0 && ix.country_region) {
            places_of_region(database, country, region);
            return most_populous_first(places_, limit);
        }
        if (!letters.empty() && country == kAny && ix.place_population) {
            if (most_populous_of_name(database, letters, region, limit)) return first(places_.size());
            places_.clear();
            places_of_range(database, letters, country, region, zoned);
            return most_populous_first(places_, limit);
        }
    }
    // The number of zone rows of the name's range, when it was counted.
    std::optional<std::size_t> in_range;
    if (by_index && ix.population) {
        if (letters.empty() && country != kAny &&
            (region != kAny || small_country(database, country))) {
            // A region, or a small country: its own places, each with its zone row.
            if (!most_populous_of_country(database, country, region, limit))
                unpopulated_places_of_country(database, letters, country, region, limit, zoned);
            return first(places_.size());
        }
        if (letters.empty() || (country == kAny && !covering_zone_rows(database, letters) &&
                                *(in_range = zone_rows_in_range(database, letters)) > kNameBandsFrom)) {
            // The most populous places of the file, of a large country, or of a name of
            // many places through the population index.
            if (most_populous_by_index(database, letters, country, region, limit)) return first(places_.size());
            if (letters.empty() && country != kAny) {
                unpopulated_places_of_country(database, letters, country, region, limit, zoned);
                return first(places_.size());
            }
            places_.clear();
        }
    }
    // A name of few places none of whose zone rows are kept is read from its range alone.
    const bool few = zoned && !letters.empty() && !covering_zone_rows(database, letters) &&
                     (in_range ? *in_range : zone_rows_in_range(database, letters)) <= kFewPlaces;
    if (zoned && !few && populated_places(database, letters, country, region, limit)) return first(places_.size());
    if (country != kAny && !few) {
        // The places with a population are found; those without one follow in name order.
        unpopulated_places_of_country(database, letters, country, region, limit, zoned);
        return first(places_.size());
    }
    places_.clear();
    places_of_range(database, letters, country, region, zoned);
    return most_populous_first(places_, limit);
}

std::optional<AtlasPlace> Atlas::place_of_record(const db::Recordset& places) {
    std::array<db::Value, 11> v;
    for (std::size_t f = 0; f < v.size(); ++f) v[f] = places.get(kPlaceReadFields[f]);
    // The row is looked up only for a place to be named.
    return place_of(v, [&places] { return places.bookmark().row; });
}

std::optional<AtlasPlace> Atlas::place_of_values(std::span<const db::Value> v, std::int64_t row) {
    return place_of(v, [row] { return row; });
}

template <typename Row>
std::optional<AtlasPlace> Atlas::place_of(std::span<const db::Value> v, const Row& row) {
    const PlacePointReading point = read_place_point(v.subspan(3));
    if (!point.point) {
        if (faults_) faults_->note(place_point_fault(v, row(), point));
        return std::nullopt;
    }
    AtlasPlace place;
    place.name = v[0].text_or_empty();
    place.region = region_id(v[1].text_view());
    place.country = country_id(v[2].text_view());
    place.latitude = point.point->latitude;
    place.longitude = point.point->longitude;
    return place;
}

bool Atlas::name_order(const AtlasPlace& a, const AtlasPlace& b) const {
    if (int c = db::compare_text_keys(a.name, b.name)) return c < 0;
    if (int c = db::compare_text_keys(regions_[a.region], regions_[b.region])) return c < 0;
    return db::compare_text_keys(countries_[a.country], countries_[b.country]) < 0;
}

std::size_t Atlas::zone_rows_in_range(db::Database& database, const std::string& letters) {
    Held& kept = held(database);
    if (const auto known = kept.range_sizes.find(letters); known != kept.range_sizes.end()) return known->second;
    std::size_t count = 0;
    database.open_table(kZoneTable)->read_text_range(kNameIndex, {}, letters, range_end(letters),
                                                    [&](std::span<const db::Value>, const db::Bookmark&) { ++count; });
    return kept.range_sizes[letters] = count;
}

namespace {

// The country and region a search asks for (kAny: any) as the index compares names: the
// indexes of the names that compare equal to the one asked for.
std::vector<bool> same_as(const std::vector<std::string>& names, std::uint32_t wanted) {
    std::vector<bool> same(names.size(), wanted == Atlas::kAny);
    if (wanted != Atlas::kAny)
        for (std::size_t k = 0; k < names.size(); ++k) same[k] = db::compare_text_keys(names[k], names[wanted]) == 0;
    return same;
}

}  // namespace

bool Atlas::most_populous_by_index(db::Database& database, const std::string& letters, std::uint32_t country,
                                   std::uint32_t region, std::size_t limit) {
    // The zone rows of a band of populations come most populous first; those of the name,
    // country and region asked for (as the index compares names) are read with the place of
    // their names, equal populations in name order, passing over a row whose place was
    // renamed or deleted, until the list is full at the end of a band.
    auto zone_table = database.open_table(kZoneTable);
    auto places = database.open_table("places");
    places->set_index(kNameIndex);
    std::vector<ZoneRow> band;
    std::size_t answering = 0;  // the zone rows of the bands read so far that answer
    for (double upper = 1e18, lower = kFirstBand; places_.size() < limit && upper > 1;) {
        band.clear();
        zone_table->read_range(kPopulationIndex, kZoneFields, lower, upper, [&](std::span<const db::Value> v) {
            if (country != kAny && db::compare_text_keys(v[2].text_view(), countries_[country]) != 0) return;
            if (region != kAny && db::compare_text_keys(v[1].text_view(), regions_[region]) != 0) return;
            if (v[0].text_view().empty()) return;
            if (!letters.empty() && !db::key_letters(v[0].text_view()).starts_with(letters)) return;
            band.push_back(zone_row_of(v));
        });
        std::stable_sort(band.begin(), band.end(), [](const ZoneRow& a, const ZoneRow& b) {
            if (a.population != b.population) return a.population > b.population;
            if (int c = db::compare_text_keys(a.place, b.place)) return c < 0;
            if (int c = db::compare_text_keys(a.region, b.region)) return c < 0;
            return db::compare_text_keys(a.country, b.country) < 0;
        });
        for (const ZoneRow& zone : band) {
            if (places_.size() >= limit) break;
            add_place_of_zone_row(*places, {db::Value(zone.place), db::Value(zone.region), db::Value(zone.country)},
                                  zone.zone, zone.population, country, region);
        }
        // The next band reaches down to half this one's lowest population, or less far where
        // that should give the places still wanted: the places of at least a population fall
        // off about as the population rises (about answering * lowest / p answer above a
        // population p), with a fifth more for good measure.
        answering += band.size();
        const double wanted_more = static_cast<double>(limit - std::min(limit, places_.size()));
        const double enough = static_cast<double>(answering) / (static_cast<double>(answering) + 1.2 * wanted_more);
        upper = lower;
        lower = std::max(1.0, std::floor(lower * std::clamp(enough, 0.5, 0.9)));
    }
    return places_.size() >= limit;
}

bool Atlas::most_populous_of_country(db::Database& database, std::uint32_t country, std::uint32_t region,
                                     std::size_t limit) {
    // Each place of the country (and region) with the population and zone of its zone row.
    const CountryPlaces& all = country_places(database, country);
    auto zone_table = database.open_table(kZoneTable);
    zone_table->set_index(kNameIndex);
    struct Populated {
        std::size_t k;
        std::int64_t population;
        std::string zone;
    };
    std::vector<Populated> populated;
    for (std::size_t k = 0; k < all.name.size(); ++k) {
        if (region != kAny && all.region[k] != region) continue;
        zone_table->seek("=", {db::Value(all.name[k]), db::Value(regions_[all.region[k]]), db::Value(countries_[country])});
        if (zone_table->no_match()) continue;
        const std::int64_t population = population_of(zone_table->get("population"));
        if (population > 0) populated.push_back({k, population, zone_table->get("time_zone").text_or_empty()});
    }
    std::stable_sort(populated.begin(), populated.end(), [&](const Populated& a, const Populated& b) {
        if (a.population != b.population) return a.population > b.population;
        if (int c = db::compare_text_keys(all.name[a.k], all.name[b.k])) return c < 0;
        return db::compare_text_keys(regions_[all.region[a.k]], regions_[all.region[b.k]]) < 0;
    });
    // A place whose point cannot be read is passed over for the next.
    auto places = database.open_table("places");
    std::optional<db::Bookmark> mark = all.mark;
    for (auto p = populated.begin(); p != populated.end() && places_.size() < limit; ++p) {
        mark->row = all.row[p->k];
        places->go_to(*mark);
        std::optional<AtlasPlace> place = place_of_record(*places);
        if (!place) continue;
        place->zone = p->zone;
        place->population = p->population;
        places_.push_back(std::move(*place));
    }
    return places_.size() >= limit;
}

bool Atlas::populated_places(db::Database& database, const std::string& letters, std::uint32_t country,
                             std::uint32_t region, std::size_t limit) {
    // With a name, the kept zone rows of a range holding it, or those of its own range read
    // and kept; without one, the whole table's.
    const bool in_name_order = !letters.empty();
    const ZoneRows* covering = in_name_order ? covering_zone_rows(database, letters) : nullptr;
    const ZoneRows& zones = !in_name_order ? zone_rows(database)
                            : covering     ? *covering
                                           : zone_rows_of_range(database, letters);
    // A zone row answers when its country and region are the ones asked for as the index
    // compares names; the names of the place it belongs to decide below.
    const std::vector<bool> country_may = same_as(countries_, country);
    const std::vector<bool> region_may = same_as(regions_, region);
    const auto may_answer = [&](std::uint32_t k) {
        return zones.population[k] > 0 && country_may[zones.country[k]] && region_may[zones.region[k]];
    };
    // The zone rows that may answer, most populous first: with a name, those of its range in
    // name order (the kept rows of exactly its range as they are; of a wider range, those the
    // index gives for its own), keeping that order among equal populations; without one,
    // every row in the order kept.
    std::vector<std::uint32_t> of_name;
    if (in_name_order) {
        const Held& kept = held(database);
        const auto exact = kept.zone_ranges.find(letters);
        if (exact != kept.zone_ranges.end() && &exact->second == &zones) {
            for (std::uint32_t k = 0; k < zones.row.size(); ++k)
                if (may_answer(k)) of_name.push_back(k);
        } else {
            database.open_table(kZoneTable)->read_text_range(
                kNameIndex, {}, letters, range_end(letters), [&](std::span<const db::Value>, const db::Bookmark& mark) {
                    const auto k = zones.position(mark.row);
                    if (k && may_answer(static_cast<std::uint32_t>(*k))) of_name.push_back(static_cast<std::uint32_t>(*k));
                });
        }
    }
    std::stable_sort(of_name.begin(), of_name.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return zones.population[a] > zones.population[b]; });
    const std::vector<std::uint32_t>& order = in_name_order ? of_name : zones.most_populous;

    // Each zone row is read with the place of its names; a row whose place was renamed or
    // deleted since is passed over. Without a name, the places of one population are put
    // in name order when all are read.
    auto zone_table = database.open_table(kZoneTable);
    auto places = database.open_table("places");
    places->set_index(kNameIndex);
    std::optional<db::Bookmark> mark = zones.mark;
    std::size_t i = 0;
    const auto to_next = [&] {
        while (i < order.size() && !may_answer(order[i])) ++i;
    };
    to_next();
    while (i < order.size() && places_.size() < limit) {
        const std::size_t group = places_.size();
        const std::int64_t population = zones.population[order[i]];
        for (; i < order.size() && zones.population[order[i]] == population &&
               (!in_name_order || places_.size() < limit);
             ++i, to_next()) {
            mark->row = zones.row[order[i]];
            zone_table->go_to(*mark);
            add_place_of_zone_row(*places, names_of(*zone_table), zone_table->get("time_zone").text_view(), population,
                                  country, region);
        }
        if (!in_name_order) {
            std::stable_sort(places_.begin() + static_cast<std::ptrdiff_t>(group), places_.end(),
                             [this](const AtlasPlace& a, const AtlasPlace& b) { return name_order(a, b); });
        }
    }
    return cut_to(places_, limit);
}

void Atlas::unpopulated_places_of_country(db::Database& database, const std::string& letters, std::uint32_t country,
                                          std::uint32_t region, std::size_t limit, bool zoned) {
    if (places_.size() >= limit) return;
    // The country's places, read whole and kept: the next name typed, and the County list,
    // take them from what is kept.
    const CountryPlaces& all = country_places(database, country);
    std::vector<std::size_t> rest;
    {
        // The places found so far are those with a population; the others follow.
        std::set<std::pair<std::string_view, std::uint32_t>> found;
        for (const AtlasPlace& place : places_) found.emplace(place.name, place.region);
        for (std::size_t k = 0; k < all.name.size(); ++k) {
            if (region != kAny && all.region[k] != region) continue;
            if (!letters.empty() && !db::key_letters(all.name[k]).starts_with(letters)) continue;
            if (!found.contains({all.name[k], all.region[k]})) rest.push_back(k);
        }
    }
    const auto before = [&](std::size_t a, std::size_t b) {
        if (int c = db::compare_text_keys(all.name[a], all.name[b])) return c < 0;
        return db::compare_text_keys(regions_[all.region[a]], regions_[all.region[b]]) < 0;
    };
    // Only as many are put in order as the list still wants; a place whose point cannot be
    // read is passed over, and the next ones are put in order after it.
    std::size_t in_order = 0;
    const auto order_more = [&](std::size_t from) {
        in_order = std::min(rest.size(), from + (limit - places_.size()));
        std::partial_sort(rest.begin() + static_cast<std::ptrdiff_t>(from),
                          rest.begin() + static_cast<std::ptrdiff_t>(in_order), rest.end(), before);
    };
    order_more(0);

    auto places = database.open_table("places");
    std::unique_ptr<db::Recordset> zone_table;
    if (zoned) {
        zone_table = database.open_table(kZoneTable);
        zone_table->set_index(kNameIndex);
    }
    std::optional<db::Bookmark> mark = all.mark;
    for (std::size_t i = 0; i < rest.size() && places_.size() < limit; ++i) {
        if (i == in_order) order_more(i);
        mark->row = all.row[rest[i]];
        places->go_to(*mark);
        std::optional<AtlasPlace> place = place_of_record(*places);
        if (!place) continue;
        if (zone_table) {
            zone_table->seek("=", {db::Value(place->name), db::Value(regions_[place->region]),
                                   db::Value(countries_[place->country])});
            if (!zone_table->no_match()) place->zone = zone_table->get("time_zone").text_or_empty();
        }
        places_.push_back(std::move(*place));
    }
}

void Atlas::places_of_range(db::Database& database, const std::string& letters, std::uint32_t country,
                            std::uint32_t region, bool zoned) {
    // The places of the name's range in the order of the (place, region, country)
    // index, each meeting its zone row in one pass over the two.
    const std::string to = letters.empty() ? std::string() : range_end(letters);
    const std::vector<ZoneRow> zones = zoned ? read_zones(database, letters, to) : std::vector<ZoneRow>{};
    std::size_t next_zone = 0;
    const auto compare_zone = [](const AtlasPlace& p, std::string_view region_name, std::string_view country_name,
                                 const ZoneRow& z) {
        if (int c = db::compare_text_keys(p.name, z.place)) return c;
        if (int c = db::compare_text_keys(region_name, z.region)) return c;
        return db::compare_text_keys(country_name, z.country);
    };
    const Wanted wanted{country, region};
    const auto visit = [&](std::span<const db::Value> v, const db::Bookmark& mark) {
        if (v[0].text_view().empty()) return;
        std::optional<AtlasPlace> point = place_of_values(v, mark.row);
        if (!point) return;
        AtlasPlace& place = *point;
        const std::string_view region_name = regions_[place.region];
        const std::string_view country_name = countries_[place.country];
        while (next_zone < zones.size() && compare_zone(place, region_name, country_name, zones[next_zone]) > 0)
            ++next_zone;
        if (next_zone < zones.size() && compare_zone(place, region_name, country_name, zones[next_zone]) == 0) {
            place.zone = zones[next_zone].zone;
            place.population = zones[next_zone].population;
        }
        if (wanted(place.country, place.region)) places_.push_back(std::move(place));
    };
    auto places = database.open_table("places");
    if (letters.empty()) {
        places->read_all(kNameIndex, kPlaceReadFields, visit);
    } else {
        places->read_text_range(kNameIndex, kPlaceReadFields, letters, to, visit);
    }
}

namespace {

// Ends a read once it has given what was asked.
struct ReadEnough {};

}  // namespace

void Atlas::places_of_country_range(db::Database& database, const std::string& letters, std::uint32_t country,
                                    std::uint32_t region) {
    // The country's places whose names begin with the letters, through the places' (country,
    // place) index, and the zone rows of the same names through the zone table's: both put in
    // name order and met in one pass.
    const Wanted wanted{country, region};
    const std::string to = range_end(letters);
    const std::array<db::Value, 1> in_country = {db::Value(countries_[country])};
    database.open_table("places")->read_text_range(
        kCountryIndex, kPlaceReadFields, in_country, letters, to, [&](std::span<const db::Value> v, const db::Bookmark& mark) {
            if (v[0].text_view().empty()) return;
            std::optional<AtlasPlace> place = place_of_values(v, mark.row);
            if (place && wanted(place->country, place->region)) places_.push_back(std::move(*place));
        });
    std::vector<ZoneRow> zones;
    database.open_table(kZoneTable)->read_text_range(
        kCountryPlaceIndex, kZoneFields, in_country, letters, to,
        [&](std::span<const db::Value> v, const db::Bookmark&) { zones.push_back(zone_row_of(v)); });
    std::sort(places_.begin(), places_.end(),
              [this](const AtlasPlace& a, const AtlasPlace& b) { return name_order(a, b); });
    const auto compare = [](std::string_view place_a, std::string_view region_a, std::string_view place_b,
                            std::string_view region_b) {
        if (int c = db::compare_text_keys(place_a, place_b)) return c;
        return db::compare_text_keys(region_a, region_b);
    };
    std::sort(zones.begin(), zones.end(), [&](const ZoneRow& a, const ZoneRow& b) {
        return compare(a.place, a.region, b.place, b.region) < 0;
    });
    auto zone = zones.begin();
    for (AtlasPlace& place : places_) {
        const std::string_view region_name = regions_[place.region];
        while (zone != zones.end() && compare(zone->place, zone->region, place.name, region_name) < 0) ++zone;
        if (zone != zones.end() && compare(zone->place, zone->region, place.name, region_name) == 0) {
            place.zone = zone->zone;
            place.population = zone->population;
        }
    }
}

bool Atlas::most_populous_of_country_by_index(db::Database& database, std::uint32_t country, std::size_t limit) {
    // The country's zone rows come most populous first through the zone table's (country,
    // -population) index, each read with the place of its names, passing over a row whose
    // place was renamed or deleted, until the list is full and the next row is less populous;
    // equal populations are then put in name order.
    auto places = database.open_table("places");
    places->set_index(kNameIndex);
    const std::array<db::Value, 1> in_country = {db::Value(countries_[country])};
    try {
        database.open_table(kZoneTable)->read_equal(
            kCountryPopulationIndex, kZoneFields, in_country, [&](std::span<const db::Value> v, const db::Bookmark&) {
                const std::int64_t population = population_of(v[4]);
                if (population <= 0 || (places_.size() >= limit && population < places_.back().population))
                    throw ReadEnough{};
                add_place_of_zone_row(*places, {v[0], v[1], v[2]}, v[3].text_view(), population, country, kAny);
            });
    } catch (const ReadEnough&) {
    }
    std::stable_sort(places_.begin(), places_.end(), [this](const AtlasPlace& a, const AtlasPlace& b) {
        if (a.population != b.population) return a.population > b.population;
        return name_order(a, b);
    });
    return cut_to(places_, limit);
}

void Atlas::places_of_region(db::Database& database, std::uint32_t country, std::uint32_t region) {
    // The region's places through the places' (country, region) index, each with its zone row.
    const Wanted wanted{country, region};
    const std::array<db::Value, 2> in_region = {db::Value(countries_[country]), db::Value(regions_[region])};
    database.open_table("places")->read_equal(kCountryRegionIndex, kPlaceReadFields, in_region,
                                              [&](std::span<const db::Value> v, const db::Bookmark& mark) {
                                                  if (v[0].text_view().empty()) return;
                                                  std::optional<AtlasPlace> place = place_of_values(v, mark.row);
                                                  if (place && wanted(place->country, place->region))
                                                      places_.push_back(std::move(*place));
                                              });
    std::sort(places_.begin(), places_.end(),
              [this](const AtlasPlace& a, const AtlasPlace& b) { return name_order(a, b); });
    auto zone_table = database.open_table(kZoneTable);
    zone_table->set_index(kNameIndex);
    for (AtlasPlace& place : places_) {
        zone_table->seek("=", {db::Value(place.name), db::Value(regions_[place.region]),
                               db::Value(countries_[place.country])});
        if (zone_table->no_match()) continue;
        place.zone = zone_table->get("time_zone").text_or_empty();
        place.population = population_of(zone_table->get("population"));
    }
}

bool Atlas::most_populous_of_name(db::Database& database, const std::string& letters, std::uint32_t region,
                                  std::size_t limit) {
    // The populations of the name's zone rows, from the zone table's (place, population)
    // index alone; a name of few places is read from its range instead (false).
    struct Entry {
        std::int64_t population, row;
    };
    std::vector<Entry> populated;
    std::size_t in_range = 0;
    std::optional<db::Bookmark> mark;
    const std::array<std::string, 1> population_field = {"population"};
    auto zone_table = database.open_table(kZoneTable);
    zone_table->read_text_range(kPlacePopulationIndex, population_field, letters, range_end(letters),
                                [&](std::span<const db::Value> v, const db::Bookmark& row) {
                                    ++in_range;
                                    if (!mark) mark = row;
                                    if (const std::int64_t population = population_of(v[0]); population > 0)
                                        populated.push_back({population, row.row});
                                });
    if (in_range <= kFewPlaces) return false;
    // The zone rows most populous first, each read with the place of its names, passing over
    // a row whose place was renamed or deleted; the places of one population are put in name
    // order, and the list ends with the population that fills it. The rows are put in order
    // as far as the places still wanted reach (with every row of the last population), again
    // only when rows passed over leave the list short.
    const auto more_populous = [](const Entry& a, const Entry& b) {
        return a.population != b.population ? a.population > b.population : a.row < b.row;
    };
    auto places = database.open_table("places");
    places->set_index(kNameIndex);
    for (auto next = populated.begin(); places_.size() < limit && next != populated.end();) {
        const auto wanted_end = next + static_cast<std::ptrdiff_t>(
                                           std::min<std::size_t>(limit - places_.size(), populated.end() - next));
        std::nth_element(next, wanted_end - 1, populated.end(), more_populous);
        const std::int64_t lowest = (wanted_end - 1)->population;
        const auto in_order_end = std::partition(wanted_end, populated.end(),
                                                 [&](const Entry& entry) { return entry.population == lowest; });
        std::sort(next, in_order_end, more_populous);
        while (next != in_order_end && places_.size() < limit) {
            const std::size_t group = places_.size();
            for (const std::int64_t population = next->population; next != in_order_end && next->population == population;
                 ++next) {
                mark->row = next->row;
                zone_table->go_to(*mark);
                add_place_of_zone_row(*places, names_of(*zone_table), zone_table->get("time_zone").text_view(),
                                      population, kAny, region);
            }
            std::stable_sort(places_.begin() + static_cast<std::ptrdiff_t>(group), places_.end(),
                             [this](const AtlasPlace& a, const AtlasPlace& b) { return name_order(a, b); });
        }
    }
    return cut_to(places_, limit);
}

}  // namespace velmorak
