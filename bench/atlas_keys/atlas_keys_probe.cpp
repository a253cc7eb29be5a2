// Linked with app/main.cpp into the program the atlas key benchmark runs: the same
// program, which, once its main window is painted, walks to the atlas as a user does
// (Ctrl+N, the event's date and time typed, the place button clicked, with the atlas in
// use in the data folder's options) and then gives the atlas window the keys and
// choices of the table below, one at a time. For each it notes the CPU and wall time
// from the key to the moment the window has done everything it does with it (the
// search, the chosen place's zone, the list, the repaint), and writes them to the file
// named by VELMORAK_PROBE_REPORT ("name_cpu_ms value", "name_wall_ms value" lines),
// then ends the process. The first key is the first the process ever handles.
//
// Instructions, which a busy machine does not change: run the program in the
// benchmark's folder (build/bench_atlas/keys) under
//   valgrind --tool=callgrind --dump-after='*timed_step*' velmorak_atlas_keys_probe
// and each dump from the second on holds one step, in the order of the table (the first
// holds the start-up with the atlas's opening); "totals" in each file is its count.

#include "windows/events/atlas_window.h"
#include "windows/events/event_entry_window.h"
#include "main_window_shown.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

double clock_seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Lets every event the last step queued run: key handling, timers due now, repaints.
void settle() {
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

template <typename T>
T* window_named(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return qobject_cast<T*>(w);
    return nullptr;
}

[[noreturn]] void give_up(const char* why) {
    std::fprintf(stderr, "atlas probe: %s\n", why);
    std::fflush(nullptr);
    std::_Exit(3);
}

void type_into(QWidget* window, const char* box_name, const char* text) {
    auto* box = window->findChild<QLineEdit*>(box_name);
    if (!box) give_up(box_name);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    settle();
}

// One step: `act` and everything it leaves queued; its CPU and wall time in ms.
[[gnu::noinline]] std::pair<double, double> timed_step(const std::function<void()>& act) {
    const double cpu = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wall = clock_seconds(CLOCK_MONOTONIC);
    act();
    settle();
    return {1e3 * (clock_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu), 1e3 * (clock_seconds(CLOCK_MONOTONIC) - wall)};
}

void walk() {
    std::vector<std::pair<std::string, double>> report;
    // Ctrl+N on the main window: a new event in the entry window.
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<velmorak::MainWindow*>(w) && w->isVisible()) main = w;
    if (!main) give_up("no main window");
    QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
    settle();
    auto* entry = window_named<velmorak::EventEntryWindow>("INPUT_CHART");
    if (!entry || !entry->isVisible()) give_up("Ctrl+N showed no entry window");
    // An event of 4 July 1990 at 12:00 with no place yet: the atlas opens with City empty.
    type_into(entry, "INP_DAY", "4");
    type_into(entry, "INP_MONTH", "7");
    type_into(entry, "INP_YEAR", "1990");
    type_into(entry, "inp_hours", "12");
    type_into(entry, "inp_mins", "0");
    auto* place_button = entry->findChild<QToolButton*>("place");
    if (!place_button) give_up("no place button");

    QLineEdit* city = nullptr;
    QComboBox* state = nullptr;
    QComboBox* county = nullptr;
    // The steps, in order: a name and what the user does.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"atlas_open", [&] { QTest::mouseClick(place_button, Qt::LeftButton); }},
        {"first_letter", [&] { QTest::keyClick(city, Qt::Key_S, Qt::ShiftModifier); }},
        {"second_letter", [&] { QTest::keyClick(city, Qt::Key_A); }},
        {"emptied_city", [&] {
             QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(city, Qt::Key_Delete);
         }},
        {"united_states", [&] { state->setCurrentIndex(state->findText("United States")); }},
        {"first_letter_in_country", [&] { QTest::keyClick(city, Qt::Key_S, Qt::ShiftModifier); }},
        {"emptied_city_in_country", [&] { QTest::keyClick(city, Qt::Key_Backspace); }},
        {"to_county_list", [&] { QTest::keyClick(city, Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"alaska", [&] { county->setCurrentIndex(county->findText("Alaska")); }},
        {"texas", [&] { county->setCurrentIndex(county->findText("Texas")); }},
    };
    for (const auto& [name, act] : steps) {
        settle();
        const auto [cpu_ms, wall_ms] = timed_step(act);
        report.emplace_back(std::string(name) + "_cpu_ms", cpu_ms);
        report.emplace_back(std::string(name) + "_wall_ms", wall_ms);
        if (!city) {
            auto* atlas = window_named<QWidget>("pcatlas");
            if (!atlas || !atlas->isVisible()) give_up("the place button showed no atlas (is pc_atlas set?)");
            city = atlas->findChild<QLineEdit*>("City");
            state = atlas->findChild<QComboBox*>("State");
            county = atlas->findChild<QComboBox*>("County");
            if (!city || !state || !county || !city->text().isEmpty()) give_up("no empty City box or no lists");
            city->setFocus(Qt::TabFocusReason);
            settle();
        }
    }
    if (city->text() != "" || state->currentText() != "United States" || county->currentText() != "Texas")
        give_up("the keys did not reach the atlas");
    if (const char* path = std::getenv("VELMORAK_PROBE_REPORT")) {
        std::ofstream out(path);
        for (const auto& [name, value] : report) out << name << ' ' << value << '\n';
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

void install_probe() { velmorak::bench::run_when_main_window_shown(&walk); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(install_probe)
