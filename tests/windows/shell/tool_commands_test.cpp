// The main window's tool commands: what each row sets for the window it opens, in
// which order its steps run, and that a command whose window is not built is greyed.

#include "windows/shell/tool_commands.h"

#include "display/qt_surface.h"
#include "windows/shell/main_window.h"
#include "windows/events/place_window.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <set>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// Runs a command with every step recorded as "step" or, for the state steps,
// as the state seen when the window is shown and set up.
struct Recorder {
    // Carries over from one run to the next on the same Recorder, so a test can start a command
    // from the modes the previous one left behind.
    ToolCommandState state;
    // Starts at a value neither colour command sets: the screen command sets 1 and the printer
    // command 0, so a 7 in a snapshot shows that the command left the mode alone.
    std::int16_t colour_set_mode = 7;
    EventsLocation events;
    std::vector<std::string> calls;

    // Reads the fields at the moment a step calls it, not at the end of the run. Two snapshots in
    // one run can therefore differ, which is how the tests see whether a field was set before or
    // after a given step.
    std::string snapshot() const {
        return "kind " + state.biography_kind + " period " + state.biography_period + " colours " +
               std::to_string(colour_set_mode) + " monthly " + std::to_string(state.monthly_mode) + " similars " +
               std::to_string(state.similars_source);
    }
    // Appends to calls without clearing it, so a test that reuses a Recorder clears the list
    // itself. An unknown name fails the assertion and leaves only this function; the calling test
    // goes on.
    void run(std::string_view name) {
        const ToolCommand* command = find_tool_command(name);
        ASSERT_NE(command, nullptr) << name;
        ToolCommandSteps steps;
        steps.hide_main = [this] { calls.push_back("hide main"); };
        steps.show_window = [this] { calls.push_back("show: " + snapshot()); };
        steps.prepare_window = [this] { calls.push_back("prepare: " + snapshot()); };
        steps.load_chart_options = [this] { calls.push_back("chart options"); };
        steps.load_biography_options = [this] { calls.push_back("biography options: " + snapshot()); };
        steps.load_ephemeris_options = [this] { calls.push_back("ephemeris options"); };
        steps.load_listings_options = [this] { calls.push_back("listings options"); };
        steps.apply_display_options = [this] { calls.push_back("display options"); };
        steps.set_chart_menus = [this] { calls.push_back("menus"); };
        steps.aspect_set_unchanged = [this] { calls.push_back("aspect set unchanged"); };
        // The view is copied into a string both to join it to the prefix and to keep the text
        // after the step has returned.
        steps.load_help_text = [this](std::string_view file) { calls.push_back("text " + std::string(file)); };
        run_tool_command(*command, state, colour_set_mode, events, steps);
    }
};

TEST(ToolCommands, TheBiographyCommandsSetKindAndPeriodBeforeTheOptionsAreLoaded) {
    Recorder r;
    // Differs from the "B" a fresh state holds, so a command that reset the period would show up
    // in the snapshots.
    r.state.biography_period = "T";
    r.run("tarvik_biog");
    // Comparing the whole list also proves that no further step ran and that the options are
    // loaded while the main window is still in view.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"biography options: kind B period T colours 7 monthly 1 similars 1",
                                                 "hide main", "show: kind B period T colours 7 monthly 1 similars 1"}))
        << "the biography item leaves the period as it was";

    // Only the calls are cleared; the state still has period "T" from above, which the next
    // expectations rely on.
    r.calls.clear();
    r.run("progressions");
    // The kind is already P when the options are loaded, but the period is still the old T. It
    // becomes B only between this step and the showing of the window.
    EXPECT_EQ(r.calls.front(), "biography options: kind P period T colours 7 monthly 1 similars 1");
    EXPECT_EQ(r.calls.back(), "show: kind P period B colours 7 monthly 1 similars 1");

    r.calls.clear();
    r.run("transits");
    // The previous command left the period at B, so the T seen here was set by this command, and
    // before its options were loaded.
    EXPECT_EQ(r.calls.front(), "biography options: kind T period T colours 7 monthly 1 similars 1");
    EXPECT_EQ(r.state.biography_kind, "T");
}

TEST(ToolCommands, ModesAndCaptionsOfTheWindowsThatServeTwoCommands) {
    struct Case {
        const char* command;
        const char* prepared;  // what the opened window's own set-up sees
        std::string_view caption;
    };
    const Case cases[] = {
        {"colour_options", "prepare: kind B period B colours 1 monthly 1 similars 1",
         "COLOURS SETS USED TO DISPLAY CHARTS AND TABLES ETC. ON THE SCREEN"},
        {"printer_options", "prepare: kind B period B colours 0 monthly 1 similars 1",
         "COLOURS SETS FOR PRINTING CHARTS AND DATA ETC. ON A COLOUR PRINTER"},
        {"monthly_ephemeris", "prepare: kind B period B colours 7 monthly 1 similars 1", ""},
        {"star_calender", "prepare: kind B period B colours 7 monthly 2 similars 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A new Recorder for each case keeps one command's modes from satisfying the expectation
        // of the next.
        Recorder r;
        // The other mode before, so that each ephemeris command must set its own.
        if (std::string_view(c.command) == "monthly_ephemeris") r.state.monthly_mode = 2;
        r.run(c.command);
        // Asks only that the snapshot was taken somewhere in the run; the order of the other steps
        // is not checked here.
        EXPECT_NE(std::find(r.calls.begin(), r.calls.end(), c.prepared), r.calls.end());
        EXPECT_EQ(find_tool_command(c.command)->window_caption, c.caption);
    }
    Recorder r;
    r.run("selected_tables");
    EXPECT_EQ(r.state.similars_source, 2);
    // Runs on the same Recorder on purpose: the source is now 2, so the command has to put it back
    // to 1. On a fresh state it would be 1 already and the check would prove nothing.
    r.run("selected_events");
    EXPECT_EQ(r.state.similars_source, 1);
}

TEST(ToolCommands, TheDatabaseToolsSaveWhereTheActiveTableIsAndTheOthersDoNot) {
    // A row missing from this set is expected to save nothing, so a new command that saves the
    // location has to be added here.
    const std::set<std::string_view> saving = {"analysis_db_create", "list_planetary", "list_seperations",
                                               "list_aspects",       "list_star_aspects", "list_stars",
                                               "open_db",            "organize",       "listings_tables_options"};
    // The main window stays in view only under these.
    const std::set<std::string_view> keep_main = {"print_predictive_charts", "help_info", "printer_setup_options"};
    std::set<std::string_view> names;
    for (const ToolCommand& command : tool_commands()) {
        SCOPED_TRACE(std::string(command.name));
        EXPECT_TRUE(names.insert(command.name).second) << "each control once";
        Recorder r;
        // Four different, non-empty values, so that the joined string below reveals a field that
        // was dropped or swapped with another.
        r.events.db_name = "Mine.zod.mdb";
        r.events.db_path = "/data/";
        r.events.db_table = "Events";
        r.events.events_index = "Place_Name";
        r.run(command.name);
        const SavedEventsLocation& saved = r.state.saved_events_location;
        if (saving.contains(command.name)) {
            EXPECT_EQ(saved.db_name + saved.db_path + saved.db_table + saved.events_index,
                      "Mine.zod.mdb/data/EventsPlace_Name");
        } else {
            // The name alone is enough: the source has a non-empty one, so a save would have
            // replaced the empty default.
            EXPECT_EQ(saved.db_name, "");
        }
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "hide main"), keep_main.contains(command.name) ? 0 : 1);
        // Matched by its beginning because the recorded step has the snapshot appended; no other
        // recorded step starts with "show".
        EXPECT_EQ(std::count_if(r.calls.begin(), r.calls.end(), [](const std::string& c) { return c.starts_with("show"); }),
                  1);
    }
    Recorder r;
    r.run("help_info");
    // The help text is loaded only after its window is shown, and the main window is not hidden.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"show: kind B period B colours 7 monthly 1 similars 1", "text I help.rtf"}));
    r.calls.clear();
    r.run("chart_options");
    // Here the main window is hidden before the options are loaded, the reverse of the biography
    // commands. The display options and menus follow once the window is shown.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"hide main", "chart options",
                                                 "show: kind B period B colours 7 monthly 1 similars 1",
                                                 "display options", "menus"}));
}

TEST(ToolCommands, AControlIsGreyedUntilItsWindowIsThereAndThenOpensIt) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder running("velmorak_tools_");
    Shell& shell = running.shell;
    shell.start();
    test::settle();
    MainWindow& main = shell.main_window();

    // The rows' controls are in their menus: Events ends with the import and the
    // analysis database before "Exit program"; Help holds its three items.
    QMenu* events = main.findChild<QMenu*>("chart_event");
    ASSERT_NE(events, nullptr);
    std::vector<std::string> captions;
    for (QAction* a : events->actions())  // as shown, without the marks of their Alt letters
        if (!a->isSeparator()) captions.push_back(a->text().remove('&').toStdString());
    // Must stop the test when it fails, since stepping back three from the end of a shorter list
    // is undefined.
    ASSERT_GE(captions.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(captions.end() - 3, captions.end()),
              (std::vector<std::string>{"Import Birth Data", "Analysis Database", "Exit program"}));
    // Unlike the captions above, this count includes separators, so the menu must hold three
    // actions in all.
    EXPECT_EQ(main.findChild<QMenu*>("helpinfo")->actions().size(), 3);

    // A menu item whose window is not built yet is greyed until one registers, and then
    // opens it; a built one is enabled from the start.
    QPushButton* atlas = main.findChild<QPushButton*>("places_options");
    QAction* phenomena = main.findChild<QAction*>("phem_aspects");
    ASSERT_TRUE(atlas && phenomena);
    EXPECT_TRUE(atlas->isEnabled()) << "the place window is built";
    EXPECT_TRUE(phenomena->isEnabled()) << "the phenomena search is built";
    // Stays null when every menu row already has its window; the greyed case below is then
    // skipped.
    const ToolCommand* unbuilt = nullptr;
    for (const ToolCommand& c : tool_commands()) {
        // Only menu rows qualify, because the control is looked up as a QAction below and a push
        // button would not be found that way.
        if (c.place == ToolPlace::menu && !shell.tool_window_available(c.window)) {
            unbuilt = &c;
            break;
        }
    }
    if (unbuilt != nullptr) {
        // The name is a string view, which need not end in a null character, so its length is
        // passed along.
        QAction* item = main.findChild<QAction*>(QString::fromUtf8(unbuilt->name.data(),
                                                                   static_cast<int>(unbuilt->name.size())));
        ASSERT_NE(item, nullptr) << unbuilt->name;
        EXPECT_FALSE(item->isEnabled()) << unbuilt->name;
        int shown = 0;
        shell.register_tool_window(unbuilt->window, {[&] { ++shown; }, {}});
        EXPECT_TRUE(item->isEnabled());
        // Triggering a disabled action does nothing in Qt, so the count also depends on the
        // registration having enabled the item.
        item->trigger();
        EXPECT_EQ(shown, 1);
        // Opening a tool window may have hidden the main window, so it is shown again for the
        // steps that follow.
        main.show();
    }

    // PRINTER SETUP: the print dialog over the main window, and no print job.
    main.show();
    auto* printer = dynamic_cast<PrinterSurface*>(running.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    int dialogs = 0;
    // Accepts the first dialog (1 == 1) and cancels the second (2 == 1 is false), so the two
    // clicks below cover both answers.
    printer->dialog = [&](QPrinter&) { return ++dialogs == 1; };
    for (int k = 0; k < 2; ++k) main.findChild<QPushButton*>("printer_setup_options")->click();
    EXPECT_EQ(dialogs, 2);
    // The status left by the second, cancelled dialog.
    EXPECT_EQ(printer->status(), kPrintDialogCancelled);
    EXPECT_TRUE(main.isVisible());

    atlas->click();
    test::settle();
    EXPECT_TRUE(shell.place_window().isVisible());
    // This command is not among those that keep the main window in view, in contrast to the
    // printer setup just above.
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(shell.place_window().model().place_lookup_target, 0);
    shell.place_window().hide();
}

}  // namespace
}  // namespace velmorak
