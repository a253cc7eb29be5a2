// A document the program prints to a file, as the print dialog names it or a PDF file is
// set: written whole over an older file whatever the file system answers to the mode and
// owner it is given, and never more open than the file it replaces; a sync the disk refuses
// told, the older file kept byte for byte.

#include "display/qt_surface.h"
#include "support/child_text.h"
#include "support/refused_modes.h"
#include "support/refused_syncs.h"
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

// The disk refusing the document's sync (the system itself, not a hook of the program's): the
// print is told with the cause, in the words of a full disk where that is the cause, and the
// older file stays at its name byte for byte with nothing beside it; the document is never
// told as written.
TEST(PrintToFile, APdfWhoseSyncTheDiskRefusesIsToldAndTheOlderFileStays) {
    test::test_application();
    const struct {
        int error;
        std::string cause;
    } cases[] = {
        {EIO, "the disk could not write it (an input/output error)"},
        {ENOSPC, "the disk is full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        const fs::path folder = test::scratch_folder("velmorak_print_sync_", "refused");
        const fs::path pdf = folder / "month.pdf";
        std::ofstream(pdf, std::ios::binary) << kOlderPdf;
        const auto child = test::text_from_child([&] {
            if (!test::refuse_every_sync(c.error)) return std::string("no filter");
            PrinterSurface printer;
            printer.set_pdf_file(pdf.string());
            return print_page(printer);
        });
        ASSERT_TRUE(child);
        if (child->text == "no filter") GTEST_SKIP() << "the system lets no test refuse a child's calls";
        EXPECT_EQ(child->text, "The printed document could not be written to " + pdf.string() + ": " + c.cause +
                                   ".\nThe file of that name that was there is unchanged.");
        EXPECT_TRUE(test::bytes_in_file(pdf.string()) == kOlderPdf) << "the older file byte for byte";
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"month.pdf"});
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace velmorak
