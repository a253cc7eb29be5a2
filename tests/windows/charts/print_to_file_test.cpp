// A document the program prints to a file, as the print dialog names it or a PDF file is
// set: written whole over an older file whatever the file system answers to the mode and
// owner it is given, and never more open than the file it replaces; a sync the disk refuses
// told, the older file kept byte for byte. The print dialog's file name is looked at by the
// program, as the document will be written: a link at the name stays and the document goes
// where it leads, and what keeps a file from the name is told in the program's words.

#include "display/qt_surface.h"
#include "support/child_text.h"
#include "support/refused_modes.h"
#include "support/refused_syncs.h"
#include "support/replaced_files.h"
#include "support/scratch_folders.h"
#include "windows/shell/shell_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>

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

// The print dialog standing open: "Print to File (PDF)" chosen, each name typed into its file
// box and Enter pressed, as a user at the keys does; Escape once the names are typed and the
// dialog still stands (a name refused).
void type_names_in_print_dialog(std::vector<std::string> names) {
    QTimer::singleShot(0, [names] {
        auto* box = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        auto* printers = box->findChild<QComboBox*>("printers");
        auto* file = box->findChild<QLineEdit*>("filename");
        if (printers == nullptr || file == nullptr) {
            box->reject();
            return;
        }
        printers->setCurrentIndex(printers->count() - 1);
        for (const std::string& name : names) {
            if (!box->isVisible()) return;
            file->setFocus();
            file->selectAll();
            QTest::keyClick(file, Qt::Key_Backspace);
            QTest::keyClicks(file, QString::fromStdString(name));
            QTest::keyClick(file, Qt::Key_Return);
        }
        if (box->isVisible()) QTest::keyClick(box, Qt::Key_Escape);
    });
}

// Message boxes the print dialog shows of its own, closed as they open and their words kept,
// so that a check of the dialog's own shows in the test instead of holding it.
struct DialogsOwnBoxes {
    std::vector<std::string> texts;
    QTimer watch;
    DialogsOwnBoxes() {
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                box->reject();
            }
        });
        watch.start(20);
    }
};

// Through the print dialog the program looks at the name itself, as its document will be
// written, and the dialog's own check (which made the missing file through a link at the name
// and then removed the name) no longer runs: a link to a file not yet made stays, and the
// document is made where it leads; a folder that does not exist, a folder at the name and
// links in a circle are told in the program's words and the dialog stays for another name;
// a file there is replaced only after a Yes.
TEST(PrintToFile, ThePrintDialogKeepsALinkAtTheNameAndTellsARefusedNameInTheProgramsWords) {
    test::test_application();
    const fs::path folder = test::scratch_folder("velmorak_print_dialog_", "names");
    fs::create_directory(folder / "archive");
    fs::create_symlink("archive/march.pdf", folder / "latest.pdf");
    fs::create_directory(folder / "charts.pdf");
    fs::create_symlink("round.pdf", folder / "circle.pdf");
    fs::create_symlink("circle.pdf", folder / "round.pdf");
    std::ofstream(folder / "older.pdf", std::ios::binary) << kOlderPdf;
    const std::string in = folder.string() + "/";
    const auto refused = [&](const std::string& name, const std::string& cause) {
        return "The printed document cannot be written to " + in + name + ": " + cause + ".\nPlease choose another name.";
    };
    const struct {
        const char* what;
        std::vector<std::string> typed;
        std::vector<MessageAnswer> answers;
        std::string outcome;
        std::vector<std::string> told;
    } cases[] = {
        {"a link to a file not yet made", {in + "latest.pdf"}, {}, "written", {}},
        {"a folder that does not exist, then a name in a folder that does",
         {in + "gone/month.pdf", in + "month.pdf"},
         {},
         "written",
         {refused("gone/month.pdf", "its folder " + in + "gone does not exist")}},
        {"a folder at the name", {in + "charts.pdf"}, {}, "no print", {refused("charts.pdf", "a folder of that name is there")}},
        {"links in a circle",
         {in + "circle.pdf"},
         {},
         "no print",
         {refused("circle.pdf", "it is a link that leads to no file (its links lead round in a circle)")}},
        {"a file there, kept after a No",
         {in + "older.pdf"},
         {MessageAnswer::No},
         "no print",
         {in + "older.pdf already exists.\nDo you want to replace it?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMessages messages;
        for (const MessageAnswer answer : c.answers) messages.answer_next(answer);
        PrinterSurface printer;
        printer.tell_file_failures_to(messages);
        DialogsOwnBoxes own;
        type_names_in_print_dialog(c.typed);
        EXPECT_EQ(print_page(printer), c.outcome);
        EXPECT_EQ(own.texts, std::vector<std::string>{});
        std::vector<std::string> told;
        for (const Message& message : messages.shown()) told.push_back(message.text);
        EXPECT_EQ(told, c.told);
    }
    EXPECT_EQ(fs::read_symlink(folder / "latest.pdf"), "archive/march.pdf");
    EXPECT_TRUE(whole_pdf(folder / "archive" / "march.pdf"));
    EXPECT_TRUE(whole_pdf(folder / "month.pdf"));
    EXPECT_TRUE(test::bytes_in_file((folder / "older.pdf").string()) == kOlderPdf) << "the older file byte for byte";
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"archive", "archive/march.pdf", "charts.pdf", "circle.pdf",
                                                          "latest.pdf", "month.pdf", "older.pdf", "round.pdf"}));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace velmorak
