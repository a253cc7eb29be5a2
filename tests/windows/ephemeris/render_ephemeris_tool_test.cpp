// The render_ephemeris tool's choices: a world view or phenomena choice it does not know
// is refused with what it may be, before the program starts.

#include "support/built_tools.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmorak {
namespace {

TEST(RenderEphemerisTool, AnUnknownChoiceIsRefusedWithWhatItMayBe) {
    const std::filesystem::path tool = test::built_tool("render_ephemeris");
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
        const auto [status, out] = test::run_built_tool(tool, c.arguments);
        EXPECT_EQ(status, 2) << out;
        EXPECT_NE(out.find(c.names), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace velmorak
