#pragma once
// The window that shows the data-folder upgrade at start-up while it runs (the file, the
// step and the rows merged so far), or the start's check of a changed data file (the file
// read whole). Both run before the event loop does, so each report repaints the window
// itself; the user's input waits until they are done.

#include "data/reference_upgrade.h"
#include "windows/shell/upgrade_progress_model.h"

#include <QWidget>

class QCloseEvent;
class QLabel;
class QProgressBar;

namespace velmorak {

class UpgradeProgressWindow : public QWidget {
public:
    explicit UpgradeProgressWindow(ProgressPurpose purpose = ProgressPurpose::upgrade);

    // Shows the window at the first report and the step of each; hides it when done.
    void report(const UpgradeProgress& progress);

    QString text() const;
    int bar_value() const;  // -1 while the bar only shows that work goes on

protected:
    // The upgrade cannot be stopped part-way from here: the close box does nothing.
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

}  // namespace velmorak
