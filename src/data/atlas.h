#pragma once
// The atlas: the places of the place database with their coordinates, region, country,
// population and IANA time zone, looked up by the beginning of a name through the place
// index (the program's English word sort, so "zur" finds "Zürich") and filtered by
// country and region. Each search reads the places it lists from the file, so a place the
// place window adds or corrects is found as it now is. The most populous places come
// through the zone table's indexes of populations (of the file, of each country, of each
// name), a name in a country through the (country, place) indexes of both tables, and a
// country's regions through the places' (country, region) index; a file without them
// (another program's) reads ranges of names, each country's places and the zone table's
// populations instead. Kept between searches while the place database is unchanged
// (db::change_count(); a write to another file is no change): each search's places, the
// lists of countries and regions, and what the reads without the indexes read. A place whose
// coordinate fields another program left holding what the place window's check refuses
// (read_place_point) has no point: it is left out of every list and noted, once, in the
// faults the atlas is given.

#include "data/row_faults.h"
#include "platform/db/recordset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace velmorak {

struct AtlasPlace {
    std::uint32_t region = 0;   // index into regions(); 0 is the empty region
    std::uint32_t country = 0;  // index into countries(); 0 is the empty country
    // Seconds of arc: north and west positive, as the atlas hands them on.
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::int64_t population = 0;
    std::string name;
    std::string zone;  // "" when the place has no zone
};

class Atlas {
public:
    static constexpr std::uint32_t kAny = 0xFFFFFFFFu;

    // Reads the tables "places" and "place_time_zones" of the place database `database`
    // gives at each read (the one open now: a backup reopens it); a database without
    // the zone table gives places without zones. The places left out for their point are
    // noted in `faults` (none: not noted).
    explicit Atlas(std::function<db::Database&()> database, RowFaults* faults = nullptr);
    explicit Atlas(db::Database& database, RowFaults* faults = nullptr);

    // The places of the last search; search() gives their indexes.
    std::size_t size() const { return places_.size(); }
    const AtlasPlace& place(std::size_t index) const { return places_[index]; }
    std::string_view name(std::size_t index) const { return places_[index].name; }
    std::string_view region_name(std::size_t index) const { return regions_[places_[index].region]; }
    std::string_view country_name(std::size_t index) const { return countries_[places_[index].country]; }
    std::string_view zone_name(std::size_t index) const { return places_[index].zone; }
    // Counts the searches: the indexes of one search name other places after the next.
    std::uint64_t generation() const { return generation_; }

    // The country and region names met so far, each keeping its index; entry 0 is "".
    const std::vector<std::string>& countries() const { return countries_; }
    const std::vector<std::string>& regions() const { return regions_; }
    // The countries of the places in name order (without ""), read from the file.
    std::vector<std::uint32_t> countries_in_order();
    // The regions that places of a country lie in, in name order (without "").
    std::vector<std::uint32_t> regions_of(std::uint32_t country);
    // Whether places of a country lie in regions: as regions_of(country) is not empty, but
    // usually told by one place instead of a look at all of them.
    bool has_regions(std::uint32_t country);
    // The index of a country or region name, or kAny when no place has one of that name.
    std::uint32_t find_country(std::string_view name);
    std::uint32_t find_region(std::string_view name) const;

    // Reads now the whole zone table's rows (population, country, region), which every
    // later search then takes its places' populations from; nothing while they are kept.
    void prepare();

    // The places whose name begins with `prefix` (letters compared as the place index
    // compares them: case, accents, hyphens and apostrophes do not count), in the country
    // and region asked for (kAny: any), most populous first (equal populations in name
    // order), at most `limit` of them. An empty prefix matches every place.
    std::vector<std::uint32_t> search(std::string_view prefix, std::uint32_t country = kAny,
                                      std::uint32_t region = kAny, std::size_t limit = 500);

private:
    std::uint32_t country_id(std::string_view name);
    std::uint32_t region_id(std::string_view name);

    // Zone rows (population, 0 for none; country; region) in the order read, with their row
    // ids: of a range of names in the (place, region, country) index's order, or of the whole
    // table in row order, which also gives the rows with a population most populous first.
    struct ZoneRows {
        std::vector<std::int64_t> row;
        std::vector<std::int64_t> population;
        std::vector<std::uint32_t> country, region;
        std::vector<std::uint32_t> most_populous;  // positions in the vectors above (whole table)
        std::vector<std::pair<std::int64_t, std::uint32_t>> by_row;  // row id, position; by row id
        std::optional<db::Bookmark> mark;          // of the zone table; its row is set to reach one
        std::optional<std::size_t> position(std::int64_t row) const;
    };
    // The named places of one country, in the order of the (country, place) index.
    struct CountryPlaces {
        std::vector<std::string> name;
        std::vector<std::uint32_t> region;
        std::vector<std::int64_t> row;
        std::optional<db::Bookmark> mark;  // of the places table; its row is set to reach one
    };
    // The indexes of the file that the look-ups read through (a file of an earlier layout,
    // or another program's, may lack any of them).
    struct Indexes {
        bool country = false;             // places: (country, place)
        bool country_region = false;      // places: (country, region)
        bool population = false;          // zone rows: most populous first
        bool country_population = false;  // zone rows: (country, most populous first)
        bool country_place = false;       // zone rows: (country, place)
        bool place_population = false;    // zone rows: (place, population)
    };
    // A search: the letters of its name, its country, region and length.
    using ListKey = std::tuple<std::string, std::uint32_t, std::uint32_t, std::size_t>;
    // What is kept while the place database is unchanged (db::change_count()).
    struct Held {
        std::uint64_t change_count = 0;
        std::optional<std::vector<std::uint32_t>> countries;
        std::map<std::uint32_t, std::vector<std::uint32_t>> regions;
        // By the letters their names begin with; "" is the whole table.
        std::map<std::string, ZoneRows> zone_ranges;
        std::map<std::uint32_t, CountryPlaces> country_places;
        std::map<std::uint32_t, bool> small_countries;
        std::map<std::string, std::size_t> range_sizes;  // zone rows of a name's range
        std::map<ListKey, std::vector<AtlasPlace>> lists;  // what each search found
        std::optional<Indexes> indexes;
    };
    Held& held(db::Database& database);
    // Reads the zone rows of the range of names whose letters begin with `letters`, in the
    // (place, region, country) index's order, or with no letters every row in row order.
    void read_zone_rows(db::Database& database, const std::string& letters, ZoneRows& zones);
    // The whole zone table's rows, read once.
    const ZoneRows& zone_rows(db::Database& database);
    // Kept zone rows whose range holds every name beginning with `letters`, or nullptr.
    const ZoneRows* covering_zone_rows(db::Database& database, const std::string& letters);
    // The zone rows of the range of names whose letters begin with `letters`, read and kept.
    const ZoneRows& zone_rows_of_range(db::Database& database, const std::string& letters);
    const CountryPlaces& country_places(db::Database& database, std::uint32_t country);
    // Whether the (country, place) index holds at most kSmallCountry places under the
    // country's name (those of countries whose names begin with it too), kept.
    bool small_country(db::Database& database, std::uint32_t country);
    const Indexes& indexes(db::Database& database);

    // The public look-ups' work, each done inside one read of the file.
    std::vector<std::uint32_t> countries_in_order(db::Database& database);
    std::vector<std::uint32_t> regions_of(db::Database& database, std::uint32_t country);
    bool has_regions(db::Database& database, std::uint32_t country);
    std::vector<std::uint32_t> search(db::Database& database, const std::string& letters, std::uint32_t country,
                                      std::uint32_t region, std::size_t limit);
    std::vector<std::uint32_t> find(db::Database& database, const std::string& letters, std::uint32_t country,
                                    std::uint32_t region, std::size_t limit, bool zoned);

    // The steps of find(): the most populous places through the population index (true
    // when the places with a population fill the list), or from a small country's or a
    // region's places; the places with a population from kept zone rows (true when they
    // fill the list); the places of a country without one, in name order, from the places
    // table; and every place of a name's range read whole, with its zone row.
    std::size_t zone_rows_in_range(db::Database& database, const std::string& letters);
    bool most_populous_by_index(db::Database& database, const std::string& letters, std::uint32_t country,
                                std::uint32_t region, std::size_t limit);
    bool most_populous_of_country(db::Database& database, std::uint32_t country, std::uint32_t region,
                                  std::size_t limit);
    bool populated_places(db::Database& database, const std::string& letters, std::uint32_t country,
                          std::uint32_t region, std::size_t limit);
    void unpopulated_places_of_country(db::Database& database, const std::string& letters, std::uint32_t country,
                                       std::uint32_t region, std::size_t limit, bool zoned);
    void places_of_range(db::Database& database, const std::string& letters, std::uint32_t country,
                         std::uint32_t region, bool zoned);
    // Through the indexes made for them: the places of a country whose names begin with the
    // letters (in the region asked for), each with its zone row; the most populous places of a
    // country (true when the places with a population fill the list); a region's places, each
    // with its zone row; the most populous places of a name (true when they fill the list;
    // false also for a name of few places).
    void places_of_country_range(db::Database& database, const std::string& letters, std::uint32_t country,
                                 std::uint32_t region);
    bool most_populous_of_country_by_index(db::Database& database, std::uint32_t country, std::size_t limit);
    void places_of_region(db::Database& database, std::uint32_t country, std::uint32_t region);
    bool most_populous_of_name(db::Database& database, const std::string& letters, std::uint32_t region,
                               std::size_t limit);
    // Lists the place a zone row names (read through the places' name index, `places`) with
    // the row's zone and population, when it is of the country and region asked for (kAny:
    // any); the row of a place renamed or deleted since names none.
    void add_place_of_zone_row(db::Recordset& places, const std::vector<db::Value>& names, std::string_view zone,
                               std::int64_t population, std::uint32_t country, std::uint32_t region);
    // The place of the places table's current record, or of the values of its fields
    // (kPlaceFields' order) read from row `row`; none, noted, where its point cannot be read.
    std::optional<AtlasPlace> place_of_record(const db::Recordset& places);
    std::optional<AtlasPlace> place_of_values(std::span<const db::Value> values, std::int64_t row);
    template <typename Row>
    std::optional<AtlasPlace> place_of(std::span<const db::Value> values, const Row& row);
    // The order of the (place, region, country) index.
    bool name_order(const AtlasPlace& a, const AtlasPlace& b) const;

    std::function<db::Database&()> database_;
    RowFaults* faults_ = nullptr;
    Held held_;
    std::vector<AtlasPlace> places_;
    std::uint64_t generation_ = 0;
    std::vector<std::string> countries_{""};
    std::vector<std::string> regions_{""};
    // Names to their indexes, looked up without a copy of the name.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using NameIds = std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>>;
    NameIds country_ids_{{"", 0}};
    NameIds region_ids_{{"", 0}};
};

}  // namespace velmorak
