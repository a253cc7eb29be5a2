#include "data/atlas.h"

#include "core/legacy_numeric.h"
#include "platform/db/text_order.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>

namespace velmorak {

namespace {

bool name_before(std::string_view a, std::string_view b) { return db::compare_text_keys(a, b) < 0; }

// Indexes of the distinct texts of one column, "" always first.
class TextTable {
public:
    explicit TextTable(std::vector<std::string>& texts) : texts_(texts) {
        texts_.assign(1, "");
        index_[""] = 0;
    }
    std::uint32_t id(const std::string& text) {
        auto [it, inserted] = index_.emplace(text, static_cast<std::uint32_t>(texts_.size()));
        if (inserted) texts_.push_back(text);
        return it->second;
    }

private:
    std::vector<std::string>& texts_;
    std::map<std::string, std::uint32_t> index_;
};

std::int32_t seconds_of_arc(const db::Value& degrees, const db::Value& minutes, const db::Value& seconds,
                            bool negative) {
    const double total = val(degrees.text_or_empty()) * 3600.0 + val(minutes.text_or_empty()) * 60.0 +
                         val(seconds.text_or_empty());
    const auto whole = static_cast<std::int32_t>(std::lround(total));
    return negative ? -whole : whole;
}

struct ZoneRow {
    std::string place, region, country, zone;
    std::int64_t population = 0;
};

int compare_keys(std::string_view place_a, std::string_view region_a, std::string_view country_a,
                 const ZoneRow& b) {
    if (int c = db::compare_text_keys(place_a, b.place)) return c;
    if (int c = db::compare_text_keys(region_a, b.region)) return c;
    return db::compare_text_keys(country_a, b.country);
}

}  // namespace

Atlas Atlas::load(db::Database& place_database) {
    Atlas atlas;
    // Both tables are read in the order of their (place, region, country) index, so
    // each place meets its zone row in one pass over the two.
    std::vector<ZoneRow> zones;
    if (place_database.has_table("place_time_zones")) {
        const std::array<std::string, 5> fields = {"tpl_place", "tpl_region", "tpl_country", "time_zone",
                                                   "population"};
        place_database.open_table("place_time_zones")
            ->read_all("place_region_country", fields, [&](std::span<const db::Value> v) {
                zones.push_back({v[0].text_or_empty(), v[1].text_or_empty(), v[2].text_or_empty(),
                                 v[3].text_or_empty(), v[4].is_null() ? 0 : v[4].as_long()});
            });
    }

    TextTable countries(atlas.countries_), regions(atlas.regions_), zone_names(atlas.zones_);
    std::size_t next_zone = 0;
    const std::array<std::string, 11> fields = {"tpl_place",    "tpl_region",  "tpl_country", "tpl_lat_deg",
                                                "tpl_lat_ns",   "tpl_lat_min", "tpl_lat_sec", "tpl_long_deg",
                                                "tpl_long_ew",  "tpl_long_min", "tpl_long_sec"};
    auto places = place_database.open_table("places");
    atlas.places_.reserve(static_cast<std::size_t>(std::max(0L, places->record_count())));
    places->read_all("place_region_country", fields, [&](std::span<const db::Value> v) {
        const std::string name = v[0].text_or_empty();
        if (name.empty()) return;
        AtlasPlace place;
        place.name_offset = static_cast<std::uint32_t>(atlas.names_.size());
        place.name_length = static_cast<std::uint32_t>(name.size());
        atlas.names_ += name;
        const std::string region = v[1].text_or_empty();
        const std::string country = v[2].text_or_empty();
        place.region = regions.id(region);
        place.country = countries.id(country);
        place.latitude = seconds_of_arc(v[3], v[5], v[6], v[4].text_or_empty() == "S");
        place.longitude = seconds_of_arc(v[7], v[9], v[10], v[8].text_or_empty() == "E");
        while (next_zone < zones.size() && compare_keys(name, region, country, zones[next_zone]) > 0) ++next_zone;
        if (next_zone < zones.size() && compare_keys(name, region, country, zones[next_zone]) == 0) {
            place.zone = zone_names.id(zones[next_zone].zone);
            place.population = zones[next_zone].population;
        }
        atlas.places_.push_back(place);
    });

    // The search needs the places in name order; the index gives it, unless the file
    // was made with another order of its text keys.
    const auto by_name = [&atlas](const AtlasPlace& a, const AtlasPlace& b) {
        return name_before(std::string_view(atlas.names_).substr(a.name_offset, a.name_length),
                           std::string_view(atlas.names_).substr(b.name_offset, b.name_length));
    };
    if (!std::is_sorted(atlas.places_.begin(), atlas.places_.end(), by_name)) {
        std::stable_sort(atlas.places_.begin(), atlas.places_.end(), by_name);
    }
    return atlas;
}

std::string_view Atlas::name(std::size_t index) const {
    const AtlasPlace& p = places_[index];
    return std::string_view(names_).substr(p.name_offset, p.name_length);
}

std::vector<std::uint32_t> Atlas::countries_in_order() const {
    std::vector<std::uint32_t> result;
    for (std::uint32_t c = 1; c < countries_.size(); ++c) result.push_back(c);
    std::sort(result.begin(), result.end(),
              [this](std::uint32_t a, std::uint32_t b) { return name_before(countries_[a], countries_[b]); });
    return result;
}

std::vector<std::uint32_t> Atlas::regions_of(std::uint32_t country) const {
    std::vector<bool> seen(regions_.size(), false);
    for (const AtlasPlace& p : places_) {
        if (p.country == country && p.region != 0) seen[p.region] = true;
    }
    std::vector<std::uint32_t> result;
    for (std::uint32_t r = 1; r < seen.size(); ++r) {
        if (seen[r]) result.push_back(r);
    }
    std::sort(result.begin(), result.end(),
              [this](std::uint32_t a, std::uint32_t b) { return name_before(regions_[a], regions_[b]); });
    return result;
}

namespace {

std::uint32_t find_text(const std::vector<std::string>& texts, std::string_view name) {
    for (std::uint32_t i = 1; i < texts.size(); ++i) {
        if (texts[i] == name) return i;
    }
    return Atlas::kAny;
}

}  // namespace

std::uint32_t Atlas::find_country(std::string_view name) const { return find_text(countries_, name); }
std::uint32_t Atlas::find_region(std::string_view name) const { return find_text(regions_, name); }

std::vector<std::uint32_t> Atlas::search(std::string_view prefix, std::uint32_t country, std::uint32_t region,
                                         std::size_t limit) const {
    const auto name_of = [this](const AtlasPlace& p) {
        return std::string_view(names_).substr(p.name_offset, p.name_length);
    };
    auto first = places_.begin();
    auto last = places_.end();
    if (!prefix.empty()) {
        const std::string end = std::string(prefix) + std::string(db::kLastCharacter);
        first = std::partition_point(places_.begin(), places_.end(),
                                     [&](const AtlasPlace& p) { return name_before(name_of(p), prefix); });
        last = std::partition_point(first, places_.end(),
                                    [&](const AtlasPlace& p) { return name_before(name_of(p), end); });
    }
    std::vector<std::uint32_t> found;
    for (auto it = first; it != last; ++it) {
        if (country != kAny && it->country != country) continue;
        if (region != kAny && it->region != region) continue;
        found.push_back(static_cast<std::uint32_t>(it - places_.begin()));
    }
    // Most populous first; places of equal population stay in name order.
    const auto more_populous = [this](std::uint32_t a, std::uint32_t b) {
        return places_[a].population > places_[b].population;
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

}  // namespace velmorak
