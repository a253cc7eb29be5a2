#include "builder.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

namespace velmorak::builder {

namespace {

QJsonArray read_json_list(const std::string& path, const char* key) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonArray list = document.object().value(QString::fromLatin1(key)).toArray();
    if (list.isEmpty()) throw std::runtime_error(path + " holds no list \"" + key + "\"");
    return list;
}

std::string utf8(const QJsonValue& v) { return v.toString().toStdString(); }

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

// UTF-8 texts cut to at most `width` characters, never inside a character.
std::string fit(std::string text, std::size_t width) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == width) {
                text.resize(i);
                break;
            }
            ++chars;
        }
    }
    return text;
}

constexpr std::size_t kPlaceWidth = 120;
constexpr std::size_t kRegionWidth = 100;
constexpr std::size_t kCountryWidth = 100;

}  // namespace

void split_degrees(double angle, int& degrees, int& minutes, int& seconds) {
    const long total = std::lround(std::fabs(angle) * 3600.0);
    degrees = static_cast<int>(total / 3600);
    minutes = static_cast<int>((total % 3600) / 60);
    seconds = static_cast<int>(total % 60);
}

std::string place_key(const PlaceSeed& place) {
    // The text index compares letters A to Z without regard to case, other characters as they are.
    std::string key;
    for (const std::string* part : {&place.place, &place.region, &place.country}) {
        for (char c : *part) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        key += '\x1f';
    }
    return key;
}

std::vector<PlaceSeed> unique_places(std::vector<PlaceSeed> places) {
    std::unordered_map<std::string, std::size_t> index;
    std::vector<PlaceSeed> kept;
    kept.reserve(places.size());
    for (auto& place : places) {
        const std::string key = place_key(place);
        auto [it, inserted] = index.emplace(key, kept.size());
        if (inserted) {
            kept.push_back(std::move(place));
        } else if (place.population > kept[it->second].population) {
            kept[it->second] = std::move(place);
        }
    }
    return kept;
}

IsoNames read_iso_names(const std::string& iso_json_folder) {
    IsoNames names;
    for (const QJsonValue& v : read_json_list(iso_json_folder + "/iso_3166-1.json", "3166-1")) {
        const QJsonObject o = v.toObject();
        const QJsonValue common = o.value("common_name");
        names.countries[utf8(o.value("alpha_2"))] = utf8(common.isString() ? common : o.value("name"));
    }
    for (const QJsonValue& v : read_json_list(iso_json_folder + "/iso_3166-2.json", "3166-2")) {
        const QJsonObject o = v.toObject();
        names.regions[utf8(o.value("code"))] = utf8(o.value("name"));
    }
    return names;
}

std::vector<PlaceSeed> read_geonames(const std::string& cities_path, const IsoNames& names) {
    std::ifstream in(cities_path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + cities_path);
    std::vector<PlaceSeed> places;
    places.reserve(140000);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto p = split_tabs(line);
        if (p.size() < 19 || p[1].empty()) continue;
        PlaceSeed place;
        try {
            place.geonames_id = std::stoll(std::string(p[0]));
            place.latitude = std::stod(std::string(p[4]));
            place.longitude = std::stod(std::string(p[5]));
            place.population = p[14].empty() ? 0 : std::stoll(std::string(p[14]));
        } catch (const std::exception&) {
            continue;
        }
        if (std::fabs(place.latitude) > 90.0 || std::fabs(place.longitude) > 180.0) continue;
        place.place = fit(std::string(p[1]), kPlaceWidth);
        const std::string country_code(p[8]);
        if (auto it = names.countries.find(country_code); it != names.countries.end()) {
            place.country = fit(it->second, kCountryWidth);
        }
        if (!p[10].empty()) {
            if (auto it = names.regions.find(country_code + "-" + std::string(p[10])); it != names.regions.end()) {
                place.region = fit(it->second, kRegionWidth);
            }
        }
        place.time_zone = fit(std::string(p[17]), 40);
        places.push_back(std::move(place));
    }
    return places;
}

void build_place_database(const std::vector<PlaceSeed>& all_places, const IsoNames& names,
                          const std::string& out_path) {
    using db::FieldType;
    const std::vector<PlaceSeed> places = unique_places(all_places);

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
                        {"place_region_country", "tpl_place;tpl_region;tpl_country", false, true}}};
    db::TableDef countries{"countries",
                           {{"country_code", FieldType::Text, 2}, {"country", FieldType::Text, static_cast<int>(kCountryWidth)}},
                           {{"country", "country", false, false}}};
    db::TableDef time_changes{"time_changes",
                              {{"country_code", FieldType::Text, 2},
                               {"time_zone", FieldType::Text, 40},
                               {"time_change_date", FieldType::Date, 0},
                               {"utc_offset_hours", FieldType::Double, 0},
                               {"daylight_saving_hours", FieldType::Double, 0}},
                              {{"time_change_date", "time_change_date", false, false}}};
    db::TableDef number_of_countries{"number_of_countries", {{"number_of_countries", FieldType::Long, 0}}, {}};
    // The time zone of each place, for the atlas look-up.
    db::TableDef zones{"place_time_zones",
                       {{"tpl_place", FieldType::Text, static_cast<int>(kPlaceWidth)},
                        {"tpl_region", FieldType::Text, static_cast<int>(kRegionWidth)},
                        {"tpl_country", FieldType::Text, static_cast<int>(kCountryWidth)},
                        {"time_zone", FieldType::Text, 40},
                        {"geonames_id", FieldType::Long, 0},
                        {"population", FieldType::Long, 0}},
                       {{"place_region_country", "tpl_place;tpl_region;tpl_country", true, true}}};

    const std::string temporary = temporary_path(out_path);
    {
        auto database = db::Database::create(temporary);
        for (const auto* def : {&table, &countries, &time_changes, &number_of_countries, &zones}) {
            database->create_table(*def);
        }
        db::Transaction transaction(*database);
        auto rs = database->open_table("places");
        auto zone_rs = database->open_table("place_time_zones");
        for (const auto& place : places) {
            int lat_d, lat_m, lat_s, long_d, long_m, long_s;
            split_degrees(place.latitude, lat_d, lat_m, lat_s);
            split_degrees(place.longitude, long_d, long_m, long_s);
            rs->add_new();
            rs->set("tpl_place", place.place);
            rs->set("tpl_region", place.region);
            rs->set("tpl_country", place.country);
            rs->set("tpl_lat_deg", std::to_string(lat_d));
            rs->set("tpl_lat_ns", place.latitude < 0 ? "S" : "N");
            rs->set("tpl_lat_min", std::to_string(lat_m));
            rs->set("tpl_lat_sec", std::to_string(lat_s));
            rs->set("tpl_long_deg", std::to_string(long_d));
            rs->set("tpl_long_ew", place.longitude < 0 ? "W" : "E");
            rs->set("tpl_long_min", std::to_string(long_m));
            rs->set("tpl_long_sec", std::to_string(long_s));
            rs->update();
            zone_rs->add_new();
            zone_rs->set("tpl_place", place.place);
            zone_rs->set("tpl_region", place.region);
            zone_rs->set("tpl_country", place.country);
            zone_rs->set("time_zone", place.time_zone);
            zone_rs->set("geonames_id", static_cast<double>(place.geonames_id));
            zone_rs->set("population", static_cast<double>(place.population));
            zone_rs->update();
        }
        auto country_rs = database->open_table("countries");
        for (const auto& [code, name] : names.countries) {
            country_rs->add_new();
            country_rs->set("country_code", code);
            country_rs->set("country", fit(name, kCountryWidth));
            country_rs->update();
        }
        auto count_rs = database->open_table("number_of_countries");
        count_rs->add_new();
        count_rs->set("number_of_countries", static_cast<double>(names.countries.size()));
        count_rs->update();
        transaction.commit();
        database->close();
    }
    finish_database(temporary, out_path);
}

}  // namespace velmorak::builder
