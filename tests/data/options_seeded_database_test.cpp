// The option database the program is delivered with, checked against what the
// option code reads: every field it reads is in the field table, and a start-up on
// the built file loads the sets it names without a message.

#include "support/scratch_folders.h"
#include "core/messages.h"
#include "data/options_state.h"
#include "options_fixture.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace velmorak {
namespace {

// The cast to unsigned char is required: std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Compares the names that the option code exports as its field lists with the rows of the field
// table, so a field added to the code but not to the table fails here.
TEST(SeededOptionDatabase, FieldTableHoldsEveryFieldTheOptionCodeReads) {
    std::ifstream in(std::string(VELMORAK_SOURCE_DIR) + "/tools/option_fields.tsv");
    ASSERT_TRUE(in) << "tools/option_fields.tsv missing";
    std::set<std::string> fields;  // "table field", lower case: fields are found ignoring case
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Only the first two tab-separated columns count. A row starting with "options", a tab and
        // "Zodiac" is kept as "options zodiac"; further columns are ignored.
        std::istringstream columns(line);
        std::string table, field;
        std::getline(columns, table, '\t');
        std::getline(columns, field, '\t');
        fields.insert(lower(table) + " " + lower(field));
    }
    // Uses EXPECT, so one run reports all the missing fields and not just the first.
    auto check = [&](std::string_view table, const auto& names) {
        for (std::string_view name : names)
            EXPECT_TRUE(fields.count(lower(table) + " " + lower(name))) << table << " lacks " << name;
    };
    check("option_name", program_preferences_fields());
    // These names are spelled out by hand, so they have to be kept in step with the readers and
    // the listings loader. A name that is also in the exported list does no harm.
    check("option_name", std::vector<std::string_view>{"listings_aspect_set", "listings_zodiac", "actual_position",
                                                       "option_date_format", "option_clock_format",
                                                       "option_time_output_secs", "exclude_ascendant",
                                                       "exclude_midheaven"});
    check("options", chart_options_fields_read());
    check("zodiac", std::vector<std::string_view>{"Name", "constellation"});
    check("aspects", aspect_fields_read());
    check("colour", colour_fields_read());
}

TEST(SeededOptionDatabase, StartsUpAndLoadsTheSetsItNames) {
    VELMORAK_NEED_TEST_DATA("option.mdb");
    // The value goes straight into a path below, which needs a non-null pointer, so the variable
    // must be set by this point.
    const char* data = std::getenv("VELMORAK_TEST_DATA");
    // A copy, so the shared data folder is never touched.
    const auto folder = test::scratch_folder("velmorak_options_tests_", "seeded");
    std::filesystem::copy_file(std::filesystem::path(data) / "option.mdb", folder / "option.mdb");

    testing::Options o;
    RecordingMessages messages;
    // Opens the database from the copy's folder and runs the start-up load; the checks below rely
    // on the globals it fills.
    open_option_database(o.state(), messages, folder.string());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(o.current.zodiac_direction == 1 || o.current.zodiac_direction == -1);

    // The braced list holds its own copies of the names, so they stay unchanged while
    // read_aspect_set refills o.aspect_set. A field without a text gives an empty name here.
    for (const std::string& name :
         {o.current.current_aspect_set, o.chart_options.field("aspect_set_ephemeris").text_or_empty(),
          o.program_options.field("listings_aspect_set").text_or_empty()}) {
        SCOPED_TRACE(name);
        read_aspect_set(o.aspect_set, messages, name);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(o.aspect_set.aspect_set_name, name);
        // "None" is a permitted choice without aspects, so only other names must bring at least
        // one.
        if (name != "None") {
            EXPECT_GT(o.aspect_set.aspect_count, 0);
        }
    }

    const std::pair<std::string, std::int16_t> devices[] = {{o.current.display_colour_set, kScreenColourSet},
                                                            {o.current.print_colour_set, kPrinterColourSet}};
    for (const auto& [name, device] : devices) {
        SCOPED_TRACE(name);
        // "None" is not looked up as a colour set. For other names the set must exist, carry the
        // mode of the device it is chosen for, and appear among the names offered for that device;
        // a screen set chosen for the printer would fail the mode check.
        if (name == "None") continue;
        ASSERT_TRUE(read_colour_set(o.colour_set, name));
        EXPECT_EQ(o.colour_set.colour_set_mode, device);
        const auto offered = colour_set_names(o.colour_set, device);
        EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end());
    }
}

}  // namespace
}  // namespace velmorak
