// The Geocentric Star Analysis pages in the running program: the conjunction and the
// horizon page of the birth at Ulm, 14 March 1879, drawn on the chart window and
// printed, with the group "All Stars" and orb set 1 of one degree.

#include "common/slot_columns.h"
#include "core/constant_tables.h"
#include "core/messages.h"
#include "display/qt_surface.h"
#include "windows/charts/chart_commands.h"
#include "windows/charts/chart_window.h"
#include "windows/shell/program.h"
#include "windows/shell/shell.h"
#include "windows/shell/shell_fixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using namespace slot_column;

// Runs four star analysis chart commands through the shell in a prepared data folder, prints each
// to a PDF and looks for the expected words in its text. The options and slot 1 are filled before
// the first command, and all four charts share that one program and its messages. pdf_text lets
// pdftotext write to a pipe and gathers the output in blocks of up to 4096 bytes. It gives an
// empty string when the pipe cannot be opened, and since the command's own errors are dropped, a
// page that cannot be read shows up as a failed search for its words.
std::string pdf_text(const fs::path& pdf) {
    const std::string command = "pdftotext -raw '" + pdf.string() + "' - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
    return text;
}

TEST(StarAnalysisPages, TheConjunctionAndHorizonPagesOfAnEventDrawAndPrint) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder running("velmorak_star_analysis_", {"option.mdb", "stars.mdb"});
    Program& program = running.program;
    Shell& shell = running.shell;
    shell.start();
    ProgramOptions& o = program.program_options;
    o.store("orb_1_magnitude", 7.0);
    o.store("orb_1_degs", 1);
    o.store("orb_1_mins", 0);
    for (const char* field : {"charts_longitude_star_group", "charts_long_lat_star_group", "charts_horizon_star_group"})
        o.store(field, std::string("All Stars"));
    for (const char* field : {"charts_longitude_orb_set", "charts_long_lat_orb_set", "charts_horizon_orb_set"})
        o.store(field, std::string("1"));
    load_program_options(o);
    auto& slot = program.chart_slots.columns(1);
    // Starts from the reference event so that columns not named in the list below still hold a
    // value; column 0 is left as it is.
    for (int c = 1; c < ChartSlots::kColumnCount; ++c) slot[c] = std::string(reference_event[c]);
    const std::pair<int, const char*> fields[] = {
        {F_Event, "Birth"}, {F_Surname, "Einstein"}, {F_Firstname, "Albert"}, {F_Place, "Ulm"},
        {F_Lat_deg, "48"},  {F_Lat_ns, "N"},         {F_lat_min, "24"},       {F_long_deg, "9"},
        {F_long_ew, "E"},   {F_long_min, "59"},      {F_day, "14"},           {F_month, "3"},
        {F_year, "1879"},   {F_gj, "G"},             {F_hours, "11"},         {F_mins, "30"},
        {F_lz, "L"},        {F_epoch_exists, "0"}};
    for (const auto& [column, value] : fields) slot[column] = value;
    program.chart_slots.active_slot = 1;
    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    // With the variable set, a picture and a PDF of each chart stay in that folder under the
    // chart's name. Without it, each chart is printed to the same page.pdf, so its text has to be
    // read before the next one prints.
    const char* out = std::getenv("VELMORAK_LISTING_SHOTS");
    for (const char* name : {"star_conjunctions", "star_conjunctions_l", "stars_horizon", "star_horizon_p"}) {
        SCOPED_TRACE(name);
        const ChartCommand* command = find_chart_command(name);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(shell.chart_command_available(*command));
        shell.run_chart_command(*command);
        if (out) shell.chart_window().grab().save(QString::fromStdString((fs::path(out) / (std::string(name) + ".png")).string()));
        const fs::path pdf = out ? fs::path(out) / (std::string(name) + ".pdf") : running.folder.path() / "page.pdf";
        printer->set_pdf_file(pdf.string());
        shell.chart_model().print_chart();
        const std::string text = pdf_text(pdf);
        EXPECT_NE(text.find("Geocentric star analysis for Birth, Einstein, Albert"), std::string::npos) << text;
        // A starts-with test: both star_conjunctions names match, while stars_horizon differs at
        // its fifth letter and star_horizon_p at its sixth, so those two must show "Meridian".
        const bool conjunction = std::string(name).rfind("star_conj", 0) == 0;
        EXPECT_NE(text.find(conjunction ? "Long. and Lat." : "Meridian"), std::string::npos) << text;
    }
    // Checked once for all four charts; the text of the last message is fetched only when the
    // check fails, so an empty list is never asked for it.
    EXPECT_TRUE(running.messages.empty()) << running.messages.last().text;
}

}  // namespace
}  // namespace velmorak
