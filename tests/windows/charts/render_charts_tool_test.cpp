// The render_charts tool and the folder it writes in: a folder that is not there, or a
// file in its place, is named and the tool ends with its own status before the program
// starts, where it used to end by the printer's error. Its pictures and documents are whole
// at their names or told, an older file of the name left byte for byte.

#include "support/built_tools.h"
#include "support/child_text.h"
#include "support/refused_modes.h"
#include "support/replaced_files.h"
#include "support/test_data.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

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

// The geocentric chart's picture and document as the tool writes them into an output folder
// of the test's own, run in a prepared data folder; older files of those names put there first.
struct GeocentricChartFiles {
    explicit GeocentricChartFiles(const std::string& kind)
        : data("velmorak_render_charts_" + kind + "_"), out(test::scratch_folder("velmorak_render_charts_tool_", kind)),
          png(out / "chart_geocentric.png"), pdf(out / "chart_geocentric.pdf") {}

    // The tool's exit status and what it wrote, run after `limits` (shell commands).
    std::pair<int, std::string> run(const std::string& limits = "") const {
        return test::run_built_tool(tool, "'" + out.string() + "' chart_geocentric", data.path(), limits, 120);
    }
    void put_older_files() const {
        std::ofstream(png, std::ios::binary) << kOlderPng;
        std::ofstream(pdf, std::ios::binary) << kOlderPdf;
    }
    bool whole_png() const { return test::bytes_in_file(png.string()).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }
    bool whole_pdf() const {
        const std::string document = test::bytes_in_file(pdf.string());
        return document.size() > 8 && document != kOlderPdf && document.find("%%EOF", document.size() - 8) != std::string::npos;
    }
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    static constexpr const char* kOlderPng = "an older picture";
    static constexpr const char* kOlderPdf = "%PDF-1.4 an older chart\n%%EOF\n";
    const std::filesystem::path tool = test::built_tool("render_charts");
    test::TestDataFolder data;
    const std::filesystem::path out, png, pdf;
};

bool have_tool_and_data() { return !test::built_tool("render_charts").empty() && test::have_test_data(); }

// The tool started with a file-size limit (ulimit -f) smaller than its chart's picture, an
// older picture of that name in the folder: the picture is told by its name and the limit,
// the older one stays byte for byte and nothing else is left, and the tool ends with its
// status 1, not by the limit's signal. The document is whole, or told with the older file
// kept. Started without the limit (first, so that the start has made its files), the tool
// writes both whole over older files.
TEST(RenderChartsTool, APictureOrDocumentPastTheFileSizeLimitIsToldAndTheOlderFileStays) {
    if (!have_tool_and_data()) VELMORAK_MISSING_TEST_DATA("render_charts beside the test data folder");
    const GeocentricChartFiles files("limit");
    const std::vector<std::string> both = {"chart_geocentric.pdf", "chart_geocentric.png"};

    files.put_older_files();
    const auto whole = files.run();
    EXPECT_EQ(whole.first, 0) << whole.second;
    EXPECT_TRUE(files.whole_png());
    EXPECT_TRUE(files.whole_pdf());
    EXPECT_EQ(files.listing(), both);

    files.put_older_files();
    // 96 blocks of 512 bytes, as a POSIX shell counts them: 48 KB, less than the picture.
    const auto limited = files.run("ulimit -f 96");
    EXPECT_EQ(limited.first, 1) << limited.second;
    EXPECT_NE(limited.second.find("render_charts: the picture " + files.png.string() +
                                  " could not be written: VELMORAK may write no file larger than 49,152 bytes "
                                  "(48.0 KB), the file-size limit it was started with (ulimit -f).\n"
                                  "The file of that name that was there is unchanged."),
              std::string::npos)
        << limited.second;
    EXPECT_TRUE(test::bytes_in_file(files.png.string()) == GeocentricChartFiles::kOlderPng)
        << "the older picture byte for byte";
    if (test::bytes_in_file(files.pdf.string()) == GeocentricChartFiles::kOlderPdf) {
        EXPECT_NE(limited.second.find(files.pdf.string() + " could not be written"), std::string::npos)
            << limited.second;
    } else {
        EXPECT_TRUE(files.whole_pdf());
    }
    EXPECT_EQ(files.listing(), both);
}

// The tool started where the system refuses every mode and owner (a folder on FAT through
// FUSE answers ENOSYS), older pictures and documents of the names there, one private and one
// its group may read: both are written whole and the tool ends well, and neither is more open
// than the file it replaced.
TEST(RenderChartsTool, APictureAndADocumentOverOlderFilesAreWrittenWhereModesAreRefusedAndNeverMoreOpen) {
    if (!have_tool_and_data()) VELMORAK_MISSING_TEST_DATA("render_charts beside the test data folder");
    const GeocentricChartFiles files("modes");
    files.put_older_files();
    ASSERT_EQ(::chmod(files.png.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(files.pdf.c_str(), 0640), 0);
    const auto child = test::text_from_child([&] {
        if (!test::refuse_every_mode_and_owner_change(ENOSYS)) return std::string("no filter");
        const auto [status, said] = files.run();
        return "exit " + std::to_string(status) + "\n" + said;
    });
    ASSERT_TRUE(child);
    if (child->text == "no filter") GTEST_SKIP() << "the system lets no test refuse a child's calls";
    EXPECT_EQ(child->text.rfind("exit 0\n", 0), 0u) << child->text;
    EXPECT_EQ(child->text.find("could not be written"), std::string::npos) << child->text;
    EXPECT_TRUE(files.whole_png());
    EXPECT_TRUE(files.whole_pdf());
    const auto mode = [](const std::filesystem::path& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777u;
    };
    EXPECT_EQ(mode(files.png) & ~0600u, 0u) << mode(files.png);
    EXPECT_EQ(mode(files.pdf) & ~0640u, 0u) << mode(files.pdf);
}

}  // namespace
}  // namespace velmorak
