#pragma once
// The tabulated-body tables of the test data folder (VELMORAK_TEST_DATA, which
// ./test.sh builds), read once for the whole test program. A test that finds them
// missing says so with VELMORAK_MISSING_TEST_DATA (support/test_data.h).

#include "core/tabulated_bodies.h"
#include "platform/db/recordset.h"
#include "support/test_data.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace velmorak::testing {

// Uranus to Pluto, Chiron and the asteroids from outer3.mdb and asteroid.mdb; null when
// the files are missing.
inline TabulatedTables* built_tabulated_tables() {
    static std::unique_ptr<TabulatedTables> tables = []() -> std::unique_ptr<TabulatedTables> {
        const char* folder = std::getenv("VELMORAK_TEST_DATA");
        if (folder == nullptr) return nullptr;
        const std::filesystem::path outer = std::filesystem::path(folder) / "outer3.mdb";
        const std::filesystem::path asteroid = std::filesystem::path(folder) / "asteroid.mdb";
        if (!std::filesystem::exists(outer) || !std::filesystem::exists(asteroid)) return nullptr;
        auto t = std::make_unique<TabulatedTables>();
        const auto load = [](db::Database& database, const char* name, TabulatedTableKind kind) {
            auto recordset = database.open_table(name);
            recordset->set_index(std::string(kDayNumberIndex));
            return load_tabulated_table(*recordset, kind);
        };
        auto outer_db = db::Database::open(outer.string());
        t->planets = load(*outer_db, "planets", TabulatedTableKind::Planets);
        auto asteroid_db = db::Database::open(asteroid.string());
        t->asteroids = load(*asteroid_db, "asteroids", TabulatedTableKind::Asteroids);
        t->chiron = load(*asteroid_db, "chiron", TabulatedTableKind::Chiron);
        return t;
    }();
    return tables.get();
}

}  // namespace velmorak::testing
