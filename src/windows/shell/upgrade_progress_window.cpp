/*
 * Shows progress reports in a small dialog, taking texts and percentages from the model functions.
 * Each report() updates the label and bar, shows the window if needed and lets Qt paint it; a done
 * report only hides it, so a later one can bring it back.
 */
#include "windows/shell/upgrade_progress_window.h"

#include "windows/shell/upgrade_progress_model.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmorak {

UpgradeProgressWindow::UpgradeProgressWindow(ProgressPurpose purpose) : QWidget(nullptr, Qt::Dialog) {
    setWindowTitle(progress_window_title(purpose));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(progress_window_intro(purpose), this));
    text_ = new QLabel(this);
    text_->setMinimumWidth(420);
    layout->addWidget(text_);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    layout->addWidget(bar_);
}

void UpgradeProgressWindow::report(const UpgradeProgress& progress) {
    if (!upgrade_progress_shows(progress)) {
        hide();
        return;
    }
    text_->setText(QString::fromStdString(upgrade_progress_text(progress)));
    const int percent = upgrade_progress_percent(progress);
    if (percent < 0) {
        // An empty range makes Qt draw a busy bar; bar_value() recognises it by the maximum of 0.
        bar_->setRange(0, 0);
    } else {
        bar_->setRange(0, 100);
        bar_->setValue(percent);
    }
    if (!isVisible()) show();
    // Without this nothing would be painted before the event loop starts; user input stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString UpgradeProgressWindow::text() const { return text_->text(); }

int UpgradeProgressWindow::bar_value() const { return bar_->maximum() == 0 ? -1 : bar_->value(); }

void UpgradeProgressWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace velmorak
