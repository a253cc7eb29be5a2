#include "data/atlas.h"

#include "core/legacy_numeric.h"
#include "platform/db/text_order.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace velmorak {

namespace {

bool name_before(std::string_view a, std::string_view b) { return db::compare_text_keys(a, b) < 0; }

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

constexpr std::string_view kNameIndex = "place_region_country";
const std::array<std::string, 11> kPlaceFields = {"tpl_place",   "tpl_region",   "tpl_country", "tpl_lat_deg",
                                                  "tpl_lat_ns",  "tpl_lat_min",  "tpl_lat_sec", "tpl_long_deg",
                                                  "tpl_long_ew", "tpl_long_min", "tpl_long_sec"};
const std::array<std::string, 5> kZoneFields = {"tpl_place", "tpl_region", "tpl_country", "time_zone", "population"};

// The zone rows of the places whose names lie from `from` to `to` (every row when both
// are empty), in the order of the (place, region, country) index.
std::vector<ZoneRow> read_zones(db::Database& database, std::string_view from, std::string_view to) {
    std::vector<ZoneRow> zones;
    if (!database.has_table("place_time_zones")) return zones;
    const auto keep = [&](std::span<const db::Value> v) {
        zones.push_back({v[0].text_or_empty(), v[1].text_or_empty(), v[2].text_or_empty(), v[3].text_or_empty(),
                         v[4].is_null() ? 0 : v[4].as_long()});
    };
    auto table = database.open_table("place_time_zones");
    if (from.empty() && to.empty()) {
        table->read_all(kNameIndex, kZoneFields, keep);
    } else {
        table->read_text_range(kNameIndex, kZoneFields, from, to, keep);
    }
    return zones;
}

// Most populous first; equal populations keep the order they come in (name order).
void most_populous_first(std::vector<std::uint32_t>& found, const std::vector<AtlasPlace>& places,
                         std::size_t limit) {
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
}

}  // namespace

Atlas::Atlas(std::function<db::Database&()> database) : database_(std::move(database)) {}

Atlas::Atlas(db::Database& database) : database_([&database]() -> db::Database& { return database; }) {}

std::uint32_t Atlas::country_id(const std::string& name) {
    auto [it, inserted] = country_ids_.emplace(name, static_cast<std::uint32_t>(countries_.size()));
    if (inserted) countries_.push_back(name);
    return it->second;
}

std::uint32_t Atlas::region_id(const std::string& name) {
    auto [it, inserted] = region_ids_.emplace(name, static_cast<std::uint32_t>(regions_.size()));
    if (inserted) regions_.push_back(name);
    return it->second;
}

Atlas::Lists& Atlas::current_lists() {
    if (lists_.write_count != db::write_count()) {
        lists_ = Lists{};
        lists_.write_count = db::write_count();
    }
    return lists_;
}

std::vector<std::uint32_t> Atlas::countries_in_order() {
    Lists& lists = current_lists();
    if (lists.countries) return *lists.countries;
    std::vector<std::uint32_t> result;
    auto places = database_().open_table("places");
    const auto add = [&](const db::Value& v) {
        if (v.is_null() || v.text_view().empty()) return;
        const std::uint32_t id = country_id(std::string(v.text_view()));
        if (result.empty() || result.back() != id) result.push_back(id);
    };
    bool by_country_index = false;
    if (const auto def = database_().table_def("places")) {
        for (const auto& index : def->indexes) by_country_index |= index.name == "Country";
    }
    if (by_country_index) {
        // One seek a country through the (country, place) index.
        places->set_index("Country");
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
    lists.countries = result;
    return result;
}

std::vector<std::uint32_t> Atlas::regions_of(std::uint32_t country) {
    std::vector<std::uint32_t> result;
    if (country >= countries_.size() || country == 0) return result;
    Lists& lists = current_lists();
    if (const auto known = lists.regions.find(country); known != lists.regions.end()) return known->second;
    const std::string name = countries_[country];
    const std::array<std::string, 2> fields = {"tpl_country", "tpl_region"};
    std::vector<bool> seen(regions_.size(), false);
    const auto visit = [&](std::span<const db::Value> v) {
        if (v[0].text_view() != name || v[1].text_view().empty()) return;
        const std::uint32_t id = region_id(std::string(v[1].text_view()));
        if (id >= seen.size()) seen.resize(id + 1, false);
        if (!seen[id]) result.push_back(id);
        seen[id] = true;
    };
    auto places = database_().open_table("places");
    try {
        places->read_text_range("Country", fields, name, name + std::string(db::kLastCharacter), visit);
    } catch (const RuntimeError&) {
        places->read_all("", fields, visit);  // a file without the country index
    }
    std::sort(result.begin(), result.end(),
              [this](std::uint32_t a, std::uint32_t b) { return name_before(regions_[a], regions_[b]); });
    lists.regions[country] = result;
    return result;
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

std::vector<std::uint32_t> Atlas::search(std::string_view prefix, std::uint32_t country, std::uint32_t region,
                                         std::size_t limit) {
    ++generation_;
    places_.clear();
    // The index compares a name's beginning by its letters alone: the range of a
    // prefix starts where the index puts its letters, before any accented, hyphenated
    // or apostrophed form of them.
    const std::string letters = db::key_letters(prefix);
    db::Database& database = database_();
    const auto wanted = [&](std::uint32_t c, std::uint32_t r) {
        return (country == kAny || c == country) && (region == kAny || r == region);
    };
    const auto make_place = [&](std::span<const db::Value> v) {
        AtlasPlace place;
        place.name = v[0].text_or_empty();
        place.region = region_id(v[1].text_or_empty());
        place.country = country_id(v[2].text_or_empty());
        place.latitude = seconds_of_arc(v[3], v[5], v[6], v[4].text_or_empty() == "S");
        place.longitude = seconds_of_arc(v[7], v[9], v[10], v[8].text_or_empty() == "E");
        return place;
    };

    const auto read_place = [&](db::Recordset& places) {
        std::array<db::Value, 11> v;
        for (std::size_t f = 0; f < v.size(); ++f) v[f] = places.get(kPlaceFields[f]);
        return make_place(v);
    };
    // The order of the (place, region, country) index.
    const auto name_order = [this](const AtlasPlace& a, const AtlasPlace& b) {
        if (int c = db::compare_text_keys(a.name, b.name)) return c < 0;
        if (int c = db::compare_text_keys(regions_[a.region], regions_[b.region])) return c < 0;
        return db::compare_text_keys(countries_[a.country], countries_[b.country]) < 0;
    };
    const auto first = [](std::size_t count) {
        std::vector<std::uint32_t> found(count);
        for (std::uint32_t k = 0; k < found.size(); ++k) found[k] = k;
        return found;
    };
    const bool zoned = database.has_table("place_time_zones");

    if (letters.empty() && country == kAny && region == kAny && zoned) {
        // Every place: the most populous are found in one pass over the zone table's
        // populations and read one by one; the places of one population are read
        // together, so that they come in name order.
        struct Populated {
            std::int64_t population;
            std::int64_t row;
        };
        std::vector<Populated> populated;
        std::optional<db::Bookmark> mark;  // of the zone table; the rows take their turns in it
        auto zones = database.open_table("place_time_zones");
        const std::array<std::string, 1> population_field = {"population"};
        zones->read_all("", population_field, [&](std::span<const db::Value> v, const db::Bookmark& row) {
            if (v[0].is_null() || v[0].as_long() <= 0) return;
            if (!mark) mark = row;
            populated.push_back({v[0].as_long(), row.row});
        });
        std::stable_sort(populated.begin(), populated.end(),
                         [](const Populated& a, const Populated& b) { return a.population > b.population; });
        auto places = database.open_table("places");
        places->set_index(kNameIndex);
        std::size_t k = 0;
        while (k < populated.size() && places_.size() < limit) {
            const std::size_t group = places_.size();
            for (const std::int64_t population = populated[k].population;
                 k < populated.size() && populated[k].population == population; ++k) {
                mark->row = populated[k].row;
                zones->go_to(*mark);
                const db::Value name = zones->get("tpl_place");
                if (name.text_view().empty()) continue;
                places->seek("=", {name, zones->get("tpl_region"), zones->get("tpl_country")});
                if (places->no_match()) continue;
                AtlasPlace place = read_place(*places);
                place.zone = zones->get("time_zone").text_or_empty();
                place.population = population;
                places_.push_back(std::move(place));
            }
            std::stable_sort(places_.begin() + static_cast<std::ptrdiff_t>(group), places_.end(), name_order);
        }
        if (places_.size() >= limit) {
            places_.resize(limit);
            return first(limit);
        }
        places_.clear();  // too few places with a population: every place is read below
    }

    if (letters.empty() && country != kAny) {
        // The places of a country through the (country, place) index, each with its
        // zone row found by its names.
        const std::string name = countries_[country];
        try {
            auto places = database.open_table("places");
            places->read_text_range("Country", kPlaceFields, name, name + std::string(db::kLastCharacter),
                                    [&](std::span<const db::Value> v) {
                                        if (v[2].text_view() != name || v[0].text_view().empty()) return;
                                        AtlasPlace place = make_place(v);
                                        if (wanted(place.country, place.region)) places_.push_back(std::move(place));
                                    });
            if (zoned) {
                auto zones = database.open_table("place_time_zones");
                zones->set_index(kNameIndex);
                for (AtlasPlace& place : places_) {
                    zones->seek("=", {place.name, regions_[place.region], countries_[place.country]});
                    if (zones->no_match()) continue;
                    place.zone = zones->get("time_zone").text_or_empty();
                    const db::Value population = zones->get("population");
                    place.population = population.is_null() ? 0 : population.as_long();
                }
            }
            std::stable_sort(places_.begin(), places_.end(), name_order);
            std::vector<std::uint32_t> found = first(places_.size());
            most_populous_first(found, places_, limit);
            return found;
        } catch (const RuntimeError&) {
            places_.clear();  // a file without the country index: every place is read below
        }
    }

    // The places of the name's range in the order of the (place, region, country)
    // index, each meeting its zone row in one pass over the two.
    const std::string& from = letters;
    const std::string to = letters.empty() ? std::string() : from + std::string(db::kLastCharacter);
    const std::vector<ZoneRow> zones = read_zones(database, from, to);
    std::size_t next_zone = 0;
    const auto compare_zone = [](const AtlasPlace& p, std::string_view region_name, std::string_view country_name,
                                 const ZoneRow& z) {
        if (int c = db::compare_text_keys(p.name, z.place)) return c;
        if (int c = db::compare_text_keys(region_name, z.region)) return c;
        return db::compare_text_keys(country_name, z.country);
    };
    const auto visit = [&](std::span<const db::Value> v) {
        if (v[0].text_view().empty()) return;
        AtlasPlace place = make_place(v);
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
        places->read_all(kNameIndex, kPlaceFields, visit);
    } else {
        places->read_text_range(kNameIndex, kPlaceFields, from, to, visit);
    }
    std::vector<std::uint32_t> found = first(places_.size());
    most_populous_first(found, places_, limit);
    return found;
}

}  // namespace velmorak
