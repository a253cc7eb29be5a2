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

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using namespace slot_column;

QApplication& application() {
    static int argc = 1;
    static char name[] = "chart_drawings_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance()
                                   ? static_cast<QApplication*>(QApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}

// A data folder of our own: the reference databases linked from the test data
// folder, the events database made by the start-up.
fs::path data_folder() {
    const char* test_data = std::getenv("VELMORAK_TEST_DATA");
    if (test_data == nullptr) return {};
    const fs::path source(test_data);
    for (const char* file : {"option.mdb", "place.mdb", "stars.mdb", "outer3.mdb", "asteroid.mdb"}) {
        if (!fs::exists(source / file)) return {};
    }
    const fs::path folder =
        fs::temp_directory_path() / ("velmorak_chart_drawings_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* file : {"place.mdb", "stars.mdb", "outer3.mdb", "asteroid.mdb"}) {
        fs::create_symlink(source / file, folder / file);
    }
    fs::copy_file(source / "option.mdb", folder / "option.mdb");
    return folder;
}

int distinct_colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

TEST(ChartDrawings, SingleWheelCommandsDrawAndPrint) {
    const fs::path folder = data_folder();
    if (folder.empty()) GTEST_SKIP() << "no reference databases in VELMORAK_TEST_DATA";
    application();
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    {
        RecordingMessages messages;
        Program program(messages, folder.string());
        Shell shell(program);
        shell.start();
        auto& slot = program.chart_slots.columns(1);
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
            EXPECT_GT(distinct_colours(image), 20) << name;
            // The lists carry the bodies' glyphs, so the wheel had points to place.
            EXPECT_EQ(program.calculation.position_lists.geo_glyphs[1], glyph_text(161)) << name;

            const fs::path pdf = folder / (std::string(name) + ".pdf");
            printer->set_pdf_file(pdf.string());
            shell.chart_model().print_chart();
            EXPECT_GT(fs::file_size(pdf), 10000u) << name;
            EXPECT_FALSE(program.display.print_to_printer);
        }
        EXPECT_TRUE(messages.empty());
    }
    fs::current_path(previous);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace velmorak
