// render_charts OUTPUT_FOLDER [COMMAND...]
// Run in a prepared data folder (under xvfb-run without a display). Starts the program,
// makes one event with its prenatal epoch the active event and another the compared
// event, and runs the chart commands (by default those of the single wheels):
// each chart window is saved as OUTPUT_FOLDER/<command>.png and printed to
// OUTPUT_FOLDER/<command>.pdf.

#include "common/menu_state.h"
#include "common/slot_columns.h"
#include "core/constant_tables.h"
#include "display/qt_surface.h"
#include "windows/chart_commands.h"
#include "windows/chart_window.h"
#include "windows/program.h"
#include "windows/qt_messages.h"
#include "windows/shell.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_charts OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    velmorak::QtMessages messages;
    velmorak::Program program(messages, QDir::currentPath().toStdString());
    velmorak::Shell shell(program, &messages);
    shell.start();
    QApplication::processEvents();

    // Slot 1: a birth at Ulm, 14 March 1879, 11:30 local mean time.
    auto& slot = program.chart_slots.columns(1);
    for (int c = 1; c < velmorak::ChartSlots::kColumnCount; ++c) {
        slot[c] = std::string(velmorak::reference_event[c]);
    }
    using namespace velmorak;
    using namespace velmorak::slot_column;
    const std::pair<int, const char*> fields[] = {
        {F_Event, "Birth"}, {F_Version, ""}, {3, ""}, {F_Surname, "Einstein"},
        {F_Firstname, "Albert"}, {F_Place, "Ulm"}, {F_Lat_deg, "48"}, {F_Lat_ns, "N"},
        {F_lat_min, "24"}, {F_lat_sec, "0"}, {F_long_deg, "9"}, {F_long_ew, "E"},
        {F_long_min, "59"}, {F_long_sec, "0"}, {F_day, "14"}, {F_month, "3"},
        {F_year, "1879"}, {F_gj, "G"}, {F_hours, "11"}, {F_mins, "30"}, {F_secs, "0"},
        {F_msecs, "0"}, {F_time_zone, ""}, {F_lz, "L"}, {F_med_deg, "0"}, {F_med_ew, "E"},
        {F_med_min, "0"}, {F_dst, "0"}, {F_epoch_exists, "0"}};
    for (const auto& [column, value] : fields) slot[column] = value;
    // Its prenatal epoch, 4 June 1878, 3:12 at Ulm; and a compared event in slot 2:
    // Mileva Maric, Titel, 19 December 1875, noon local mean time, with an epoch on
    // 2 March 1875.
    const std::pair<int, const char*> epoch[] = {
        {29, "Ulm"}, {30, "48"}, {31, "N"}, {32, "24"}, {33, "0"}, {34, "9"}, {35, "E"}, {36, "59"}, {37, "0"},
        {38, "4"}, {39, "6"}, {40, "1878"}, {41, "3"}, {42, "12"}, {43, "0"}, {44, "0"}, {F_epoch_exists, "Y"}};
    for (const auto& [column, value] : epoch) slot[column] = value;
    make_epoch_slot(program.chart_slots, 1, 17);
    auto& compared = program.chart_slots.columns(2);
    compared = slot;
    const std::pair<int, const char*> other[] = {
        {F_Surname, "Maric"}, {F_Firstname, "Mileva"}, {F_Place, "Titel"}, {F_Lat_deg, "45"}, {F_lat_min, "12"},
        {F_long_deg, "20"}, {F_long_min, "18"}, {F_day, "19"}, {F_month, "12"}, {F_year, "1875"},
        {F_hours, "12"}, {F_mins, "0"}, {38, "2"}, {39, "3"}, {40, "1875"}, {41, "22"}};
    for (const auto& [column, value] : other) compared[column] = value;
    make_epoch_slot(program.chart_slots, 2, 18);
    program.chart_slots.compare_slot = 2;
    // As a user sees it: the first panel is the active event and the second's compare box
    // is ticked, so that the menus, which work the compared slot out again whenever the
    // display options change, keep slot 2.
    program.panel_colours[1] = kActivePanelColour;
    program.menu_state.compare_values[2] = true;
    program.program_options.preferences.option_vav = 1;

    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    const char* commands[] = {"chart_geocentric", "chart_hermetic",   "chart_heliocentric",
                              "chart_lemniscate", "chart_geo_helio", "display_helio_triple",
                              "Display_triple"};
    std::vector<std::string> chosen(commands, commands + std::size(commands));
    if (argc > 2) chosen.assign(argv + 2, argv + argc);
    int failures = 0;
    for (const std::string& command_name : chosen) {
        const char* name = command_name.c_str();
        const ChartCommand* command = find_chart_command(name);
        if (command == nullptr || !shell.chart_command_available(*command)) {
            std::fprintf(stderr, "%s: no drawing\n", name);
            ++failures;
            continue;
        }
        shell.run_chart_command(*command);
        QApplication::processEvents();
        const std::string png = out + "/" + name + ".png";
        if (!shell.chart_window().view().surface().pixmap().save(QString::fromStdString(png))) {
            std::fprintf(stderr, "%s: cannot write %s\n", name, png.c_str());
            ++failures;
        }
        if (printer != nullptr) {
            printer->set_pdf_file(out + "/" + name + ".pdf");
            shell.chart_model().print_chart();
            QApplication::processEvents();
        }
        std::printf("%s: %s\n", name, png.c_str());
    }
    return failures == 0 ? 0 : 1;
}
