// The chart calculation's results stay those of its plain form: every option field
// and fixed record read afresh for each chart and each planetary series term summed
// on its own. The kept record values must follow every write through the record-set
// layer, from the record set the calculation reads or from any other.

#include "core/legacy_numeric.h"
#include "data/chart_calculation.h"
#include "data/program_options.h"
#include "core/test_data.h"
#include "every_option_chart.h"
#include "reference_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using testing::TempFolder;
using testing::test_data_folder;

// The every-option chart on copies of the option and star databases, so that the
// tests may write to them, with three fixed points in the chart.
struct DataChart : testing::EveryOptionChart {
    explicit DataChart(const TempFolder& folder) {
        const std::string data = test_data_folder();
        for (const char* file : {"option.mdb", "stars.mdb"}) {
            std::filesystem::copy_file(data + "/" + file, folder.file(file),
                                       std::filesystem::copy_options::skip_existing);
        }
        open(folder.path(), data);
        db::Recordset& fixed = *databases.fixed_points_recordset;
        fixed.move_first();
        for (int k = 1; k <= 3 && !fixed.eof(); ++k, fixed.move_next()) {
            fixed.edit();
            fixed.set("active", 1);
            fixed.set("degs", 40 * k);
            fixed.set("mins", 7 * k);
            fixed.update();
        }
    }
};

bool have_data() {
    for (const char* file : {"option.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}) {
        if (!testing::test_data_has(file)) return false;
    }
    return true;
}

constexpr double kPositionTolerance = 1e-9;  // radians
constexpr double kCuspTolerance = 1e-9;      // degrees
// The motion pass looks one minute ahead: a speed of 1e-6° a day moves a body this far.
const double kStationMove = 1e-6 / 1440.0 * kDegToRad;

// Compares one chart of the kept calculation with the plain one; returns false at
// the first difference, which it reports.
bool same_chart(const CalculationState& kept, const CalculationState& plain, const std::string& event) {
    const PositionLists& a = kept.position_lists;
    const PositionLists& b = plain.position_lists;
    const auto near = [&](double x, double y, double tolerance, const char* what, int i) {
        if (std::abs(x - y) <= tolerance) return true;
        ADD_FAILURE() << event << ": " << what << " " << i << " " << x << " against " << y;
        return false;
    };
    if (a.geo_count != b.geo_count || a.helio_count != b.helio_count || a.lemni_count != b.lemni_count ||
        a.display_count != b.display_count) {
        ADD_FAILURE() << event << ": list lengths differ";
        return false;
    }
    for (int i = 1; i <= a.geo_count; ++i) {
        if (!near(a.geo_longitudes[i], b.geo_longitudes[i], kPositionTolerance, "geocentric longitude", i) ||
            !near(a.geo_latitudes[i], b.geo_latitudes[i], kPositionTolerance, "geocentric latitude", i) ||
            !near(a.geo_distances[i], b.geo_distances[i], 1e-9, "geocentric distance", i) ||
            !near(a.geo_motion[i], b.geo_motion[i], kPositionTolerance, "longitude a minute later", i)) {
            return false;
        }
        if (a.geo_glyphs[i] != b.geo_glyphs[i]) {
            ADD_FAILURE() << event << ": glyph " << i;
            return false;
        }
        const double move = std::abs(b.geo_motion[i] - b.geo_longitudes[i]);
        if (a.geo_retrograde[i] != b.geo_retrograde[i] && move > kStationMove) {
            ADD_FAILURE() << event << ": retrograde mark of " << i;
            return false;
        }
    }
    for (int i = 1; i <= a.helio_count; ++i) {
        if (!near(a.helio_longitudes[i], b.helio_longitudes[i], kPositionTolerance, "heliocentric longitude", i) ||
            !near(a.helio_latitudes[i], b.helio_latitudes[i], kPositionTolerance, "heliocentric latitude", i)) {
            return false;
        }
    }
    for (int i = 1; i <= a.lemni_count; ++i) {
        if (!near(a.lemni_longitudes[i], b.lemni_longitudes[i], kPositionTolerance, "lemnicentric longitude", i)) {
            return false;
        }
        const double move = std::abs(b.lemni_motion_longitudes[i] - b.lemni_longitudes[i]);
        if (a.lemni_retrograde[i] != b.lemni_retrograde[i] && move > kStationMove) {
            ADD_FAILURE() << event << ": lemnicentric retrograde mark of " << i;
            return false;
        }
    }
    for (int i = 1; i <= a.display_count; ++i) {
        if (!near(a.display_longitudes[i], b.display_longitudes[i], kPositionTolerance, "display longitude", i)) {
            return false;
        }
    }
    for (int i = 1; i <= 12; ++i) {
        if (!near(kept.houses.house_cusps[static_cast<std::size_t>(i)],
                  plain.houses.house_cusps[static_cast<std::size_t>(i)], kCuspTolerance, "cusp", i)) {
            return false;
        }
    }
    if (kept.houses.houses_in_use != plain.houses.houses_in_use) {
        ADD_FAILURE() << event << ": house system";
        return false;
    }
    return true;
}

// The plain chart: records read afresh, series summed term by term.
void plain_chart(DataChart& plain, ChartSlotTable slots) {
    plain.context->record_values = {};
    plain.calculation.series_term_by_term = true;
    calculate_chart(*plain.context, slots, 0, -1);
}

TEST(ChartResultsKept, SameAsReadingEveryRecordAfreshAndSummingEveryTermOnItsOwn) {
    if (!have_data()) VELMORAK_MISSING_TEST_DATA("option, outer3, asteroid or stars database");
    TempFolder folder_a, folder_b;
    DataChart kept(folder_a), plain(folder_b);
    // Apparent positions: the light-time pass runs too.
    for (DataChart* chart : {&kept, &plain}) chart->program_options.store("actual_position", false);
    std::mt19937_64 random(38);
    struct Span {
        int first_year, last_year, events;
    };
    // The tabulated bodies' tables end before the earliest centuries: those events are
    // calculated without them, as a user's chart of those years is.
    for (const Span span : {Span{1800, 2199, 20000}, Span{-2999, 2999, 400}}) {
        int failures = 0;
        for (int n = 0; n < span.events && failures < 5; ++n) {
            const std::vector<ChartSlotColumns> slots{testing::random_event(random, span.first_year, span.last_year)};
            calculate_chart(*kept.context, slots, 0, -1);
            plain_chart(plain, slots);
            const auto& s = slots[0];
            if (!same_chart(kept.calculation, plain.calculation,
                            s[15] + "." + s[16] + "." + s[17] + " " + s[19] + ":" + s[20])) {
                ++failures;
            }
        }
        EXPECT_EQ(failures, 0) << span.first_year << ".." << span.last_year;
    }
    EXPECT_EQ(kept.messages.shown().size(), plain.messages.shown().size());
}

TEST(ChartResultsKept, AnOptionFieldOrFixedPointWrittenThroughTheLayerIsSeenByTheNextChart) {
    if (!have_data()) VELMORAK_MISSING_TEST_DATA("option, outer3, asteroid or stars database");
    TempFolder folder_a, folder_b;
    DataChart kept(folder_a), plain(folder_b);
    std::mt19937_64 random(40);
    const std::vector<ChartSlotColumns> slots{testing::random_event(random, 1900, 2000)};
    // The option windows store through the program's option record set and the
    // fixed-point editor through the program's fixed table; a settings editor's own
    // record set on the option file, or another connection to the star file, writes
    // through the same layer.
    auto other_options = kept.program_options.option_database->open_table("option_name");
    auto& fixed = *kept.databases.fixed_points_recordset;
    auto& plain_fixed = *plain.databases.fixed_points_recordset;
    auto other_fixed = db::Database::open(folder_a.file("stars.mdb"))->open_table("fixed");
    const auto store_both = [&](std::string_view field, const db::Value& value) {
        kept.program_options.store(field, value);
        plain.program_options.store(field, value);
    };
    // Stores one field of a record (1 the first) of a record set.
    const auto store_in = [](db::Recordset& rs, int record, std::string_view field, const db::Value& value) {
        rs.move_first();
        for (int k = 1; k < record; ++k) rs.move_next();
        rs.edit();
        rs.set(field, value);
        rs.update();
    };
    struct Change {
        const char* what;
        std::function<void()> write;
    };
    const std::vector<Change> changes = {
        {"geometric positions", [&] { store_both("actual_position", true); }},
        {"apparent positions", [&] { store_both("actual_position", false); }},
        {"ascendant left out", [&] { store_both("exclude_ascendant", true); }},
        {"midheaven left out, from another record set",
         [&] {
             store_in(*other_options, 1, "exclude_midheaven", true);
             plain.program_options.store("exclude_midheaven", true);
         }},
        {"fixed point switched off",
         [&] {
             store_in(fixed, 1, "active", 0);
             store_in(plain_fixed, 1, "active", 0);
         }},
        {"fixed point moved, from another connection",
         [&] {
             store_in(*other_fixed, 2, "degs", 123);
             store_in(plain_fixed, 2, "degs", 123);
         }},
    };
    calculate_chart(*kept.context, slots, 0, -1);
    for (const Change& change : changes) {
        std::vector<double> before(kept.calculation.position_lists.display_longitudes.begin(),
                                   kept.calculation.position_lists.display_longitudes.end());
        const int before_count = kept.calculation.position_lists.display_count;
        change.write();
        calculate_chart(*kept.context, slots, 0, -1);
        plain_chart(plain, slots);
        EXPECT_TRUE(same_chart(kept.calculation, plain.calculation, change.what)) << change.what;
        const auto& after = kept.calculation.position_lists.display_longitudes;
        EXPECT_TRUE(before_count != kept.calculation.position_lists.display_count ||
                    !std::equal(before.begin(), before.end(), after.begin()))
            << change.what << " changed nothing in the chart";
    }
}

}  // namespace
}  // namespace velmorak
