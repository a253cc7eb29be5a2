/*
 * Runs the table generators again with python3 and compares their output byte for byte with the
 * committed sources, then pins chosen rows of the compiled tables. The two generator tests need
 * the published data folder and skip when their part of it is absent, while the pinned rows need
 * only the compiled tables. Both generator tests go through one helper, which writes to a
 * temporary file and reads that back.
 */
#include "core/delta_t_observed.h"
#include "core/series_coefficients.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace velmorak {
namespace {

// A file that cannot be opened gives an empty string, not an error, so the caller has to check for
// emptiness. Binary mode keeps line endings as they are, so the comparison covers every byte.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a generator of tools/ on the published data and compares its output with the
// committed table.
void expect_generator_output_committed(const std::filesystem::path& script, const std::filesystem::path& table) {
    const std::filesystem::path data = VELMORAK_SHARED_DATA_DIR;
    const std::filesystem::path source = VELMORAK_SOURCE_DIR;
    // The table's stem and the process number keep test processes running side by side from
    // writing over each other's output.
    const auto out = std::filesystem::temp_directory_path() /
                     ("velmorak_" + table.stem().string() + "_" + std::to_string(::getpid()) + ".cpp");
    const std::string command =
        "python3 \"" + (source / script).string() + "\" \"" + data.string() + "\" \"" + out.string() + "\"";
    // A failed ASSERT here leaves only this helper, so the calling test goes on to its next
    // statement.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string generated = read_text(out);
    std::filesystem::remove(out);
    // Without this check, two unreadable files would both read as empty and compare equal.
    ASSERT_FALSE(generated.empty());
    // Comparing inside EXPECT_TRUE keeps a failure message to the table's path; EXPECT_EQ would
    // print both whole texts.
    EXPECT_TRUE(generated == read_text(source / table))
        << table << " differs from the generator's output: regenerate it";
}

TEST(SeriesCoefficients, CommittedTablesMatchTheGenerator) {
    const std::filesystem::path data = VELMORAK_SHARED_DATA_DIR;
    if (!std::filesystem::exists(data / "vsop87d-abridged") || !std::filesystem::exists(data / "lunar-tables")) {
        GTEST_SKIP() << "published series data not present";
    }
    expect_generator_output_committed("tools/gen_series/gen_series.py", "src/core/series_coefficients.cpp");
}

TEST(ObservedDeltaT, CommittedTableMatchesTheGenerator) {
    const std::filesystem::path data = VELMORAK_SHARED_DATA_DIR;
    if (!std::filesystem::exists(data / "delta-t")) GTEST_SKIP() << "published Delta T data not present";
    expect_generator_output_committed("tools/gen_delta_t/gen_delta_t.py", "src/core/delta_t_observed.cpp");
    EXPECT_EQ(kObservedDeltaT.first_year, 1990);
    EXPECT_EQ(kObservedDeltaT.seconds.size(), 61u);
}

TEST(SeriesCoefficients, TellingRowsAndLevels) {
    using namespace series;
    // Constant terms are signed constants; a phase of π became a negative amplitude.
    EXPECT_EQ(kEarth.longitude[0].terms[0].a, 175347045.673);
    EXPECT_EQ(kEarth.longitude[1].terms[0].a, 628331966747.491);
    // For example, 114.084 · cos(π) is -114.084, so the sign sits in a and b is left at 0.
    EXPECT_EQ(kEarth.longitude[4].terms[0].a, -114.084);
    EXPECT_EQ(kEarth.longitude[4].terms[0].b, 0.0);
    EXPECT_EQ(kEarth.longitude[0].terms[63].c, 4690.4798363586);
    EXPECT_EQ(kJupiter.radius[0].terms[45].a, 542.221);
    EXPECT_EQ(kJupiter.latitude[5].terms[0].b, 0.09198554072);
    EXPECT_EQ(kVenus.latitude[0].terms[2].a, -32814.918);
    EXPECT_EQ(kSaturn.latitude[5].terms[0].a, 7.895);
    // A power without terms has a null pointer, so its terms must not be read.
    EXPECT_EQ(kEarth.latitude[2].terms, nullptr);
    // Mars's B0 keeps the same five terms at the two coarser levels.
    EXPECT_EQ(kMars.latitude[0].counts[0], 5);
    EXPECT_EQ(kMars.latitude[0].counts[1], 5);
    EXPECT_EQ(kMars.latitude[0].counts[2], 16);
    EXPECT_EQ(kMoonLongitude.main.terms[0].a, 6.28877383);
    EXPECT_EQ(kMoonLongitude.main.terms[0].phase[4], -6.797);
    EXPECT_EQ(kMoonDistance.main.terms[17].a, -21.6363);
    EXPECT_EQ(kMoonDistance.main.terms[18].a, -16.6747);  // the medium tier opens with D + M
    EXPECT_EQ(kMoonDistance.first_power.terms[3].a, -0.264);
    EXPECT_EQ(kMoonLatitude.second_power.counts[1], 0);
    // The index works out as 3 minus the level, held within 0 to 2: level 2 gives 1, level -1
    // would give 4 and is held at 2, level 7 would give -4 and is held at 0.
    EXPECT_EQ(level_index(0), 2);
    EXPECT_EQ(level_index(-1), 2);
    EXPECT_EQ(level_index(1), 2);
    EXPECT_EQ(level_index(2), 1);
    EXPECT_EQ(level_index(3), 0);
    EXPECT_EQ(level_index(7), 0);
}

}  // namespace
}  // namespace velmorak
