// The monthly ephemeris printed to a PDF file named in the print dialog, PRINT pressed by
// keys: the file at the name is the whole document, or one message names the file and why it
// could not be written, and nothing is left at the name but the file that was there.

#include "display/qt_surface.h"
#include "support/file_size_limit.h"
#include "windows/ephemeris/ephemeris_windows.h"
#include "windows/ephemeris/monthly_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/keyboard_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::settle;

std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// January 2010 printed to a PDF file (typed into the print dialog, here its stand-in) under
// each fault, PRINT pressed by Space: whole, the file ends as a PDF ends and no word is said;
// past a file-size limit (with or without an older file at the name) or into a folder that
// does not exist, one message names the file and the cause in the words of the program's
// other refusals, and the folder holds what it held (the older file byte for byte).
TEST(MonthlyPrint, APdfFileIsWrittenWholeOrOneMessageSaysWhyAndNothingCutIsLeft) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const struct {
        const char* what;
        const char* name;  // in the data folder
        std::optional<rlim_t> limit;
        bool older;  // a file of the name there before
        const char* cause;  // "" for a whole file
    } cases[] = {
        {"whole", "month.pdf", std::nullopt, true, ""},
        {"past a file-size limit", "month.pdf", 16384, false,
         "VELMORAK may write no file larger than 16,384 bytes (16.0 KB), the file-size limit it was started with"},
        {"past a file-size limit, an older file there", "month.pdf", 16384, true,
         "VELMORAK may write no file larger than 16,384 bytes (16.0 KB)"},
        {"into a folder that does not exist", "gone/month.pdf", std::nullopt, false, "gone does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ShellInDataFolder f("velmorak_monthly_print_");
        f.shell.start();
        settle();
        const fs::path pdf = f.folder.path() / c.name;
        const std::string older = "%PDF-1.4 an older month\n%%EOF\n";
        if (c.older) std::ofstream(pdf, std::ios::binary) << older;
        auto* printer = dynamic_cast<PrinterSurface*>(f.program.display.surfaces.printer);
        ASSERT_NE(printer, nullptr);
        printer->dialog = [&](QPrinter& p) {
            p.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        };
        auto* item = f.shell.main_window().findChild<QAction*>("monthly_ephemeris");
        ASSERT_NE(item, nullptr);
        item->trigger();
        settle();
        MonthlyWindow& window = f.shell.ephemeris_windows().window();
        ASSERT_TRUE(window.isVisible());
        for (QLineEdit* box : {window.start_month(), window.end_month()}) box->setText("1");
        for (QLineEdit* box : {window.start_year(), window.end_year()}) box->setText("2010");
        f.messages.clear();
        const auto before = [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(f.folder.path())) names.push_back(entry.path().filename());
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> folder_before = before();

        const auto print_by_keys = [&] {
            window.print_button()->setFocus();
            test::press_key(Qt::Key_Space);
            settle();
        };
        if (c.limit) test::in_process_with_file_size_limit(*c.limit, print_by_keys);
        else print_by_keys();

        if (*c.cause == '\0') {
            EXPECT_TRUE(f.messages.empty()) << f.messages.last().title << ": " << f.messages.last().text;
            const std::string bytes = file_bytes(pdf);
            EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
            EXPECT_NE(bytes.find("%%EOF", bytes.size() - 8), std::string::npos) << "the whole document";
            EXPECT_GE(test::pdf_pages(pdf), 1);
            continue;
        }
        EXPECT_EQ(f.messages.shown().size(), 1u);
        const std::string told = f.messages.empty() ? "" : f.messages.last().text;
        EXPECT_NE(told.find(pdf.string()), std::string::npos) << told;
        EXPECT_NE(told.find(c.cause), std::string::npos) << told;
        EXPECT_EQ(before(), folder_before) << "no cut file, no working file";
        if (c.older) {
            EXPECT_TRUE(file_bytes(pdf) == older) << "the older file byte for byte";
        }
    }
}

}  // namespace
}  // namespace velmorak
