#pragma once
// The tabulated-body tables of the test data folder (VELMORAK_TEST_DATA, which
// ./test.sh builds), read once for the whole test program, and what a test does when
// they are not there: under ./test.sh (VELMORAK_REQUIRE_TEST_DATA set) it fails, in a
// plain run elsewhere it skips and says why.

#include "core/tabulated_bodies.h"
#include "platform/db/recordset.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace velmorak::testing {

inline bool test_data_required() {
    const char* required = std::getenv("VELMORAK_REQUIRE_TEST_DATA");
    return required != nullptr && std::string(required) == "1";
}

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

// In a test body: fails under ./test.sh, skips elsewhere, naming what is missing.
#define VELMORAK_MISSING_TEST_DATA(what)                                                              \
    do {                                                                                                \
        if (::velmorak::testing::test_data_required()) {                                                \
            FAIL() << what << " missing from VELMORAK_TEST_DATA, which ./test.sh builds";               \
        }                                                                                               \
        GTEST_SKIP() << what << " not in VELMORAK_TEST_DATA (./test.sh builds it)";                     \
    } while (false)
