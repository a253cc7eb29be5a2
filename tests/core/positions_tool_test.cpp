/*
 * Runs the positions program as a separate process and checks what it prints, when its path is
 * defined at build time; otherwise no test here is compiled. The run helper splits the
 * tab-separated output into rows, and find picks a body's row at a given instant for the numeric
 * checks.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace velmorak {
namespace {

#ifdef VELMORAK_POSITIONS_TOOL

// The status stays -1 if the process could not be started.
struct Output {
    int status = -1;
    std::vector<std::vector<std::string>> rows;  // tab-separated fields, header first
};

// The arguments go through the shell, so they may hold redirections such as "< file". Without one,
// the program shares the test's own standard input.
Output run(const std::string& arguments) {
    Output out;
    const std::string command = std::string(VELMORAK_POSITIONS_TOOL) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    // This is a wait status, not the bare exit code; zero still means a normal exit with code 0.
    out.status = pclose(pipe);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        size_t start = 0;
        // Empty fields are kept, even a last one after a closing tab, since blank columns must
        // still count towards the eight.
        for (;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        out.rows.push_back(fields);
    }
    return out;
}

// Instants count from 0 in printed order. The pointer refers into out.rows, so the Output has to
// outlive it, and it is null when no row matches.
const std::vector<std::string>* find(const Output& out, const std::string& body, size_t instant = 0) {
    size_t seen = 0;
    for (const auto& row : out.rows) {
        if (row.size() > 1 && row[1] == body && seen++ == instant) return &row;
    }
    return nullptr;
}

TEST(PositionsTool, PrintsEveryBodyOfEveryInstant) {
    const auto out = run("2451545.0 2448724.5");
    ASSERT_EQ(out.status, 0);
    ASSERT_EQ(out.rows.size(), 1u + 2 * 13);
    EXPECT_EQ(out.rows[0], (std::vector<std::string>{"jde", "body", "helio_lon", "helio_lat", "helio_dist",
                                                      "geo_lon", "geo_lat", "geo_dist"}));
    for (const auto& row : out.rows) EXPECT_EQ(row.size(), 8u);

    const auto* mercury = find(out, "mercury");
    ASSERT_NE(mercury, nullptr);
    EXPECT_NEAR(std::stod((*mercury)[2]), 4.429346726 * 57.29577951308232, 1e-6);
    EXPECT_NEAR(std::stod((*mercury)[4]), 0.466472691, 1e-9);
    const auto* sun = find(out, "sun");
    EXPECT_EQ((*sun)[2], "");
    EXPECT_EQ((*find(out, "earth"))[5], "");
    EXPECT_NEAR(std::stod((*find(out, "moon", 1))[5]), 133.16237, 1e-5);
    EXPECT_NEAR(std::stod((*find(out, "true_node"))[5]), 123.96091, 1e-5);
    EXPECT_EQ((*find(out, "true_node"))[6], "");
    const auto* nutation = find(out, "nutation");
    // The nutation row reuses the geocentric columns: longitude holds the nutation in degrees,
    // here turned into arcseconds, and latitude the obliquity, 23° 26' 15.669".
    EXPECT_NEAR(std::stod((*nutation)[5]) * 3600, -13.911, 1e-3);
    EXPECT_NEAR(std::stod((*nutation)[6]), 23.0 + 26.0 / 60 + 15.669 / 3600, 1e-6);
}

TEST(PositionsTool, LevelApparentAndStandardInput) {
    const auto coarse = run("--level 3 2448724.5");
    ASSERT_EQ(coarse.status, 0);
    // Full precision gives 133.16237 for this instant, so the tolerance separates the two levels.
    EXPECT_NEAR(std::stod((*find(coarse, "moon"))[5]), 133.16343, 1e-5);

    const auto geometric = run("2448908.5");
    const auto apparent = run("--apparent 2448908.5");
    ASSERT_EQ(apparent.status, 0);
    const double aberration =
        (std::stod((*find(geometric, "sun"))[5]) - std::stod((*find(apparent, "sun"))[5])) * 3600;
    EXPECT_NEAR(aberration, 20.5389, 1e-3);
    EXPECT_NE((*find(geometric, "jupiter"))[5], (*find(apparent, "jupiter"))[5]);

    // Without a day among the arguments, the days are read from standard input; empty input is no
    // error and leaves just the header.
    const auto piped = run("--level 3 < /dev/null");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.rows.size(), 1u);
    // The process number keeps test runs going on at the same time from sharing a file.
    const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/velmorak_jdes_" + std::to_string(::getpid()) + ".txt";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The blank line must be skipped, and a day without a decimal point accepted.
    fputs("2448724.5\n\n2451545\n", f);
    fclose(f);
    const auto lines = run("--level 3 < " + file);
    // Removed before the assertions, so a failure leaves no file behind.
    std::remove(file.c_str());
    ASSERT_EQ(lines.status, 0);
    EXPECT_EQ(lines.rows.size(), 1u + 2 * 13);
    EXPECT_EQ((*find(lines, "moon"))[5], (*find(coarse, "moon"))[5]);
}

TEST(PositionsTool, RefusesWhatIsNotADay) {
    EXPECT_NE(run("yesterday").status, 0);
    EXPECT_NE(run("--level").status, 0);
    EXPECT_NE(run("--level x 2451545").status, 0);
    // A number followed by letters must be refused as a whole, not read up to the first letter.
    EXPECT_NE(run("2451545abc").status, 0);
}

#endif

}  // namespace
}  // namespace velmorak
