#include "core/tabulated_bodies.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/tabulated_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

namespace velmorak {
namespace {

using db::testing::TempFolder;
using testing::make_tabulated_table;
using testing::SyntheticTable;
using testing::tabulated_days;
using testing::NullField;

// Irregular values, so that interpolating in the wrong window or with the wrong factor
// shows.
double wavy(int i, int c, int a, double) { return std::sin(1.3 * i + c + 0.7 * a) * (10.0 + i) + 40.0 * (a == 0); }

constexpr double kFirst = 2451000.5;
constexpr double kStep = 2.0;
constexpr int kCount = 12;

struct InterpolationCase {
    const char* what;
    double offset;  // instant = kFirst + offset
    int middle;     // record in the middle of the window (0-based)
};

TEST(TabulatedInterpolation, WindowAndFactorFollowTheNearestTabulatedDay) {
    TempFolder folder;
    const SyntheticTable t = make_tabulated_table(folder.file("outer3.mdb"), TabulatedTableKind::Planets,
                                                  tabulated_days(kFirst, kStep, kCount), wavy);
    const InterpolationCase cases[] = {
        {"on a tabulated day", 10.0, 5},
        {"a quarter step on", 10.5, 5},
        {"exactly halfway stays with the earlier record", 11.0, 5},
        {"just past halfway moves to the later record", 11.0 + 1e-6, 6},
        {"first usable instant, just after the third record", 4.0 + 1e-6, 2},
        {"last usable instant, the third record from the end", 18.0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double jde = kFirst + c.offset;
        const double n = (jde - (kFirst + c.middle * kStep)) / kStep;
        ASSERT_GT(n, -0.5);
        ASSERT_LE(n, 0.5);
        for (int column = 1; column <= 3; ++column) {
            Vector3 v{};
            ASSERT_TRUE(interpolate_table(t.table, column, jde, v));
            for (int a = 0; a < 3; ++a) {
                double y[5];
                for (int k = 0; k < 5; ++k) y[k] = wavy(c.middle - 2 + k, column, a, 0.0);
                const double expected = interpolate_five_points(n, y[0], y[1], y[2], y[3], y[4]);
                EXPECT_NEAR(v[static_cast<std::size_t>(a)], expected, 1e-9);
                if (n == 0.0) {
                    EXPECT_EQ(v[static_cast<std::size_t>(a)], y[2]);  // the record itself
                }
            }
        }
    }
}

TEST(TabulatedInterpolation, OutsideTheUsableRangeTheSeekOrAReadFails) {
    TempFolder folder;
    const SyntheticTable t = make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Chiron,
                                                  tabulated_days(kFirst, kStep, kCount), wavy);
    Vector3 v{};
    // At or before the first record nothing matches the seek.
    EXPECT_FALSE(interpolate_table(t.table, 1, kFirst, v));
    EXPECT_FALSE(interpolate_table(t.table, 1, kFirst - 100.0, v));
    // After the first record but outside d3 < jde <= dN-2: no current record.
    for (double offset : {0.5, 2.0, 4.0, 18.0 + 1e-6, 22.0, 30.0}) {
        SCOPED_TRACE(offset);
        try {
            interpolate_table(t.table, 1, kFirst + offset, v);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), error_number::no_current_record);
        }
    }
}

// The table in memory gives what the seek and six reads on the record set give, for
// every instant: the same value, the same no-match, the same error.
TEST(TabulatedInterpolation, MemoryTableMatchesSeekAndReadEverywhere) {
    // Uneven steps in places, days written out of order.
    std::vector<double> days = tabulated_days(kFirst, kStep, 16);
    days[12] += 0.5;
    std::swap(days[3], days[9]);
    struct Case {
        const char* what;
        int null_record;         // record with an empty field (-1 for none)
        const char* null_field;
        const char* missing_field;
        std::size_t unreadable;  // records the table keeps as unreadable
        bool values;             // whether some instant gives a value
    };
    const Case cases[] = {
        {"a record with an empty field", 7, "vesta_y_position", "", 1, true},
        // Every read fails on the missing field; before the first day the seek fails first.
        {"a table without one of its fields", -1, "", "ceres_z_position", 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const SyntheticTable t = make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Asteroids,
                                                      days, wavy, {c.null_record, c.null_field}, c.missing_field);
        ASSERT_EQ(t.table.unreadable.size(), c.unreadable);
        int values = 0, failures = 0;
        for (double jde = kFirst - 1.0; jde <= kFirst + 33.0; jde += 0.25) {
            for (int column = 1; column <= 4; ++column) {
                SCOPED_TRACE(::testing::Message() << "jde " << jde << " column " << column);
                Vector3 memory{}, record_set{};
                int memory_error = 0, record_set_error = 0;
                bool memory_match = false, record_set_match = false;
                try {
                    memory_match = interpolate_table(t.table, column, jde, memory);
                } catch (const RuntimeError& e) {
                    memory_error = e.number();
                }
                try {
                    record_set_match = interpolate_record_set(*t.recordset, TabulatedTableKind::Asteroids, column,
                                                              jde, record_set);
                } catch (const RuntimeError& e) {
                    record_set_error = e.number();
                }
                ASSERT_EQ(memory_error, record_set_error);
                ASSERT_EQ(memory_match, record_set_match);
                if (memory_error == 0 && memory_match) {
                    ++values;
                    for (int a = 0; a < 3; ++a)
                        EXPECT_EQ(memory[static_cast<std::size_t>(a)], record_set[static_cast<std::size_t>(a)]);
                } else {
                    ++failures;
                }
            }
        }
        EXPECT_EQ(values > 0, c.values);
        EXPECT_GT(failures, 0);
    }
}

CalculationState state_at(double jde) {
    CalculationState state;
    state.time.jde = jde;
    state.earth_lbr = {0.0, 0.0, 1.0};  // the Earth at (1, 0, 0)
    return state;
}

TEST(TabulatedBodies, OuterPlanetsFillTheirFixedEntries) {
    TempFolder folder;
    const auto value = [](int, int c, int a, double) { return a == 0 ? 5.0 * c : (a == 1 ? 1.0 : 0.0); };
    TabulatedTables tables;
    tables.planets = make_tabulated_table(folder.file("outer3.mdb"), TabulatedTableKind::Planets,
                                          tabulated_days(kFirst, kStep, kCount), value)
                         .table;
    CalculationState state = state_at(kFirst + 9.0);
    state.zodiac_offset = 0.25;
    state.earth_lbr[0] = 0.25;  // the Earth's longitude carries the offset too
    RecordingMessages messages;
    interpolate_uranus(state, tables, messages);
    interpolate_neptune(state, tables, messages);
    interpolate_pluto(state, tables, messages);
    EXPECT_TRUE(messages.empty());
    const auto& lists = state.position_lists;
    for (int c = 1; c <= 3; ++c) {
        SCOPED_TRACE(c);
        const double x = 5.0 * c;
        EXPECT_NEAR(lists.helio_distances[6 + c], std::hypot(x, 1.0), 1e-12);
        EXPECT_NEAR(lists.helio_longitudes[6 + c], std::atan2(1.0, x) + 0.25, 1e-12);
        EXPECT_NEAR(lists.helio_latitudes[6 + c], 0.0, 1e-12);
        EXPECT_NEAR(lists.geo_distances[7 + c], std::hypot(x - 1.0, 1.0), 1e-12);
    }
}

TEST(TabulatedBodies, LongitudesAreNotReducedToOneTurn) {
    TempFolder folder;
    // Record 0: the negative x axis, slightly above; record 1: just below the positive x axis.
    const auto value = [](int, int c, int a, double) {
        if (a == 2) return 0.0;
        if (c == 1) return a == 0 ? -3.0 : 1e-6;
        return a == 0 ? 3.0 : -1e-6;
    };
    TabulatedTables tables;
    tables.planets = make_tabulated_table(folder.file("outer3.mdb"), TabulatedTableKind::Planets,
                                          tabulated_days(kFirst, kStep, kCount), value)
                         .table;
    CalculationState state = state_at(kFirst + 10.0);
    state.zodiac_offset = 0.5;
    RecordingMessages messages;
    interpolate_uranus(state, tables, messages);
    interpolate_neptune(state, tables, messages);
    EXPECT_NEAR(state.position_lists.helio_longitudes[7], kPi + 0.5, 1e-6);
    EXPECT_LT(state.position_lists.helio_longitudes[7], kPi + 0.5);
    EXPECT_NEAR(state.position_lists.helio_longitudes[8], -3.3333e-7 + 0.5, 1e-9);
}

struct FatalCase {
    const char* what;
    double offset;
    const char* text;
};

// An outer-planet instant the table cannot serve stops the program with the error that
// made it fail; before the first record no error is pending, so the number is 0.
TEST(TabulatedBodies, OuterPlanetFailuresAreFatalWithTheirError) {
    const FatalCase cases[] = {
        {"at the first record", 0.0, "QZ14-Error  0 - . This is a fatal error. Please contact Wessikar"},
        {"before the usable range", 3.0,
         "QZ14-Error  3021 - No current record.. This is a fatal error. Please contact Wessikar"},
        {"after the usable range", 19.0,
         "QZ14-Error  3021 - No current record.. This is a fatal error. Please contact Wessikar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        TabulatedTables tables;
        tables.planets = make_tabulated_table(folder.file("outer3.mdb"), TabulatedTableKind::Planets,
                                              tabulated_days(kFirst, kStep, kCount), wavy)
                             .table;
        CalculationState state = state_at(kFirst + c.offset);
        RecordingMessages messages;
        EXPECT_THROW(interpolate_uranus(state, tables, messages), FatalError);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.last().title, "Fatal Error in OUTER3");
        EXPECT_EQ(messages.last().text, c.text);
        EXPECT_EQ(messages.last().icon, MessageIcon::Information);
    }
}

TEST(TabulatedBodies, ChironAndAsteroidsOutsideTheirTableClearTheFlagAndWriteNothing) {
    TempFolder folder;
    TabulatedTables tables;
    tables.asteroids = make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Asteroids,
                                            tabulated_days(kFirst, kStep, kCount), wavy)
                           .table;
    tables.chiron = make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Chiron,
                                         tabulated_days(kFirst, kStep, kCount), wavy)
                        .table;
    using Interpolator = void (*)(CalculationState&, TabulatedTables&);
    struct Body {
        const char* name;
        Interpolator interpolate;
        std::int16_t CalculationState::*flag;
    };
    const Body bodies[] = {{"chiron", interpolate_chiron, &CalculationState::chiron_table_ok},
                           {"juno", interpolate_juno, &CalculationState::asteroid_table_ok},
                           {"vesta", interpolate_vesta, &CalculationState::asteroid_table_ok},
                           {"ceres", interpolate_ceres, &CalculationState::asteroid_table_ok},
                           {"pallas", interpolate_pallas, &CalculationState::asteroid_table_ok}};
    for (const auto& body : bodies) {
        for (double offset : {-5.0, 0.0, 4.0, 18.0 + 1e-6, 25.0, 10.0, 18.0}) {
            SCOPED_TRACE(::testing::Message() << body.name << " at " << offset);
            CalculationState state = state_at(kFirst + offset);
            state.position_lists.helio_longitudes[10] = 99.0;
            state.position_lists.geo_longitudes[11] = 99.0;
            body.interpolate(state, tables);
            // Inside: 10 and 18.
            const bool inside = offset == 18.0 || offset == 10.0;
            EXPECT_EQ(state.*body.flag, inside ? -1 : 0);
            EXPECT_EQ(state.position_lists.helio_longitudes[10] != 99.0, inside);
            EXPECT_EQ(state.position_lists.geo_longitudes[11] != 99.0, inside);
            EXPECT_EQ(state.position_lists.helio_count, kHelioFixedCount);
        }
    }
}

// A value another program wrote into a table while the program runs, which no calculation
// can use (no value, letters, a BLOB, an infinity, a position beyond 1,000 AU, a day that is
// no number, a record taken out), met by the interpolation of an outer planet or of an
// asteroid: the chart is refused, not ended, in words naming the file, table, row and field
// (or the days between which a record is missing), whether the parts around the instant or
// the whole table serve it, and the table's hook hears that the file changed.
TEST(TabulatedBodies, AValueNoCalculationCanUseRefusesTheChartNamingItsRowAndField) {
    struct Case {
        const char* what;
        TabulatedTableKind kind;
        const char* field;
        const char* sql;  // given to record 6 of 12 (day kFirst + 12); "" takes the record out
        const char* named;
    };
    const Case cases[] = {
        {"no value", TabulatedTableKind::Planets, "neptune_z_position", "NULL",
         "outer3.mdb, table \"planets\", row 7, field \"neptune_z_position\": no value, where a number from -1000 "
         "to 1000 (astronomical units) is wanted"},
        {"letters", TabulatedTableKind::Planets, "uranus_x_position", "'Vega'", "field \"uranus_x_position\": the text \"Vega\""},
        {"a BLOB", TabulatedTableKind::Asteroids, "pallas_y_position", "x'00ff41'",
         "asteroid.mdb, table \"asteroids\", row 7, field \"pallas_y_position\": a BLOB of 3 bytes"},
        {"an infinity", TabulatedTableKind::Asteroids, "juno_z_position", "9e999", "field \"juno_z_position\": the number"},
        {"a position beyond the solar system's", TabulatedTableKind::Chiron, "chiron_x_position", "1e6",
         "asteroid.mdb, table \"chiron\", row 7, field \"chiron_x_position\": the number 1000000"},
        {"a day that is no number", TabulatedTableKind::Planets, "julian_day_number", "'Vega'",
         "outer3.mdb, table \"planets\", row 7, field \"julian_day_number\": the text \"Vega\", where a number is "
         "wanted"},
        {"a record taken out", TabulatedTableKind::Asteroids, "", "",
         "asteroid.mdb, table \"asteroids\": its records of days 2451010.5 and 2451014.5 lie 4 days apart, where "
         "its records lie 2 days apart"},
    };
    for (const Case& c : cases) {
        for (const bool attached : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (attached ? ", parts of the table read" : ", the whole table read"));
            TempFolder folder;
            const std::string file = folder.file(std::string(tabulated_file_name(c.kind)));
            SyntheticTable t = make_tabulated_table(file, c.kind, tabulated_days(kFirst, kStep, kCount), wavy);
            t.recordset.reset();
            {
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
                const std::string table(tabulated_table_name(c.kind));
                const std::string sql = *c.field ? "UPDATE " + table + " SET " + c.field + " = " + c.sql +
                                                       " WHERE julian_day_number = " + std::to_string(kFirst + 12.0)
                                                 : "DELETE FROM " + table + " WHERE julian_day_number = " +
                                                       std::to_string(kFirst + 12.0);
                ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
                sqlite3_close(db);
            }
            auto recordset = t.database->open_table(std::string(tabulated_table_name(c.kind)));
            recordset->set_index(kDayNumberIndex);
            TabulatedTables tables;
            TabulatedTable& table = c.kind == TabulatedTableKind::Planets     ? tables.planets
                                    : c.kind == TabulatedTableKind::Asteroids ? tables.asteroids
                                                                              : tables.chiron;
            if (attached) {
                attach_tabulated_table(table, recordset.get());
            } else {
                table = load_tabulated_table(*recordset, c.kind);
            }
            int heard = 0;
            table.fault_met = [&heard] { ++heard; };
            CalculationState state = state_at(kFirst + 11.5);  // the window of records 3 to 8
            RecordingMessages messages;
            try {
                if (c.kind == TabulatedTableKind::Planets) interpolate_neptune(state, tables, messages);
                else if (c.kind == TabulatedTableKind::Asteroids) interpolate_juno(state, tables);
                else interpolate_chiron(state, tables);
                ADD_FAILURE() << "not refused";
            } catch (const TabulatedValueRefused& refused) {
                EXPECT_NE(refused.description().find(c.named), std::string::npos) << refused.description();
                EXPECT_TRUE(refused.description().starts_with("The chart cannot be calculated: "));
                EXPECT_EQ(refused.description().find("damage"), std::string::npos);
            }
            EXPECT_TRUE(messages.empty()) << messages.last().text;
            EXPECT_EQ(heard, 1);
            // An instant whose window does not reach the record is served.
            CalculationState far = state_at(kFirst + 4.5);
            if (c.kind == TabulatedTableKind::Planets) {
                EXPECT_NO_THROW(interpolate_neptune(far, tables, messages));
            } else if (c.kind == TabulatedTableKind::Asteroids) {
                EXPECT_NO_THROW(interpolate_juno(far, tables));
                EXPECT_EQ(far.asteroid_table_ok, -1);
            }
        }
    }
}

// Attached tables serve the parts of the table around an instant, read on first use,
// exactly as the whole table would; the whole table is read only where the parts do
// not serve: at its ends, past them, or where a record cannot be read.
TEST(TabulatedInterpolation, PartsOfAnAttachedTableServeAsTheWholeTableEverywhere) {
    std::vector<double> days = tabulated_days(kFirst, kStep, 16);
    days[12] += 0.5;
    // Records across the boundary of two parts (days 2451200 = 1920 · 1280 for the asteroids).
    std::vector<double> boundary = tabulated_days(2451200.5 - 10 * 1.25, 1.25, 20);
    struct Case {
        const char* what;
        std::vector<double> days;
        int null_record;
        const char* null_field;
        const char* missing_field;
    };
    const Case cases[] = {
        {"readable records", days, -1, "", ""},
        {"a record with an empty field", days, 7, "vesta_y_position", ""},
        {"a table without one of its fields", days, -1, "", "ceres_z_position"},
        {"records across two parts", boundary, -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const SyntheticTable t = make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Asteroids,
                                                      c.days, wavy, {c.null_record, c.null_field}, c.missing_field);
        TabulatedTable kept;  // one table through every instant, its parts kept
        kept.kind = TabulatedTableKind::Asteroids;
        attach_tabulated_table(kept, t.recordset.get());
        for (double jde = c.days.front() - 1.0; jde <= c.days.back() + 2.0; jde += 0.25) {
            for (int column = 1; column <= 4; ++column) {
                SCOPED_TRACE(::testing::Message() << "jde " << jde << " column " << column);
                TabulatedTable fresh;  // parts read for this instant alone
                fresh.kind = TabulatedTableKind::Asteroids;
                attach_tabulated_table(fresh, t.recordset.get());
                Vector3 whole{}, parts{}, first{};
                int whole_error = 0, parts_error = 0, first_error = 0;
                bool whole_match = false, parts_match = false, first_match = false;
                try {
                    whole_match = interpolate_table(t.table, column, jde, whole);
                } catch (const RuntimeError& e) {
                    whole_error = e.number();
                }
                try {
                    parts_match = interpolate_tabulated(kept, column, jde, parts);
                } catch (const RuntimeError& e) {
                    parts_error = e.number();
                }
                try {
                    first_match = interpolate_tabulated(fresh, column, jde, first);
                } catch (const RuntimeError& e) {
                    first_error = e.number();
                }
                ASSERT_EQ(parts_error, whole_error);
                ASSERT_EQ(first_error, whole_error);
                ASSERT_EQ(parts_match, whole_match);
                ASSERT_EQ(first_match, whole_match);
                EXPECT_EQ(parts, whole);
                EXPECT_EQ(first, whole);
            }
        }
    }
}

TEST(TabulatedBodies, AttachedTablesAreReadPartByPartOnFirstUse) {
    TempFolder folder;
    SyntheticTable planets = make_tabulated_table(folder.file("outer3.mdb"), TabulatedTableKind::Planets,
                                                  tabulated_days(kFirst, kStep, kCount), wavy);
    SyntheticTable chiron = make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Chiron,
                                                 tabulated_days(kFirst, kStep, kCount), wavy);
    TabulatedTables tables;
    attach_tabulated_tables(tables, planets.recordset.get(), nullptr, chiron.recordset.get());
    EXPECT_FALSE(tables.planets.loaded);
    CalculationState state = state_at(kFirst + 10.5);
    RecordingMessages messages;
    interpolate_pluto(state, tables, messages);
    interpolate_chiron(state, tables);
    // Inside the table the parts serve: the whole table is not read.
    EXPECT_FALSE(tables.planets.loaded);
    EXPECT_FALSE(tables.planets.parts.empty());
    Vector3 v{};
    interpolate_table(planets.table, 3, kFirst + 10.5, v);
    EXPECT_EQ(state.position_lists.helio_distances[9], std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    EXPECT_EQ(state.chiron_table_ok, -1);
    // Near its first day only the whole table says what the seek gives.
    state = state_at(kFirst + 1.0);
    EXPECT_THROW(interpolate_pluto(state, tables, messages), FatalError);
    EXPECT_TRUE(tables.planets.loaded);
    EXPECT_EQ(tables.planets.size(), static_cast<std::size_t>(kCount));
    // No asteroid database: the asteroids are never served.
    interpolate_ceres(state, tables);
    EXPECT_EQ(state.asteroid_table_ok, 0);
    // Attaching again forgets what was read; with no planets table every instant fails.
    attach_tabulated_tables(tables, nullptr, nullptr, nullptr);
    EXPECT_THROW(interpolate_pluto(state, tables, messages), FatalError);
    EXPECT_EQ(messages.last().text, "QZ14-Error  0 - . This is a fatal error. Please contact Wessikar");
}

}  // namespace
}  // namespace velmorak
