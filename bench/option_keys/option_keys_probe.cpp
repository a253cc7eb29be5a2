// Linked with app/main.cpp into the program the option keys benchmark runs: the same program,
// which, once its main window is painted, gives the main window's house system list the focus
// and moves it a hundred times by the keys, Down and Up in turn, so that each key chooses the
// house system beside the one shown (each choice stored and shown, the other lists shown
// again as the program shows them after a choice), the event loop let run after each key as
// it runs between a user's keys. It writes "moves 100" and "last N" (the line the list shows
// at the end, 0 the first) to the file named by VELMORAK_PROBE_REPORT, then ends the process.
// Message boxes are answered with their default button.
//
// Instructions: bench_option_keys's BM_HouseSystemListMovedInstructions runs the program
// under valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*moved_by_keys*',
// so that only the hundred moves are counted, not the start around them.

#include "main_window_shown.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using velmorak::bench::settle;

constexpr int kMoves = 100;

[[noreturn]] void give_up(const std::string& why) { velmorak::bench::give_up("option keys probe", why); }

// The hundred moves, each key with what it sets off; counted alone under callgrind.
[[gnu::noinline]] void moved_by_keys(QComboBox* list) {
    for (int k = 0; k < kMoves; ++k) {
        QTest::keyClick(list, k % 2 == 0 ? Qt::Key_Down : Qt::Key_Up);
        settle();
    }
}

void walk() {
    QComboBox* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !list) list = w->findChild<QComboBox*>("selected_house_system");
    if (!list) give_up("no house system list");
    list->window()->activateWindow();
    list->setFocus(Qt::TabFocusReason);
    settle();
    if (list->currentIndex() == list->count() - 1) {  // Down first: from a line with one below
        QTest::keyClick(list, Qt::Key_Up);
        settle();
    }
    const int first = list->currentIndex();
    moved_by_keys(list);
    if (list->currentIndex() != first) give_up("the list did not come back to its line");
    if (const char* path = std::getenv("VELMORAK_PROBE_REPORT"))
        std::ofstream(path) << "moves " << kMoves << "\nlast " << list->currentIndex() << '\n';
    std::fflush(nullptr);
    std::_Exit(0);
}

void install_probe() { velmorak::bench::install_walk("option keys probe", &walk); }

}  // namespace

// Runs as the application object is made, before main() goes on to the start-up.
Q_COREAPP_STARTUP_FUNCTION(install_probe)
