// render_charts OUTPUT_FOLDER [--windows] [--batch] [--motion] [COMMAND...]
// Run in a prepared data folder (under xvfb-run without a display). Starts the program
// with two events in the main window: event 1, the active one, a birth at Ulm on
// 14 March 1879, 11:30 local mean time, with a stored prenatal epoch; event 2, the event
// it is compared with, London, 1 January 2000, 12:00 GMT. Then runs the chart commands
// (every command of the chart menus when none is named): each chart window is saved as
// OUTPUT_FOLDER/<command>.png and printed to OUTPUT_FOLDER/<command>.pdf. A command whose
// drawing the program does not have yet is reported as "no drawing".
// With --windows it saves the whole screen with the main window, the event entry window
// and the chart window in front (window-main.png, window-entry.png, window-chart.png; the
// chart window with the first command named, else the geocentric wheel), to see how they
// sit on the screen, and draws the named commands only. With --batch it
// prints every chart page the print window offers for event 1 and its epoch into
// OUTPUT_FOLDER/batch.pdf, and draws the named commands only. With --motion it draws the
// planetary motion chart in each of its four views (motion-<view>.png and .pdf; the 3-D
// view turned 0/50/50 degrees), and the named commands only.
// Each picture and document is whole at its name or told (a full disk, the file-size limit
// the tool was started with), an older file of the name left as it was.
// Exits 1 when a command failed (a message was shown, a file could not be written), and 2
// without starting the program when OUTPUT_FOLDER is no folder it may write in.

#include "common/slot_columns.h"
#include "core/constant_tables.h"
#include "data/chart_slots.h"
#include "display/qt_surface.h"
#include "platform/db/file_copies.h"
#include "platform/runtime_error.h"
#include "windows/charts/chart_commands.h"
#include "windows/charts/chart_figure_frames.h"
#include "windows/charts/chart_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/shell/main_window.h"
#include "windows/charts/print_window.h"
#include "windows/shell/program.h"
#include "windows/shell/program_application.h"
#include "windows/shell/shell.h"

#include <QBuffer>
#include <QByteArray>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace velmorak;

// Messages go to the standard error stream; the first button answers. A fatal error
// ends only the command that raised it.
class ReportingMessages : public Messages {
public:
    using Messages::show;
    MessageAnswer show(const Message& message) override {
        std::fprintf(stderr, "  message \"%s\": %s\n", message.title.c_str(), message.text.c_str());
        ++shown;
        return message.buttons == MessageButtons::YesNo || message.buttons == MessageButtons::YesNoCancel
                   ? MessageAnswer::Yes
                   : MessageAnswer::Ok;
    }
    [[noreturn]] void end_program(const Message& message) override { throw FatalError(message.title, message.text); }
    int shown = 0;
};

void put_event(ChartSlots& slots, int slot, const std::vector<std::pair<int, const char*>>& fields) {
    auto& columns = slots.columns(slot);
    for (int c = 1; c < ChartSlots::kColumnCount; ++c) columns[c] = std::string(reference_event[c]);
    for (const auto& [column, value] : fields) columns[column] = value;
}

void settle() {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

// Saves a picture as a PNG file written whole (db::FileWrittenWhole), as the program writes
// its printed documents: what kept it from its name is told, and an older file of the name
// stays as it was.
bool save_picture(const QPixmap& picture, const std::string& file) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        std::fprintf(stderr, "render_charts: the picture %s could not be made\n", file.c_str());
        return false;
    }
    db::FileWrittenWhole written(file);
    written.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (written.finish()) return true;
    std::fprintf(stderr, "render_charts: the picture %s could not be written: %s.\n%s\n", file.c_str(),
                 db::file_not_written_cause(file, *written.failure()).c_str(), db::name_left_as_it_was(file).c_str());
    return false;
}

bool save_screen(const std::string& file) {
    // Give the window system time to map and paint the windows.
    for (int i = 0; i < 20; ++i) {
        settle();
        QThread::msleep(20);
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && save_picture(screen->grabWindow(0), file);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_charts OUTPUT_FOLDER [--windows] [--batch] [--motion] [COMMAND...]\n");
        return 2;
    }
    const std::string out = argv[1];
    bool windows = false;
    bool batch = false;
    bool motion = false;
    std::vector<std::string> chosen;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--windows") windows = true;
        else if (std::string(argv[i]) == "--batch") batch = true;
        else if (std::string(argv[i]) == "--motion") motion = true;
        else chosen.emplace_back(argv[i]);
    }
    // Every picture and document goes into the folder: one the system cannot write in would
    // end the first print with the printer's error.
    std::error_code ec;
    if (!std::filesystem::is_directory(out, ec)) {
        std::fprintf(stderr, "render_charts: there is no folder %s to write the charts in\n", out.c_str());
        return 2;
    }
    if (::access(out.c_str(), W_OK | X_OK) != 0) {
        std::fprintf(stderr, "render_charts: the folder %s cannot be written in\n", out.c_str());
        return 2;
    }
    // A write past the file-size limit the tool was started with (`ulimit -f`) fails with
    // EFBIG and is told as the program tells it, instead of ending the tool part-way.
    std::signal(SIGXFSZ, SIG_IGN);
    ProgramApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ReportingMessages messages;
    Program program(messages, QDir::currentPath().toStdString());
    Shell shell(program);
    try {
        shell.start();
    } catch (const FatalError&) {
        return 1;
    }
    settle();

    using namespace slot_column;
    put_event(program.chart_slots, 1,
              {{F_Event, "Birth"}, {F_Version, ""}, {3, ""}, {F_Surname, "Einstein"}, {F_Firstname, "Albert"},
               {F_Place, "Ulm"}, {F_Lat_deg, "48"}, {F_Lat_ns, "N"}, {F_lat_min, "24"}, {F_lat_sec, "0"},
               {F_long_deg, "9"}, {F_long_ew, "E"}, {F_long_min, "59"}, {F_long_sec, "0"}, {F_day, "14"},
               {F_month, "3"}, {F_year, "1879"}, {F_gj, "G"}, {F_hours, "11"}, {F_mins, "30"}, {F_secs, "0"},
               {F_msecs, "0"}, {F_time_zone, ""}, {F_lz, "L"}, {F_med_deg, "0"}, {F_med_ew, "E"},
               {F_med_min, "0"}, {F_dst, "0"},
               // The stored epoch: Ulm, 7 June 1878, 02:13 GMT.
               {F_epoch_place, "Ulm"}, {F_epoch_lat_deg, "48"}, {F_epoch_lat_ns, "N"}, {F_epoch_lat_min, "24"},
               {F_epoch_lat_sec, "0"}, {F_epoch_long_deg, "9"}, {F_epoch_long_ew, "E"}, {F_epoch_long_min, "59"},
               {F_epoch_long_sec, "0"}, {F_epoch_day, "7"}, {F_epoch_month, "6"}, {F_epoch_year, "1878"},
               {F_epoch_hours, "2"}, {F_epoch_mins, "13"}, {F_epoch_secs, "0"}, {44, "0"}, {45, "1"},
               {F_epoch_exists, "Y"}, {52, "9"}, {53, "F"}});
    put_event(program.chart_slots, 2,
              {{F_Event, "Test"}, {F_Version, ""}, {3, ""}, {F_Surname, "Millennium"}, {F_Firstname, ""},
               {F_Place, "London"}, {F_Lat_deg, "51"}, {F_Lat_ns, "N"}, {F_lat_min, "30"}, {F_lat_sec, "0"},
               {F_long_deg, "0"}, {F_long_ew, "W"}, {F_long_min, "7"}, {F_long_sec, "0"}, {F_day, "1"},
               {F_month, "1"}, {F_year, "2000"}, {F_gj, "G"}, {F_hours, "12"}, {F_mins, "0"}, {F_secs, "0"},
               {F_msecs, "0"}, {F_time_zone, "GMT"}, {F_lz, "Z"}, {F_med_deg, "0"}, {F_med_ew, "W"},
               {F_med_min, "0"}, {F_dst, "0"}, {F_epoch_exists, "N"}});
    program.chart_slots.active_slot = 1;
    make_epoch_slot(program.chart_slots, 1, 17);
    program.menu_state.compare_values[2] = true;  // event 1 compared with event 2
    for (int slot : {1, 2}) shell.build_event_description(slot);
    shell.set_chart_menus();
    shell.main_window().refresh_chart_commands();

    int failures = 0;
    if (windows) {
        shell.show_main_window();
        if (!save_screen(out + "/window-main.png")) ++failures;
        shell.new_event();
        shell.entry_window().activateWindow();
        if (!save_screen(out + "/window-entry.png")) ++failures;
        shell.entry_window().hide();
        // The chart window with the first command named, else the geocentric wheel.
        const ChartCommand* shown = find_chart_command(chosen.empty() ? "chart_geocentric" : chosen.front());
        if (shown == nullptr) shown = find_chart_command("chart_geocentric");
        shell.run_chart_command(*shown);
        shell.chart_window().activateWindow();
        if (!save_screen(out + "/window-chart.png")) ++failures;
        shell.chart_model().exit();
        settle();
    }
    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    if (batch && printer != nullptr) {
        // The main window's print command, every offered page ticked.
        printer->set_pdf_file(out + "/batch.pdf");
        shell.open_chart_print();
        ChartPrintWindow& window = shell.chart_print_window();
        for (const char* name : {"Geo_standard", "geo_harmonics", "lemni_standard", "lemni_harmonics",
                                 "helio_standard", "helio_harmonics", "geo_helio_standard", "All_planets",
                                 "hermetic_standard", "hermetic_harmonics", "epoch"}) {
            if (QCheckBox* box = window.box(name); box != nullptr && box->isVisible()) box->setChecked(true);
        }
        const int before = messages.shown;
        window.button("Print_charts")->click();
        settle();
        if (messages.shown != before) ++failures;
        std::printf("batch: %s/batch.pdf\n", out.c_str());
    }
    if (motion) {
        shell.run_chart_command(*find_chart_command("planetary_motion"));
        settle();
        using enum MotionBody;
        const struct {
            const char* name;
            MotionView view;
            std::vector<MotionBody> bodies;
        } views[] = {
            {"geo", MotionView::geocentric, {sun, mercury, venus, mars, jupiter}},
            {"helio", MotionView::heliocentric, {earth, mercury, venus, mars, jupiter}},
            {"lemni", MotionView::lemnicentric, {sun, mercury, venus, mars}},
            {"lemni3d", MotionView::lemnicentric_3d, {sun, mercury, venus, mars}},
        };
        for (const auto& v : views) {
            MotionFrame f = default_motion_frame(1, 1, 2000);
            f.end_year = "2001";
            f.view = v.view;
            for (MotionBody b : v.bodies) f.ticks[static_cast<std::size_t>(b)] = true;
            if (v.view == MotionView::lemnicentric_3d) f.rot_y = f.rot_z = "50";
            const int before = messages.shown;
            shell.chart_figures().set_motion_frame(f);
            shell.chart_figures().display_motion();
            settle();
            const std::string png = out + "/motion-" + v.name + ".png";
            if (!save_picture(shell.chart_window().view().surface().pixmap(), png)) ++failures;
            if (printer != nullptr) {
                printer->set_pdf_file(out + "/motion-" + v.name + ".pdf");
                shell.chart_model().print_chart();
                settle();
            }
            if (messages.shown != before) ++failures;
            std::printf("motion %s: %s\n", v.name, png.c_str());
        }
        if (!save_screen(out + "/window-motion.png")) ++failures;
        shell.chart_model().exit();
        settle();
    }
    if (!windows && !batch && !motion && chosen.empty()) {
        for (const ChartCommand& command : chart_commands()) chosen.emplace_back(command.name);
    }

    for (const std::string& name : chosen) {
        const ChartCommand* command = find_chart_command(name);
        if (command == nullptr) {
            std::fprintf(stderr, "%s: no such chart command\n", name.c_str());
            ++failures;
            continue;
        }
        if (!shell.chart_command_available(*command)) {
            std::printf("%s: no drawing\n", name.c_str());
            continue;
        }
        const int before = messages.shown;
        try {
            shell.run_chart_command(*command);
            settle();
            const std::string png = out + "/" + name + ".png";
            if (!save_picture(shell.chart_window().view().surface().pixmap(), png)) ++failures;
            if (printer != nullptr) {
                printer->set_pdf_file(out + "/" + name + ".pdf");
                shell.chart_model().print_chart();
                settle();
            }
            shell.chart_model().exit();
            settle();
            std::printf("%s: %s\n", name.c_str(), png.c_str());
        } catch (const FatalError&) {
            std::fprintf(stderr, "%s: ended by the error above\n", name.c_str());
        }
        if (messages.shown != before) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
