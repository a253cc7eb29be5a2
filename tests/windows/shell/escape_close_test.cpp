// Escape leaves a window by its close command: which caption that is.

#include "windows/shell/escape_close.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmorak {
namespace {

TEST(CloseCommand, ExitComesFirstThenCloseCancelQuitDoneAndOkNeverCounts) {
    struct Case {
        std::vector<std::string> captions;
        std::optional<std::size_t> chosen;
    };
    const Case cases[] = {
        {{"DISPLAY", "PRINT", "E&xit"}, 2},
        {{"CANCEL", "EXIT"}, 1},
        {{"OK", "Cancel"}, 1},
        {{"SAVE", "CLOSE", "CANCEL"}, 1},
        {{"  EXIT TO MAIN WINDOW"}, 0},
        {{"OK"}, std::nullopt},
        {{"EXITS", "DISPLAY"}, std::nullopt},  // a word that only begins like it
        {{}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(close_command(c.captions), c.chosen) << c.captions.size();
}

}  // namespace
}  // namespace velmorak
