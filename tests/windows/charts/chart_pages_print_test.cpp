// A real event's chart pages printed in one batch to a PDF file, through the running
// program's calculation, aspect matrices and wheels.

#include "windows/charts/chart_pages.h"

#include "core/messages.h"
#include "display/qt_surface.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/charts/chart_window.h"
#include "windows/charts/print_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell.h"
#include "windows/shell/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::have_test_data;
using test::pdf_pages;
using test::kNoTestData;


void put_event(Program& program) {
    // 31 January 2001, 23:59:30 GMT in London, with an epoch on 24 April 2000.
    auto& s = program.chart_slots.slots[1];
    const std::pair<int, const char*> fields[] = {
        {1, "Birth"},  {2, "1"},   {4, "Test"},  {5, "Anne"},  {6, "London"}, {7, "51"},   {8, "N"},
        {9, "30"},     {10, "0"},  {11, "0"},    {12, "W"},    {13, "7"},     {14, "0"},   {15, "31"},
        {16, "1"},     {17, "2001"}, {18, "G"},  {19, "23"},   {20, "59"},    {21, "30"},  {22, "0"},
        {23, "GMT"},   {24, "Z"},  {25, "0"},    {26, "W"},    {27, "0"},     {28, "0"},   {29, "London"},
        {30, "51"},    {31, "N"},  {32, "30"},   {33, "0"},    {34, "0"},     {35, "W"},   {36, "7"},
        {37, "0"},     {38, "24"}, {39, "4"},    {40, "2000"}, {41, "6"},     {42, "12"},  {43, "0"},
        {44, "0"},     {50, "Y"}};
    for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
}

// The program started in a data folder of its own with the event in slot 1 active,
// its printer writing a PDF file: the one keep_variable names (to keep it), else
// `file` in the data folder.
struct PrintingProgram : test::ShellInDataFolder {
    PrintingProgram(const char* keep_variable, const char* file)
        : ShellInDataFolder("velmorak_pages_"), keep(std::getenv(keep_variable)) {
        shell.start();
        put_event(program);
        program.chart_slots.active_slot = 1;
        pdf = keep != nullptr ? fs::path(keep) : folder.path() / file;
        printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
        if (printer != nullptr) printer->set_pdf_file(pdf.string());
    }

    const char* keep;
    fs::path pdf;
    PrinterSurface* printer = nullptr;
};

TEST(ChartPagesPrint, EveryOfferedPageOfABirthAndItsEpochPrintsInOnePdf) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    PrintingProgram running("VELMORAK_CHART_PAGES_PDF", "pages.pdf");
    ASSERT_NE(running.printer, nullptr);
    RecordingMessages& messages = running.messages;
    Program& program = running.program;
    Shell& shell = running.shell;
    const fs::path& pdf = running.pdf;

    program.program_options.preferences.option_geo_hel = 1;  // the Geo/Helio pages are offered
    // Event 2, a day later in Paris, is the compared event.
    auto& compared = program.chart_slots.slots[2];
    compared = program.chart_slots.slots[1];
    compared[4] = "Other";
    compared[6] = "Paris";
    compared[12] = "E";
    compared[15] = "1";
    compared[16] = "2";
    shell.build_event_description(1);
    shell.build_event_description(2);
    program.menu_state.compare_values[2] = true;
    shell.set_chart_menus();
    ASSERT_EQ(program.chart_slots.compare_slot, 2);

    // The main window's print command opens the window; every offered box is ticked.
    QAction* command = shell.main_window().findChild<QAction*>("print_event_charts");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    messages.clear();
    command->trigger();
    ChartPrintWindow& window = shell.chart_print_window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(shell.main_window().isVisible());
    EXPECT_TRUE(window.box("epoch")->isVisible());
    EXPECT_TRUE(window.frame("geo_helio_frame")->isVisible());
    for (const char* name :
         {"Geo_standard", "Geo_star", "geo_compare", "geo_harmonics", "lemni_standard", "lemni_star", "lemni_compare",
          "lemni_harmonics", "helio_standard", "helio_star", "helio_triple", "helio_compare", "helio_harmonics",
          "geo_helio_standard", "geo_helio_star", "All_planets", "hermetic_standard", "hermetic_star",
          "hermetic_compare", "hermetic_harmonics", "epoch"}) {
        ASSERT_TRUE(window.box(name)->isVisible()) << name;
        window.box(name)->setChecked(true);
    }
    window.button("Print_charts")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(shell.main_window().isVisible());
    EXPECT_TRUE(messages.empty()) << messages.last().title << ": " << messages.last().text;
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(pdf_pages(pdf), 40);
    EXPECT_EQ(program.chart_slots.slots[6][1], "Epoch");
    EXPECT_FALSE(program.display.print_to_printer);
    shell.chart_window().hide();
    shell.main_window().hide();
}

// PRINT CHARTS clicked with no chart ticked, as the window opens: told that no chart is
// chosen before any print dialog, and the window stays for charts to be ticked; nothing is
// printed and a file at the document's name is left as it was (the dialog opened, asked
// to replace the file, and the window closed without a word).
TEST(ChartPagesPrint, PrintChartsWithNoChartTickedSaysSoBeforeThePrintDialog) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    PrintingProgram running("VELMORAK_NOTHING_TICKED_PDF", "nothing.pdf");
    ASSERT_NE(running.printer, nullptr);
    Shell& shell = running.shell;
    {
        std::ofstream older(running.pdf);
        older << "an older file";
    }
    running.printer->set_pdf_file("");
    // The dialog, answered with a new file beside the older one.
    const fs::path ticked = running.folder.path() / "ticked.pdf";
    int dialogs = 0;
    running.printer->dialog = [&](QPrinter& printer) {
        ++dialogs;
        printer.setOutputFileName(QString::fromStdString(ticked.string()));
        return true;
    };
    shell.build_event_description(1);
    shell.set_chart_menus();
    QAction* command = shell.main_window().findChild<QAction*>("print_event_charts");
    ASSERT_NE(command, nullptr);
    command->trigger();
    ChartPrintWindow& window = shell.chart_print_window();
    ASSERT_TRUE(window.isVisible());
    running.messages.clear();
    QTest::mouseClick(window.button("Print_charts"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(running.messages.shown().size(), 1u);
    EXPECT_EQ(running.messages.last().title, "NO CHART SELECTED");
    EXPECT_EQ(running.messages.last().text, "You must select one or more charts to print");
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(shell.main_window().isVisible());
    std::ifstream older(running.pdf);
    const std::string kept((std::istreambuf_iterator<char>(older)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "an older file");

    // A chart ticked then prints after the dialog.
    window.box("Geo_standard")->setChecked(true);
    running.messages.clear();
    QTest::mouseClick(window.button("Print_charts"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(shell.main_window().isVisible());
    EXPECT_TRUE(running.messages.empty()) << running.messages.last().title << ": " << running.messages.last().text;
    ASSERT_TRUE(fs::exists(ticked));
    EXPECT_EQ(pdf_pages(ticked), 1);
    shell.main_window().hide();
}

TEST(ChartPagesPrint, PlanetaryDataPagePrintsFromThePrintChartKey) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    PrintingProgram running("VELMORAK_DATA_PAGE_PDF", "data.pdf");
    ASSERT_NE(running.printer, nullptr);
    RecordingMessages& messages = running.messages;
    Program& program = running.program;
    Shell& shell = running.shell;
    const fs::path& pdf = running.pdf;
    program.chart_slots.display_slot = 1;
    for (const char* view : {"Geocentric", "Heliocentric"}) {
        messages.clear();
        program.display.chart_key = "data1";
        program.display.world_view = view;
        program.display.print_to_printer = true;
        shell.load_colour_sets();
        shell.screen_display();
        shell.print_new_page();
        EXPECT_TRUE(messages.empty()) << messages.last().title << ": " << messages.last().text;
        ASSERT_TRUE(fs::exists(pdf));
        EXPECT_EQ(pdf_pages(pdf), 1);
        if (running.keep != nullptr) fs::copy_file(pdf, pdf.string() + "." + view + ".pdf", fs::copy_options::overwrite_existing);
    }
    shell.chart_window().hide();
    shell.main_window().hide();
}

}  // namespace
}  // namespace velmorak
