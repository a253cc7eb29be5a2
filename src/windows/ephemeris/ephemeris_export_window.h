#pragma once
// The window "SAVE EPHEMERIS TO DISK": the span of years, the calendar and the name of
// the ephemeris file, START, EXIT and, while a run writes, its progress bar and Cancel.
// The rules are the model's (ephemeris_export_model.h); the window forwards to it and
// lets the event loop run between batches of days. A year box the user leaves with a
// text its rule refuses says so and takes the focus back; any other leaving lets it go.
// Enter starts the export as START does.

#include "windows/ephemeris/ephemeris_export_model.h"
#include "windows/widgets/stepped_run_window.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace velmorak {

class EphemerisExportWindow : public SteppedRunWindow {
    Q_OBJECT
public:
    EphemerisExportWindow(EphemerisExportServices services, std::string data_folder);

    // Shows the window with its entries as the user left them.
    void open();

    EphemerisExportModel& model() { return model_; }
    QLineEdit* start_year() const { return start_year_; }
    QLineEdit* end_year() const { return end_year_; }
    QRadioButton* julian() const { return julian_; }
    QLineEdit* file_name() const { return file_name_; }
    QPushButton* start_button() const { return start_; }
    QPushButton* exit_button() const { return exit_; }
    QPushButton* cancel_button() const { return stop_; }
    QProgressBar* progress_bar() const { return ephem_done_; }

protected:
    bool run_going() const override { return model_.running(); }
    bool run_step() override { return model_.step(); }
    void run_cancel() override { model_.cancel(); }
    void show_running(bool running) override;
    void show_progress() override;
    // Enter presses START, the window's default command, from wherever the focus is but
    // another command button (which Enter presses itself).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void start_clicked();
    void year_left(QLineEdit* year);

    EphemerisExportModel model_;
    std::string data_folder_;
    QLineEdit* start_year_ = nullptr;
    QLineEdit* end_year_ = nullptr;
    QRadioButton* gregorian_ = nullptr;
    QRadioButton* julian_ = nullptr;
    QLineEdit* file_name_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* stop_ = nullptr;
    QProgressBar* ephem_done_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace velmorak
