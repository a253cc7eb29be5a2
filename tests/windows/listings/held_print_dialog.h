#pragma once
// The print dialog as a user meets it in the listing tests: a modal dialog that stands
// open for longer than a progress window's delay before it is shown (four seconds), and
// is then accepted, printing to a PDF file, or cancelled. It notes any window that came
// up over it meanwhile, which would take the keys and clicks meant for it.

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

namespace velmorak::test {

struct HeldPrintDialog {
    // Longer than the four seconds a progress window waits before it shows itself.
    static constexpr int kHeldMs = 4500;

    bool accept = true;
    std::filesystem::path pdf;
    int opened = 0;
    // The titles of the modal windows found above the dialog as it was answered.
    std::vector<std::string> over_it;

    bool operator()(QPrinter& printer) {
        ++opened;
        QDialog dialog;
        dialog.setWindowTitle("Print");
        dialog.setModal(true);
        QTimer::singleShot(kHeldMs, &dialog, [this, &dialog] {
            QWidget* top = QApplication::activeModalWidget();
            if (top != &dialog) over_it.push_back(top != nullptr ? top->windowTitle().toStdString() : "(none)");
            if (accept) {
                dialog.accept();
            } else {
                dialog.reject();
            }
        });
        if (dialog.exec() != QDialog::Accepted) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    }
};

}  // namespace velmorak::test
