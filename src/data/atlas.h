#pragma once
// The atlas: every place of the place database with its coordinates, region, country,
// population and IANA time zone, held in memory for quick look-ups by the beginning of a
// name, in the order of the place index (the program's English word sort, so "zur"
// finds "Zürich"), and filtered by country and region.

#include "platform/db/recordset.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

struct AtlasPlace {
    std::uint32_t name_offset = 0;
    std::uint32_t name_length = 0;
    std::uint32_t region = 0;   // index into regions(); 0 is the empty region
    std::uint32_t country = 0;  // index into countries(); 0 is the empty country
    std::uint32_t zone = 0;     // index into zone names; 0 is "no zone"
    // Seconds of arc: north and west positive, as the atlas hands them on.
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::int64_t population = 0;
};

class Atlas {
public:
    static constexpr std::uint32_t kAny = 0xFFFFFFFFu;

    // Reads the tables "places" and "place_time_zones" of a place database; a database
    // without the zone table gives places without zones.
    static Atlas load(db::Database& place_database);

    std::size_t size() const { return places_.size(); }
    const AtlasPlace& place(std::size_t index) const { return places_[index]; }
    std::string_view name(std::size_t index) const;
    std::string_view region_name(std::size_t index) const { return regions_[places_[index].region]; }
    std::string_view country_name(std::size_t index) const { return countries_[places_[index].country]; }
    std::string_view zone_name(std::size_t index) const { return zones_[places_[index].zone]; }

    // The country and region names in the place index's order; entry 0 is "".
    const std::vector<std::string>& countries() const { return countries_; }
    const std::vector<std::string>& regions() const { return regions_; }
    // The countries in name order (without "").
    std::vector<std::uint32_t> countries_in_order() const;
    // The regions that places of a country lie in, in name order (without "").
    std::vector<std::uint32_t> regions_of(std::uint32_t country) const;
    // The index of a country or region name, or kAny when there is none of that name.
    std::uint32_t find_country(std::string_view name) const;
    std::uint32_t find_region(std::string_view name) const;

    // The places whose name begins with `prefix` (letters compared as the place index
    // compares them: case and accents do not count), in the country and region asked
    // for (kAny: any), most populous first, at most `limit` of them. An empty prefix
    // matches every place.
    std::vector<std::uint32_t> search(std::string_view prefix, std::uint32_t country = kAny,
                                      std::uint32_t region = kAny, std::size_t limit = 500) const;

private:
    std::string names_;
    std::vector<AtlasPlace> places_;  // in name order
    std::vector<std::string> countries_;
    std::vector<std::string> regions_;
    std::vector<std::string> zones_;
};

}  // namespace velmorak
