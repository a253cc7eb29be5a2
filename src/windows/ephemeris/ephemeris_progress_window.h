#pragma once
// The progress window of the monthly ephemeris and the star calendar, "Click CANCEL to
// stop printout": a bar of the share of the period done and a CANCEL button. It stays
// over the other windows while a run lasts; CANCEL (or its close box) asks the run to
// stop after the day it is on.

#include <QDialog>

class QCloseEvent;
class QProgressBar;
class QPushButton;

namespace velmorak {

class EphemerisProgressWindow : public QDialog {
public:
    explicit EphemerisProgressWindow(QWidget* parent = nullptr);

    // Shows the window with an empty bar and no cancel asked, or hides it.
    void show_progress(bool visible);
    void set_percent(int percent);
    bool cancel_requested() const { return cancel_requested_; }

    QProgressBar* status() const { return status_; }
    QPushButton* cancel_button() const { return cancel_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QProgressBar* status_;
    QPushButton* cancel_;
    bool cancel_requested_ = false;
};

}  // namespace velmorak
