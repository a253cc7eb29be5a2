#pragma once
// "PRINT PREDICTIVE CHARTS": the window of a printed series of predictive bi-wheels
// (rules in predictive_print_model.h), and the print itself with its progress window
// ("page n of N", CANCEL). Opened by the main window's "Print predictive charts".

#include "windows/biography/predictive_print_model.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmorak {

class Shell;

class PredictivePrintWindow : public QWidget {
public:
    explicit PredictivePrintWindow(Shell& shell);

    // The menu command: a new window from its defaults, over the main window.
    void open();
    // PRINT CHARTS: true when the whole series was printed. A cancelled print dialog or
    // series keeps the window with its entries.
    bool print_charts();
    void cancel();
    void look_up_place();

    PredictivePrintModel& model() { return model_; }
    QLineEdit* box(const std::string& name) const;
    QCheckBox* check(const std::string& name) const;
    QComboBox* time_zone() const { return time_zone_; }
    QGroupBox* frame(const std::string& name) const;
    QPushButton* print_button() const { return print_; }
    // The page counter of the last print ("page n of N") and whether it was cancelled.
    int pages_printed() const { return pages_printed_; }
    int refused_charts() const { return refused_; }
    // Stops a running print after its current page (the progress window's CANCEL).
    void request_cancel() { cancel_requested_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();
    void take_entries();
    void show_entries();
    void run_series();
    bool twelve_hour_clock() const;

    Shell& shell_;
    PredictivePrintModel model_;
    std::map<std::string, QLineEdit*> boxes_;
    std::map<QObject*, std::string> box_names_;
    std::map<std::string, QCheckBox*> checks_;
    std::map<std::string, QGroupBox*> frames_;
    std::map<std::string, QLabel*> labels_;
    std::vector<QLabel*> time_captions_, place_captions_;  // over the clock time and the latitude
    QComboBox* time_zone_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool returning_from_lookup_ = false;
    bool cancel_requested_ = false;
    bool series_cancelled_ = false;
    int pages_printed_ = 0;
    int refused_ = 0;
};

}  // namespace velmorak
