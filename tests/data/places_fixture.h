#pragma once
// A small place database laid out as the delivered one, opened in the reference
// databases the way the program opens it.

#include "data/place_records.h"
#include "data/reference_databases.h"
#include "platform/db/recordset.h"

#include <memory>
#include <string>

namespace velmorak::test {

// A new database file with an empty places table and its three indexes.
inline std::shared_ptr<db::Database> create_places_database(const std::string& file) {
    auto database = db::Database::create(file);
    db::TableDef places{"places", {}, {{"place", "tpl_place", false, false},
                                       {"Country", "tpl_country;tpl_place", false, false},
                                       {"place_region_country", "tpl_place;tpl_region;tpl_country", false, true}}};
    for (auto field : kPlaceFields) places.fields.push_back({std::string(field), db::FieldType::Text, 40});
    database->create_table(places);
    return database;
}

// The places table opened in place order, as the start-up leaves it.
inline void use_places_database(ReferenceDatabases& refs, std::shared_ptr<db::Database> database) {
    refs.place_database = std::move(database);
    refs.places_recordset = refs.place_database->open_table("places");
    refs.places_recordset->set_index("place");
    refs.places_index = "Place";
}

}  // namespace velmorak::test
