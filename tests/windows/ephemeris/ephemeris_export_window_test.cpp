// The ephemeris export window driven by keys and clicks: typed years stay where they
// were typed and the focus moves on with Tab; a year its box refuses is told once and
// keeps the focus; EXIT leaves from a year box; START writes nothing from boxes the
// checks refuse, and a run leaves only the finished file under its name.

#include "windows/ephemeris/ephemeris_export_window.h"

#include "core/chart_pipeline.h"
#include "core/time_calendar.h"
#include "data/options_state.h"
#include "data/program_options.h"
#include "data/star_catalogue.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/keyboard_fixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <unistd.h>

namespace velmorak {
namespace {

using test::press_tab;
using test::settle_input;
using test::type_keys;

struct ExportWindowFixture {
    QApplication& app = test::test_application();
    RecordingMessages messages;
    CalculationState state;
    ProgramOptions program_options;
    CurrentOptionSet current;
    ZodiacState zodiac;
    StarCatalogue stars;
    std::vector<std::vector<std::string>> error_windows;
    std::filesystem::path folder;
    std::shared_ptr<db::Database> options;
    std::unique_ptr<EphemerisExportWindow> window;
    int exits = 0;

    ExportWindowFixture() {
        folder = std::filesystem::temp_directory_path() / ("velmorak_export_window_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        options = db::Database::create((folder / "option.mdb").string());
        options->create_table({"option_name",
                               {{"actual_position", db::FieldType::Boolean, 0},
                                {"exclude_ascendant", db::FieldType::Boolean, 0},
                                {"exclude_midheaven", db::FieldType::Boolean, 0}},
                               {}});
        program_options.recordset = options->open_table("option_name");
        program_options.recordset->add_new();
        program_options.recordset->update();
        program_options.recordset->move_first();
        current.current_zodiac = "Tropical";
        set_start_glyphs(state.position_lists);
        EphemerisExportServices services{messages, folder, {}, {}, {}, {}, {}};
        // No outer-planet table: the calculation leaves those bodies as they are, which
        // is enough for what the window does with the user's keys.
        services.calculation = [this] {
            return ChartCalculationContext{state, program_options, current, zodiac, stars, nullptr, messages};
        };
        services.usable_days = [] {
            return std::optional<UsableDays>(UsableDays{julian_day(1, 1, -3000, "G", 0.0), julian_day(31, 12, 3000, "G", 0.0)});
        };
        services.show_errors = [this](const std::vector<std::string>& lines) { error_windows.push_back(lines); };
        window = std::make_unique<EphemerisExportWindow>(std::move(services), folder.string());
        window->on_exit = [this] { ++exits; };
        window->open();
        test::bring_to_front(*window);
    }
    ~ExportWindowFixture() {
        window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename() != "option.mdb") names.push_back(e.path().filename().string());
        return names;
    }
};

TEST(EphemerisExportWindow, TypedYearsStayInTheirBoxesAndTabMovesOn) {
    ExportWindowFixture f;
    ASSERT_EQ(f.focus(), f.window->start_year());
    type_keys("2024");
    press_tab();
    EXPECT_EQ(f.focus(), f.window->end_year());
    type_keys("2026");
    press_tab();
    EXPECT_EQ(f.window->start_year()->text(), "2024");
    EXPECT_EQ(f.window->end_year()->text(), "2026");
    EXPECT_NE(f.focus(), f.window->start_year());
    EXPECT_NE(f.focus(), f.window->end_year());
    // The focus rests where Tab put it: nothing is still bouncing it about.
    QWidget* resting = f.focus();
    for (int i = 0; i < 20; ++i) settle_input();
    EXPECT_EQ(f.focus(), resting);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_TRUE(f.files().empty()) << "typing writes nothing";
}

TEST(EphemerisExportWindow, ARefusedYearIsToldOnceAndKeepsTheFocusAndEitherBoxMayBeLeftForExit) {
    ExportWindowFixture f;
    type_keys("20x4");
    press_tab();
    ASSERT_EQ(f.messages.shown().size(), 1u);
    EXPECT_EQ(f.messages.last().text, "Illegal character - Re-enter number");
    EXPECT_EQ(f.focus(), f.window->start_year());
    EXPECT_EQ(f.window->start_year()->text(), "20x4") << "the text is never changed";
    for (int i = 0; i < 20; ++i) settle_input();
    EXPECT_EQ(f.messages.shown().size(), 1u) << "no focus ping-pong between the boxes";
    EXPECT_EQ(f.focus(), f.window->start_year());

    // Corrected, the box lets the focus go.
    test::press_key(Qt::Key_End);
    for (int i = 0; i < 4; ++i) test::press_key(Qt::Key_Backspace);
    type_keys("2024");
    press_tab();
    EXPECT_EQ(f.focus(), f.window->end_year());
    EXPECT_EQ(f.messages.shown().size(), 1u);

    // EXIT from a year box, whatever the box holds.
    type_keys("1-2");
    test::click_on(f.window->exit_button());
    EXPECT_EQ(f.exits, 1);
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_EQ(f.messages.shown().size(), 1u) << "leaving by EXIT checks nothing";
}

TEST(EphemerisExportWindow, StartWritesNothingFromRefusedBoxesAndAFinishedRunOnlyTheWholeFile) {
    ExportWindowFixture f;
    // A year the box refuses; the user clicks START past the message.
    type_keys("1-2");
    press_tab();
    test::click_on(f.window->start_button());
    EXPECT_FALSE(f.window->model().running());
    ASSERT_FALSE(f.error_windows.empty());
    EXPECT_EQ(f.error_windows.back().front(),
              "START YEAR - Invalid entry - Must be a whole number, 0 and negative years are allowed");
    EXPECT_TRUE(f.files().empty());

    // Corrected by keys, the same START writes the year.
    EXPECT_EQ(f.focus(), f.window->start_year());
    type_keys("2000");
    press_tab();
    type_keys("2000");
    press_tab();
    f.window->model().days_per_step = 5;  // a run long enough to be seen running
    test::click_on(f.window->start_button());
    ASSERT_TRUE(f.window->model().running()) << (f.messages.empty() ? "" : f.messages.last().text);
    EXPECT_TRUE(f.window->progress_bar()->isVisible());
    // While it runs the final name does not exist yet.
    EXPECT_EQ(f.files(), std::vector<std::string>{"EPHEMERIS.mdb.writing"});
    for (int i = 0; i < 500 && f.window->model().running(); ++i) settle_input();
    EXPECT_FALSE(f.window->model().running());
    EXPECT_EQ(f.files(), std::vector<std::string>{"EPHEMERIS.MDB"});
    EXPECT_GT(std::filesystem::file_size(f.folder / "EPHEMERIS.MDB"), 0u);
    EXPECT_FALSE(f.window->progress_bar()->isVisible());
}

}  // namespace
}  // namespace velmorak
