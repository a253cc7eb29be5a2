#pragma once
// The atlas: the places of the place database with their coordinates, region, country,
// population and IANA time zone, looked up by the beginning of a name through the place
// index (the program's English word sort, so "zur" finds "Zürich") and filtered by
// country and region. Each search reads the file, so a place the place window adds or
// corrects is found as it now is; only the places of the last search are held.

#include "platform/db/recordset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
    // the zone table gives places without zones.
    explicit Atlas(std::function<db::Database&()> database);
    explicit Atlas(db::Database& database);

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
    // The index of a country or region name, or kAny when no place has one of that name.
    std::uint32_t find_country(std::string_view name);
    std::uint32_t find_region(std::string_view name) const;

    // The places whose name begins with `prefix` (letters compared as the place index
    // compares them: case and accents do not count), in the country and region asked
    // for (kAny: any), most populous first (equal populations in name order), at most
    // `limit` of them. An empty prefix matches every place.
    std::vector<std::uint32_t> search(std::string_view prefix, std::uint32_t country = kAny,
                                      std::uint32_t region = kAny, std::size_t limit = 500);

private:
    std::uint32_t country_id(const std::string& name);
    std::uint32_t region_id(const std::string& name);

    // The lists read for countries_in_order and regions_of, kept while no record of
    // the program's was written (db::write_count()).
    struct Lists {
        std::uint64_t write_count = 0;
        std::optional<std::vector<std::uint32_t>> countries;
        std::map<std::uint32_t, std::vector<std::uint32_t>> regions;
    };
    Lists& current_lists();

    std::function<db::Database&()> database_;
    Lists lists_;
    std::vector<AtlasPlace> places_;
    std::uint64_t generation_ = 0;
    std::vector<std::string> countries_{""};
    std::vector<std::string> regions_{""};
    std::map<std::string, std::uint32_t, std::less<>> country_ids_{{"", 0}};
    std::map<std::string, std::uint32_t, std::less<>> region_ids_{{"", 0}};
};

}  // namespace velmorak
