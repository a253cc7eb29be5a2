// The monthly ephemeris printed to a PDF file named in the print dialog, PRINT pressed by
// keys: the file at the name is the whole document, or one message names the file and why it
// could not be written, and nothing is left at the name but the file that was there.

#include "display/qt_surface.h"
#include "support/file_size_limit.h"
#include "support/replaced_files.h"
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
#include <functional>
#include <map>
#include <fstream>
#include <optional>
#include <string>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::settle;

// What stands in a folder and the folders in it, to the byte: each file with its mode and
// bytes, each link with its text, each folder; the program's databases aside.
std::map<std::string, std::string> folder_state(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (name.find(".mdb") != std::string::npos) continue;
        if (entry.is_symlink()) state[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory()) state[name] = "folder";
        else state[name] = std::to_string(static_cast<unsigned>(fs::status(entry.path()).permissions())) + " " +
                           test::bytes_in_file(entry.path().string());
    }
    return state;
}

// January 2010 printed to a PDF file (typed into the print dialog, here its stand-in) under
// each fault, PRINT pressed by Space: whole, the file ends as a PDF ends and no word is said;
// past a file-size limit (with or without an older file at the name) or into a folder that
// does not exist, one message names the file and the cause in the words of the program's
// other refusals, and the folder holds what it held (the older file byte for byte). A link
// at the name stays and the document is made where it leads; a private file stays private; a
// folder at the name is told as a folder.
TEST(MonthlyPrint, APdfFileIsWrittenWholeOrOneMessageSaysWhyAndNothingCutIsLeft) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const std::string older = "%PDF-1.4 an older month\n%%EOF\n";
    const auto older_file = [&](fs::perms mode) {
        return [&older, mode](const fs::path& pdf) {
            std::ofstream(pdf, std::ios::binary) << older;
            fs::permissions(pdf, mode);
        };
    };
    const auto link_to = [](const char* text) {
        return [text](const fs::path& pdf) { fs::create_symlink(text, pdf); };
    };
    constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
    constexpr auto kEveryone = kOwnerOnly | fs::perms::group_read | fs::perms::others_read;
    const struct {
        const char* what;
        const char* name;  // in the data folder
        std::function<void(const fs::path& pdf)> prepare;
        std::optional<rlim_t> limit;
        const char* written;  // where the whole document is, "" where the print is refused
        const char* cause;    // what the message says, "" for a whole file
        const char* then;     // what it says of the name
    } cases[] = {
        {"whole", "month.pdf", older_file(kEveryone), std::nullopt, "month.pdf", "", ""},
        {"a private file printed over", "month.pdf", older_file(kOwnerOnly), std::nullopt, "month.pdf", "", ""},
        {"a link to a file not yet made", "latest.pdf", link_to("month.pdf"), std::nullopt, "month.pdf", "", ""},
        {"past a file-size limit", "month.pdf", nullptr, 16384, "",
         "VELMORAK may write no file larger than 16,384 bytes (16.0 KB), the file-size limit it was started with",
         "No file was made."},
        {"past a file-size limit, an older file there", "month.pdf", older_file(kEveryone), 16384, "",
         "VELMORAK may write no file larger than 16,384 bytes (16.0 KB)",
         "The file of that name that was there is unchanged."},
        {"into a folder that does not exist", "gone/month.pdf", nullptr, std::nullopt, "", "gone does not exist",
         "No file was made."},
        {"a link to a file in a folder that does not exist", "latest.pdf", link_to("archive/month.pdf"),
         std::nullopt, "", "it is a link to {folder}/archive/month.pdf, and its folder {folder}/archive does not exist",
         "No file was made; the link of that name is unchanged."},
        {"a folder at the name", "month.pdf", [](const fs::path& pdf) { fs::create_directory(pdf); }, std::nullopt,
         "", "a folder of that name is there", "The folder of that name that was there is unchanged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ShellInDataFolder f("velmorak_monthly_print_");
        f.shell.start();
        settle();
        const fs::path pdf = f.folder.path() / c.name;
        const auto in_folder = [&](std::string text) {
            for (auto at = text.find("{folder}"); at != std::string::npos; at = text.find("{folder}"))
                text.replace(at, 8, f.folder.path().string());
            return text;
        };
        if (c.prepare) c.prepare(pdf);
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
        const auto before = folder_state(f.folder.path());

        const auto print_by_keys = [&] {
            window.print_button()->setFocus();
            test::press_key(Qt::Key_Space);
            settle();
        };
        if (c.limit) test::in_process_with_file_size_limit(*c.limit, print_by_keys);
        else print_by_keys();

        if (*c.cause == '\0') {
            EXPECT_TRUE(f.messages.empty()) << f.messages.last().title << ": " << f.messages.last().text;
            const fs::path written = f.folder.path() / c.written;
            const std::string bytes = test::bytes_in_file(written.string());
            EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
            EXPECT_NE(bytes.find("%%EOF", bytes.size() - 8), std::string::npos) << "the whole document";
            EXPECT_GE(test::pdf_pages(written), 1);
            // Only the file written changed: a link at the name is as it was, and the file
            // keeps the mode it had.
            auto after = folder_state(f.folder.path());
            const std::string mode = after[c.written].substr(0, after[c.written].find(' '));
            if (before.count(c.written) != 0) {
                EXPECT_EQ(mode, before.at(c.written).substr(0, before.at(c.written).find(' ')));
            }
            after.erase(c.written);
            auto expected = before;
            expected.erase(c.written);
            EXPECT_TRUE(after == expected) << "nothing else changed, no working file";
            continue;
        }
        EXPECT_EQ(f.messages.shown().size(), 1u);
        const std::string told = f.messages.empty() ? "" : f.messages.last().text;
        EXPECT_NE(told.find(pdf.string()), std::string::npos) << told;
        EXPECT_NE(told.find(in_folder(c.cause)), std::string::npos) << told;
        EXPECT_NE(told.find(c.then), std::string::npos) << told;
        EXPECT_TRUE(folder_state(f.folder.path()) == before) << "no cut file, no working file, the older byte for byte";
    }
}

}  // namespace
}  // namespace velmorak
