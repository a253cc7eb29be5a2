// The place builder's judgement of the zone each place keeps: the source gives every place
// an IANA zone, and some carry another region's or a neighbour's. A place is judged first by
// the published zone boundary it lies in, and where the boundaries do not settle it, by its
// first-level region and by its neighbours; a region whose clocks really differ keeps the
// zones its places have.

#include "builder.h"

#include "common/zone_rules.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace velmorak::builder {

double kilometres_between(double lat1, double long1, double lat2, double long2) {
    constexpr double kRadian = 3.14159265358979323846 / 180.0;
    const double dlat = (lat2 - lat1) * kRadian, dlong = (long2 - long1) * kRadian;
    const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(lat1 * kRadian) * std::cos(lat2 * kRadian) * std::sin(dlong / 2) * std::sin(dlong / 2);
    return 2.0 * 6371.0 * std::asin(std::sqrt(std::min(1.0, h)));
}

namespace {

// ---- Distances and neighbours ---------------------------------------------------------

using builder::kilometres_between;

double kilometres_between(const PlaceSeed& a, const PlaceSeed& b) {
    return kilometres_between(a.latitude, a.longitude, b.latitude, b.longitude);
}

// The places in cells of one degree, to find a place's neighbours without a look at all.
class PlaceGrid {
public:
    explicit PlaceGrid(const std::vector<PlaceSeed>& places) : places_(places) {
        for (std::size_t i = 0; i < places.size(); ++i)
            cells_[cell(cell_of(places[i].latitude), cell_of(places[i].longitude))].push_back(i);
    }

    // The places within `radius` km of place i (not i itself), nearest first, with their
    // distances.
    std::vector<std::pair<double, std::size_t>> around(std::size_t i, double radius) const {
        const PlaceSeed& p = places_[i];
        constexpr double kKmPerDegree = 111.19;
        const double dlat = radius / kKmPerDegree;
        const int lat_from = std::max(-90, cell_of(p.latitude - dlat));
        const int lat_to = std::min(89, cell_of(p.latitude + dlat));
        // The narrowest parallel the search reaches decides how many degrees of longitude it spans.
        const double widest = std::max(std::fabs(p.latitude - dlat), std::fabs(p.latitude + dlat));
        const double cosine = std::cos(std::min(89.9, widest) * 3.14159265358979323846 / 180.0);
        const double dlong = radius / (kKmPerDegree * cosine);
        int long_from = cell_of(p.longitude - dlong), long_to = cell_of(p.longitude + dlong);
        if (long_to - long_from >= 359) long_from = -180, long_to = 179;
        std::vector<std::pair<double, std::size_t>> found;
        for (int la = lat_from; la <= lat_to; ++la) {
            for (int lo = long_from; lo <= long_to; ++lo) {
                const int wrapped = ((lo + 180) % 360 + 360) % 360 - 180;
                const auto it = cells_.find(cell(la, wrapped));
                if (it == cells_.end()) continue;
                for (const std::size_t j : it->second) {
                    if (j == i) continue;
                    const double km = kilometres_between(p, places_[j]);
                    if (km <= radius) found.emplace_back(km, j);
                }
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    static int cell_of(double degrees) { return static_cast<int>(std::floor(degrees)); }
    static long long cell(int latitude, int longitude) { return latitude * 1000LL + longitude; }
    const std::vector<PlaceSeed>& places_;
    std::unordered_map<long long, std::vector<std::size_t>> cells_;
};

// ---- Clocks ----------------------------------------------------------------------------

// A zone's standard offsets in January and July of a recent year, in seconds; nullopt
// for a zone the system's zone database does not know.
std::optional<std::pair<int, int>> standard_offsets(const std::string& zone) {
    std::pair<int, int> offsets;
    for (int month : {1, 7}) {
        const ZoneReading reading = read_zone(zone, LocalClock{2024, month, 15, 12, 0, 0, false});
        if (reading.status != ZoneReadingStatus::ok) return std::nullopt;
        (month == 1 ? offsets.first : offsets.second) = reading.utc_offset_seconds - reading.saving_seconds;
    }
    return offsets;
}

// The clock of each zone, read once: its offset from UT at noon on the 15th of every third
// month from 1850 to 2037 (the years the zone files give). Two zones keep one clock when
// they agree on all of them (an alias and the zone it names).
class Clocks {
public:
    bool same(const std::string& a, const std::string& b) {
        if (a == b) return true;
        const auto& ca = of(a);
        return !ca.empty() && ca == of(b);
    }

private:
    const std::vector<int>& of(const std::string& zone) {
        auto it = clocks_.find(zone);
        if (it != clocks_.end()) return it->second;
        std::vector<int> clock;
        for (int year = 1850; year <= 2037; ++year) {
            for (int month : {1, 4, 7, 10}) {
                const ZoneReading reading = read_zone(zone, LocalClock{year, month, 15, 12, 0, 0, false});
                if (reading.status == ZoneReadingStatus::unknown_zone || reading.status == ZoneReadingStatus::no_zone) {
                    clock.clear();
                    break;
                }
                clock.push_back(reading.utc_offset_seconds);
            }
            if (clock.empty()) break;
        }
        return clocks_.emplace(zone, std::move(clock)).first->second;
    }
    std::unordered_map<std::string, std::vector<int>> clocks_;
};

// ---- Regions ---------------------------------------------------------------------------

using RegionKey = std::pair<std::string, std::string>;  // country, first-level region

RegionKey region_of(const PlaceSeed& place) { return {place.country, place.region}; }

// The places of each first-level region with a zone.
std::map<RegionKey, std::vector<std::size_t>> places_by_region(const std::vector<PlaceSeed>& places) {
    std::map<RegionKey, std::vector<std::size_t>> regions;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (!places[i].time_zone.empty() && !places[i].region.empty()) regions[region_of(places[i])].push_back(i);
    return regions;
}

// The region's zone: the one more than half of its places have; "" when none has.
std::string region_zone(const std::vector<PlaceSeed>& places, const std::vector<std::size_t>& members) {
    std::map<std::string, std::size_t> counts;
    for (std::size_t i : members) ++counts[places[i].time_zone];
    const auto top =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return top != counts.end() && 2 * top->second > members.size() ? top->first : std::string();
}

// Regions whose clocks differ within them where the places' coordinates cannot tell which
// keeps which: their places keep the zones the source gives them whatever their neighbours
// keep. (Other regions split between zones, as Sakha, Nayarit, Tamaulipas, Labrador, or the
// islands of their own zone, are told apart by the rules themselves.)
struct SplitRegion {
    std::string_view country_code;
    std::string_view region;  // "": the whole country
};
constexpr SplitRegion kSplitRegions[] = {
    // The zone lines follow county lines; the source follows them.
    {"US", ""},
    // Israeli settlements keep Israel's clock beside towns on Palestine's.
    {"PS", "West Bank"},
};

bool in_split_region(const PlaceSeed& place) {
    return std::any_of(std::begin(kSplitRegions), std::end(kSplitRegions), [&](const SplitRegion& split) {
        return split.country_code == place.country_code && (split.region.empty() || split.region == place.region);
    });
}

// ---- The rules -------------------------------------------------------------------------

// How far a place's neighbourhood reaches, and how many places of its country it needs
// there to be judged by them.
constexpr double kNeighbourhoodKm = 50;
constexpr std::size_t kNeighboursNeeded = 3;
// A zone kept within this distance of a place may well be its clock: a border lies near.
constexpr double kZoneReachKm = 150;
// Places of one zone this close to one another form one area of it; an area no wider than
// kPatchSpanKm whose zone has other places in the country is a patch of it.
constexpr double kAreaLinkKm = 300;
constexpr double kPatchSpanKm = 200;
// How many of its nearest places of the country decide the zone of a place whose zone the
// zone list gives only to other countries, and how far the rules look for nearest places.
constexpr std::size_t kNearestAsked = 5;
constexpr double kNearestWithinKm = 800;

struct Finding {
    std::string zone;
    std::string why;
};

std::string km_text(double km) { return std::to_string(static_cast<long>(std::lround(km))) + " km"; }

// The work of the rules over one list of places, whose zones stay as the source gave them.
class ZoneJudge {
public:
    ZoneJudge(const std::vector<PlaceSeed>& places, const ZoneList* list)
        : places_(places), list_(list), grid_(places) {
        for (const auto& [region, members] : places_by_region(places)) {
            const std::string zone = region_zone(places, members);
            if (!zone.empty()) region_zones_[region] = zone;
        }
        for (const PlaceSeed& place : places)
            if (!place.time_zone.empty()) ++zone_places_[{place.country, place.time_zone}];
    }

    // The rule of the region: a place whose zone keeps another standard time than its
    // region's today, and whose zone's places all lie outside the region, farther from it
    // than the region's farthest place.
    std::map<std::size_t, Finding> by_regions() {
        std::unordered_map<std::string, std::vector<std::size_t>> zones;
        for (std::size_t i = 0; i < places_.size(); ++i)
            if (!places_[i].time_zone.empty()) zones[places_[i].time_zone].push_back(i);
        std::unordered_map<std::string, std::optional<std::pair<int, int>>> offsets;
        const auto offsets_of = [&](const std::string& zone) -> const std::optional<std::pair<int, int>>& {
            auto it = offsets.find(zone);
            if (it == offsets.end()) it = offsets.emplace(zone, standard_offsets(zone)).first;
            return it->second;
        };
        std::map<std::size_t, Finding> found;
        for (const auto& [region, members] : places_by_region(places_)) {
            const auto zone_it = region_zones_.find(region);
            if (zone_it == region_zones_.end()) continue;
            const std::string& zone = zone_it->second;
            const auto& region_offsets = offsets_of(zone);
            if (!region_offsets) continue;
            for (std::size_t i : members) {
                const PlaceSeed& place = places_[i];
                if (place.time_zone == zone) continue;
                // A zone that keeps the region's standard time today is left to the other
                // rules: it may differ in the past only.
                const auto& own_offsets = offsets_of(place.time_zone);
                if (!own_offsets || *own_offsets == *region_offsets) continue;
                // The zone's nearest place outside the region; none: a zone of this region
                // alone (Indiana's, Michigan's Menominee), which is the region's own.
                double nearest = std::numeric_limits<double>::infinity();
                for (std::size_t j : zones[place.time_zone])
                    if (region_of(places_[j]) != region) nearest = std::min(nearest, kilometres_between(place, places_[j]));
                if (!std::isfinite(nearest)) continue;
                // A region split between zones has the other zone's places across its
                // border; a zone whose places all lie farther away than the region's
                // farthest place cannot be the clock the place keeps.
                double extent = 0;
                for (std::size_t j : members) extent = std::max(extent, kilometres_between(place, places_[j]));
                if (nearest > extent)
                    found[i] = {zone, "its region keeps " + zone + "; the nearest place keeping " + place.time_zone +
                                          " lies outside the region, " + km_text(nearest) + " away"};
            }
        }
        return found;
    }

    // The rules of the neighbours, for the places the region's rule left.
    std::map<std::size_t, Finding> by_neighbours(const std::map<std::size_t, Finding>& decided) {
        std::map<std::size_t, Finding> found;
        const auto open = [&](std::size_t i) {
            return !decided.contains(i) && !found.contains(i) && !places_[i].time_zone.empty() &&
                   !in_split_region(places_[i]);
        };
        for (std::size_t i = 0; i < places_.size(); ++i)
            if (open(i))
                if (auto finding = other_countries_zone(i)) found[i] = *finding;
        for (std::size_t i = 0; i < places_.size(); ++i)
            if (open(i))
                if (auto finding = zone_no_neighbour_keeps(i)) found[i] = *finding;
        std::set<std::size_t> judged;
        for (std::size_t i = 0; i < places_.size(); ++i) {
            if (!open(i) || judged.contains(i)) continue;
            const std::vector<std::size_t> patch = patch_of(i, judged);
            if (patch.empty()) continue;
            if (auto finding = patch_zone(patch))
                for (std::size_t k : patch)
                    if (open(k)) found[k] = *finding;
        }
        return found;
    }

private:
    bool same_country(const PlaceSeed& a, const PlaceSeed& b) const {
        return a.country_code.empty() && b.country_code.empty() ? a.country == b.country
                                                                 : a.country_code == b.country_code;
    }

    // The zones of the place's `count` nearest places of its country that `accepts` takes and
    // `outside` does not hold, nearest first (fewer when there are not so many near).
    template <typename Accepts>
    std::vector<std::string> nearest_zones(std::size_t i, const std::set<std::size_t>& outside, Accepts&& accepts,
                                           std::size_t count) const {
        std::vector<std::string> zones;
        for (const auto& [km, j] : grid_.around(i, kNearestWithinKm)) {
            const PlaceSeed& other = places_[j];
            if (outside.contains(j) || other.time_zone.empty() || !same_country(other, places_[i]) || !accepts(other))
                continue;
            zones.push_back(other.time_zone);
            if (zones.size() == count) break;
        }
        return zones;
    }

    std::string region_zone_of(std::size_t i) const {
        const auto it = region_zones_.find(region_of(places_[i]));
        return it == region_zones_.end() ? std::string() : it->second;
    }

    // Whether the zone list puts the zone's own place within `km` of place i.
    bool zone_place_near(const std::string& zone, std::size_t i, double km) const {
        if (!list_) return false;
        const auto it = list_->places.find(zone);
        if (it == list_->places.end()) return false;
        return std::any_of(it->second.begin(), it->second.end(), [&](const auto& at) {
            return kilometres_between(places_[i].latitude, places_[i].longitude, at.first, at.second) <= km;
        });
    }

    // A zone the zone list gives only to other countries (Spain's to a town of Portugal,
    // Japan's to the Kuril Islands): the zone the place's nearest places of its country keep,
    // of those the list gives the country.
    std::optional<Finding> other_countries_zone(std::size_t i) {
        const PlaceSeed& place = places_[i];
        if (!list_ || place.country_code.empty() || !list_->countries_named.contains(place.country_code)) return {};
        const auto given = list_->countries.find(place.time_zone);
        if (given == list_->countries.end() || given->second.contains(place.country_code)) return {};
        const std::vector<std::string> nearest = nearest_zones(
            i, {},
            [&](const PlaceSeed& other) {
                const auto it = list_->countries.find(other.time_zone);
                return it != list_->countries.end() && it->second.contains(place.country_code);
            },
            kNearestAsked);
        // The zone more than half of them keep.
        std::string zone;
        for (const std::string& each : nearest)
            if (2 * static_cast<std::size_t>(std::count(nearest.begin(), nearest.end(), each)) > nearest.size()) zone = each;
        if (zone.empty() || clocks_.same(zone, place.time_zone)) return {};
        return Finding{zone, "the zone list gives " + place.time_zone + " only to other countries; the nearest places of " +
                                 place.country + " keep " + zone};
    }

    // A zone none of the place's neighbours keeps while they agree on another (Lévis on
    // Blanc-Sablon's clock beside Québec): at least kNeighboursNeeded places of the country
    // within kNeighbourhoodKm, all of one zone, which is the region's own if the region has
    // one, and no place of any country keeping the place's clock within kZoneReachKm.
    std::optional<Finding> zone_no_neighbour_keeps(std::size_t i) {
        const PlaceSeed& place = places_[i];
        const std::string region = region_zone_of(i);
        if (region == place.time_zone) return {};
        std::string zone;
        std::size_t neighbours = 0;
        for (const auto& [km, j] : grid_.around(i, kNeighbourhoodKm)) {
            const PlaceSeed& other = places_[j];
            if (!same_country(other, place) || other.time_zone.empty()) continue;
            if (neighbours++ == 0) zone = other.time_zone;
            if (other.time_zone != zone) return {};
        }
        if (neighbours < kNeighboursNeeded || (!region.empty() && region != zone)) return {};
        if (clocks_.same(zone, place.time_zone) || zone_place_near(place.time_zone, i, kZoneReachKm)) return {};
        for (const auto& [km, j] : grid_.around(i, kZoneReachKm))
            if (!places_[j].time_zone.empty() && clocks_.same(places_[j].time_zone, place.time_zone)) return {};
        return Finding{zone, "none of its " + std::to_string(neighbours) + " neighbours within " +
                                 km_text(kNeighbourhoodKm) + " keeps " + place.time_zone + "; all keep " + zone +
                                 ", and no place within " + km_text(kZoneReachKm) + " keeps that clock"};
    }

    // The area of place i's zone in its country around it (places of the zone less than
    // kAreaLinkKm from one another), when it is a patch: no wider than kPatchSpanKm; empty
    // otherwise. Every place looked at is noted in `judged`.
    std::vector<std::size_t> patch_of(std::size_t i, std::set<std::size_t>& judged) const {
        const PlaceSeed& place = places_[i];
        const std::string region = region_zone_of(i);
        if (region.empty() || region == place.time_zone) return {};
        std::vector<std::size_t> area = {i};
        judged.insert(i);
        for (std::size_t k = 0; k < area.size(); ++k) {
            for (const auto& [km, j] : grid_.around(area[k], kAreaLinkKm)) {
                const PlaceSeed& other = places_[j];
                if (other.time_zone != place.time_zone || !same_country(other, place) ||
                    std::find(area.begin(), area.end(), j) != area.end())
                    continue;
                for (std::size_t a : area)
                    if (kilometres_between(places_[a], other) > kPatchSpanKm) {
                        judged.insert(j);
                        return {};
                    }
                area.push_back(j);
                judged.insert(j);
            }
        }
        return area;
    }

    // A patch of a zone inside a region that keeps another (Xinjiang's zone around Dunhuang
    // in Gansu): the zone has places elsewhere in the country, its own place (the zone list's)
    // is not in the patch, every place of the patch lies in a region keeping one zone, and the
    // nearest places of the country around each place of the patch keep that zone too.
    std::optional<Finding> patch_zone(const std::vector<std::size_t>& patch) {
        const PlaceSeed& first = places_[patch.front()];
        const std::string zone = region_zone_of(patch.front());
        if (zone_places_[{first.country, first.time_zone}] <= patch.size()) return {};
        if (clocks_.same(zone, first.time_zone)) return {};
        const std::set<std::size_t> members(patch.begin(), patch.end());
        for (std::size_t k : patch) {
            if (region_zone_of(k) != zone || zone_place_near(first.time_zone, k, kPatchSpanKm)) return {};
            const std::vector<std::string> around =
                nearest_zones(k, members, [](const PlaceSeed&) { return true; }, kNeighboursNeeded);
            if (around.size() < kNeighboursNeeded ||
                std::any_of(around.begin(), around.end(), [&](const std::string& each) { return each != zone; }))
                return {};
        }
        const std::string count =
            patch.size() == 1 ? "the only place" : "one of " + std::to_string(patch.size()) + " places";
        return Finding{zone, count + " keeping " + first.time_zone + " within " + km_text(kPatchSpanKm) +
                                 ", farther than " + km_text(kAreaLinkKm) + " from its other places in " +
                                 first.country + "; its region and nearest places keep " + zone};
    }

    const std::vector<PlaceSeed>& places_;
    const ZoneList* list_;
    PlaceGrid grid_;
    Clocks clocks_;
    std::map<RegionKey, std::string> region_zones_;
    std::map<std::pair<std::string, std::string>, std::size_t> zone_places_;  // country, zone
};

ZoneCorrection correction_of(const PlaceSeed& place, const Finding& finding, bool by_boundary) {
    return {place.place,      place.region, place.country, place.time_zone,   finding.zone,
            place.population, finding.why,  by_boundary,   place.geonames_id};
}

void sort_by_place(std::vector<ZoneCorrection>& list) {
    std::sort(list.begin(), list.end(), [](const ZoneCorrection& a, const ZoneCorrection& b) {
        return std::tie(a.country, a.region, a.place) < std::tie(b.country, b.region, b.place);
    });
}

// Gives each place found its finding's zone; appends what changed to `corrected`.
void apply_findings(std::vector<PlaceSeed>& places, const std::map<std::size_t, Finding>& found, bool by_boundary,
                    std::vector<ZoneCorrection>& corrected) {
    for (const auto& [i, finding] : found) {
        corrected.push_back(correction_of(places[i], finding, by_boundary));
        places[i].time_zone = finding.zone;
    }
}

// ---- The zone boundaries ------------------------------------------------------------------

// The ocean's zones ("Etc/GMT+5") the boundaries give outside every zone's boundary.
bool at_sea(const std::string& zone) { return zone.rfind("Etc/", 0) == 0; }

std::string joined(const std::set<std::string>& zones) {
    std::string text;
    for (const std::string& zone : zones) text += (text.empty() ? "" : ", ") + zone;
    return text;
}

// Territories the zone list names apart that the place list files under another country:
// their zones are taken for that country's places that lie in their boundaries.
struct FiledUnder {
    std::string_view territory, country;  // ISO 3166-1 codes
};
constexpr FiledUnder kFiledUnder[] = {
    // Western Sahara's places (Smara, Gueltat Zemmour) under Morocco.
    {"EH", "MA"},
};

// Places that keep the zone the source gives them whatever the boundary at their point and
// the points around say, each for a reason the points cannot show.
struct KeptZone {
    long long geonames_id;
    std::string_view place;  // the place list's name, for the reader
    std::string_view reason;
};
constexpr KeptZone kKeptZones[] = {
    {146268, "Nicosia",
     "a divided city: its point lies just north of the line, and most of its 200,452 people live south of it, on "
     "the clock of the zone it has"},
};

const KeptZone* kept_zone(const PlaceSeed& place) {
    const auto it = std::find_if(std::begin(kKeptZones), std::end(kKeptZones),
                                 [&](const KeptZone& kept) { return kept.geonames_id == place.geonames_id; });
    return it == std::end(kKeptZones) ? nullptr : it;
}

std::vector<std::string> split_commas(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) parts.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

}  // namespace

BoundaryLookup read_boundary_zones(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    BoundaryLookup lookup;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream each(line);
        for (std::string field; std::getline(each, field, '\t');) fields.push_back(field);
        if (fields.size() < 2) continue;
        long long id = 0;
        try {
            id = std::stoll(fields[0]);
        } catch (const std::exception&) {
            continue;
        }
        BoundaryZones& zones = lookup[id];
        zones.at = split_commas(fields[1]);
        for (std::size_t k = 2; k < fields.size(); ++k) zones.around.push_back(split_commas(fields[k]));
    }
    return lookup;
}

const std::string& SystemZones::contents(const std::string& zone) {
    auto it = files_.find(zone);
    if (it != files_.end()) return it->second;
    std::string bytes;
    if (!zone.empty() && zone.find("..") == std::string::npos && zone.front() != '/') {
        std::ifstream in("/usr/share/zoneinfo/" + zone, std::ios::binary);
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.rfind("TZif", 0) != 0) bytes.clear();
    }
    return files_.emplace(zone, std::move(bytes)).first->second;
}

bool SystemZones::knows(const std::string& zone) {
    return !contents(zone).empty() &&
           read_zone(zone, LocalClock{2000, 1, 1, 12, 0, 0, false}).status != ZoneReadingStatus::unknown_zone;
}

bool SystemZones::same(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::string& bytes = contents(a);
    return !bytes.empty() && bytes == contents(b);
}

const std::vector<std::pair<long long, long long>>& SystemZones::clock_since_1970(const std::string& zone) {
    auto it = clocks_.find(zone);
    if (it != clocks_.end()) return it->second;
    std::vector<std::pair<long long, long long>> changes;
    const date::time_zone* rules = nullptr;
    try {
        if (knows(zone)) rules = date::locate_zone(zone);
    } catch (const std::exception&) {
        rules = nullptr;
    }
    if (rules) {
        using std::chrono::seconds;
        const date::sys_seconds today =
            std::chrono::time_point_cast<seconds>(std::chrono::system_clock::now());
        date::sys_seconds at = date::sys_days{date::year{1970} / 1 / 1};
        while (at <= today) {
            const date::sys_info info = rules->get_info(at);
            const long long offset = info.offset.count();
            // A change of name or of saving alone leaves the clock as it was.
            if (changes.empty() || changes.back().second != offset)
                changes.emplace_back(at.time_since_epoch().count(), offset);
            if (info.end <= at) break;
            at = info.end;
        }
    }
    return clocks_.emplace(zone, std::move(changes)).first->second;
}

bool SystemZones::same_clock_since_1970(const std::string& a, const std::string& b) {
    if (same(a, b)) return true;
    const auto& clock = clock_since_1970(a);
    return !clock.empty() && clock == clock_since_1970(b);
}

BoundaryJudgement judge_by_boundary(const PlaceSeed& place, const BoundaryZones& found, const ZoneList& list,
                                    SystemZones& system, const std::string& region_zone) {
    std::set<std::string> at;
    for (const std::string& zone : found.at)
        if (!at_sea(zone)) at.insert(zone);
    if (at.empty() || place.time_zone.empty()) return {};
    const auto holds = [&](const std::vector<std::string>& zones) {
        return std::any_of(zones.begin(), zones.end(),
                           [&](const std::string& zone) { return system.same(zone, place.time_zone); });
    };
    if (holds(found.at)) return {BoundaryVerdict::confirmed, place.time_zone, ""};
    const std::string country = place.country.empty() ? place.country_code : place.country;
    // The code the zone list gives a zone to among the place's country and the territories
    // the place list files under it; "" for none.
    const auto given_to = [&](const std::string& each) -> std::string_view {
        const auto it = list.countries.find(each);
        if (it == list.countries.end() || place.country_code.empty()) return {};
        if (it->second.contains(place.country_code)) return place.country_code;
        for (const FiledUnder& filed : kFiledUnder)
            if (filed.country == place.country_code && it->second.contains(std::string(filed.territory)))
                return filed.territory;
        return {};
    };
    const auto given = [&](const std::string& each) { return !given_to(each).empty(); };
    if (const KeptZone* kept = kept_zone(place))
        return {BoundaryVerdict::kept, joined(at), std::string(kept->reason)};
    const std::string& zone = *at.begin();
    // The boundary's zone is taken only where it gains something: a zone that has kept the
    // place's clock on every day since 1970 differs from the place's own at most before then,
    // where the place's own is its country's history (Luangwa, Zambia, in Maputo's boundary
    // keeps Lusaka's zone: Central Africa Time from 1903, where Maputo kept local mean time
    // until 1909). The place keeps its zone, and the log says why.
    const auto take = [&](const std::string& why) -> BoundaryJudgement {
        if (system.same_clock_since_1970(zone, place.time_zone))
            return {BoundaryVerdict::refused, zone,
                    zone + " has kept " + place.time_zone + "'s clock on every day since 1970: the boundary " +
                        "gains nothing, and the place keeps its zone's history before 1970"};
        return {BoundaryVerdict::taken, zone, why};
    };
    // A border town by its own point and region: its point lies in the zone its region keeps.
    if (at.size() == 1 && !region_zone.empty() && system.same(zone, region_zone) && system.knows(zone) &&
        given_to(zone) == place.country_code)
        return take("its point lies in " + zone + "'s boundary, the zone most places of its region keep, and the " +
                    "zone list gives " + zone + " to " + country);
    // Where the boundary's zone cannot be taken, a zone found 5 km around is a border's:
    // the place keeps it, as it keeps its zone elsewhere.
    const bool border = std::any_of(found.around.begin(), found.around.end(), holds);
    const auto not_taken = [&](const std::string& boundary_zone, const std::string& why) -> BoundaryJudgement {
        if (border) return {BoundaryVerdict::border, place.time_zone, "its zone's boundary lies within 5 km, and " + why};
        return {BoundaryVerdict::refused, boundary_zone, why};
    };
    if (at.size() > 1) return not_taken(joined(at), "the boundaries of several zones hold its point (" + joined(at) + ")");
    if (!system.knows(zone)) return not_taken(zone, "the system's zone database lacks " + zone);
    const std::string_view owner = given_to(zone);
    if (owner.empty()) return not_taken(zone, "the zone list does not give " + zone + " to " + country);
    // The vote: the place's own point, which lies in the zone, and the points around that
    // lie in the country's zones (beyond them lie another country or the sea, which say
    // nothing of the place's clock). More than half must keep the zone's clock: a zone that
    // has kept the same clock since 1970 counts as the zone.
    std::size_t around = 0, keeping = 0;
    std::set<std::string> others, alike;
    for (const std::vector<std::string>& point : found.around) {
        if (std::none_of(point.begin(), point.end(), given)) continue;
        ++around;
        bool keeps = false;
        for (const std::string& each : point) {
            if (!system.same_clock_since_1970(each, zone)) continue;
            keeps = true;
            if (!system.same(each, zone)) alike.insert(each);
        }
        if (keeps)
            ++keeping;
        else
            for (const std::string& each : point)
                if (given(each)) others.insert(each);
    }
    const std::string votes = std::to_string(keeping + 1) + " of " + std::to_string(around + 1) + " with its own point";
    if (2 * (keeping + 1) <= around + 1)
        return not_taken(zone, std::to_string(around - keeping) + " of the " + std::to_string(around) +
                                   " points 5 km around it in " + country + "'s zones lie in " + joined(others) +
                                   ", and only " + votes + " keep " + zone + "'s clock");
    std::string why = "it lies in " + zone + "'s boundary, as do " + std::to_string(keeping) + " of the " +
                      std::to_string(around) + " points 5 km around it in " + country + "'s zones (" + votes;
    if (!alike.empty()) why += ", counting " + joined(alike) + ", on its clock since 1970";
    if (!others.empty()) why += "; the other " + std::to_string(around - keeping) + " lie in " + joined(others);
    why += "), and the zone list gives " + zone + " to ";
    if (owner == place.country_code)
        why += country;
    else
        why += std::string(owner) + ", a territory the place list files under " + country;
    return take(why);
}

ZoneList read_zone_list(const std::string& folder) {
    ZoneList list;
    for (const char* file : {"zone1970.tab", "zone.tab"}) {
        std::ifstream in(folder + "/" + file);
        if (!in) throw std::runtime_error("cannot read " + folder + "/" + file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string codes, coordinates, zone;
            if (!std::getline(fields, codes, '\t') || !std::getline(fields, coordinates, '\t') ||
                !std::getline(fields, zone, '\t'))
                continue;
            std::istringstream each(codes);
            for (std::string code; std::getline(each, code, ',');) {
                list.countries[zone].insert(code);
                list.countries_named.insert(code);
            }
            if (const auto at = zone_list_coordinates(coordinates)) {
                auto& places = list.places[zone];
                if (std::find(places.begin(), places.end(), *at) == places.end()) places.push_back(*at);
            }
        }
    }
    return list;
}

std::vector<ZoneCorrection> correct_region_zones(std::vector<PlaceSeed>& places) {
    std::vector<ZoneCorrection> corrected;
    apply_findings(places, ZoneJudge(places, nullptr).by_regions(), false, corrected);
    sort_by_place(corrected);
    return corrected;
}

std::vector<ZoneCorrection> correct_zones(std::vector<PlaceSeed>& places, const ZoneList& list,
                                          const BoundaryLookup* boundaries, std::vector<ZoneCorrection>* refused) {
    // The boundaries first: a place they confirm or give a zone is settled.
    std::vector<bool> settled(places.size(), false);
    std::map<std::size_t, Finding> by_boundary;
    if (boundaries) {
        SystemZones system;
        std::vector<std::optional<BoundaryJudgement>> judgements(places.size());
        std::vector<const BoundaryZones*> found(places.size(), nullptr);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const auto it = boundaries->find(places[i].geonames_id);
            if (places[i].geonames_id == 0 || it == boundaries->end()) continue;
            found[i] = &it->second;
            judgements[i] = judge_by_boundary(places[i], it->second, list, system);
        }
        // The zone most places of each region keep once the boundaries gave theirs; the border
        // towns and the places whose boundary zone was refused are judged again by it.
        std::map<RegionKey, std::map<std::string, std::size_t>> kept;
        std::map<RegionKey, std::size_t> members;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const bool taken = judgements[i] && judgements[i]->verdict == BoundaryVerdict::taken;
            const std::string& zone = taken ? judgements[i]->zone : places[i].time_zone;
            if (zone.empty() || places[i].region.empty()) continue;
            ++kept[region_of(places[i])][zone];
            ++members[region_of(places[i])];
        }
        std::map<RegionKey, std::string> region_zones;
        for (const auto& [region, counts] : kept)
            for (const auto& [zone, count] : counts)
                if (2 * count > members[region]) region_zones[region] = zone;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (!judgements[i] || (judgements[i]->verdict != BoundaryVerdict::border &&
                                   judgements[i]->verdict != BoundaryVerdict::refused))
                continue;
            const auto region = region_zones.find(region_of(places[i]));
            if (region != region_zones.end())
                judgements[i] = judge_by_boundary(places[i], *found[i], list, system, region->second);
        }
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (!judgements[i]) continue;
            const BoundaryJudgement& judged = *judgements[i];
            if (judged.verdict == BoundaryVerdict::confirmed || judged.verdict == BoundaryVerdict::kept) settled[i] = true;
            if (judged.verdict == BoundaryVerdict::taken) {
                settled[i] = true;
                by_boundary[i] = {judged.zone, judged.why};
            }
            if ((judged.verdict == BoundaryVerdict::refused || judged.verdict == BoundaryVerdict::kept) && refused)
                refused->push_back(correction_of(places[i], {judged.zone, judged.why}, true));
        }
    }
    std::vector<ZoneCorrection> corrected;
    apply_findings(places, by_boundary, true, corrected);
    // The region's and the neighbours' rules for the others, by the zones the boundaries gave.
    ZoneJudge judge(places, &list);
    std::map<std::size_t, Finding> found = judge.by_regions();
    found.merge(judge.by_neighbours(found));
    std::erase_if(found, [&](const auto& finding) { return settled[finding.first]; });
    apply_findings(places, found, false, corrected);
    sort_by_place(corrected);
    if (refused) sort_by_place(*refused);
    return corrected;
}

std::string place_log_text(const PlaceLog& log) {
    const auto by_boundary = static_cast<std::size_t>(std::count_if(
        log.corrected.begin(), log.corrected.end(), [](const ZoneCorrection& c) { return c.by_boundary; }));
    std::set<std::string> codes;
    for (const UnnamedRegion& each : log.unnamed) codes.insert(each.code);
    std::string text = "place.mdb: " + std::to_string(log.corrected.size()) +
                       " places given another zone than the source's (" + std::to_string(by_boundary) +
                       " by the zone boundary they lie in, " + std::to_string(log.corrected.size() - by_boundary) +
                       " by their region or neighbours); " + std::to_string(log.refused.size()) +
                       " boundary zones refused; " + std::to_string(log.unnamed.size()) + " places of " +
                       std::to_string(codes.size()) + " region codes without a region name; " +
                       std::to_string(log.records.dropped.size()) + " records the newer list dropped; " +
                       std::to_string(log.records.unconfirmed.size() + log.records.lone) +
                       " records the newer list does not confirm, kept; " + std::to_string(log.records.held.size()) +
                       " records the newer list holds under another name or region, kept\n";
    // The record by its GeoNames id: the place list may hold several of one name and region.
    const auto place_text = [](const ZoneCorrection& c) {
        const std::string id = c.geonames_id ? "GeoNames " + std::to_string(c.geonames_id) + ", " : "";
        return "  " + c.place + ", " + c.region + ", " + c.country + " (" + id + std::to_string(c.population) +
               " people): ";
    };
    text += "Places given another zone:\n";
    for (const ZoneCorrection& c : log.corrected)
        text += place_text(c) + c.given_zone + " -> " + c.zone + ": " + c.why + "\n";
    text += "Boundary zones refused (the place keeps its zone):\n";
    for (const ZoneCorrection& c : log.refused) text += place_text(c) + c.given_zone + ", not " + c.zone + ": " + c.why + "\n";
    text += "Places whose region code names no region:\n";
    for (const UnnamedRegion& each : log.unnamed)
        text += "  " + each.place + ", " + each.country + " (GeoNames " + std::to_string(each.geonames_id) +
                "): " + each.code + "\n";
    const auto record_text = [](const PlaceSeed& p) {
        char at[48];
        std::snprintf(at, sizeof at, "%.5f, %.5f", p.latitude, p.longitude);
        return p.place + ", " + p.region + ", " + p.country + " (GeoNames " + std::to_string(p.geonames_id) + " at " +
               at + ", " + std::to_string(p.population) + " people)";
    };
    text += "Records the newer list dropped, each for its twin it confirms:\n";
    for (const DroppedRecord& each : log.records.dropped)
        text += "  " + record_text(each.dropped) + " -> " + record_text(each.twin) + ", " + km_text(each.km) +
                " away\n";
    text += "Records the newer list does not confirm, kept: no twin of theirs is confirmed (" +
            std::to_string(log.records.lone) + " more have no twin):\n";
    for (const PlaceSeed& each : log.records.unconfirmed) text += "  " + record_text(each) + "\n";
    text += "Records the newer list holds under another name or region, kept:\n";
    char km[32];
    for (const HeldRecord& each : log.records.held) {
        std::snprintf(km, sizeof km, "%.1f km", each.km);
        text += "  " + record_text(each.record) + ": the newer list holds " + each.held + " at its point (" + km +
                ")\n";
    }
    return text;
}

}  // namespace velmorak::builder
