// The render_ephemeris tool's choices: a world view or phenomena choice it does not know
// is refused with what it may be, before the program starts.

#include "support/scratch_folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmorak {
namespace {

// The tool beside the test data folder the build prepares; empty when it is not built.
std::filesystem::path render_ephemeris_tool() {
    const char* data = std::getenv("VELMORAK_TEST_DATA");
    if (data == nullptr) return {};
    const std::filesystem::path tool =
        std::filesystem::path(data).parent_path() / "tools" / "render_ephemeris" / "render_ephemeris";
    return std::filesystem::exists(tool) ? tool : std::filesystem::path{};
}

// The tool's exit status and what it wrote, run in an empty folder (a minute at most).
std::pair<int, std::string> run_tool(const std::filesystem::path& tool, const std::string& arguments) {
    const auto folder = test::scratch_folder("velmorak_render_ephemeris_tool_", "run");
    const std::string command = "cd '" + folder.string() + "' && QT_QPA_PLATFORM=offscreen timeout 60 '" + tool.string() +
                                "' " + arguments + " 2>&1; echo \"exit $?\"";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    std::filesystem::remove_all(folder);
    const auto at = out.rfind("exit ");
    const int status = at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 5);
    return {status, out};
}

TEST(RenderEphemerisTool, AnUnknownChoiceIsRefusedWithWhatItMayBe) {
    const std::filesystem::path tool = render_ephemeris_tool();
    if (tool.empty()) GTEST_SKIP() << "render_ephemeris is not built beside VELMORAK_TEST_DATA";
    const struct {
        const char* arguments;
        const char* names;
    } cases[] = {
        {"out.pdf monthly_ephemeris 1 2010 1 2010 Geocentric yes",
         "unknown world view \"Geocentric\": the names are geo, lemni, helio, hermetic"},
        {"out.pdf monthly_ephemeris 1 2010 1 2010 Heliocentric", "the names are geo, lemni, helio, hermetic"},
        {"out.pdf monthly_ephemeris 1 2010 1 2010 '' yes", "unknown world view \"\""},
        {"out.pdf monthly_ephemeris 1 2010 1 2010 geo maybe", "phenomena \"maybe\": yes or no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto [status, out] = run_tool(tool, c.arguments);
        EXPECT_EQ(status, 2) << out;
        EXPECT_NE(out.find(c.names), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace velmorak
