#pragma once
// The window "SAVE EPHEMERIS TO DISK": the span of years, the calendar and the name of
// the ephemeris file, START, EXIT and, while a run writes, its progress bar and Cancel.
// The rules are the model's (ephemeris_export_model.h); the window forwards to it and
// lets the event loop run between batches of days.

#include "windows/ephemeris/ephemeris_export_model.h"

#include <QWidget>

#include <functional>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace velmorak {

class EphemerisExportWindow : public QWidget {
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

    // EXIT (and the close box when no run is under way): back to the main window.
    std::function<void()> on_exit;
    // Runs a handler of the window; a run-time error nobody handled ends the program.
    std::function<void(const std::function<void()>&)> guarded = [](const std::function<void()>& f) { f(); };

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void start_clicked();
    void next_step();
    void set_running(bool running);
    void leave();
    Messages& services_messages();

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
