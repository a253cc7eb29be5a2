// epoch_tour OUTPUT_FOLDER
// Run in a prepared data folder (under xvfb-run without a display). Starts the program
// with a birth as event 1 (Sydney, 8 November 2003, 18:15 at 150° E with an hour of summer time),
// saves it, then goes the way of a user: CALCULATE/CHANGE EPOCH, CALCULATE EPOCH,
// BACKWARD, +1 min, DISP of asc1 (the bi-wheel saved and printed), a click on asc1 with
// the event saved, and CALCULATE/CHANGE EPOCH again. Saves the screen at each stage
// (epoch-options.png, epoch-dates.png, epoch-corrected.png, epoch-disp-asc1.png and
// .pdf, epoch-panel.png, epoch-reopened.png) and the prenatal day-range window
// (prenatal-selected.png). Exits 1 when a step failed.

#include "common/slot_columns.h"
#include "biography/epoch_saving.h"
#include "core/constant_tables.h"
#include "data/entry_window_check.h"
#include "display/qt_surface.h"
#include "platform/runtime_error.h"
#include "windows/charts/chart_commands.h"
#include "windows/charts/chart_window.h"
#include "windows/biography/epoch_windows.h"
#include "windows/shell/main_window.h"
#include "windows/shell/program.h"
#include "windows/shell/program_application.h"
#include "windows/shell/shell.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velmorak;

// Messages go to the standard error stream; Yes answers a question.
class ReportingMessages : public Messages {
public:
    using Messages::show;
    MessageAnswer show(const Message& message) override {
        std::fprintf(stderr, "  message \"%s\": %s\n", message.title.c_str(), message.text.c_str());
        return message.buttons == MessageButtons::YesNo || message.buttons == MessageButtons::YesNoCancel
                   ? MessageAnswer::Yes
                   : MessageAnswer::Ok;
    }
    [[noreturn]] void end_program(const Message& message) override { throw FatalError(message.title, message.text); }
};

void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool save_screen(const std::string& file) {
    settle();
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool ok = screen != nullptr && screen->grabWindow(0).save(QString::fromStdString(file));
    std::printf("%s %s\n", ok ? "saved" : "FAILED", file.c_str());
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: epoch_tour OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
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
    auto& s = program.chart_slots.columns(1);
    for (int c = 1; c < ChartSlots::kColumnCount; ++c) s[c] = std::string(reference_event[c]);
    const std::vector<std::pair<int, const char*>> fields = {
        {F_Event, "Birth"},   {F_Version, "1"},      {3, ""},           {F_Surname, "Tour"},   {F_Firstname, "Epoch"},
        {F_Place, "Sydney"},  {F_Lat_deg, "33"},     {F_Lat_ns, "S"},   {F_lat_min, "52"},     {F_lat_sec, "0"},
        {F_long_deg, "151"},  {F_long_ew, "E"},      {F_long_min, "12"}, {F_long_sec, "0"},    {F_day, "8"},
        {F_month, "11"},      {F_year, "2003"},      {F_gj, "G"},       {F_hours, "18"},       {F_mins, "15"},
        {F_secs, "0"},        {F_msecs, "0"},        {F_time_zone, "GSD"}, {F_lz, "Z"},        {F_med_deg, "150"},
        {F_med_ew, "E"},      {F_med_min, "0"},      {F_dst, "1"},      {45, " "},             {F_epoch_exists, "N"},
        {52, " "},            {53, " "}};
    for (const auto& [column, value] : fields) s[column] = value;
    shell.build_event_description(1);
    shell.set_chart_menus();
    shell.main_window().refresh_chart_commands();
    shell.show_main_window();
    shell.save_active_event();
    settle();

    int failures = 0;
    EpochWindows& epoch = shell.epoch_windows();
    shell.calculate_epoch();
    if (!save_screen(out + "/epoch-options.png")) ++failures;
    epoch.options_window().calculate_button()->click();
    if (!save_screen(out + "/epoch-dates.png")) ++failures;
    epoch.dates_window().button("backward")->click();
    epoch.dates_window().button("plus1min")->click();
    if (!save_screen(out + "/epoch-corrected.png")) ++failures;

    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    epoch.dates_window().button("disp_asc1")->click();
    settle();
    if (!shell.chart_window().view().surface().pixmap().save(QString::fromStdString(out + "/epoch-disp-asc1.png")))
        ++failures;
    if (printer != nullptr) {
        printer->set_pdf_file(out + "/epoch-disp-asc1.pdf");
        shell.chart_model().print_chart();
    }
    shell.chart_model().exit();
    settle();

    // What the event will hold once asc1 is chosen, checked as a stored event is.
    {
        ChartSlots trial = program.chart_slots;
        save_epoch_choice(trial, 7, epoch.results().months);
        for (const std::string& fault : stored_event_faults(trial.columns(1))) {
            std::fprintf(stderr, "  fault of the chosen epoch: %s\n", fault.c_str());
            ++failures;
        }
    }
    epoch.dates_window().line("asc1")->clicked();
    if (!save_screen(out + "/epoch-panel.png")) ++failures;
    shell.calculate_epoch();
    if (!save_screen(out + "/epoch-reopened.png")) ++failures;
    epoch.options_window().exit_button()->click();

    shell.run_chart_command(*find_chart_command("geo_par"));
    epoch.prenatal_window().start_day()->setText("0");
    epoch.prenatal_window().end_day()->setText("60");
    if (!save_screen(out + "/prenatal-selected.png")) ++failures;
    std::printf("event 1: epoch %s/%s/%s %s:%s GMT, moon on %s, birth %s:%s:%s.%s\n", s[38].c_str(), s[39].c_str(),
                s[40].c_str(), s[41].c_str(), s[42].c_str(), s[45].c_str(), s[19].c_str(), s[20].c_str(),
                s[21].c_str(), s[22].c_str());
    return failures == 0 ? 0 : 1;
}
