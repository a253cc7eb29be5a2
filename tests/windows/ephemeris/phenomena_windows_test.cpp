// The phenomena windows in the running program: the main window's item opens the
// search window; DISPLAY refuses a faulty entry with its message, otherwise shows the
// first page in the display window, whose menu pages on, restarts at page 1 and
// prints the whole listing to a file, with the search window in front afterwards;
// Continue is greyed after the last page; Menu and Exit go back.

#include "display/print_control.h"
#include "display/qt_surface.h"
#include "ephemeris/phenomena_run.h"
#include "windows/shell/main_window.h"
#include "windows/ephemeris/phenomena_windows.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace velmorak {
namespace {

using B = PhenomenaBody;

std::string pdf_text(const std::string& file) {
    FILE* pipe = popen(("pdftotext -layout '" + file + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return {};
    std::string text;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
    return text;
}

// With VELMORAK_SHOTS naming a folder, the windows are saved there as pictures as the
// test goes, and the printed listing as a PDF, to be looked at.
void shot(QWidget& window, const char* name) {
    const char* folder = std::getenv("VELMORAK_SHOTS");
    if (folder == nullptr) return;
    test::settle();
    window.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

struct PhenomenaShell : test::ShellInDataFolder {
    PhenomenaShell() : ShellInDataFolder("velmorak_phenomena_") {
        shell.start();
        test::settle();
    }
    PhenomenaWindows& windows() { return shell.phenomena_windows(); }
    PlanetaryAspectsWindow& search() { return windows().search_window(); }
    PhenomenaDisplayWindow& display() { return windows().display_window(); }
    QAction* menu(const char* name) { return display().action(name); }
};

TEST(PhenomenaWindows, DisplayPagesRestartsAndPrintsTheListing) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    PhenomenaShell r;
    MainWindow& main = r.shell.main_window();
    QAction* item = main.findChild<QAction*>("phem_aspects");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    test::settle();
    PlanetaryAspectsWindow& s = r.search();
    EXPECT_TRUE(s.isVisible());
    EXPECT_FALSE(main.isVisible());
    // As first loaded: 2005 to 2010, geocentric, aspects searched.
    EXPECT_EQ(s.start()->text(), "2005");
    EXPECT_EQ(s.end_year()->text(), "2010");
    EXPECT_TRUE(s.view_button(PhenomenaView::geocentric)->isChecked());
    EXPECT_TRUE(s.search_box("aspects_search")->isChecked());
    EXPECT_FALSE(s.box(B::earth, true)->isEnabled());
    shot(s, "search_window");

    // A blank start year is refused with its message; nothing is shown.
    s.start()->setText("");
    s.display_button()->click();
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.last().text, "Start year cannot be a blank");
    EXPECT_FALSE(r.display().isVisible());

    // A geocentric year of the Sun and Mercury to Saturn.
    s.start()->setText("2005");
    s.end_year()->setText("2005");
    s.aspects()->setEditText("Standard");
    s.search_box("ingresses_search")->setChecked(true);
    s.search_box("stationary_search")->setChecked(true);
    for (const B b : {B::sun, B::mercury, B::venus, B::mars, B::jupiter, B::saturn}) {
        s.box(b, true)->setChecked(true);
        s.box(b, false)->setChecked(true);
    }
    s.display_button()->click();
    test::settle();
    PhenomenaDisplayWindow& d = r.display();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(s.isVisible());
    ASSERT_NE(r.windows().listing(), nullptr);
    EXPECT_EQ(r.windows().listing()->page(), 1);
    EXPECT_FALSE(d.list_done()->isVisible());
    EXPECT_TRUE(r.menu("phen_next_page")->isEnabled());
    shot(d, "geocentric_page1");
    r.menu("phen_next_page")->trigger();
    shot(d, "geocentric_page2");
    r.menu("phen_next_page")->trigger();
    EXPECT_EQ(r.windows().listing()->page(), 3);
    shot(d, "geocentric_page3");
    r.menu("phen_restart")->trigger();
    EXPECT_EQ(r.windows().listing()->page(), 1);
    shot(d, "geocentric_restart");

    // Print: the whole listing in one file, then the search window in front.
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    const std::string pdf = (r.folder.path() / "phenomena.pdf").string();
    printer->printer().setOutputFormat(QPrinter::PdfFormat);
    printer->printer().setOutputFileName(QString::fromStdString(pdf));
    printer->dialog = [](QPrinter&) { return true; };
    r.menu("print_phem")->trigger();
    test::settle();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = pdf_text(pdf);
    EXPECT_NE(text.find("Planetary Phenomena"), std::string::npos);
    EXPECT_NE(text.find("Page 1"), std::string::npos);
    EXPECT_NE(text.find("Page 2"), std::string::npos);
    EXPECT_TRUE(s.isVisible());
    EXPECT_FALSE(d.isVisible());
    if (const char* folder = std::getenv("VELMORAK_SHOTS")) {
        std::filesystem::copy_file(pdf, std::string(folder) + "/geocentric.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The eclipses of one year fit one page: Continue is greyed after it.
    s.view_button(PhenomenaView::eclipses)->click();
    EXPECT_FALSE(s.bodies_frame()->isEnabled());
    shot(s, "search_window_eclipses");
    s.display_button()->click();
    test::settle();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(r.windows().listing()->page(), 1);
    EXPECT_FALSE(r.menu("phen_next_page")->isEnabled());
    shot(d, "eclipses_2005");
    // Eclipses 2005-2010 on paper.
    if (const char* folder = std::getenv("VELMORAK_SHOTS")) {
        s.end_year()->setText("2010");
        s.display_button()->click();
        shot(d, "eclipses_2005_2010");
        printer->printer().setOutputFileName(QString::fromStdString(std::string(folder) + "/eclipses.pdf"));
        r.menu("print_phem")->trigger();
        test::settle();
    }

    // Menu goes back to the search window, Exit to the main window.
    r.menu("phen_menu")->trigger();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(s.isVisible());
    s.display_button()->click();
    r.menu("exit_phem")->trigger();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(main.isVisible());
}

}  // namespace
}  // namespace velmorak
