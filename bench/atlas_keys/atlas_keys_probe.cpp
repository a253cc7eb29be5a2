// Linked with app/main.cpp into the program the atlas key benchmark runs: the same
// program, which, once its main window is painted, walks to the atlas as a user does
// (Ctrl+N, the event's date and time typed, the place button clicked, with the atlas in
// use in the data folder's options) and then gives the atlas window the keys and
// choices of the table below, one at a time. For each it notes the CPU and wall time
// from the key to the moment the window has done everything it does with it (the
// search, the chosen place's zone, the list, the repaint), how far the step raised the
// process's peak memory, and the step's place in the walk, and writes them to the file
// named by VELMORAK_PROBE_REPORT ("name_cpu_ms", "name_wall_ms", "name_peak_rise_mb", the
// process's peak after it "name_peak_mb", and "name_step" lines), then ends the process.
// The first key is the first the process ever handles. After the table it takes a place (Houston) for the event, saves the event with
// ADD EVENT, empties the place box and opens the atlas again (atlas_open_after_save). With
// VELMORAK_PROBE_CITY set, the event has that place before the first opening, which is
// then the only step (atlas_open_with_city).
//
// Instructions, which a busy machine does not change: bench_atlas's BM_AtlasKeyInstructions
// runs the program under
//   valgrind --tool=callgrind --dump-after='*main_window_painted*' --dump-after='*step_begins*'
//            --dump-after='*timed_step*'
// where the start, to the main window's first paint, is dump 1 and each step a dump of its
// own: dump 2k+3 holds step k (k from 0); "totals" in each file is its count.

#include "windows/events/atlas_window.h"
#include "windows/events/event_entry_window.h"
#include "main_window_shown.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <unistd.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using velmorak::bench::settle;

double clock_seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <typename T>
T* window_named(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return qobject_cast<T*>(w);
    return nullptr;
}

[[noreturn]] void give_up(const std::string& why) { velmorak::bench::give_up("atlas probe", why); }

void type_into(QWidget* window, const char* box_name, const char* text) {
    auto* box = window->findChild<QLineEdit*>(box_name);
    if (!box) give_up(box_name);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    settle();
}

// The process's peak resident memory so far, in MB (VmHWM).
double peak_mb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    return 0;
}

// Marks where the start ends, the main window painted, for callgrind's --dump-after (the
// start is then a dump of its own, counted beside the steps).
[[gnu::noinline]] void main_window_painted() { asm volatile(""); }

// Marks where a step begins, for callgrind's --dump-after (each step is then a dump of its own).
[[gnu::noinline]] void step_begins() { asm volatile(""); }

// What one step cost: CPU and wall time in ms, and how far it raised the process's peak memory.
struct StepCost {
    double cpu_ms = 0, wall_ms = 0, peak_rise_mb = 0, peak_mb = 0;
};

// One step: `act` and everything it leaves queued.
[[gnu::noinline]] StepCost timed_step(const std::function<void()>& act) {
    step_begins();
    const double peak = peak_mb();
    const double cpu = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wall = clock_seconds(CLOCK_MONOTONIC);
    act();
    settle();
    const double peak_after = peak_mb();
    return {1e3 * (clock_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu), 1e3 * (clock_seconds(CLOCK_MONOTONIC) - wall),
            peak_after - peak, peak_after};
}

// The step's lines of the report: its costs, and its place in the walk (0 the first).
void note(std::vector<std::pair<std::string, double>>& report, const std::string& name, const StepCost& cost) {
    const auto index = static_cast<double>(report.size() / 5);
    report.emplace_back(name + "_cpu_ms", cost.cpu_ms);
    report.emplace_back(name + "_wall_ms", cost.wall_ms);
    report.emplace_back(name + "_peak_rise_mb", cost.peak_rise_mb);
    report.emplace_back(name + "_peak_mb", cost.peak_mb);
    report.emplace_back(name + "_step", index);
}

void walk() {
    main_window_painted();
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
    if (const char* city_text = std::getenv("VELMORAK_PROBE_CITY")) {
        // The first opening with a place handed over, in a process of its own.
        type_into(entry, "inp_place", city_text);
        const StepCost cost = timed_step([&] { QTest::mouseClick(place_button, Qt::LeftButton); });
        auto* atlas = window_named<QWidget>("pcatlas");
        if (!atlas || !atlas->isVisible()) give_up("the place button showed no atlas (is pc_atlas set?)");
        note(report, "atlas_open_with_city", cost);
        if (const char* path = std::getenv("VELMORAK_PROBE_REPORT")) {
            std::ofstream out(path);
            for (const auto& [name, value] : report) out << name << ' ' << value << '\n';
        }
        std::fflush(nullptr);
        std::_Exit(0);
    }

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
        {"second_letter_in_country", [&] { QTest::keyClick(city, Qt::Key_A); }},
        {"backspace_in_country", [&] { QTest::keyClick(city, Qt::Key_Backspace); }},
        {"second_letter_again_in_country", [&] { QTest::keyClick(city, Qt::Key_A); }},
        {"emptied_city_in_country", [&] {
             QTest::keyClick(city, Qt::Key_Backspace);
             QTest::keyClick(city, Qt::Key_Backspace);
         }},
        {"to_county_list", [&] { QTest::keyClick(city, Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"alaska", [&] { county->setCurrentIndex(county->findText("Alaska")); }},
        {"texas", [&] { county->setCurrentIndex(county->findText("Texas")); }},
    };
    for (const auto& [name, act] : steps) {
        settle();
        note(report, name, timed_step(act));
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
    // Houston for the event (Enter in City: UPDATE EVENT), a name, ADD EVENT: the event is
    // saved; then the atlas opens again.
    city->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(city, "Houston");
    settle();
    QTest::keyClick(city, Qt::Key_Return);
    settle();
    auto* atlas_window = window_named<QWidget>("pcatlas");
    if (atlas_window->isVisible()) give_up("UPDATE EVENT left the atlas open");
    // A name of this process's own: the folder keeps the events earlier walks saved.
    type_into(entry, "inp_surname", ("Probe" + std::to_string(::getpid())).c_str());
    auto* add_event = entry->findChild<QAbstractButton*>("add_event");
    if (!add_event) give_up("no ADD EVENT button");
    // A window the save shows modally (the error list, a message) ends the probe: the
    // event was not saved as the walk needs.
    QTimer modal_watch;
    QObject::connect(&modal_watch, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            std::fprintf(stderr, "atlas probe: the save showed %s\n", modal->objectName().toUtf8().constData());
            for (QWidget* child : modal->findChildren<QWidget*>()) {
                if (auto* list = qobject_cast<QListWidget*>(child))
                    for (int i = 0; i < list->count(); ++i)
                        std::fprintf(stderr, "  %s\n", list->item(i)->text().toUtf8().constData());
                if (auto* label = qobject_cast<QLabel*>(child))
                    std::fprintf(stderr, "  %s\n", label->text().toUtf8().constData());
            }
            give_up("the save was refused");
        }
    });
    modal_watch.start(100);
    QTest::mouseClick(add_event, Qt::LeftButton);
    settle();
    modal_watch.stop();
    // The saved event's place taken out again, so the atlas opens with City empty as at
    // first.
    type_into(entry, "inp_place", "");
    {
        const StepCost cost = timed_step([&] { QTest::mouseClick(place_button, Qt::LeftButton); });
        if (!atlas_window->isVisible()) give_up("the place button showed no atlas after the save");
        note(report, "atlas_open_after_save", cost);
    }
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
