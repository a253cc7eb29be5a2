// The biography tool run on a data folder of its own: a transit run of an event kept in
// the Julian calendar, whose names are written outside ASCII (one of them stored by
// another program in Latin-1). Every date it writes is marked with its calendar, and
// every name is written whole in UTF-8, in its lines of words and in its pages.

#include "core/time_calendar.h"
#include "data/events_fixture.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace velmorak {
namespace {

#ifdef VELMORAK_BIOGRAPHY_TOOL

struct Output {
    int status = -1;
    std::string text;
};

Output run_tool(const std::string& folder, const std::string& arguments) {
    Output out;
    const std::string command =
        std::string(VELMORAK_BIOGRAPHY_TOOL) + " --data '" + folder + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.text.append(buffer, n);
    out.status = pclose(pipe);
    return out;
}

// A data folder with the test data's options and tables and one event: Jürgen Ångström's
// birth at Göteborg (its place stored in Latin-1), 19 December 2023 of the Julian
// calendar, 12:00 GMT.
struct ToolFolder {
    test::TempFolder folder;
    bool made = false;
    ToolFolder() {
        namespace fs = std::filesystem;
        const fs::path data = testing::test_data_folder();
        for (const char* file : {"option.mdb", "outer3.mdb", "asteroid.mdb"}) {
            if (!fs::exists(data / file)) return;
            fs::copy_file(data / file, fs::path(folder.str()) / file);
        }
        auto database = test::make_events_database(folder.folder() + "Velmorak.zod.mdb", {"Events"});
        test::add_event(*database, "Events", "Ångström", "Jürgen");
        auto rs = database->open_table("Events");
        rs->move_first();
        rs->edit();
        const std::pair<const char*, const char*> fields[] = {
            {"F_Place", "G\xF6teborg"}, {"F_day", "19"}, {"F_month", "12"}, {"F_year", "2023"}, {"F_gj", "J"}};
        for (const auto& [field, value] : fields) rs->set(field, value);
        rs->update();
        database->close();
        made = true;
    }
};

TEST(BiographyTool, AJulianEventsDatesAreMarkedAndItsNamesWrittenWholeInUtf8) {
    ToolFolder data;
    if (!data.made) VELMORAK_MISSING_TEST_DATA("option.mdb, outer3.mdb and asteroid.mdb");

    // Its pages as drawn: the heading names the event whole.
    const Output pages = run_tool(data.folder.str(), "--from 1/1/2024 --to 1/2/2024 1");
    EXPECT_EQ(pages.status, 0) << pages.text;
    EXPECT_NE(pages.text.find("TRANSITS of: Ångström, Jürgen"), std::string::npos) << pages.text;

    // In words, one line a phenomenon: a period of the Julian calendar, a date typed that
    // only that calendar has (29 February 2100) among them.
    for (const char* period : {"--from 1/1/2024 --to 1/3/2024", "--from 29/2/2100 --to 1/4/2100"}) {
        SCOPED_TRACE(period);
        const Output out = run_tool(data.folder.str(), std::string("--describe ") + period + " 1");
        EXPECT_EQ(out.status, 0) << out.text;
        std::istringstream lines(out.text);
        std::string heading;
        std::getline(lines, heading);
        EXPECT_EQ(heading, "Jürgen Ångström (Birth), 19/12/2023 Julian 12:00 GMT, Göteborg");
        std::string options;
        std::getline(lines, options);
        EXPECT_NE(options.find("(Julian calendar)"), std::string::npos) << options;
        // Every phenomenon's date is marked, and read in the calendar it names it lies in
        // the period typed (read as Gregorian, 13 days later, the last ones lie past it).
        const std::string from = std::string(period).substr(7, std::string(period).find(' ', 7) - 7);
        const std::string to = std::string(period).substr(std::string(period).rfind(' ') + 1);
        const auto day_of = [](const std::string& dmy) {
            int d = 0, m = 0, y = 0;
            std::sscanf(dmy.c_str(), "%d/%d/%d", &d, &m, &y);
            return julian_day(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m),
                              static_cast<std::int16_t>(y), "J", 0.0);
        };
        const std::regex row(R"((-?\d+)-(\d\d)-(\d\d)( Julian)? (\d\d):(\d\d) UT .*)");
        int rows = 0;
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_match(line, m, row)) continue;
            ++rows;
            EXPECT_TRUE(m[4].matched) << "no calendar named: " << line;
            const double jd = julian_day(static_cast<std::int16_t>(std::stoi(m[3])),
                                         static_cast<std::int16_t>(std::stoi(m[2])),
                                         static_cast<std::int16_t>(std::stoi(m[1])), m[4].matched ? "J" : "G",
                                         (std::stoi(m[5]) + std::stoi(m[6]) / 60.0) / 24.0);
            EXPECT_GE(jd, day_of(from)) << line;
            EXPECT_LE(jd, day_of(to)) << line;
        }
        EXPECT_GE(rows, 10) << out.text;
    }
}

#endif

}  // namespace
}  // namespace velmorak
