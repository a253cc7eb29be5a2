// The single wheels in the running program: the chart commands of the main window
// draw their charts on the chart window and print them, over the delivered
// reference databases (the data folder ./test.sh builds).

#include "common/slot_columns.h"
#include "core/messages.h"
#include "core/constant_tables.h"
#include "display/qt_surface.h"
#include "windows/chart_commands.h"
#include "windows/chart_window.h"
#include "windows/program.h"
#include "windows/shell.h"
#include "windows/shell_fixture.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using namespace slot_column;

// Makes a folder the working folder while it lives.
class WorkingFolder {
public:
    // The old folder is read in the initialiser, before the body changes it. A folder that cannot
    // be entered makes the constructor throw, and the working folder then stays as it was.
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous_); }
    // A copy would set the folder back a second time when it died, possibly while the first was
    // still in use.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous_;
};

// Looks at every third pixel of every third row, which is enough to tell a drawn wheel from a
// blank page: 300 by 300 pixels need 10,000 looks, not 90,000. An empty image gives 0.
int distinct_colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

TEST(ChartDrawings, SingleWheelCommandsDrawAndPrint) {
    if (!test::have_test_data()) GTEST_SKIP() << test::kNoTestData;
    test::ShellInDataFolder running("velmorak_chart_drawings_");
    const fs::path& folder = running.folder.path();
    // Declared after `running`, so it is destroyed first and the old working folder is back before
    // the fixture and its data folder go.
    const WorkingFolder in_folder(folder);
    RecordingMessages& messages = running.messages;
    Program& program = running.program;
    Shell& shell = running.shell;
    shell.start();
    auto& slot = program.chart_slots.columns(1);
    // The reference event fills every column from 1 on, so the table below names only those that
    // make this birth different.
    for (int c = 1; c < ChartSlots::kColumnCount; ++c) slot[c] = std::string(reference_event[c]);
    const std::pair<int, const char*> fields[] = {
        {F_Event, "Birth"}, {F_Surname, "Einstein"}, {F_Place, "Ulm"}, {F_Lat_deg, "48"},
        {F_Lat_ns, "N"},    {F_lat_min, "24"},       {F_long_deg, "9"}, {F_long_ew, "E"},
        {F_long_min, "59"}, {F_day, "14"},           {F_month, "3"},    {F_year, "1879"},
        {F_gj, "G"},        {F_hours, "11"},         {F_mins, "30"},    {F_lz, "L"},
        {F_epoch_exists, "0"}};
    for (const auto& [column, value] : fields) slot[column] = value;
    program.chart_slots.active_slot = 1;

    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    for (const char* name : {"chart_geocentric", "chart_hermetic", "chart_heliocentric",
                             "chart_lemniscate", "chart_geo_helio", "display_helio_triple",
                             "Display_triple"}) {
        const ChartCommand* command = find_chart_command(name);
        ASSERT_NE(command, nullptr) << name;
        ASSERT_TRUE(shell.chart_command_available(*command)) << name;
        shell.run_chart_command(*command);
        const QImage image = shell.chart_window().view().surface().pixmap().toImage();
        // A page left blank would show a single colour, so more than 20 means that something was
        // really drawn.
        EXPECT_GT(distinct_colours(image), 20) << name;
        // The lists carry the bodies' glyphs, so the wheel had points to place.
        EXPECT_EQ(program.calculation.position_lists.geo_glyphs[1], glyph_text(161)) << name;

        // Each command prints to a file of its own, so the size check cannot pass on an earlier
        // chart's output.
        const fs::path pdf = folder / (std::string(name) + ".pdf");
        printer->set_pdf_file(pdf.string());
        shell.chart_model().print_chart();
        EXPECT_GT(fs::file_size(pdf), 10000u) << name;
        // The flag must be down again, or the next command in the loop would draw to the printer.
        EXPECT_FALSE(program.display.print_to_printer);
    }
    // Checked once after the loop, so it covers the drawing and printing of all seven charts.
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace velmorak
