// Linked with app/main.cpp into the program the start-up benchmark runs: the same
// start-up, ended as soon as the main window has been painted for the first time. The
// probe then writes what the process has spent so far to the file named by
// VELMORAK_PROBE_REPORT, one "name value" line each (CPU seconds, resident memory
// in kB: all of it, its file-backed part, its anonymous part, and the peak), and ends
// the process at once, so that nothing after the main window is counted. A message box the
// start shows is answered at once with its default button, as a user pressing Enter would,
// so that a start that tells something reaches its main window too.

#include "main_window_shown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// The lines of /proc/self/status the report copies.
constexpr const char* kMemoryLines[] = {"VmRSS:", "RssFile:", "RssAnon:", "VmHWM:"};

void report_and_end() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    if (const char* path = std::getenv("VELMORAK_PROBE_REPORT")) {
        std::ofstream out(path);
        out << "cpu_seconds " << static_cast<double>(cpu.tv_sec) + 1e-9 * static_cast<double>(cpu.tv_nsec) << '\n';
        std::ifstream status("/proc/self/status");
        std::string name;
        long kilobytes = 0;
        while (status >> name) {
            for (const char* wanted : kMemoryLines) {
                if (name == wanted && status >> kilobytes) out << name.substr(0, name.size() - 1) << ' ' << kilobytes << '\n';
            }
            status.ignore(1 << 20, '\n');
        }
        out << "shown 1\n";
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

void install_probe() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new velmorak::bench::MessageAnswerer(application));
    velmorak::bench::run_when_main_window_shown(&report_and_end);
}

}  // namespace

// Runs as the application object is made, before main() goes on to the start-up.
Q_COREAPP_STARTUP_FUNCTION(install_probe)
