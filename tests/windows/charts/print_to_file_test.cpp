// A document the program prints to a file, as the print dialog names it or a PDF file is
// set: written whole over an older file whatever the file system answers to the mode and
// owner it is given, and never more open than the file it replaces.

#include "display/qt_surface.h"
#include "support/child_text.h"
#include "support/refused_modes.h"
#include "support/replaced_files.h"
#include "support/scratch_folders.h"
#include "windows/shell/shell_fixture.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace velmorak {
namespace {

namespace fs = std::filesystem;

// A one-page document printed as the help topics print theirs: the print dialog (none where
// a PDF file is set), then a painter of its own on the printer's device. "written", "no
// print" for a cancelled dialog, or the words of the message that told why the file is not.
std::string print_page(PrinterSurface& printer) {
    printer.print_dialog();
    if (printer.status() != 0) return "no print";
    if (QPagedPaintDevice* device = printer.begin_device_document()) {
        QPainter painter(device);
        painter.drawText(QPointF(400, 400), "Geocentric chart");
    }
    printer.end_document();
    return printer.file_failure().empty() ? "written" : printer.file_failure();
}

bool whole_pdf(const fs::path& file) {
    const std::string bytes = test::bytes_in_file(file.string());
    return bytes.rfind("%PDF-", 0) == 0 && bytes.size() > 8 && bytes.find("%%EOF", bytes.size() - 8) != std::string::npos;
}

mode_t mode_of(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

constexpr const char* kOlderPdf = "%PDF-1.4 an older chart\n%%EOF\n";

// A file system that keeps no modes (FAT through FUSE answers ENOSYS) or refuses them (EPERM,
// EOPNOTSUPP, EROFS): a PDF printed over an older one is written whole, as the older file
// was never more open than it: the mode given afterwards is a courtesy the document does not
// wait on, and the document is made with the older file's mode from the start.
TEST(PrintToFile, APdfPrintedOverAnOlderFileIsWrittenWhereTheSystemRefusesModesAndOwnersAndIsNeverMoreOpen) {
    test::test_application();
    for (const int error : {ENOSYS, EPERM, EOPNOTSUPP, EROFS}) {
        for (const mode_t older : {0600, 0640, 0604}) {
            SCOPED_TRACE(std::string(std::strerror(error)) + ", the older file " + std::to_string(older));
            const fs::path folder = test::scratch_folder("velmorak_print_modes_", "refused");
            const fs::path pdf = folder / "month.pdf";
            std::ofstream(pdf, std::ios::binary) << kOlderPdf;
            ASSERT_EQ(::chmod(pdf.c_str(), older), 0);
            const auto child = test::text_from_child([&] {
                if (!test::refuse_every_mode_and_owner_change(error)) return std::string("no filter");
                PrinterSurface printer;
                printer.set_pdf_file(pdf.string());
                return print_page(printer);
            });
            ASSERT_TRUE(child);
            if (child->text == "no filter") GTEST_SKIP() << "the system lets no test refuse a child's calls";
            EXPECT_EQ(child->text, "written");
            EXPECT_TRUE(whole_pdf(pdf));
            EXPECT_EQ(mode_of(pdf) & ~older, 0u) << "the document is more open than the file it replaced: "
                                                 << mode_of(pdf);
            EXPECT_EQ(names_in(folder), std::vector<std::string>{"month.pdf"});
            fs::remove_all(folder);
        }
    }
}

}  // namespace
}  // namespace velmorak
