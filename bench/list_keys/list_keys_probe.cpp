// Linked with app/main.cpp into the program the list keys benchmark runs: the same program,
// which, once its main window is painted, opens SELECT and ORGANISE EVENTS as a user does
// and gives their file and table lists the keys of the steps below, one at a time, each
// followed by the keys resting until the window has chosen the line they stopped on. The
// folder VELMORAK_PROBE_FILES holds File01.zod.mdb to File12.zod.mdb (no check has found
// them sound) and Tables.zod.mdb (the tables Generated and Second); every file's tables hold
// 100,000 events. The steps:
//   whole_check            one whole check of File01 (SQLite's quick check), for scale;
//   select_held_down       SELECT's file list: Home, then Down held to File12 (a press and
//                          ten repeats, the window's own repaints between them);
//   select_table_down      SELECT's table list of Tables.zod.mdb, Generated chosen: Down;
//   organise_held_down     ORGANISE EVENTS' left file list, the twelve files touched first
//                          (so that none counts as checked): as in SELECT;
//   organise_table_down    ORGANISE EVENTS' left table list, as in SELECT (Second's events
//                          read);
//   organise_down_escape   ORGANISE EVENTS' left file list, File01 clicked and the files
//                          touched: Down onto File02 and Escape at once, until the window is
//                          gone (leaving acts on no choice: nothing to check);
//   select_down_escape     SELECT's file list likewise, File05 clicked: Down onto File06 and
//                          Escape at once.
// A step ends once the window shows the choice made (SELECT's labels, the side's file or
// table), the event loop waiting for it as it waits for a user. For each step it writes
// "name_cpu_ms" and "name_step" (its place, 0 the first) to the file named by
// VELMORAK_PROBE_REPORT, then ends the process. With VELMORAK_PROBE_JUST_START set it ends
// at the main window instead (the folder's first start). Message boxes are answered with
// their default button.
//
// Instructions: bench_list_keys's BM_ListKeyInstructions runs the program under
//   valgrind --tool=callgrind --dump-after='*main_window_painted*' --dump-after='*step_begins*'
//            --dump-after='*timed_step*'
// where dump 2k+3 holds step k (k from 0) and "totals" in each file is its count.

#include "windows/events/event_transfer_window.h"
#include "windows/events/events_database_window.h"
#include "windows/widgets/folder_file_chooser.h"
#include "main_window_shown.h"
#include "platform/db/recordset.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using velmorak::bench::settle;

using velmorak::EventsDatabaseWindow;
using velmorak::EventTransferWindow;
using velmorak::Side;

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

[[noreturn]] void give_up(const std::string& why) { velmorak::bench::give_up("list keys probe", why); }

// Runs the event loop, as it waits for a user, until `done`: the window has chosen.
void wait_until(const std::function<bool()>& done, const char* what) {
    for (int events = 0; events < 100000 && !done(); ++events)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!done()) give_up(std::string("the window never chose ") + what);
    settle();
}

// Marks where the start ends, the main window painted, for callgrind's --dump-after.
[[gnu::noinline]] void main_window_painted() { asm volatile(""); }

// Marks where a step begins, for callgrind's --dump-after (each step is then a dump of its own).
[[gnu::noinline]] void step_begins() { asm volatile(""); }

// One step: `act`, and the wait for what it chose. Returns its CPU time in ms.
[[gnu::noinline]] double timed_step(const std::function<void()>& act) {
    step_begins();
    const double cpu = cpu_seconds();
    act();
    return 1e3 * (cpu_seconds() - cpu);
}

template <typename T>
T* window_named(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return dynamic_cast<T*>(w);
    return nullptr;
}

void click_button(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(name);
    if (!button) give_up(std::string("no button ") + name);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

void click_line(QListWidget* list, const QString& text) {
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() != text) continue;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        settle();
        return;
    }
    give_up("no line " + text.toStdString());
}

// Home, then Down held to the twelfth file: a press and ten repeats, as a keyboard gives
// them, the window's own repaints let run between them (the keys come faster than they rest).
void home_and_held_down(QListWidget* list) {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i <= 10; ++i) {
        QTest::simulateEvent(list, true, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
        QCoreApplication::sendPostedEvents();
    }
    QTest::simulateEvent(list, false, Qt::Key_Down, Qt::NoModifier, QString(), false);
    QCoreApplication::sendPostedEvents();
}

// Down and, at once, Escape, which leaves the window by its EXIT.
void down_and_escape(QListWidget* list) {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents();
}

void one_down(QListWidget* list) {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::sendPostedEvents();
}

// A file's status changed now: no record of checks holds it as unchanged.
void touch(const std::string& file) {
    if (::utimensat(AT_FDCWD, file.c_str(), nullptr, 0) != 0) give_up("cannot touch " + file);
}

void walk() {
    main_window_painted();
    if (std::getenv("VELMORAK_PROBE_JUST_START")) {
        if (const char* path = std::getenv("VELMORAK_PROBE_REPORT")) std::ofstream(path) << "started 1\n";
        std::fflush(nullptr);
        std::_Exit(0);
    }
    const char* files_folder = std::getenv("VELMORAK_PROBE_FILES");
    if (!files_folder) give_up("VELMORAK_PROBE_FILES names no folder");
    const std::string folder = files_folder;
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<velmorak::MainWindow*>(w) && w->isVisible()) main = w;
    if (!main) give_up("no main window");
    std::vector<std::pair<std::string, double>> report;
    const auto note = [&](const std::string& name, double cpu_ms) {
        report.emplace_back(name + "_step", static_cast<double>(report.size() / 2));
        report.emplace_back(name + "_cpu_ms", cpu_ms);
    };

    note("whole_check", timed_step([&] {
             auto database = velmorak::db::Database::open(folder + "/File01.zod.mdb");
             if (database->quick_check() != "ok") give_up("File01 is damaged");
             database->close();
         }));

    settle();
    click_button(main, "open_db");
    auto* select = window_named<EventsDatabaseWindow>("DBOPEN");
    if (!select || !select->isVisible()) give_up("SELECT showed no window");
    if (!select->chooser().set_folder(folder)) give_up("no folder " + folder);
    settle();
    note("select_held_down", timed_step([&] {
             home_and_held_down(select->chooser().file_list());
             wait_until([&] { return select->sel_file()->text() == "FILE12"; }, "File12");
         }));
    click_line(select->chooser().file_list(), "Tables.zod.mdb");
    click_line(select->table_list(), "Generated");
    if (select->sel_table()->text() != "GENERATED") give_up("SELECT did not choose Generated");
    note("select_table_down", timed_step([&] {
             one_down(select->table_list());
             wait_until([&] { return select->sel_table()->text() == "SECOND"; }, "Second");
         }));
    click_button(select, "cancel");

    const auto touch_all = [&] {
        for (int n = 1; n <= 12; ++n)
            touch(folder + (n < 10 ? "/File0" : "/File") + std::to_string(n) + ".zod.mdb");
    };
    touch_all();
    click_button(main, "organize");
    auto* organise = window_named<EventTransferWindow>("Move_Events");
    if (!organise || !organise->isVisible()) give_up("ORGANISE EVENTS showed no window");
    if (!organise->chooser(Side::left).set_folder(folder)) give_up("no folder " + folder);
    settle();
    const auto side = [&] { return organise->model().side(Side::left); };
    note("organise_held_down", timed_step([&] {
             home_and_held_down(organise->chooser(Side::left).file_list());
             wait_until([&] { return organise->model().view(Side::left).tables_of == folder + "/File12.zod.mdb"; },
                        "File12");
         }));
    click_line(organise->chooser(Side::left).file_list(), "Tables.zod.mdb");
    click_line(organise->tables(Side::left), "Generated");
    if (side().db_table != "Generated") give_up("ORGANISE EVENTS did not choose Generated");
    note("organise_table_down", timed_step([&] {
             one_down(organise->tables(Side::left));
             wait_until([&] { return side().db_table == "Second" && organise->events(Side::left)->count() > 0; },
                        "Second");
         }));
    touch_all();
    click_line(organise->chooser(Side::left).file_list(), "File01.zod.mdb");
    note("organise_down_escape", timed_step([&] {
             down_and_escape(organise->chooser(Side::left).file_list());
             wait_until([&] { return !organise->isVisible(); }, "to leave");
         }));
    touch_all();
    click_button(main, "open_db");
    if (!select->isVisible()) give_up("SELECT showed no window");
    if (!select->chooser().set_folder(folder)) give_up("no folder " + folder);
    settle();
    click_line(select->chooser().file_list(), "File05.zod.mdb");
    note("select_down_escape", timed_step([&] {
             down_and_escape(select->chooser().file_list());
             wait_until([&] { return !select->isVisible(); }, "to leave");
         }));

    if (const char* path = std::getenv("VELMORAK_PROBE_REPORT")) {
        std::ofstream out(path);
        for (const auto& [name, value] : report) out << name << ' ' << value << '\n';
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

void install_probe() { velmorak::bench::install_walk("list keys probe", &walk); }

}  // namespace

// Runs as the application object is made, before main() goes on to the start-up.
Q_COREAPP_STARTUP_FUNCTION(install_probe)
