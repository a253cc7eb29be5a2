// The star windows in the running program on the offscreen platform: opened from the
// main window, edited through their controls and left; what they stored is what a
// new program on the same data folder shows; refused stores and the window system's
// close.

#include "windows/stars/star_windows.h"

#include "data/star_catalogue.h"
#include "stars/star_group_names.h"
#include "windows/events/backup_window.h"
#include "windows/stars/fixed_points_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/stars/star_database_window.h"
#include "windows/stars/star_options_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::settle;

// The program started in a data folder of its own whose option and star databases it
// may change; chart stars are on.
struct StarProgram : test::ShellInDataFolder {
    StarProgram() : ShellInDataFolder("velmorak_stars_", {"option.mdb", "stars.mdb"}) {
        {
            // The option is written straight to the file before shell.start(), so the program
            // finds it when it starts. The inner block ends the life of both handles, and the file
            // is closed, before the program goes on with it.
            auto options = db::Database::open((folder.path() / "option.mdb").string());
            auto chart = options->open_table("options");
            chart->edit();
            chart->set("stars_in_charts", 1);
            chart->update();
            options->close();
        }
        shell.start();
        settle();
    }
    // Runs before the base class takes the shell and the program down, so no window is on view
    // while they go. hide() sends no close event, so the windows' handling of a close, which acts
    // as EXIT, is not set off here.
    ~StarProgram() {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }

    // Takes the object name of a button on the main window, which must exist. click() on a
    // disabled button does nothing, so a window that then fails to appear may mean that its button
    // was disabled.
    void click(const char* main_button) {
        shell.main_window().findChild<QPushButton*>(main_button)->click();
        settle();
    }
    StarWindows& stars() { return shell.star_windows(); }

    std::string file(const char* name) const { return (folder.path() / name).string(); }
};

// The user's way into a box and out of it again.
void type_into(QLineEdit* box, const QString& text, QWidget* next) {
    // Real key presses go through the box's length limit and validator, which setText() would pass
    // by. The old text is selected so that typing replaces it; an empty `text` types nothing, so
    // Backspace deletes the selection. Moving the focus to `next` matters as much as the typing,
    // since the tests expect the value to be stored once the box is left.
    QApplication::setActiveWindow(box->window());
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
    if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
    next->setFocus(Qt::MouseFocusReason);
    settle();
}

// setCurrentIndex() alone does not emit activated(), which Qt keeps for a choice by the user, so
// it is emitted by hand. The ASSERT leaves only this helper when the item is missing; the calling
// test goes on with the failure recorded.
void choose(QComboBox* list, const QString& item) {
    const int index = list->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
    settle();
}

// A list of the star options stores its choice when it is left.
void choose_and_leave(QComboBox* list, const QString& item, QWidget* next) {
    // Unlike `choose`, this emits no activated(): the store has to come from the loss of focus.
    // The list therefore needs the focus before its entry changes, or leaving it would send no
    // focus event.
    QApplication::setActiveWindow(list->window());
    list->setFocus(Qt::MouseFocusReason);
    list->setCurrentIndex(list->findText(item));
    next->setFocus(Qt::MouseFocusReason);
    settle();
}

void close_from_window_system(QWidget& window) {
    QCloseEvent close;
    // Marks the event as coming from outside the program, so that a handler asking spontaneous()
    // takes it for the user closing the window.
    QSpontaneKeyEvent::setSpontaneous(&close);
    // event() is called directly because sendEvent() would reset the spontaneous mark. The cast is
    // needed since event() is public in QObject but protected in QWidget; the window's own
    // override still runs. QWidget::close() is not involved, so Qt does not hide the window
    // afterwards: if it disappears, its own handler did that.
    static_cast<QObject&>(window).event(&close);
    settle();
}

// Finds a child by type and object name together, so a child of that name but another type counts
// as missing. The check does not stop the test; it prints the name before the caller uses the null
// pointer.
template <typename W>
W* control(QWidget* window, const char* name) {
    W* w = window->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(StarWindows, TheMainWindowsButtonsOpenEachWindowAndExitOrCloseReturns) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    StarProgram r;
    MainWindow& main = r.shell.main_window();
    for (const char* button : {"star_database_options", "star_options_config", "Fixed_points_activate"})
        EXPECT_TRUE(main.findChild<QPushButton*>(button)->isEnabled()) << button;

    r.click("star_database_options");
    StarDatabaseWindow* database = r.stars().star_database();
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(database->isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(database->windowTitle(), "STAR DATABASE");
    // No star is chosen yet. The frame with the star's fields appears once a row of the star list
    // is selected, as the later tests check.
    EXPECT_FALSE(database->star_frame()->isVisible());
    EXPECT_EQ(database->constellation_name()->count(), 91) << "the 90 and Caelum";
    EXPECT_EQ(database->group_name()->count(), 15);
    EXPECT_FALSE(database->star_glyph()->isEditable());
    EXPECT_EQ(database->star_glyph()->count(), 9);
    EXPECT_EQ(database->text_box("star_line_to")->maxLength(), 3);
    EXPECT_EQ(database->text_box("star_line_to_2")->maxLength(), 3);
    EXPECT_EQ(database->text_box("star_line_to_hd")->maxLength(), 6);
    EXPECT_EQ(database->text_box("star_name")->maxLength(), 40);
    // The flags run one ahead of the groups: sel_2 carries the name of group 1, which is
    // name_field(1) in the group window and star_group_names[0] in the preferences. sel_1 is the
    // flag the editing test ticks for its chart stars.
    EXPECT_EQ(database->flag_box("sel_2")->text(), "Star group 1") << "captions are the group names";
    close_from_window_system(*database);
    EXPECT_FALSE(database->isVisible());
    EXPECT_TRUE(main.isVisible());

    r.click("star_options_config");
    StarOptionsWindow* options = r.stars().star_options();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    // control() serves boxes, lists and check boxes alike, so the caller casts to the type it
    // knows. The cast is not checked at run time: the name and the type have to agree.
    EXPECT_EQ(static_cast<QComboBox*>(options->control("charts_longitude_star_group"))->currentText(),
              "Basic Star Zodiac stars");
    close_from_window_system(*options);
    EXPECT_TRUE(main.isVisible());

    r.click("Fixed_points_activate");
    FixedPointsWindow* fixed = r.stars().fixed_points();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->fixed_list()->count(), 12);
    EXPECT_FALSE(fixed->fixed_frame()->isVisible());
    close_from_window_system(*fixed);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().title << ": " << r.messages.last().text;
}

// A backup closes the star file and opens it again: STAR DATABASE and FIXED POINTS, opened
// before it, show the file's stars and fixed points after it (they read the file they were
// made over, which the backup had closed: the program ended).
TEST(StarWindows, TheCatalogueAndTheFixedPointsOpenedBeforeABackupShowTheirRecordsAfterIt) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    StarProgram r;
    // Both windows are opened and left once so that they already exist, made over the star file,
    // when the backup closes and reopens that file. Without these steps they would first be made
    // after the backup, and the test would show nothing.
    r.click("star_database_options");
    control<QPushButton>(r.stars().star_database(), "exit")->click();
    r.click("Fixed_points_activate");
    control<QPushButton>(r.stars().fixed_points(), "exit")->click();
    settle();

    r.click("backup");
    control<QPushButton>(&r.shell.backup_window(), "create_backup")->click();
    settle();
    ASSERT_TRUE(r.shell.main_window().isVisible()) << r.messages.last().text;

    r.click("Fixed_points_activate");
    // The pointer is asked for again after the backup, so the test holds whether the window was
    // kept or made anew.
    FixedPointsWindow* fixed = r.stars().fixed_points();
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(fixed->fixed_list()->count(), 12);
    // Selecting a row makes the window read that record, which is the access that needs an open
    // file. The count above could still come from entries filled in before the backup.
    fixed->fixed_list()->setCurrentRow(0);
    settle();
    EXPECT_TRUE(fixed->fixed_frame()->isVisible());
    EXPECT_EQ(fixed->fixed_name()->text(), fixed->fixed_list()->item(0)->text());
    control<QPushButton>(fixed, "exit")->click();

    r.click("star_database_options");
    StarDatabaseWindow* database = r.stars().star_database();
    ASSERT_NE(database, nullptr);
    choose(database->constellation_name(), "Aries");
    ASSERT_GE(database->star_list()->count(), 2);
    database->star_list()->setCurrentRow(1);
    settle();
    EXPECT_TRUE(database->star_frame()->isVisible());
}

TEST(StarWindows, EditsInEveryWindowAreWhatANewProgramShows) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    StarProgram r;

    // Two Aries stars become chart stars, each with a name and its own glyph.
    r.click("star_database_options");
    StarDatabaseWindow* database = r.stars().star_database();
    choose(database->constellation_name(), "Aries");
    ASSERT_GE(database->star_list()->count(), 2);
    // Kept from before the edits, to check in the new program that the row still belongs to the
    // same star.
    const QString second_line = database->star_list()->item(1)->text();
    for (int row = 0; row < 2; ++row) {
        database->star_list()->setCurrentRow(row);
        settle();
        ASSERT_TRUE(database->star_frame()->isVisible());
        type_into(database->text_box("star_name"), row == 0 ? "First Ram Star" : "Second Ram Star",
                  database->text_box("star_description"));
        // The letter is typed on purpose: the box must drop it, and the new program has to show
        // "2".
        type_into(database->text_box("star_line_to"), "2x", database->text_box("star_description"));
        database->flag_box("sel_1")->click();
        // Row 0 takes entry 1 and row 1 takes entry 2, leaving out entry 0, so the two stars get
        // different glyphs. Entry 2 is the one whose data must read "b" in the new program.
        choose(database->star_glyph(), database->star_glyph()->itemText(row + 1));
    }
    control<QPushButton>(database, "exit")->click();
    settle();
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().title << ": " << r.messages.last().text;
    EXPECT_EQ(r.program.star_catalogue.chart_star_count, 2) << "leaving reloads the catalogue";
    // Index 1 holds the first of the two chart stars here, whereas star_group_names below is read
    // from index 0.
    EXPECT_EQ(r.program.star_catalogue.chart_star_names[1], "First Ram Star");

    // Star options: a switch, a list, an orb; then a group renamed.
    r.click("star_options_config");
    StarOptionsWindow* options = r.stars().star_options();
    // Nothing is typed into this box. It is the place the focus goes to when another control is
    // left, which is what makes that control store its value.
    auto* width = static_cast<QLineEdit*>(options->control("zodiac_width"));
    static_cast<QCheckBox*>(options->control("d_equator"))->click();
    choose_and_leave(static_cast<QComboBox*>(options->control("listings_horizon_star_group")), "Star group 1", width);
    type_into(static_cast<QLineEdit*>(options->control("orb_1_magnitude")), "7.9", width);
    type_into(static_cast<QLineEdit*>(options->control("orb_3_mag6_mins")), "45", width);
    control<QPushButton>(options, "star_group_names")->click();
    settle();
    ASSERT_NE(r.stars().star_group(), nullptr);
    StarGroupWindow* groups = r.stars().star_group();
    EXPECT_EQ(groups->name_field(1)->text(), "Star group 1");
    EXPECT_EQ(groups->name_field(1)->maxLength(), 19);
    type_into(groups->name_field(1), "Royal", groups->name_field(2));
    control<QPushButton>(groups, "exit")->click();
    settle();
    // Leaving the group names rebuilds the options window, so the pointer is fetched again.
    // `width` belonged to the earlier window and must not be used from here on.
    options = r.stars().star_options();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    // This list was set to "Star group 1" before the rename. Both the chosen text and the entry at
    // index 3 must now read "Royal": the selection follows the group instead of keeping a name
    // that no longer exists.
    auto* horizon = static_cast<QComboBox*>(options->control("listings_horizon_star_group"));
    EXPECT_EQ(horizon->currentText(), "Royal") << "the rebuilt window shows the renamed selection";
    EXPECT_EQ(horizon->itemText(3), "Royal");
    control<QPushButton>(options, "exit")->click();
    settle();

    // The first fixed point at 15°30', active.
    r.click("Fixed_points_activate");
    FixedPointsWindow* fixed = r.stars().fixed_points();
    fixed->fixed_list()->setCurrentRow(0);
    settle();
    // A box is stored when the focus leaves it, so the three calls send the focus to another
    // field. The name comes last and hands over to the degrees box, so it too has been left before
    // EXIT is pressed.
    type_into(fixed->fixed_degs(), "15", fixed->fixed_name());
    type_into(fixed->fixed_mins(), "30", fixed->fixed_name());
    type_into(fixed->fixed_name(), "Vertex", fixed->fixed_degs());
    fixed->fixed_active()->click();
    control<QPushButton>(fixed, "exit")->click();
    settle();
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().title << ": " << r.messages.last().text;

    // A new program on the same data folder, once the first has let it go as its end would.
    r.program.data_folder_lock.reset();
    // The new program records its messages apart from the first one, whose objects are still alive
    // in this process. The order of these three matters: the shell uses the program and the
    // program uses the messages, and they are destroyed in reverse.
    RecordingMessages messages;
    Program program(messages, r.folder.path().string());
    Shell shell(program);
    shell.start();
    settle();
    EXPECT_EQ(program.star_catalogue.chart_star_count, 2);
    EXPECT_EQ(program.program_options.preferences.star_group_names[0], "Royal");
    // The option holds the group's name as text, so the rename had to rewrite this field as well
    // as the list of names.
    EXPECT_EQ(program.program_options.preferences.listings_horizon_star_group, "Royal");
    EXPECT_EQ(program.program_options.preferences.display_equator, 1);
    EXPECT_EQ(program.program_options.preferences.star_orb("orb_3_mag6_mins"), "45");

    // The windows are opened by calls on the new shell, because r.click() would press the buttons
    // of the first program's main window.
    shell.star_windows().open_star_database();
    settle();
    database = shell.star_windows().star_database();
    choose(database->constellation_name(), "Aries");
    EXPECT_TRUE(database->star_list()->item(1)->text().endsWith(" Second Ram Star"));
    // Only the part up to and including the first closing bracket is compared, since the name at
    // the end of the line was changed: from "(x) old" the comparison takes "(x)".
    EXPECT_TRUE(database->star_list()->item(1)->text().startsWith(second_line.left(second_line.indexOf(')') + 1)));
    database->star_list()->setCurrentRow(1);
    settle();
    EXPECT_EQ(database->text_box("star_name")->text(), "Second Ram Star");
    EXPECT_EQ(database->text_box("star_line_to")->text(), "2");
    EXPECT_TRUE(database->flag_box("sel_1")->isChecked());
    EXPECT_EQ(database->star_glyph()->currentData().toString(), "b");
    EXPECT_EQ(database->flag_box("sel_2")->text(), "Royal");

    shell.star_windows().open_star_options();
    settle();
    options = shell.star_windows().star_options();
    EXPECT_EQ(static_cast<QLineEdit*>(options->control("orb_1_magnitude"))->text(), "7.9");
    EXPECT_TRUE(static_cast<QCheckBox*>(options->control("d_equator"))->isChecked());
    EXPECT_EQ(static_cast<QComboBox*>(options->control("listings_horizon_star_group"))->currentText(), "Royal");

    shell.star_windows().open_fixed_points();
    settle();
    fixed = shell.star_windows().fixed_points();
    EXPECT_EQ(fixed->fixed_list()->item(0)->text(), "Vertex");
    fixed->fixed_list()->setCurrentRow(0);
    settle();
    EXPECT_EQ(fixed->fixed_degs()->text(), "15");
    EXPECT_EQ(fixed->fixed_mins()->text(), "30");
    EXPECT_TRUE(fixed->fixed_active()->isChecked());
    EXPECT_EQ(fixed->fixed_sigil()->text(), QString::fromUtf8("\u25B2"));
    EXPECT_TRUE(messages.empty()) << messages.last().title << ": " << messages.last().text;
    // The destructor of `r` also hides all windows, but `r` was declared first and so goes last,
    // after this shell and program are already destroyed.
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

TEST(StarWindows, ABlankGroupNameTakesTheFocusBackAndTheNextNameRenamesFromTheOldOne) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    StarProgram r;
    // Gives an option that refers to group 3 by name before any window opens, so that the rename
    // below has a reference to carry along.
    r.program.program_options.store("charts_horizon_star_group", "Star group 3");
    r.click("star_options_config");
    control<QPushButton>(r.stars().star_options(), "star_group_names")->click();
    settle();
    StarGroupWindow* groups = r.stars().star_group();
    ASSERT_NE(groups, nullptr);

    // Blanked, then the user clicks into another field: the blank field gets the focus back.
    type_into(groups->name_field(3), "", groups->name_field(5));
    ASSERT_EQ(r.messages.shown().size(), 1u);
    EXPECT_EQ(r.messages.last().text, "Star Group Name cannot be blank");
    EXPECT_TRUE(groups->name_field(3)->hasFocus());
    // The refused blank has not reached the option file: the field still holds the old name, from
    // which the next rename has to start.
    EXPECT_EQ(r.program.program_options.field("star_3"), db::Value("Star group 3"));

    // The box is empty and has the focus again, so the keys go in without selecting anything
    // first, as a user would go on typing.
    QTest::keyClicks(groups->name_field(3), "Royal");
    groups->name_field(4)->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(r.program.program_options.field("star_3"), db::Value("Royal"));
    // The option held "Star group 3". It can follow to "Royal" only if the rename looks for that
    // name; had the blank been taken as the old name, nothing would match and the option would
    // keep a group that is gone.
    EXPECT_EQ(r.program.program_options.field("charts_horizon_star_group"), db::Value("Royal"));
    EXPECT_EQ(r.program.program_options.field("star_5"), db::Value("Star group 5")) << "passed through, not edited";
    // Still the one message from the blank name: leaving with a valid name adds none.
    EXPECT_EQ(r.messages.shown().size(), 1u);

    close_from_window_system(*groups);
    ASSERT_NE(r.stars().star_options(), nullptr);
    EXPECT_TRUE(r.stars().star_options()->isVisible()) << "a close acts as EXIT";
}

// Adds a trigger over a connection of its own. The trigger is part of the file, so the program's
// open connection meets it at its next UPDATE of that table, while reading still works. ABORT
// undoes the statement and hands back the given text as the error. The table name is part of the
// trigger's name, so "stars" and "fixed" can each have one in the same file.
void refuse(const std::string& file, const char* table) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("CREATE TRIGGER refuse_") + table + " BEFORE UPDATE ON \"" + table +
                            "\" BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(StarWindows, EachWindowReportsARefusedStoreAndGoesOn) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    StarProgram r;
    // Placed after the program has started, so start-up does not meet the triggers.
    refuse(r.file("option.mdb"), "option_name");
    refuse(r.file("stars.mdb"), "stars");
    refuse(r.file("stars.mdb"), "fixed");
    // Clears the messages after checking them, so the next call has to find a message of its own
    // and cannot pass on an old one. The ASSERT leaves only this lambda; `where` tells which
    // control failed.
    auto expect_refusal = [&](const char* where) {
        ASSERT_FALSE(r.messages.empty()) << where;
        EXPECT_EQ(r.messages.last().title, "VELMORAK") << where;
        EXPECT_NE(r.messages.last().text.find("disk I/O error"), std::string::npos) << where;
        r.messages.clear();
    };

    r.click("star_database_options");
    StarDatabaseWindow* database = r.stars().star_database();
    choose(database->constellation_name(), "Aries");
    database->star_list()->setCurrentRow(0);
    settle();
    // The text before the edit. A refused store must put it back, so the box does not show a name
    // that the file does not hold.
    const QString name = database->text_box("star_name")->text();
    type_into(database->text_box("star_name"), "Never stored", database->text_box("star_description"));
    expect_refusal("star name");
    EXPECT_EQ(database->text_box("star_name")->text(), name);
    // click() ticks the box before the store is tried, so after the refusal the window has to take
    // the tick away again.
    database->flag_box("sel_4")->click();
    expect_refusal("flag");
    EXPECT_FALSE(database->flag_box("sel_4")->isChecked());
    control<QPushButton>(database, "exit")->click();
    settle();

    r.click("star_options_config");
    StarOptionsWindow* options = r.stars().star_options();
    auto* box = static_cast<QCheckBox*>(options->control("d_horizon"));
    // The starting state is read, not assumed, and the check works either way: after the refusal
    // both the box and the loaded preference must equal it, so screen, memory and file agree.
    const bool ticked = box->isChecked();
    box->click();
    expect_refusal("check box");
    EXPECT_EQ(box->isChecked(), ticked);
    EXPECT_EQ(r.program.program_options.preferences.display_horizon, ticked ? 1 : 0);
    auto* orb = static_cast<QLineEdit*>(options->control("orb_2_degs"));
    const QString orb_text = orb->text();
    type_into(orb, "9", static_cast<QLineEdit*>(options->control("zodiac_width")));
    expect_refusal("orb");
    EXPECT_EQ(orb->text(), orb_text);
    control<QPushButton>(options, "exit")->click();
    settle();

    r.click("Fixed_points_activate");
    FixedPointsWindow* fixed = r.stars().fixed_points();
    fixed->fixed_list()->setCurrentRow(1);
    settle();
    type_into(fixed->fixed_degs(), "45", fixed->fixed_name());
    expect_refusal("degrees");
    // Back to the degrees the record holds, not the 45 that was typed.
    EXPECT_EQ(fixed->fixed_degs()->text(), "0");
    // The triggers are still in place here, so leaving the window and returning to the main window
    // must work without a successful store.
    control<QPushButton>(fixed, "exit")->click();
    settle();
    EXPECT_TRUE(r.shell.main_window().isVisible()) << "work goes on";
}

}  // namespace
}  // namespace velmorak
