// The single wheels and the prenatal charts in the running program: the chart commands
// of the main window draw their charts on the chart window and print them, over the
// delivered reference databases (the data folder ./test.sh builds).

#include "common/slot_columns.h"
#include "core/messages.h"
#include "core/constant_tables.h"
#include "display/qt_surface.h"
#include "windows/charts/chart_commands.h"
#include "windows/charts/chart_window.h"
#include "windows/biography/epoch_windows.h"
#include "windows/events/event_entry_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/program.h"
#include "windows/shell/shell.h"
#include "windows/shell/shell_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using namespace slot_column;

// Makes a folder the working folder while it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous_;
};

int distinct_colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

// The text of a PDF in the order it was drawn, without blanks or line breaks: each
// wheel glyph is followed by its degree text ("☉24♓"). Empty when pdftotext fails.
std::string pdf_text(const fs::path& pdf) {
    const std::string command = "pdftotext -raw '" + pdf.string() + "' - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }), text.end());
    return text;
}

// What each command's printed chart must show for the birth at Ulm, 14 March 1879,
// 11:30 local mean time. Published positions: Sun 23°30' Pisces, Moon 14°31'
// Sagittarius, Mercury 3°09' Aries, Saturn 4°11' Aries, Venus 16°59' Aries, Ascendant
// 11°38' Cancer; the wheels write whole degrees. Seen from the Sun the Earth stands
// opposite the Sun (23°30' Virgo); the Tychonic view puts Mercury, Venus and Mars at
// their heliocentric places, so they show what the heliocentric wheel shows.
struct ExpectedChart {
    const char* command;
    const char* title;
    std::vector<std::string> shows;
    std::vector<std::string> never;
};

// The birth at Ulm, 14 March 1879, 11:30 local mean time, in slot 1, the active one.
void put_ulm_birth(Program& program) {
    auto& slot = program.chart_slots.columns(1);
    for (int c = 1; c < ChartSlots::kColumnCount; ++c) slot[c] = std::string(reference_event[c]);
    const std::pair<int, const char*> fields[] = {
        {F_Event, "Birth"}, {F_Surname, "Einstein"}, {F_Firstname, "Albert"}, {F_Place, "Ulm"},
        {F_Lat_deg, "48"},  {F_Lat_ns, "N"},         {F_lat_min, "24"},       {F_long_deg, "9"},
        {F_long_ew, "E"},   {F_long_min, "59"},      {F_day, "14"},           {F_month, "3"},
        {F_year, "1879"},   {F_gj, "G"},             {F_hours, "11"},         {F_mins, "30"},
        {F_lz, "L"},        {F_epoch_exists, "0"}};
    for (const auto& [column, value] : fields) slot[column] = value;
    program.chart_slots.active_slot = 1;
}

TEST(ChartDrawings, EachSingleWheelCommandDrawsAndPrintsItsOwnChart) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder running("velmorak_chart_drawings_");
    const fs::path& folder = running.folder.path();
    const WorkingFolder in_folder(folder);
    RecordingMessages& messages = running.messages;
    Program& program = running.program;
    Shell& shell = running.shell;
    shell.start();
    put_ulm_birth(program);

    const std::string sun = "\u2609", moon = "\u263D", mercury = "\u263F", venus = "\u2640", mars = "\u2642";
    const std::string saturn = "\u2644", earth = "\u2641", node = "\u260A";
    const std::string aries = "\u2648", taurus = "\u2649", cancer = "\u264B", virgo = "\u264D";
    const std::string libra = "\u264E", sagittarius = "\u2650", pisces = "\u2653";
    const std::string title = "BirthofAlbertEinstein-";
    const ExpectedChart charts[] = {
        {"chart_geocentric", "Geocentric",
         {sun + "24" + pisces, moon + "15" + sagittarius, mercury + "3" + aries, saturn + "4" + aries,
          venus + "17" + aries, "12" + cancer},
         {earth}},
        {"chart_hermetic", "Tychonic",
         {sun + "24" + pisces, moon + "15" + sagittarius, mercury + "4" + taurus, venus + "20" + taurus,
          mars + "22" + sagittarius},
         {mercury + "3" + aries, earth}},
        {"chart_heliocentric", "Heliocentric",
         {earth + "24" + virgo, mercury + "4" + taurus, venus + "20" + taurus, mars + "22" + sagittarius},
         {sun, moon, "12" + cancer}},
        {"chart_lemniscate", "Lemnicentric",
         {mercury + "15" + aries, venus + "14" + taurus, earth + "0" + libra},
         {moon, "12" + cancer, earth + "24" + virgo}},
        {"chart_geo_helio", "Geocentric/Heliocentric",
         {sun + "24" + pisces, mercury + "3" + aries, earth + "24" + virgo, mercury + "4" + taurus},
         {}},
        {"display_helio_triple", "Heliocentric(Planets/Apsides/Nodes)",
         {earth + "24" + virgo, mercury + node + "17" + taurus},
         {sun, moon}},
        {"Display_triple", "Geocentric/Lemnicentric/Heliocentric",
         {sun + "24" + pisces, earth + "24" + virgo, mercury + "15" + aries},
         {}},
    };

    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    for (const ExpectedChart& expected : charts) {
        const char* name = expected.command;
        SCOPED_TRACE(name);
        const ChartCommand* command = find_chart_command(name);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(shell.chart_command_available(*command));
        shell.run_chart_command(*command);
        const QImage image = shell.chart_window().view().surface().pixmap().toImage();
        EXPECT_GT(distinct_colours(image), 20);

        const fs::path pdf = folder / (std::string(name) + ".pdf");
        printer->set_pdf_file(pdf.string());
        shell.chart_model().print_chart();
        EXPECT_FALSE(program.display.print_to_printer);
        const std::string text = pdf_text(pdf);
        ASSERT_FALSE(text.empty()) << "pdftotext gave nothing for " << pdf;
        const std::string heading = title + expected.title + "AtUlm";
        EXPECT_NE(text.find(heading), std::string::npos) << heading << " not in " << text;
        for (const std::string& shown : expected.shows) {
            EXPECT_NE(text.find(shown), std::string::npos) << shown << " not in " << text;
        }
        for (const std::string& absent : expected.never) {
            EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in " << text;
        }
    }
    EXPECT_TRUE(messages.empty());
}

// A chart zodiac the zodiac table does not hold (written into the options, or deleted
// since start-up): every chart command reloads the options and charts in the tropical
// zodiac instead of ending the program.
TEST(ChartDrawings, AChartZodiacTheTableDoesNotHoldGivesWayToTheTropicalOneForEveryCommand) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder running("velmorak_missing_zodiac_");
    const fs::path& folder = running.folder.path();
    const WorkingFolder in_folder(folder);
    Program& program = running.program;
    Shell& shell = running.shell;
    shell.start();
    put_ulm_birth(program);

    program.chart_options.store("zodiac", "Gone");
    running.messages.clear();
    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    for (const char* name : {"chart_geocentric", "chart_heliocentric", "chart_geocentric"}) {
        SCOPED_TRACE(name);
        const ChartCommand* command = find_chart_command(name);
        ASSERT_NE(command, nullptr);
        shell.run_chart_command(*command);
        EXPECT_EQ(program.current_option_set.current_zodiac, "Tropical");
        const fs::path pdf = folder / (std::string(name) + ".pdf");
        printer->set_pdf_file(pdf.string());
        shell.chart_model().print_chart();
        const std::string text = pdf_text(pdf);
        EXPECT_NE(text.find("Zodiac:Tropical"), std::string::npos) << text;
    }
    EXPECT_TRUE(running.messages.shown().empty()) << running.messages.last().title << ": "
                                                  << running.messages.last().text;
}

// On the 12-hour clock a chart's header writes noon as hour 0 pm, and the time-adjust
// frame shows the event's columns exactly as they are stored.
TEST(ChartDrawings, OnTheTwelveHourClockTheHeaderWritesNoonAsZeroPmAndTheAdjustFrameTheStoredHour) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder running("velmorak_noon_chart_");
    const fs::path& folder = running.folder.path();
    const WorkingFolder in_folder(folder);
    Program& program = running.program;
    Shell& shell = running.shell;
    shell.start();
    put_ulm_birth(program);
    program.chart_slots.columns(1)[F_hours] = "12";
    program.program_options.store("option_clock_format", db::Value(true));
    running.messages.clear();

    shell.run_chart_command(*find_chart_command("chart_geocentric"));
    QApplication::setActiveWindow(&shell.chart_window());
    test::settle();
    auto* hours = shell.chart_window().findChild<QLabel*>("ad_hours");
    ASSERT_NE(hours, nullptr);
    EXPECT_TRUE(hours->isVisible());
    EXPECT_EQ(hours->text().toStdString(), "12");

    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    const fs::path pdf = folder / "noon.pdf";
    printer->set_pdf_file(pdf.string());
    shell.chart_model().print_chart();
    const std::string text = pdf_text(pdf);  // without blanks
    EXPECT_NE(text.find("0:30pm"), std::string::npos) << text;
    EXPECT_EQ(text.find("12:30"), std::string::npos) << text;
    EXPECT_TRUE(running.messages.shown().empty()) << running.messages.last().text;
}

// The prenatal charts for an event with a stored epoch. With VELMORAK_PRENATAL_PICTURES
// naming a folder, each chart is also kept there as a PNG of the window and a PDF of
// the printed page, to be looked at.
TEST(ChartDrawings, EachPrenatalCommandDrawsAndPrintsForAnEventWithAStoredEpoch) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder running("velmorak_prenatal_drawings_");
    const fs::path& folder = running.folder.path();
    const WorkingFolder in_folder(folder);
    Program& program = running.program;
    Shell& shell = running.shell;
    shell.start();
    // Born at Ulm, 14 March 1879, 11:30 local mean time; the epoch 27 June 1878.
    auto& slot = program.chart_slots.columns(1);
    for (int c = 1; c < ChartSlots::kColumnCount; ++c) slot[c] = std::string(reference_event[c]);
    const std::pair<int, const char*> fields[] = {
        {F_Event, "Birth"},       {F_Surname, "Einstein"},      {F_Firstname, "Albert"},     {F_Place, "Ulm"},
        {F_Lat_deg, "48"},        {F_Lat_ns, "N"},              {F_lat_min, "24"},           {F_long_deg, "9"},
        {F_long_ew, "E"},         {F_long_min, "59"},           {F_day, "14"},               {F_month, "3"},
        {F_year, "1879"},         {F_gj, "G"},                  {F_hours, "11"},             {F_mins, "30"},
        {F_lz, "L"},              {F_epoch_place, "Ulm"},       {F_epoch_lat_deg, "48"},     {F_epoch_lat_ns, "N"},
        {F_epoch_lat_min, "24"},  {F_epoch_long_deg, "9"},      {F_epoch_long_ew, "E"},      {F_epoch_long_min, "59"},
        {F_epoch_day, "27"},      {F_epoch_month, "6"},         {F_epoch_year, "1878"},      {F_epoch_hours, "7"},
        {F_epoch_mins, "12"},     {F_epoch_secs, "0"},          {F_epoch_exists, "Y"}};
    for (const auto& [column, value] : fields) slot[column] = value;
    program.chart_slots.active_slot = 1;
    program.chart_slots.epoch_slot = 17;
    make_epoch_slot(program.chart_slots, 1, 17);

    // The partial charts are offered: the window that asks for their days exists.
    for (const char* partial : {"geo_par", "lem_par", "helio_par", "her_par"})
        EXPECT_TRUE(shell.chart_command_available(*find_chart_command(partial))) << partial;

    const char* keep = std::getenv("VELMORAK_PRENATAL_PICTURES");
    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    const std::pair<const char*, const char*> charts[] = {
        {"eb_circ_rad", "PrenatalGeocentricPlanetaryDistances"},
        {"eb_circ_lat", "PrenatalGeocentricPlanetaryLatitudes"},
        {"lem_dist", "PrenatalLemnicentric-PlanetaryDistances"},
        {"lem_3d_se", "PrenatalLemnicentric-3Dimentional"},
        {"lem_3d_with", "PrenatalLemnicentric-3Dimentional"},
        {"eb_rect", "PrenatalGeocentricChart"},
        {"lem_rect", "PrenatalLemnicentricChart"},
        {"helio_rect", "PrenatalHeliocentricChart"},
        {"hermetic_rect", "PrenatalTychonicChart"},
    };
    for (const auto& [name, title] : charts) {
        SCOPED_TRACE(name);
        const ChartCommand* command = find_chart_command(name);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(shell.chart_command_available(*command));
        shell.run_chart_command(*command);
        ASSERT_TRUE(running.messages.empty()) << running.messages.last().text;
        const QImage image = shell.chart_window().view().surface().pixmap().toImage();
        EXPECT_GT(distinct_colours(image), 8);
        const fs::path pdf = folder / (std::string(name) + ".pdf");
        printer->set_pdf_file(pdf.string());
        shell.chart_model().print_chart();
        EXPECT_FALSE(program.display.print_to_printer);
        const std::string text = pdf_text(pdf);
        const std::string heading = std::string("BirthofAlbertEinstein-") + title;
        EXPECT_NE(text.find(heading), std::string::npos) << heading << " not in " << text;
        if (keep != nullptr) {
            image.save(QString::fromStdString((fs::path(keep) / (std::string(name) + ".png")).string()));
            fs::copy_file(pdf, fs::path(keep) / pdf.filename(), fs::copy_options::overwrite_existing);
        }
    }
    EXPECT_TRUE(running.messages.empty());

    // An epoch more than 450 days before the birth: the message, and the window is not
    // drawn on.
    slot[F_epoch_year] = "1877";
    shell.run_chart_command(*find_chart_command("eb_rect"));
    ASSERT_EQ(running.messages.shown().size(), 1u);
    EXPECT_EQ(running.messages.last().text, "The prenatal period of this event is longer than 450 days.");
}

// The way a user comes to the prenatal charts: the birth typed into the entry window and
// stored as event 1, its epoch found and chosen in the epoch windows; then every prenatal
// drawing and every star analysis page of the epoch draws and prints for that event.
TEST(ChartDrawings, APrenatalChartAndTheEpochsStarPagesDrawForAnEpochFoundInTheEpochWindows) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder running("velmorak_found_epoch_", {"option.mdb", "stars.mdb"});
    const fs::path& folder = running.folder.path();
    const WorkingFolder in_folder(folder);
    Program& program = running.program;
    Shell& shell = running.shell;
    shell.start();
    test::settle();
    shell.new_event();
    test::settle();
    EventEntryWindow& entry = shell.entry_window();
    ASSERT_TRUE(entry.isVisible());
    using C = EntryControl;
    const std::pair<C, const char*> typed[] = {
        {C::inp_surname, "Einstein"}, {C::inp_firstname, "Albert"}, {C::inp_place, "Ulm"}, {C::inp_lat_deg, "48"},
        {C::inp_lat_min, "24"},       {C::inp_long_deg, "9"},       {C::inp_long_ew, "E"}, {C::inp_long_min, "59"},
        {C::INP_DAY, "14"},           {C::INP_MONTH, "3"},          {C::INP_YEAR, "1879"}, {C::inp_hours, "11"},
        {C::inp_mins, "30"},          {C::inp_lz, "L"}};
    for (const auto& [box, text] : typed) test::set_box(entry, box, text);
    entry.button("add_event")->click();
    entry.button("store1")->click();
    test::settle();
    ASSERT_TRUE(running.messages.empty()) << running.messages.last().text;
    ASSERT_EQ(program.chart_slots.at(F_Surname, 1), "Einstein");

    auto* calculate = shell.main_window().findChild<QAbstractButton*>("calculate_epoch");
    ASSERT_TRUE(calculate != nullptr && calculate->isEnabled());
    calculate->click();
    test::settle();
    EpochWindows& epoch = shell.epoch_windows();
    epoch.options_window().calculate_button()->click();
    test::settle();
    ASSERT_TRUE(epoch.dates_window().isVisible());
    running.messages.answer_next(MessageAnswer::Yes);  // the event has changed: saved
    epoch.dates_window().line("asc1")->clicked();
    test::settle();
    ASSERT_EQ(program.chart_slots.at(F_epoch_exists, 1), "Y");
    // 3 June 1878, as the search window showed it.
    EXPECT_EQ(program.chart_slots.at(F_epoch_day, 1) + "/" + program.chart_slots.at(F_epoch_month, 1) + "/" +
                  program.chart_slots.at(F_epoch_year, 1),
              "3/6/1878");
    running.messages.clear();

    auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    const std::pair<const char*, const char*> pages[] = {
        {"eb_circ_rad", "BirthofAlbertEinstein-PrenatalGeocentricPlanetaryDistances"},
        {"eb_circ_lat", "BirthofAlbertEinstein-PrenatalGeocentricPlanetaryLatitudes"},
        {"lem_dist", "BirthofAlbertEinstein-PrenatalLemnicentric-PlanetaryDistances"},
        {"lem_3d_se", "BirthofAlbertEinstein-PrenatalLemnicentric-3Dimentional"},
        {"lem_3d_with", "BirthofAlbertEinstein-PrenatalLemnicentric-3Dimentional"},
        {"eb_rect", "BirthofAlbertEinstein-PrenatalGeocentricChart"},
        {"lem_rect", "BirthofAlbertEinstein-PrenatalLemnicentricChart"},
        {"helio_rect", "BirthofAlbertEinstein-PrenatalHeliocentricChart"},
        {"hermetic_rect", "BirthofAlbertEinstein-PrenatalTychonicChart"},
        {"epoch_star_conjunctions", "GeocentricstaranalysisforEpoch,Einstein,Albert"},
        {"epoch_star_conjunctions_1", "GeocentricstaranalysisforEpoch,Einstein,Albert"},
        {"epoch_stars_horizon", "GeocentricstaranalysisforEpoch,Einstein,Albert"},
        {"epoch_star_horizon_1", "GeocentricstaranalysisforEpoch,Einstein,Albert"},
    };
    for (const auto& [name, heading] : pages) {
        SCOPED_TRACE(name);
        const ChartCommand* command = find_chart_command(name);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(shell.chart_command_available(*command));
        shell.run_chart_command(*command);
        EXPECT_TRUE(running.messages.empty()) << running.messages.last().text;
        EXPECT_GT(distinct_colours(shell.chart_window().view().surface().pixmap().toImage()), 4);
        const fs::path pdf = folder / (std::string(name) + ".pdf");
        printer->set_pdf_file(pdf.string());
        shell.chart_model().print_chart();
        const std::string text = pdf_text(pdf);
        EXPECT_NE(text.find(heading), std::string::npos) << heading << " not in " << text;
        running.messages.clear();
    }
}

}  // namespace
}  // namespace velmorak
