// The render_charts tool and the folder it writes in: a folder that is not there, or a
// file in its place, is named and the tool ends with its own status before the program
// starts, where it used to end by the printer's error. Its pictures and documents are whole
// at their names or told, an older file of the name left byte for byte.

#include "support/built_tools.h"
#include "support/replaced_files.h"
#include "support/test_data.h"
#include "windows/shell/shell_fixture.h"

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

// The tool started with a file-size limit (ulimit -f) smaller than its chart's picture, an
// older picture of that name in the folder: the picture is told by its name and the limit,
// the older one stays byte for byte and nothing else is left, and the tool ends with its
// status 1, not by the limit's signal. The document is whole, or told with the older file
// kept. Started without the limit (first, so that the start has made its files), the tool
// writes both whole over older files.
TEST(RenderChartsTool, APictureOrDocumentPastTheFileSizeLimitIsToldAndTheOlderFileStays) {
    const std::filesystem::path tool = test::built_tool("render_charts");
    if (tool.empty() || !test::have_test_data()) VELMORAK_MISSING_TEST_DATA("render_charts beside the test data folder");
    test::TestDataFolder data("velmorak_render_charts_limit_");
    const auto out = test::scratch_folder("velmorak_render_charts_tool_", "limit");
    const std::filesystem::path png = out / "chart_geocentric.png", pdf = out / "chart_geocentric.pdf";
    const std::string older_png = "an older picture", older_pdf = "%PDF-1.4 an older chart\n%%EOF\n";
    const auto put_older_files = [&] {
        std::ofstream(png, std::ios::binary) << older_png;
        std::ofstream(pdf, std::ios::binary) << older_pdf;
    };
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> both = {"chart_geocentric.pdf", "chart_geocentric.png"};
    const auto whole_pdf = [&] {
        const std::string document = test::bytes_in_file(pdf.string());
        return document.size() > 8 && document != older_pdf && document.find("%%EOF", document.size() - 8) != std::string::npos;
    };

    put_older_files();
    const auto whole = test::run_built_tool(tool, "'" + out.string() + "' chart_geocentric", data.path(), "", 120);
    EXPECT_EQ(whole.first, 0) << whole.second;
    EXPECT_EQ(test::bytes_in_file(png.string()).rfind("\x89PNG\r\n\x1a\n", 0), 0u);
    EXPECT_TRUE(whole_pdf());
    EXPECT_EQ(listing(), both);

    put_older_files();
    // 96 blocks of 512 bytes, as a POSIX shell counts them: 48 KB, less than the picture.
    const auto limited = test::run_built_tool(tool, "'" + out.string() + "' chart_geocentric", data.path(),
                                              "ulimit -f 96", 120);
    EXPECT_EQ(limited.first, 1) << limited.second;
    EXPECT_NE(limited.second.find("render_charts: the picture " + png.string() +
                                  " could not be written: VELMORAK may write no file larger than 49,152 bytes "
                                  "(48.0 KB), the file-size limit it was started with (ulimit -f).\n"
                                  "The file of that name that was there is unchanged."),
              std::string::npos)
        << limited.second;
    EXPECT_TRUE(test::bytes_in_file(png.string()) == older_png) << "the older picture byte for byte";
    if (test::bytes_in_file(pdf.string()) == older_pdf) {
        EXPECT_NE(limited.second.find(pdf.string() + " could not be written"), std::string::npos) << limited.second;
    } else {
        EXPECT_TRUE(whole_pdf());
    }
    EXPECT_EQ(listing(), both);
}

}  // namespace
}  // namespace velmorak
