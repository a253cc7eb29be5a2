// Events › Import Birth Data inside the running program: the window over the active
// events table, with the fixture files of tests/data/import.

#include "data/birth_import.h"
#include "windows/widgets/folder_file_chooser.h"
#include "windows/events/import_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

namespace velmorak {
namespace {

using test::settle;

const std::string kFixtures = std::string(VELMORAK_SOURCE_DIR) + "/tests/data/import";

struct Importing : test::ShellInDataFolder {
    Importing() : ShellInDataFolder("velmorak_import_window_") {
        shell.start();
        settle();
        messages.clear();
    }
    ~Importing() {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }
    ImportWindow& open() {
        QAction* item = shell.main_window().findChild<QAction*>("adb_import");
        EXPECT_TRUE(item && item->isEnabled());
        if (item) item->trigger();
        return shell.import_window();
    }
    // A click on the file in the chooser's list of that folder.
    static void choose(ImportWindow& window, const std::string& folder, const char* file) {
        ASSERT_TRUE(window.chooser().set_folder(folder));
        const auto found = window.chooser().file_list()->findItems(file, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << file;
        QListWidget* list = window.chooser().file_list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    }
    std::int64_t events() { return program.events.events_recordset->record_count(); }
    void press_import(ImportWindow& window) {
        messages.clear();
        window.button("import")->click();
    }
};

void close_import_box(QWidget& window) {
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    static_cast<QObject*>(&window)->event(&event);
}

TEST(ImportWindow, ImportsTheBirthsIntoTheActiveTableAndRefusesWrongFilesAndPasswords) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    Importing r;
    ImportWindow& window = r.open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(r.shell.main_window().isVisible());
    EXPECT_EQ(window.windowTitle(), "IMPORT BIRTHS (EVENTS) FROM A BIRTH DATA COLLECTION");
    EXPECT_EQ(window.database_label()->text(), "VELMORAK");
    EXPECT_EQ(window.table_label()->text(), "EVENTS");
    EXPECT_EQ(window.password_box()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window.group_box()->maxLength(), 20);
    ASSERT_EQ(r.events(), 0);

    // IMPORT before a file is chosen.
    r.press_import(window);
    EXPECT_EQ(r.messages.last().title, kInvalidBirthFileTitle);

    // A file that is no Jet database, and one without the births table.
    for (const char* file : {"not_jet.mdb", "no_table.mdb"}) {
        Importing::choose(window, kFixtures, file);
        r.press_import(window);
        EXPECT_EQ(r.messages.last().title, kInvalidBirthFileTitle) << file;
    }

    // The births, with a wrong password and then the right one.
    Importing::choose(window, kFixtures, "births.mdb");
    EXPECT_EQ(window.chosen_file()->text(), "births.mdb");
    window.password_box()->setText("stars2000");
    r.press_import(window);
    EXPECT_EQ(r.messages.last().title, kInvalidPasswordTitle);
    EXPECT_EQ(r.events(), 0);

    window.password_box()->setText("Stars2000");
    window.group_box()->setText("Fixture births");
    r.press_import(window);
    EXPECT_EQ(r.messages.last().title, kImportTitle);
    EXPECT_TRUE(r.messages.last().text.starts_with("8 birth records imported into EVENTS.")) << r.messages.last().text;
    EXPECT_EQ(r.events(), 8);
    auto& table = *r.program.events.events_recordset;
    table.move_first();
    EXPECT_EQ(table.get("F_group").text_or_empty(), "Fixture births");
    EXPECT_EQ(table.get("F_source").text_or_empty(), kImportSource);

    // Going to another folder keeps the chosen file; the same births again add nothing.
    ASSERT_TRUE(window.chooser().set_folder(r.folder.path().string()));
    r.press_import(window);
    EXPECT_EQ(r.events(), 8);
    EXPECT_TRUE(r.messages.last().text.starts_with("0 birth records imported into EVENTS.")) << r.messages.last().text;
}

// Messages that stay open a while, as a user reading them does, and note whether a
// progress window came up over them meanwhile.
struct LingeringMessages : RecordingMessages {
    using RecordingMessages::show;
    MessageAnswer show(const Message& message) override {
        QTest::qWait(700);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) progress_over.push_back(message.title);
        }
        return RecordingMessages::show(message);
    }
    std::vector<std::string> progress_over;  // the titles of the messages it came over
};

TEST(ImportWindow, NoProgressWindowOpensOverThePasswordMessage) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    QApplication& app = test::test_application();
    (void)app;
    test::TestDataFolder folder("velmorak_import_lingering_");
    LingeringMessages messages;
    Program program{messages, folder.path().string()};
    Shell shell{program};
    shell.start();
    settle();
    ImportWindow& window = shell.import_window();
    window.open();
    settle();
    Importing::choose(window, kFixtures, "births.mdb");
    window.password_box()->setText("wrong");
    messages.clear();
    QPushButton* import = window.button("import");
    QTest::mouseClick(import, Qt::LeftButton, {}, import->rect().center());
    settle();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().title, kInvalidPasswordTitle);
    EXPECT_TRUE(messages.progress_over.empty()) << messages.progress_over.front();
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

TEST(ImportWindow, CancelLeavesTheTableAndExitKeepsTheChoicesForTheNextVisit) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    Importing r;
    ImportWindow& window = r.open();
    Importing::choose(window, kFixtures, "births.mdb");
    window.password_box()->setText("Stars2000");
    window.group_box()->setText("Kept");

    // Cancel in the progress window on the third record: the table stays as it was.
    int told = 0;
    window.on_progress = [&](QProgressDialog& progress) {
        if (++told == 3) progress.cancel();
    };
    r.press_import(window);
    window.on_progress = {};
    EXPECT_EQ(told, 3);
    EXPECT_EQ(r.events(), 0);
    EXPECT_NE(r.messages.last().text.find("cancelled"), std::string::npos) << r.messages.last().text;

    // EXIT and the close box go back to the main window; the choices stay.
    window.button("exit")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    r.open();
    EXPECT_EQ(window.chosen_file()->text(), "births.mdb");
    EXPECT_EQ(window.password_box()->text(), "Stars2000");
    EXPECT_EQ(window.group_box()->text(), "Kept");
    EXPECT_EQ(window.chooser().folder(), kFixtures);
    close_import_box(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
}

}  // namespace
}  // namespace velmorak
