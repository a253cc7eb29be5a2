#pragma once
// The monthly ephemeris and star calendar in the running program: the window where the
// period is chosen, its PRINT (the check, then one print job through the chart
// dispatcher), the page routines the dispatcher calls for the keys "monthly
// ephemeris" and "star calender", and the progress window with its CANCEL while a run
// lasts. The window stays disabled during a run; the events of the windows are let
// run between the days, so CANCEL stops the run after the day it is on.

#include "ephemeris/ephemeris_run.h"

#include <cstdint>
#include <memory>

namespace velmorak {

class Shell;
class MonthlyWindow;
class EphemerisProgressWindow;

class EphemerisWindows : public EphemerisHost {
public:
    // Adds the two page routines to the shell's dispatcher.
    explicit EphemerisWindows(Shell& shell);
    ~EphemerisWindows() override;
    EphemerisWindows(const EphemerisWindows&) = delete;
    EphemerisWindows& operator=(const EphemerisWindows&) = delete;

    // The Ephemeris menu's items: the window shown, then its frames for the mode.
    void open();
    void prepare(std::int16_t monthly_mode);

    MonthlyWindow& window();
    EphemerisProgressWindow& progress();
    // The request of the last PRINT that passed the check.
    const MonthlyRequest& request() const { return request_; }

    // EphemerisHost.
    void show_progress(bool visible) override;
    void set_progress(int percent) override;
    void yield() override;
    bool cancel_requested() override;

private:
    void print();
    void leave();
    void run_page(bool star_calendar);

    Shell& shell_;
    std::unique_ptr<MonthlyWindow> window_;
    std::unique_ptr<EphemerisProgressWindow> progress_;
    MonthlyRequest request_;
};

}  // namespace velmorak
