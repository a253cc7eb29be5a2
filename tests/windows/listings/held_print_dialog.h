#pragma once
// The print dialog as a user meets it in the listing tests: a modal dialog that stands
// open for longer than a progress window's delay before it is shown (four seconds), and
// is then accepted, printing to a PDF file, or cancelled. It notes any window that came
// up over it meanwhile, which would take the keys and clicks meant for it, and any
// activity indicator (a progress window) shown while it stands, above it or not: the
// indicator belongs to a run the dialog has not yet let start.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

namespace velmorak::test {

// Counts the activity indicators shown from its making on: every progress window that
// comes up, however briefly.
struct IndicatorWatch : QObject {
    IndicatorWatch() { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* indicator = qobject_cast<QProgressDialog*>(watched);
            if (indicator != nullptr && indicator->isWindow()) ++shown;
        }
        return QObject::eventFilter(watched, event);
    }
    int shown = 0;
};

struct HeldPrintDialog {
    // Longer than the four seconds a progress window waits before it shows itself.
    static constexpr int kHeldMs = 4500;

    bool accept = true;
    std::filesystem::path pdf;
    int opened = 0;
    // The titles of the modal windows found above the dialog as it was answered.
    std::vector<std::string> over_it;
    // The titles of the activity indicators on the screen as the dialog was answered.
    std::vector<std::string> indicators_while_open;
    // Every indicator shown since the dialog was set up.
    IndicatorWatch indicators;

    bool operator()(QPrinter& printer) {
        ++opened;
        QDialog dialog;
        dialog.setWindowTitle("Print");
        dialog.setModal(true);
        QTimer::singleShot(kHeldMs, &dialog, [this, &dialog] {
            QWidget* top = QApplication::activeModalWidget();
            if (top != &dialog) over_it.push_back(top != nullptr ? top->windowTitle().toStdString() : "(none)");
            for (QWidget* window : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog*>(window) != nullptr && window->isVisible())
                    indicators_while_open.push_back(window->windowTitle().toStdString());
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
