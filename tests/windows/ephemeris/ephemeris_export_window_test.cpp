// The ephemeris export window driven by keys and clicks: typed years stay where they
// were typed and the focus moves on with Tab; a year its box refuses is told once and
// keeps the focus; EXIT leaves from a year box; START writes nothing from boxes the
// checks refuse, and a run leaves only the finished file under its name.

#include "windows/ephemeris/ephemeris_export_window.h"

#include "support/file_size_limit.h"
#include "windows/ephemeris/export_model_fixture.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/keyboard_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>


namespace velmorak {
namespace {

using test::press_tab;
using test::settle_input;
using test::type_keys;

struct ExportWindowFixture : testing::ExportServicesFixture {
    QApplication& app = test::test_application();
    std::unique_ptr<EphemerisExportWindow> window;
    int exits = 0;

    ExportWindowFixture() {
        window = std::make_unique<EphemerisExportWindow>(services(), folder.string());
        window->on_exit = [this] { ++exits; };
        window->open();
        test::bring_to_front(*window);
    }
    ~ExportWindowFixture() { window.reset(); }
    QWidget* focus() const { return QApplication::focusWidget(); }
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

// Enter, from a year box, the calendar or the name, starts the export as START does; the
// finished run hides its bar and shows no message, the window keeping its entries.
TEST(EphemerisExportWindow, EnterStartsTheExportAsStartDoesAndTheFinishedRunShowsNoMessage) {
    const struct {
        const char* where;
        std::function<QWidget*(EphemerisExportWindow&)> focus;
    } cases[] = {{"end year", [](EphemerisExportWindow& w) -> QWidget* { return w.end_year(); }},
                 {"Julian", [](EphemerisExportWindow& w) -> QWidget* { return w.julian(); }},
                 {"file name", [](EphemerisExportWindow& w) -> QWidget* { return w.file_name(); }},
                 {"START", [](EphemerisExportWindow& w) -> QWidget* { return w.start_button(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ExportWindowFixture f;
        type_keys("1999");
        press_tab();
        type_keys("2000");
        c.focus(*f.window)->setFocus(Qt::TabFocusReason);
        settle_input();
        ASSERT_EQ(f.focus(), c.focus(*f.window));
        f.window->model().days_per_step = 50;
        test::press_key(Qt::Key_Return);
        EXPECT_TRUE(f.window->model().running() || !f.files().empty()) << "Enter started the export";
        for (int i = 0; i < 500 && f.window->model().running(); ++i) settle_input();
        EXPECT_EQ(f.files(), std::vector<std::string>{"EPHEMERIS.MDB"});
        EXPECT_TRUE(f.messages.empty()) << f.messages.last().title << ": " << f.messages.last().text;
        EXPECT_FALSE(f.window->progress_bar()->isVisible());
        EXPECT_TRUE(f.window->isVisible());
        EXPECT_EQ(f.window->start_year()->text(), "1999");
        EXPECT_EQ(f.window->end_year()->text(), "2000");
    }
}

// However long the span, START asks nothing before it writes: the whole span the tables
// serve starts at once.
TEST(EphemerisExportWindow, TheWholeSpanStartsWithoutAQuestion) {
    ExportWindowFixture f;
    type_keys("-3000");
    press_tab();
    type_keys("3000");
    test::press_key(Qt::Key_Return);
    EXPECT_TRUE(f.messages.empty()) << f.messages.last().title << ": " << f.messages.last().text;
    ASSERT_TRUE(f.window->model().running());
    settle_input();
    EXPECT_TRUE(f.window->progress_bar()->isVisible());
    test::click_on(f.window->cancel_button());
    EXPECT_FALSE(f.window->model().running());
    EXPECT_TRUE(f.files().empty());
}

// An export written past a file-size limit (the signal it sends ignored, as the program
// ignores it) over an older export of the name, START pressed by Enter and the question
// answered Yes: one message names the file and the limit in the words of the program's other
// refusals for want of room, the older file is left byte for byte and nothing else is left.
TEST(EphemerisExportWindow, AnExportPastAFileSizeLimitIsToldOnceAndLeavesTheOlderFileAsItWas) {
    ExportWindowFixture f;
    const auto bytes = [&] {
        std::ifstream in(f.folder / "EPHEMERIS.MDB", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    type_keys("2000");
    press_tab();
    type_keys("2000");
    f.window->model().days_per_step = 100;
    test::press_key(Qt::Key_Return);
    for (int i = 0; i < 500 && f.window->model().running(); ++i) settle_input();
    ASSERT_EQ(f.files(), std::vector<std::string>{"EPHEMERIS.MDB"});
    const std::string older = bytes();

    f.window->end_year()->setFocus(Qt::TabFocusReason);
    settle_input();
    test::press_key(Qt::Key_End);
    for (int i = 0; i < 4; ++i) test::press_key(Qt::Key_Backspace);
    type_keys("2009");
    f.messages.clear();
    test::in_process_with_file_size_limit(256 * 1024, [&] {
        test::press_key(Qt::Key_Return);
        for (int i = 0; i < 2000 && f.window->model().running(); ++i) settle_input();
    });
    EXPECT_FALSE(f.window->model().running());
    ASSERT_EQ(f.messages.shown().size(), 2u) << "the question to replace the file, then the refusal";
    const std::string told = f.messages.last().text;
    EXPECT_NE(told.find("EPHEMERIS.MDB"), std::string::npos) << told;
    EXPECT_NE(told.find("VELMORAK may write no file larger than 262,144 bytes (256.0 KB), the file-size limit it was "
                        "started with"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find(".writing"), std::string::npos) << told;
    EXPECT_EQ(f.files(), std::vector<std::string>{"EPHEMERIS.MDB"});
    EXPECT_TRUE(bytes() == older) << "the older export byte for byte";
}

}  // namespace
}  // namespace velmorak
