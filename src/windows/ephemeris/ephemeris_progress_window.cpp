/*
 * A modal dialog that shows a percentage and turns CANCEL, the close box and Escape into one flag,
 * cancel_requested_. None of the three hides the window or stops anything directly: the running
 * job polls the flag and hides the window itself through show_progress(false).
 */
#include "windows/ephemeris/ephemeris_progress_window.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorak {

EphemerisProgressWindow::EphemerisProgressWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("ephem_status");
    setWindowTitle("Click CANCEL to stop printout");
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    status_ = new QProgressBar(this);
    status_->setObjectName("status");
    status_->setRange(0, 100);
    status_->setMinimumWidth(360);
    layout->addWidget(status_);
    cancel_ = new QPushButton("CANCEL", this);
    cancel_->setObjectName("cancel");
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel_requested_ = true; });
}

void EphemerisProgressWindow::show_progress(bool visible) {
    if (visible) {
        // Cleared at each showing, since a cancel left from the last run would stop the new one at
        // once.
        cancel_requested_ = false;
        status_->setValue(0);
        show();
        raise();
        cancel_->setFocus();
    } else {
        hide();
    }
}

void EphemerisProgressWindow::set_percent(int percent) { status_->setValue(percent); }

void EphemerisProgressWindow::closeEvent(QCloseEvent* event) {
    // The close box cancels; the run hides the window when it has stopped.
    event->ignore();
    cancel_requested_ = true;
}

// QDialog calls this for Escape; the base version would hide the window while the run went on.
void EphemerisProgressWindow::reject() { cancel_requested_ = true; }

}  // namespace velmorak
