// render_ephemeris OUTPUT.pdf ITEM START_MONTH START_YEAR END_MONTH END_YEAR [VIEW [yes|no [G|J [ZODIAC]]]]
// Run in a prepared data folder (under xvfb-run without a display). Starts the program,
// chooses ITEM ("monthly_ephemeris" or "star_calender") from the main window's
// Ephemeris menu, types the period into the monthly window, picks the world view
// ("geo", "lemni", "helio" or "hermetic"; another name is refused with that list), the
// phenomena ("yes" or "no") and the calendar, makes ZODIAC
// the option set's zodiac (e.g. "Sidereal SVP"), presses PRINT with the
// printer going to OUTPUT.pdf, and saves a picture of the window as OUTPUT.png.

#include "display/qt_surface.h"
#include "windows/shell/main_window.h"
#include "windows/ephemeris/monthly_window.h"
#include "windows/ephemeris/ephemeris_windows.h"
#include "windows/shell/program.h"
#include "windows/shell/qt_messages.h"
#include "windows/shell/shell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    if (argc < 7) {
        std::fprintf(stderr,
                     "usage: render_ephemeris OUTPUT.pdf ITEM START_MONTH START_YEAR END_MONTH END_YEAR "
                     "[VIEW [yes|no [G|J [ZODIAC]]]]\n");
        return 2;
    }
    using namespace velmorak;
    // The choices are checked before the program starts: a wrong one is named with
    // what it may be.
    if (argc > 7) {
        const std::vector<std::string> views = monthly_world_view_names();
        if (std::find(views.begin(), views.end(), argv[7]) == views.end()) {
            std::string list;
            for (const std::string& name : views) list += (list.empty() ? "" : ", ") + name;
            std::fprintf(stderr, "render_ephemeris: unknown world view \"%s\": the names are %s\n", argv[7],
                         list.c_str());
            return 2;
        }
    }
    if (argc > 8 && std::string(argv[8]) != "yes" && std::string(argv[8]) != "no") {
        std::fprintf(stderr, "render_ephemeris: phenomena \"%s\": yes or no\n", argv[8]);
        return 2;
    }
    const std::string pdf = argv[1];
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QtMessages messages;
    Program program(messages, QDir::currentPath().toStdString());
    Shell shell(program, &messages);
    shell.start();
    QApplication::processEvents();

    auto* item = shell.main_window().findChild<QAction*>(argv[2]);
    if (item == nullptr) {
        std::fprintf(stderr, "no menu item %s\n", argv[2]);
        return 1;
    }
    item->trigger();
    QApplication::processEvents();
    MonthlyWindow& window = shell.ephemeris_windows().window();
    if (!window.isVisible()) {
        std::fprintf(stderr, "the monthly window did not open\n");
        return 1;
    }
    window.start_month()->setText(argv[3]);
    window.start_year()->setText(argv[4]);
    window.end_month()->setText(argv[5]);
    window.end_year()->setText(argv[6]);
    if (argc > 7) window.world_view_button(argv[7])->setChecked(true);
    if (argc > 8) (std::string(argv[8]) == "yes" ? window.p_yes() : window.p_no())->setChecked(true);
    if (argc > 9) window.g_j_monthly()->setText(argv[9]);
    if (argc > 10) program.current_option_set.current_zodiac = argv[10];
    QApplication::processEvents();
    const std::string png = pdf.substr(0, pdf.rfind('.')) + ".png";
    window.grab().save(QString::fromStdString(png));

    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    if (printer != nullptr) printer->set_pdf_file(pdf);
    const auto started = std::chrono::steady_clock::now();
    window.print_button()->click();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (printer != nullptr && !printer->file_failure().empty()) {
        std::fprintf(stderr, "render_ephemeris: %s\n", printer->file_failure().c_str());
        return 1;
    }
    std::printf("%s: %d pages in %.2f s\n", pdf.c_str(), printer ? printer->pages_started() : 0, seconds);
    return 0;
}
