// The render_charts tool and the folder it writes in: a folder that is not there, or a
// file in its place, is named and the tool ends with its own status before the program
// starts, where it used to end by the printer's error.

#include "support/built_tools.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velmorak {
namespace {

TEST(RenderChartsTool, AnOutputFolderThatIsNotThereIsNamedAndNothingIsDrawn) {
    const std::filesystem::path tool = test::built_tool("render_charts");
    if (tool.empty()) VELMORAK_MISSING_TEST_DATA("render_charts beside the test data folder");
    const auto scratch = test::scratch_folder("velmorak_render_charts_tool_", "folders");
    const std::string missing = (scratch / "no such folder").string();
    const std::string file = (scratch / "a file").string();
    std::ofstream(file) << "not a folder";
    const struct {
        std::string arguments;
        std::string told;
    } cases[] = {
        {"'" + missing + "' chart_geocentric", "render_charts: there is no folder " + missing + " to write the charts in"},
        {"'" + missing + "' --batch", "there is no folder " + missing},
        {"'" + file + "'", "render_charts: there is no folder " + file + " to write the charts in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto [status, out] = test::run_built_tool(tool, c.arguments);
        EXPECT_EQ(status, 2) << out;
        EXPECT_NE(out.find(c.told), std::string::npos) << out;
        EXPECT_EQ(out.find("Printer error"), std::string::npos) << out;
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace velmorak
